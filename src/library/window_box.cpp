// The preview window: painting the rendered picture and orbiting the view by dragging.
#include "library/window_box.h"

#include <algorithm>

#include "core/trace.h"
#include "globals/global_array.h"
#include "library/opengl_imager.h"
#include "library/preview_camera.h"
#include "platform/controls.h"
#include "reports/quimbelorn_app.h"

namespace {

enum : DWORD { WS_EX_NOPARENTNOTIFY = 0x4, WS_EX_ACCEPTFILES = 0x10 };
enum : int { ID_PREVIEW_PLACEHOLDER = 31008, ID_PLACEMENT_COMPASS = 31039 };

// The drag in progress, shared by every preview window.
struct drag_state {
    CPoint last;
    bool dragging = false;
};
drag_state drag;

// The range must cover 360 whole degrees, so that each angle has one value in it and the second
// loop cannot undo the first.
int wrap(int value, int lowest, int highest) {
    while (value > highest) value -= 360;
    while (value < lowest) value += 360;
    return value;
}

// Must agree with the test of the same name in preview_camera.cpp, which flips the up vector at
// the same elevations.
bool turned_over(int elevation) { return elevation >= -270 && elevation <= -91; }

void line(CDC* dc, COLORREF colour, int x1, int y1, int x2, int y2) {
    CPen pen(PS_SOLID, 1, colour);
    CGdiObject* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    // The pen has to leave the device context before its destructor runs, as GDI does not delete a
    // selected pen.
    dc->SelectObject(old);
}

// UpdateWindow paints at once; a paint message left in the queue would wait behind the mouse
// messages of a drag.
void repaint_now(HWND parent, int id) {
    HWND control = GetDlgItem(parent, id);
    if (!control) return;
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
}

}  // namespace

// Elevation 90 becomes -270, the same view, so a drag can go on round without a stop.
int wrap_elevation(int elevation) { return wrap(elevation, -270, 89); }
int wrap_azimuth(int azimuth) { return wrap(azimuth, -180, 179); }

BOOL cl_d1_window_box::create(CWnd* parent, const RECT& rect) {
    // As an owner-drawn button, the window has its drawing requested through the parent's
    // WM_DRAWITEM.
    return CreateEx(WS_EX_NOPARENTNOTIFY | WS_EX_ACCEPTFILES, "Button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect,
                    parent, 0);
}

// Renders the current angles into a new application-wide picture and repaints the controls showing
// it. Pass true after the angles change, since the fit measures the model along the view
// direction.
void cl_d1_window_box::refresh(bool recompute_camera) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    cl_opengl_imager* imager = app.preview_imager;
    if (!imager || !IsWindow(m_hWnd)) return;
    RECT rect;
    GetWindowRect(&rect);
    // Leaves two pixels of frame on each side and takes the shorter side: a window of 204 by 304
    // gives 200.
    int side = std::min(rect.right - rect.left - 4, rect.bottom - rect.top - 4);
    delete app.preview_image;
    // Cleared before rendering, so a failed render leaves no dangling pointer and paint fills the
    // area with white.
    app.preview_image = nullptr;
    fpt direction = view_direction_from_angles(app.azimuth, app.elevation);
    // OpenGL calls act on the current context, so this precedes the sizing and rendering.
    imager->make_current();
    // Twice the shown size; paint shrinks the picture again, which smooths its edges.
    imager->set_size(2 * side, 2 * side);
    imager->set_view_direction(direction);
    HBITMAP bitmap = imager->render_to_bitmap(recompute_camera);
    if (!bitmap) return;
    app.preview_image = new CBitmap;
    app.preview_image->m_hObject = bitmap;
    HWND parent = ::GetParent(m_hWnd);
    repaint_now(parent, ID_PREVIEW_PLACEHOLDER);
    // The fit may have changed the X axis's screen angle, on which the compass sectors depend.
    repaint_now(parent, ID_PLACEMENT_COMPASS);
}

