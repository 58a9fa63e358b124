// The library lock: a lock that its holder may take again, waited for outside the
// interpreter lock so the holder (which may need the interpreter) can finish.
#include "bridge/library_lock.h"

#include <ruby/thread.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "bridge/ruby_protect.h"

namespace {

struct lock_state {
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id holder;
    int depth = 0;
    void (*exit_hook)() = nullptr;
};

lock_state& state() {
    static auto* shared = new lock_state;  // used until the process ends
    return *shared;
}

// Takes the lock when it is free or already ours; the caller holds the mutex.
bool take_if_free(lock_state& s) {
    std::thread::id me = std::this_thread::get_id();
    if (s.depth > 0 && s.holder != me) return false;
    s.holder = me;
    ++s.depth;
    return true;
}

struct waiter {
    bool taken = false;
    bool interrupted = false;
};

void* wait_for_lock(void* data) {
    auto* w = static_cast<waiter*>(data);
    lock_state& s = state();
    std::unique_lock<std::mutex> hold(s.mutex);
    s.released.wait(hold, [&] {
        w->taken = take_if_free(s);
        return w->taken || w->interrupted;
    });
    return nullptr;
}

void interrupt_wait(void* data) {
    lock_state& s = state();
    std::lock_guard<std::mutex> hold(s.mutex);
    static_cast<waiter*>(data)->interrupted = true;
    s.released.notify_all();
}

}  // namespace

library_entry::library_entry() {
    lock_state& s = state();
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        if (take_if_free(s)) return;
    }
    for (;;) {
        waiter w;
        rb_thread_call_without_gvl(wait_for_lock, &w, interrupt_wait, &w);
        if (w.taken) return;
        // The interpreter asked this thread to stop waiting: let it act (a kill or a
        // signal comes out as a ruby_error), then wait again.
        ruby_protect([] {
            rb_thread_check_ints();
            return Qnil;
        });
    }
}

library_entry::~library_entry() {
    lock_state& s = state();
    void (*hook)() = nullptr;
    {
        std::lock_guard<std::mutex> hold(s.mutex);
        if (--s.depth == 0) {
            s.holder = std::thread::id();
            hook = s.exit_hook;
        }
        s.released.notify_all();
    }
    if (hook) hook();
}

void set_library_exit_hook(void (*hook)()) {
    std::lock_guard<std::mutex> hold(state().mutex);
    state().exit_hook = hook;
}
