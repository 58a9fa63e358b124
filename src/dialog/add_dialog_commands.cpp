// The built-in commands of the dialog command table, entered in their fixed order.
#include <vector>

#include "bridge/ruby_commands.h"
#include "core/message_box.h"
#include "core/trace.h"
#include "dialog/builtin_commands.h"
#include "dialog/dcl_dialog.h"
#include "dialog/dialog_commands.h"
#include "dialog/dialog_item.h"
#include "dialog/selection_list_box.h"
#include "dialog/tab_box.h"
#include "reports/attribute_report.h"
#include "reports/report_setup.h"

namespace {

// Commands whose subsystem this build does not hold.
int dc_not_available(cl_dialog_command& command) {
    TRACE(TRACE_REPORT, "Dialog command not available: %s", command.line->name.c_str());
    return -1;
}

int dc_no_effect(cl_dialog_command&) { return 0; }
int dc_no_effect_1(cl_dialog_command&) { return 1; }

int dc_show_debug_file(cl_dialog_command&) {
    trace_settings().show_log_file();
    return 0;
}

int dc_show_error_file(cl_dialog_command& command) {
    if (command.get_parameter_int(1, 0) == 0) do_message_box("No error file saved", "", MB_OK, nullptr);
    return 0;
}

struct command_row {
    int kind;
    const char* name;
    const char* signature;
    int count;
    dialog_command_handler handler;
};

const command_row command_rows[] = {
    {0, "dc_load_dialog", "s", 1, dc_load_dialog},
    {0, "dc_load_support_dialog", "s", 1, dc_load_support_dialog},
    {0, "dc_replace_tab_dialog", "ss", 2, dc_not_available},
    {0, "dc_load_dialog_from_global", "ss", 1, dc_load_dialog_from_global},
    {1, "dc_window_add_rect", "s", 1, dc_no_effect_1},
    {2, "dc_set_focus", "ss", 1, dc_set_focus},
    {2, "dc_restore_focus", "", 0, dc_restore_focus},
    {2, "dc_update_dialog", "", 0, dc_update_dialog},
    {2, "dc_set_trace_values", "", 0, dc_set_trace_values},
    {2, "dc_show_debug_file", "", 0, dc_show_debug_file},
    {2, "dc_show_error_file", "i", 1, dc_show_error_file},
    {2, "dc_batch_edit", "ss", 2, dc_batch_edit},
    {2, "dc_launch_file", "s", 1, dc_launch_file},
    {0, "dc_run_rb_auto", "", 0, dc_run_rb_auto},
    {2, "dc_selection_list_box", "ssssi", 3, dc_selection_list_box},
    {2, "dc_attribute_report", "ssssi", 3, dc_attribute_report},
    {2, "dc_report_setup", "ssssi", 3, dc_report_setup},
    {2, "dc_test_command", "", 0, dc_test_command},
    {2, "dc_help", "", 0, dc_no_effect},
    {0, "dc_enable_control", "sis", 2, dc_enable_control},
    {2, "dc_set_global_int", "si", 2, dc_set_global_int},
    {2, "dc_set_global_double", "sr", 2, dc_set_global_double},
    {2, "dc_set_global_bool", "si", 2, dc_set_global_bool},
    {2, "dc_set_global_String", "ss", 2, dc_set_global_String},
    {0, "dc_load_webpage", "s", 1, dc_load_webpage},
    {0, "dc_check_for_updates", "", 0, dc_check_for_updates},
    {0, "dc_load_help", "s", 1, dc_load_help},
    {0, "dc_show_stats", "s", 1, dc_no_effect_1},
    {2, "dc_load_image", "sss", 1, dc_load_image},
    {0, "dc_browse_folder", "sss", 2, dc_browse_folder},
    {0, "dc_browse_file", "ssssi", 4, dc_browse_file},
    {2, "dc_add_tab", "ssss", 2, dc_add_tab},
    {2, "dc_do_tab", "ss", 0, dc_do_tab},
    {2, "dc_start_tab", "ss", 0, dc_start_tab},
    {2, "dc_sel_tab", "iss", 1, dc_sel_tab},
    {2, "dc_set_item_radio", "si", 2, dc_set_item_radio},
    {2, "dc_get_item_text", "s", 1, dc_get_item_text},
    {2, "dc_set_item_text", "ss", 2, dc_set_item_text},
    {2, "dc_get_item_check", "s", 1, dc_get_item_check},
    {2, "dc_set_item_check", "si", 2, dc_set_item_check},
    {2, "dc_get_item_radio", "s", 1, dc_get_item_radio},
    {2, "dc_update_display", "", 0, dc_update_dialog},
    {2, "dc_sky_color", "ss", 2, dc_sky_color},
    {2, "dc_glimmora_resume", "s", 1, dc_no_effect},
    {2, "dc_glimmora_new_material", "s", 1, dc_glimmora_new_material},
};

}  // namespace

void add_dialog_commands() {
    cl_dialog_command_table& table = get_dialog_command_table();
    for (const command_row& row : command_rows)
        table.add_command(row.kind, row.name, row.handler, row.count, row.signature);
    table.set_filled();
}

int dc_run_rb_auto(cl_dialog_command& command) {
    const cl_dialog_command_line& line = *command.line;
    if (line.parameters.empty()) TRACE(TRACE_REPORT, "dc_run_rb_AUTO: %s", line.name.c_str());
    std::vector<CString> parameters;
    for (const auto& parameter : line.parameters)
        parameters.push_back(get_expanded_text(*parameter, command.dialog, command.control));
    run_ruby_command(rb_command_call_text(line.name, parameters, last_key_name()));
    return 0;
}
