// Scroll bar controls and the scroll bars of windows. A bar keeps its range, page and
// position; moving it is the parent's work when the bar reports a request.
#include <algorithm>

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/window_internal.h"

namespace {

struct scrollbar_state : window_extra {
    SCROLLINFO info;
};

bool is_bar_control(HWND hwnd) { return get_class_name(hwnd).CompareNoCase("ScrollBar") == 0; }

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

int clamp_position(const SCROLLINFO& info, int pos) {
    int top = info.nMax - std::max(0, int(info.nPage) - 1);
    return std::clamp(pos, info.nMin, std::max(info.nMin, top));
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    draw_scroll_bar(hdc, r, GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT, *info_of(hwnd, SB_CTL));
    EndPaint(hwnd, &paint_info);
}

}  // namespace

void draw_scroll_bar(HDC hdc, const RECT& r, bool vertical, const SCROLLINFO& info) {
    HBRUSH track = CreateHatchBrush(HS_DIAGCROSS, GetSysColor(COLOR_BTNHIGHLIGHT));
    SetBkColor(hdc, GetSysColor(COLOR_SCROLLBAR));
    SetBkMode(hdc, OPAQUE);
    FillRect(hdc, &r, track);
    DeleteObject(track);
    int length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    // A piece of the bar: from a distance along it, of a length, across its whole thickness.
    auto part = [&](int along, int size) {
        return vertical ? RECT{r.left, r.top + along, r.left + thickness, r.top + along + size}
                        : RECT{r.left + along, r.top, r.left + along + size, r.top + thickness};
    };
    for (RECT button : {part(0, thickness), part(length - thickness, thickness)}) {
        fill_solid(hdc, button, GetSysColor(COLOR_BTNFACE));
        DrawEdge(hdc, &button, EDGE_RAISED, BF_RECT);
    }
    int span = info.nMax - info.nMin + 1;
    int room = length - 2 * thickness;
    if (span > 0 && room > 8) {
        int size = info.nPage ? std::max(8, int(room * double(info.nPage) / span)) : thickness;
        int travel = room - size;
        int moves = std::max(1, span - std::max(1, int(info.nPage)));
        RECT thumb = part(thickness + int(travel * double(info.nPos - info.nMin) / moves), size);
        fill_solid(hdc, thumb, GetSysColor(COLOR_BTNFACE));
        DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT);
    }
}

void draw_window_scroll_bars(HWND hwnd, HDC hdc, bool vertical, bool horizontal) {
    RECT client;
    GetClientRect(hwnd, &client);
    int right = client.right - (vertical ? scroll_bar_size : 0);
    int bottom = client.bottom - (horizontal ? scroll_bar_size : 0);
    if (vertical) draw_scroll_bar(hdc, RECT{right, 0, client.right, bottom}, true, *info_of(hwnd, SB_VERT));
    if (horizontal) draw_scroll_bar(hdc, RECT{0, bottom, right, client.bottom}, false, *info_of(hwnd, SB_HORZ));
    if (vertical && horizontal)
        fill_solid(hdc, RECT{right, bottom, client.right, client.bottom}, GetSysColor(COLOR_BTNFACE));
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* given, BOOL redraw) {
    SCROLLINFO* info = info_of(hwnd, bar);
    if (!info || !given) return 0;
    if (given->fMask & SIF_RANGE) {
        info->nMin = given->nMin;
        info->nMax = given->nMax;
    }
    if (given->fMask & SIF_PAGE) info->nPage = given->nPage;
    if (given->fMask & SIF_POS) info->nPos = given->nPos;
    info->nPos = clamp_position(*info, info->nPos);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return info->nPos;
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
    if (mask & SIF_TRACKPOS) out->nTrackPos = info->nTrackPos;
    return TRUE;
}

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
    return info_of(hwnd, bar) ? (SetScrollInfo(hwnd, bar, &info, redraw), TRUE) : FALSE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    SCROLLINFO* info = info_of(hwnd, bar);
    if (!info) return FALSE;
    if (min) *min = info->nMin;
    if (max) *max = info->nMax;
    return TRUE;
}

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

int wheel_lines(int delta) { return -delta * 3 / WHEEL_DELTA; }

bool user_scroll(HWND bar, int request, int position) {
    if (!is_bar_control(bar) || !IsWindowEnabled(bar)) return false;
    SCROLLINFO* info = info_of(bar, SB_CTL);
    info->nTrackPos = position;
    UINT message = (GetWindowLong(bar, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    int reported = request == SB_THUMBPOSITION || request == SB_THUMBTRACK ? position : info->nPos;
    SendMessage(GetParent(bar), message, MAKEWPARAM(request, reported), LPARAM(bar));
    SendMessage(GetParent(bar), message, MAKEWPARAM(SB_ENDSCROLL, 0), LPARAM(bar));
    return true;
}

LRESULT scrollbar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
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
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

RECT standard_client_insets(HWND hwnd) {
    window_record* record = find_window(hwnd);
    return record ? get_frame_insets(record->style, record->ex_style) : RECT{};
}

bool window_scroll_bar_rect(HWND, int, RECT*) { return false; }

bool window_scroll_bar_corner(HWND, RECT*) { return false; }

void track_window_scroll_bar(HWND, int, POINT) {}
