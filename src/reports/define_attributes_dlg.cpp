/*
 * Shows the attribute definitions as an editable grid, one row for each definition and one column
 * for each property. The application's attribute list is the shared state:
 * reload_and_redisplay_attributes runs a script, rebuilds that list and redraws the grid from it,
 * and get_data_from_dialog carries the cells back into it and can save it to the model. On the way
 * back rows find their definitions by name, not by position. A redraw fills the grid from the list
 * alone, so cell edits have to be collected before it or they are gone. Adding and editing one
 * attribute happens in separate dialogs that exchange their values through global variables.
 */
#include "reports/define_attributes_dlg.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "bridge/ruby_commands.h"
#include "core/folders.h"
#include "core/message_box.h"
#include "core/pickers.h"
#include "core/registry_values.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/selection_list_box.h"
#include "dialog/text_box.h"
#include "globals/global_array.h"
#include "platform/afx_gdi.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "reports/attribute_list_columns.h"
#include "reports/quimbelorn_app.h"

namespace {

// Ends in a backslash because restore_window_rect appends the value names X, Y, W and H directly
// to it.
const char* const rect_key = "Software\\Korvath Systems\\AttributeDefineDlg\\";
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);

// Ties a check box column to the flag it shows, so that filling a row and reading it back go
// through the same pairs.
struct check_column {
    int column;
    bool cl_report_field::*flag;
};
// Every column of kind COLUMN_CHECK_BOX needs an entry here, because fill_row uses the result of
// its search without testing for the end. Column 9 is missing since it holds text.
const check_column check_columns[] = {
    {6, &cl_report_field::multi_line},
    {7, &cl_report_field::blank_if_zero},
    {8, &cl_report_field::show_total},
    {10, &cl_report_field::allow_view},
    {11, &cl_report_field::allow_edit},
    {12, &cl_report_field::allow_report},
    {13, &cl_report_field::suppress_from_report},
    {14, &cl_report_field::do_substitutions},
    {15, &cl_report_field::on_instance},
    {16, &cl_report_field::skip_if},
    {17, &cl_report_field::no_drill},
    {18, &cl_report_field::is_list},
};

std::vector<BYTE> define_attributes_template() {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, 0, 0, 0, 480, 240,
                      "Define Attributes", 8, "MS Shell Dlg");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, 0, 4, 4, 472, 210,
               IDC_DEFINE_ATTRIBUTES_GRID, "SysListView32", "");
    t.add_item(WS_CHILD | LVS_REPORT, 0, 4, 4, 10, 10, IDC_DEFINE_ATTRIBUTES_HIDDEN, "SysListView32", "");
    const struct {
        UINT id;
        int width;
        const char* text;
    } buttons[] = {
        {IDC_DEFINE_ATTRIBUTES_ADD, 60, "Add Attribute"},   {IDC_DEFINE_ATTRIBUTES_EDIT, 40, "Edit"},
        {IDC_DEFINE_ATTRIBUTES_DELETE, 40, "Delete"},       {IDC_DEFINE_ATTRIBUTES_LOAD, 64, "Load Attributes"},
        {IDC_DEFINE_ATTRIBUTES_SAVE, 64, "Save Attributes"}, {IDC_DEFINE_ATTRIBUTES_REPORT, 60, "Create Report"},
    };
    // All six buttons are placed at the same spot, x 4 and y 220; arrange_controls spreads them
    // out by their widths once the window exists.
    for (const auto& b : buttons)
        t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 4, 220, b.width, 14, b.id, "Button", b.text);
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 370, 220, 50, 14, IDOK, "Button", "OK");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 424, 220, 50, 14, IDCANCEL, "Button", "Cancel");
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    return std::vector<BYTE>(bytes, bytes + t.size());
}

CString trimmed(const CString& text) { return CString(text).Trim(); }
CString trimmed_lower(const CString& text) { return CString(text).Trim().MakeLower(); }

