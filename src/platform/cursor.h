// The mouse cursor's position in screen coordinates. Headless, the cursor is where the
// last mouse message handled by a control that tracks it put it.
#pragma once

#include "platform/win_types.h"

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
