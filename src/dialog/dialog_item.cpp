/*
 * Builds dialog items, links them into a tree, and moves values between an item and the global
 * variable it is bound to. create_dialog_item picks the class for a control type; the base
 * constructor then sets the type defaults and appends the item to its parent, so a parent must
 * exist before its children. The get_bound_ and set_bound_ methods find their variable through
 * get_global_name, and numbers are held to the item's limits on the way in. Value-list entries are
 * identified by their index in values, not by their row in the control.
 */
#include "dialog/dialog_item.h"

#include <cmath>

#include "core/numbers.h"
#include "dialog/date_box.h"
#include "dialog/dcl_loader.h"
#include "dialog/image_box.h"
#include "dialog/progress_bar.h"
#include "dialog/selection_list_box.h"
#include "dialog/thumbnail_box.h"
#include "dialog/tree_box.h"
#include "dialog/tab_box.h"
#include "dialog/value_box.h"
#include "globals/global_array.h"
#include "globals/variables.h"
#include "platform/path_compact.h"

cl_dialog_item::cl_dialog_item(const char* name_, int type_, cl_dialog_item* parent_)
    : type(type_), name(name_), parent(parent_) {
    // Runs before the item is linked, but reads the parent's group alignment, so the initialisers
    // must already have set type and parent. A null parent leaves the item as a root.
    set_type_defaults();
    if (!parent) return;
    if (parent->last_child)
        parent->last_child->next_sibling = this;
    else
        parent->first_child = this;
    parent->last_child = this;
}

void cl_dialog_item::set_type_defaults() {
    CString& align = attributes.at(ta_align);
    CString& group_alignment = attributes.at(ta_group_alignment);
    // Alignment is handed down at construction: under a parent with group alignment "r", the child
    // gets "r" for both attributes and passes it on to its own children. A later change in the
    // parent does not reach children already built.
    if (parent && !parent->attributes.at(ta_group_alignment).IsEmpty()) {
        align = group_alignment = parent->attributes.at(ta_group_alignment);
    } else {
        align = "l";
        group_alignment.Empty();
    }
    int& imargx = attributes.at(ia_imargx);
    int& imargy = attributes.at(ia_imargy);
    int& margx = attributes.at(ia_margx);
    int& margy = attributes.at(ia_margy);
    // These values stand for the types that leave the switch unchanged, such as a dialog; the
    // cases below only override them. The default case clears imargx and imargy but keeps margx 3
    // and margy 2.
    imargx = margx = 3;
    imargy = margy = 2;
    frame_inset_top = frame_inset_side = 0;

    switch (type) {
    case ct_none:
    case ct_dialog:
    case ct_INCLUDE:
        break;
    case ct_group_row:
    case ct_group_column:
        frame_inset_top = 9;
        frame_inset_side = 2;
        margx = margy = 2;
        break;
    case ct_image_box:
        imargx = imargy = 0;
        attributes.at(ia_nocolor_swap) = 1;
        break;
    case ct_push_button:
    case ct_retirement_button:
    case ct_text_button:
        // Replaces an inherited alignment for the button itself, while group_alignment keeps the
        // inherited one.
        align = "c";
        // A 2 already in the attribute survives and anything else becomes 1. OnBnClicked tests for
        // 1 when it decides whether to call do_getvals.
        if (attributes.at(ia_getvals) != 2) attributes.at(ia_getvals) = 1;
        imargx = imargy = 0;
        break;
    case ct_row:
    case ct_column:
        margx = margy = 0;
        imargx = imargy = 0;
        break;
    case ct_button_row:
        imargx = imargy = margx = margy = 0;
        align = "r";
        attributes.at(ia_nosizex) = attributes.at(ia_nosizey) = 1;
        break;
    default:
        imargx = imargy = 0;
        break;
    }
    if (type > ct_last) report_dcl_error(CString("Dialog control type not known: ") + name);
}

CString cl_dialog_item::describe_item() const {
    CString text = format_text("(%s) %s: skip: %d :", name.c_str(), sid().c_str(), attributes.skip);
    if (!attributes.at(ta_label).IsEmpty()) text += " " + attributes.at(ta_label);
    if (!attributes.at(ta_image_name).IsEmpty()) text += " " + attributes.at(ta_image_name);
    return text;
}

namespace {

struct binding {
    dcl_text_attribute attribute;
    int save_type;
};

// The order is the priority. Name and save type are both looked up by walking this table, so they
// come from the same attribute: with database_global and global both set, the first gives the name
// and the save type is 3.
const binding bindings[] = {
    {ta_profile, 2}, {ta_database_global, 3}, {ta_option_global, 4}, {ta_option_non_database_global, 5},
    {ta_global_variable, 1},
};

}  // namespace

