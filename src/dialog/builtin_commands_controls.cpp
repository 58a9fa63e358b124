// Built-in commands that read, write and enable controls of the running command's dialog.
#include "dialog/builtin_commands.h"
#include "core/trace.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/image_box.h"
#include "globals/global_array.h"

int dc_enable_control(cl_dialog_command& command) {
    CString dialog_name = command.get_parameter_string(3, "");
    // An empty p3 means the dialog that runs the command. When the named dialog is not open
    // nothing is changed, and the result is 0 all the same, so a command list cannot tell the two
    // cases apart.
    cl_dynamic_dialog* dialog =
        dialog_name.IsEmpty() ? command_dialog(command) : cl_dynamic_dialog::find_open(dialog_name);
    // Any number but 0 enables the control; a missing p2 counts as 0 and disables it.
    if (dialog) dialog->enable_control(command.get_parameter_string(1, ""), command.get_parameter_int(2, 0) != 0);
    return 0;
}

int dc_get_item_text(cl_dialog_command& command) {
    if (cl_dynamic_dialog* dialog = command_dialog(command)) dialog->get_item_text(command.get_parameter_string(1, ""));
    return 0;
}

int dc_set_item_text(cl_dialog_command& command) {
    if (cl_dynamic_dialog* dialog = command_dialog(command))
        dialog->set_item_text(command.get_parameter_string(1, ""), command.get_parameter_string(2, ""));
    return 0;
}

int dc_get_item_check(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    CString sid = command.get_parameter_string(1, "");
    // The control is looked up first so that a missing one gives -1 and is not confused with an
    // unchecked box, whose value is 0.
    if (!dialog || !dialog->get_control(sid)) return -1;
    int value = 0;
    dialog->get_item_int(sid, value);
    return value;
}

int dc_set_item_check(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    CString sid = command.get_parameter_string(1, "");
    if (!dialog || !dialog->get_control(sid)) return -1;
    dialog->set_item_int(sid, command.get_parameter_int(2, 0));
    // The value is read back, so the result is what the control now holds and not simply the p2 it
    // was given.
    int value = 0;
    dialog->get_item_int(sid, value);
    return value;
}

int dc_get_item_radio(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    return dialog ? dialog->get_radio_index(command.get_parameter_string(1, "")) : -1;
}

int dc_set_item_radio(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    if (!dialog) return -1;
    CString sid = command.get_parameter_string(1, "");
    dialog->set_radio_index(sid, command.get_parameter_int(2, 0));
    return dialog->get_radio_index(sid);
}

int dc_load_image(cl_dialog_command& command) {
    CString sid = command.get_parameter_string(1, "");
    cl_image_box* box = get_image_box_control(command_dialog(command), sid);
    if (!box) return -1;
    CString image = command.get_parameter_string(3, "");
    // An image named in p3 wins; otherwise the text of the box's own variable is used. A box with
    // neither gives -1 and keeps its picture. The variable's text is passed on without a test,
    // even when it is empty.
    if (image.IsEmpty()) {
        CString global = box->get_global_name();
        if (global.IsEmpty()) {
            TRACE(TRACE_DEBUG_ERROR, "Global not found for image control: %s", sid.c_str());
            return -1;
        }
        image = get_global_variables().get_global_String(global, true, 0);
    }
    box->load_application_image(command.get_parameter_string(2, ""), image);
    return 0;
}
