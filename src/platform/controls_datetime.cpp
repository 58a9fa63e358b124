// Date and time pickers: one time shown in the format of the picker's style.
#include <ctime>

#include "platform/control_drawing.h"
#include "platform/date_time_picker.h"
#include "platform/window_internal.h"

namespace {

struct picker_state : window_extra {
    SYSTEMTIME time;
    bool has_time = false;
};

picker_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) {
        auto state = std::make_unique<picker_state>();
        GetLocalTime(&state->time);
        state->has_time = true;
        record->extra = std::move(state);
    }
    return *static_cast<picker_state*>(record->extra.get());
}

const char* const day_names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    fill_solid(hdc, r, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE));
    const picker_state& state = state_of(hwnd);
    if (state.has_time) {
        RECT text{r.left + 3, r.top, r.right - 2, r.bottom};
        draw_label(hdc, format_date_time(state.time, DWORD(GetWindowLongPtr(hwnd, GWL_STYLE))), text,
                   DT_LEFT | DT_SINGLELINE | DT_VCENTER, IsWindowEnabled(hwnd));
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    time->wYear = WORD(local.tm_year + 1900);
    time->wMonth = WORD(local.tm_mon + 1);
    time->wDayOfWeek = WORD(local.tm_wday);
    time->wDay = WORD(local.tm_mday);
    time->wHour = WORD(local.tm_hour);
    time->wMinute = WORD(local.tm_min);
    time->wSecond = WORD(local.tm_sec);
    time->wMilliseconds = 0;
}

CString format_date_time(const SYSTEMTIME& time, DWORD style) {
    CString text;
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) {
        int hour = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
        text.Format("%d:%02d:%02d %s", hour, int(time.wMinute), int(time.wSecond), time.wHour < 12 ? "AM" : "PM");
    } else if (style & DTS_LONGDATEFORMAT) {
        text.Format("%s, %s %d, %d", day_names[time.wDayOfWeek % 7], month_names[(time.wMonth + 11) % 12],
                    int(time.wDay), int(time.wYear));
    } else {
        text.Format("%d/%d/%d", int(time.wMonth), int(time.wDay), int(time.wYear));
    }
    return text;
}

LRESULT date_time_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    picker_state& state = state_of(hwnd);
    switch (message) {
    case DTM_GETSYSTEMTIME:
        if (!state.has_time) return GDT_NONE;
        if (auto* time = reinterpret_cast<SYSTEMTIME*>(lparam)) *time = state.time;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME:
        if (int(wparam) == GDT_NONE) {
            state.has_time = false;
        } else if (auto* time = reinterpret_cast<const SYSTEMTIME*>(lparam)) {
            state.time = *time;
            state.has_time = true;
        } else {
            return FALSE;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

void register_date_time_class() {
    WNDCLASS window_class;
    window_class.lpfnWndProc = date_time_proc;
    window_class.lpszClassName = DATETIMEPICK_CLASS;
    RegisterClass(window_class);
}
