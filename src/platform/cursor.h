// The mouse cursor: where it is and which shape it shows. Headless, the cursor is where the
// last pointer input put it. A cursor handle stands for one of the standard shapes; the
// display driver is told when the shape changes and shows it.
#pragma once

#include "platform/win_types.h"

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// The standard shapes, by their Windows numbers.
enum : int {
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_UPARROW = 32516,
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_SIZEALL = 32646,
    IDC_NO = 32648,
    IDC_HAND = 32649,
};
// The cursor of a standard shape (the instance is not used: every shape is the system's);
// nullptr for a number that names none.
HCURSOR LoadCursor(HINSTANCE instance, int shape);
// Shows the cursor; returns the one shown before. nullptr hides it.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The IDC_ number of a cursor (0 for none).
int cursor_shape(HCURSOR cursor);
