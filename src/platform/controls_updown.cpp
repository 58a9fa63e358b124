// Up-down buttons: a position in a 32-bit range, stepped by the upper and lower arrow.
// Every step is asked of the parent (UDN_DELTAPOS) and then reported to it as a vertical
// scroll with the new position.
#include <algorithm>

#include "platform/common_controls.h"
#include "platform/control_drawing.h"
#include "platform/window_internal.h"

namespace {

struct updown_state : window_extra {
    int low = 0;
    int high = 100;
    int pos = 0;
};

updown_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<updown_state>();
    return *static_cast<updown_state*>(record->extra.get());
}

int clamp_pos(const updown_state& state, int pos) {
    return std::clamp(pos, std::min(state.low, state.high), std::max(state.low, state.high));
}

// One step up (+1) or down (-1), wrapping at the ends with UDS_WRAP.
void step(HWND hwnd, int delta) {
    updown_state& state = state_of(hwnd);
    HWND parent = GetParent(hwnd);
    NMUPDOWN change;
    change.hdr.hwndFrom = hwnd;
    change.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    change.hdr.code = UDN_DELTAPOS;
    change.iPos = state.pos;
    change.iDelta = delta;
    if (parent && SendMessage(parent, WM_NOTIFY, change.hdr.idFrom, LPARAM(&change)) != 0) return;
    int low = std::min(state.low, state.high), high = std::max(state.low, state.high);
    int next = state.pos + change.iDelta;
    if (next > high) next = (GetWindowLong(hwnd, GWL_STYLE) & UDS_WRAP) ? low : high;
    if (next < low) next = (GetWindowLong(hwnd, GWL_STYLE) & UDS_WRAP) ? high : low;
    if (next == state.pos) return;
    state.pos = next;
    UINT scroll = (GetWindowLong(hwnd, GWL_STYLE) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    if (!parent) return;
    SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, WORD(state.pos)), LPARAM(hwnd));
    SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, WORD(state.pos)), LPARAM(hwnd));
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    int middle = (r.bottom - r.top) / 2;
    RECT halves[2] = {{r.left, r.top, r.right, middle}, {r.left, middle, r.right, r.bottom}};
    for (RECT half : halves) {
        fill_solid(hdc, half, GetSysColor(COLOR_BTNFACE));
        DrawEdge(hdc, &half, EDGE_RAISED, BF_RECT);
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

LRESULT updown_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    updown_state& state = state_of(hwnd);
    switch (message) {
        case UDM_SETRANGE:
            state.high = short(LOWORD(uintptr_t(lparam)));
            state.low = short(HIWORD(uintptr_t(lparam)));
            state.pos = clamp_pos(state, state.pos);
            return 0;
        case UDM_GETRANGE: return MAKELONG(WORD(state.high), WORD(state.low));
        case UDM_SETRANGE32:
            state.low = int(wparam);
            state.high = int(lparam);
            state.pos = clamp_pos(state, state.pos);
            return 0;
        case UDM_GETRANGE32:
            if (wparam) *reinterpret_cast<int*>(wparam) = state.low;
            if (lparam) *reinterpret_cast<int*>(lparam) = state.high;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            int old = state.pos;
            state.pos = clamp_pos(state, message == UDM_SETPOS ? short(LOWORD(uintptr_t(lparam))) : int(lparam));
            return old;
        }
        case UDM_GETPOS: return MAKELONG(WORD(state.pos), 0);
        case UDM_GETPOS32:
            if (lparam) *reinterpret_cast<BOOL*>(lparam) = FALSE;
            return state.pos;
        case WM_LBUTTONDOWN: {
            RECT r;
            GetClientRect(hwnd, &r);
            bool up = GET_Y_LPARAM(lparam) < (r.bottom - r.top) / 2;
            step(hwnd, up ? 1 : -1);
            return 0;
        }
        case WM_KEYDOWN:
            if ((GetWindowLong(hwnd, GWL_STYLE) & UDS_ARROWKEYS) && (wparam == VK_UP || wparam == VK_DOWN)) {
                step(hwnd, wparam == VK_UP ? 1 : -1);
                return 0;
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

bool user_click_updown(HWND updown, bool up) {
    if (!reachable_by_user(updown)) return false;
    RECT r;
    GetClientRect(updown, &r);
    int y = up ? 1 : r.bottom - 2;
    SendMessage(updown, WM_LBUTTONDOWN, 1, MAKELPARAM(1, y));
    SendMessage(updown, WM_LBUTTONUP, 0, MAKELPARAM(1, y));
    return true;
}

namespace {
[[maybe_unused]] const bool registered = [] {
    WNDCLASS window_class;
    window_class.lpfnWndProc = updown_proc;
    window_class.lpszClassName = UPDOWN_CLASS;
    return RegisterClass(window_class);
}();
}  // namespace
