// The scope tracer: every function builds a cl_trace naming its place and a message
// type, and prints through it. The type decides the route: trace output (debugger,
// Ruby console, log file) or the error report.
#pragma once

#include "platform/cstring.h"

// Message types.
enum trace_type : int {
    TRACE_INFO = 0,
    TRACE_REPORT = 1,
    TRACE_DETAIL = 2,
    TRACE_REPORT_DETAIL = 3,
    TRACE_ERROR = 4,
    TRACE_ERROR_5 = 5,
    TRACE_DEBUG_ERROR = 6,
    TRACE_FATAL = 7,
    TRACE_ERROR_8 = 8,
    TRACE_ERROR_9 = 9,
    TRACE_ERROR_IF_TRACING = 10,
    TRACE_LOG_ONLY = 11,
    TRACE_LOG = 12,
};

class cl_trace_source {
public:
    cl_trace_source() = default;
    cl_trace_source(const char* file_, int line_, const char* function_)
        : file(file_), line(line_), function(function_) {}

    // The line prefix: "file:" or "file(line):".
    CString format_location() const;

    CString file;
    int line = 0;
    CString function;
};

class cl_trace {
public:
    cl_trace(const char* file, int line, const char* function, int type);
    virtual ~cl_trace() = default;

    // printf-style message routed by this object's type. Never throws, except that a
    // type 7 error unwinds as fatal_error once it has been shown.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Sends one message to the trace output.
    void output(const char* text);
    void reset();
    // Whether the do-not-show list holds this trace's file and line.
    bool is_suppressed() const;

    bool busy = false;
    cl_trace_source source;
    CString message;
    CString location;
    CString error_text;
    CString previous_error_text;
    CString earlier_error_text;
    int type;
};

// One message through a temporary trace object at the caller's place.
#define TRACE(type, ...) cl_trace(__FILE__, __LINE__, __func__, (type)).print(__VA_ARGS__)

struct cl_trace_settings {
    bool show_traces_in_release = false;
    bool show_trace_time = false;
    bool show_trace_memory = false;
    bool use_debug_file = false;
    bool show_traces_in_ruby = false;

    // Opens the log file with its program (the dc_show_debug_file command).
    void show_log_file();
};

cl_trace_settings& trace_settings();

// The master switch: nothing is printed until the application's start-up sets it.
void set_tracing_enabled(bool on);
bool tracing_enabled();

void output_debug_line(const char* text);
void write_to_log_file(const char* line);
// The log file's path; empty until the first line was logged.
const CString& get_log_path();

void start_trace_clock();
void reset_trace_clock();
double get_trace_clock_seconds();
CString get_time_text();

void trace_hex_dump(const char* label, const void* data, int length, const cl_trace_source& source);

// Back to the state after module load (tests use it between cases).
void reset_trace_state_for_tests();
