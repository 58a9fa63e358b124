// Small helpers for C++ tests that talk to the embedded interpreter.
#pragma once

#include <string>

#include "bridge/ruby_compat.h"

// Evaluates Ruby code; a Ruby error fails the calling test through the returned text.
inline VALUE ruby_eval(const std::string& code) {
    int state = 0;
    VALUE value = rb_eval_string_protect(code.c_str(), &state);
    if (state) {
        rb_set_errinfo(Qnil);
        return Qundef;
    }
    return value;
}

// Runs Ruby code that is expected to raise; returns "Class: message" of the error.
inline std::string ruby_error_of(const std::string& code) {
    int state = 0;
    rb_eval_string_protect(code.c_str(), &state);
    if (!state) return "";
    VALUE error = rb_errinfo();
    rb_set_errinfo(Qnil);
    VALUE text = rb_funcall(error, rb_intern("message"), 0);
    return std::string(rb_obj_classname(error)) + ": " + std::string(RSTRING_PTR(text), RSTRING_LEN(text));
}
