/*
 * Decides whether a message is shown, formats it and sends it to the error report or to the trace
 * outputs. The print method checks the master switch and the gate for the type, then hands the
 * text to do_error_out or to output, which adds place, time and memory before sending it to the
 * Ruby console, the debugger and the log file. Switches, log path and stopwatch live in two
 * function-local statics shared by all trace objects. Because writing the log can itself raise
 * traces, guards stop the re-entry.
 */
#include "core/trace.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "bridge/ruby_values.h"
#include "core/application_data.h"
#include "core/error_report.h"
#include "core/folders.h"
#include "core/launching.h"
#include "core/message_box.h"
#include "core/text_files.h"
#include "platform/debug_output.h"
#include "platform/process_info.h"
#include "platform/system_clock.h"

namespace {

struct trace_module_state {
    bool tracing = false;
    CString log_path;
    bool first_write = true;
    bool log_notice_shown = false;
    bool log_error_shown = false;  // a log that cannot be opened is reported once
    bool writing_log = false;  // guards the log writer against traces raised inside it
    double stopwatch_start = 0.0;
};

// Built on first use, so a trace raised while other files' static objects are being constructed
// finds it ready.
trace_module_state& state() {
    static trace_module_state s;
    return s;
}

bool any_switch_on() {
    const cl_trace_settings& s = trace_settings();
    return s.show_traces_in_release || s.show_traces_in_ruby || s.use_debug_file;
}

// Types 4 to 9 and 12 pass with every switch off; 0 to 3, 10 and 11 need one on. The time and
// memory settings do not count as switches, as they only decorate a line.
bool passes_gate(int type) { return (type >= 4 && type <= 9) || type == 12 || any_switch_on(); }

double clock_reading() { return current_clock().now_seconds(); }

// A query of the host for the log header; one that fails gives an empty text, so that
// writing a trace never throws.
CString host_text(CString (*query)()) {
    try {
        return query();
    } catch (...) {
        return "";
    }
}

}  // namespace

cl_trace_settings& trace_settings() {
    static cl_trace_settings settings;
    return settings;
}

void set_tracing_enabled(bool on) { state().tracing = on; }
bool tracing_enabled() { return state().tracing; }
const CString& get_log_path() { return state().log_path; }

CString cl_trace_source::format_location() const {
    CString shown = file;
    if (shown.Right(4) == ".rbs") shown = shown.Left(shown.GetLength() - 1);
    int ruby_at = shown.Find("\\ruby\\");
    if (shown.Find("\\Korvath Systems\\") >= 0 && ruby_at > 0)
        shown = CString("c:\\devc_2005\\") + get_application_data().debug_folder + shown.Mid(ruby_at);
    if (line <= 0) return format_text("%s:", shown.c_str());
    return format_text("%s(%d):", shown.c_str(), line);
}

cl_trace::cl_trace(const char* file, int line, const char* function, int type_)
    : source(file, line, function), type(type_) {}

// Leaves type and busy as they are. The place is cleared too, so an object used again after output
// has no file or line until they are set.
void cl_trace::reset() {
    source.file.Empty();
    source.function.Empty();
    source.line = -1;
    message.Empty();
    location.Empty();
    error_text.Empty();
    previous_error_text.Empty();
    earlier_error_text.Empty();
}

void cl_trace::print(const char* format, ...) {
    // The busy flag belongs to one object and stops it from printing again while its own message
    // is being routed. Other objects are not held back by it.
    if (!state().tracing || busy || !format) return;
    if (!passes_gate(type)) return;

    // Clears the flag on every way out, including the exception by which a type 7 error unwinds.
    struct busy_guard {
        bool& flag;
        explicit busy_guard(bool& f) : flag(f) { flag = true; }
        ~busy_guard() { flag = false; }
    } guard(busy);

    CString fixed = format;
    fixed.Replace("%g", "%.6g");
    CString text;
    va_list args;
    va_start(args, format);
    bool formatted = text.FormatV(fixed, args);
    va_end(args);
    // The raw format is shown in place of the message, so a bad format string still leaves a
    // trace.
    if (!formatted) text = CString("Cannot process ulvo TRACE - bad format: ") + format;
    message = text;

    if (type >= 4 && type <= 10) {
        do_error_out(*this, text);
    } else if (type == 11) {
        // Type 11 may have passed the gate because of another switch, such as the Ruby console's;
        // without the debug file it is dropped here.
        if (trace_settings().use_debug_file) output(text);
    } else {
        output(text);
    }
}