// Case and the space after the colon both count: "DC: width" matches, "DC:width" and "dc: width"
// do not.
bool is_dc_name(const CString& name) { return name.Left(4) == "DC: "; }
// An empty calculation counts as own, so a plain attribute without one stays editable.
bool is_own_calculation(const CString& calculation) {
    return calculation.IsEmpty() || calculation.Left(4) == "DEF:";
}
// Any one of the conditions is enough to take the check box away from the Edit cell, whatever
// allow_edit says.
bool edit_is_greyed(const cl_report_field& f) {
    return f.sname.Left(1) == "$" || is_dc_name(f.sname) || !f.extend_from.IsEmpty() || f.is_list ||
           !is_own_calculation(f.calculation);
}
bool view_is_greyed(const cl_report_field& f) { return f.sname.Left(6) == "$count" || !f.extend_from.IsEmpty(); }

// The first choice equal, trimmed and ignoring case, to the value; 0 when none is.
int matching_choice(const std::vector<CString>& choices, const CString& value) {
    // Only the choice is trimmed, so the value must come without outer spaces. With the choices
    // "Left" and " Right", the value "right" gives 1.
    for (size_t i = 0; i < choices.size(); ++i)
        if (trimmed(choices[i]).CompareNoCase(value) == 0) return int(i);
    return 0;
}

// Gives the text to look up among a column's choices. Decimals of -1 become an empty text, which
// matches no choice that has text and so selects choice 0, while 2 becomes "2". The default case
// serves the List_In column.
CString combo_value(const cl_report_field& f, int column) {
    switch (column) {
    case ENTRY_ALIGN: return trimmed_lower(f.alignment);
    case ENTRY_FORMAT: return trimmed_lower(f.sformat);
    case ENTRY_DECIMALS: return f.idecimals == -1 ? CString() : format_text("%d", f.idecimals);
    case ENTRY_EXTEND_FROM: return f.extend_from;
    default: return CString(f.list_in).MakeLower();
    }
}

// Compares exactly, with case and spaces, and the first of several equal names wins. The index is
// written only on a match, so callers preset it. The pointer goes stale once the vector is
// inserted into, erased from or rebuilt.
cl_report_field* first_named(cl_report_data& list, const CString& name, int* index = nullptr) {
    for (size_t i = 0; i < list.fields.size(); ++i)
        if (list.fields[i].sname == name) {
            if (index) *index = int(i);
            return &list.fields[i];
        }
    return nullptr;
}

}  // namespace

// The template bytes are a member because InitModalIndirect only keeps the pointer, which DoModal
// reads later.
cl_define_attributes_dlg::cl_define_attributes_dlg(CWnd* parent)
    : cl_resizable_dialog(IDD_DEFINE_ATTRIBUTES, parent, rect_key), template_bytes_(define_attributes_template()) {
    InitModalIndirect(template_bytes_.data(), parent);
}

// Data exchange can run more than once, but a window may be subclassed only once, hence the test.
// The first run comes from CDialog::OnInitDialog, so the grid is attached before the rest of the
// setup uses it.
void cl_define_attributes_dlg::DoDataExchange(CDataExchange* exchange) {
    if (!grid.m_hWnd) grid.SubclassWindow(exchange->PrepareCtrl(IDC_DEFINE_ATTRIBUTES_GRID));
}

BOOL cl_define_attributes_dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Has to come before arrange_controls, which ends by saving the window rectangle and would
    // otherwise store the template's size over the remembered one.
    restore_window_rect();
    arrange_controls();
    ShowWindow(SW_SHOW);
    SetWindowText("Define Quimbelorn Attributes");
    append_show_model_attributes(this);
    // A failure while loading is only traced, so the dialog still opens, perhaps with an empty
    // grid.
    try {
        reload_and_redisplay_attributes();
    } catch (const std::exception&) {
        TRACE(TRACE_ERROR, "Error during reload_and_redisplay_attributes()");
    }
    // Needed although the reload sets it as well: if the script call in there throws, the reload
    // is left with the flag still at 0.
    initialised = 1;
    return TRUE;
}

