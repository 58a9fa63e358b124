// The methods of the frame itself and the tracing methods for the scripts.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "core/folders.h"
#include "core/trace.h"

namespace {

// Gives scripts the tracing calls and a few methods with fixed answers. For a trace, the script's
// message and caller text are converted, the caller text is split into file, line and method, and
// the message is traced at that place, so it appears to come from the script. A busy flag for each
// of the two tracing methods turns away a call made while the same method is still running.
VALUE dll_call_is_debug(VALUE) { return Qfalse; }
VALUE dll_call_send_transform(VALUE, VALUE, VALUE) { return Qtrue; }
VALUE dll_call_memory_check(VALUE) { return Qnil; }

// The place a script names with its caller text, "drive:path:line:in `method'".
cl_trace_source parse_ruby_location(const CString& location) {
    CString drive;
    CString rest = location;
    if (location.GetLength() > 1 && location[1] == ':') {
        drive = location.Left(2);
        rest = location.Mid(2);
    }
    CString tokens[3];
    if (rest.Find(':') >= 0) {
        int pos = 0;
        for (CString& token : tokens) token = rest.Tokenize(":", pos);
        normalize_path(tokens[0]);
    }
    return cl_trace_source(drive + tokens[0], atoi(tokens[1]), tokens[2]);
}

// The flag belongs to the calling method and is passed by reference, because it must outlive this
// call.
VALUE trace_from_ruby(VALUE message, VALUE location, int type, bool& busy) {
    if (busy) return Qnil;
    busy = true;
    // Clears the flag on every way out, also when a conversion below throws; otherwise the method
    // would answer nil from then on. It is built after the busy test, so a refused inner call does
    // not clear the flag of the outer one.
    struct clear_on_exit {
        bool& flag;
        ~clear_on_exit() { flag = false; }
    } clear{busy};
    CString text = cl_ruby::value_to_CString(message);
    cl_trace_source source = parse_ruby_location(cl_ruby::value_to_CString(location));
    // The message is passed as an argument and not as the format, so a percent sign in a script's
    // text is printed as it stands.
    cl_trace(source.file, source.line, source.function, type).print("%s", text.c_str());
    return Qtrue;
}

VALUE dll_call_do_trace(VALUE, VALUE message, VALUE location) {
    static bool busy = false;
    return dll_frame(SEXT_PLACE(dll_call_do_trace), [&] { return trace_from_ruby(message, location, TRACE_INFO, busy); });
}

// Has its own flag, so an error can still be reported while dll_call_do_trace is running.
VALUE dll_call_do_error(VALUE, VALUE message, VALUE location) {
    static bool busy = false;
    return dll_frame(SEXT_PLACE(dll_call_do_error), [&] { return trace_from_ruby(message, location, TRACE_ERROR, busy); });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_do_trace, dll_call_do_trace, "message, location",
                    "`true`; `nil` when called while another call of it runs",
                    "Traces the message as an ordinary trace at the script's place: `location` is a caller text such "
                    "as `caller(0)[0]` (file, line and method, separated by colons). Ordinary traces are silent until "
                    "a trace switch is on.");
REGISTER_DLL_METHOD(dll_call_do_error, dll_call_do_error, "message, location",
                    "`true`; `nil` when called while another call of it runs",
                    "Reports the message as an error at the script's place: the error dialog shows it.");
REGISTER_DLL_METHOD(dll_call_is_debug, dll_call_is_debug, "", "`false`", "Always `false`.");
REGISTER_DLL_METHOD(dll_call_send_transform, dll_call_send_transform, "transform, entity", "`true`",
                    "Part of the mesh feed; its arguments are not used.");
// Both memory-check names lead to the same function, so scripts that call them in pairs keep
// working.
REGISTER_DLL_METHOD(dll_call_start_memory_check, dll_call_memory_check, "", "`nil`", "Does nothing.");
REGISTER_DLL_METHOD(dll_call_end_memory_check, dll_call_memory_check, "", "`nil`", "Does nothing.");
