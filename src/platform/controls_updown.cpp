// Up-down buttons: a position in a 32-bit range, stepped by the upper and lower arrow.
// Every step is asked of the parent (UDN_DELTAPOS) and then reported to it as a vertical
// scroll with the new position. An arrow held down looks pressed and steps again and
// again on the clock while the pointer stays on it.
#include <algorithm>

#include "platform/common_controls.h"
#include "platform/control_drawing.h"
#include "platform/input_script.h"
#include "platform/window_internal.h"

namespace {

// Made by state_of on first use and kept in the window's record. low may be larger than high, so
// comparisons sort the two first.
struct updown_state : window_extra {
    int low = 0;
    int high = 100;
    int pos = 0;
    int held = 0;       // the arrow the pointer holds: 1 up, -1 down, 0 none
    bool over = false;  // the pointer is on the arrow it holds
};

// Auto-repeat of a held arrow: the first repeat, then each next.
constexpr UINT first_repeat_ms = 400;
constexpr UINT repeat_ms = 100;
// One id for every SetTimer and KillTimer here, so arming again replaces the running timer instead
// of adding a second.
constexpr UINT_PTR repeat_timer = 0xFFF5;

// Which arrow a client point is on: 1 the upper, -1 the lower, 0 neither.
int arrow_at(HWND hwnd, LPARAM lparam) {
    RECT r;
    GetClientRect(hwnd, &r);
    // The signed macros matter while the mouse is captured: a pointer left of or above the window
    // has negative coordinates.
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    if (!point_in_rect(r, point)) return 0;
    return point.y < (r.bottom - r.top) / 2 ? 1 : -1;
}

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
    // A nonzero answer cancels the step, and the parent may change iDelta, which is read back
    // below.
    if (parent && SendMessage(parent, WM_NOTIFY, change.hdr.idFrom, LPARAM(&change)) != 0) return;
    int low = std::min(state.low, state.high), high = std::max(state.low, state.high);
    int next = state.pos + change.iDelta;
    // Wrapping lands on the opposite end and carries nothing over: in 0 to 100, 98 plus 5 becomes
    // 0 with UDS_WRAP and 100 without.
    if (next > high) next = (GetWindowLong(hwnd, GWL_STYLE) & UDS_WRAP) ? low : high;
    if (next < low) next = (GetWindowLong(hwnd, GWL_STYLE) & UDS_WRAP) ? high : low;
    if (next == state.pos) return;
    state.pos = next;
    UINT scroll = (GetWindowLong(hwnd, GWL_STYLE) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    if (!parent) return;
    // wparam has 16 bits for the position, so 70000 arrives as 4464; UDM_GETPOS32 gives it whole.
    // pos is already stored, so a parent asking now gets the new value.
    SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, WORD(state.pos)), LPARAM(hwnd));
    SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, WORD(state.pos)), LPARAM(hwnd));
}

void repeat_step(HWND hwnd, UINT, UINT_PTR, DWORD) {
    updown_state& state = state_of(hwnd);
    if (!state.held) return;
    // Turns the first 400 ms wait into the 100 ms interval. Armed before the step because the
    // parent may end the press while handling it: let_go then kills the timer, whereas arming
    // afterwards would revive it.
    SetTimer(hwnd, repeat_timer, repeat_ms, repeat_step);
    if (state.over) step(hwnd, state.held);
}

void let_go(HWND hwnd) {
    updown_state& state = state_of(hwnd);
    // Releasing the button comes here twice, directly and through WM_CAPTURECHANGED; the second
    // call finds held at 0.
    if (!state.held) return;
    state.held = 0;
    KillTimer(hwnd, repeat_timer);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    int middle = (r.bottom - r.top) / 2;
    const updown_state& state = state_of(hwnd);
    RECT halves[2] = {{r.left, r.top, r.right, middle}, {r.left, middle, r.right, r.bottom}};
    for (int i = 0; i < 2; ++i) {
        RECT half = halves[i];
        // held at 0 matches neither half, so an over left set by the last press draws nothing
        // sunken.
        bool pressed = state.over && state.held == (i == 0 ? 1 : -1);
        fill_solid(hdc, half, GetSysColor(COLOR_BTNFACE));
        DrawEdge(hdc, &half, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

LRESULT updown_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    updown_state& state = state_of(hwnd);
    switch (message) {
        case UDM_SETRANGE:
            // The low word is the upper end and the high word the lower; the short casts keep the
            // sign, so 0xFFF6 is -10.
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
            int arrow = arrow_at(hwnd, lparam);
            if (!arrow) return 0;
            // Capture brings the moves and the release here even when the pointer leaves the
            // window.
            SetCapture(hwnd);
            state.held = arrow;
            state.over = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            SetTimer(hwnd, repeat_timer, first_repeat_ms, repeat_step);
            step(hwnd, arrow);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (state.held && GetCapture() == hwnd) {
                bool over = arrow_at(hwnd, lparam) == state.held;
                if (over != state.over) InvalidateRect(hwnd, nullptr, TRUE);
                state.over = over;
            }
            return 0;
        case WM_LBUTTONUP:
            let_go(hwnd);
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        // Once another window has the capture the release may not arrive here, so the press must
        // end now or the timer would keep stepping.
        case WM_CAPTURECHANGED: let_go(hwnd); return 0;
        case WM_KEYDOWN:
            if ((GetWindowLong(hwnd, GWL_STYLE) & UDS_ARROWKEYS) && (wparam == VK_UP || wparam == VK_DOWN)) {
                step(hwnd, wparam == VK_UP ? 1 : -1);
                return 0;
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_PAINT: paint(hwnd); return 0;
        // paint fills both halves, so erasing first would only add flicker.
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

bool user_click_updown(HWND updown, bool up) {
    if (!reachable_by_user(updown)) return false;
    RECT r;
    GetClientRect(updown, &r);
    int quarter = (r.bottom - r.top) / 4;
    // Aims at the middle of the arrow: a height of 20 gives a quarter of 5, so row 5 for up and
    // row 14 for down. Returning true says the click was made, not that the position moved.
    user_click_at(screen_point_of(updown, POINT{(r.left + r.right) / 2, up ? r.top + quarter : r.bottom - 1 - quarter}));
    return true;
}

namespace {
// The initialiser runs at program start-up for its side effect, registering the class; nothing
// here reads the value.
[[maybe_unused]] const bool registered = [] {
    WNDCLASS window_class;
    window_class.lpfnWndProc = updown_proc;
    window_class.lpszClassName = UPDOWN_CLASS;
    return RegisterClass(window_class);
}();
}  // namespace
