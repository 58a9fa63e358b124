// Trackbars: a thumb on a horizontal channel over a range, with tick marks. Movements
// are reported to the parent as horizontal scrolls (TB_* codes) with the position. The
// arrows move it by a line, Page Up and Page Down by a page, Home and End to the ends; the
// key's release ends the move. A focused trackbar shows a dotted focus frame. The pointer
// drags the thumb; a press on the channel beside it pages towards the pointer (a fifth of
// the range unless a page size was set), again and again on the clock while held, until
// the thumb reaches the pointer.
#include <algorithm>
#include <utility>

#include "platform/common_controls.h"
#include "platform/control_drawing.h"
#include "platform/window_internal.h"
#include "platform/input_script.h"

namespace {

struct trackbar_state : window_extra {
    int low = 0;
    int high = 100;
    int pos = 0;
    int tick_frequency = 1;
    int page = 0;  // 0: a fifth of the range
    int line = 1;
    bool focused = false;
    enum class held { nothing, thumb, channel } pointer = held::nothing;
    int grab = 0;     // where on the thumb the pointer took it, from its centre
    int paging = 0;   // the channel held: the page's direction (-1, 1)
    int pointer_x = 0;
};

// Auto-repeat of a held channel: the first repeat, then each next.
constexpr UINT first_repeat_ms = 300;
constexpr UINT repeat_ms = 100;
constexpr UINT_PTR repeat_timer = 0xFFF4;

int page_of(const trackbar_state& state) { return state.page ? state.page : std::max(1, (state.high - state.low) / 5); }

trackbar_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<trackbar_state>();
    return *static_cast<trackbar_state*>(record->extra.get());
}

