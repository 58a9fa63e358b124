// Scroll bar controls and the scroll records of windows. A bar keeps its range, page and
// position; moving what it scrolls is its owner's work when the bar reports a request. A
// scroll bar control takes the pointer on its arrows, track and thumb (scroll_bar_parts.h);
// a window's own bars live in its non-client area (window_scroll_bars.cpp).
#include <algorithm>

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/scroll_bar_parts.h"
#include "platform/window_internal.h"

namespace {

// Stores and serves the scroll values of both scroll bar controls and windows' own bars, and
// handles the controls' messages. The public calls find the values through info_of, so one set of
// functions works for either kind, and the calls that store a position pass it through
// clamp_position first. Pointer messages go to the scroll_ functions between a press and its
// release or cancellation, with the capture held meanwhile. user_scroll reports a request to the
// parent without moving the bar itself.
struct scrollbar_state : window_extra {
    SCROLLINFO info;
};

bool is_bar_control(HWND hwnd) { return get_class_name(hwnd).CompareNoCase("ScrollBar") == 0; }

// A control's values sit in its extra slot, made on first use; a window's own bars use the
// record's scroll array, indexed by SB_HORZ or SB_VERT. The result is null for an unknown window,
// for SB_CTL on another class and for other bar values, so callers test it.
SCROLLINFO* info_of(HWND hwnd, int bar) {
    window_record* record = find_window(hwnd);
    if (!record) return nullptr;
    if (bar == SB_CTL) {
        if (!is_bar_control(hwnd)) return nullptr;
        if (!record->extra) record->extra = std::make_unique<scrollbar_state>();
        return &static_cast<scrollbar_state*>(record->extra.get())->info;
    }
    return bar == SB_HORZ || bar == SB_VERT ? &record->scroll[bar] : nullptr;
}

// The last position is the one that shows the final full page: range 0 to 99 with page 10 stops at
// 90. Page 0 allows nMax itself, and a page larger than the range leaves only nMin.
int clamp_position(const SCROLLINFO& info, int pos) {
    int top = info.nMax - std::max(0, int(info.nPage) - 1);
    return std::clamp(pos, info.nMin, std::max(info.nMin, top));
}

// Whether a bar's range reaches past its page, so that it can scroll.
bool can_scroll(const SCROLLINFO& info) { return info.nMax - info.nMin + 1 > std::max(1, int(info.nPage)); }

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    // Drawing works on a copy, so anything held_bar_look writes through its pointer stays out of
    // the stored values.
    SCROLLINFO info = *info_of(hwnd, SB_CTL);
    scroll_look look;
    held_bar_look(scroll_bar_ref{hwnd, SB_CTL}, &info, &look);
    draw_scroll_bar(hdc, r, GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT, info, look, IsWindowEnabled(hwnd));
    EndPaint(hwnd, &paint_info);
}

POINT screen_point(HWND hwnd, LPARAM lparam) {
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ClientToScreen(hwnd, &point);
    return point;
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* given, BOOL redraw) {
    SCROLLINFO* info = info_of(hwnd, bar);
    if (!info || !given) return 0;
    if (given->fMask & SIF_RANGE) {
        info->nMin = given->nMin;
        info->nMax = given->nMax;
    }
    if (given->fMask & SIF_PAGE) info->nPage = given->nPage;
    if (given->fMask & SIF_POS) info->nPos = given->nPos;
    // The position is clamped after range and page are in place, even when SIF_POS is not given,
    // because a smaller range or larger page can leave the old position out of bounds.
    info->nPos = clamp_position(*info, info->nPos);
    int position = info->nPos;
    // A window's own bar shows while its range reaches past its page, and goes (or, when
    // asked, stays disabled) once the page covers it all.
    if (bar != SB_CTL && (given->fMask & (SIF_RANGE | SIF_PAGE))) {
        bool needed = can_scroll(*info);
        if (needed || !(given->fMask & SIF_DISABLENOSCROLL)) ShowScrollBar(hwnd, bar, needed);
    }
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return position;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* out) {
    SCROLLINFO* info = info_of(hwnd, bar);
    if (!info || !out) return FALSE;
    UINT mask = out->fMask;
    if (mask & SIF_RANGE) {
        out->nMin = info->nMin;
        out->nMax = info->nMax;
    }
    if (mask & SIF_PAGE) out->nPage = info->nPage;
    if (mask & SIF_POS) out->nPos = info->nPos;
    if (mask & SIF_TRACKPOS) out->nTrackPos = held_track_position(scroll_bar_ref{hwnd, bar}, info->nTrackPos);
    return TRUE;
}

