// The wait dialog for the scripts: one for the whole process, opened by the first
// call with a status text and closed by a call with an empty one.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "core/sleep_dialog.h"

namespace {

// Left open at unload, the window goes with the process: the window model may be
// gone before a static owner could close it.
cl_sleep_dialog* scripts_wait_dialog = nullptr;

void show_wait_dialog(const CString& message, const CString& status, int position) {
    if (status.IsEmpty()) {
        delete scripts_wait_dialog;
        scripts_wait_dialog = nullptr;
        return;
    }
    if (!scripts_wait_dialog) scripts_wait_dialog = new cl_sleep_dialog(message, status);
    scripts_wait_dialog->set_progress(position, status);
}

VALUE dll_call_sleep_dialog(VALUE, VALUE message, VALUE status, VALUE position) {
    return dll_frame(SEXT_PLACE(dll_call_sleep_dialog), [&] {
        show_wait_dialog(cl_ruby::value_to_CString(message), cl_ruby::value_to_CString(status),
                         cl_ruby::value_to_int(position));
        return Qnil;
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_sleep_dialog, dll_call_sleep_dialog, "message, status, position", "`nil`",
                    "The wait dialog: the first call with a status opens it with the message; later calls set the "
                    "status line and the position (0 to 100); a call with an empty status closes it.");
