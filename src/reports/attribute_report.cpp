// The attribute report command. Each row of the check list is one reportable definition of
// the application's list: its item data is the definition's index, its check state (kept in
// the row's state-image bits) is the definition's suppress_from_report flag inverted.
#include "reports/attribute_report.h"

#include <vector>

#include "bridge/ruby_commands.h"
#include "core/folders.h"
#include "core/pickers.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/builtin_commands.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/selection_list_box.h"
#include "globals/global_array.h"
#include "globals/settings_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_fonts.h"
#include "reports/report_format_dlg.h"

namespace {

const char* const command_place = "cl_dialog_command::dc_attribute_report";
// A list item's state-image number sits in bits 12 to 15 of its state, so 0x2000 is image 2 and
// 0x1000 is image 1. The mask keeps the selection and focus bits out of both the comparison and
// the write.
const UINT check_mask = 0xF000;
const UINT checked_state = 0x2000;
const UINT unchecked_state = 0x1000;

void trace_marked_title(const cl_report_field& field) {
    if (field.stitle.Find("XXX") >= 0)
        cl_trace(__FILE__, __LINE__, command_place, TRACE_INFO).print("STITLE: %s", field.stitle.c_str());
}

// Trims a copy, so the definition keeps its name as it was stored.
CString trimmed_name(const cl_report_field& field) {
    CString name = field.sname;
    return name.Trim();
}

// A definition named width with the title Overall Width gives the row text: width - "Overall
// Width".
CString row_text(const cl_report_field& field) { return trimmed_name(field) + " - \"" + field.stitle + "\""; }

bool row_checked(const dlg_selection_ctrl& list, int row) {
    return list.GetItemState(row, check_mask) == checked_state;
}

void set_row_checked(dlg_selection_ctrl& list, int row, bool checked) {
    list.SetItemState(row, checked ? checked_state : unchecked_state, check_mask);
}

// Gives nullptr when there is no dialog, when the named control is of another kind, or when its
// window does not exist yet, so callers need just one test before they touch the list.
dlg_selection_list_box* find_list_box(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    if (!dialog) return nullptr;
    auto* box = dynamic_cast<dlg_selection_list_box*>(dialog->get_control(command.get_parameter_string(2, "")));
    return box && box->list.m_hWnd ? box : nullptr;
}

// The definitions are rebuilt and the CSV is written before the list box is looked up, so both
// happen even when there is no box to fill.
void init_list(cl_dialog_command& command) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    const std::vector<cl_report_field>& fields = app.rebuild_attribute_list().fields;
    app.write_attribute_csv();
    dlg_selection_list_box* box = find_list_box(command);
    if (!box) return;
    dlg_selection_ctrl& list = box->list;
    list.check_box_mode = 1;
    load_selection_row_images(list.images);
    list.ModifyStyle(0, LVS_NOCOLUMNHEADER);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
    list.SetImageList(&list.images, LVSIL_SMALL);
    CRect window;
    list.GetWindowRect(&window);
    list.InsertColumn(0, "", LVCFMT_IMAGE, window.Width() - 4);
    int last_reported = 0;
    for (int i = 0; i < int(fields.size()); ++i) {
        const cl_report_field& field = fields[size_t(i)];
        trace_marked_title(field);
        // Definitions with a blank name or without allow_report get no row, but they still count
        // in the index i.
        if (trimmed_name(field).IsEmpty() || !field.allow_report) continue;
        bool reported = !field.suppress_from_report;
        int at = reported ? last_reported + 1 : list.GetItemCount();
        int row = list.insert_row(at, row_text(field), reported ? selection_image_checked : selection_image_unchecked,
                                  reported);
        set_row_checked(list, row, reported);
        // Row numbers and definition indexes drift apart as definitions are skipped: if the first
        // three are skipped, the first row carries 3. Later clicks must therefore go through this
        // data and not through the row number.
        list.SetItemData(row, DWORD_PTR(i));
        if (reported) last_reported = i;
    }
}

// Passes the row's own text back to set_row, so just the image changes, and ends by clearing the
// selection, because click_row takes a selected row as the one that was clicked.
void show_row(dlg_selection_ctrl& list, int row, bool checked) {
    set_row_checked(list, row, checked);
    list.set_row(row, list.GetItemText(row, 0), checked ? selection_image_checked : selection_image_unchecked);
    list.SetItemState(row, 0, LVIS_SELECTED);
}

// The index was stored when the rows were filled, so it is checked against the present size; the
// pointer is good only until the list is next changed or rebuilt.
cl_report_field* field_at(DWORD_PTR index) {
    std::vector<cl_report_field>& fields = get_quimbelorn_app().attribute_list().fields;
    return index < fields.size() ? &fields[index] : nullptr;
}

