/*
 * Paints push buttons that react to the mouse, and gives them a tooltip. Mouse messages pass
 * through WindowProc, which feeds the tooltip first and then lets the base class dispatch them;
 * the move, hover and leave handlers keep the hover flag and ask for a repaint. Painting takes one
 * of two paths: DrawItem copies a ready frame out of a strip, while the two free functions work
 * out a face state, choose an edge, read the image into a pixel array and stretch that into the
 * button. They also work without a button object, going by the item state alone.
 */
#include "dialog/hover_button.h"

#include <vector>

#include "core/windows.h"

namespace {

constexpr UINT last_key_message = 0x0109;
constexpr UINT last_mouse_message = 0x020E;

// An image's pixels, top row first, ready to be drawn.
struct face_pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;
    // Row by row index without a bounds check; the factors are widened first so the product is not
    // computed in int.
    COLORREF& at(int x, int y) { return colours[size_t(y) * size_t(width) + size_t(x)]; }
};

face_pixels pixels_of(cl_ximage& image) {
    face_pixels face{image.GetWidth(), image.GetHeight(), {}};
    face.colours.resize(size_t(face.width) * size_t(face.height));
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x) {
            kit_rgbquad c = image.GetPixelColor(x, y);
            face.at(x, y) = RGB(c.red, c.green, c.blue);
        }
    return face;
}

face_pixels pixels_of(cl_fast_image& image) {
    face_pixels face{image.GetWidth(), image.GetHeight(), {}};
    face.colours.resize(size_t(face.width) * size_t(face.height));
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x) face.at(x, y) = image.get_pixel(x, y);
    return face;
}

// Stretches the pixels into the target rectangle.
void draw_pixels(CDC* dc, const face_pixels& face, const RECT& target) {
    if (face.width <= 0 || face.height <= 0) return;
    HBITMAP bitmap = create_bitmap(face.width, face.height);
    BITMAP_PIXELS bits;
    if (!bitmap || !get_bitmap_pixels(bitmap, &bits)) {
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    for (int y = 0; y < face.height; ++y) {
        // Rows lie stride bytes apart, so the row start comes from the stride and not from 4 *
        // width.
        BYTE* row = bits.bits + ptrdiff_t(y) * bits.stride;
        for (int x = 0; x < face.width; ++x) {
            COLORREF c = face.colours[size_t(y) * size_t(face.width) + size_t(x)];
            // Bytes go in as blue, green, red: RGB(10, 20, 30) is stored as 30, 20, 10, then 255.
            row[4 * x] = GetBValue(c), row[4 * x + 1] = GetGValue(c), row[4 * x + 2] = GetRValue(c);
            row[4 * x + 3] = 255;
        }
    }
    CDC memory;
    memory.CreateCompatibleDC(dc);
    HGDIOBJ old = memory.SelectObject(HGDIOBJ(bitmap));
    int old_mode = dc->SetStretchBltMode(HALFTONE);
    dc->StretchBlt(target.left, target.top, target.right - target.left, target.bottom - target.top, &memory, 0, 0,
                   face.width, face.height, SRCCOPY);
    dc->SetStretchBltMode(old_mode);
    // The bitmap must be out of the memory DC before DeleteObject, which fails on a selected
    // bitmap.
    memory.SelectObject(old);
    memory.DeleteDC();
    DeleteObject(bitmap);
}

// How a face is drawn: the hover button's looks, or the item state's without one.
struct face_state {
    bool enabled_look;
    bool hot;
    bool pressed;
    bool flat;
};

// With a button, its own enabled_look decides and ODS_DISABLED is ignored here. Without one, a
// disabled item turns flat whatever the caller asked, and hot stays false.
face_state face_state_of(CHoverButton* button, UINT item_state, bool flat) {
    face_state state{true, false, (item_state & ODS_SELECTED) != 0, flat};
    if (button) {
        state.enabled_look = button->enabled_look != FALSE;
        state.hot = button->hover != FALSE;
    } else if (item_state & ODS_DISABLED) {
        state.flat = true;
        state.enabled_look = false;
    }
    return state;
}

// The rectangle the image is drawn into: 2 pixels inside the button, shifted while pressed.
RECT image_area(RECT rect, const face_state& state) {
    // A 24 by 24 button at 0,0 gives 2,2,22,22, and 3,3,23,23 while pressed with the enabled look.
    CRect area(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
    if (state.pressed && state.enabled_look) area.OffsetRect(1, 1);
    return area;
}

// With keep_size the area comes back whole, so the image is stretched to fill it; otherwise the
// area is first fitted to the image's proportions.
RECT fitted(RECT area, int width, int height, bool keep_size) {
    if (!keep_size) fit_rect_to_aspect(area, RECT{0, 0, width, height}, "");
    return area;
}

void draw_edge(CDC* dc, RECT rect, UINT edge) {
    if (edge) dc->DrawEdge(&rect, edge, BF_RECT);
}

}  // namespace

// Can be called repeatedly: an existing tooltip window is kept. A new one starts inactive until
// set_tooltip_text activates it.
void CHoverButton::init_tooltip() {
    if (tooltip.m_hWnd) return;
    tooltip.Create(this);
    tooltip.Activate(FALSE);
}

BOOL CHoverButton::PreTranslateMessage(MSG* msg) {
    init_tooltip();
    tooltip.RelayEvent(msg);
    return FALSE;
}

void CHoverButton::set_tooltip_text(const char* text, BOOL activate) {
    if (!text || !m_hWnd) return;
    init_tooltip();
    // The tool is added once, under id 1; later calls find it and only change its text.
    if (tooltip.GetToolCount() == 0) {
        CRect client;
        GetClientRect(&client);
        tooltip.AddTool(this, text, &client, 1);
    }
    tooltip.UpdateTipText(text, this, 1);
    tooltip.Activate(activate);
}

LRESULT CHoverButton::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // The user's mouse and key input, as it comes from the message queue.
    if ((message >= WM_KEYDOWN && message <= last_key_message) ||
        (message >= WM_MOUSEMOVE && message <= last_mouse_message)) {
        MSG msg;
        msg.hwnd = m_hWnd, msg.message = message, msg.wParam = wparam, msg.lParam = lparam;
        PreTranslateMessage(&msg);
    }
    return CButton::WindowProc(message, wparam, lparam);
}