void set_pos(HWND hwnd, int pos, bool redraw) {
    trackbar_state& state = state_of(hwnd);
    state.pos = std::clamp(pos, state.low, std::max(state.low, state.high));
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// The channel's ends in client pixels: the thumb's centre runs between them.
void channel_ends(HWND hwnd, int& left, int& right) {
    RECT r;
    GetClientRect(hwnd, &r);
    left = r.left + 6;
    right = std::max(left, int(r.right) - 6);
}

int x_of(HWND hwnd, int pos) {
    const trackbar_state& state = state_of(hwnd);
    int left, right;
    channel_ends(hwnd, left, right);
    int span = state.high - state.low;
    return span > 0 ? left + int((long long)(right - left) * (pos - state.low) / span) : left;
}

int pos_of(HWND hwnd, int x) {
    const trackbar_state& state = state_of(hwnd);
    int left, right;
    channel_ends(hwnd, left, right);
    if (right <= left) return state.low;
    double share = double(std::clamp(x, left, right) - left) / (right - left);
    return state.low + int(share * (state.high - state.low) + 0.5);
}

// The keys that move the thumb, and the move each makes.
struct key_move {
    int key;
    UINT code;
};
const key_move key_moves[] = {{VK_LEFT, TB_LINEUP},   {VK_UP, TB_LINEUP},    {VK_RIGHT, TB_LINEDOWN},
                              {VK_DOWN, TB_LINEDOWN}, {VK_PRIOR, TB_PAGEUP}, {VK_NEXT, TB_PAGEDOWN},
                              {VK_HOME, TB_TOP},      {VK_END, TB_BOTTOM}};

const key_move* move_of_key(WPARAM key) {
    for (const key_move& move : key_moves)
        if (WPARAM(move.key) == key) return &move;
    return nullptr;
}

int moved_position(const trackbar_state& state, UINT code) {
    switch (code) {
        case TB_LINEUP: return state.pos - state.line;
        case TB_LINEDOWN: return state.pos + state.line;
        case TB_PAGEUP: return state.pos - page_of(state);
        case TB_PAGEDOWN: return state.pos + page_of(state);
        case TB_TOP: return state.low;
        default: return state.high;
    }
}

void notify(HWND hwnd, UINT code) {
    if (HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_HSCROLL, MAKEWPARAM(int(code), state_of(hwnd).pos), LPARAM(hwnd));
}

// The thumb in client coordinates.
RECT thumb_rect(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    int middle = (r.top + r.bottom) / 2 - 3, x = x_of(hwnd, state_of(hwnd).pos);
    return RECT{x - 5, middle - 8, x + 6, middle + 8};
}

// A page towards the pointer, while the thumb has not reached it.
void page_towards_pointer(HWND hwnd) {
    trackbar_state& state = state_of(hwnd);
    RECT thumb = thumb_rect(hwnd);
    bool reached = state.paging < 0 ? state.pointer_x >= thumb.left : state.pointer_x < thumb.right;
    if (reached) return;
    UINT code = state.paging < 0 ? TB_PAGEUP : TB_PAGEDOWN;
    set_pos(hwnd, moved_position(state, code), true);
    notify(hwnd, code);
}

void repeat_page(HWND hwnd, UINT, UINT_PTR, DWORD) {
    if (!IsWindow(hwnd) || state_of(hwnd).pointer != trackbar_state::held::channel) return;
    SetTimer(hwnd, repeat_timer, repeat_ms, repeat_page);
    page_towards_pointer(hwnd);
}

void press(HWND hwnd, POINT point) {
    trackbar_state& state = state_of(hwnd);
    SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;
    SetCapture(hwnd);
    RECT thumb = thumb_rect(hwnd);
    state.pointer_x = point.x;
    if (point.x >= thumb.left && point.x < thumb.right) {
        state.pointer = trackbar_state::held::thumb;
        state.grab = point.x - x_of(hwnd, state.pos);
        return;
    }
    state.pointer = trackbar_state::held::channel;
    state.paging = point.x < thumb.left ? -1 : 1;
    page_towards_pointer(hwnd);
    if (IsWindow(hwnd)) SetTimer(hwnd, repeat_timer, first_repeat_ms, repeat_page);
}

void pointer_moved(HWND hwnd, POINT point) {
    trackbar_state& state = state_of(hwnd);
    state.pointer_x = point.x;
    if (state.pointer != trackbar_state::held::thumb) return;
    int pos = pos_of(hwnd, point.x - state.grab);
    if (pos == state.pos) return;
    set_pos(hwnd, pos, true);
    notify(hwnd, TB_THUMBTRACK);
}

// The pointer lets go: a dragged thumb tells where it ended; every move ends.
void let_go(HWND hwnd) {
    trackbar_state& state = state_of(hwnd);
    trackbar_state::held was = state.pointer;
    state.pointer = trackbar_state::held::nothing;
    KillTimer(hwnd, repeat_timer);
    if (was == trackbar_state::held::nothing) return;
    if (was == trackbar_state::held::thumb) notify(hwnd, TB_THUMBPOSITION);
    if (IsWindow(hwnd)) notify(hwnd, TB_ENDTRACK);
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    fill_solid(hdc, r, GetSysColor(COLOR_BTNFACE));
    const trackbar_state& state = state_of(hwnd);
    int left, right;
    channel_ends(hwnd, left, right);
    int middle = (r.top + r.bottom) / 2 - 3;
    RECT channel{left - 2, middle - 2, right + 2, middle + 2};
    DrawEdge(hdc, &channel, EDGE_SUNKEN, BF_RECT);
    if ((GetWindowLong(hwnd, GWL_STYLE) & TBS_AUTOTICKS) && state.tick_frequency > 0) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(hdc, pen);
        for (int tick = state.low; tick <= state.high; tick += state.tick_frequency) {
            MoveToEx(hdc, x_of(hwnd, tick), middle + 9, nullptr);
            LineTo(hdc, x_of(hwnd, tick), middle + 12);
        }
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
    RECT thumb = thumb_rect(hwnd);
    fill_solid(hdc, thumb, GetSysColor(COLOR_BTNFACE));
    DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT);
    if (state.focused) {
        RECT focus{r.left, r.top, r.right, r.bottom};
        DrawFocusRect(hdc, &focus);
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

LRESULT trackbar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    trackbar_state& state = state_of(hwnd);
    switch (message) {
        case TBM_GETPOS: return state.pos;
        case TBM_GETRANGEMIN: return state.low;
        case TBM_GETRANGEMAX: return state.high;
        case TBM_SETPOS: set_pos(hwnd, int(lparam), wparam != 0); return 0;
        case TBM_SETRANGE:
            state.low = short(LOWORD(uintptr_t(lparam)));
            state.high = short(HIWORD(uintptr_t(lparam)));
            set_pos(hwnd, state.pos, wparam != 0);
            return 0;
        case TBM_SETRANGEMIN:
            state.low = int(lparam);
            set_pos(hwnd, state.pos, wparam != 0);
            return 0;
        case TBM_SETRANGEMAX:
            state.high = int(lparam);
            set_pos(hwnd, state.pos, wparam != 0);
            return 0;
        case TBM_SETTICFREQ: state.tick_frequency = int(wparam); return 0;
        case TBM_SETPAGESIZE: return std::exchange(state.page, int(lparam));
        case TBM_GETPAGESIZE: return page_of(state);
        case TBM_SETLINESIZE: return std::exchange(state.line, int(lparam));
        case TBM_GETLINESIZE: return state.line;
        case WM_LBUTTONDOWN: press(hwnd, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}); return 0;
        case WM_MOUSEMOVE:
            if (GetCapture() == hwnd) pointer_moved(hwnd, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == hwnd) {
                pointer_moved(hwnd, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
                let_go(hwnd);
                if (IsWindow(hwnd) && GetCapture() == hwnd) ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED: let_go(hwnd); return 0;
        case WM_KEYDOWN:
            if (const key_move* move = move_of_key(wparam)) {
                set_pos(hwnd, moved_position(state, move->code), true);
                notify(hwnd, move->code);
                return 0;
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_KEYUP:
            if (move_of_key(wparam)) notify(hwnd, TB_ENDTRACK);
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            state.focused = message == WM_SETFOCUS;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

// The user takes the thumb by its middle and lets it go where the position is drawn; where
// the channel has fewer pixels than positions, the arrow keys go the last steps.
bool user_drag_trackbar(HWND trackbar, int position) {
    if (!reachable_by_user(trackbar)) return false;
    trackbar_state& state = state_of(trackbar);
    position = std::clamp(position, state.low, std::max(state.low, state.high));
    RECT r = thumb_rect(trackbar);
    int y = (r.top + r.bottom) / 2;
    POINT thumb = screen_point_of(trackbar, POINT{x_of(trackbar, state.pos), y});
    user_drag(thumb, screen_point_of(trackbar, POINT{x_of(trackbar, position), y}));
    for (int steps = std::abs(state.high - state.low); IsWindow(trackbar) && state.pos != position && steps > 0; --steps)
        user_press_key(trackbar, state.pos < position ? VK_RIGHT : VK_LEFT);
    return true;
}

namespace {
[[maybe_unused]] const bool registered = [] {
    WNDCLASS window_class;
    window_class.lpfnWndProc = trackbar_proc;
    window_class.lpszClassName = TRACKBAR_CLASS;
    return RegisterClass(window_class);
}();
}  // namespace
