/*
 * Shows the report's attributes as grid columns and their format settings as rows, and writes the
 * user's changes back into the attribute definitions. A disabled list on the left carries the row
 * titles, and format_rows_ ties the row numbers of both lists to entries of the attribute list
 * columns. Start-up attaches the controls, restores the window, lays it out and then fills the
 * lists. Edits stay in the grid until OK, which copies each column into the application's list by
 * attribute name and then saves that list once.
 */
#include "reports/report_format_dlg.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/trace.h"
#include "core/windows.h"
#include "core/registry_values.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/selection_list_box.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "reports/attribute_list_columns.h"
#include "reports/define_attributes_dlg.h"
#include "reports/quimbelorn_app.h"

namespace {

// get_globals puts the root key in front and appends X, Y, W or H directly, so the closing
// backslash has to stay.
const char* const rect_key = "Software\\Korvath Systems\\ReportFormatDlg\\";
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);

// Builds the dialog in memory and returns a copy of the bytes, because the template object ends
// with this function. The label list is disabled and so takes no clicks or focus; the two test
// buttons lack WS_VISIBLE and start hidden.
std::vector<BYTE> report_format_template() {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, 0, 0, 0, 420, 200,
                      "Report Format", 8, "MS Shell Dlg");
    t.add_item(WS_CHILD | WS_VISIBLE, 0, 4, 4, 300, 10, IDC_REPORT_FORMAT_HINT, "Static",
               "Drag attribute headers to change report order. ");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_BORDER | LVS_REPORT, 0, 4, 16, 60, 160,
               IDC_REPORT_FORMAT_LABELS, "SysListView32", "");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, 0, 68, 16, 348, 160,
               IDC_REPORT_FORMAT_GRID, "SysListView32", "");
    t.add_item(WS_CHILD | WS_TABSTOP, 0, 200, 182, 50, 14, IDC_REPORT_FORMAT_TEST1, "Button", "Test dialog1");
    t.add_item(WS_CHILD | WS_TABSTOP, 0, 254, 182, 50, 14, IDC_REPORT_FORMAT_TEST2, "Button", "Test dialog2");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 308, 182, 50, 14, IDOK, "Button", "OK");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 362, 182, 50, 14, IDCANCEL, "Button", "Cancel");
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    return std::vector<BYTE>(bytes, bytes + t.size());
}

CString trimmed(const CString& text) { return CString(text).Trim(); }
CString trimmed_lower(const CString& text) { return CString(text).Trim().MakeLower(); }

// The index of the first choice equal to the text when both are lower-cased and trimmed; 0 when none is.
int matching_choice(const std::vector<CString>& choices, const CString& text) {
    CString wanted = trimmed_lower(text);
    for (size_t i = 0; i < choices.size(); ++i)
        if (trimmed_lower(choices[i]) == wanted) return int(i);
    return 0;
}

const std::vector<CString>& choices_of(int entry) {
    // The function returns a reference, so the empty list for columns without choices must be
    // static and outlive the call.
    static const std::vector<CString> none;
    const cl_attribute_list_column& column = attribute_list_columns()[size_t(entry)];
    return column.choices ? *column.choices : none;
}

void set_report_view(CXListCtrl& list, DWORD extended) {
    // Clears the old view type before setting report view, since the type is a bit field and not a
    // single flag. The list's own label editing goes too. Extended styles are only added to those
    // already set.
    list.ModifyStyle(LVS_TYPEMASK | LVS_EDITLABELS | LVS_NOSCROLL, LVS_REPORT | WS_HSCROLL | WS_VSCROLL);
    list.SetExtendedStyle(list.GetExtendedStyle() | extended);
}

}  // namespace

cl_report_format_dlg::cl_report_format_dlg(CWnd* parent)
    : cl_resizable_dialog(IDD_REPORT_FORMAT, parent, rect_key), template_bytes_(report_format_template()) {
    // The dialog is created later from this same memory, so template_bytes_ must stay alive and
    // unchanged until then.
    InitModalIndirect(template_bytes_.data(), parent);
}

void cl_report_format_dlg::DoDataExchange(CDataExchange* exchange) {
    // Data exchange can run more than once, and a control may be subclassed only once; a window
    // handle already set shows that it is done.
    if (!grid.m_hWnd) grid.SubclassWindow(exchange->PrepareCtrl(IDC_REPORT_FORMAT_GRID));
    if (!label_list.m_hWnd) label_list.SubclassWindow(exchange->PrepareCtrl(IDC_REPORT_FORMAT_LABELS));
}

