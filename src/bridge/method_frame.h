// The frame every Ruby method runs in: the module-state switch, a catch-all handler
// that turns a failure into the fixed Ruby exception, and the rule that Ruby errors
// are raised only here, after every C++ object of the body is gone.
#pragma once

#include <type_traits>

#include "bridge/ruby_compat.h"

// A method's qualified name and source place, used in the frame's error text.
struct dll_place {
    const char* name;
    const char* file;
    int line;
};

#define SEXT_PLACE(method) (dll_place{"SEXT_calls::" #method, __FILE__, __LINE__})
#define PRODUCT_PLACE(method) (dll_place{"Quimbelorn_calls::" #method, __FILE__, __LINE__})
#define INNER_PLACE(method) (dll_place{#method, __FILE__, __LINE__})

void start_dll_call(const char* name, const char* file, int line);
void end_dll_call(const char* name, const char* file, int line);
// Traces the error of a framed body and returns the Ruby exception to raise.
VALUE do_dll_catch(const char* name, const char* file, int line);

enum class frame_kind {
    standard,  // hooks and handler; raises at the Ruby boundary
    boundary,  // handler only (methods without a frame of their own)
    inner,     // hooks and handler inside another frame: the failure travels on as a C++ exception
};

struct frame_outcome {
    VALUE value;
    VALUE raise;       // the exception to raise, or nil
    bool resume_jump;  // the pending jump of the interpreter is this frame's to resume
};

frame_outcome run_frame(const dll_place& place, frame_kind kind, VALUE (*body)(void*), void* context);
[[noreturn]] void raise_frame_outcome(const frame_outcome& outcome);

template <class Body>
VALUE dll_frame_of_kind(const dll_place& place, frame_kind kind, Body&& body) {
    using body_type = std::remove_reference_t<Body>;
    frame_outcome outcome = run_frame(
        place, kind, [](void* context) -> VALUE { return (*static_cast<body_type*>(context))(); }, &body);
    if (!NIL_P(outcome.raise) || outcome.resume_jump) raise_frame_outcome(outcome);
    return outcome.value;
}

// The standard frame around a method body returning a Ruby value.
template <class Body>
VALUE dll_frame(const dll_place& place, Body&& body) {
    return dll_frame_of_kind(place, frame_kind::standard, body);
}

// The handler alone, for methods that the table runs without a frame.
template <class Body>
VALUE dll_boundary(const dll_place& place, Body&& body) {
    return dll_frame_of_kind(place, frame_kind::boundary, body);
}

// The frame of an inner operation called from another method's body.
template <class Body>
VALUE dll_inner_frame(const dll_place& place, Body&& body) {
    return dll_frame_of_kind(place, frame_kind::inner, body);
}
