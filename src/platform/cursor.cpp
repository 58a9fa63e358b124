/*
 * Keeps one process-wide cursor position and shape, and turns the standard shape numbers into
 * handles and back. Nothing here draws: a changed shape is passed to the current display driver if
 * there is one, and is otherwise just remembered.
 */
#include "platform/cursor.h"

#include "platform/display.h"

namespace {

struct cursor_state {
    POINT position{0, 0};
    HCURSOR shown = nullptr;
};

cursor_state& cursor() {
    static cursor_state state;
    return state;
}

const int shapes[] = {IDC_ARROW,    IDC_IBEAM,    IDC_WAIT,   IDC_CROSS,  IDC_UPARROW, IDC_SIZENWSE,
                      IDC_SIZENESW, IDC_SIZEWE,   IDC_SIZENS, IDC_SIZEALL, IDC_NO,     IDC_HAND};

}  // namespace

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = cursor().position;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    cursor().position = POINT{x, y};
    return TRUE;
}

// A cursor handle is its shape's number, so it needs no table of its own.
HCURSOR LoadCursor(HINSTANCE, int shape) {
    for (int known : shapes)
        if (known == shape) return reinterpret_cast<HCURSOR>(uintptr_t(shape));
    return nullptr;
}

HCURSOR SetCursor(HCURSOR shown) {
    HCURSOR old = cursor().shown;
    cursor().shown = shown;
    // Tested after the store, so GetCursor already answers the new handle while the driver is
    // told; setting the same shape again tells it nothing.
    if (shown != old)
        if (display_driver* display = current_display()) display->cursor_changed(cursor_shape(shown));
    return old;
}

HCURSOR GetCursor() { return cursor().shown; }

int cursor_shape(HCURSOR cursor) { return int(reinterpret_cast<uintptr_t>(cursor)); }