BOOL cl_report_format_dlg::OnInitDialog() {
    // The base call runs the data exchange that attaches both lists, so it has to come before
    // anything that touches them. The saved rectangle is read before arrange_controls, which ends
    // by saving the current one. Filling follows the layout because the label column takes its
    // width from the laid-out list.
    CDialog::OnInitDialog();
    append_show_model_attributes(this);
    get_globals();
    arrange_controls();
    ShowWindow(SW_SHOW);
    fill_list_controls();
    initialised = 1;
    return TRUE;
}

// Puts the window where the user left it.
void cl_report_format_dlg::get_globals() {
    try {
        CString path = CString("HKEY_CURRENT_USER\\") + rect_key;
        int x = get_int_from_registry(path + "X", -1);
        int y = get_int_from_registry(path + "Y", -1);
        int w = get_int_from_registry(path + "W", -1);
        int h = get_int_from_registry(path + "H", -1);
        // Only width and height decide whether a saved place exists, as their default of -1 fails
        // the test, while a negative x or y can be a real position. X 100, Y 50, W 600 and H 400
        // give the rectangle 100, 50, 700, 450. A failure here leaves the window where it was
        // created.
        if (w > 0 && h > 0) move_window_on_screen(this, RECT{x, y, x + w, y + h});
    } catch (...) {
        TRACE(TRACE_REPORT, "ERROR in Move Window");
    }
}

void cl_report_format_dlg::fill_list_controls() {
    format_rows_.clear();
    // Row r of both lists shows entry format_rows_[r]. Entry 0 is left out, and the table's order
    // becomes the row order, which store_column later searches to find a setting's row.
    for (const cl_attribute_list_column& column : attribute_list_columns())
        if (column.index > 0 && column.format_row) format_rows_.push_back(column.index);
    fill_labels();
    fill_grid();
}

void cl_report_format_dlg::fill_labels() {
    set_report_view(label_list, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    CRect client;
    label_list.GetClientRect(&client);
    label_list.InsertColumn(0, "Attributes", LVCFMT_RIGHT, client.Width() - 4);
    // The images are loaded once, here; fill_grid gives the same image list to its own header, so
    // the labels are filled first.
    if (header_images_.GetImageCount() == 0) load_selection_row_images(header_images_);
    if (CXHeaderCtrl* header = label_list.get_header()) header->SetImageList(&header_images_);
    for (int entry : format_rows_) {
        CString text;
        text.Format("%s: ", attribute_list_columns()[size_t(entry)].title.c_str());
        label_list.insert_item_colored(label_list.GetItemCount(), text, black, GetSysColor(COLOR_BTNFACE));
    }
}

void cl_report_format_dlg::fill_grid() {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    const cl_report_data& list = app.attribute_list();
    // This call rebuilds sorted_field_indexes from the application's list, without the suppressed
    // attributes. Grid column i then shows the definition at sorted_field_indexes[i - 1], as
    // column 0 is the hidden one.
    int count = app.get_sorted_report_field_indexes(false);
    set_report_view(grid, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
    grid.InsertColumn(0, "", LVCFMT_LEFT, 0);
    if (CXHeaderCtrl* header = grid.get_header()) header->SetImageList(&header_images_);
    for (int i = 1; i <= count; ++i) {
        const cl_report_field& field = list.fields[size_t(app.sorted_field_indexes[size_t(i - 1)])];
        // Six pixels for each character of the title, but at least 100: a title of 10 characters
        // gets 100, one of 20 gets 120.
        int width = std::max(100, 6 * field.stitle.GetLength());
        int format = trimmed_lower(field.alignment) == "right" ? LVCFMT_RIGHT : LVCFMT_LEFT;
        // The header shows the attribute's name, not its title, and store_column uses that text to
        // find the definition again.
        grid.InsertColumn(i, field.sname, format, width);
    }
    for (size_t r = 0; r < format_rows_.size(); ++r) {
        int row = grid.insert_item(int(r), "");
        int entry = format_rows_[r];
        for (int i = 1; i <= count; ++i) {
            const cl_report_field& field = list.fields[size_t(app.sorted_field_indexes[size_t(i - 1)])];
            if (entry == ENTRY_TITLE) {
                if (field.stitle.Find("XXX") >= 0) TRACE(TRACE_INFO, "FDR_TITLE: %s", field.stitle.c_str());
                grid.set_item_text(row, i, field.stitle, black, white);
                grid.set_bold(row, i, true);
                continue;
            }
            if (entry == ENTRY_WIDTH) {
                grid.set_item_text(row, i, format_text("%d", field.imin_width), black, white);
                continue;
            }
            const std::vector<CString>& choices = choices_of(entry);
            // The last branch takes whatever entry is not named before it, so a new format row
            // needs its own case here or it would show the total setting. Decimals of -1 become
            // the text "-1"; if no choice reads so, matching_choice selects choice 0.
            CString current = entry == ENTRY_ALIGN      ? field.alignment
                              : entry == ENTRY_FORMAT   ? field.sformat
                              : entry == ENTRY_DECIMALS ? format_text("%d", field.idecimals)
                              : entry == ENTRY_BLANK_IF_ZERO    ? CString(field.blank_if_zero ? "true" : "false")
                                                      : CString(field.show_total ? "true" : "false");
            grid.set_item_text(row, i, "", black, white);
            int height = std::max(10, int(choices.size()));
            grid.set_combo_box(row, i, true, &choices, height, matching_choice(choices, current));
        }
    }
}

BOOL cl_report_format_dlg::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    // The grid sees its own notifications first.
    if (CDialog::OnNotify(wparam, lparam, result)) return TRUE;
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header && header->idFrom == IDC_REPORT_FORMAT_GRID && header->code == NM_CLICK) {
        on_grid_click(*reinterpret_cast<const NMITEMACTIVATE*>(lparam));
        *result = 0;
        return TRUE;
    }
    // The hidden first column stays first and unchanged; the attribute columns move and size freely.
    if (header && (header->code == HDN_ENDDRAG || header->code == HDN_ITEMCHANGING)) {
        // For both notifications a nonzero result refuses the action. A change to item 0 gives 1
        // and is blocked; a change to item 2 gives 0 and goes ahead.
        const NMHEADER& notice = *reinterpret_cast<const NMHEADER*>(lparam);
        *result = header->code == HDN_ENDDRAG ? refuses_end_of_drag(notice) : notice.iItem == 0;
        return TRUE;
    }
    return FALSE;
}