void CHoverButton::OnMouseMove(UINT flags, CPoint point) {
    // The flag keeps later moves from repeating the request until OnMouseLeave clears it. It holds
    // the call's result, so a refused request is tried again on the next move.
    if (!tracking) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 1;
        // The tooltip window exists by now, because WindowProc runs init_tooltip before this
        // handler is dispatched.
        tooltip.SetDelayTime(TTDT_INITIAL, 1);
        tracking = ::TrackMouseEvent(&track);
    }
    CButton::OnMouseMove(flags, point);
}

void CHoverButton::OnMouseHover(UINT, CPoint) {
    hover = TRUE;
    Invalidate();
}

void CHoverButton::OnMouseLeave() {
    tracking = FALSE;
    hover = FALSE;
    Invalidate();
}

void CHoverButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (!frame_strip.GetSafeHandle()) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CGdiObject* old = memory.SelectObject(&frame_strip);
    // The strip holds normal, pressed and hover frames side by side: with a frame_width of 24 they
    // start at 0, 24 and 48. Pressed wins over hover.
    int source_x = 0;
    if (item->itemState & ODS_SELECTED)
        source_x = frame_width;
    else if (hover)
        source_x = 2 * frame_width;
    dc->BitBlt(0, 0, frame_width, frame_height, &memory, source_x, 0, SRCCOPY);
    memory.SelectObject(old);
    memory.DeleteDC();
}

void draw_ximage_button(CDC* dc, RECT rect, CHoverButton* button, UINT item_state, cl_ximage& image, bool flat,
                        bool keep_size) {
    face_state state = face_state_of(button, item_state, flat);
    RECT area = image_area(rect, state);
    int mode = 0;
    UINT edge = 0;
    if (state.flat) {
        if (!state.enabled_look)
            mode = 3;
        else if (state.pressed)
            mode = 1, edge = EDGE_SUNKEN;
        else if (state.hot)
            mode = 2, edge = EDGE_RAISED;
    } else if (state.enabled_look) {
        edge = state.pressed ? EDGE_SUNKEN : EDGE_RAISED;
    } else {
        // Reached only with a button whose enabled_look is off, since a disabled item without a
        // button has already become flat.
        mode = 3, edge = EDGE_RAISED;
    }
    // The colours are swapped on a copy, so the caller's image stays as it was.
    cl_ximage face = image;
    face.swap_colors(mode);
    draw_edge(dc, rect, edge);
    draw_pixels(dc, pixels_of(face), fitted(area, face.GetWidth(), face.GetHeight(), keep_size));
}

void draw_fast_image_button(CDC* dc, RECT rect, CHoverButton* button, UINT item_state, cl_fast_image& image, bool flat,
                            bool keep_size, bool grey_copy) {
    face_state state = face_state_of(button, item_state, flat);
    RECT area = image_area(rect, state);
    COLORREF face_colour = get_button_face_colour();
    // Greying follows the item state itself, so it also applies to a button that keeps its enabled
    // look.
    bool copied = grey_copy && (item_state & ODS_DISABLED);
    UINT edge = 0;
    bool swap_key = false;
    // A flat face has an edge only while pressed or hot; idle and enabled it swaps the key colour
    // instead, and with the disabled look it gets neither.
    if (!state.flat)
        edge = state.pressed && state.enabled_look ? EDGE_SUNKEN : EDGE_RAISED;
    else if (state.enabled_look && state.pressed)
        edge = EDGE_SUNKEN;
    else if (state.enabled_look && state.hot)
        edge = EDGE_RAISED;
    else if (state.enabled_look)
        swap_key = true;
    // Without a grey copy the key colour is swapped in the image itself.
    if (swap_key && !copied) image.swap_key_color();
    // Read after the swap so the pixels include it; the greying below changes only this array.
    face_pixels face = pixels_of(image);
    for (COLORREF& c : face.colours) {
        // Each pixel becomes the button face colour scaled by its brightness: white gives the face
        // colour, black stays black. Pixels already in the face colour are skipped, or a face of
        // 192,192,192 would darken to 144,144,144.
        if (copied && c != face_colour) {
            double brightness = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 765.0;
            c = RGB(BYTE(brightness * GetRValue(face_colour)), BYTE(brightness * GetGValue(face_colour)),
                    BYTE(brightness * GetBValue(face_colour)));
        }
        if (copied && swap_key && c == RGB(192, 192, 192)) c = face_colour;
    }
    draw_edge(dc, rect, edge);
    draw_pixels(dc, face, fitted(area, face.width, face.height, keep_size));
}
