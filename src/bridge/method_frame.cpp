#include "bridge/method_frame.h"

#include "bridge/library_lock.h"
#include "bridge/ruby_protect.h"
#include "bridge/skp_dll_app.h"
#include "core/error_report.h"
#include "core/trace.h"

namespace {

VALUE new_exception(const char* message) {
    VALUE exception = Qnil;
    ruby_try([&] { return rb_exc_new_cstr(rb_eException, message); }, &exception);
    return exception;
}

CString inspect_text(VALUE value) {
    VALUE text = Qnil;
    if (!ruby_try([&] { return rb_inspect(value); }, &text) || !RB_TYPE_P(text, T_STRING)) return "";
    return CString(RSTRING_PTR(text), int(RSTRING_LEN(text)));
}

CString ruby_caller_text() {
    static ID caller = rb_intern("caller");
    VALUE stack = Qnil;
    if (!ruby_try([&] { return rb_funcall(rb_mKernel, caller, 0); }, &stack) || !RB_TYPE_P(stack, T_ARRAY) ||
        RARRAY_LEN(stack) == 0)
        return "";
    VALUE first = rb_ary_entry(stack, 0);
    return RB_TYPE_P(first, T_STRING) ? CString(RSTRING_PTR(first), int(RSTRING_LEN(first))) : CString();
}

}  // namespace

void start_dll_call(const char* name, const char* file, int line) { get_skp_dll_app().set_module_state(); }

void end_dll_call(const char* name, const char* file, int line) {}

VALUE do_dll_catch(const char* name, const char* file, int line) {
    try {
        CString location = format_text("%s: (%d):: (%s)", file, line, name);
        CString error = inspect_text(rb_errinfo());
        CString caller = ruby_caller_text();
        cl_trace(__FILE__, __LINE__, "do_dll_catch", TRACE_ERROR)
            .print("Unknown error during DLL CALL: %s errinfo: %s called by: %s", location.c_str(), error.c_str(),
                   caller.c_str());
    } catch (...) {
        // The report itself failed; the exception below still reaches the script.
    }
    return new_exception("Unknown error during Korvath DLL CALL");
}

frame_outcome run_frame(const dll_place& place, frame_kind kind, VALUE (*body)(void*), void* context) {
    frame_outcome outcome{Qnil, Qnil, false};
    bool hooks = kind != frame_kind::boundary;
    bool method = kind != frame_kind::inner;
    int& depth = ruby_frame_depth();
    if (method) ++depth;
    try {
        library_entry entry;
        if (hooks) start_dll_call(place.name, place.file, place.line);
        outcome.value = body(context);
        if (hooks) end_dll_call(place.name, place.file, place.line);
    } catch (const ruby_error& error) {
        // A jump that is not an exception is the pending jump, resumed below.
        if (error.is_exception()) outcome.raise = error.error();
    } catch (const fatal_error& error) {
        outcome.raise = new_exception(error.what());
    } catch (...) {
        outcome.raise = do_dll_catch(place.name, place.file, place.line);
    }
    if (!method) {
        if (ruby_jump_pending()) ruby_protect_detail::throw_pending_jump();
        if (!NIL_P(outcome.raise)) throw ruby_error(outcome.raise, ruby_exception_state);
        return outcome;
    }
    // A jump caught while this frame was the innermost one is resumed here, whatever the
    // body did with it on the way; one of an outer frame (caught before a clean-up call
    // entered this method) stays for that frame.
    outcome.resume_jump = ruby_jump_pending() && ruby_jump_frame_depth() == depth;
    --depth;
    return outcome;
}

void raise_frame_outcome(const frame_outcome& outcome) {
    if (outcome.resume_jump) resume_ruby_jump();
    if (RB_TYPE_P(outcome.raise, T_OBJECT) && RTEST(rb_obj_is_kind_of(outcome.raise, rb_eException)))
        rb_exc_raise(outcome.raise);
    rb_raise(rb_eException, "Unknown error during Korvath DLL CALL");
}