// Returns the position before the change, unlike SetScrollInfo, which returns the one after it. A
// missing bar gives 0.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    SCROLLINFO* info = info_of(hwnd, bar);
    if (!info) return 0;
    int old = info->nPos;
    info->nPos = clamp_position(*info, pos);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO* info = info_of(hwnd, bar);
    return info ? info->nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = min;
    info.nMax = max;
    // The bar is looked up first because the 0 that SetScrollInfo returns for a missing bar is
    // also a valid position.
    return info_of(hwnd, bar) ? (SetScrollInfo(hwnd, bar, &info, redraw), TRUE) : FALSE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    SCROLLINFO* info = info_of(hwnd, bar);
    if (!info) return FALSE;
    if (min) *min = info->nMin;
    if (max) *max = info->nMax;
    return TRUE;
}

// Works out where a request would lead and stores nothing; the caller sets the result. With range
// 0 to 99, page 10 and position 85, SB_PAGEDOWN reaches 95 and is clamped to 90. A page of 0
// counts as 1 so that paging still moves, and an unlisted request keeps the position.
int scrolled_position(const SCROLLINFO& info, int request, int thumb, int line) {
    int page = std::max(1, int(info.nPage));
    switch (request) {
        case SB_LINEUP: return clamp_position(info, info.nPos - line);
        case SB_LINEDOWN: return clamp_position(info, info.nPos + line);
        case SB_PAGEUP: return clamp_position(info, info.nPos - page);
        case SB_PAGEDOWN: return clamp_position(info, info.nPos + page);
        case SB_TOP: return clamp_position(info, info.nMin);
        case SB_BOTTOM: return clamp_position(info, info.nMax);
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: return clamp_position(info, thumb);
        default: return info.nPos;
    }
}

// Turning the wheel forward gives a positive delta but scrolls up, hence the minus: one notch of
// 120 gives -3 lines.
int wheel_lines(int delta) { return -delta * 3 / WHEEL_DELTA; }

bool user_scroll(HWND bar, int request, int position) {
    if (!is_bar_control(bar) || !IsWindowEnabled(bar)) return false;
    SCROLLINFO* info = info_of(bar, SB_CTL);
    // MAKEWPARAM keeps only 16 bits of the position, so the full value is stored before the parent
    // is told.
    info->nTrackPos = position;
    UINT message = (GetWindowLong(bar, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    int reported = request == SB_THUMBPOSITION || request == SB_THUMBTRACK ? position : info->nPos;
    SendMessage(GetParent(bar), message, MAKEWPARAM(request, reported), LPARAM(bar));
    SendMessage(GetParent(bar), message, MAKEWPARAM(SB_ENDSCROLL, 0), LPARAM(bar));
    return true;
}

LRESULT scrollbar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    scroll_bar_ref self{hwnd, SB_CTL};
    switch (message) {
        case SBM_SETPOS: return SetScrollPos(hwnd, SB_CTL, int(wparam), BOOL(lparam));
        case SBM_GETPOS: return GetScrollPos(hwnd, SB_CTL);
        case SBM_SETRANGE:
            SetScrollRange(hwnd, SB_CTL, int(wparam), int(lparam), FALSE);
            return GetScrollPos(hwnd, SB_CTL);
        case SBM_GETRANGE:
            return GetScrollRange(hwnd, SB_CTL, reinterpret_cast<int*>(wparam), reinterpret_cast<int*>(lparam));
        case SBM_SETSCROLLINFO:
            return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lparam), BOOL(wparam));
        case SBM_GETSCROLLINFO: return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lparam));
        case WM_LBUTTONDOWN:
            if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
            // Taking the focus runs other windows' handlers, which may destroy this bar.
            if (!IsWindow(hwnd)) return 0;
            // The capture keeps moves and the release coming here when the pointer strays off the
            // bar.
            SetCapture(hwnd);
            scroll_press(self, screen_point(hwnd, lparam));
            return 0;
        case WM_MOUSEMOVE:
            if (scroll_held(self)) scroll_pointer_moved(screen_point(hwnd, lparam));
            return 0;
        case WM_LBUTTONUP:
            // The release is handled before the capture goes: ReleaseCapture sends
            // WM_CAPTURECHANGED, which would cancel a scroll still held. The handlers it runs may
            // also destroy the bar, hence the IsWindow test.
            if (scroll_held(self)) scroll_released(screen_point(hwnd, lparam));
            if (IsWindow(hwnd) && GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            if (scroll_held(self)) scroll_cancelled();
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