// Draws a sunken frame, then one of three contents: white when there is no picture, the scaled
// picture when the imager has geometry, or a message naming the component.
void cl_d1_window_box::paint(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    int right = client.right - 1, bottom = client.bottom - 1;
    line(dc, GetSysColor(COLOR_BTNSHADOW), 0, bottom, 0, 0);
    // LineTo leaves out its end point, so the line runs to right + 1 to cover the corner pixel.
    line(dc, GetSysColor(COLOR_BTNSHADOW), 0, 0, right + 1, 0);
    line(dc, GetSysColor(COLOR_WINDOW), 0, bottom, right + 1, bottom);
    line(dc, GetSysColor(COLOR_WINDOW), right, 0, right, bottom);
    line(dc, GetSysColor(COLOR_WINDOWFRAME), 1, bottom - 1, 1, 1);
    line(dc, GetSysColor(COLOR_WINDOWFRAME), 1, 1, right, 1);
    RECT inside = {2, 2, right, bottom};

    const cl_quimbelorn_app& app = get_quimbelorn_app();
    if (!app.preview_image) {
        dc->FillSolidRect(&inside, RGB(255, 255, 255));
        return;
    }
    if (app.preview_imager && app.preview_imager->has_geometry()) {
        int w = client.right - 4, h = client.bottom - 4;
        int side = std::min(w, h);
        if (side <= 0) {
            dc->FillSolidRect(&inside, RGB(255, 255, 255));
            return;
        }
        // Centres the square along the longer side: an inner area of 200 by 300 puts it at x = 2,
        // y = 52.
        int x = w > h ? 2 + (w - h) / 2 : 2;
        int y = w > h ? 2 : 2 + (h - w) / 2;
        BITMAP_PIXELS source;
        get_bitmap_pixels(*app.preview_image, &source);
        HDC memory = CreateCompatibleDC(*dc);
        HGDIOBJ old = SelectObject(memory, HGDIOBJ(*app.preview_image));
        // HALFTONE averages source pixels while shrinking; other modes drop or combine whole rows
        // and columns.
        dc->SetStretchBltMode(HALFTONE);
        StretchBlt(*dc, x, y, side, side, memory, 0, 0, source.width, source.height, SRCCOPY);
        // Takes the shared picture out of the memory context, because a bitmap can be selected
        // into one context at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(old);
        return;
    }
    dc->FillSolidRect(&inside, RGB(255, 255, 255));
    CString text;
    text.Format("Could not load geometry in this component:\r\n\r\n%s\r\nfor preview.",
                get_global_variables().get_global_String("sff_skp_scomponent").c_str());
    RECT area = {client.left + 10, client.top + 10, client.right - 10, client.bottom - 10};
    CGdiObject* old_font = dc->SelectStockObject(SYSTEM_FONT);
    dc->SetTextColor(RGB(0, 0, 255));
    dc->SetBkColor(RGB(255, 255, 255));
    dc->DrawText(text, &area, DT_WORDBREAK | DT_NOPREFIX);
    dc->SelectObject(old_font);
}

void cl_d1_window_box::OnLButtonDown(UINT flags, CPoint point) {
    drag.last = point;
    drag.dragging = true;
    TRACE(TRACE_INFO, "OnLButtonDown nFlags  %d  point  %d, %d", int(flags), int(point.x), int(point.y));
    Default();
}

void cl_d1_window_box::OnMouseMove(UINT flags, CPoint point) {
    // No flags means no button or modifier key is held. This ends the drag without a button-up
    // handler, even if the button was released outside the window.
    if (!flags) {
        drag.dragging = false;
    } else if (drag.dragging) {
        cl_quimbelorn_app& app = get_quimbelorn_app();
        // One pixel is one degree: from (100, 100) to (110, 95) adds 5 to the elevation and, in an
        // upright view, takes 10 from the azimuth.
        app.elevation += drag.last.y - point.y;
        // In a turned-over view the sideways direction is reversed, so that the model still
        // follows the mouse.
        if (turned_over(app.elevation))
            app.azimuth += point.x - drag.last.x;
        else
            app.azimuth -= point.x - drag.last.x;
        app.elevation = wrap_elevation(app.elevation);
        app.azimuth = wrap_azimuth(app.azimuth);
        refresh(true);
        // Each move is measured from the previous one, so the angles add up step by step.
        drag.last = point;
    }
    Default();
}

// Reports the background as erased, which prevents a flash of background colour between repaints.
BOOL cl_d1_window_box::OnEraseBkgnd(CDC*) { return TRUE; }
