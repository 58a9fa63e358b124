// Progress bars: a range, a position and a step.
#include <algorithm>
#include <utility>

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/window_internal.h"

namespace {

// Keeps a progress bar's range, position, step and colours with its window and draws the filled
// part as a row of blocks. progress_proc fetches the state for each message, and messages that
// move the bar or change its range go through set_position, which holds the position inside the
// range and asks for a repaint. A colour equal to CLR_DEFAULT_COLOR stands for a system colour,
// looked up at each paint.
struct progress_state : window_extra {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = CLR_DEFAULT_COLOR;
    COLORREF back = CLR_DEFAULT_COLOR;
    static constexpr COLORREF CLR_DEFAULT_COLOR = 0xFF000000;
};

// The state is made on first use. The window must have a record, and its extra slot must hold no
// other type, since the cast is unchecked.
progress_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<progress_state>();
    return *static_cast<progress_state*>(record->extra.get());
}

int set_position(HWND hwnd, int pos) {
    progress_state& state = state_of(hwnd);
    int old = state.pos;
    // std::clamp needs ordered bounds, so a reversed range pins the position to low.
    state.pos = std::clamp(pos, state.low, std::max(state.low, state.high));
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    const progress_state& state = state_of(hwnd);
    RECT inside = r;
    DrawEdge(hdc, &inside, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    fill_solid(hdc, inside, state.back == progress_state::CLR_DEFAULT_COLOR ? GetSysColor(COLOR_BTNFACE) : state.back);
    int span = state.high - state.low;
    if (span > 0) {
        int width = inside.right - inside.left - 2;
        // The product is taken in double so that a wide range cannot overflow it: width 200 at
        // position 25 of 0 to 100 fills 50 pixels.
        int filled = int(double(width) * (state.pos - state.low) / span);
        int height = inside.bottom - inside.top - 2;
        int block = std::max(2, height * 2 / 3);
        COLORREF color = state.bar == progress_state::CLR_DEFAULT_COLOR ? GetSysColor(COLOR_HIGHLIGHT) : state.bar;
        // At height 15 the blocks are 10 wide and start 12 apart, so 50 filled pixels give four
        // whole blocks and one cut to 2.
        for (int x = 0; x < filled; x += block + 2) {
            RECT piece{inside.left + 1 + x, inside.top + 1, inside.left + 1 + std::min(filled, x + block),
                       inside.bottom - 1};
            fill_solid(hdc, piece, color);
        }
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

LRESULT progress_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    progress_state& state = state_of(hwnd);
    switch (message) {
        case PBM_SETRANGE: {
            LRESULT old = MAKELONG(state.low, state.high);
            state.low = LOWORD(uintptr_t(lparam));
            state.high = HIWORD(uintptr_t(lparam));
            // Setting the same position again pulls it into the new range and repaints.
            set_position(hwnd, state.pos);
            return old;
        }
        case PBM_SETRANGE32: {
            LRESULT old = MAKELONG(state.low, state.high);
            state.low = int(wparam);
            state.high = int(lparam);
            set_position(hwnd, state.pos);
            return old;
        }
        case PBM_GETRANGE:
            if (PBRANGE* range = reinterpret_cast<PBRANGE*>(lparam)) *range = PBRANGE{state.low, state.high};
            return wparam ? state.low : state.high;
        case PBM_SETPOS: return set_position(hwnd, int(wparam));
        case PBM_DELTAPOS: return set_position(hwnd, state.pos + int(wparam));
        case PBM_SETSTEP: return std::exchange(state.step, int(wparam));
        case PBM_STEPIT: {
            int next = state.pos + state.step;
            // Passing the end wraps round: at 95 of 0 to 100 a step of 10 gives 105, which becomes
            // 5. Landing exactly on high stays there.
            if (next > state.high) next = state.low + (next - state.high);
            return set_position(hwnd, next);
        }
        case PBM_GETPOS: return state.pos;
        case PBM_SETBARCOLOR: return std::exchange(state.bar, COLORREF(lparam));
        case PBM_SETBKCOLOR: return std::exchange(state.back, COLORREF(lparam));
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
