/*
 * Paints a window and its visible descendants onto a cairo surface by sending the windows their
 * own paint messages. paint_tree is the core: it draws the frame, sets the surface as the window's
 * paint target, sends the erase and paint messages, adds the caret, then calls itself for the
 * children with a clip no larger than the parent's client area. The public functions differ in
 * where the surface comes from: paint_window_area is given one, while render_window makes a bitmap
 * that render_window_to_png writes out and deletes. SendMessage runs window procedures in the
 * middle of this, so windows may vanish on the way.
 */
#include "platform/render_png.h"

#include <algorithm>

#include "platform/caret.h"
#include "platform/gdi_internal.h"
#include "platform/screen.h"
#include "platform/window_internal.h"

namespace {

// Rectangles that do not meet give an empty result, not an inverted one: spans 0 to 10 and 20 to
// 30 give left 20 and right 10, and right is then raised to 20. paint_tree relies on this to
// detect an empty clip.
RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void draw_caption(HDC hdc, HWND hwnd, RECT bar) {
    HBRUSH caption = GetSysColorBrush(COLOR_ACTIVECAPTION);
    FillRect(hdc, &bar, caption);
    HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
    // The text stops 20 pixels short of the bar's right end whether or not a close box is drawn,
    // and a longer title ends in an ellipsis.
    RECT text{bar.left + 3, bar.top, bar.right - 20, bar.bottom};
    CString title = get_window_text(hwnd);
    DrawText(hdc, title, title.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(hdc, old);
    DeleteObject(font);
    if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) return;
    RECT box = caption_close_box(bar);
    FillRect(hdc, &box, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = box;
    DrawEdge(hdc, &edge, EDGE_RAISED, BF_RECT);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    old = SelectObject(hdc, pen);
    int x = box.left + 4, y = box.top + 3, size = 7;
    // Each diagonal of the cross is drawn twice, one pixel apart, to make it two pixels wide.
    // LineTo leaves out its end point, so with size 7 the strokes end on row y + 7.
    for (int d = 0; d < 2; ++d) {
        MoveToEx(hdc, x + d, y, nullptr);
        LineTo(hdc, x + d + size, y + size + 1);
        MoveToEx(hdc, x + d + size - 1, y, nullptr);
        LineTo(hdc, x + d - 1, y + size + 1);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

// The frame, caption and edges around the client area.
void draw_non_client(cairo_surface_t* surface, HWND hwnd, POINT origin, const RECT& clip) {
    window_record* record = find_window(hwnd);
    HDC hdc = create_surface_context(surface, origin);
    device_context* dc = find_dc(hdc);
    // Drawing through this context uses window coordinates, while clip is in surface coordinates,
    // so origin is subtracted.
    cairo_rectangle(dc->cr, clip.left - origin.x, clip.top - origin.y, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(dc->cr);
    RECT r{0, 0, record->width(), record->height()};
    DWORD style = record->style, ex_style = record->ex_style;
    if ((style & (WS_THICKFRAME | WS_DLGFRAME)) || (ex_style & WS_EX_DLGMODALFRAME)) {
        FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // A thick frame is 4 pixels wide and a dialog frame 3, matching SM_CXFRAME and
        // SM_CXDLGFRAME. The raised edge has used 2 and shrunk r by them, which leaves 2 or 1.
        int rest = ((style & WS_THICKFRAME) ? 4 : 3) - 2;
        r = RECT{r.left + rest, r.top + rest, r.right - rest, r.bottom - rest};
    } else if (style & WS_BORDER) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (ex_style & WS_EX_CLIENTEDGE) DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (ex_style & WS_EX_STATICEDGE) DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a plain bit test would also accept a
    // window with just one of them.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        RECT bar{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION)};
        draw_caption(hdc, hwnd, bar);
    }
    draw_window_scroll_bars(hwnd, hdc);
    DeleteDC(hdc);
}

// The caret over the window that owns it, in the shown half of its blink.
void draw_caret(HWND hwnd) {
    RECT caret;
    if (!caret_drawn_in(hwnd, &caret)) return;
    HDC hdc = GetDC(hwnd);
    FillRect(hdc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    ReleaseDC(hwnd, hdc);
}

// origin and clip are in surface coordinates. The window must exist, as its record is used
// untested; callers look it up first.
void paint_tree(cairo_surface_t* surface, HWND hwnd, POINT origin, RECT clip) {
    window_record* record = find_window(hwnd);
    RECT outer{origin.x, origin.y, origin.x + record->width(), origin.y + record->height()};
    clip = intersect(clip, outer);
    // A window outside the clip is skipped with its whole subtree and gets no paint messages.
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    draw_non_client(surface, hwnd, origin, clip);

    const RECT& insets = record->client_insets;
    RECT client;
    GetClientRect(hwnd, &client);
    POINT client_origin{origin.x + insets.left, origin.y + insets.top};
    RECT client_clip = intersect(
        clip, RECT{client_origin.x, client_origin.y, client_origin.x + client.right, client_origin.y + client.bottom});
    // The target must be set before the first GetDC and stay until the caret is drawn, since the
    // erase context, the window's painting and the caret get their contexts from the handle alone.
    set_paint_target(hwnd, surface, client_origin, client_clip);
    HDC erase = GetDC(hwnd);
    SendMessage(hwnd, WM_ERASEBKGND, WPARAM(erase));
    ReleaseDC(hwnd, erase);
    SendMessage(hwnd, WM_PAINT);
    draw_caret(hwnd);
    clear_paint_target(hwnd);
    // A handler may have destroyed the window, and record would then dangle.
    if (!IsWindow(hwnd)) return;

    // A copy, because painting a child may add or remove siblings; find_window catches handles
    // that died meanwhile. Walking backwards paints the first child last, on top of the others.
    std::vector<HWND> children = record->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        window_record* child = find_window(*it);
        if (!child || !(child->style & WS_VISIBLE)) continue;
        // A child's rect is relative to the parent's client area: with the client origin at (4,
        // 22), a child at (10, 5) starts at (14, 27).
        paint_tree(surface, *it, POINT{client_origin.x + child->rect.left, client_origin.y + child->rect.top},
                   client_clip);
    }
}

}  // namespace

void paint_window_area(HWND hwnd, cairo_surface_t* surface, const RECT& area) {
    if (!find_window(hwnd)) return;
    paint_tree(surface, hwnd, POINT{}, area);
    cairo_surface_flush(surface);
}

// The caller owns the bitmap and frees it with DeleteObject.
HBITMAP render_window(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record) return nullptr;
    HBITMAP bitmap = create_bitmap(record->width(), record->height());
    auto* object = static_cast<gdi_bitmap*>(find_gdi_object(bitmap));
    paint_tree(object->surface, hwnd, POINT{}, RECT{0, 0, record->width(), record->height()});
    cairo_surface_flush(object->surface);
    return bitmap;
}

bool save_bitmap_png(HBITMAP bitmap, const char* path) {
    gdi_object* object = find_gdi_object(bitmap);
    // The kind is tested before the cast, as a handle may name a pen, brush or font.
    if (!object || object->kind != OBJ_BITMAP) return false;
    return cairo_surface_write_to_png(static_cast<gdi_bitmap*>(object)->surface, path) == CAIRO_STATUS_SUCCESS;
}

bool render_window_to_png(HWND hwnd, const char* path) {
    HBITMAP bitmap = render_window(hwnd);
    if (!bitmap) return false;
    bool saved = save_bitmap_png(bitmap, path);
    DeleteObject(bitmap);
    return saved;
}
