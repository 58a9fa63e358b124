// The window record behind a handle, shared by the window model, the dialog manager,
// the controls and the drawing code of the platform layer. Nothing outside
// src/platform includes this file.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/window.h"

// State a window class keeps per window (a control's items, a dialog's result).
struct window_extra {
    virtual ~window_extra() = default;
};

struct window_record {
    HWND handle = nullptr;
    CString class_name;
    WNDPROC proc = nullptr;
    HBRUSH class_background = nullptr;
    UINT class_style = 0;            // the CS_ bits of the window's class
    HCURSOR class_cursor = nullptr;  // the pointer shape over the client area
    DWORD style = 0;
    DWORD ex_style = 0;
    CString text;
    UINT_PTR id = 0;
    HWND parent = nullptr;  // the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children;  // z-order, topmost first
    std::unordered_multimap<UINT_PTR, HWND> children_by_id;
    RECT rect;                   // in the parent's client coordinates (the screen for top-level windows)
    RECT client_insets;          // the non-client area on each side, as WM_NCCALCSIZE gave it
    HFONT font = nullptr;
    LONG_PTR user_data = 0;
    LONG_PTR dialog_words[3] = {0, 0, 0};
    SCROLLINFO scroll[2];
    std::unique_ptr<window_extra> extra;
    bool destroying = false;
    int invalidations = 0;
    HWND last_focus = nullptr;  // of a top-level window: its control that last had the focus

    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
};

window_record* find_window(HWND hwnd);

// Gives the focus back to the control of a top-level window that last had it, when no
// window has the focus (a modal window that took it has closed) and that control can take
// it again: as a dialog gets its focus back when it is active again.
void give_back_focus(HWND root);

// The extra state of a window as the class that created it, or nullptr.
template <class Extra>
Extra* window_extra_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    return record ? dynamic_cast<Extra*>(record->extra.get()) : nullptr;
}

// Called once, for the next window created, before it receives WM_NCCREATE (the
// MFC-named wrappers attach themselves this way).
void set_window_creation_hook(std::function<void(HWND)> hook);
// Called for every window just before its record goes.
void set_window_gone_hook(std::function<void(HWND)> hook);

// The window under a screen point, top-level windows in z-order, children that answer
// HTTRANSPARENT passed over; with skip_disabled a disabled child gives its parent.
HWND window_at_screen_point(POINT screen, bool skip_disabled);

// A key message left the queue: GetKeyState follows the keys as of that message.
void key_message_taken(const MSG& msg);

// The window the pointer is over now: the one that tracked its leaving hears of it.
void set_mouse_window(HWND hwnd);

// Sends the command notification of a control to its parent.
void notify_parent(HWND control, UINT code);

// The non-client area (frame, caption, edges and shown scroll bars) that a window's styles
// give on each side: what DefWindowProc answers to WM_NCCALCSIZE.
RECT standard_client_insets(HWND hwnd);
// Asks a window for its client area again (WM_NCCALCSIZE) after its size or frame changed.
void update_client_area(HWND hwnd);

// The close box in a caption bar (window coordinates).
RECT caption_close_box(const RECT& caption);

// A window's own scroll bars (SB_VERT, SB_HORZ) in its non-client area, in window
// coordinates; false while the bar is not shown. The corner between two shown bars.
bool window_scroll_bar_rect(HWND hwnd, int bar, RECT* rect);
bool window_scroll_bar_corner(HWND hwnd, RECT* rect);
// The button went down on a window's own scroll bar: the bar follows the pointer and sends
// the window its scroll requests until the button goes up.
void track_window_scroll_bar(HWND hwnd, int bar, POINT screen);
// Draws a window's shown bars (a device context at the window's top-left corner).
void draw_window_scroll_bars(HWND hwnd, HDC hdc);

// What DefWindowProc does with the pointer (window_pointer.cpp): hit testing, the pointer
// shape, activation by a click, the non-client buttons, the wheel and the context menu
// passed on to the parent. False for other messages.
bool default_pointer_handling(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

// A drag the window core runs for a window (moving it by its caption, sizing it by a border
// or the grip, a non-client scroll bar): the window holds the capture, and while the drag
// runs the window's mouse messages go to the drag instead of the window procedure.
struct pointer_drag {
    virtual ~pointer_drag() = default;
    virtual void moved(POINT screen) = 0;
    virtual void released(POINT screen) = 0;
    // The capture went elsewhere or the window went away.
    virtual void cancelled() {}
};
void start_pointer_drag(HWND hwnd, std::unique_ptr<pointer_drag> drag);
// The window a drag runs for, or nullptr.
HWND pointer_drag_window();
// Gives a dispatched mouse message to the running drag; false when it is none of its.
bool route_to_pointer_drag(const MSG& msg);
// The capture is going to another window (or none): a drag of another window ends.
void pointer_capture_moving(HWND new_capture);

// Sees every pointer message as it is dispatched, before the window does (the tooltips
// follow their tools so).
void set_pointer_message_watcher(void (*watcher)(const MSG& msg));
