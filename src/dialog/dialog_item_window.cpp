// The window side of a dialog item: creating its label and control, the exchange with
// its variable, list and combo boxes, the value operations and the control events.
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

#include "core/error_report.h"
#include "core/numbers.h"
#include "core/trace.h"
#include "dialog/dialog_item.h"
#include "dialog/date_box.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/image_box.h"
#include "dialog/progress_bar.h"
#include "dialog/selection_list_box.h"
#include "dialog/thumbnail_box.h"
#include "dialog/tree_box.h"
#include "dialog/tab_box.h"
#include "dialog/value_box.h"
#include "globals/global_array.h"
#include "platform/controls.h"
#include "platform/dialog.h"

namespace {

// Only the list box counts: a combo box's text is read and set through its window text instead.
bool is_list_type(int type) { return type == ct_list_box; }

// Layout works in dialog units while window creation needs pixels. MapDialogRect converts using
// the dialog's own font, so the dialog window must exist by now.
CRect dialog_rect(cl_dynamic_dialog* dialog, int left, int top, int right, int bottom) {
    CRect rect(left, top, right, bottom);
    dialog->MapDialogRect(&rect);
    return rect;
}

}  // namespace

void cl_dlg_label::OnRButtonUp(UINT, CPoint) {
    HELPINFO help;
    OnHelpInfo(&help);
}

// The child and sibling pointers are plain links: destroying an item neither deletes its children
// nor takes it out of its parent's list.
cl_dialog_item::~cl_dialog_item() {
    values.clear();
    label.reset();
}

