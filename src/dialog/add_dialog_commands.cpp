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
    // The name traced is the one written in the definition line, so command.line must be set. The
    // result is -1, which the descriptions of dc_browse_file and dc_get_item_check below give as
    // the value that ends a command list.
    TRACE(TRACE_REPORT, "Dialog command not available: %s", command.line->name.c_str());
    return -1;
}

// The two handlers without effect differ only in their result, and the rows choose between them:
// dc_help and dc_glimmora_resume give 0, dc_window_add_rect and dc_show_stats give 1. They keep
// these names in the table, so a definition that uses one still finds a handler. Swapping them
// would change the result that the row's description promises.
int dc_no_effect(cl_dialog_command&) { return 0; }
int dc_no_effect_1(cl_dialog_command&) { return 1; }

// Leaves the whole work, including the case that nothing was logged yet, to the trace settings.
// The result is 0 whether or not a file could be shown.
int dc_show_debug_file(cl_dialog_command&) {
    trace_settings().show_log_file();
    return 0;
}

int dc_show_error_file(cl_dialog_command& command) {
    // No file is looked for here: the parameter alone decides. Its default is also 0, so a line
    // that leaves it out shows the message as well, while any other number makes the command do
    // nothing.
    if (command.get_parameter_int(1, 0) == 0) do_message_box("No error file saved", "", MB_OK, nullptr);
    return 0;
}

