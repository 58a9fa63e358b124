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
    DWORD style = 0;
    DWORD ex_style = 0;
    CString text;
    UINT_PTR id = 0;
    HWND parent = nullptr;  // the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children;  // z-order, topmost first
    std::unordered_multimap<UINT_PTR, HWND> children_by_id;
    RECT rect;                   // in the parent's client coordinates (the screen for top-level windows)
    HFONT font = nullptr;
    LONG_PTR user_data = 0;
    LONG_PTR dialog_words[3] = {0, 0, 0};
    SCROLLINFO scroll[2];
    std::unique_ptr<window_extra> extra;
    bool destroying = false;
    int invalidations = 0;

    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
};

window_record* find_window(HWND hwnd);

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