// The title and width cells are typed in place; the others are chosen from their lists.
void cl_report_format_dlg::on_grid_click(const NMITEMACTIVATE& click) {
    int row = grid.last_selected_row();
    if (row < 0) {
        TRACE(TRACE_REPORT, "No items were selected!\n");
        return;
    }
    int column = click.iSubItem;
    // Column 0 is hidden and holds no attribute, and the bound on row + 1 keeps the table lookup
    // below in range.
    bool valid = column > 0 && column < grid.get_column_count() && row + 1 < attribute_list_column_count;
    if (valid && attribute_list_columns()[size_t(row + 1)].edit_in_place) {
        grid.editing_allowed = true;
        grid.start_edit(row, column);
    } else {
        // A click on a cell that is not typed in place closes an edit still open elsewhere and
        // bars new ones until a title or width cell is clicked.
        grid.end_edit(true);
        grid.editing_allowed = false;
    }
}

BOOL cl_report_format_dlg::OnCommand(WPARAM wparam, LPARAM lparam) {
    int id = LOWORD(wparam);
    if (HIWORD(wparam) == BN_CLICKED && (id == IDC_REPORT_FORMAT_TEST1 || id == IDC_REPORT_FORMAT_TEST2)) {
        dlg_load_dialog_or_sub(id == IDC_REPORT_FORMAT_TEST1 ? "kvreports_test" : "quimb_select_attributes", this,
                               "modal", 0, 0, 0, true);
        return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
}

void cl_report_format_dlg::OnOK() {
    // An edit still open is ended before the cells are read. All columns are then copied before
    // the one save, so the model receives the complete set of changes; the hidden column 0 drops
    // out in store_column because its name is empty.
    grid.end_edit(true);
    for (int column = 0; column < grid.get_column_count(); ++column) store_column(column);
    cl_quimbelorn_app& app = get_quimbelorn_app();
    app.save_report_fields_in_sketchup(app.attribute_list());
    EndDialog(IDOK);
}

// Copies one attribute column back into the definition it shows.
void cl_report_format_dlg::store_column(int column) {
    cl_report_data& list = get_quimbelorn_app().attribute_list();
    // The header holds the attribute's name: room for the longest, so that no name is cut.
    size_t longest = 0;
    for (const cl_report_field& field : list.fields) longest = std::max(longest, size_t(field.sname.GetLength()));
    // The extra two characters leave room for the closing zero: a longest name of 12 gives a
    // buffer of 14, and cchTextMax tells the header that size.
    std::vector<char> title(longest + 2, '\0');
    HDITEM item;
    // The order is asked for along with the text because the column number does not change when a
    // column is dragged. With the hidden column at order 0, an attribute dragged to the front gets
    // position 1. Suppressed attributes have no column and keep their position.
    item.mask = HDI_TEXT | HDI_ORDER;
    item.pszText = title.data();
    item.cchTextMax = int(title.size());
    grid.get_header()->GetItem(column, &item);
    CString name = trimmed(title.data());
    if (name.IsEmpty()) return;
    // The match is exact and takes the first definition of that name. A column whose name is no
    // longer in the list is skipped without a message.
    auto field = std::find_if(list.fields.begin(), list.fields.end(),
                              [&](const cl_report_field& f) { return f.sname == name; });
    if (field == list.fields.end()) return;
    auto cell = [&](int entry) {
        // Finds the grid row by entry number, the reverse of fill_grid's lookup. The entry has to
        // be in format_rows_; for one that is not, the row number would lie one past the last row.
        auto row = std::find(format_rows_.begin(), format_rows_.end(), entry);
        return grid.get_item_text(int(row - format_rows_.begin()), column);
    };
    // The report order is the order the user dragged the columns into.
    field->ipos = item.iOrder;
    field->stitle = cell(ENTRY_TITLE);
    if (field->stitle.Find("XXX") >= 0) TRACE(TRACE_INFO, "report_field.stitle: %s", field->stitle.c_str());
    // Text that does not begin with a number is stored as width 0.
    field->imin_width = atoi(cell(ENTRY_WIDTH).c_str());
    field->alignment = trimmed(cell(ENTRY_ALIGN));
    field->sformat = trimmed(cell(ENTRY_FORMAT));
    CString decimals = trimmed(cell(ENTRY_DECIMALS));
    // -1 stands for no fixed number of decimals: "2" is stored as 2, while "All" and an empty cell
    // are both stored as -1.
    field->idecimals = decimals.IsEmpty() || decimals == "All" ? -1 : atoi(decimals.c_str());
    CString blank = cell(ENTRY_BLANK_IF_ZERO);
    field->blank_if_zero = trimmed_lower(blank) == "true";
    TRACE(TRACE_INFO, "%d, %s FDR_BLANK_IF_ZERO: %s", column, name.c_str(), blank.c_str());
    field->show_total = trimmed_lower(cell(ENTRY_TOTAL)) == "true";
}

void cl_report_format_dlg::arrange_controls() {
    button_row row;
    // The button row is placed first because its top sets the lower edge of both lists. If it
    // cannot be placed, the lists stay where they are and no rectangle is saved.
    if (!place_button_row(this, {IDOK, IDC_REPORT_FORMAT_TEST2, IDC_REPORT_FORMAT_TEST1}, row)) return;
    int w = row.width, y = row.top;
    CWnd* hint = GetDlgItem(IDC_REPORT_FORMAT_HINT);
    int top = (hint ? child_rect(this, hint).bottom : 0) + 4;
    int bottom = y - 8;
    if (label_list.m_hWnd && grid.m_hWnd) {
        // The labels keep their width and the grid takes the rest, with gaps of 4. In a width of
        // 600 with labels 90 wide, the grid starts at 98 and is 600 - 98 - 4 = 498 wide. Both get
        // the same top and height, which keeps the label rows beside the grid rows.
        int label_width = child_rect(this, &label_list).Width();
        label_list.MoveWindow(4, top, label_width, bottom - top);
        grid.MoveWindow(4 + label_width + 4, top, w - (4 + label_width + 4) - 4, bottom - top);
        for (CWnd* list : {static_cast<CWnd*>(&label_list), static_cast<CWnd*>(&grid)}) {
            list->Invalidate();
            list->ShowWindow(SW_SHOW);
        }
    }
    save_window_rect();
}

void cl_report_format_dlg::layout_after_resize() {
    arrange_controls();
}

void cl_report_format_dlg::OnSysCommand(UINT id, LPARAM lparam) {
    // Picks out the item that OnInitDialog added to the window menu. The other commands must reach
    // the base class, or moving, sizing and closing from that menu would stop working.
    if (is_show_model_attributes(id))
        cl_define_attributes_dlg::show_model_attributes(this);
    else
        CDialog::OnSysCommand(id, lparam);
}
