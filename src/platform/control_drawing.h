// Drawing helpers shared by the standard controls of the platform layer.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

// Begins painting with the control's font selected and transparent text.
HDC begin_control_paint(HWND hwnd, PAINTSTRUCT& paint);
// A label as the platform draws it: embossed grey when disabled.
void draw_label(HDC hdc, const CString& text, RECT rect, UINT format, bool enabled);
void fill_solid(HDC hdc, const RECT& rect, COLORREF color);
// The height of one text line in the control's font.
int control_line_height(HWND hwnd);
