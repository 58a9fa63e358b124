#include "platform/cursor.h"

namespace {

POINT& cursor() {
    static POINT position{0, 0};
    return position;
}

}  // namespace

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = cursor();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    cursor() = POINT{x, y};
    return TRUE;
}
