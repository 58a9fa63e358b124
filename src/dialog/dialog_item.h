// One item (control) of a definition-file dialog: its parsed attributes, its twelve
// command lists, its value list and its place in the item tree.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dialog/dcl_tables.h"
#include "dialog/dialog_commands.h"
#include "platform/afx_controls.h"
#include "platform/afx_dialog.h"
#include "platform/afx_gdi.h"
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

class cl_dynamic_dialog;

// The separate label in front of or above a control, in dialog units.
class cl_dlg_label : public CStatic {
public:
    explicit cl_dlg_label(const CString& text_, const CRect& rect) : text(text_), left(rect.left), top(rect.top),
        right(rect.right), bottom(rect.bottom) {}
    CString text;
    int left, top, right, bottom;

protected:
    void OnRButtonUp(UINT flags, CPoint point) override;
};

class cl_dialog_item : public CWnd {
public:
    // Sets the type defaults and appends the item to the parent's children.
    cl_dialog_item(const char* name, int type, cl_dialog_item* parent);
    ~cl_dialog_item() override;

    // The value operations of every control; specialised controls override them.
    virtual void draw_item(DRAWITEMSTRUCT* item);
    virtual CString get_item_text();
    virtual void set_item_text(const CString& text);
    virtual void get_item_value(int& value);
    virtual void get_item_value(double& value);
    virtual void set_item_value(const int& value);
    virtual void set_item_value(const double& value);

    // Creates the label and the control window on the dialog; false when it failed.
    bool create_control(cl_dynamic_dialog* dialog);
    // Returns whether the window was disabled before; false without a window.
    bool enable_item(bool enable);
    void set_item_font(HFONT font, bool redraw);
    // The item itself when it is a check box, push button or radio button.
    cl_dialog_item* get_cbutton_pointer();
    bool is_checked() const;
    void set_checked(bool checked);
    cl_dynamic_dialog* get_parent_dialog() const;

    // List boxes and combo boxes: the control window filled from the value list.
    void update_list_box();
    void update_combo_box();
    void select_list_box_by_value(int value);
    void select_combo_box_by_value(int value);
    void select_list_box_by_text(const CString& text);
    void select_combo_box_by_text(const CString& text);
    int get_value_from_list_box();
    int get_value_from_combo_box();
    CString get_text_from_list_box();
    CString get_text_from_combo_box();
    void select_list_box_from_variable();
    void select_combo_box_from_variable();
    void set_variable_from_list_box();
    void set_variable_from_combo_box();

    void DoDataExchange(CDataExchange* exchange) override;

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
    // Writing it under the item's save type, clamped to the value limits; nothing
    // when unbound. A text is not written back while compact_path shortens it.
    void set_bound_int(int value) const;
    void set_bound_double(double value) const;
    // The limits a stored number keeps to: min_value and max_value here.
    virtual void get_value_limits(double& low, double& high) const;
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

    std::unique_ptr<cl_dlg_label> label;
    // A font of the item's own font_size, kept while the item lives.
    CFont own_font;
    // The client rectangle at creation and now, for resizing with the dialog.
    CRect created_client_rect, current_client_rect;
    // The text an edit box showed when it was loaded: a real shown with "%g" is written
    // back only when the user changed it, so its precision survives the dialog.
    CString loaded_text;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    BOOL OnHelpInfo(HELPINFO* help) override;
    // The window text centred in the face: embossed grey when disabled, else in the colour.
    void draw_caption(CDC* dc, const CRect& rect, bool disabled, COLORREF text_colour);

private:
    // A button click: OK and Cancel, the command lists, Apply, Reset and retirement.
    void OnBnClicked();
    // Whether the item is of the list type and has its window; another type is traced.
    bool check_list_type(int wanted, const char* caller) const;
    void fill_values(bool combo);
    // The first row whose entry matches; an empty control is filled first when asked.
    int find_row(bool combo, bool refill, const std::function<bool(const cl_dcl_value&)>& match);
    const cl_dcl_value* selected_value(bool combo) const;
};

// Builds the item for a control type. Every type is a plain cl_dialog_item until the
// specialised item classes of get_item_class_name are added here.
cl_dialog_item* create_dialog_item(const char* name, int type, cl_dialog_item* parent);

// The name of the last arrow key pressed in any item, with "Ctrl-" and "Shift-" in front.
CString& last_key_name();