// Every row's parameters are named in order; p1, p2, ... are the command's parameters.
const builtin_command_row command_rows[] = {
    {0, "dc_load_dialog", "s", 1, dc_load_dialog, "name",
     "Opens the dialog `name` with this dialog as its parent; a missing file is reported. Result 0."},
    {0, "dc_load_support_dialog", "s", 1, dc_load_support_dialog, "name", "Opens the dialog `name` without parent."},
    {0, "dc_replace_tab_dialog", "ss", 2, dc_not_available, "sid, dialog",
     "Not available: traces \"Dialog command not available\" and returns -1."},
    {0, "dc_load_dialog_from_global", "ss", 1, dc_load_dialog_from_global, "name_variable, mode_variable",
     "Opens the dialog named by the text variable p1, with the text of the variable p2 as its mode (\"modal\", or "
     "\"-f <file>\"). Result 0."},
    {1, "dc_window_add_rect", "s", 1, dc_no_effect_1, "unused", "Does nothing; result 1."},
    {2, "dc_set_focus", "ss", 1, dc_set_focus, "sid, dialog",
     "Gives the focus to the control p1 (empty: this control) of the open dialog p2 (empty: this dialog); -1 when "
     "that dialog is not open."},
    {2, "dc_restore_focus", "", 0, dc_restore_focus, "", "Gives the focus back to the host's window."},
    {2, "dc_update_dialog", "", 0, dc_update_dialog, "",
     "Shows the variables' values in this dialog's controls again and re-applies the `disable_if_` conditions."},
    {2, "dc_set_trace_values", "", 0, dc_set_trace_values, "",
     "Copies the boolean variables `bcomm_use_debug_file`, `bcomm_show_trace_time`, `bcomm_show_trace_memory`, "
     "`bshow_traces_in_ruby` and `bcomm_show_traces_in_release` into the trace switches."},
    {2, "dc_show_debug_file", "", 0, dc_show_debug_file, "",
     "Opens the log file with its program (\"No log file saved\" when nothing was logged yet)."},
    {2, "dc_show_error_file", "i", 1, dc_show_error_file, "flag", "With 0 shows \"No error file saved\"."},
    {2, "dc_batch_edit", "ss", 2, dc_batch_edit, "what, variable",
     "Edits the text variable p2 in the text box titled \"Edit <p1> Text\"; after OK the dialog shows the new text."},
    {2, "dc_launch_file", "s", 1, dc_launch_file, "action",
     "For the file named by `scomm_launch_file_name`: \"open_file\" opens it with the program remembered for its "
     "kind of file (asking for one first), \"open_folder\" opens its folder, \"browse\" asks for the program. "
     "Result 1 when a program was started."},
    {0, "dc_run_rb_auto", "", 0, dc_run_rb_auto, "parameters...",
     "Runs every command whose name begins with rb_: the scripts' procedure of that name, through the prefix's "
     "rb_eval, with the parameters as texts in single quotes (no quotes are escaped). Result 0."},
    {2, "dc_selection_list_box", "ssssi", 3, dc_selection_list_box, "unused, sid, action",
     "On the selection list p2: \"init\" fills it with sample rows, \"click_list_box\" toggles the selected row, "
     "\"clear_list_box\" unchecks every row."},
    {2, "dc_attribute_report", "ssssi", 3, dc_attribute_report, "unused, sid, action",
     "The attribute report dialog's list p2 of reportable attributes: \"init_list\", \"click_list_box\", "
     "\"check_all_list_box\", \"clear_list_box\", \"OnOK\" and \"Close\" (hand the checked columns to the scripts), "
     "\"Save\" and \"Load\" (a settings file)."},
    {2, "dc_report_setup", "ssssi", 3, dc_report_setup, "page, name, action, variable",
     "The report set-up dialogs: \"project\", \"save_defaults\", \"load_defaults\", \"init_add_attribute\", "
     "\"add_attribute\", \"set_attribute_combo\", \"pdf_properties\", \"image\", \"clear_logo_image\", \"font\", "
     "\"edit\", \"format_report\" and others; -1 for an unknown action."},
    {2, "dc_test_command", "", 0, dc_test_command, "command, parameters...",
     "Runs the built-in command named p1 with this same parameter list (its p1 is the command's name). Result 0."},
    {2, "dc_help", "", 0, dc_no_effect, "", "Does nothing; result 0."},
    {0, "dc_enable_control", "sis", 2, dc_enable_control, "sid, enable, dialog",
     "Enables (p2 not 0) or disables the control p1 of this dialog or of the open dialog p3."},
    {2, "dc_set_global_int", "si", 2, dc_set_global_int, "variable, value", "Sets the integer variable p1 to p2."},
    {2, "dc_set_global_double", "sr", 2, dc_set_global_double, "variable, value", "Sets the real variable p1 to p2."},
    {2, "dc_set_global_bool", "si", 2, dc_set_global_bool, "variable, value",
     "Sets the boolean variable p1 to p2 not 0."},
    {2, "dc_set_global_String", "ss", 2, dc_set_global_String, "variable, text", "Sets the text variable p1 to p2."},
    {0, "dc_load_webpage", "s", 1, dc_load_webpage, "address",
     "Opens the web address (http and https only; %APP%-style macros expanded)."},
    {0, "dc_check_for_updates", "", 0, dc_check_for_updates, "", "Opens the maker's version-check page."},
    {0, "dc_load_help", "s", 1, dc_load_help, "page", "Opens the help page p1 of the maker's help site."},
    {0, "dc_show_stats", "s", 1, dc_no_effect_1, "unused", "Does nothing; result 1."},
    {2, "dc_load_image", "sss", 1, dc_load_image, "sid, place, image",
     "Shows the image p3 (empty: the text of the image box's variable) in the image box p1; -1 when there is no "
     "such image box or variable."},
    {0, "dc_browse_folder", "sss", 2, dc_browse_folder, "sid, title, variable",
     "Asks for a folder, starting at the text of the control p1 (or of the variable p3); the chosen folder goes to "
     "the control and to p3."},
    {0, "dc_browse_file", "ssssi", 4, dc_browse_file, "sid, title, filter, variable, mode",
     "Asks for a file (p5 1 open an existing one, 2 open any, else save) starting at the text variable p4; the path "
     "goes to p4 and, shortened to \"...\" and its last 40 characters, to the control p1. -1 when nothing was "
     "chosen, which ends the list."},
    {2, "dc_add_tab", "ssss", 2, dc_add_tab, "text, dialog, image, variable",
     "Adds a tab with the text p1 whose page is the dialog p2 (with the image p3 on a button tab control) to the "
     "tab box that runs it; usually in its `init_command`. With p4 the value of that integer variable is appended "
     "to the dialog's name. Result 1 (0 for a render tab the current mode leaves out)."},
    {2, "dc_do_tab", "ss", 0, dc_do_tab, "sid, dialog",
     "Shows the page of the current tab of the tab box p1 (empty: this control) of the dialog p2 (empty: this "
     "one); usually in the tab box's `command`."},
    {2, "dc_start_tab", "ss", 0, dc_start_tab, "sid, dialog",
     "Selects the tab that the tab box's variable names and shows its page; usually in its `post_init_command`."},
    {2, "dc_sel_tab", "iss", 1, dc_sel_tab, "index, sid, dialog",
     "Selects tab p1 of the tab box p2 (-1 the next, -2 the previous) and shows its page. -1 on the last tab runs "
     "the last page's `finish_command` and closes the dialog as OK. Result 1."},
    {2, "dc_set_item_radio", "si", 2, dc_set_item_radio, "sid, value",
     "Checks the button of the radio group p1 whose value is p2; result the group's value read back."},
    {2, "dc_get_item_text", "s", 1, dc_get_item_text, "sid", "Reads the control's text; result 0."},
    {2, "dc_set_item_text", "ss", 2, dc_set_item_text, "sid, text", "Sets the text of the control p1 to p2."},
    {2, "dc_get_item_check", "s", 1, dc_get_item_check, "sid",
     "Result the control's value (a check box's 0 or 1); -1 when there is no such control, which ends the list."},
    {2, "dc_set_item_check", "si", 2, dc_set_item_check, "sid, value",
     "Sets the control's value (a check box's check); result the value read back, -1 without the control."},
    {2, "dc_get_item_radio", "s", 1, dc_get_item_radio, "sid",
     "Result the value of the radio group that begins with p1 (-1 when none is checked)."},
    {2, "dc_update_display", "", 0, dc_update_dialog, "", "As `dc_update_dialog`."},
    {2, "dc_sky_color", "ss", 2, dc_sky_color, "unused, unused",
     "Sets the integer variable `igm_sky_type` to 0 and updates the dialog; result 1."},
    {2, "dc_glimmora_resume", "s", 1, dc_no_effect, "unused", "Does nothing; result 0."},
    {2, "dc_glimmora_new_material", "s", 1, dc_glimmora_new_material, "unused, mode",
     "Enables or disables the new-material controls of the maker's material dialog by the mode \"init\", "
     "\"assign\" or \"create\"; result 1."},
};

}  // namespace

