// The error road of the tracer: error types compose their text with the source
// location and are shown in the error dialog; type 7 then unwinds to the Ruby frame.
#pragma once

#include <functional>
#include <stdexcept>
#include <vector>

#include "core/trace.h"

// A type 7 error on its way to the Ruby method frame, which raises it as a Ruby
// Exception with this message.
class fatal_error : public std::runtime_error {
public:
    explicit fatal_error(const CString& message) : std::runtime_error(message.str()) {}
};

// What the error dialog shows.
struct error_report {
    int type = 0;
    CString message;
    CString location;
    cl_trace_source source;
};

// The error dialog. Returns false when it cannot be shown.
using error_display = std::function<bool(const error_report&)>;
// Puts a display in place (an empty function restores the default one).
void set_error_display(error_display display);

void do_error_out(cl_trace& trace, const CString& message);

// The do-not-show list.
void suppress_error_source(const cl_trace_source& source);
std::vector<cl_trace_source>& suppressed_error_sources();

// The context text the command runner keeps while a dialog command runs.
CString& error_context();
