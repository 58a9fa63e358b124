// Screen and monitor metrics. The screen is a setting: one primary monitor by default,
// replaceable by a layout of several monitors (the first is the primary one). A display
// driver sets the layout, the work area and the double-click settings from the desktop.
#pragma once

#include <vector>

#include "platform/win_types.h"

enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CYDLGFRAME = 8,
    SM_CXFRAME = 32,
    SM_CYFRAME = 33,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_XVIRTUALSCREEN = 76,
    SM_YVIRTUALSCREEN = 77,
    SM_CXVIRTUALSCREEN = 78,
    SM_CYVIRTUALSCREEN = 79,
    SM_CMONITORS = 80,
};

int GetSystemMetrics(int index);

// Monitor rectangles in screen coordinates; an empty list restores the default screen.
void set_monitor_layout(const std::vector<RECT>& monitors);
RECT primary_screen_rect();

// The part of the primary monitor that windows are placed in (without the desktop's
// panels); the whole primary monitor unless a work area was set. An empty rectangle
// goes back to that.
void set_work_area(const RECT& area);
RECT primary_work_area();

// Two clicks make a double click when the second comes within the time (milliseconds)
// and within the distance (a rectangle of cx by cy pixels centred on the first).
struct double_click_settings {
    UINT time_ms = 500;
    int cx = 4;
    int cy = 4;
};
void set_double_click_settings(const double_click_settings& settings);
UINT GetDoubleClickTime();
