// The library browser's owner-drawn faces: its image buttons, Place and Place Adjacent, the
// Place Adjacent wizard's caption bar and the placement compass.
#include <iterator>

#include "bridge/ruby_values.h"
#include "library/lib_select_dlg.h"
#include "library/opengl_imager.h"
#include "library/window_box.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "reports/quimbelorn_app.h"

namespace {

fpt operator+(const fpt& a, const fpt& b) { return fpt(a.x + b.x, a.y + b.y, a.z + b.z); }
fpt operator-(const fpt& a, const fpt& b) { return fpt(a.x - b.x, a.y - b.y, a.z - b.z); }

// The pictures of an image button: from the common application, a second look where the
// button has one, a picture of the tools' application loaded over the first, a tooltip.
struct button_images {
    int id;
    const char* image;
    const char* second_image;
    const char* tools_image;
    const char* tooltip;
};

// load_button_images makes one record from each row. The four rows counted from
// IDC_LIB_VERTICAL_FIRST must stay in the order of vertical_mode 0 to 3, because
// shows_second_image adds the mode to that first id.
const button_images button_table[] = {
    {31046, "view_iso.bmp", nullptr, nullptr, nullptr},
    {31045, "view_iso2.bmp", nullptr, nullptr, nullptr},
    {31047, "view_top.bmp", nullptr, nullptr, nullptr},
    {31050, "view_left.bmp", nullptr, nullptr, nullptr},
    {31048, "view_right.bmp", nullptr, nullptr, nullptr},
    {31042, "view_front.bmp", nullptr, nullptr, nullptr},
    {31049, "view_back.bmp", nullptr, nullptr, nullptr},
    {31052, "ccw.bmp", nullptr, nullptr, nullptr},
    {31053, "cw.bmp", nullptr, nullptr, nullptr},
    {IDC_LIB_PLACE_ADJACENT, "component.bmp", nullptr, nullptr, nullptr},
    {IDC_LIB_PLACE, "cursor_arrow.bmp", nullptr, nullptr, nullptr},
    {IDC_LIB_SPRAY, "spraypaint.bmp", nullptr, nullptr, nullptr},
    {IDC_LIB_EXPAND, "expand_tree.bmp", nullptr, nullptr, "Expand selection"},
    {IDC_LIB_COLLAPSE, "shrink_tree.bmp", nullptr, nullptr, "Collapse selection tree"},
    {IDC_LIB_WEB_SEARCH, "check.bmp", nullptr, "3d_search.bmp", "Find part"},
    {IDC_LIB_ADVANCED_SEARCH, "binocula.bmp", nullptr, nullptr, "Search for part..."},
    {IDC_LIB_REFRESH, "refresh.bmp", nullptr, nullptr, nullptr},
    {31054, "refresh.bmp", nullptr, nullptr, nullptr},
    {IDC_LIB_SECOND_PREVIEW, "wireframe.bmp", "solid.bmp", nullptr, nullptr},
    {IDC_LIB_THIRD_PREVIEW, "zoomin.bmp", "zoomout.bmp", nullptr, nullptr},
    {IDC_LIB_VERTICAL_FIRST, "z-tb.png", "z-tbs.png", nullptr, nullptr},
    {IDC_LIB_VERTICAL_FIRST + 1, "z-tt.png", "z-tts.png", nullptr, nullptr},
    {IDC_LIB_VERTICAL_FIRST + 2, "z-bb.png", "z-bbs.png", nullptr, nullptr},
    {IDC_LIB_VERTICAL_FIRST + 3, "z-bt.png", "z-bts.png", nullptr, nullptr},
};

// The button kind is a number in the low four bits of the style, not a set of flags. It has to be
// masked out and compared whole, as other kinds share some of its bits.
bool is_owner_drawn(HWND control) { return (GetWindowLong(control, GWL_STYLE) & 0xF) == BS_OWNERDRAW; }

// Whether the button shows its second picture now.
bool shows_second_image(int id) {
    // The two preview buttons need an imager as well as their switch, so without one they keep the
    // first picture. The vertical buttons behave as a group: with vertical_mode 2, the button at
    // IDC_LIB_VERTICAL_FIRST + 2 is the one that shows its second picture.
    const cl_quimbelorn_app& app = get_quimbelorn_app();
    if (id == IDC_LIB_SECOND_PREVIEW) return app.preview_imager && app.second_preview_switch;
    if (id == IDC_LIB_THIRD_PREVIEW) return app.preview_imager && app.third_preview_switch;
    return id == IDC_LIB_VERTICAL_FIRST + app.vertical_mode;
}

// A pen or brush selected into a context for one drawing step, deleted afterwards.
class selected_object {
public:
    // Takes over the object, which must be freshly created and not shared. Stock objects are
    // selected and put back by hand elsewhere in this code, since they are not ours to delete.
    selected_object(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
    ~selected_object() {
        // The old object goes back first, because GDI must not be asked to delete an object that
        // is still selected into a context.
        SelectObject(dc_, old_);
        DeleteObject(object_);
    }
    // A copy would restore and delete the same object a second time.
    selected_object(const selected_object&) = delete;
    selected_object& operator=(const selected_object&) = delete;

private:
    // The context is borrowed and has to outlive this object; object_ is owned.
    HDC dc_;
    HGDIOBJ object_;
    HGDIOBJ old_;
};

void line(HDC dc, POINT from, POINT to) {
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

void path(HDC dc, COLORREF colour, int width, std::initializer_list<POINT> points) {
    selected_object pen(dc, CreatePen(PS_SOLID, width, colour));
    Polyline(dc, std::data(points), int(points.size()));
}

// Fractions are cut off rather than rounded, so 10.9 becomes 10.
POINT whole(const fpt& p) { return POINT{LONG(p.x), LONG(p.y)}; }
POINT middle(POINT a, POINT b) { return POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Place and Place Adjacent: the picture at the right, a raised edge, the caption; on the
// button face, which the dialog's background would otherwise have to show through.
void draw_place_button(const DRAWITEMSTRUCT* item, lib_select_button& button, const char* caption) {
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const int side = r.bottom - r.top;
    CDC* cdc = CDC::FromHandle(dc);
    cdc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    // The picture gets a square as wide as the button is high, 4 pixels in from the right: a
    // button from 0 to 100 that is 24 high has its picture from 72 to 96.
    draw_ximage_button(cdc, RECT{r.right - 4 - side, r.top, r.right - 4, r.bottom}, &button.hover, item->itemState,
                       button.image, true, false);
    RECT edge = r;
    DrawEdge(dc, &edge, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT text{r.left + 6, r.top, r.right + 6, r.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    DrawText(dc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old_font);
}

// The wizard's caption bar, with its close box while the wizard is open.
void draw_wizard_bar(HDC dc, const RECT& item_rect, bool open) {
    RECT bar{item_rect.left, item_rect.top, item_rect.right, item_rect.top + 24};
    CDC::FromHandle(dc)->FillSolidRect(&bar, GetSysColor(COLOR_ACTIVECAPTION));
    RECT edge = bar;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    SetBkColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    // Taking 10 more pixels off the right while the close box is shown moves the centred caption 5
    // pixels to the left.
    RECT text{bar.left + 4, bar.top + 6, bar.right - 4 - (open ? 10 : 0), bar.bottom - 6};
    DrawText(dc, "Place Adjacent Wizard", -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old_font);
    if (!open) return;
    const RECT box{bar.right - 19, bar.top + 5, bar.right - 4, bar.top + 20};
    CDC::FromHandle(dc)->FillSolidRect(&box, RGB(255, 0, 0));
    {
        // The inner block ends this thin pen's life before the thicker one for the cross is
        // selected. The null brush keeps RoundRect from painting over the red.
        selected_object pen(dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, box.left, box.top, box.right, box.bottom, 5, 5);
        SelectObject(dc, old_brush);
    }
    selected_object pen(dc, CreatePen(PS_SOLID, 2, RGB(255, 255, 255)));
    line(dc, POINT{box.left + 4, box.top + 4}, POINT{box.right - 4, box.bottom - 4});
    line(dc, POINT{box.right - 4, box.top + 4}, POINT{box.left + 4, box.bottom - 4});
}

// One direction square of the compass, raised, or sunken for the current direction; the
// lit sides follow the compass's turning.
void draw_direction_square(HDC dc, const POINT q[4], double turning, bool sunken) {
    {
        selected_object brush(dc, CreateSolidBrush(sunken ? RGB(128, 128, 128) : GetSysColor(COLOR_BTNFACE)));
        HGDIOBJ old_pen = SelectObject(dc, GetStockObject(sunken ? BLACK_PEN : NULL_PEN));
        Polygon(dc, q, 4);
        SelectObject(dc, old_pen);
    }
    while (turning < -45) turning += 360;
    // The corner the lit sides start from: Q4 up to a turning of 45 degrees, then Q3, Q2, Q1.
    const int first = turning < 45 ? 3 : turning < 135 ? 2 : turning < 215 ? 1 : 0;
    // At a turning of 0 the start is q[3], so the lit sides of a raised square are its left and
    // top. At 90 first is 2 and they run q[2], q[3], q[0], which after the turn are again the left
    // and top sides on the screen.
    const POINT a = q[first], b = q[(first + 1) % 4], c = q[(first + 2) % 4], d = q[(first + 3) % 4];
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    // Swapping white and black is what makes the current square look pressed in.
    path(dc, sunken ? black : white, 2, {a, b, c});
    path(dc, sunken ? white : black, 2, {c, d, a});
}

}  // namespace

lib_select_button* cl_skp_lib_select_dlg::image_button(int id) {
    // Gives a borrowed pointer that buttons_ goes on owning, or null for an id without a record.
    // OnDrawItem relies on that null to move on to the wizard bar and the compass.
    for (const std::unique_ptr<lib_select_button>& button : buttons_)
        if (button->id == id) return button.get();
    return nullptr;
}

void cl_skp_lib_select_dlg::load_button_images() {
    for (const button_images& entry : button_table) {
        auto button = std::make_unique<lib_select_button>();
        button->id = entry.id;
        button->image.load_from_application("comm", entry.image);
        // Comes after the common picture because both load into the same image and the tools'
        // picture is meant to win.
        if (entry.tools_image) button->image.load_from_application("KvTools", entry.tools_image);
        if (entry.second_image) button->second_image.load_from_application("comm", entry.second_image);
        // The dialog's window must exist by now. A record is kept even when the control is missing
        // or not owner-drawn; it then goes without hover tracking and tooltip.
        HWND control = ::GetDlgItem(m_hWnd, entry.id);
        if (control && is_owner_drawn(control) && button->hover.SubclassWindow(control) && entry.tooltip)
            button->hover.set_tooltip_text(entry.tooltip, TRUE);
        // The records live on the heap, so the hover window's address stays the same when the
        // vector grows. The subclassed control depends on that address.
        buttons_.push_back(std::move(button));
    }
}

void cl_skp_lib_select_dlg::draw_image_button(lib_select_button& button, DRAWITEMSTRUCT* item) {
    if (button.id == IDC_LIB_PLACE || button.id == IDC_LIB_PLACE_ADJACENT) {
        draw_place_button(item, button, button.id == IDC_LIB_PLACE ? "Place   " : "Place Adjacent      ");
        return;
    }
    const bool second = shows_second_image(button.id);
    draw_ximage_button(CDC::FromHandle(item->hDC), item->rcItem, &button.hover, item->itemState,
                       second ? button.second_image : button.image, false, false);
}

void cl_skp_lib_select_dlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    // The preview is recognised by its window handle, so it is tested before the lookups by id.
    if (preview && item->hwndItem == preview->m_hWnd) {
        CDC dc;
        dc.Attach(item->hDC);
        preview->paint(&dc);
        // Without this the CDC would delete the context on destruction, although it belongs to
        // whoever sent the draw request.
        dc.Detach();
        return;
    }
    if (lib_select_button* button = image_button(id)) {
        draw_image_button(*button, item);
        return;
    }
    if (id == IDC_LIB_WIZARD) {
        draw_wizard_bar(item->hDC, item->rcItem, wizard);
        return;
    }
    if (id == IDC_LIB_COMPASS) {
        draw_compass(item);
        return;
    }
    CDialog::OnDrawItem(id, item);
}

void cl_skp_lib_select_dlg::draw_compass(DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    RECT square = item->rcItem;
    // The compass uses a square at the left of the control, as wide as the control is high.
    square.right = square.left + (square.bottom - square.top);
    CDC::FromHandle(dc)->FillSolidRect(&square, GetSysColor(COLOR_BTNFACE));
    // A sunken frame round the drawing.
    RECT r{square.left + 1, square.top + 1, square.right - 1, square.bottom - 1};
    path(dc, GetSysColor(COLOR_BTNSHADOW), 1, {POINT{r.left, r.bottom}, POINT{r.left, r.top}, POINT{r.right, r.top}});
    path(dc, GetSysColor(COLOR_WINDOW), 1, {POINT{r.left, r.bottom}, POINT{r.right, r.bottom}, POINT{r.right, r.top}});
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    path(dc, GetSysColor(COLOR_WINDOWFRAME), 1, {POINT{r.left, r.bottom}, POINT{r.left, r.top}, POINT{r.right, r.top}});
    const RECT circle{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    {
        selected_object pen(dc, CreatePen(PS_SOLID, 2, RGB(0, 0, 255)));
        HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Ellipse(dc, circle.left, circle.top, circle.right, circle.bottom);
        SelectObject(dc, old_brush);
    }
    const int cx = (circle.left + circle.right) / 2, cy = (circle.top + circle.bottom) / 2;
    // For a control 100 pixels high the frame steps in to 2..98 and the circle to 6..94, which
    // puts the centre at 50 and the radius at 44.
    const int radius = cx - circle.left;

    const cl_quimbelorn_app& app = get_quimbelorn_app();
    const cl_opengl_imager* imager = app.preview_imager;
    // Without geometry the drawing ends with the frame and circle, and compass_footprint keeps its
    // earlier values.
    if (!imager || !imager->has_geometry()) return;
    // Integer division throughout: a radius of 44 gives u = 14 and s = 5. s is half the side of a
    // direction square.
    const int u = radius / 3, s = 2 * u / 5;
    // These references write into the dialog's member, so the half sizes worked out while painting
    // remain there afterwards.
    double& hx = compass_footprint[0];
    double& hy = compass_footprint[1];
    compass_footprint_for(radius, imager->model_size.x, imager->model_size.y, hx, hy);

    // Offsets turn with the preview, so the red axis points where it shows the model's X axis.
    const double turning = -imager->x_axis_screen_angle;
    const fpt centre(cx, cy, 0);
    auto turned = [&](double x, double y) { return fpt(x, y, 0).rotate_z(turning); };

    const fpt f = turned(hx, 0), g = turned(0, hy);
    // The screen's y grows downwards, so adding g moves down. At a turning of 0 the corners are
    // lower left, lower right, upper right and upper left.
    const fpt corners[4] = {centre - f + g, centre + f + g, centre + f - g, centre - f - g};
    const POINT footprint[4] = {whole(corners[0]), whole(corners[1]), whole(corners[2]), whole(corners[3])};
    const COLORREF highlight = cl_ruby::get_rendering_option_COLORREF("HighlightColor", RGB(255, 255, 0));
    {
        selected_object pen(dc, CreatePen(PS_SOLID, 1, highlight));
        const int old_mode = SetPolyFillMode(dc, WINDING);
        {
            selected_object brush(dc, CreateSolidBrush(RGB(192, 192, 192)));
            Polygon(dc, footprint, 4);
        }
        // The hatch is a second pass over the grey fill. In opaque mode its gaps would be painted
        // with the background colour and hide that grey.
        const int old_background = SetBkMode(dc, TRANSPARENT);
        {
            selected_object brush(dc, CreateHatchBrush(HS_BDIAGONAL, highlight));
            Polygon(dc, footprint, 4);
        }
        SetBkMode(dc, old_background);
        SetPolyFillMode(dc, old_mode);
    }

    const POINT from{cx, cy};
    struct axis {
        COLORREF colour;
        int style, width;
        double x, y;
    };
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    // The positive half of each axis is solid and the negative half dotted; green's positive end
    // is at -radius because up is negative y. The dotted pens must stay 1 wide, as CreatePen draws
    // wider ones solid.
    for (const axis& a : {axis{red, PS_SOLID, 2, double(radius), 0}, axis{red, PS_DOT, 1, -double(radius), 0},
                          axis{green, PS_SOLID, 2, 0, -double(radius)}, axis{green, PS_DOT, 1, 0, double(radius)}}) {
        selected_object pen(dc, CreatePen(a.style, a.width, a.colour));
        line(dc, from, whole(centre + turned(a.x, a.y)));
    }

    // A square at each side of the footprint for the directions 0 to 7: corner and offset.
    struct square_place {
        int corner, x, y;
    };
    // At a turning of 0 the numbers run counterclockwise from the lower left: 0 and 1 below the
    // footprint, 2 and 3 at its right, 4 and 5 above, 6 and 7 at its left. Direction 0 takes the
    // lower left corner and moves s right and s down, so its square touches the bottom edge from
    // below and starts level with the corner.
    const square_place places[8] = {{0, s, s},  {1, -s, s},  {1, s, -s}, {2, s, s},
                                    {2, -s, -s}, {3, s, -s}, {3, -s, s}, {0, -s, -s}};
    const fpt e1 = turned(s, 0), e2 = turned(0, s);
    // Fills q clockwise from the upper left, as seen at a turning of 0, and returns the square's
    // centre. draw_direction_square and the marker's choice of side both depend on this order.
    auto square_of = [&](int direction, POINT q[4]) {
        const square_place& p = places[direction];
        const fpt m = corners[p.corner] + turned(p.x, p.y);
        q[0] = whole(m - e1 - e2), q[1] = whole(m + e1 - e2), q[2] = whole(m + e1 + e2), q[3] = whole(m - e1 + e2);
        return whole(m);
    };
    POINT q[4];
    // All eight are drawn raised first; the current one is then painted again, sunken, on top.
    for (int direction = 0; direction < 8; ++direction) {
        square_of(direction, q);
        draw_direction_square(dc, q, turning, false);
    }
    const int current = app.place_adjacent_direction;
    // A direction outside 0 to 7 leaves the compass without a sunken square or marker, and keeps
    // places from being read past its end.
    if (current < 0 || current >= 8) return;
    const POINT m = square_of(current, q);
    draw_direction_square(dc, q, turning, true);
    // The marker points to the side the part's rotation faces.
    int rotation = int(app.rotation + 0.9);
    while (rotation < 0) rotation += 360;
    while (rotation >= 360) rotation -= 360;
    // At a turning of 0 these are the right side for 90, the top for 180 and the left for 270. The
    // comparisons are exact, so 0 and all other angles mark the bottom.
    const POINT side = rotation == 90    ? middle(q[1], q[2])
                       : rotation == 180 ? middle(q[0], q[1])
                       : rotation == 270 ? middle(q[3], q[0])
                                         : middle(q[2], q[3]);
    // The marker is a line from the centre of the current square to the middle of the chosen side.
    path(dc, RGB(255, 255, 255), 2, {m, side});
}
