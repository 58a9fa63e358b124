// Drawing a window with its children as the screen would show it, into a bitmap or a
// PNG file.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

typedef struct _cairo_surface cairo_surface_t;

// Draws part of a window (an area of its window rectangle, from its top-left corner) into
// a surface of the window's size, as render_window does: what a display shows of it.
void paint_window_area(HWND hwnd, cairo_surface_t* surface, const RECT& area);
// A new bitmap of the window's size with the window, its frame and its visible children.
HBITMAP render_window(HWND hwnd);
bool render_window_to_png(HWND hwnd, const char* path);
// Writes a bitmap as a PNG file.
bool save_bitmap_png(HBITMAP bitmap, const char* path);
