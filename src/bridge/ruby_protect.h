// Every call into Ruby goes through ruby_protect: a Ruby error raised inside it is
// caught by rb_protect and comes back as a C++ ruby_error, which the method frame
// raises again once the C++ objects of the body are gone.
//
// The callable given to ruby_protect must only call the interpreter: no C++ object
// with a destructor may live inside it, since a Ruby error jumps out of it.
#pragma once

#include <stdexcept>

#include "bridge/ruby_compat.h"

class ruby_error : public std::runtime_error {
public:
    ruby_error(VALUE error, int state);
    VALUE error() const { return error_; }
    int state() const { return state_; }

private:
    VALUE error_;
    int state_;
};

namespace ruby_protect_detail {
template <class F>
VALUE trampoline(VALUE callable) {
    return (*reinterpret_cast<F*>(callable))();
}
// Takes the pending error after rb_protect failed and throws it.
[[noreturn]] void throw_pending(int state);
}  // namespace ruby_protect_detail

template <class F>
VALUE ruby_protect(F&& callable) {
    using callable_type = std::remove_reference_t<F>;
    int state = 0;
    VALUE result = rb_protect(ruby_protect_detail::trampoline<callable_type>,
                              reinterpret_cast<VALUE>(&callable), &state);
    if (state) ruby_protect_detail::throw_pending(state);
    return result;
}

// As ruby_protect, but a Ruby error gives false (and the error is dropped).
template <class F>
bool ruby_try(F&& callable, VALUE* result = nullptr) {
    using callable_type = std::remove_reference_t<F>;
    int state = 0;
    VALUE value = rb_protect(ruby_protect_detail::trampoline<callable_type>,
                             reinterpret_cast<VALUE>(&callable), &state);
    if (state) {
        rb_set_errinfo(Qnil);
        return false;
    }
    if (result) *result = value;
    return true;
}