cl_dynamic_dialog* cl_dialog_item::get_parent_dialog() const {
    if (!m_hWnd) return nullptr;
    // Looks only among windows that have a permanent object and then checks the class, so the
    // result is null when the parent window is not a cl_dynamic_dialog. Callers have to test for
    // it.
    return dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

// Works in three steps: split the item's rectangle between label and control, create the label
// window, then create the control. Specialised types hand the last step to their own class and
// return its result; the rest fall through to CreateEx.
bool cl_dialog_item::create_control(cl_dynamic_dialog* dialog) {
    CRect control(left, top, right, bottom);
    cl_dcl_data& a = attributes;
    // Label to the left. The control keeps its right edge and takes only the width its characters
    // need; the label gets what remains. With right 200 and 10 characters, a plain control starts
    // at 200 - 40 - 4 = 156 and the label ends at 154.
    if (a.label_position == 1 && !text.IsEmpty()) {
        label = std::make_unique<cl_dlg_label>(text, control);
        double characters = a.at(ra_characters);
        if (type == ct_value_box) {
            label->top += 2;
            // The value box also leaves 7 units for each of its sliders and 2 more: with right
            // 200, 10 characters and one slider it starts at 156 - 7 - 2 = 147.
            control.left = int(right - 4 * characters - 4) - 7 * a.at(ia_sliders) - 2;
        } else if (type == ct_slider) {
            // The slider keeps the width of its bar and value box; the label reads in the
            // room the layout gave it to their left.
            label->top += 2;
            // With right 200, a bar width of 20, 10 characters and one slider, the bar takes 82
            // and the value box 53, so the control starts at 65. The max below stops it from
            // starting left of the item's own edge.
            int bar = int(4 * a.at(ra_slider_bar_width) + 2);
            int value_box = a.at(ia_use_value_box) ? int(4 * characters + 4) + 7 * a.at(ia_sliders) + 2 : 0;
            control.left = std::max(left, right - bar - value_box);
        } else {
            control.left = int(right - 4 * characters - 4);
        }
        label->right = control.left - 2;
        // The label object holds its own copy of the caption; clearing the item's text keeps the
        // control from showing it a second time.
        text.Empty();
    } else if (a.label_position == 2 && !text.IsEmpty()) {
        // Label above: it takes the first 9 units of the item's height and the control starts 10
        // units down, leaving a gap of one.
        label = std::make_unique<cl_dlg_label>(text, control);
        control.top += 10;
        label->bottom = top + 9;
        text.Empty();
    }
    // Items without a window class, such as those that only arrange others, need no window, so
    // this counts as success.
    if (!defaults || defaults->class_code == 0) return true;
    if (label) {
        CRect rect = dialog_rect(dialog, label->left, label->top, label->right, label->bottom);
        DWORD style = 0x50000000 | (a.label_position == 1 ? 0x2u : 0u);
        label->Create(label->text, style, rect, dialog, 0xFFFF);
    }
    DWORD window_style = style;
    CString window_class = class_name;
    CString window_text = text;
    int window_id = id;
    // Called only in the cases that need pixels, after the label has taken its share of the
    // rectangle.
    auto control_rect = [&] { return dialog_rect(dialog, control.left, control.top, control.right, control.bottom); };
    switch (type) {
    case ct_edit_box:
        if (a.at(ia_read_only)) window_style |= ES_READONLY;
        if (a.at(ia_password)) window_style |= ES_PASSWORD;
        break;
    case ct_sub_dialog_box:
        // Only a static placeholder is created for a sub-dialog, without caption or id.
        window_class = "Static";
        window_style = 0x5000000B;
        window_text.Empty();
        window_id = 0;
        break;
    case ct_window_box:
        return false;
    case ct_image_box:
    case ct_image_button:
    case ct_icon_button:
        if (auto* box = dynamic_cast<cl_image_box*>(this)) return box->create_image_box(dialog, control_rect());
        TRACE(TRACE_ERROR, "Cannot load image_box control.");
        return false;
    case ct_progress:
        if (auto* bar = dynamic_cast<cl_dlg_progress_bar*>(this))
            return bar->create_progress_bar(dialog, control_rect());
        TRACE(TRACE_ERROR, "Cannot load progress_bar control.");
        return false;
    case ct_list_tree:
    case ct_list_tree_nochk:
        if (auto* box = dynamic_cast<cl_tree_ctrl_box*>(this)) return box->create_tree_box(dialog, control_rect());
        TRACE(TRACE_ERROR, "Cannot load tree_ctrl control.");
        return false;
    case ct_date_box:
    case ct_time_box:
        if (auto* box = dynamic_cast<cl_date_ctrl_box*>(this)) return box->create_date_box(dialog, control_rect());
        TRACE(TRACE_ERROR, "Cannot load date_ctrl control.");
        return false;
    case ct_thumbnail_box:
        if (auto* box = dynamic_cast<cl_thumbnail_box*>(this)) return box->create_thumbnail_box(dialog, control_rect());
        TRACE(TRACE_ERROR, "Cannot load thumbnail control.");
        return false;
    case ct_selection_list_box:
        if (auto* box = dynamic_cast<dlg_selection_list_box*>(this))
            return box->create_selection_list(dialog, control_rect());
        TRACE(TRACE_ERROR, "Cannot load selection_list_box control.");
        return false;
    case ct_value_box:
    case ct_slider:
        // Value and tab boxes receive the rectangle still in dialog units, unlike the specialised
        // types above, which get pixels.
        if (auto* box = dynamic_cast<cl_value_box*>(this)) return box->create_value_box(dialog, control);
        TRACE(TRACE_ERROR, "Cannot load value_box control.");
        return false;
    case ct_tab_ctrl:
    case ct_button_tab_control:
        if (auto* box = dynamic_cast<cl_tabs_box*>(this)) return box->create_tab_box(dialog, control);
        TRACE(TRACE_ERROR,
              type == ct_tab_ctrl ? "Cannot load tab_ctrl control." : "Cannot load button_tab_control control.");
        return false;
    default:
        break;
    }
    CRect rect = dialog_rect(dialog, control.left, control.top, control.right, control.bottom);
    if (!CreateEx(defaults->extended_style, window_class, window_text, window_style, rect, dialog, UINT(window_id)))
        return false;
    // Filling has to wait for the window, because check_list_type refuses a control that has none.
    // Combo boxes load their values on the way if the list is still empty.
    if (type == ct_list_box) update_list_box();
    if (type == ct_combo_box) update_combo_box();
    return true;
}

bool cl_dialog_item::enable_item(bool enable) {
    if (!m_hWnd) return false;
    // A value box has child windows of its own, which have to be switched along with it.
    if (auto* box = dynamic_cast<cl_value_box*>(this)) box->enable_children(enable);
    return EnableWindow(enable) != 0;
}

void cl_dialog_item::set_item_font(HFONT font, bool redraw) {
    if (m_hWnd) SetFont(font, redraw);
}

cl_dialog_item* cl_dialog_item::get_cbutton_pointer() {
    if (type == ct_check_box || type == ct_push_button || type == ct_radio_button) return this;
    TRACE(TRACE_ERROR, "Cannot use control as a button: %s", sid().c_str());
    return nullptr;
}

bool cl_dialog_item::is_checked() const { return m_hWnd && SendMessage(BM_GETCHECK) == BST_CHECKED; }

void cl_dialog_item::set_checked(bool checked) {
    if (m_hWnd) SendMessage(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

// Value operations.

CString cl_dialog_item::get_item_text() {
    // A list box has no useful window text, so its text is that of the selected entry, empty when
    // nothing is selected.
    if (is_list_type(type)) return get_text_from_list_box();
    CString window_text;
    if (m_hWnd) GetWindowText(window_text);
    return window_text;
}

void cl_dialog_item::set_item_text(const CString& new_text) {
    if (is_list_type(type))
        select_list_box_by_text(new_text);
    else if (m_hWnd)
        SetWindowText(new_text);
}

void cl_dialog_item::get_item_value(int& value) {
    // The integer means something different for each type: the check state, the value of the
    // selected entry (-1 without a selection), or the number parsed from the shown text.
    if (type == ct_check_box)
        value = int(SendMessage(BM_GETCHECK));
    else if (type == ct_combo_box)
        value = get_value_from_combo_box();
    else if (type == ct_list_box)
        value = get_value_from_list_box();
    else
        value = parse_item_int(get_item_text());
}

void cl_dialog_item::get_item_value(double& value) { value = parse_item_double(get_item_text()); }

// The counterpart of get_item_value. For list and combo boxes the number is matched against each
// entry's value, not taken as a row; for plain controls it is formatted with the item's
// separators.
void cl_dialog_item::set_item_value(const int& value) {
    if (type == ct_check_box)
        SendMessage(BM_SETCHECK, WPARAM(value));
    else if (type == ct_combo_box)
        select_combo_box_by_value(value);
    else if (type == ct_list_box)
        select_list_box_by_value(value);
    else
        set_item_text(format_item_value(value));
}

void cl_dialog_item::set_item_value(const double& value) { set_item_text(format_item_value(value)); }

// List boxes and combo boxes.

namespace {

// The rows of a list box or combo box window; each row's data is its value-list index.
struct list_rows {
    HWND hwnd;
    bool combo;
    int count() const { return int(::SendMessage(hwnd, combo ? UINT(CB_GETCOUNT) : UINT(LB_GETCOUNT))); }
    int selection() const { return int(::SendMessage(hwnd, combo ? UINT(CB_GETCURSEL) : UINT(LB_GETCURSEL))); }
    // Row -1 clears the selection, so the -1 that find_row returns for no match can be passed
    // straight in.
    void select(int row) const { ::SendMessage(hwnd, combo ? UINT(CB_SETCURSEL) : UINT(LB_SETCURSEL), WPARAM(row)); }
    size_t entry(int row) const {
        return size_t(::SendMessage(hwnd, combo ? UINT(CB_GETITEMDATA) : UINT(LB_GETITEMDATA), WPARAM(row)));
    }
};

}  // namespace

// A wrong type is traced under the caller's name, so the message points at the operation that was
// misused. A right type without a window fails silently.
bool cl_dialog_item::check_list_type(int wanted, const char* caller) const {
    if (type == wanted) return m_hWnd != nullptr;
    cl_trace(__FILE__, __LINE__, caller, TRACE_DEBUG_ERROR)
        .print(wanted == ct_list_box ? "Control not a list box: %s" : "Control not a combo box: %s", sid().c_str());
    return false;
}

// Rebuilds the rows from the entries the filter lets through. Resetting the content also drops the
// selection, so callers that need one have to select again.
void cl_dialog_item::fill_values(bool combo) {
    UINT insert = combo ? UINT(CB_INSERTSTRING) : UINT(LB_INSERTSTRING);
    UINT add = combo ? UINT(CB_ADDSTRING) : UINT(LB_ADDSTRING);
    UINT set_data = combo ? UINT(CB_SETITEMDATA) : UINT(LB_SETITEMDATA);
    SendMessage(combo ? UINT(CB_RESETCONTENT) : UINT(LB_RESETCONTENT));
    int position = 0;
    for (int index : get_shown_value_indexes()) {
        const char* entry = values[size_t(index)].text.c_str();
        // With nosort the entries go in at increasing positions and keep the list's order.
        // Otherwise the control may sort them, so the index is attached to the row the message
        // returns, not to a running count.
        LRESULT row = attributes.at(ia_nosort) ? SendMessage(insert, WPARAM(position++), LPARAM(entry))
                                               : SendMessage(add, 0, LPARAM(entry));
        SendMessage(set_data, WPARAM(row), LPARAM(index));
    }
}

// Returns a row number, not a value-list index; the two differ once entries are sorted or filtered
// out.
int cl_dialog_item::find_row(bool combo, bool refill, const std::function<bool(const cl_dcl_value&)>& match) {
    list_rows rows{m_hWnd, combo};
    if (refill && rows.count() == 0) {
        if (combo)
            update_combo_box();
        else
            update_list_box();
    }
    // The size test covers rows whose stored index no longer fits the value list, for example
    // after the list was shortened without refilling the control.
    for (int row = 0; row < rows.count(); ++row)
        if (rows.entry(row) < values.size() && match(values[rows.entry(row)])) return row;
    return -1;
}

// The pointer leads into values, so it is good only until the list is changed. Null means no
// selection or a stale index.
const cl_dcl_value* cl_dialog_item::selected_value(bool combo) const {
    list_rows rows{m_hWnd, combo};
    int row = rows.selection();
    if (row < 0 || rows.entry(row) >= values.size()) return nullptr;
    return &values[rows.entry(row)];
}

void cl_dialog_item::update_list_box() {
    if (check_list_type(ct_list_box, "update_list_box")) fill_values(false);
}

void cl_dialog_item::update_combo_box() {
    if (!check_list_type(ct_combo_box, "update_combo_box")) return;
    // Entries already in the list take precedence; the text variable is read only when there are
    // none.
    if (values.empty() && !attributes.at(ta_list_box_values).IsEmpty()) load_values_from_global();
    fill_values(true);
}

void cl_dialog_item::select_list_box_by_value(int value) {
    if (!check_list_type(ct_list_box, "select_list_box_by_value")) return;
    // An empty control is filled before the search. If no entry has the value, the selection is
    // cleared.
    list_rows{m_hWnd, false}.select(find_row(false, true, [value](const cl_dcl_value& v) { return v.value == value; }));
}

void cl_dialog_item::select_combo_box_by_value(int value) {
    if (!check_list_type(ct_combo_box, "select_combo_box_by_value")) return;
    list_rows{m_hWnd, true}.select(find_row(true, true, [value](const cl_dcl_value& v) { return v.value == value; }));
}

void cl_dialog_item::select_list_box_by_text(const CString& wanted) {
    if (!check_list_type(ct_list_box, "select_list_box_by_text")) return;
    // Unlike the other select methods, this one does not fill an empty control first, so the text
    // is looked up only among rows already there.
    list_rows{m_hWnd, false}.select(find_row(false, false, [&](const cl_dcl_value& v) { return v.text == wanted; }));
}

void cl_dialog_item::select_combo_box_by_text(const CString& wanted) {
    if (!check_list_type(ct_combo_box, "select_combo_box_by_text")) return;
    list_rows{m_hWnd, true}.select(find_row(true, true, [&](const cl_dcl_value& v) { return v.text == wanted; }));
}

int cl_dialog_item::get_value_from_list_box() {
    const cl_dcl_value* value =
        check_list_type(ct_list_box, "get_value_from_list_box") ? selected_value(false) : nullptr;
    // The same -1 stands for a wrong control type, a missing window and no selection.
    return value ? value->value : -1;
}

int cl_dialog_item::get_value_from_combo_box() {
    const cl_dcl_value* value =
        check_list_type(ct_combo_box, "get_value_from_combo_box") ? selected_value(true) : nullptr;
    return value ? value->value : -1;
}

CString cl_dialog_item::get_text_from_list_box() {
    const cl_dcl_value* value =
        check_list_type(ct_list_box, "get_text_from_list_box") ? selected_value(false) : nullptr;
    return value ? value->text : CString();
}

CString cl_dialog_item::get_text_from_combo_box() {
    const cl_dcl_value* value =
        check_list_type(ct_combo_box, "get_text_from_combo_box") ? selected_value(true) : nullptr;
    return value ? value->text : CString();
}

void cl_dialog_item::select_list_box_from_variable() {
    CString name = get_global_name();
    if (name.IsEmpty()) return;
    bool warn = attributes.at(ta_global_variable).IsEmpty();
    select_list_box_by_value(get_global_variables().get_global_int(name, warn, 0));
}

void cl_dialog_item::set_variable_from_list_box() {
    CString name = get_global_name();
    // Written directly, past the limits that set_bound_int applies: without a selection the
    // variable becomes -1.
    if (!name.IsEmpty()) get_global_variables().set_global_int(name, get_value_from_list_box(), get_global_save_type());
}

void cl_dialog_item::select_combo_box_from_variable() {
    const cl_dcl_data& a = attributes;
    const dcl_text_attribute order[] = {ta_profile, ta_database_global, ta_global_variable, ta_option_global,
                                        ta_option_non_database_global};
    CString name;
    bool warn = false;
    for (dcl_text_attribute attribute : order) {
        if (a.at(attribute).IsEmpty()) continue;
        name = a.at(attribute);
        warn = attribute == ta_profile || attribute == ta_database_global;
        break;
    }
    if (name.IsEmpty()) return;
    cl_global_variable_array& globals = get_global_variables();
    // A variable whose name starts with 's' holds the entry's text, others its number. If the text
    // is empty, the entry with value 0 is selected instead.
    if (name[0] == 's') {
        CString value = globals.get_global_String(name, warn, 0);
        if (!value.IsEmpty()) {
            select_combo_box_by_text(value);
            return;
        }
        select_combo_box_by_value(0);
        return;
    }
    select_combo_box_by_value(globals.get_global_int(name, warn, 0));
}

void cl_dialog_item::set_variable_from_combo_box() {
    CString name = get_global_name();
    if (name.IsEmpty()) return;
    // Follows the same first letter as the reading side. Without a selection this stores an empty
    // text, or -1 for a number.
    if (name[0] == 's')
        get_global_variables().set_global_String(name, get_text_from_combo_box(), get_global_save_type());
    else
        get_global_variables().set_global_int(name, get_value_from_combo_box(), get_global_save_type());
}

// The exchange with the bound variable.

void cl_dialog_item::DoDataExchange(CDataExchange* exchange) {
    // get_global_kind creates a missing variable as a side effect, so past this point the item is
    // bound and its name is not empty.
    if (get_global_kind() == 0 || !defaults) return;
    bool saving = exchange->m_bSaveAndValidate;
    bool read_only = attributes.at(ia_read_only) != 0;
    // Read-only items still load, but never write back.
    if (saving && read_only) return;
    int value = 0;
    double real = 0;
    switch (defaults->class_code) {
    case 128:
        if (type == ct_check_box) {
            if (!saving && get_bound_int(value)) DDX_Check(exchange, id, value);
            if (saving) {
                DDX_Check(exchange, id, value);
                set_bound_int(value);
            }
        } else if (type == ct_radio_button) {
            if (!saving && get_bound_int(value)) {
                // The variable counts from begin_value while DDX_Radio counts the group's buttons
                // from 0: with begin_value 1, a stored 3 selects the button with index 2, and
                // saving adds the 1 back.
                value -= attributes.at(ia_begin_value);
                DDX_Radio(exchange, id, value);
            }
            if (saving) {
                DDX_Radio(exchange, id, value);
                set_bound_int(value + attributes.at(ia_begin_value));
            }
        } else if (type == ct_color_box || type == ct_color_button) {
            COLORREF colour = 0;
            if (!saving && get_bound_COLORREF(colour)) {
                // The colour lives in the attributes, not in the window: draw_item paints from
                // there, choose_color changes it and saving reads it, so loading needs a repaint.
                attributes.colour = colour;
                Invalidate();
            }
            if (saving) set_bound_COLORREF(attributes.colour);
        } else if (type == ct_value_box || type == ct_slider) {
            // Format "I" selects the integer variable and the integer overloads, any other format
            // the real ones. Both pass through the virtual value operations, so a specialised
            // class can take part.
            bool integer = attributes.at(ta_format) == "I";
            if (!saving) {
                if (integer && get_bound_int(value)) set_item_value(value);
                if (!integer && get_bound_double(real)) set_item_value(real);
            } else if (integer) {
                get_item_value(value);
                set_bound_int(value);
            } else {
                get_item_value(real);
                set_bound_double(real);
            }
        }
        break;
    case 129: {
        CString shown;
        if (!saving) {
            if (get_bound_text(shown)) {
                SetWindowText(shown);
                // Remembered for the comparison on saving.
                loaded_text = shown;
            }
            break;
        }
        GetWindowText(shown);
        // A real comes back unchanged unless the user edited it: "%g" shows six digits only.
        if (get_global_name()[0] == 'r' && shown == loaded_text) break;
        set_bound_String(shown);
        // The saved text becomes the new reference, so saving again without an edit leaves a real
        // variable alone.
        loaded_text = shown;
        break;
    }
    case 130: {
        CString shown;
        // Display only: saving writes nothing for this class, nor for the scroll position below.
        if (!saving && get_bound_text(shown)) SetWindowText(shown);
        break;
    }
    case 132:
        if (!saving && get_bound_int(value)) ::SetScrollPos(m_hWnd, SB_CTL, value, TRUE);
        break;
    default:
        break;
    }
}

// Events.

void cl_dialog_item::OnBnClicked() {
    // Handles a click in a fixed order: colour choice or closing, fetching values, the button's or
    // its leader's commands, the dialog's exit or reset list, and retirement. Commands can destroy
    // the dialog, and this item with it, so each run is followed by a check before members are
    // used again.
    cl_dynamic_dialog* dialog = get_parent_dialog();
    if (!dialog) {
        TRACE(TRACE_REPORT, "DLG not found for OnBnClicked()");
        return;
    }
    if (is_template) return;
    const CString& item_sid = sid();
    // Tested before OK and Cancel, so a colour control never closes the dialog. The chosen colour
    // goes no further than the attributes here; DoDataExchange stores it when saving. The
    // control's commands still run afterwards.
    if (type == ct_color_box || type == ct_color_button) {
        if (item_sid.Find("inactive_color_box") < 0 && !attributes.at(ia_read_only) &&
            dialog->choose_color(attributes.colour))
            Invalidate();
    } else if (item_sid == "IDCANCEL" || id == IDCANCEL) {
        dialog->OnCancel();
        return;
    } else if (item_sid == "IDOK" || id == IDOK) {
        dialog->OnOK();
        return;
    }
    dialog_busy_guard busy(dialog);
    // Copied now because the handlers at the end may run after the dialog and this item are gone.
    CString dialog_name = dialog->name;
    CString description = describe_item();
    try {
        cl_dialog_command_list& own = command_lists[list_command];
        cl_dialog_item* leader = group_leader;
        // Values are fetched before commands run, so that these work with what the user entered. A
        // button with getvals 2, no commands and no leader skips this; a radio button also follows
        // the settings of its group's leader.
        bool fetch =
            attributes.at(ia_getvals) == 1 || !own.empty() ||
            (leader && (leader->attributes.at(ia_getvals) != 0 || !leader->command_lists[list_command].empty()));
        if (fetch) dialog->do_getvals(DO_DIALOG_AND_CONNECTED);
        // A button's own list replaces the leader's. When the leader's list runs, the leader is
        // passed as the control, so "%id%" in its parameters expands to the leader's sid.
        if (!own.empty())
            run_commands(own, dialog, this);
        else if (leader && !leader->command_lists[list_command].empty())
            run_commands(leader->command_lists[list_command], dialog, leader);
        // Once this is false, neither the dialog nor this item may be touched.
        if (!busy.open()) return;
        cl_dialog_item& node = *dialog->node;
        // Apply runs the dialog's exit commands after the button's own, without closing the dialog
        // by itself.
        if (item_sid == "IDAPPLY" && !node.command_lists[list_exit_command].empty()) {
            run_commands(node.command_lists[list_exit_command], dialog, &node);
            if (!busy.open()) return;
        }
        if (item_sid == "IDRESET" && !node.command_lists[list_reset_command].empty()) {
            run_commands(node.command_lists[list_reset_command], dialog, &node);
            if (!busy.open()) return;
        }
        // Retirement closes the dialog as OK would, and comes last so that the lists above have
        // finished.
        if (attributes.at(ia_retire)) dialog->OnOK();
    } catch (const fatal_error&) {
        // Fatal errors must leave this function; without this clause the handlers below would
        // trace them and carry on.
        throw;
    } catch (const std::exception& e) {
        TRACE(TRACE_ERROR, "Error while processing dialog command: dialog: %s control: %s\n\n%s", dialog_name.c_str(),
              description.c_str(), e.what());
    } catch (...) {
        TRACE(TRACE_ERROR, "Unknown error while processing dialog command: dialog:%s control: %s: Unknown Error",
              dialog_name.c_str(), description.c_str());
    }
}

// Receives the notifications a control sends to its parent, reflected back to the control. TRUE
// ends the handling; FALSE lets the parent process the message as well.
BOOL cl_dialog_item::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message != WM_COMMAND) return CWnd::OnChildNotify(message, wparam, lparam, result);
    UINT code = HIWORD(wparam);
    if (defaults && defaults->class_code == 128 && code == BN_CLICKED) {
        OnBnClicked();
        return TRUE;
    }
    // The command list runs on each change of the text and again when focus leaves, so its
    // commands must bear being repeated. FALSE is returned afterwards, leaving the notification
    // open to the dialog.
    if (type == ct_edit_box && (code == EN_CHANGE || code == EN_KILLFOCUS) && !is_template) {
        cl_dynamic_dialog* dialog = get_parent_dialog();
        if (dialog && !command_lists[list_command].empty()) {
            try {
                run_commands(command_lists[list_command], dialog, this);
            } catch (const fatal_error&) {
                throw;
            } catch (...) {
                *result = 0;
            }
        }
    }
    return FALSE;
}

// Sees the arrow keys before the window does. The dialog's arrow commands run first, and then the
// key still reaches the control unless the dialog has closed.
BOOL cl_dialog_item::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message == WM_KEYDOWN) {
        const char* key = nullptr;
        switch (wparam) {
        case VK_LEFT:
            key = "Left";
            break;
        case VK_RIGHT:
            key = "Right";
            break;
        case VK_UP:
            key = "Up";
            break;
        case VK_DOWN:
            key = "Down";
            break;
        default:
            break;
        }
        if (key) {
            // Recorded even when the dialog has no arrow commands; the Shift and Ctrl prefixes are
            // added only when it has.
            last_key_name() = key;
            cl_dynamic_dialog* dialog = get_parent_dialog();
            if (dialog && !dialog->node->command_lists[list_arrow_command].empty()) {
                // A negative key state means the key is held down. Shift is put in front first and
                // Ctrl after it, so both with the left arrow give "Ctrl-Shift-Left".
                if (GetKeyState(VK_SHIFT) < 0) last_key_name() = "Shift-" + last_key_name();
                if (GetKeyState(VK_CONTROL) < 0) last_key_name() = "Ctrl-" + last_key_name();
                dialog_busy_guard busy(dialog);
                run_commands(dialog->node->command_lists[list_arrow_command], dialog, dialog->node.get());
                if (!busy.open()) {
                    *result = 0;
                    // The base class must not be called here: the item may have been destroyed
                    // along with its dialog.
                    return TRUE;
                }
            }
        }
    }
    return CWnd::OnWndMsg(message, wparam, lparam, result);
}