// Toggles the selected row and writes the result straight into the definition, so nothing has to
// be collected from the rows when the dialog closes.
int click_row(dlg_selection_list_box& box) {
    dlg_selection_ctrl& list = box.list;
    int row = -1;
    // Walks all selected rows and keeps the last one: with rows 2 and 5 selected, row 5 is
    // toggled. It stays -1 when none is selected.
    for (int next = -1; (next = list.GetNextItem(next, LVNI_SELECTED)) >= 0;) row = next;
    if (row < 0) return 0;
    bool checked = !row_checked(list, row);
    if (cl_report_field* field = field_at(list.GetItemData(row))) field->suppress_from_report = !checked;
    show_row(list, row, checked);
    list.Invalidate();
    list.UpdateWindow();
    list.SetItemState(row, 0, LVIS_SELECTED);
    list.last_selected = -2;
    return 1;
}

void show_all_rows(dlg_selection_ctrl& list, bool checked) {
    for (int row = 0; row < list.GetItemCount(); ++row) show_row(list, row, checked);
    list.Invalidate();
    list.UpdateWindow();
}

// The flags are set by walking the definitions, not the rows, so a reportable definition with a
// blank name, which has no row, is included too.
int check_all(dlg_selection_list_box& box) {
    show_all_rows(box.list, true);
    for (cl_report_field& field : get_quimbelorn_app().attribute_list().fields)
        if (field.allow_report) field.suppress_from_report = false;
    return 1;
}

// Without a list box it returns before any flag is changed, so the rows and the definitions cannot
// come to disagree here.
int clear_all(cl_dialog_command& command) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    // The count and the sorted indexes are taken once, before the loop sets any flag, so the
    // sequence being walked does not shift under it.
    int count = app.get_sorted_report_field_indexes(false);
    dlg_selection_list_box* box = find_list_box(command);
    if (!box) return 0;
    show_all_rows(box->list, false);
    for (int i = 0; i < count; ++i)
        app.attribute_list().fields[size_t(app.sorted_field_indexes[size_t(i)])].suppress_from_report = true;
    return 1;
}

// Hands the chosen columns to the scripts as numbered globals that start at 1: two columns give a
// count of 2 and the names squimb_report_name1 and squimb_report_name2. Higher numbers are not
// cleared here, so a reader has to stop at the count.
void store_report_columns(bool create_report) {
    save_report_fonts();
    cl_quimbelorn_app& app = get_quimbelorn_app();
    int count = app.get_sorted_report_field_indexes(false);
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_int("iquimb_report_fields", count);
    for (int i = 1; i <= count; ++i) {
        const cl_report_field& field = app.attribute_list().fields[size_t(app.sorted_field_indexes[size_t(i - 1)])];
        trace_marked_title(field);
        CString name, heading;
        name.Format("%s%d", "squimb_report_name", i);
        heading.Format("%s%d", "squimb_report_heading", i);
        globals.set_global_String(name, trimmed_name(field));
        globals.set_global_String(heading, field.stitle);
    }
    // The globals and the definitions are both stored before the report command runs, so the
    // script works from the present choice.
    app.save_report_fields_in_sketchup(app.attribute_list());
    if (create_report) run_ruby_command("quimb_create_report");
}

// Starts from the last chosen file, or from the project's Settings folder when there is none. That
// folder is created before the picker opens, so it exists even after a cancel.
void save_or_load_settings(cl_dialog_command& command, bool save) {
    CString folder = get_project_folder() + "/Settings/";
    if (!is_directory(folder)) make_folder(folder, "Settings");
    cl_global_variable_array& globals = get_global_variables();
    CString start = globals.get_global_String("squimb_last_settings_file");
    if (start.IsEmpty()) start = folder;
    CString chosen;
    if (!browse_for_file(command_dialog(command), "Settings File", start, chosen, "qbs",
                         save ? PICK_SAVE_ASK_OVERWRITE : PICK_OPEN_EXISTING))
        return;
    globals.set_global_String("squimb_last_settings_file", chosen);
    if (save) {
        write_quimb_settings(chosen);
        return;
    }
    read_quimb_settings(chosen);
    // The dialog still shows the values from before the file was read, so it is refreshed after a
    // load; a save changes nothing on it.
    if (cl_dynamic_dialog* dialog = command_dialog(command)) dialog->refresh_dialog();
}

}  // namespace

// "Close" stores the columns just as "OnOK" does and only leaves out creating the report. An
// unknown action does nothing and still returns 1.
int dc_attribute_report(cl_dialog_command& command) {
    CString action = command.get_parameter_string(3, "");
    if (action == "init_list") {
        init_list(command);
    } else if (action == "click_list_box" || action == "check_all_list_box") {
        dlg_selection_list_box* box = find_list_box(command);
        if (!box) return 0;
        return action == "click_list_box" ? click_row(*box) : check_all(*box);
    } else if (action == "clear_list_box") {
        return clear_all(command);
    } else if (action == "OnOK" || action == "Close") {
        store_report_columns(action == "OnOK");
    } else if (action == "Save" || action == "Load") {
        save_or_load_settings(command, action == "Save");
    }
    return 1;
}

