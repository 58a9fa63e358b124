/*
 * Draws GDI-style calls with cairo: handles are pointers to heap objects, kept in sets so that a
 * handle can be checked before it is used. A window's DC draws on the surface last registered with
 * set_paint_target, or on a 1x1 scratch image if there is none; a memory DC draws on the bitmap
 * selected into it. Drawing calls look up the DC, set a cairo source from its pen, brush or a
 * colour, then fill pixel-aligned boxes or a path. DC attributes live beside the cairo state, and
 * SaveDC and RestoreDC must move both together. DeleteObject refuses stock objects and anything
 * currently selected in a live DC.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <cstdio>

#include "platform/gdi_internal.h"
#include "platform/window_internal.h"

namespace {

// Tells where a window's DCs draw while a target is registered. The surface is a plain pointer
// with no reference taken, so it must outlive the entry.
struct paint_target {
    cairo_surface_t* surface;
    // Surface position of the window DC's (0, 0).
    POINT origin;
    // In surface coordinates like origin, not relative to the window; window_context subtracts
    // origin before clipping.
    RECT clip;
};

// Registry of live GDI objects and the test for a valid handle: an object missing here is rejected
// by SelectObject, DeleteObject and FillRect alike. Being a function static, it is built on first
// use, whatever the order of static initialisation.
std::set<gdi_object*>& objects() {
    static std::set<gdi_object*> all;
    return all;
}

// Live DCs. DeleteObject also walks this set to see whether an object is still selected.
std::set<device_context*>& contexts() {
    static std::set<device_context*> all;
    return all;
}

std::map<HWND, paint_target>& paint_targets() {
    static std::map<HWND, paint_target> targets;
    return targets;
}

// One shared pixel for DCs that have nowhere to draw, so that cairo calls on them still have a
// valid surface. It is kept for the life of the process.
cairo_surface_t* scratch_surface() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    return surface;
}

template <class Object>
Object* add_object(Object* object) {
    objects().insert(object);
    return object;
}

// Width is raised to at least 1, so CreatePen with width 0 gives a one-pixel pen. The mask drops
// the top byte of the COLORREF and leaves the three colour channels.
gdi_pen* make_pen(int style, int width, COLORREF color, bool stock) {
    gdi_pen* pen = add_object(new gdi_pen);
    pen->style = style;
    pen->width = std::max(1, width);
    pen->color = color & 0xFFFFFF;
    pen->stock = stock;
    return pen;
}

// A negative hatch means a solid brush; 0 and up select a pattern in set_brush_source. A null
// brush still exists as an object, and drawing code has to test the flag.
gdi_brush* make_brush(COLORREF color, int hatch, bool null, bool stock) {
    gdi_brush* brush = add_object(new gdi_brush);
    brush->color = color & 0xFFFFFF;
    brush->hatch = hatch;
    brush->null = null;
    brush->stock = stock;
    return brush;
}

// Rebuilds the matrix from identity, so repeated calls do not add up. The matrix stays a pure
// translation, which keeps one user unit equal to one pixel; set_brush_source relies on this when
// it reads only x0 and y0.
void apply_origin(device_context* dc) {
    cairo_identity_matrix(dc->cr);
    cairo_translate(dc->cr, dc->device_origin.x + dc->attributes.origin.x,
                    dc->device_origin.y + dc->attributes.origin.y);
}

// Starting point for window, memory and surface DCs alike. cairo_create takes its own reference to
// the surface, which lasts until DeleteDC destroys cr.
device_context* new_context(cairo_surface_t* surface, POINT device_origin) {
    auto* dc = new device_context;
    dc->surface = surface;
    dc->cr = cairo_create(surface);
    // Without this, edges that fall between pixels would blend with the background instead of
    // giving hard GDI-style pixels.
    cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_NONE);
    dc->device_origin = device_origin;
    dc->attributes.pen = static_cast<gdi_pen*>(GetStockObject(BLACK_PEN));
    dc->attributes.brush = static_cast<gdi_brush*>(GetStockObject(WHITE_BRUSH));
    dc->attributes.font = static_cast<gdi_font*>(GetStockObject(SYSTEM_FONT));
    apply_origin(dc);
    contexts().insert(dc);
    return dc;
}

// Makes a new DC on each call, so attributes set on one DC do not carry over to the next, and each
// one has to be released.
HDC window_context(HWND hwnd) {
    auto found = paint_targets().find(hwnd);
    if (found == paint_targets().end()) {
        device_context* dc = new_context(scratch_surface(), POINT{});
        dc->window = hwnd;
        return dc;
    }
    const paint_target& target = found->second;
    device_context* dc = new_context(target.surface, target.origin);
    dc->window = hwnd;
    // The matrix already adds target.origin, so it is taken off here: with origin.x 30 and
    // clip.left 40 the box starts at user x 10, which lands on surface x 40.
    cairo_rectangle(dc->cr, target.clip.left - target.origin.x, target.clip.top - target.origin.y,
                    target.clip.right - target.clip.left, target.clip.bottom - target.clip.top);
    cairo_clip(dc->cr);
    // The window's own font replaces the system font only while its handle is still live and
    // really is a font; a stale handle leaves the default in place.
    if (window_record* record = find_window(hwnd); record && record->font)
        if (gdi_object* font = find_gdi_object(record->font); font && font->kind == OBJ_FONT)
            dc->attributes.font = static_cast<gdi_font*>(font);
    return dc;
}

// Sets the source on dc->cr without touching its current path, so a path built earlier can still
// be filled. A hatch is drawn into an 8x8 tile that repeats.
void set_brush_source(device_context* dc, gdi_brush* brush) {
    if (brush->hatch < 0) {
        set_source_color(dc->cr, brush->color);
        return;
    }
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* t = cairo_create(tile);
    // In OPAQUE mode the gaps take the background colour; otherwise they stay transparent, which
    // is why the tile needs an alpha channel.
    if (dc->attributes.bk_mode == OPAQUE) {
        set_source_color(t, dc->attributes.bk_color);
        cairo_paint(t);
    }
    set_source_color(t, brush->color);
    for (int i = 0; i < 8; ++i) {
        auto dot = [&](int x, int y) { cairo_rectangle(t, x, y, 1, 1); };
        switch (brush->hatch) {
            case HS_HORIZONTAL: dot(i, 7); break;
            case HS_VERTICAL: dot(7, i); break;
            case HS_FDIAGONAL: dot(i, i); break;
            case HS_BDIAGONAL: dot(7 - i, i); break;
            // Both strokes meet at (7, 7), so that box is added twice; cairo's default winding
            // rule still fills it.
            case HS_CROSS:
                dot(i, 7);
                dot(7, i);
                break;
            // Takes the remaining hatch value, both diagonals at once. CreateHatchBrush clamps to
            // 0 to 5, so nothing outside that range comes from there.
            default:
                dot(i, i);
                dot(7 - i, i);
                break;
        }
    }
    cairo_fill(t);
    cairo_destroy(t);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t matrix;
    cairo_get_matrix(dc->cr, &matrix);
    cairo_matrix_t pattern_matrix;
    // A pattern matrix maps user space to tile space. Adding the DC's translation gives surface
    // coordinates, so the hatch is fixed to the surface and lines up between areas drawn with
    // different origins.
    cairo_matrix_init_translate(&pattern_matrix, matrix.x0, matrix.y0);
    cairo_pattern_set_matrix(pattern, &pattern_matrix);
    cairo_set_source(dc->cr, pattern);
    // The DC's cairo context now holds its own reference to the pattern, and the pattern holds one
    // to the tile, so both local references can go.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
}

void fill_box(device_context* dc, double x, double y, double w, double h) {
    cairo_rectangle(dc->cr, x, y, w, h);
    cairo_fill(dc->cr);
}

// A pen line from (x0, y0) to (x1, y1), the end point left out as GDI does.
void pen_line(device_context* dc, int x0, int y0, int x1, int y1) {
    gdi_pen* pen = dc->attributes.pen;
    if (pen->style == PS_NULL) return;
    set_source_color(dc->cr, pen->color);
    int w = pen->width;
    // Integer division on purpose of whole pixels: width 3 at y 10 covers rows 9 to 11, and width
    // 4 covers 9 to 12, with the extra row below.
    double half = (w - 1) / 2;
    if (y0 == y1 && pen->style == PS_SOLID) {
        if (x0 == x1) return;
        // Keeps the start pixel and drops the end pixel in either direction: 2 to 5 fills 2, 3, 4,
        // while 5 to 2 starts at 3 and fills 3, 4, 5.
        int left = x1 > x0 ? x0 : x1 + 1;
        fill_box(dc, left, y0 - half, std::abs(x1 - x0), w);
    } else if (x0 == x1 && pen->style == PS_SOLID) {
        int top = y1 > y0 ? y0 : y1 + 1;
        fill_box(dc, x0 - half, top, w, std::abs(y1 - y0));
    } else {
        // Sloped or non-solid lines go through a cairo stroke. The save and restore keep the dash
        // and cap from leaking into later strokes, such as the one in fill_and_outline_path, which
        // sets only the width.
        cairo_save(dc->cr);
        cairo_set_line_width(dc->cr, w);
        cairo_set_line_cap(dc->cr, CAIRO_LINE_CAP_BUTT);
        if (pen->style == PS_DASH) {
            double dashes[] = {6, 2};
            cairo_set_dash(dc->cr, dashes, 2, 0);
        } else if (pen->style == PS_DOT) {
            double dashes[] = {1, 1};
            cairo_set_dash(dc->cr, dashes, 2, 0);
        }
        // The half-pixel shift runs the line through pixel centres rather than along the grid
        // lines between them.
        cairo_move_to(dc->cr, x0 + 0.5, y0 + 0.5);
        cairo_line_to(dc->cr, x1 + 0.5, y1 + 0.5);
        cairo_stroke(dc->cr);
        cairo_restore(dc->cr);
    }
}

// Looked up by position with the COLOR_ index, so order matters: index 13 gives RGB(10, 36, 106).
// Inserting an entry shifts all those after it.
const COLORREF system_colors[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
    RGB(212, 208, 200),
};
const int system_color_count = int(sizeof(system_colors) / sizeof(system_colors[0]));

// Fills the current path with the brush and outlines it with the pen, then clears it.
void fill_and_outline_path(device_context* dc) {
    if (!dc->attributes.brush->null) {
        set_brush_source(dc, dc->attributes.brush);
        // Preserve keeps the path for the stroke below; a plain fill would consume it.
        cairo_fill_preserve(dc->cr);
    }
    if (dc->attributes.pen->style != PS_NULL) {
        set_source_color(dc->cr, dc->attributes.pen->color);
        cairo_set_line_width(dc->cr, dc->attributes.pen->width);
        cairo_stroke(dc->cr);
    }
    // Needed when the pen is null, since no stroke has then consumed the path and it would join
    // the next shape.
    cairo_new_path(dc->cr);
}

}  // namespace

// Drops only the bitmap's own reference; a cairo context still drawing on the surface holds
// another.
gdi_bitmap::~gdi_bitmap() {
    if (surface) cairo_surface_destroy(surface);
}

HDC create_surface_context(cairo_surface_t* surface, POINT origin) { return new_context(surface, origin); }

// Lets code elsewhere enter its own objects. GetStockObject depends on this for fonts, because it
// passes the result of CreateFontIndirect through find_gdi_object.
void register_gdi_object(gdi_object* object) { objects().insert(object); }

// The pointer is compared with the live set before anything reads through it, so a null or deleted
// handle gives null rather than a bad access.
device_context* find_dc(HDC hdc) {
    auto* dc = static_cast<device_context*>(hdc);
    return contexts().count(dc) ? dc : nullptr;
}

gdi_object* find_gdi_object(HGDIOBJ object) {
    auto* found = static_cast<gdi_object*>(object);
    return objects().count(found) ? found : nullptr;
}

void set_source_color(cairo_t* cr, COLORREF color) {
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// A second call for the same window replaces its target. DCs already open keep the surface, origin
// and clip they were made with.
void set_paint_target(HWND hwnd, cairo_surface_t* surface, POINT origin, RECT clip) {
    paint_targets()[hwnd] = paint_target{surface, origin, clip};
}

// Call this before the surface goes away, as the map holds only a bare pointer. Later DCs for the
// window fall back to the scratch surface.
void clear_paint_target(HWND hwnd) { paint_targets().erase(hwnd); }

// rcPaint is the client rectangle, not the target's clip, and fErase is FALSE, so the caller is
// not asked to erase. With a null paint the DC is still returned, and the caller must release it
// itself.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    HDC hdc = window_context(hwnd);
    if (paint) {
        paint->hdc = hdc;
        paint->fErase = FALSE;
        GetClientRect(hwnd, &paint->rcPaint);
    }
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) { return paint ? ReleaseDC(hwnd, paint->hdc) : FALSE; }

HDC GetDC(HWND hwnd) { return window_context(hwnd); }

// The window is not checked against the DC; releasing simply deletes it, since GetDC makes a fresh
// one each time.
int ReleaseDC(HWND hwnd, HDC hdc) { return DeleteDC(hdc); }

// The memory flag is what lets SelectObject accept a bitmap. Until one is selected, drawing goes
// to the scratch pixel.
HDC CreateCompatibleDC(HDC hdc) {
    device_context* dc = new_context(scratch_surface(), POINT{});
    dc->memory = true;
    return dc;
}

BOOL DeleteDC(HDC hdc) {
    device_context* dc = find_dc(hdc);
    if (!dc) return FALSE;
    cairo_destroy(dc->cr);
    contexts().erase(dc);
    delete dc;
    return TRUE;
}

// Pushes cairo's state (clip, matrix) and the attributes as a pair. The result is the new depth,
// counted from 1, and can be passed to RestoreDC.
int SaveDC(HDC hdc) {
    device_context* dc = find_dc(hdc);
    if (!dc) return 0;
    cairo_save(dc->cr);
    dc->saved.push_back(dc->attributes);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    device_context* dc = find_dc(hdc);
    if (!dc || dc->saved.empty()) return FALSE;
    // Negative values count back from the top: with 3 saved levels, -1 gives 3 and pops one, while
    // 1 pops all three. Going back too far, such as -5, wraps to a huge unsigned number, which the
    // next check rejects.
    size_t level = saved < 0 ? dc->saved.size() + 1 + saved : size_t(saved);
    if (level < 1 || level > dc->saved.size()) return FALSE;
    // Unwinds one level at a time so each attribute set is matched by one cairo_restore; the last
    // one popped is the state that was asked for.
    while (dc->saved.size() >= level) {
        dc->attributes = dc->saved.back();
        dc->saved.pop_back();
        cairo_restore(dc->cr);
    }
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    device_context* dc = find_dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->attributes.origin;
    dc->attributes.origin = POINT{x, y};
    // The matrix must be rebuilt at once, because drawing uses cr and not the stored origin. The
    // clip stays where it was on the surface.
    apply_origin(dc);
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    device_context* dc = find_dc(hdc);
    if (!dc) return FALSE;
    // The old origin is read and reported by SetViewportOrgEx before it stores the sum.
    return SetViewportOrgEx(hdc, dc->attributes.origin.x + dx, dc->attributes.origin.y + dy, old);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    device_context* dc = find_dc(hdc);
    if (!dc) return 0;
    cairo_rectangle(dc->cr, left, top, right - left, bottom - top);
    // cairo_clip intersects with the existing clip, so this can only shrink the area; RestoreDC
    // brings a saved larger clip back. It also consumes the rectangle path.
    cairo_clip(dc->cr);
    return 2;  // a simple region
}

// Objects are made on first request and cached, so an index gives the same handle each time.
// Unknown indexes return null and are not cached.
HGDIOBJ GetStockObject(int index) {
    static std::map<int, gdi_object*> stock;
    auto found = stock.find(index);
    if (found != stock.end()) return found->second;
    gdi_object* object = nullptr;
    switch (index) {
        case WHITE_BRUSH: object = make_brush(RGB(255, 255, 255), -1, false, true); break;
        case LTGRAY_BRUSH: object = make_brush(RGB(192, 192, 192), -1, false, true); break;
        case GRAY_BRUSH: object = make_brush(RGB(128, 128, 128), -1, false, true); break;
        case DKGRAY_BRUSH: object = make_brush(RGB(64, 64, 64), -1, false, true); break;
        case BLACK_BRUSH: object = make_brush(RGB(0, 0, 0), -1, false, true); break;
        case NULL_BRUSH: object = make_brush(0, -1, true, true); break;
        case WHITE_PEN: object = make_pen(PS_SOLID, 1, RGB(255, 255, 255), true); break;
        case BLACK_PEN: object = make_pen(PS_SOLID, 1, RGB(0, 0, 0), true); break;
        case NULL_PEN: object = make_pen(PS_NULL, 1, 0, true); break;
        case SYSTEM_FONT: {
            LOGFONT log;
            log.lfHeight = 16;  // the face itself is the bold system face
            snprintf(log.lfFaceName, sizeof(log.lfFaceName), "%s", "System");
            object = find_gdi_object(CreateFontIndirect(&log));
            break;
        }
        case ANSI_VAR_FONT: {
            LOGFONT log;
            log.lfHeight = 13;
            snprintf(log.lfFaceName, sizeof(log.lfFaceName), "%s", "MS Sans Serif");
            object = find_gdi_object(CreateFontIndirect(&log));
            break;
        }
        case DEFAULT_GUI_FONT: {
            LOGFONT log;
            log.lfHeight = -11;
            snprintf(log.lfFaceName, sizeof(log.lfFaceName), "%s", "MS Shell Dlg");
            object = find_gdi_object(CreateFontIndirect(&log));
            break;
        }
        default: return nullptr;
    }
    // Marks fonts too, which unlike the pens and brushes above were not created as stock. It needs
    // a non-null object, so CreateFontIndirect must return a registered font.
    object->stock = true;
    stock[index] = object;
    return object;
}

// Returns the object that was selected before, so the caller can put it back. The DC does not take
// ownership.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    device_context* dc = find_dc(hdc);
    gdi_object* object = find_gdi_object(handle);
    if (!dc || !object) return nullptr;
    dc_attributes& a = dc->attributes;
    switch (object->kind) {
        case OBJ_PEN: return std::exchange(a.pen, static_cast<gdi_pen*>(object));
        case OBJ_BRUSH: return std::exchange(a.brush, static_cast<gdi_brush*>(object));
        case OBJ_FONT: return std::exchange(a.font, static_cast<gdi_font*>(object));
        case OBJ_BITMAP: {
            if (!dc->memory) return nullptr;
            gdi_bitmap* old = dc->bitmap;
            dc->bitmap = static_cast<gdi_bitmap*>(object);
            // A cairo context is tied to one surface, so a new bitmap needs a new context.
            // Antialiasing and the origin are set again because the new one starts with cairo's
            // defaults; the old clip is gone.
            cairo_destroy(dc->cr);
            dc->surface = dc->bitmap->surface;
            dc->cr = cairo_create(dc->surface);
            cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_NONE);
            apply_origin(dc);
            // With no earlier bitmap, a new 1x1 one is returned so that success never looks like
            // the null failure result.
            return old ? static_cast<HGDIOBJ>(old) : static_cast<HGDIOBJ>(create_bitmap(1, 1));
        }
        default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT kind) {
    device_context* dc = find_dc(hdc);
    if (!dc) return nullptr;
    switch (kind) {
        case OBJ_PEN: return dc->attributes.pen;
        case OBJ_BRUSH: return dc->attributes.brush;
        case OBJ_FONT: return dc->attributes.font;
        case OBJ_BITMAP: return dc->bitmap;
        default: return nullptr;
    }
}

// Fails for stock objects and for objects selected in a live DC, so callers must select something
// else first.
BOOL DeleteObject(HGDIOBJ handle) {
    gdi_object* object = find_gdi_object(handle);
    if (!object || object->stock) return FALSE;
    for (device_context* dc : contexts()) {
        dc_attributes& a = dc->attributes;
        if (a.pen == object || a.brush == object || a.font == object || dc->bitmap == object) return FALSE;
    }
    // Unregister before freeing, so the set never holds a dangling pointer. The delete goes
    // through a gdi_object pointer, which needs a virtual destructor for gdi_bitmap to release its
    // surface.
    objects().erase(object);
    delete object;
    return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF color) { return make_pen(style, width, color, false); }

HBRUSH CreateSolidBrush(COLORREF color) { return make_brush(color, -1, false, false); }

// Clamping keeps the value non-negative, so a bad hatch cannot turn into the solid brush marked by
// -1.
HBRUSH CreateHatchBrush(int hatch, COLORREF color) { return make_brush(color, std::clamp(hatch, 0, 5), false, false); }

// Sizes below 1 become 1, so a zero or negative request still yields a usable surface.
HBITMAP create_bitmap(int width, int height) {
    gdi_bitmap* bitmap = add_object(new gdi_bitmap);
    bitmap->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, width), std::max(1, height));
    return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) { return create_bitmap(width, height); }

// Hands out a pointer into the surface's own memory, not a copy, so it is valid only while the
// bitmap lives. Rows are stride bytes apart, which may be more than width * 4.
BOOL get_bitmap_pixels(HBITMAP handle, BITMAP_PIXELS* pixels) {
    gdi_object* object = find_gdi_object(handle);
    if (!object || object->kind != OBJ_BITMAP || !pixels) return FALSE;
    cairo_surface_t* surface = static_cast<gdi_bitmap*>(object)->surface;
    // Finishes pending cairo drawing before the memory is read directly.
    cairo_surface_flush(surface);
    pixels->width = cairo_image_surface_get_width(surface);
    pixels->height = cairo_image_surface_get_height(surface);
    pixels->stride = cairo_image_surface_get_stride(surface);
    pixels->bits = cairo_image_surface_get_data(surface);
    return TRUE;
}

// Returns the previous colour, or 0 for a bad DC, which cannot be told apart from black.
COLORREF SetTextColor(HDC hdc, COLORREF color) {
    device_context* dc = find_dc(hdc);
    return dc ? std::exchange(dc->attributes.text_color, color) : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    device_context* dc = find_dc(hdc);
    return dc ? std::exchange(dc->attributes.bk_color, color) : 0;
}

COLORREF GetTextColor(HDC hdc) {
    device_context* dc = find_dc(hdc);
    return dc ? dc->attributes.text_color : 0;
}

COLORREF GetBkColor(HDC hdc) {
    device_context* dc = find_dc(hdc);
    return dc ? dc->attributes.bk_color : 0;
}

int SetBkMode(HDC hdc, int mode) {
    device_context* dc = find_dc(hdc);
    return dc ? std::exchange(dc->attributes.bk_mode, mode) : 0;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    device_context* dc = find_dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->attributes.position;
    dc->attributes.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    device_context* dc = find_dc(hdc);
    if (!dc) return FALSE;
    pen_line(dc, dc->attributes.position.x, dc->attributes.position.y, x, y);
    // The position moves even when a null pen draws nothing, so chained calls continue from the
    // right place.
    dc->attributes.position = POINT{x, y};
    return TRUE;
}

// Neither uses nor moves the current position. Each segment leaves out its end, which the next one
// draws as its start, so the final point stays unpainted.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
    device_context* dc = find_dc(hdc);
    if (!dc || count < 2) return FALSE;
    for (int i = 1; i < count; ++i) pen_line(dc, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return TRUE;
}

int SetPolyFillMode(HDC hdc, int mode) {
    device_context* dc = find_dc(hdc);
    // An unknown mode is refused and leaves the old one in force; 0 signals failure.
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    return std::exchange(dc->attributes.poly_fill_mode, mode);
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    device_context* dc = find_dc(hdc);
    if (!dc || count < 2) return FALSE;
    if (!dc->attributes.brush->null) {
        cairo_new_path(dc->cr);
        // After cairo_new_path there is no current point, so the first cairo_line_to acts as a
        // move.
        for (int i = 0; i < count; ++i) cairo_line_to(dc->cr, points[i].x + 0.5, points[i].y + 0.5);
        cairo_close_path(dc->cr);
        set_brush_source(dc, dc->attributes.brush);
        cairo_set_fill_rule(dc->cr, dc->attributes.poly_fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                                              : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(dc->cr);
    }
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        // The modulo joins the last point to the first. Going round in order, each edge's missing
        // end pixel is the start pixel of the next.
        const POINT& b = points[(i + 1) % count];
        pen_line(dc, a.x, a.y, b.x, b.y);
    }
    return TRUE;
}

// Right and bottom are exclusive, and the frame lies wholly inside the box: for 0 to 10 with a pen
// of width 2, the right side covers columns 8 and 9.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    device_context* dc = find_dc(hdc);
    if (!dc) return FALSE;
    if (!dc->attributes.brush->null) {
        set_brush_source(dc, dc->attributes.brush);
        fill_box(dc, left, top, right - left, bottom - top);
    }
    gdi_pen* pen = dc->attributes.pen;
    if (pen->style != PS_NULL) {
        set_source_color(dc->cr, pen->color);
        int w = pen->width;
        fill_box(dc, left, top, right - left, w);
        fill_box(dc, left, bottom - w, right - left, w);
        fill_box(dc, left, top, w, bottom - top);
        fill_box(dc, right - w, top, w, bottom - top);
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    device_context* dc = find_dc(hdc);
    if (!dc || right <= left || bottom <= top) return FALSE;
    cairo_save(dc->cr);
    cairo_translate(dc->cr, (left + right) / 2.0, (top + bottom) / 2.0);
    // A unit circle is scaled so the outline runs through the outer pixels' centres: left 0 and
    // right 11 give centre 5.5 and radius 5, from 0.5 to 10.5.
    cairo_scale(dc->cr, (right - left - 1) / 2.0, (bottom - top - 1) / 2.0);
    cairo_arc(dc->cr, 0, 0, 1, 0, 2 * M_PI);
    // The path keeps its shape, but the scale must be undone before stroking, or it would stretch
    // the pen width.
    cairo_restore(dc->cr);
    fill_and_outline_path(dc);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    device_context* dc = find_dc(hdc);
    if (!dc || right <= left || bottom <= top) return FALSE;
    // The outline runs through the centres of the outer pixels, as the ellipse's does.
    const double x0 = left + 0.5, y0 = top + 0.5, x1 = right - 0.5, y1 = bottom - 0.5;
    // width and height are the full size of the corner ellipse, so they are limited to the box and
    // halved: width 30 in a box 20 wide gives a radius of 10.
    const double rx = std::min(std::max(width, 0), right - left) / 2.0;
    const double ry = std::min(std::max(height, 0), bottom - top) / 2.0;
    cairo_new_path(dc->cr);
    // Without a radius the corners are square; scaling by zero would put cairo into an error
    // state.
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(dc->cr, x0, y0, x1 - x0, y1 - y0);
    } else {
        auto corner = [&](double cx, double cy, double from) {
            cairo_save(dc->cr);
            cairo_translate(dc->cr, cx, cy);
            cairo_scale(dc->cr, rx, ry);
            cairo_arc(dc->cr, 0, 0, 1, from, from + M_PI / 2);
            cairo_restore(dc->cr);
        };
        // Clockwise from the top right, each arc covering a quarter turn. cairo_arc links each
        // start to the previous end by a straight line, which forms the sides.
        corner(x1 - rx, y0 + ry, -M_PI / 2);
        corner(x1 - rx, y1 - ry, 0);
        corner(x0 + rx, y1 - ry, M_PI / 2);
        corner(x0 + rx, y0 + ry, M_PI);
        cairo_close_path(dc->cr);
    }
    fill_and_outline_path(dc);
    return TRUE;
}

// Uses the brush passed in and leaves the DC's selected one alone. A null brush counts as success
// but paints nothing.
int FillRect(HDC hdc, const RECT* rect, HBRUSH handle) {
    device_context* dc = find_dc(hdc);
    gdi_object* object = find_gdi_object(handle);
    if (!dc || !rect || !object || object->kind != OBJ_BRUSH) return 0;
    auto* brush = static_cast<gdi_brush*>(object);
    if (brush->null) return 1;
    set_brush_source(dc, brush);
    fill_box(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH handle) {
    device_context* dc = find_dc(hdc);
    gdi_object* object = find_gdi_object(handle);
    if (!dc || !rect || !object || object->kind != OBJ_BRUSH) return 0;
    set_brush_source(dc, static_cast<gdi_brush*>(object));
    int w = rect->right - rect->left;
    int h = rect->bottom - rect->top;
    // The frame is one pixel thick and inside the rectangle, hence bottom - 1 and right - 1.
    fill_box(dc, rect->left, rect->top, w, 1);
    fill_box(dc, rect->left, rect->bottom - 1, w, 1);
    fill_box(dc, rect->left, rect->top, 1, h);
    fill_box(dc, rect->right - 1, rect->top, 1, h);
    return 1;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    device_context* dc = find_dc(hdc);
    if (!dc) return COLORREF(-1);
    set_source_color(dc->cr, color);
    fill_box(dc, x, y, 1, 1);
    return color;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    device_context* dc = find_dc(hdc);
    if (!dc) return COLORREF(-1);
    double dx = x, dy = y;
    // The surface is read directly, so the DC's translation has to be applied by hand.
    cairo_user_to_device(dc->cr, &dx, &dy);
    int px = int(dx), py = int(dy);
    cairo_surface_flush(dc->surface);
    // Also catches surfaces that are not images, for which cairo reports a width and height of 0.
    if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(dc->surface) ||
        py >= cairo_image_surface_get_height(dc->surface))
        return COLORREF(-1);
    const BYTE* p =
        cairo_image_surface_get_data(dc->surface) + py * cairo_image_surface_get_stride(dc->surface) + px * 4;
    // RGB24 pixels are 32-bit words, stored as blue, green, red, unused on a little-endian
    // machine.
    return RGB(p[2], p[1], p[0]);
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
    device_context* dc = find_dc(hdc);
    if (!dc || !rect) return FALSE;
    RECT r = *rect;
    // Draws one pixel ring on the sides in flags, then shrinks r by those sides so the next ring
    // fits inside. Bottom and right come last and so win the shared corners.
    auto ring = [&](COLORREF top_left, COLORREF bottom_right) {
        set_source_color(dc->cr, top_left);
        if (flags & BF_TOP) fill_box(dc, r.left, r.top, r.right - r.left, 1);
        if (flags & BF_LEFT) fill_box(dc, r.left, r.top, 1, r.bottom - r.top);
        set_source_color(dc->cr, bottom_right);
        if (flags & BF_BOTTOM) fill_box(dc, r.left, r.bottom - 1, r.right - r.left, 1);
        if (flags & BF_RIGHT) fill_box(dc, r.right - 1, r.top, 1, r.bottom - r.top);
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    };
    if (edge & BDR_RAISEDOUTER)
        ring(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    else if (edge & BDR_SUNKENOUTER)
        ring(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
    // The inner ring works on the already reduced r. With both rings on all four sides, a 0 to 20
    // box leaves 2 to 18 for the middle.
    if (edge & BDR_RAISEDINNER)
        ring(GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
    else if (edge & BDR_SUNKENINNER)
        ring(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    if (flags & BF_MIDDLE) {
        set_source_color(dc->cr, GetSysColor(COLOR_BTNFACE));
        fill_box(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // Gives the caller the area left inside the rings, for drawing content.
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    device_context* dc = find_dc(hdc);
    if (!dc || !rect) return FALSE;
    set_source_color(dc->cr, RGB(0, 0, 0));
    // Stepping by 2 makes the dots: left 0 and right 5 paint x 0, 2 and 4.
    for (int x = rect->left; x < rect->right; x += 2) {
        fill_box(dc, x, rect->top, 1, 1);
        fill_box(dc, x, rect->bottom - 1, 1, 1);
    }
    for (int y = rect->top; y < rect->bottom; y += 2) {
        fill_box(dc, rect->left, y, 1, 1);
        fill_box(dc, rect->right - 1, y, 1, 1);
    }
    return TRUE;
}

int SetStretchBltMode(HDC hdc, int mode) {
    device_context* dc = find_dc(hdc);
    return dc ? std::exchange(dc->attributes.stretch_mode, mode) : 0;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth, int sheight,
                DWORD rop) {
    device_context* to = find_dc(dest);
    if (!to) return FALSE;
    // A pattern fill needs no source, so it is handled before the source DC is checked and source
    // may be null.
    if (rop == PATCOPY) {
        set_brush_source(to, to->attributes.brush);
        fill_box(to, x, y, width, height);
        return TRUE;
    }
    device_context* from = find_dc(source);
    if (!from || rop != SRCCOPY || swidth == 0 || sheight == 0) return FALSE;
    double ox = sx, oy = sy;
    // The pattern reads the raw surface, so the source DC's origin is added here.
    cairo_user_to_device(from->cr, &ox, &oy);
    cairo_surface_flush(from->surface);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(from->surface);
    cairo_pattern_set_filter(pattern,
                             to->attributes.stretch_mode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_matrix_t matrix;
    // Maps destination to source; the steps apply in reverse order of the calls. With x 10, width
    // 20, ox 5 and swidth 40 the scale is 2, so 10 maps to 5 and 30 to 45.
    cairo_matrix_init_translate(&matrix, ox, oy);
    cairo_matrix_scale(&matrix, double(swidth) / width, double(sheight) / height);
    cairo_matrix_translate(&matrix, -x, -y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_save(to->cr);
    // SOURCE replaces destination pixels instead of blending; the surrounding save and restore
    // keep it from affecting later drawing.
    cairo_set_operator(to->cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(to->cr, pattern);
    fill_box(to, x, y, width, height);
    cairo_restore(to->cr);
    cairo_pattern_destroy(pattern);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    // Equal source and destination sizes make the scale 1, so pixels are copied one for one.
    return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

COLORREF GetSysColor(int index) { return index >= 0 && index < system_color_count ? system_colors[index] : 0; }

// Brushes are cached and marked as stock, so callers share them and DeleteObject refuses them. An
// index outside the table gets a black brush, as GetSysColor returns 0.
HBRUSH GetSysColorBrush(int index) {
    static std::map<int, gdi_brush*> brushes;
    auto found = brushes.find(index);
    if (found != brushes.end()) return found->second;
    gdi_brush* brush = make_brush(GetSysColor(index), -1, false, true);
    brushes[index] = brush;
    return brush;
}
