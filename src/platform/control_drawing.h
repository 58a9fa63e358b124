// Helpers shared by the standard controls of the platform layer: drawing, keys, and which
// controls a user can reach.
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
// A check box in a square of 13 pixels: a sunken box with the tick of the state (BST_CHECKED,
// or BST_INDETERMINATE in grey).
void draw_check_box(HDC hdc, const RECT& box, int check, bool enabled);
// Messages that only ask a control something, draw it or end it: a control that brings its
// scroll bars and children in step after each message need not after these.
bool leaves_layout(UINT message);
// Whether the message a dialog asks about (WM_GETDLGCODE) is Enter or Escape going down:
// a control with a pop-up open keeps those keys for the pop-up.
bool closing_key(const MSG* asked);
// The height of one text line in the control's font.
int control_line_height(HWND hwnd);
// The width of a text in the control's font, in pixels.
int control_text_width(HWND hwnd, const CString& text);