namespace {

// Copies the bytes out because the template object is a local of the caller, while the dialogs
// need the memory for as long as they use the template.
std::vector<BYTE> template_bytes(const dialog_template& t) {
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    return std::vector<BYTE>(bytes, bytes + t.size());
}

std::vector<BYTE> test_dialog_template() {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 226, 218, "Test Dialog",
                      8, "MS Shell Dlg");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 108, 197, 50, 14, IDOK, "Button", "OK");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 169, 197, 50, 14, IDCANCEL, "Button", "Cancel");
    t.add_item(WS_CHILD | WS_VISIBLE, 0, 7, 7, 212, 184, IDC_TEST_PLACEHOLDER, "Static", "");
    return template_bytes(t);
}

// At 239 by 227 dialog units it is larger than the 212 by 184 placeholder of the test dialog,
// which gives the scroll dialog something to scroll.
std::vector<BYTE> test_subdlg_template() {
    dialog_template t(WS_CHILD | DS_SETFONT, 0, 0, 0, 239, 227, "", 8, "MS Shell Dlg");
    struct button {
        WORD id;
        short x, y;
        const char* title;
    };
    // The twelve "Button2" buttons only give the sub-dialog its size.
    const button buttons[] = {
        {IDOK, 129, 206, "OK"},      {IDCANCEL, 182, 206, "Cancel"}, {IDC_TEST_FORMAT, 7, 7, "Test Format"},
        {11003, 7, 78, "Button2"},   {11004, 7, 114, "Button2"},     {11005, 127, 101, "Button2"},
        {11006, 173, 145, "Button2"}, {11008, 82, 44, "Button2"},    {11009, 35, 26, "Button2"},
        {11010, 7, 62, "Button2"},   {11011, 7, 150, "Button2"},     {11012, 7, 186, "Button2"},
        {11013, 7, 169, "Button2"},  {11014, 7, 206, "Button2"},     {11015, 182, 7, "Button2"},
    };
    for (const button& b : buttons)
        t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, b.x, b.y, 50, 14, b.id, "Button", b.title);
    return template_bytes(t);
}

}  // namespace

// InitModalIndirect keeps the pointer and reads the template only in DoModal, so the bytes live in
// a member that must not be changed in between.
cl_test_dialog::cl_test_dialog(CWnd* parent)
    : CDialog(IDD_TEST_DIALOG, parent), template_bytes_(test_dialog_template()) {
    InitModalIndirect(template_bytes_.data(), parent);
}

// The inner window goes first, since it is a child of the scroll dialog's frame. Both windows are
// destroyed while their C++ objects still exist.
cl_test_dialog::~cl_test_dialog() {
    if (test_subdlg && test_subdlg->m_hWnd) test_subdlg->DestroyWindow();
    if (scroll_dialog && scroll_dialog->m_hWnd) scroll_dialog->DestroyWindow();
}

// Nests three levels: the placeholder holds the scroll dialog, whose frame holds the sub-dialog.
// If the placeholder or the frame is missing, the dialog still opens with what was built so far.
BOOL cl_test_dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CWnd* placeholder = GetDlgItem(IDC_TEST_PLACEHOLDER);
    if (!placeholder) return TRUE;
    // The client rectangle starts at 0, 0, which suits the MoveWindow below because the scroll
    // dialog is created as a child of the placeholder.
    placeholder->GetClientRect(&placeholder_rect);
    scroll_dialog = std::make_unique<cl_scroll_dialog>();
    scroll_dialog->create(placeholder);
    scroll_dialog->MoveWindow(placeholder_rect.left, placeholder_rect.top, placeholder_rect.Width(),
                              placeholder_rect.Height());
    scroll_dialog->layout_controls();
    CWnd* frame = scroll_dialog->GetDlgItem(IDC_SCROLL_FRAME);
    if (!frame) return TRUE;
    auto subdlg = std::make_unique<cl_test_subdlg>();
    subdlg->create(frame);
    CRect full;
    // Measured after creation, when Windows has turned the template's dialog units into pixels for
    // the font in use.
    subdlg->GetWindowRect(&full);
    full_width = full.Width();
    full_height = full.Height();
    // The scroll dialog gets a plain pointer while test_subdlg keeps ownership; moving the
    // unique_ptr afterwards leaves the object at the same address.
    scroll_dialog->set_sub_dialog(subdlg.get(), full_width, full_height);
    test_subdlg = std::move(subdlg);
    return TRUE;
}

cl_test_subdlg::cl_test_subdlg() : CDialog(IDD_TEST_SUBDLG, nullptr), template_bytes_(test_subdlg_template()) {}

BOOL cl_test_subdlg::create(CWnd* parent) { return CreateIndirect(template_bytes_.data(), parent); }

// Just the "Test Format" click is handled here; every other command takes the normal CDialog
// route.
BOOL cl_test_subdlg::OnCommand(WPARAM wparam, LPARAM lparam) {
    if (HIWORD(wparam) == BN_CLICKED && LOWORD(wparam) == IDC_TEST_FORMAT) {
        cl_report_format_dlg dialog(get_app_window());
        do_modal_dialog(dialog, "Report Format");
        return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
}
