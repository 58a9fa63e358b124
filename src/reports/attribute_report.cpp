// The attribute report command. Each row of the check list is one reportable definition of
// the application's list: its item data is the definition's index, its check state (kept in
// the row's state-image bits) is the definition's suppress_from_report flag inverted.
#include "reports/attribute_report.h"

#include <vector>

#include "bridge/ruby_commands.h"
#include "core/folders.h"
#include "core/pickers.h"
#include "core/trace.h"
#include "dialog/builtin_commands.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/selection_list_box.h"
#include "globals/global_array.h"
#include "globals/settings_file.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_fonts.h"

namespace {

const char* const command_place = "cl_dialog_command::dc_attribute_report";
const UINT check_mask = 0xF000;
const UINT checked_state = 0x2000;
const UINT unchecked_state = 0x1000;

void trace_marked_title(const cl_report_field& field) {
    if (field.stitle.Find("XXX") >= 0)
        cl_trace(__FILE__, __LINE__, command_place, TRACE_INFO).print("STITLE: %s", field.stitle.c_str());
}

CString trimmed_name(const cl_report_field& field) {
    CString name = field.sname;
    return name.Trim();
}

CString row_text(const cl_report_field& field) { return trimmed_name(field) + " - \"" + field.stitle + "\""; }

bool row_checked(const dlg_selection_ctrl& list, int row) {
    return list.GetItemState(row, check_mask) == checked_state;
}

void set_row_checked(dlg_selection_ctrl& list, int row, bool checked) {
    list.SetItemState(row, checked ? checked_state : unchecked_state, check_mask);
}

dlg_selection_list_box* find_list_box(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    if (!dialog) return nullptr;
    auto* box = dynamic_cast<dlg_selection_list_box*>(dialog->get_control(command.get_parameter_string(2, "")));
    return box && box->list.m_hWnd ? box : nullptr;
}

void init_list(cl_dialog_command& command) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    app.fill_report_fields_array(app.report_data);
    const std::vector<cl_report_field>& fields = app.report_data.fields;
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
        if (trimmed_name(field).IsEmpty() || !field.allow_report) continue;
        bool reported = !field.suppress_from_report;
        int at = reported ? last_reported + 1 : list.GetItemCount();
        int row = list.insert_row(at, row_text(field), reported ? selection_image_checked : selection_image_unchecked,
                                  reported);
        set_row_checked(list, row, reported);
        list.SetItemData(row, DWORD_PTR(i));
        if (reported) last_reported = i;
    }
}

void show_row(dlg_selection_ctrl& list, int row, bool checked) {
    set_row_checked(list, row, checked);
    list.set_row(row, list.GetItemText(row, 0), checked ? selection_image_checked : selection_image_unchecked);
    list.SetItemState(row, 0, LVIS_SELECTED);
}

cl_report_field* field_at(DWORD_PTR index) {
    std::vector<cl_report_field>& fields = get_quimbelorn_app().report_data.fields;
    return index < fields.size() ? &fields[index] : nullptr;
}

int click_row(dlg_selection_list_box& box) {
    dlg_selection_ctrl& list = box.list;
    int row = -1;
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

int check_all(dlg_selection_list_box& box) {
    show_all_rows(box.list, true);
    for (cl_report_field& field : get_quimbelorn_app().report_data.fields)
        if (field.allow_report) field.suppress_from_report = false;
    return 1;
}

int clear_all(cl_dialog_command& command) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    int count = app.get_sorted_report_field_indexes(false);
    dlg_selection_list_box* box = find_list_box(command);
    if (!box) return 0;
    show_all_rows(box->list, false);
    for (int i = 0; i < count; ++i)
        app.report_data.fields[size_t(app.sorted_field_indexes[size_t(i)])].suppress_from_report = true;
    return 1;
}

void store_report_columns(bool create_report) {
    save_report_fonts();
    cl_quimbelorn_app& app = get_quimbelorn_app();
    int count = app.get_sorted_report_field_indexes(false);
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_int("iquimb_report_fields", count);
    for (int i = 1; i <= count; ++i) {
        const cl_report_field& field = app.report_data.fields[size_t(app.sorted_field_indexes[size_t(i - 1)])];
        trace_marked_title(field);
        CString name, heading;
        name.Format("%s%d", "squimb_report_name", i);
        heading.Format("%s%d", "squimb_report_heading", i);
        globals.set_global_String(name, trimmed_name(field));
        globals.set_global_String(heading, field.stitle);
    }
    app.save_report_fields_in_sketchup(app.report_data);
    if (create_report) run_ruby_command("quimb_create_report");
}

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
    if (cl_dynamic_dialog* dialog = command_dialog(command)) dialog->refresh_dialog();
}

}  // namespace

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