CString cl_dialog_item::get_global_name() const {
    for (const binding& b : bindings)
        if (!attributes.at(b.attribute).IsEmpty()) return attributes.at(b.attribute);
    return "";
}

int cl_dialog_item::get_global_save_type() const {
    for (const binding& b : bindings)
        if (!attributes.at(b.attribute).IsEmpty()) return b.save_type;
    return 0;
}

int cl_dialog_item::get_global_kind() const {
    CString name = get_global_name();
    if (name.IsEmpty()) return 0;
    cl_variable_base* variable = get_global_variables().find_global(name, get_global_save_type(), true);
    return variable ? variable->kind : 0;
}

bool cl_dialog_item::get_bound_int(int& value) const {
    CString name = get_global_name();
    if (name.IsEmpty()) return false;
    cl_global_variable_array& globals = get_global_variables();
    globals.preset_global_int(name, get_global_save_type(), 0, true, false, true, false);
    value = globals.get_global_int(name, true, 0);
    return true;
}

bool cl_dialog_item::get_bound_double(double& value) const {
    CString name = get_global_name();
    if (name.IsEmpty()) return false;
    cl_global_variable_array& globals = get_global_variables();
    globals.preset_global_double(name, get_global_save_type(), 0, true, false, true, false);
    value = globals.get_global_double(name, true, 0);
    return true;
}

bool cl_dialog_item::get_bound_COLORREF(COLORREF& value) const {
    CString name = get_global_name();
    if (name.IsEmpty()) return false;
    cl_global_variable_array& globals = get_global_variables();
    globals.preset_global_COLORREF(name, get_global_save_type(), 0, true, false, true, false);
    // Keeps the low three bytes, the red, green and blue parts, and drops whatever the top byte
    // holds.
    value = globals.get_global_COLORREF(name, true, 0) & 0xFFFFFFu;
    return true;
}

bool cl_dialog_item::get_bound_text(CString& text) const {
    CString name = get_global_name();
    if (name.IsEmpty()) return false;
    cl_global_variable_array& globals = get_global_variables();
    // The first letter of the variable's name decides how it is read. A real goes through "%g", so
    // 1234567 shows as 1.23457e+06; DoDataExchange allows for that loss when it saves.
    if (name[0] == 'i') {
        text = format_text("%d", globals.get_global_int(name, false, 0));
    } else if (name[0] == 'r') {
        text = format_text("%g", globals.get_global_double(name, false, 0));
    } else {
        globals.preset_global_String(name, get_global_save_type(), "", true, false, true, false);
        text = globals.get_global_String(name, true, 0);
    }
    if (attributes.at(ia_compact_path) > 0) text = compact_path(text, attributes.at(ia_compact_path));
    return true;
}

void cl_dialog_item::get_value_limits(double& low, double& high) const {
    low = attributes.at(ra_min_value);
    high = attributes.at(ra_max_value);
}

void cl_dialog_item::set_bound_int(int value) const {
    CString name = get_global_name();
    if (name.IsEmpty()) return;
    double low = 0, high = 0;
    get_value_limits(low, high);
    // Zero under nozero goes to the low limit just as a value below it does: with limits -5 to 5
    // it is stored as -5. Adding 0.49999 before floor rounds a fractional limit to the nearest
    // integer, with an exact half going down: 2.6 gives 3, 2.5 gives 2.
    if ((attributes.at(ia_nozero) && value == 0) || value < low) value = int(std::floor(low + 0.49999));
    if (value > high) value = int(std::floor(high + 0.49999));
    get_global_variables().set_global_int(name, value, get_global_save_type());
}

void cl_dialog_item::set_bound_double(double value) const {
    CString name = get_global_name();
    if (name.IsEmpty()) return;
    double low = 0, high = 0;
    get_value_limits(low, high);
    if (attributes.at(ia_nozero) && is_near_zero(value))
        value = low;
    else if (value < low)
        value = low;
    // Tested last, so the high limit wins if the two limits cross.
    if (value > high) value = high;
    get_global_variables().set_global_double(name, value, get_global_save_type());
}

void cl_dialog_item::set_bound_COLORREF(COLORREF value) const {
    CString name = get_global_name();
    if (!name.IsEmpty()) get_global_variables().set_global_COLORREF(name, value, get_global_save_type());
}

void cl_dialog_item::set_bound_String(const char* text) const {
    CString name = get_global_name();
    // The control holds only the shortened text here, and storing it would replace the full path.
    if (name.IsEmpty() || attributes.at(ia_compact_path) > 0) return;
    get_global_variables().set_global_String(name, text, get_global_save_type());
}

