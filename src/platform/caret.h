// The caret: the one blinking text cursor, owned by the window that has the keyboard
// focus. It blinks on a timer of the window model (so a test's clock moves it), and the
// renderer draws it over its window while it is in the shown half of its blink.
#pragma once

#include "platform/window.h"

// A new caret for the window, width by height pixels, hidden until ShowCaret; it replaces
// any other window's caret. The bitmap argument is not used (a solid caret).
BOOL CreateCaret(HWND hwnd, void* bitmap, int width, int height);
BOOL DestroyCaret();
// The caret's place in its window's client coordinates; moving it shows it at once.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
// Show and hide nest: a caret hidden twice is shown again after two ShowCaret calls.
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
// Milliseconds for each half of a blink.
UINT GetCaretBlinkTime();

// Where the caret is drawn in the window now (client coordinates); false when it is
// not: another window owns it, it is hidden, or it is in the dark half of its blink.
bool caret_drawn_in(HWND hwnd, RECT* rect);
