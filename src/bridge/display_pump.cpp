// The display's event pump: a Ruby thread that sleeps in poll() on the display's
// connection (and a wake-up pipe) without the interpreter lock, then, inside a method
// frame (so the library lock and the error handling are those of any call), turns what
// arrived into window messages and delivers them. A library call that ends wakes it, so
// events a call read from the connection and timers it set are seen at once.
#include "bridge/display_pump.h"

#include <fcntl.h>
#include <poll.h>
#include <ruby/thread.h>
#include <unistd.h>

#include "bridge/library_lock.h"
#include "bridge/method_frame.h"
#include "bridge/ruby_protect.h"
#include "platform/display.h"
#include "platform/modal_loop.h"
#include "platform/window.h"

namespace {

int wake_pipe[2] = {-1, -1};
// True on the pump's own thread, whose library calls need not wake it.
thread_local bool pumping = false;

void wake_pump() {
    char one = 1;
    if (write(wake_pipe[1], &one, 1) < 0) {
        // The pipe is full: the pump is already due to wake.
    }
}

struct pump_wait {
    int connection;
    int timeout_ms;
    bool display_gone;
};

void* wait_for_events(void* data) {
    auto* wait = static_cast<pump_wait*>(data);
    pollfd polled[2] = {{wait->connection, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    if (poll(polled, 2, wait->timeout_ms) > 0) {
        wait->display_gone = polled[0].revents & (POLLHUP | POLLERR | POLLNVAL);
        char drained[64];
        while (read(wake_pipe[0], drained, sizeof drained) > 0) {
        }
    }
    return nullptr;
}

void stop_waiting(void*) { wake_pump(); }

// A library call of another thread ended: it may have read events from the connection
// or set timers.
void wake_after_call() {
    if (!pumping) wake_pump();
}

// Delivers what arrived, also what delivering it read from the connection; gives the
// time until the next timer.
VALUE dispatch_display_events(void* data) {
    display_driver* display = current_display();
    do {
        display->dispatch_pending();
        pump_messages();
    } while (display->events_waiting());
    *static_cast<int*>(data) = milliseconds_to_next_timer();
    return Qnil;
}

VALUE pump_body(VALUE, VALUE, int, const VALUE*, VALUE) {
    pumping = true;
    for (;;) {
        int timeout_ms = -1;
        frame_outcome outcome =
            run_frame(INNER_PLACE(display_pump), frame_kind::standard, dispatch_display_events, &timeout_ms);
        // A failure in a window's handler was reported by the frame; only a jump (the
        // thread is killed) ends the pump.
        if (outcome.resume_jump) raise_frame_outcome(outcome);
        pump_wait wait{current_display()->connection_fd(), timeout_ms, false};
        rb_thread_call_without_gvl(wait_for_events, &wait, stop_waiting, nullptr);
        if (wait.display_gone) return Qnil;
        rb_thread_check_ints();
    }
}

struct blocking_call {
    void (*wait)(void*);
    void* data;
};

void* run_blocking_call(void* data) {
    auto* call = static_cast<blocking_call*>(data);
    call->wait(call->data);
    return nullptr;
}

void wake_display(void*) {
    if (display_driver* display = current_display()) display->wake();
}

// The modal loop's wait: other Ruby threads run meanwhile; an interrupt of this thread
// (a kill, a signal) ends the wait and comes out as a ruby_error, which ends the loop.
void wait_without_interpreter_lock(void (*wait)(void*), void* data) {
    blocking_call call{wait, data};
    rb_thread_call_without_gvl(run_blocking_call, &call, wake_display, nullptr);
    ruby_protect([] {
        rb_thread_check_ints();
        return Qnil;
    });
}

}  // namespace

void start_display_pump() {
    if (!current_display()) {
        const CString& error = display_error();
        if (!error.IsEmpty()) rb_raise(rb_eRuntimeError, "%s", error.c_str());
        return;
    }
    if (wake_pipe[0] >= 0) return;
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) rb_raise(rb_eRuntimeError, "Cannot start the display pump.");
    set_blocking_wait_runner(wait_without_interpreter_lock);
    set_library_exit_hook(wake_after_call);
    // The thread begins in a Ruby block, not in C: the scripts' procedures that the
    // windows' commands run are evaluated from text, and the interpreter evaluates text
    // only above a Ruby frame.
    VALUE start = rb_eval_string("proc { |pump| Thread.new { pump.call } }");
    VALUE thread = rb_funcall(start, rb_intern("call"), 1, rb_proc_new(pump_body, Qnil));
    rb_funcall(thread, rb_intern("name="), 1, rb_str_new_cstr("Quimbelorn display"));
}