// Returns the new entry's index, the same number that fill_values stores as the row data of a list
// or combo box.
int cl_dialog_item::add_value(const cl_dcl_value& value) {
    values.push_back(value);
    return int(values.size()) - 1;
}

void cl_dialog_item::load_values_from_global() {
    const CString& name = attributes.at(ta_list_box_values);
    if (name.IsEmpty()) return;
    clear_values();
    CString text = get_global_variables().get_global_String(name, true, 0);
    if (text.IsEmpty()) return;
    int start = 0;
    // Each newline ends an entry and the rest is added after the loop, so "a\nb" gives two entries
    // and "a\nb\n" gives three, the last one empty.
    for (int at = text.Find('\n'); at >= 0; at = text.Find('\n', start)) {
        CString piece = text.Mid(start, at - start);
        add_value({piece, 0, 0, 0});
        start = at + 1;
    }
    add_value({text.Mid(start), 0, 0, 0});
}

CString cl_dialog_item::get_value_text(int index) const {
    return index >= 0 && index < get_value_count() ? values[size_t(index)].text : CString();
}

std::vector<int> cl_dialog_item::get_shown_value_indexes() const {
    const CString& filter_name = attributes.at(ta_value_table_filter);
    // The filter value matters only for entries marked filtered: with a filter of 2, an unmarked
    // entry is shown, a marked one with key 2 is shown, and a marked one with key 3 is left out.
    int filter = filter_name.IsEmpty() ? -9999 : get_global_variables().get_global_int(filter_name, true, 0);
    std::vector<int> shown;
    for (int i = 0; i < get_value_count(); ++i) {
        const cl_dcl_value& value = values[size_t(i)];
        if (!value.filtered || value.filter_key == filter) shown.push_back(i);
    }
    return shown;
}

CString cl_dialog_item::format_item_value(int value) const {
    CString text = format_text("%d", value);
    if (!attributes.at(ia_no_commas)) add_thousands_separators(text);
    return text;
}

CString cl_dialog_item::format_item_value(double value) const {
    int places = attributes.at(ia_decimal_places);
    CString text;
    // Zero places rounds to an integer with halves going down, so 2.5 gives 2. A negative count
    // means up to nine significant digits, with near-zero noise written as 0. Otherwise the places
    // are fixed: 2 turns 1234.5 into 1234.50 before separators are added.
    if (places == 0)
        text = format_text("%d", int(std::floor(value + 0.49999)));
    else if (places < 0)
        text = format_text("%.9g", is_near_zero(value) ? 0.0 : value);
    else
        text = format_text("%.*f", places, value);
    if (!attributes.at(ia_no_commas)) add_thousands_separators(text);
    return text;
}

int cl_dialog_item::parse_item_int(const CString& text) {
    CString digits = text;
    remove_thousands_separator(digits);
    return string_to_int(digits);
}

double cl_dialog_item::parse_item_double(const CString& text) {
    CString number = text;
    number.Trim();
    // Accounting style: "(1,234.5)" loses its parentheses and separator and returns -1234.5. The
    // opening parenthesis alone makes the number negative; a missing closing one is tolerated.
    bool negative = !number.IsEmpty() && number[0] == '(';
    if (negative) {
        number.Delete(0);
        if (!number.IsEmpty() && number[number.GetLength() - 1] == ')') number.Delete(number.GetLength() - 1);
    }
    remove_thousands_separator(number);
    double value = string_to_double(number);
    return negative ? -value : value;
}

// The caller receives a raw pointer to a new item. The class chosen here must match the
// dynamic_cast for the same type in create_control, which otherwise traces an error and returns
// false.
cl_dialog_item* create_dialog_item(const char* name, int type, cl_dialog_item* parent) {
    switch (type) {
    case ct_image_box:
    case ct_image_button:
    case ct_icon_button: return new cl_image_box(name, type, parent);
    case ct_progress: return new cl_dlg_progress_bar(name, type, parent);
    case ct_list_tree:
    case ct_list_tree_nochk: return new cl_tree_ctrl_box(name, type, parent);
    case ct_date_box:
    case ct_time_box: return new cl_date_ctrl_box(name, type, parent);
    case ct_thumbnail_box: return new cl_thumbnail_box(name, type, parent);
    case ct_selection_list_box: return new dlg_selection_list_box(name, type, parent);
    case ct_value_box:
    case ct_slider: return new cl_value_box(name, type, parent);
    case ct_tab_ctrl: return new cl_tab_ctrl_box(name, type, parent);
    case ct_button_tab_control: return new cl_button_tab_box(name, type, parent);
    default: break;
    }
    return new cl_dialog_item(name, type, parent);
}

CString& last_key_name() {
    // One string shared by all items and handed out by reference; OnWndMsg overwrites it on each
    // arrow key.
    static CString name;
    return name;
}
