// Static texts, rectangles, frames and etched lines.
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/window_internal.h"

namespace {

// Draws a static control according to its style and reports clicks to the parent when SS_NOTIFY is
// set. The type bits of the style choose between a filled rectangle, a frame, an etched line and
// text, while the remaining bits adjust the text. No state is kept: style and text are read afresh
// from the window at each paint.
void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    // The type is a number within the masked bits, not a set of flags, so it is compared whole.
    DWORD kind = style & SS_TYPEMASK;
    switch (kind) {
        case SS_BLACKRECT: fill_solid(hdc, r, GetSysColor(COLOR_WINDOWFRAME)); break;
        case SS_GRAYRECT: fill_solid(hdc, r, GetSysColor(COLOR_BTNSHADOW)); break;
        case SS_WHITERECT: fill_solid(hdc, r, GetSysColor(COLOR_BTNHIGHLIGHT)); break;
        case SS_BLACKFRAME: FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
        case SS_GRAYFRAME: FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); break;
        case SS_WHITEFRAME: FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
        case SS_ETCHEDHORZ: {
            // An etched edge is two pixels thick, so the line takes only a strip of that size at
            // the top, whatever the control's height.
            RECT line{r.left, r.top, r.right, r.top + 2};
            DrawEdge(hdc, &line, EDGE_ETCHED, BF_TOP);
            break;
        }
        case SS_ETCHEDVERT: {
            RECT line{r.left, r.top, r.left + 2, r.bottom};
            DrawEdge(hdc, &line, EDGE_ETCHED, BF_LEFT);
            break;
        }
        case SS_ETCHEDFRAME: DrawEdge(hdc, &r, EDGE_ETCHED, BF_RECT); break;
        // Nothing is drawn here for these types.
        case SS_ICON:
        case SS_BITMAP:
        case SS_OWNERDRAW: break;
        default: {
            fill_solid(hdc, r, GetSysColor(COLOR_BTNFACE));
            UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
            if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP)
                format |= DT_SINGLELINE;
            else
                format |= DT_WORDBREAK | DT_EXPANDTABS;
            // DT_VCENTER works only together with DT_SINGLELINE, so word wrapping is taken out
            // again for centred text.
            if (style & SS_CENTERIMAGE) format = (format & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
            if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
            draw_label(hdc, get_window_text(hwnd), r, format, IsWindowEnabled(hwnd));
            break;
        }
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

LRESULT static_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    switch (message) {
        case WM_NCHITTEST:
            // Only a static that tells of clicks takes the pointer; others let it through.
            if (!(style & SS_NOTIFY)) return HTTRANSPARENT;
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_LBUTTONDOWN:
            // The parent hears of the click at the press, not at the release.
            if (style & SS_NOTIFY) notify_parent(hwnd, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (style & SS_NOTIFY) notify_parent(hwnd, STN_DBLCLK);
            return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
