// The scroll bars of windows (WS_VSCROLL, WS_HSCROLL): they take strips of the non-client
// area at the right and the bottom inside the frame, show while the style bits are on,
// answer HTVSCROLL and HTHSCROLL, are drawn with the frame, and send the window its scroll
// requests when the pointer holds them.
#include <algorithm>

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/screen.h"
#include "platform/scroll_bar_parts.h"
#include "platform/window_internal.h"

namespace {

// The area inside the frame, caption and edges, in window coordinates.
RECT inside_frame(const window_record& record) {
    RECT frame = get_frame_insets(record.style, record.ex_style);
    return RECT{frame.left, frame.top, record.width() - frame.right, record.height() - frame.bottom};
}

// The pointer holding a window's bar gets the window's mouse messages through the core's drag.
struct window_bar_drag : pointer_drag {
    void moved(POINT screen) override { scroll_pointer_moved(screen); }
    void released(POINT screen) override { scroll_released(screen); }
    void cancelled() override { scroll_cancelled(); }
};

}  // namespace

RECT standard_client_insets(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record) return RECT{};
    RECT insets = get_frame_insets(record->style, record->ex_style);
    RECT room = inside_frame(*record);
    // A bar shows only where the window has room for it.
    if ((record->style & WS_VSCROLL) && room.right - room.left >= GetSystemMetrics(SM_CXVSCROLL))
        insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if ((record->style & WS_HSCROLL) && room.bottom - room.top >= GetSystemMetrics(SM_CYHSCROLL))
        insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

bool window_scroll_bar_rect(HWND hwnd, int bar, RECT* rect) {
    window_record* record = find_window(hwnd);
    if (!record || (bar != SB_VERT && bar != SB_HORZ)) return false;
    RECT room = inside_frame(*record);
    const RECT& client = record->client_insets;
    int right = record->width() - client.right, bottom = record->height() - client.bottom;
    if (bar == SB_VERT) {
        if (!(record->style & WS_VSCROLL) || right >= room.right) return false;
        *rect = RECT{right, client.top, room.right, bottom};
    } else {
        if (!(record->style & WS_HSCROLL) || bottom >= room.bottom) return false;
        *rect = RECT{client.left, bottom, right, room.bottom};
    }
    return true;
}

bool window_scroll_bar_corner(HWND hwnd, RECT* rect) {
    RECT vertical, horizontal;
    if (!window_scroll_bar_rect(hwnd, SB_VERT, &vertical) || !window_scroll_bar_rect(hwnd, SB_HORZ, &horizontal))
        return false;
    *rect = RECT{vertical.left, horizontal.top, vertical.right, horizontal.bottom};
    return true;
}

void track_window_scroll_bar(HWND hwnd, int bar, POINT screen) {
    start_pointer_drag(hwnd, std::make_unique<window_bar_drag>());
    scroll_press(scroll_bar_ref{hwnd, bar}, screen);
}

void draw_window_scroll_bars(HWND hwnd, HDC hdc) {
    bool enabled = IsWindowEnabled(hwnd);
    for (int bar : {SB_VERT, SB_HORZ}) {
        RECT strip;
        if (!window_scroll_bar_rect(hwnd, bar, &strip)) continue;
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        GetScrollInfo(hwnd, bar, &info);
        scroll_look look;
        held_bar_look(scroll_bar_ref{hwnd, bar}, &info, &look);
        draw_scroll_bar(hdc, strip, bar == SB_VERT, info, look, enabled);
    }
    RECT corner;
    if (window_scroll_bar_corner(hwnd, &corner)) fill_solid(hdc, corner, GetSysColor(COLOR_BTNFACE));
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    window_record* record = find_window(hwnd);
    if (!record) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = bar == SB_VERT ? DWORD(WS_VSCROLL) : bar == SB_HORZ ? DWORD(WS_HSCROLL) : DWORD(WS_VSCROLL | WS_HSCROLL);
    DWORD style = show ? (record->style | bits) : (record->style & ~bits);
    if (style == record->style) return TRUE;
    record->style = style;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}
