// One item (control) of a definition-file dialog: its parsed attributes, its twelve
// command lists, its value list and its place in the item tree.
#pragma once

#include <vector>

#include "dialog/dcl_tables.h"
#include "dialog/dialog_commands.h"
#include "platform/cstring.h"
#include "platform/win_types.h"

// One entry of a list or combo box's value list.
struct cl_dcl_value {
    CString text;
    int value = 0;
    // Non-zero: shown only when the filter value equals the filter key.
    int filtered = 0;
    int filter_key = 0;
};

class cl_dialog_item {
public:
    // Sets the type defaults and appends the item to the parent's children.
    cl_dialog_item(const char* name, int type, cl_dialog_item* parent);
    cl_dialog_item(const cl_dialog_item&) = delete;
    cl_dialog_item& operator=(const cl_dialog_item&) = delete;
    virtual ~cl_dialog_item() = default;

    // Defaults by control type, on top of the attribute defaults.
    void set_type_defaults();

    // Children placed side by side. Follows the type, so an included row is a row.
    bool is_row() const { return type == ct_row || type == ct_group_row || type == ct_button_row; }
    const CString& sid() const { return attributes.at(ta_sid); }
    // "(name) sid: skip: n :" with the label and the image name, for messages.
    CString describe_item() const;
    // The bound variable: the first non-empty of profile, database_global, option_global,
    // option_non_database_global and global; its save type 2, 3, 4, 5 or 1 (0 unbound).
    CString get_global_name() const;
    int get_global_save_type() const;
    int get_value_count() const { return int(values.size()); }
    // 0 when unbound, else the data kind of the bound variable (created when missing).
    int get_global_kind() const;

    // Reading the bound variable; false when the item is not bound. Numbers and colours
    // are preset first with the item's save type, keeping a value that exists.
    bool get_bound_int(int& value) const;
    bool get_bound_double(double& value) const;
    bool get_bound_COLORREF(COLORREF& value) const;
    // "%d" of an integer, "%g" of a real, else the text; shortened by compact_path.
    bool get_bound_text(CString& text) const;
    // Writing it under the item's save type, clamped to min_value and max_value; nothing
    // when unbound. A text is not written back while compact_path shortens it.
    void set_bound_int(int value) const;
    void set_bound_double(double value) const;
    void set_bound_COLORREF(COLORREF value) const;
    void set_bound_String(const char* text) const;

    // The value list.
    void clear_values() { values.clear(); }
    int add_value(const cl_dcl_value& value);
    // Refills the list from the lines of the text variable named by list_box_values.
    void load_values_from_global();
    // The entry's text; empty for an index out of range.
    CString get_value_text(int index) const;
    // The entries shown for the current value_table_filter (-9999 without one), in order.
    std::vector<int> get_shown_value_indexes() const;

    // Number texts as the item shows them (decimal_places, no_commas) and reads them back
    // (thousands separators, a negative number in parentheses).
    CString format_item_value(int value) const;
    CString format_item_value(double value) const;
    static int parse_item_int(const CString& text);
    static double parse_item_double(const CString& text);

    cl_dcl_data attributes;
    cl_dialog_command_list command_lists[list_count];
    int type;
    std::vector<cl_dcl_value> values;
    int index = -1;
    int id = 0;
    CString name;

    cl_dialog_item* first_child = nullptr;
    cl_dialog_item* next_sibling = nullptr;
    cl_dialog_item* last_child = nullptr;
    cl_dialog_item* parent;

    // The item belongs to a named definition: it is a pattern that INCLUDE items copy,
    // never a control of the dialog itself (not found by sid, never focused or run).
    bool is_template = false;
    // Insets of a group frame (top, sides) used by the layout.
    int frame_inset_top = 0;
    int frame_inset_side = 0;

    // Filled by the layout, in dialog units: the outer box and a leaf's natural size.
    int x = 0, y = 0, width = 0, height = 0;
    int content_width = 0, content_height = 0;
    // The control: its rectangle relative to the dialog, caption, style and window class.
    int left = 0, top = 0, right = 0, bottom = 0;
    CString text;
    uint32_t style = 0;
    int has_window = 0;
    const dcl_control_defaults* defaults = nullptr;
    CString class_name;
    // Radio buttons: the first button of the group and the next one.
    cl_dialog_item* group_leader = nullptr;
    cl_dialog_item* next_in_group = nullptr;
};

// Builds the item for a control type. Every type is a plain cl_dialog_item until the
// specialised item classes of get_item_class_name are added here.
cl_dialog_item* create_dialog_item(const char* name, int type, cl_dialog_item* parent);

// The name of the last arrow key pressed in any item, with "Ctrl-" and "Shift-" in front.
CString& last_key_name();