// Width and height default to 0, so with no stored values the window stays where the template put
// it. The stored size is turned into edges: X 100 and W 800 give a right edge of 900.
void cl_define_attributes_dlg::restore_window_rect() {
    CString path = CString("HKEY_CURRENT_USER\\") + rect_key;
    int x = get_int_from_registry(path + "X", 0);
    int y = get_int_from_registry(path + "Y", 0);
    int w = get_int_from_registry(path + "W", 0);
    int h = get_int_from_registry(path + "H", 0);
    if (w > 0 && h > 0) move_window_on_screen(this, RECT{x, y, x + w, y + h});
}

// The script has to run first, because it sets the globals for the rebuild that follows.
// add_or_edit_attribute and on_delete save the changed list to the model before they call this.
void cl_define_attributes_dlg::reload_and_redisplay_attributes() {
    initialised = 0;
    cl_quimbelorn_app& app = get_quimbelorn_app();
    run_ruby_command("rb_set_globals_for_all_attributes");
    // Each step has its own try block, so after a failed rebuild the grid is still redrawn from
    // whatever the list holds.
    try {
        app.rebuild_attribute_list();
    } catch (const std::exception&) {
        TRACE(TRACE_REPORT, "Try/Catch Error during fill_report_fields_array()");
    }
    try {
        redraw_list_controls();
    } catch (const std::exception&) {
        TRACE(TRACE_REPORT, "Try/Catch Error during redraw_list_controls()");
    }
    initialised = 1;
}