// The count comes from the array itself, so a new row is included without a change here. Valid
// indexes for get_builtin_command run from 0 to this count less one.
int get_builtin_command_count() { return int(sizeof command_rows / sizeof command_rows[0]); }

// The index is not checked, so the caller must keep it below get_builtin_command_count. The
// reference points into a constant static array and stays valid for the whole run of the program.
const builtin_command_row& get_builtin_command(int row) { return command_rows[row]; }

// Enters the rows from top to bottom, so the array's order is the order of entry. Only five of the
// seven columns go into the command table; the parameter names and the description are reached
// through get_builtin_command. Name and handler are independent columns: dc_update_display runs
// dc_update_dialog, so renaming a function does not rename the command that definitions use.
void add_dialog_commands() {
    cl_dialog_command_table& table = get_dialog_command_table();
    // The count may be smaller than the number of letters in the signature. dc_enable_control has
    // "sis" with a count of 2: its handler reads a third parameter, the dialog's name, and falls
    // back to the running dialog when that is empty. A change to a row's signature therefore has
    // to be matched with the parameter numbers and types that its handler reads.
    for (const builtin_command_row& row : command_rows)
        table.add_command(row.kind, row.name, row.handler, row.count, row.signature);
    // The table is marked as filled only after the last row is in, so the mark never stands for a
    // partly entered list. This function does not test the mark itself; a second call would enter
    // every row again.
    table.set_filled();
}

// One handler serves many commands, because the procedure to run is taken from the name on the
// definition line and not from the table row. A new script procedure therefore needs no row of its
// own. Both command.line and its name must be set before the call.
int dc_run_rb_auto(cl_dialog_command& command) {
    const cl_dialog_command_line& line = *command.line;
    // A line without parameters is only traced; it still runs, with an empty parameter list.
    if (line.parameters.empty()) TRACE(TRACE_REPORT, "dc_run_rb_AUTO: %s", line.name.c_str());
    std::vector<CString> parameters;
    // The texts are expanded at each run, against the dialog and control that run the command, so
    // they are built anew and not kept from an earlier run. Their order is kept, since it is the
    // order in which the call text receives them.
    for (const auto& parameter : line.parameters)
        parameters.push_back(get_expanded_text(*parameter, command.dialog, command.control));
    // The call text is built from the command's name, the expanded parameters and the last key
    // name as it stands at this moment. No exception is caught here, so one raised while the
    // script runs goes on to the caller of the handler.
    run_ruby_command(rb_command_call_text(line.name, parameters, last_key_name()));
    // The script's own outcome does not reach the command list through this result: it is 0
    // whenever the call returns.
    return 0;
}
