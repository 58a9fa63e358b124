// Built-in commands that open dialogs, move the focus, refresh a dialog or act on the
// controls of one product dialog.
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/builtin_commands.h"
#include "dialog/text_box.h"
#include "bridge/skp_dll_app.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"

// The cast gives null when the command has no dialog or its dialog is not a cl_dynamic_dialog. The
// commands here that call the dialog's methods test for that first.
cl_dynamic_dialog* command_dialog(const cl_dialog_command& command) {
    return dynamic_cast<cl_dynamic_dialog*>(command.dialog);
}

// Hands back the result of dlg_load_dialog, which dc_load_support_dialog returns as its own.
// dc_load_dialog and dc_load_dialog_from_global return 0 whatever the load gave.
int load_support_dialog(const CString& name) {
    TRACE(TRACE_INFO, "dc_load_support_dialog: %s", name.c_str());
    int result = dlg_load_dialog(name, "", 0, true);
    TRACE(TRACE_INFO, "AFTER load dialog: %s: %d", name.c_str(), result);
    return result;
}

int dc_load_dialog(cl_dialog_command& command) {
    dlg_load_dialog_or_sub(command.get_parameter_string(1, ""), command_dialog(command), "", 0, 0, 0, true);
    return 0;
}

int dc_load_support_dialog(cl_dialog_command& command) {
    return load_support_dialog(command.get_parameter_string(1, ""));
}

// Parameter 1 names the global variable that holds the dialog's name, not the dialog itself.
// Parameter 2 may name a second variable that holds the mode; without it the mode is empty.
int dc_load_dialog_from_global(cl_dialog_command& command) {
    cl_global_variable_array& globals = get_global_variables();
    CString name = globals.get_global_String(command.get_parameter_string(1, ""), true);
    CString mode_variable = command.get_parameter_string(2, "");
    CString mode = mode_variable.IsEmpty() ? CString() : globals.get_global_String(mode_variable, true);
    dlg_load_dialog(name, mode, 0, true);
    return 0;
}

int dc_set_focus(cl_dialog_command& command) {
    CString sid = command.get_parameter_string(1, "");
    CString dialog_name = command.get_parameter_string(2, "");
    cl_dynamic_dialog* dialog =
        dialog_name.IsEmpty() ? command_dialog(command) : cl_dynamic_dialog::find_open(dialog_name);
    // Having no dialog is ignored when the command's own was meant, but gives -1 when a dialog was
    // asked for by name and is not open.
    if (!dialog) return dialog_name.IsEmpty() ? 0 : -1;
    CWnd* control = sid.IsEmpty() ? command.control : dialog->get_control(sid);
    // A control object can exist without a window, and the focus can only go to a window.
    if (control && control->m_hWnd) dialog->GotoDlgCtrl(control);
    return 0;
}

int dc_restore_focus(cl_dialog_command&) {
    set_focus_to_app_window();
    return 0;
}

int dc_update_dialog(cl_dialog_command& command) {
    if (cl_dynamic_dialog* dialog = command_dialog(command)) dialog->refresh_dialog();
    return 0;
}

// Runs another command by its name with the same command object, so that command also finds its
// own name as parameter 1. Its result is dropped.
int dc_test_command(cl_dialog_command& command) {
    CString name = command.get_parameter_string(1, "");
    TRACE(TRACE_REPORT, "dc_test_command: %s", name.c_str());
    cl_dialog_command_table_entry* entry = get_dialog_command_table().find_command(name);
    // Naming itself would run it again without end.
    if (entry && entry->handler && entry->handler != dc_test_command) entry->handler(command);
    return 0;
}

int dc_sky_color(cl_dialog_command& command) {
    // Written before the refresh, so that a refresh reading the variable finds the new value.
    get_global_variables().set_global_int("igm_sky_type", 0);
    if (cl_dynamic_dialog* dialog = command_dialog(command)) dialog->refresh_dialog();
    return 1;
}

// Enables or disables the three controls for a new material. Mode "assign" disables them, "init"
// does so when igm_matl_create_mode is 0, and another mode or none enables them.
int dc_glimmora_new_material(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    if (!dialog) return 1;
    cl_global_variable_array& globals = get_global_variables();
    CString mode = command.get_parameter_string(2, "");
    bool enable = true;
    if (mode == "init") {
        dialog->set_item_text("selected_group", globals.get_global_String("sgm_selected_group_text", true));
        if (globals.get_global_int("igm_matl_create_mode", true) == 0) enable = false;
    } else if (mode == "assign") {
        enable = false;
    }
    for (const char* sid : {"sgm_new_material_cat", "sgm_new_material_name", "igm_make_user_matl"})
        dialog->enable_control(sid, enable);
    return 1;
}

// Lets the user edit a global text in a modal box. Parameter 1 only goes into the title: "Notes"
// gives "Edit Notes Text". Parameter 2 names the variable.
int dc_batch_edit(cl_dialog_command& command) {
    CString what = command.get_parameter_string(1, "");
    CString global = command.get_parameter_string(2, "");
    cl_dynamic_dialog* dialog = command_dialog(command);
    CWnd* host = get_skp_dll_app().get_sketchup_window();
    cl_global_variable_array& globals = get_global_variables();
    // Without a dialog the SketchUp window becomes the box's parent.
    cl_text_box box(dialog ? static_cast<CWnd*>(dialog) : host, globals.get_global_String(global, true, 0),
                    CString("Edit ") + what + " Text");
    // A box left other than by OK changes neither the variable nor the dialog.
    if (box.modal_result != IDOK) return 0;
    TRACE(TRACE_INFO, "dc_batch_edit: %s", box.text.c_str());
    globals.set_global_String(global, box.text);
    if (dialog) dialog->refresh_dialog();
    return 0;
}
