#include "bridge/ruby_protect.h"

namespace {

// The error most recently taken from the interpreter, kept visible to the garbage
// collector while it travels through C++ to the method frame.
VALUE pending_error = Qnil;
bool pending_registered = false;

}  // namespace

ruby_error::ruby_error(VALUE error, int state)
    : std::runtime_error("Ruby error"), error_(error), state_(state) {
    if (!pending_registered) {
        rb_gc_register_address(&pending_error);
        pending_registered = true;
    }
    pending_error = error;
}

namespace ruby_protect_detail {

void throw_pending(int state) {
    VALUE error = rb_errinfo();
    rb_set_errinfo(Qnil);
    throw ruby_error(error, state);
}

}  // namespace ruby_protect_detail