void cl_dialog_item::OnRButtonUp(UINT, CPoint) {
    HELPINFO help;
    OnHelpInfo(&help);
}

// Answers that the help request is handled, though nothing is shown.
BOOL cl_dialog_item::OnHelpInfo(HELPINFO*) { return TRUE; }

// Paints an owner-drawn button from the outside in: edge, face, caption, focus mark. The order
// matters, since each step draws over the one before.
void cl_dialog_item::draw_item(DRAWITEMSTRUCT* item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rect(item->rcItem);
    CRect focus_rect(rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3);
    COLORREF text_colour = GetSysColor(COLOR_BTNTEXT);
    bool disabled = (item->itemState & ODS_DISABLED) != 0;
    bool focused = (item->itemState & ODS_FOCUS) != 0;
    if (type != ct_text_button) {
        CRect frame = rect;
        if (item->itemState & ODS_SELECTED) {
            dc->DrawEdge(&frame, EDGE_SUNKEN, BF_RECT);
        } else if (focused || attributes.at(ia_is_default)) {
            // A focused or default button gets a one-pixel black outline, with the raised edge
            // moved in by a pixel to make room for it.
            CBrush black(RGB(0, 0, 0));
            dc->FrameRect(&frame, &black);
            CRect inner(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
            dc->DrawEdge(&inner, EDGE_RAISED, BF_RECT);
        } else {
            dc->DrawEdge(&frame, EDGE_RAISED, BF_RECT);
        }
    }
    COLORREF fill = GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNFACE);
    if (type == ct_color_box || type == ct_color_button) {
        // The chosen colour replaces the face colour even when the control is disabled.
        fill = attributes.colour;
        int r = GetRValue(fill), g = GetGValue(fill), b = GetBValue(fill);
        // The darkest component decides the caption colour: pure red (255, 0, 0) has a minimum of
        // 0 and gets white text, while (120, 200, 200) keeps the normal button text colour.
        if (std::min(r, std::min(g, b)) < 100) text_colour = RGB(255, 255, 255);
    }
    // Two pixels are left on each side so that the fill does not cover the edge drawn above.
    CRect inside(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
    dc->FillSolidRect(&inside, fill);
    draw_caption(dc, rect, disabled, text_colour);
    // Drawn last because it inverts the pixels beneath it; a later fill or caption would damage
    // the pattern.
    if (focused) dc->DrawFocusRect(&focus_rect);
}

void cl_dialog_item::draw_caption(CDC* dc, const CRect& rect, bool disabled, COLORREF text_colour) {
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty()) return;
    // Without a transparent background each text would paint a box over the face, and the grey
    // text would wipe out the white one under it.
    dc->SetBkMode(TRANSPARENT);
    UINT format = DT_CENTER | DT_SINGLELINE | DT_VCENTER;
    CRect text_rect = rect;
    if (disabled) {
        // The embossed look comes from white text one pixel down and to the right, with grey text
        // drawn over it at the normal place.
        CRect shifted(rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1);
        dc->SetTextColor(RGB(255, 255, 255));
        dc->DrawText(caption, &shifted, format);
        dc->SetTextColor(RGB(128, 128, 128));
    } else {
        dc->SetTextColor(text_colour);
    }
    dc->DrawText(caption, &text_rect, format);
}
