// The screen behind the window model. The core draws every window into bitmaps and
// keeps no pixels of its own; a display driver shows its top-level windows on a real
// desktop and hands the person's input back through input_events.h. Without a driver
// (the default, and always in tests) the model runs headless.
#pragma once

#include "platform/cstring.h"
#include "platform/window.h"

class display_driver {
public:
    virtual ~display_driver() = default;

    // Top-level windows (dialogs, message boxes, pop-ups) as the core changes them. A
    // window's rectangle is its frame in screen coordinates (GetWindowRect); the driver
    // shows the client area and lets the desktop draw the frame, except for pop-ups.
    virtual void window_created(HWND top) = 0;
    virtual void window_shown(HWND top, bool shown) = 0;
    virtual void window_moved(HWND top) = 0;
    virtual void window_title_changed(HWND top) = 0;
    virtual void window_enabled(HWND top, bool enabled) = 0;
    virtual void window_destroyed(HWND top) = 0;
    // Part of a top-level window needs drawing again (in its client coordinates).
    virtual void window_damaged(HWND top, const RECT& client_area) = 0;
    // The pointer is held by a window of ours (SetCapture) or free again.
    virtual void capture_changed(HWND capture) = 0;
    // The pointer shape over our windows (an IDC_ value of cursor.h).
    virtual void cursor_changed(int cursor_id) = 0;
    // Makes a top-level window the one that takes the keys.
    virtual void window_activated(HWND top) = 0;

    // Draws what was damaged and sends it to the screen.
    virtual void flush() = 0;
    // Waits until the person does something or the time is up (milliseconds, negative:
    // no limit), then turns what arrived into window messages. False when the display
    // went away.
    virtual bool wait_and_dispatch(int timeout_ms) = 0;
    // Turns what has already arrived into window messages, without waiting.
    virtual void dispatch_pending() = 0;
    // Whether events were read from the connection and wait for dispatch_pending (a wait
    // on the connection's descriptor does not see them).
    virtual bool events_waiting() { return false; }
    // The connection's file descriptor, for waiting outside the driver.
    virtual int connection_fd() const = 0;
    // Ends a wait_and_dispatch under way on another thread at once (the only call that
    // may come from another thread).
    virtual void wake() {}

    // The desktop's clipboard as UTF-8 text.
    virtual bool set_clipboard_text(const CString& text) = 0;
    virtual bool get_clipboard_text(CString* text) = 0;
};

// The driver in use, or nullptr while headless. Chosen once, at the first call: the X
// driver when DISPLAY is set, unless QUIMBELORN_HEADLESS=1; QUIMBELORN_DISPLAY=x11
// asks for it (and an X server that does not answer is an error, see display_error).
display_driver* current_display();
// Why the asked-for display could not be opened ("" when nothing failed).
const CString& display_error();
// Replaces the driver (tests); nullptr goes back to headless.
void set_display_driver(display_driver* driver);

// Runs a wait that blocks the thread (the driver's event wait, in the modal loop). The
// host bridge replaces it so other threads of the interpreter run meanwhile.
void set_blocking_wait_runner(void (*runner)(void (*wait)(void*), void* data));
void run_blocking_wait(void (*wait)(void*), void* data);
