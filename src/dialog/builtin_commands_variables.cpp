// Built-in commands that write variables of the global store, and the one that copies
// the trace switches from their variables.
#include "core/trace.h"
#include "dialog/builtin_commands.h"
#include "dialog/dialog_commands.h"
#include "globals/global_array.h"

// A missing value parameter stores 0, and dc_set_global_double likewise stores 0.0.
int dc_set_global_int(cl_dialog_command& command) {
    get_global_variables().set_global_int(command.get_parameter_string(1, ""), command.get_parameter_int(2, 0));
    return 0;
}

int dc_set_global_double(cl_dialog_command& command) {
    get_global_variables().set_global_double(command.get_parameter_string(1, ""),
                                             command.get_parameter_double(2, 0.0));
    return 0;
}

int dc_set_global_bool(cl_dialog_command& command) {
    // The value is read as a whole number: 0 or a missing parameter stores false, and another
    // number, such as 2 or -1, stores true.
    get_global_variables().set_global_bool(command.get_parameter_string(1, ""), command.get_parameter_int(2, 0) != 0);
    return 0;
}

// A missing second parameter stores empty text, which clears the variable.
int dc_set_global_String(cl_dialog_command& command) {
    get_global_variables().set_global_String(command.get_parameter_string(1, ""),
                                             command.get_parameter_string(2, ""));
    return 0;
}

// The trace settings hold copies, so a changed variable has no effect on them until this command
// runs again. All five are copied each time, whichever one was changed.
int dc_set_trace_values(cl_dialog_command&) {
    cl_global_variable_array& globals = get_global_variables();
    cl_trace_settings& settings = trace_settings();
    settings.use_debug_file = globals.get_global_bool("bcomm_use_debug_file", true);
    settings.show_trace_time = globals.get_global_bool("bcomm_show_trace_time", true);
    settings.show_trace_memory = globals.get_global_bool("bcomm_show_trace_memory", true);
    settings.show_traces_in_ruby = globals.get_global_bool("bshow_traces_in_ruby", true);
    settings.show_traces_in_release = globals.get_global_bool("bcomm_show_traces_in_release", true);
    return 0;
}
