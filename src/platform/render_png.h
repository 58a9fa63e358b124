// Drawing a window with its children as the screen would show it, into a bitmap or a
// PNG file.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

// A new bitmap of the window's size with the window, its frame and its visible children.
HBITMAP render_window(HWND hwnd);
bool render_window_to_png(HWND hwnd, const char* path);
// Writes a bitmap as a PNG file.
bool save_bitmap_png(HBITMAP bitmap, const char* path);