// Can be called directly, so it tests the master switch again, but it does not apply the gate. The
// text must not point into this object's message, which is rewritten before text is read for the
// log line.
void cl_trace::output(const char* text) {
    if (!state().tracing) return;
    const cl_trace_settings& settings = trace_settings();

    const char* label = "";
    if (type == 1 || type == 3) label = "REPORT: ";
    if (type == 12) label = "LOG: ";

    CString memory_part;
    if (settings.show_trace_memory)
        memory_part.Format(" (%.1fM)", double(get_process_memory_usage()) * 1e-6);

    CString time_text = get_time_text();
    CString time_part;
    if (settings.show_trace_time) {
        // The time since the previous output, as the clock restarts with each message. More than 2
        // seconds is marked as a delay, and a negative interval counts as 0.
        double seconds = get_trace_clock_seconds();
        if (seconds < 0) seconds = 0;
        if (seconds > 2.0)
            time_part.Format(" (DELAY: %5.2g: %s)", seconds, time_text.c_str());
        else
            time_part.Format(" (T: %s: %g)", time_text.c_str(), seconds);
    }
    reset_trace_clock();

    CString prefix = source.format_location();
    message.Format("%s:%s%s %s%s", prefix.c_str(), time_part.c_str(), memory_part.c_str(), label, text);

    if (settings.show_traces_in_ruby && !cl_ruby::puts(message))
        output_debug_line("Cannot send traces to ruby");
    output_debug_line(message);
    if (settings.use_debug_file) {
        CString log_line = format_text("%s:%s%s %s%s", time_part.c_str(), prefix.c_str(),
                                       memory_part.c_str(), label, text);
        write_to_log_file(log_line);
    }
    reset();
}

void output_debug_line(const char* text) {
    CString line = text;
    if (line.Right(1) != "\n") line += "\n";
    OutputDebugString(line);
}

void write_to_log_file(const char* line) {
    trace_module_state& s = state();
    // Opening or closing the log can fail and raise a trace that leads back here; such lines are
    // dropped instead of recursing.
    if (s.writing_log) return;
    struct writing_guard {
        bool& flag;
        explicit writing_guard(bool& f) : flag(f) { flag = true; }
        ~writing_guard() { flag = false; }
    } guard(s.writing_log);

    // The path is fixed by the first line and kept, even if opening the file then fails.
    if (s.log_path.IsEmpty()) {
        s.log_path = format_text("%s/%s%s_LOG_FILE.txt", get_log_folder().c_str(), "", get_product_name().c_str());
        normalize_path(s.log_path);
    }
    cl_output_file file;
    bool creating = s.first_write;
    if (creating) {
        // The first line after load starts the file anew with its header; until that
        // has worked, every line tries again.
        if (!file.open(s.log_path, s.log_error_shown)) {
            s.log_error_shown = true;
            return;
        }
        file.write_formatted("LOGFL: %s: %s\n", get_product_name().c_str(), get_version_text().c_str());
        file.write_formatted("Time: %s\n", get_time_text().c_str());
        file.write_formatted("SU Version: %s\n", host_text(cl_ruby::get_sketchup_version).c_str());
        file.write_formatted("SU Model: %s\n", host_text(cl_ruby::get_model_path).c_str());
        file.write_formatted("Windows: %s\n", get_windows_version_text().c_str());
        file.write_formatted("MFC80.DLL: %s\n", get_file_version_text("MFC80.dll", true).c_str());
    } else if (!file.open_for_append(s.log_path, s.log_error_shown)) {
        s.log_error_shown = true;
        return;
    }
    CString text = line;
    // The line is passed as an argument and not as the format, so percent signs in it are written
    // unchanged.
    file.write_formatted(text.Right(1) == "\n" ? "%s" : "%s\n", text.c_str());
    // The header and first line reach the real file only when Close commits them, so first_write
    // is cleared after that and not before.
    if (!file.Close()) {
        s.log_error_shown = true;
        return;
    }
    if (creating) s.first_write = false;

    if (!s.log_notice_shown) {
        // Set before the box opens, so that the notice cannot come up a second time. The log is
        // already closed by then, but lines traced while the box is open are dropped by the
        // writing guard.
        s.log_notice_shown = true;
        do_message_box(format_text("Writing log messages to file: %s", s.log_path.c_str()), "Log File",
                       MB_SYSTEMMODAL, nullptr);
        cl_output_file after;
        if (after.open_for_append(s.log_path, true)) after.write_formatted("After Log File Message Box\n");
    }
}

void start_trace_clock() { state().stopwatch_start = clock_reading(); }
void reset_trace_clock() { state().stopwatch_start = clock_reading(); }

double get_trace_clock_seconds() {
    // A start of 0.0 means that the stopwatch has not run yet; it starts now, so the first
    // interval is close to zero.
    if (state().stopwatch_start == 0.0) state().stopwatch_start = clock_reading();
    return clock_reading() - state().stopwatch_start;
}

CString get_time_text() {
    struct tm local = current_local_time();
    char text[64];
    strftime(text, sizeof text, "%X", &local);
    return text;
}

void trace_hex_dump(const char* label, const void* data, int length, const cl_trace_source& source) {
    // Tested as type 0 before the dump is built, so a long buffer costs nothing while tracing is
    // off.
    if (!state().tracing || !passes_gate(0)) return;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    CString dump = format_text("  %#lx:", (unsigned long)(uintptr_t)data);
    for (int i = 0; i < length; ++i) dump.AppendFormat(" %#02x", bytes[i]);
    cl_trace(source.file, source.line, source.function, 0).print("%s: %s", label, dump.c_str());
}

void cl_trace_settings::show_log_file() {
    // The path is empty until a line has been sent to the log, so there is nothing to open before
    // that.
    if (state().log_path.IsEmpty()) {
        do_message_box("No log file saved", "", 0, nullptr);
        return;
    }
    launch_file(state().log_path, "Log file");
}

void reset_trace_state_for_tests() {
    state() = trace_module_state{};
    trace_settings() = cl_trace_settings{};
}
