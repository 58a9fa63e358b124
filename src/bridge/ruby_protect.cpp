#include "bridge/ruby_protect.h"

namespace {

struct pending_jump {
    int state = 0;
    // The method frame depth at which it was caught.
    int frame_depth = 0;
    // The exception that ends the program, or the interpreter's record of the jump
    // (its error information word, which rb_jump_tag reads to resume it).
    VALUE record = Qnil;
    bool is_exception = false;
    // A clean-up call disturbed the interpreter's record: the jump cannot be resumed.
    bool lost = false;
};

pending_jump pending;

// The error most recently taken from the interpreter, kept visible to the garbage
// collector while it travels through C++ to the method frame, and the pending jump's
// record likewise.
VALUE last_error = Qnil;

void keep_visible() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    rb_gc_register_address(&last_error);
    rb_gc_register_address(&pending.record);
}

// Exit and the interrupt signals end the program; they are never swallowed as errors.
bool ends_program(VALUE exception) {
    return RTEST(rb_obj_is_kind_of(exception, rb_eSystemExit)) || RTEST(rb_obj_is_kind_of(exception, rb_eSignal));
}

}  // namespace

ruby_error::ruby_error(VALUE error, int state)
    : std::runtime_error("Ruby error"), error_(error), state_(state) {
    keep_visible();
    last_error = error;
}

bool ruby_jump_pending() { return pending.state != 0; }

int ruby_jump_frame_depth() { return pending.frame_depth; }

int& ruby_frame_depth() {
    static int depth = 0;
    return depth;
}

void resume_ruby_jump() {
    pending_jump jump = pending;
    pending = pending_jump();
    if (jump.is_exception) rb_exc_raise(jump.record);
    if (jump.lost || rb_errinfo() != jump.record)
        rb_raise(rb_eRuntimeError, "A Ruby jump (state %d) through the library could not be resumed", jump.state);
    rb_jump_tag(jump.state);
}

void throw_ruby_exception(VALUE exception_class, const char* message) {
    VALUE exception = ruby_protect([&] { return rb_exc_new_cstr(exception_class, message); });
    throw ruby_error(exception, ruby_exception_state);
}

namespace ruby_protect_detail {

ruby_error take_failure(int state) {
    keep_visible();
    VALUE record = rb_errinfo();
    bool exception = state == ruby_exception_state;
    // Outside any method frame nothing would resume a jump: it is dropped like an error.
    bool resumable = ruby_frame_depth() > 0 && (!exception || ends_program(record));
    if (exception || !resumable) rb_set_errinfo(Qnil);
    if (resumable) {
        pending.state = state;
        pending.frame_depth = ruby_frame_depth();
        pending.record = record;
        pending.is_exception = exception;
        pending.lost = false;
    }
    return ruby_error(record, state);
}

void throw_pending_jump() { throw ruby_error(pending.record, pending.state); }

void finish_cleanup(VALUE record, int state) {
    if (pending.is_exception) {
        if (state) rb_set_errinfo(Qnil);
        return;
    }
    if (state || rb_errinfo() != record) pending.lost = true;
}

}  // namespace ruby_protect_detail
