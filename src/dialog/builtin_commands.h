// The built-in dialog commands that the dialog engine provides, grouped by family, and
// the launch and support-dialog services they share with the Ruby methods.
#pragma once

#include "dialog/dialog_commands.h"
#include "platform/cstring.h"

class cl_dynamic_dialog;

// One row of the built-in command table, in the order add_dialog_commands enters them:
// the table's own columns and what a definition author reads of the command.
struct builtin_command_row {
    int kind;
    const char* name;
    const char* signature;
    int count;
    dialog_command_handler handler;
    const char* parameters;
    const char* description;
};
int get_builtin_command_count();
const builtin_command_row& get_builtin_command(int row);

// The running command's dialog as a dynamic dialog, or none.
cl_dynamic_dialog* command_dialog(const cl_dialog_command& command);

// Dialogs.
int dc_load_dialog(cl_dialog_command& command);
int dc_load_support_dialog(cl_dialog_command& command);
int dc_load_dialog_from_global(cl_dialog_command& command);
int dc_set_focus(cl_dialog_command& command);
int dc_restore_focus(cl_dialog_command& command);
int dc_update_dialog(cl_dialog_command& command);
int dc_test_command(cl_dialog_command& command);
int dc_sky_color(cl_dialog_command& command);
int dc_glimmora_new_material(cl_dialog_command& command);
int dc_batch_edit(cl_dialog_command& command);
// Loads a dialog without parent by name: the loader's result.
int load_support_dialog(const CString& name);

// Variables.
int dc_set_global_int(cl_dialog_command& command);
int dc_set_global_double(cl_dialog_command& command);
int dc_set_global_bool(cl_dialog_command& command);
int dc_set_global_String(cl_dialog_command& command);

// Traces.
int dc_set_trace_values(cl_dialog_command& command);

// Controls.
int dc_enable_control(cl_dialog_command& command);
int dc_get_item_text(cl_dialog_command& command);
int dc_set_item_text(cl_dialog_command& command);
int dc_get_item_check(cl_dialog_command& command);
int dc_set_item_check(cl_dialog_command& command);
int dc_get_item_radio(cl_dialog_command& command);
int dc_set_item_radio(cl_dialog_command& command);
int dc_load_image(cl_dialog_command& command);

// Files and folders.
int dc_browse_folder(cl_dialog_command& command);
int dc_browse_file(cl_dialog_command& command);
int dc_launch_file(cl_dialog_command& command);
// Offers a file just written for opening: with its remembered program when use_program is
// set and that program exists, else through the "comm_launch_file" dialog. False when the
// file is missing.
bool launch_file_dialog(const char* path, const char* label, bool use_program);

// Web pages.
int dc_load_webpage(cl_dialog_command& command);
int dc_check_for_updates(cl_dialog_command& command);
int dc_load_help(cl_dialog_command& command);