// Rows are thrown away and filled anew, but columns are inserted only while there are none, so
// widths the user has dragged survive a reload.
void cl_define_attributes_dlg::redraw_list_controls() {
    const cl_report_data& list = get_quimbelorn_app().attribute_list();
    row_count = int(list.fields.size());
    grid.delete_all_items();
    // The view type is a small number within the style, not a set of separate flags, so its bits
    // are cleared before LVS_REPORT is put in.
    grid.ModifyStyle(LVS_TYPEMASK | LVS_EDITLABELS | LVS_NOSCROLL, LVS_REPORT | WS_HSCROLL | WS_VSCROLL);
    grid.SetExtendedStyle(grid.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    if (grid.get_column_count() == 0) {
        CClientDC dc(&grid);
        for (const cl_attribute_list_column& entry : attribute_list_columns()) {
            int c = entry.index;
            CString title = c == 0 ? CString("Attribute") : entry.title;
            int format = c == 0 || entry.kind == COLUMN_NUMBER ? LVCFMT_RIGHT : LVCFMT_LEFT;
            // The name column is fixed at 100. A preset width is taken as it is, so "Dec." gets
            // 40, while a 0 entry such as "View" gets the width of its title but at least 50.
            int width = c == 0 ? 100 : entry.width > 0 ? entry.width : std::max(50, int(dc.GetTextExtent(title).cx));
            grid.InsertColumn(c, title, format, width);
        }
    }
    CXHeaderCtrl* header = grid.get_header();
    if (header && !header->GetImageList()) {
        // The header control only refers to the image list, so the images sit in a member and are
        // loaded once.
        if (header_images_.GetImageCount() == 0) load_selection_row_images(header_images_);
        header->SetImageList(&header_images_);
    }
    for (size_t r = 0; r < list.fields.size(); ++r) fill_row(int(r), list.fields[r]);
    grid.Invalidate();
}

// Fills the cells of a row that it inserts itself, so rows must be added in list order, starting
// at 0.
void cl_define_attributes_dlg::fill_row(int row, const cl_report_field& f) {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    grid.insert_item_colored(row, f.sname, black, face);
    // A definition with a blank name is a separator: each of its cells repeats the column's title
    // on the button colour, which makes the row an extra heading inside the grid.
    bool separator = trimmed(f.sname).IsEmpty();
    for (int c = 1; c < attribute_list_column_count; ++c) {
        const cl_attribute_list_column& entry = attribute_list_columns()[size_t(c)];
        if (separator) {
            grid.set_item_text(row, c, CString(" ") + entry.title, black, face);
            continue;
        }
        // Tested before the check box branch, since Edit and View are check box columns too and
        // would otherwise get a box.
        if ((c == ENTRY_EDIT && edit_is_greyed(f)) || (c == ENTRY_VIEW && view_is_greyed(f))) {
            grid.set_item_text(row, c, " ", black, face);
            grid.set_enabled(row, c, false);
            continue;
        }
        if (c == ENTRY_TITLE) {
            if (f.stitle.Find("XXX") >= 0) TRACE(TRACE_INFO, "STITLE: %s", f.stitle.c_str());
            // The leading space is for display; get_data_from_dialog trims it off again, as it
            // does for calculations.
            grid.set_item_text(row, c, CString(" ") + f.stitle, black, white);
            grid.set_bold(row, c, true);
        } else if (c == ENTRY_WIDTH) {
            grid.set_item_text(row, c, format_text("%d", f.imin_width), black, white);
        } else if (c == ENTRY_CALCULATION) {
            grid.set_item_text(row, c, CString(" ") + f.calculation, black, white);
        } else if (entry.kind == COLUMN_CHECK_BOX) {
            auto check = std::find_if(std::begin(check_columns), std::end(check_columns),
                                      [c](const check_column& k) { return k.column == c; });
            grid.set_item_text(row, c, "", black, white);
            grid.set_checkbox(row, c, f.*(check->flag) ? 1 : 0);
        } else if (entry.choices) {
            // Reached only once the column has choices; before that its cells stay without a combo
            // box. The grid is handed the address of the shared table's own vector, not of a local
            // copy.
            const std::vector<CString>& choices = *entry.choices;
            grid.set_item_text(row, c, "", black, white);
            // Three choices give a height of 10, twenty-five give 25.
            int height = std::max(10, int(choices.size()));
            grid.set_combo_box(row, c, true, &choices, height, matching_choice(choices, combo_value(f, c)));
        }
    }
}

// Copies every named row into the list in memory; the model is written only when store is true.
void cl_define_attributes_dlg::get_data_from_dialog(bool store) {
    // Closes a cell edit that is still open before any cell is read.
    grid.end_edit(true);
    cl_quimbelorn_app& app = get_quimbelorn_app();
    cl_report_data& list = app.attribute_list();
    for (int row = 0; row < grid.GetItemCount(); ++row) {
        CString name = trimmed(grid.get_item_text(row, 0));
        if (name.IsEmpty()) continue;
        // A row whose name is not in the list is passed over. If two rows share a name, both write
        // to the first such definition and the lower row's values remain.
        cl_report_field* f = first_named(list, name);
        if (!f) continue;
        f->stitle = grid.get_item_text(row, ENTRY_TITLE);
        if (f->stitle.Find("XXX") >= 0) {
            TRACE(TRACE_INFO, "SET STITLE: %s", f->stitle.c_str());
            TRACE(TRACE_INFO, "get_data_from_dialog STITLE: %s", f->stitle.c_str());
        }
        // Text that does not start with a number gives a width of 0.
        f->imin_width = atoi(grid.get_item_text(row, ENTRY_WIDTH).c_str());
        f->alignment = grid.get_item_text(row, ENTRY_ALIGN);
        f->sformat = grid.get_item_text(row, ENTRY_FORMAT);
        CString decimals = trimmed(grid.get_item_text(row, ENTRY_DECIMALS));
        // An empty cell or "All" is stored as -1 and "2" as 2, the reverse of what combo_value
        // does for the display.
        f->idecimals = decimals.IsEmpty() || decimals == "All" ? -1 : atoi(decimals.c_str());
        f->extend_from = trimmed(grid.get_item_text(row, ENTRY_EXTEND_FROM));
        f->list_in = trimmed(grid.get_item_text(row, ENTRY_LIST_IN));
        f->calculation = trimmed(grid.get_item_text(row, ENTRY_CALCULATION));
        // A greyed cell has no check box and reads as set.
        for (const check_column& k : check_columns) f->*(k.flag) = grid.get_checkbox(row, k.column) != 0;
        // These definitions have a greyed Edit cell, so the set state just read from it has to be
        // turned off again. The tests use the extension and calculation read above, so a value
        // typed or chosen just now already counts.
        if (is_dc_name(f->sname) || f->sname.Left(1) == "$" || !f->extend_from.IsEmpty() ||
            !is_own_calculation(f->calculation))
            f->allow_edit = false;
        if (f->sname == "$count" || !f->extend_from.IsEmpty()) f->allow_view = false;
        f->sname.Trim();
        f->stitle.Trim();
        f->alignment.Trim();
        f->sformat.Trim();
        f->extend_from.Trim();
    }
    if (store) app.save_report_fields_in_sketchup(list);
}

// Each pass of the outer loop shows the dialog for one attribute, and the navigate value decides
// whether another follows. The result is -1 when the attribute to edit is not found, 0 when the
// dialog ends without being accepted, and 1 otherwise.
int cl_define_attributes_dlg::add_or_edit_attribute(bool edit, const CString& first_name, CWnd* owner) {
    cl_report_data& list = get_quimbelorn_app().attribute_list();
    cl_global_variable_array& globals = get_global_variables();
    CString name = first_name;
    for (;;) {
        const char* mode = edit ? "edit" : "add";
        int index = -1;
        cl_report_field field(name);
        if (edit) {
            // Looked up again on every pass, because the previous pass may have renamed the
            // attribute or had the list rebuilt.
            cl_report_field* found = first_named(list, name, &index);
            if (!found) {
                TRACE(TRACE_ERROR, "Cannot edit attribute - not found: %s", name.c_str());
                return -1;
            }
            // Works on a copy, so leaving the dialog keeps the listed definition unchanged.
            field = *found;
            field.put_to_add_attr_globals();
        } else {
            field.preset_add_attr_globals();
        }
        int navigate = 0;
        // Shows the dialog again until the name is neither blank nor taken. The globals are not
        // preset between tries, so a refused name does not bring the starting values back.
        for (;;) {
            // Reset before each showing, so a direction chosen on an earlier pass is not followed
            // twice.
            globals.set_global_int("iquimb_navigate", 0, 0);
            int result = dlg_load_dialog_or_sub(edit ? "quimb_edit_attribute" : "quimb_add_attribute", owner, "", 0,
                                                0, 0, true);
            if (result != DIALOG_LOAD_OK) return 0;
            navigate = globals.get_global_int("iquimb_navigate", true, 0);
            CString new_name = globals.get_global_String("skv_add_attr_sname", true, 0);
            // Names are kept in lower case, so "Width" becomes "width"; only names that begin with
            // "DC:" keep their case.
            if (new_name.Left(3) != "DC:") {
                new_name.MakeLower();
                globals.set_global_String("skv_add_attr_sname", new_name, 0);
            }
            if (new_name.IsEmpty()) {
                do_message_box(format_text("Cannot %s attribute.\n\nAttribute name cannot be blank.", mode),
                               "Report Attribute", MB_OK, m_hWnd);
                continue;
            }
            bool taken = false;
            // The attribute being edited is left out by its index, so keeping its own name is
            // allowed. When adding, the index is -1 and every definition is compared, ignoring
            // case.
            for (size_t i = 0; i < list.fields.size(); ++i)
                if (int(i) != index && list.fields[i].sname.CompareNoCase(new_name) == 0) taken = true;
            if (taken) {
                do_message_box(format_text("Cannot %s attribute: \"%s\"\n\nAttribute name \"%s\" has already been "
                                           "defined.",
                                           mode, new_name.c_str(), new_name.c_str()),
                               "Report Attribute", MB_OK, m_hWnd);
                continue;
            }
            break;
        }
        field.get_from_add_attr_globals();
        if (!edit) {
            field.ipos = -1;
            // Moves on by one each time, so attributes added in a row keep their order: starting
            // from 3, the first goes in at 4 and the next at 5. The position is held to the list's
            // size, as inserting beyond the end is undefined.
            list.insert_after += 1;
            int at = std::min(list.insert_after, int(list.fields.size()));
            list.fields.insert(list.fields.begin() + at, field);
            get_quimbelorn_app().save_report_fields_in_sketchup(list);
            reload_and_redisplay_attributes();
            // After an add the loop goes on in edit mode, so the new attribute is opened straight
            // away under the name it was given.
            edit = true;
            name = field.sname;
            continue;
        }
        list.fields[size_t(index)] = field;
        get_quimbelorn_app().save_report_fields_in_sketchup(list);
        reload_and_redisplay_attributes();
        int count = int(list.fields.size());
        // Separators have blank names and cannot be edited, so moving back or forward steps over
        // them.
        auto named = [&](int i) { return !trimmed(list.fields[size_t(i)].sname).IsEmpty(); };
        if (navigate == -1) {
            // The list may have become shorter in the reload, so the index is held to the present
            // count before stepping back. There is no wrap: going back from the first named
            // attribute ends the editing.
            int i = std::min(index, count) - 1;
            while (i >= 0 && !named(i)) --i;
            if (i < 0) return 1;
            name = list.fields[size_t(i)].sname;
        } else if (navigate == 1) {
            // Going forward wraps: from index 9 of 10 the search passes the end and starts again
            // at 0. It gives up only when no definition has a name.
            int i = index + 1;
            while (i < count && !named(i)) ++i;
            if (i >= count) {
                i = 0;
                while (i < count && !named(i)) ++i;
            }
            if (i >= count) return 1;
            name = list.fields[size_t(i)].sname;
        } else if (navigate == 99) {
            // Opens the same attribute again, under its new name if it was just renamed.
            name = field.sname;
        } else if (navigate == 98) {
            // Goes on to add another attribute, starting from a blank name.
            edit = false;
            name = "";
        } else {
            return 1;
        }
    }
}

// TRUE tells MFC that the notification is dealt with and that the value in result is the answer
// for the control; FALSE leaves it to default handling.
BOOL cl_define_attributes_dlg::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    // The grid sees its own notifications first.
    if (CDialog::OnNotify(wparam, lparam, result)) return TRUE;
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header && header->idFrom == IDC_DEFINE_ATTRIBUTES_GRID && header->code == NM_CLICK) {
        on_grid_click(*reinterpret_cast<const NMITEMACTIVATE*>(lparam));
        *result = 0;
        return TRUE;
    }
    // The attribute name column stays first.
    if (header && header->code == HDN_ENDDRAG) {
        *result = refuses_end_of_drag(*reinterpret_cast<const NMHEADER*>(lparam));
        return TRUE;
    }
    return FALSE;
}

