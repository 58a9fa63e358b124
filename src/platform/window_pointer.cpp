// The window core's own answers to the pointer, as DefWindowProc gives them: where a point
// lies in a window (client area, caption, close box, sizing borders and grip, scroll bars),
// the pointer shape there, whether a click activates, the drags the core runs itself
// (moving by the caption, sizing by a border or the grip, the close box, a non-client
// scroll bar), and the wheel and the context menu passed on to the parent.
#include <algorithm>

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/screen.h"
#include "platform/window_internal.h"

namespace {

// The size grip that resizable windows draw in the bottom-right corner of their client area.
constexpr int size_grip = 19;
// The smallest size that sizing by the pointer leaves a window.
constexpr int smallest_width = 112;
constexpr int smallest_height = 27;

bool is_sizing_hit(int hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

// The caption bar in window coordinates; empty for a window without a caption.
RECT caption_bar(const window_record& record) {
    if ((record.style & WS_CAPTION) != WS_CAPTION) return RECT{};
    int side = get_frame_insets(record.style, record.ex_style).left;
    return RECT{side, side, record.width() - side, side + GetSystemMetrics(SM_CYCAPTION)};
}

// Which sizing border or corner a point of the frame is on (HTNOWHERE: none).
int sizing_hit(const window_record& record, POINT p) {
    int border = GetSystemMetrics(SM_CXFRAME), corner = GetSystemMetrics(SM_CXVSCROLL);
    int w = record.width(), h = record.height();
    bool left = p.x < border, right = p.x >= w - border, top = p.y < border, bottom = p.y >= h - border;
    if (!left && !right && !top && !bottom) return HTNOWHERE;
    bool near_left = p.x < corner, near_right = p.x >= w - corner;
    bool near_top = p.y < corner, near_bottom = p.y >= h - corner;
    if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
    if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
    if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
    if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
    return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
}

LRESULT hit_test(HWND hwnd, POINT screen) {
    window_record* record = find_window(hwnd);
    RECT window;
    if (!record || !GetWindowRect(hwnd, &window) || !point_in_rect(window, screen)) return HTNOWHERE;
    POINT p{screen.x - window.left, screen.y - window.top};
    const RECT& in = record->client_insets;
    RECT client{in.left, in.top, record->width() - in.right, record->height() - in.bottom};
    bool sizable = record->style & WS_THICKFRAME;
    bool top_level = !(record->style & WS_CHILD);
    if (point_in_rect(client, p)) {
        if (sizable && top_level && p.x >= client.right - size_grip && p.y >= client.bottom - size_grip)
            return HTBOTTOMRIGHT;
        return HTCLIENT;
    }
    for (int bar : {SB_VERT, SB_HORZ}) {
        RECT strip;
        if (window_scroll_bar_rect(hwnd, bar, &strip) && point_in_rect(strip, p)) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
    RECT corner;
    if (window_scroll_bar_corner(hwnd, &corner) && point_in_rect(corner, p)) return sizable ? HTBOTTOMRIGHT : HTBORDER;
    if (sizable)
        if (int edge = sizing_hit(*record, p)) return edge;
    RECT caption = caption_bar(*record);
    if (point_in_rect(caption, p)) {
        if ((record->style & WS_SYSMENU) && point_in_rect(caption_close_box(caption), p)) return HTCLOSE;
        return HTCAPTION;
    }
    return HTBORDER;
}

int cursor_for(const window_record& record, int hit) {
    switch (hit) {
        case HTCLIENT: return record.class_cursor ? cursor_shape(record.class_cursor) : IDC_ARROW;
        case HTLEFT:
        case HTRIGHT: return IDC_SIZEWE;
        case HTTOP:
        case HTBOTTOM: return IDC_SIZENS;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return IDC_SIZENWSE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return IDC_SIZENESW;
        default: return IDC_ARROW;
    }
}

struct running_drag {
    HWND hwnd = nullptr;
    std::unique_ptr<pointer_drag> drag;

    // Takes the drag out, so that what it does when it ends cannot end it twice.
    std::unique_ptr<pointer_drag> take() {
        hwnd = nullptr;
        return std::move(drag);
    }
};

running_drag& running() {
    static running_drag state;
    return state;
}

// Moving a window by its caption, or sizing it by a border, a corner or the grip: the
// edges the hit names follow the pointer.
struct frame_drag : pointer_drag {
    HWND hwnd;
    int hit;
    POINT start;
    RECT start_rect;  // in the parent's client coordinates

    frame_drag(HWND window, int hit_code, POINT screen) : hwnd(window), hit(hit_code), start(screen) {
        start_rect = find_window(window)->rect;
    }
    void moved(POINT screen) override { follow(screen); }
    void released(POINT screen) override { follow(screen); }
    void follow(POINT screen) {
        if (!IsWindow(hwnd)) return;
        int dx = screen.x - start.x, dy = screen.y - start.y;
        RECT r = start_rect;
        if (hit == HTCAPTION) {
            r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        } else {
            if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left = std::min(r.left + dx, r.right - smallest_width);
            if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
                r.right = std::max(r.right + dx, r.left + smallest_width);
            if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top = std::min(r.top + dy, r.bottom - smallest_height);
            if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
                r.bottom = std::max(r.bottom + dy, r.top + smallest_height);
        }
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

// The close box closes the window when the button goes up over it.
struct close_box_press : pointer_drag {
    HWND hwnd;
    explicit close_box_press(HWND window) : hwnd(window) {}
    void moved(POINT) override {}
    void released(POINT screen) override {
        if (IsWindow(hwnd) && SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTCLOSE)
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(screen.x, screen.y));
    }
};

void non_client_press(HWND hwnd, int hit, POINT screen) {
    window_record* record = find_window(hwnd);
    if (!record) return;
    bool top_level = !(record->style & WS_CHILD);
    if (hit == HTVSCROLL || hit == HTHSCROLL)
        track_window_scroll_bar(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, screen);
    else if ((hit == HTCAPTION && top_level) || (is_sizing_hit(hit) && (record->style & WS_THICKFRAME)))
        start_pointer_drag(hwnd, std::make_unique<frame_drag>(hwnd, hit, screen));
    else if (hit == HTCLOSE)
        start_pointer_drag(hwnd, std::make_unique<close_box_press>(hwnd));
}

}  // namespace

RECT caption_close_box(const RECT& caption) {
    return RECT{caption.right - 18, caption.top + 2, caption.right - 2, caption.bottom - 2};
}

void start_pointer_drag(HWND hwnd, std::unique_ptr<pointer_drag> drag) {
    running_drag& r = running();
    if (r.drag) r.take()->cancelled();
    if (!IsWindow(hwnd)) return;
    SetCapture(hwnd);
    r.hwnd = hwnd;
    r.drag = std::move(drag);
}

HWND pointer_drag_window() { return running().drag ? running().hwnd : nullptr; }

bool route_to_pointer_drag(const MSG& msg) {
    running_drag& r = running();
    if (!r.drag || msg.hwnd != r.hwnd) return false;
    bool client = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK;
    bool non_client = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
    if (!client && !non_client) return false;
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (client) ClientToScreen(msg.hwnd, &screen);
    UINT plain = client ? msg.message : msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    if (plain == WM_MOUSEMOVE) {
        r.drag->moved(screen);
    } else if (plain == WM_LBUTTONUP) {
        std::unique_ptr<pointer_drag> drag = r.take();
        if (GetCapture() == msg.hwnd) ReleaseCapture();
        drag->released(screen);
    }
    return true;  // other buttons wait until the drag is over
}

void pointer_capture_moving(HWND new_capture) {
    running_drag& r = running();
    if (r.drag && new_capture != r.hwnd) r.take()->cancelled();
}

bool default_pointer_handling(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    window_record* record = find_window(hwnd);
    if (!record) return false;
    HWND parent = (record->style & WS_CHILD) ? record->parent : nullptr;
    POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    *result = 0;
    switch (message) {
        case WM_NCHITTEST: *result = hit_test(hwnd, at); return true;
        case WM_SETCURSOR:
            // The parent may choose the shape for its children; else the window under the
            // pointer shows its own.
            if (parent && SendMessage(parent, WM_SETCURSOR, wparam, lparam)) {
                *result = TRUE;
                return true;
            }
            if (HWND(wparam) == hwnd) SetCursor(LoadCursor(nullptr, cursor_for(*record, short(LOWORD(uintptr_t(lparam))))));
            return true;
        case WM_MOUSEACTIVATE:
            if (parent) *result = SendMessage(parent, WM_MOUSEACTIVATE, wparam, lparam);
            if (!*result) *result = MA_ACTIVATE;
            return true;
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            if (parent) *result = SendMessage(parent, message, wparam, lparam);
            return true;
        case WM_RBUTTONUP: {
            POINT screen = at;
            ClientToScreen(hwnd, &screen);
            SendMessage(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), MAKELPARAM(screen.x, screen.y));
            return true;
        }
        case WM_NCRBUTTONUP:
            if (wparam != HTCLOSE) SendMessage(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), lparam);
            return true;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: non_client_press(hwnd, int(wparam), at); return true;
        default: return false;
    }
}
