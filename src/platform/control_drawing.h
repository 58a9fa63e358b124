// Helpers shared by the standard controls of the platform layer: drawing, and which controls a user can reach.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

// A control the user can act on: a live window, enabled and shown.
bool reachable_by_user(HWND control);

// Begins painting with the control's font selected and transparent text.
HDC begin_control_paint(HWND hwnd, PAINTSTRUCT& paint);
// A label as the platform draws it: embossed grey when disabled.
void draw_label(HDC hdc, const CString& text, RECT rect, UINT format, bool enabled);
void fill_solid(HDC hdc, const RECT& rect, COLORREF color);
// The height of one text line in the control's font.
int control_line_height(HWND hwnd);
// The width of a text in the control's font, in pixels.
int control_text_width(HWND hwnd, const CString& text);
// A scroll bar in the rectangle: arrow buttons at both ends, a hatched track and a thumb
// whose size and place follow the page and position.
void draw_scroll_bar(HDC hdc, const RECT& rect, bool vertical, const SCROLLINFO& info);
// The thickness of the scroll bars a list or tree draws inside its client area.
constexpr int scroll_bar_size = 16;
// A window's own scroll bars, as its SB_VERT and SB_HORZ records stand, in strips of that
// thickness at the right and the bottom of its client area.
void draw_window_scroll_bars(HWND hwnd, HDC hdc, bool vertical, bool horizontal);