// Titles, widths and calculations are typed in place; the other cells are checked or chosen.
void cl_define_attributes_dlg::on_grid_click(const NMITEMACTIVATE& click) {
    // The row comes from the grid's selection and the column from the click. Column 0 is refused,
    // so a name, by which rows are matched to definitions, cannot be changed in place.
    int row = grid.last_selected_row();
    int column = click.iSubItem;
    if (row < 0 || column < 1 || column >= attribute_list_column_count) return;
    if (attribute_list_columns()[size_t(column)].edit_in_place) {
        grid.editing_allowed = true;
        grid.start_edit(row, column);
    } else {
        grid.end_edit(true);
        grid.editing_allowed = false;
    }
}

BOOL cl_define_attributes_dlg::OnCommand(WPARAM wparam, LPARAM lparam) {
    if (HIWORD(wparam) != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
    switch (LOWORD(wparam)) {
    case IDC_DEFINE_ATTRIBUTES_ADD:
        // Collected without saving, since an accepted attribute saves the whole list anyway. It
        // has to come first, because the redraw after the add would wipe out the edits in the
        // cells.
        get_data_from_dialog(false);
        add_or_edit_attribute(false, "", this);
        return TRUE;
    case IDC_DEFINE_ATTRIBUTES_EDIT: on_edit(); return TRUE;
    case IDC_DEFINE_ATTRIBUTES_DELETE: on_delete(); return TRUE;
    case IDC_DEFINE_ATTRIBUTES_LOAD: on_load(); return TRUE;
    case IDC_DEFINE_ATTRIBUTES_SAVE: on_save(); return TRUE;
    case IDC_DEFINE_ATTRIBUTES_REPORT:
        // Saved to the model first, so that the report script sees the latest edits.
        get_data_from_dialog(true);
        run_ruby_command("quimb_create_report");
        return TRUE;
    default: return CDialog::OnCommand(wparam, lparam);
    }
}

// Ends the dialog directly and does not go through CDialog::OnOK, so no further data exchange runs
// after the save.
void cl_define_attributes_dlg::OnOK() {
    get_data_from_dialog(true);
    EndDialog(IDOK);
}

// The grid's edits are dropped: the list stands for the model again.
void cl_define_attributes_dlg::OnCancel() {
    get_quimbelorn_app().forget_attribute_list();
    CDialog::OnCancel();
}

void cl_define_attributes_dlg::on_edit() {
    // The editing dialog is filled from the list, not from the grid, so pending cell edits must be
    // in the list before it opens.
    get_data_from_dialog(true);
    int row = grid.last_selected_row();
    if (row < 0) {
        TRACE(TRACE_ERROR, "No item to edit was selected. Please select an attribute.\n");
        return;
    }
    add_or_edit_attribute(true, trimmed(grid.get_item_text(row, 0)), this);
}

// The kinds that may not be deleted are sorted out first, each with its own message; just an
// ordinary named attribute gets as far as the question.
void cl_define_attributes_dlg::on_delete() {
    int row = grid.last_selected_row();
    if (row < 0) return;
    CString name = trimmed(grid.get_item_text(row, 0));
    const char* title = "Delete Attribute";
    if (is_dc_name(name)) {
        do_message_box(format_text("Cannot delete Dynamic Component attribute \"%s\"", name.c_str()), title, MB_OK,
                       m_hWnd);
    } else if (name.Left(1) == "$") {
        do_message_box(CString("Cannot delete Count attribute: ") + name, title, MB_OK, m_hWnd);
    } else if (name.IsEmpty()) {
        do_message_box("No attribute selected to Delete", title, MB_OK, m_hWnd);
    } else if (do_message_box(CString("Delete attribute: ") + name + "?", title, MB_OKCANCEL, m_hWnd) == IDOK) {
        cl_quimbelorn_app& app = get_quimbelorn_app();
        int index = -1;
        cl_report_data& list = app.attribute_list();
        // The grid's row is not removed here; it disappears when the reload redraws the grid from
        // the shortened list.
        if (first_named(list, name, &index)) list.fields.erase(list.fields.begin() + index);
        app.save_report_fields_in_sketchup(list);
        reload_and_redisplay_attributes();
    }
}

// Starts at the file last loaded or saved, since both commands store their choice in the same
// global, and otherwise at the project folder.
CString cl_define_attributes_dlg::attributes_start_path() {
    CString path = get_global_variables().get_global_String("squimb_last_attributes_file", true, 0);
    if (path.IsEmpty()) path = get_project_folder();
    TRACE(TRACE_INFO, "squimb_last_attributes_file: %s", path.c_str());
    return path;
}

void cl_define_attributes_dlg::on_load() {
    TRACE(TRACE_LOG_ONLY, "cl_define_attributes_dlg::OnBnClickedLoad");
    CString chosen;
    if (!browse_for_file(this, "Load Attributes File", attributes_start_path(), chosen, "qba", PICK_OPEN_EXISTING))
        return;
    // Reached only after a file was picked, so a cancel leaves the remembered path as it was.
    get_global_variables().set_global_String("squimb_last_attributes_file", chosen, 0);
    get_quimbelorn_app().rebuild_attribute_list().load_report_data_from_file(chosen);
    reload_and_redisplay_attributes();
}

void cl_define_attributes_dlg::on_save() {
    TRACE(TRACE_LOG_ONLY, "cl_define_attributes_dlg::OnBnClickedSave");
    // Has to save to the model, because the list is rebuilt below before it is written to the
    // file, and edits held only in the cells would not be in it.
    get_data_from_dialog(true);
    CString chosen;
    if (!browse_for_file(this, "Save Attributes File", attributes_start_path(), chosen, "qba", PICK_SAVE_ASK_OVERWRITE))
        return;
    get_global_variables().set_global_String("squimb_last_attributes_file", chosen, 0);
    get_quimbelorn_app().rebuild_attribute_list().save_report_data_to_file(chosen);
}

// Works out the whole layout from the present window size, so it serves the first showing and
// every resize alike. Nothing is moved when the row with the OK button cannot be placed.
void cl_define_attributes_dlg::arrange_controls() {
    button_row row;
    if (!place_button_row(this, {IDOK}, row)) return;
    int w = row.width, y = row.top;
    if (CWnd* report = GetDlgItem(IDC_DEFINE_ATTRIBUTES_REPORT)) {
        CRect r = child_rect(this, report);
        // Stands 4 pixels to the left of the row that was just placed, while the other buttons are
        // lined up from the left edge.
        report->MoveWindow(row.left - 4 - r.Width(), y, r.Width(), r.Height());
    }
    if (CWnd* hidden = GetDlgItem(IDC_DEFINE_ATTRIBUTES_HIDDEN)) hidden->ShowWindow(SW_HIDE);
    int x = 4;
    for (UINT id : {IDC_DEFINE_ATTRIBUTES_ADD, IDC_DEFINE_ATTRIBUTES_EDIT, IDC_DEFINE_ATTRIBUTES_DELETE,
                    IDC_DEFINE_ATTRIBUTES_LOAD, IDC_DEFINE_ATTRIBUTES_SAVE}) {
        CWnd* button = GetDlgItem(int(id));
        if (!button) continue;
        CRect r = child_rect(this, button);
        button->MoveWindow(x, y, r.Width(), r.Height());
        // The gap after the first button is 8 pixels and 4 after the others: a first button 90
        // wide puts the next one at 4 + 90 + 8 = 102.
        x += r.Width() + (id == IDC_DEFINE_ATTRIBUTES_ADD ? 8 : 4);
    }
    // Leaves a margin of 4 on all sides: with the buttons at y 300 the grid is 292 high and ends
    // at 296.
    if (grid.m_hWnd) grid.MoveWindow(4, 4, w - 8, y - 8);
    save_window_rect();
}

void cl_define_attributes_dlg::layout_after_resize() {
    arrange_controls();
}

void cl_define_attributes_dlg::OnSysCommand(UINT id, LPARAM lparam) {
    if (is_show_model_attributes(id)) show_model_attributes(this);
    CDialog::OnSysCommand(id, lparam);
}

// The script puts its answer into the global, so it must have run before the text is read.
void cl_define_attributes_dlg::show_model_attributes(CWnd* owner) {
    run_ruby_command("show_attributes_for_model");
    CString text = get_global_variables().get_global_String("squimb_model_attributes", true, 0);
    cl_text_box box(owner, text, "Query");
}

// GetSystemMenu with FALSE gives the window its own copy of the menu, so the added entry shows in
// this dialog alone. The pointer is null for a window without a system menu.
void append_show_model_attributes(CWnd* dialog) {
    if (CMenu* menu = dialog->GetSystemMenu(FALSE)) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, IDM_SHOW_MODEL_ATTRIBUTES_FIRST, "Show Model Attributes");
    }
}

// Accepts a range because Windows uses the low four bits of a system command for itself, so the
// value that arrives may differ from the one in the menu.
bool is_show_model_attributes(UINT command) {
    return command >= IDM_SHOW_MODEL_ATTRIBUTES_FIRST && command <= IDM_SHOW_MODEL_ATTRIBUTES_LAST;
}

// True as the answer to the notification cancels the drop. The first test stops the name column
// from being moved away, the second stops another column from landing in front of it: column 3
// dropped at order 0 is refused, at order 1 it is allowed.
bool refuses_end_of_drag(const NMHEADER& notice) {
    return notice.iItem == 0 || (notice.pitem && notice.pitem->iOrder == 0);
}
