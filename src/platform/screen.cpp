/*
 * Keeps the monitor layout, work area and double-click settings, and answers metric queries from
 * them. Each setting is a static inside an accessor that returns a reference, so it exists from
 * its first use and the setters assign through it. Sizes are worked out anew on each query, so a
 * new layout takes effect at once.
 */
#include "platform/screen.h"

#include <algorithm>

namespace {

std::vector<RECT>& monitors() {
    static std::vector<RECT> list{RECT{0, 0, 1920, 1080}};
    return list;
}

RECT& work_area() {
    static RECT area{};
    return area;
}

double_click_settings& double_click() {
    static double_click_settings settings;
    return settings;
}

// The smallest rectangle around all monitors. A 1920 wide primary at 0 with a monitor from -1280
// to 0 beside it gives left -1280 and a width of 3200.
RECT virtual_screen() {
    RECT all = monitors().front();
    for (const RECT& monitor : monitors()) {
        all.left = std::min(all.left, monitor.left);
        all.top = std::min(all.top, monitor.top);
        all.right = std::max(all.right, monitor.right);
        all.bottom = std::max(all.bottom, monitor.bottom);
    }
    return all;
}

}  // namespace

void set_monitor_layout(const std::vector<RECT>& layout) {
    // The list must not become empty, because front() is called on it without a test.
    monitors() = layout.empty() ? std::vector<RECT>{RECT{0, 0, 1920, 1080}} : layout;
}

RECT primary_screen_rect() { return monitors().front(); }

void set_work_area(const RECT& area) { work_area() = area; }

RECT primary_work_area() {
    const RECT& area = work_area();
    // An area without width or height, as it is at the start, counts as not set.
    return area.right > area.left && area.bottom > area.top ? area : primary_screen_rect();
}

void set_double_click_settings(const double_click_settings& settings) { double_click() = settings; }

UINT GetDoubleClickTime() { return double_click().time_ms; }

int GetSystemMetrics(int index) {
    RECT primary = primary_screen_rect();
    RECT all = virtual_screen();
    switch (index) {
        case SM_CXSCREEN: return primary.right - primary.left;
        case SM_CYSCREEN: return primary.bottom - primary.top;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: return 16;
        case SM_CYCAPTION: return 18;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        case SM_CXDOUBLECLK: return double_click().cx;
        case SM_CYDOUBLECLK: return double_click().cy;
        case SM_CXEDGE:
        case SM_CYEDGE: return 2;
        case SM_XVIRTUALSCREEN: return all.left;
        case SM_YVIRTUALSCREEN: return all.top;
        case SM_CXVIRTUALSCREEN: return all.right - all.left;
        case SM_CYVIRTUALSCREEN: return all.bottom - all.top;
        case SM_CMONITORS: return int(monitors().size());
        default: return 0;
    }
}
