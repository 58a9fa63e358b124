// One thread at a time inside the library. Every Ruby method's frame and the display's
// event pump hold this lock while they run library code, so a modeless dialog's command
// and a script's call never interleave inside the window model. The lock is taken again
// freely by the thread that holds it (a Ruby procedure the library runs may call the
// library back); another thread waits for it without the interpreter lock.
#pragma once

class library_entry {
public:
    // Waits for the lock; an interrupt of the waiting thread (a kill, a signal) comes
    // out as a ruby_error.
    library_entry();
    ~library_entry();
    library_entry(const library_entry&) = delete;
    library_entry& operator=(const library_entry&) = delete;
};

// Called when the last entry of a thread ends (the display pump looks again for events
// and timers that arrived meanwhile).
void set_library_exit_hook(void (*hook)());
