// Every call into Ruby goes through ruby_protect (or ruby_try): rb_protect catches
// whatever leaves the call, and it comes back as a C++ ruby_error, which the method
// frame hands to the interpreter again once the C++ objects of the body are gone.
//
// What leaves a call is either an exception or another jump of the interpreter (throw,
// break, next, retry, redo, return from a block, a thread kill); exit and interrupt
// signals are exceptions that end the program. A jump and such an ending exception
// become the pending jump: from then on no Ruby code runs (ruby_protect throws the
// pending jump again, ruby_try gives false), so the interpreter's record of the jump
// stays as it was, and the method frame resumes it. An ordinary exception is taken
// from the interpreter and travels in the ruby_error. Outside any method frame (while
// the module loads) a jump is dropped like an error: nothing would resume it.
//
// The callable given to ruby_protect must only call the interpreter: no C++ object
// with a destructor may live inside it, since a Ruby error jumps out of it.
#pragma once

#include <stdexcept>

#include "bridge/ruby_compat.h"

// rb_protect's state for a raised exception; every other non-zero state is a jump of
// another kind (throw, break, next, retry, redo, return, a thread kill).
const int ruby_exception_state = 6;

class ruby_error : public std::runtime_error {
public:
    ruby_error(VALUE error, int state);
    // An exception (not another kind of jump), to be raised again.
    bool is_exception() const { return state_ == ruby_exception_state && RB_TYPE_P(error_, T_OBJECT); }
    // The exception, or the interpreter's record of a jump that is not one.
    VALUE error() const { return error_; }
    // rb_protect's state of the failure.
    int state() const { return state_; }

private:
    VALUE error_;
    int state_;
};

// The pending jump, kept from the moment a protected call caught it until the method
// frame resumes it. Method frames count how deeply they are nested; a jump belongs to
// the frame that was innermost when it was caught.
bool ruby_jump_pending();
int ruby_jump_frame_depth();
// Hands the pending jump back to the interpreter; never returns. Only the method frame
// calls it, with no C++ object of the body left.
[[noreturn]] void resume_ruby_jump();
// The nesting of method frames, kept by the frames.
int& ruby_frame_depth();

// Throws a new Ruby exception of the class with the message (a TypeError for an
// argument of the wrong type, say); the method frame raises it.
[[noreturn]] void throw_ruby_exception(VALUE exception_class, const char* message);

namespace ruby_protect_detail {
template <class F>
VALUE trampoline(VALUE callable) {
    return (*reinterpret_cast<F*>(callable))();
}
// After rb_protect failed with the state: an ordinary exception is taken from the
// interpreter, anything else becomes the pending jump. Returns the failure.
ruby_error take_failure(int state);
// Throws the pending jump again.
[[noreturn]] void throw_pending_jump();
// After a clean-up call ran while a jump was pending: drops what the call raised and
// checks that the interpreter's record of the jump is still the one given.
void finish_cleanup(VALUE record, int state);
}  // namespace ruby_protect_detail

template <class F>
VALUE ruby_protect(F&& callable) {
    using callable_type = std::remove_reference_t<F>;
    if (ruby_jump_pending()) ruby_protect_detail::throw_pending_jump();
    int state = 0;
    VALUE result = rb_protect(ruby_protect_detail::trampoline<callable_type>,
                              reinterpret_cast<VALUE>(&callable), &state);
    if (state) throw ruby_protect_detail::take_failure(state);
    return result;
}

// As ruby_protect, but an exception gives false (and is dropped). A jump gives false
// too and stays pending for the method frame.
template <class F>
bool ruby_try(F&& callable, VALUE* result = nullptr) {
    using callable_type = std::remove_reference_t<F>;
    if (ruby_jump_pending()) return false;
    int state = 0;
    VALUE value = rb_protect(ruby_protect_detail::trampoline<callable_type>,
                             reinterpret_cast<VALUE>(&callable), &state);
    if (state) {
        ruby_protect_detail::take_failure(state);
        return false;
    }
    if (result) *result = value;
    return true;
}

// A call that puts the host's state back (ending an operation, say) while a failure
// travels: it runs even while a jump is pending, and anything it raises is dropped.
// The pending jump survives unless the call disturbed the interpreter's record of it;
// then the frame raises a RuntimeError in its place.
template <class F>
void ruby_cleanup(F&& callable) {
    using callable_type = std::remove_reference_t<F>;
    if (!ruby_jump_pending()) {
        ruby_try(callable);
        return;
    }
    VALUE record = rb_errinfo();
    int state = 0;
    rb_protect(ruby_protect_detail::trampoline<callable_type>, reinterpret_cast<VALUE>(&callable), &state);
    ruby_protect_detail::finish_cleanup(record, state);
}
