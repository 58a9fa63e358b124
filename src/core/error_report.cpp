/*
 * Turns a traced error into text with its source location, remembers it in the trace object and
 * shows it through a replaceable display. The display, the do-not-show list and the context text
 * are function-local statics shared by the whole program. A fatal error leaves do_error_out as a
 * fatal_error exception, unless the application is already exiting.
 */
#include "core/error_report.h"

#include "bridge/skp_dll_app.h"
#include "core/message_box.h"
#include "platform/debug_output.h"

namespace {

// Being created on first use, it can take a display registered during another file's static
// initialization.
error_display& display() {
    static error_display current;
    return current;
}

// Until a window system is in place the error dialog is a line on the debugger output.
bool show_on_debug_output(const error_report& report) {
    OutputDebugString(format_text("ERROR DIALOG: %s\n%s\n", report.message.c_str(), report.location.c_str()));
    return true;
}

}  // namespace

void set_error_display(error_display new_display) { display() = std::move(new_display); }

std::vector<cl_trace_source>& suppressed_error_sources() {
    static std::vector<cl_trace_source> list;
    return list;
}

void suppress_error_source(const cl_trace_source& source) { suppressed_error_sources().push_back(source); }

CString& error_context() {
    static CString context;
    return context;
}

// File and line must both match, so silencing one error leaves others in the same file visible.
bool cl_trace::is_suppressed() const {
    for (const cl_trace_source& entry : suppressed_error_sources())
        if (entry.file.Compare(source.file) == 0 && entry.line == source.line) return true;
    return false;
}

void do_error_out(cl_trace& trace, const CString& message) {
    // The older text moves first; in the other order both fields would hold the same text.
    trace.earlier_error_text = trace.previous_error_text;
    trace.previous_error_text = trace.error_text;

    bool suppressed = trace.is_suppressed();
    CString location = format_text("     (Error occurred in %s line: %d)", trace.source.file.c_str(), trace.source.line);
    if (!error_context().IsEmpty()) location += CString("\n\n") + error_context();
    trace.location = location;
    // A silenced error still records its location but is not shown. Fatal errors ignore the list
    // because callers depend on the exception.
    if (suppressed && trace.type != TRACE_FATAL) return;

    CString shown = message;
    if (trace.type == TRACE_DEBUG_ERROR) shown += "\n*** This error only appears in DEBUG mode ***";
    trace.error_text = shown + "\n\n" + location;

    if (!application_is_exiting()) {
        // Debug errors are only kept in error_text; no dialog opens for them.
        if (trace.type != TRACE_DEBUG_ERROR) {
            error_report report{trace.type, shown, location, trace.source};
            bool ok = display() ? display()(report) : show_on_debug_output(report);
            if (!ok)
                do_message_box(CString("Cannot load error dialog. kvs_common.rc2 is probably not included.\n\n") + shown,
                               "", 0, nullptr);
        }
        if (trace.type == TRACE_FATAL) {
            CString fatal = CString("Fatal Error encountered\n\r") + shown + "\n\r\n\r" + location;
            // Reset here as well, since the throw skips the reset at the end.
            trace.source = cl_trace_source("Unknown", 0, "");
            throw fatal_error(fatal);
        }
    }
    trace.source = cl_trace_source("Unknown", 0, "");
}
