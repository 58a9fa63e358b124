// The objects behind drawing handles, shared by the drawing, text and rendering code of
// the platform layer.
#pragma once

#include <cairo.h>
#include <pango/pango.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"

struct gdi_object {
    explicit gdi_object(UINT kind_) : kind(kind_) {}
    virtual ~gdi_object() = default;
    UINT kind;
    bool stock = false;
};

struct gdi_pen : gdi_object {
    gdi_pen() : gdi_object(OBJ_PEN) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct gdi_brush : gdi_object {
    gdi_brush() : gdi_object(OBJ_BRUSH) {}
    bool null = false;
    int hatch = -1;  // -1: solid
    COLORREF color = 0;
};

struct bitmap_strike;

// A font is laid out by Pango, or, for faces that hold bitmap strikes only, glyph by
// glyph from one strike.
struct gdi_font : gdi_object {
    gdi_font() : gdi_object(OBJ_FONT) {}
    ~gdi_font() override;
    LOGFONT log;
    PangoFontDescription* description = nullptr;
    bitmap_strike* strike = nullptr;
    TEXTMETRIC metrics;
    SIZE base_units{0, 0};  // measured once, at the first ask (dialog units)
    // The widths of the texts measured in this font: layouts, lists and edit fields
    // measure the same texts again and again.
    std::unordered_map<std::string, int> text_widths;
};

struct gdi_bitmap : gdi_object {
    gdi_bitmap() : gdi_object(OBJ_BITMAP) {}
    ~gdi_bitmap() override;
    cairo_surface_t* surface = nullptr;
};

struct dc_attributes {
    gdi_pen* pen = nullptr;
    gdi_brush* brush = nullptr;
    gdi_font* font = nullptr;
    COLORREF text_color = 0;
    COLORREF bk_color = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    int stretch_mode = BLACKONWHITE;
    int poly_fill_mode = ALTERNATE;
    POINT position;
    POINT origin;
};

struct device_context {
    HWND window = nullptr;
    bool memory = false;
    gdi_bitmap* bitmap = nullptr;        // selected into a memory context
    cairo_surface_t* surface = nullptr;  // what the context draws into
    cairo_t* cr = nullptr;
    POINT device_origin;  // the window's client origin on the surface
    dc_attributes attributes;
    std::vector<dc_attributes> saved;
};

device_context* find_dc(HDC hdc);
void register_gdi_object(gdi_object* object);
gdi_object* find_gdi_object(HGDIOBJ object);
void set_source_color(cairo_t* cr, COLORREF color);

// The width of a text (ANSI code page) in a font, and one line of it drawn with the top
// of its cell at (x, y); the character at underline (a byte offset, -1: none) is underlined.
int text_width(gdi_font* font, const char* text, int length);
void draw_text_line(device_context* dc, const CString& text, int x, int y, int underline);

// A context drawing straight into a surface, with its origin at the given point.
HDC create_surface_context(cairo_surface_t* surface, POINT origin);

// While a window is rendered, its contexts draw into the render surface at its client
// origin, clipped to the visible part of its client area.
void set_paint_target(HWND hwnd, cairo_surface_t* surface, POINT origin, RECT clip);
void clear_paint_target(HWND hwnd);
