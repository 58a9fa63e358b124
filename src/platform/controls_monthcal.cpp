// Month calendars: one month as a grid of days under a title with the month's name and
// arrows to the months before and after. A click or the keys move the selected day
// (MCN_SELCHANGE); a click on a day or Enter chooses it (MCN_SELECT). Notices go to the
// window the calendar was created for, also when it is a pop-up.
#include <algorithm>
#include <utility>

#include "platform/calendar_dates.h"
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/scroll_bar_parts.h"
#include "platform/window_internal.h"

namespace {

// Keeps two things apart: the selected day and the month on show, which the title arrows move
// without touching the selection. calendar_proc fetches the window's state for each message and
// hands mouse and key input to click and key, which change the day through select and report
// through notify. Nothing caches the geometry: layout_of works it out from the font on each use,
// and painting, clicks and month_calendar_day_rect all go through cell_rect, so what is drawn and
// what is hit agree. The marks run from Sunday because the grid's first column is Sunday.
const char* const weekday_marks[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
constexpr int margin = 4;
// Six weeks hold any month: with the first on a Saturday, six cells come before it, and 6 + 31 =
// 37 days need more than five rows of 7.
constexpr int rows = 6;

struct calendar_state : window_extra {
    SYSTEMTIME selected;
    // The month on show, 1 to 12 and its year; it can differ from the month of the selected day
    // until the next change of selection brings it back.
    int shown_year = 2000, shown_month = 1;
    HWND notify = nullptr;
};

// Makes the state on first use, starting at today, so whichever message comes first finds it
// ready. The window must exist and be a calendar, since the cast trusts that any extra already
// there is a calendar_state.
calendar_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) {
        auto state = std::make_unique<calendar_state>();
        GetLocalTime(&state->selected);
        state->shown_year = state->selected.wYear;
        state->shown_month = state->selected.wMonth;
        record->extra = std::move(state);
    }
    return *static_cast<calendar_state*>(record->extra.get());
}

// Where the parts lie, from the font: the title band with its two arrows, the row of
// weekday marks and the grid of days.
struct calendar_layout {
    int cell_width = 0, cell_height = 0;
    RECT title{}, previous{}, next{}, weekdays{};
    int grid_top = 0;
    SIZE size{};
};

// With a line height of 16 and cells 24 wide: width 8 + 168 = 176, title 0 to 24, arrows 20 square
// at 2 and 154, weekday marks 28 to 46, grid from 48 in rows of 19, total height 48 + 114 + 4 =
// 166.
calendar_layout layout_of(HWND hwnd) {
    calendar_layout l;
    int line = control_line_height(hwnd);
    l.cell_width = std::max(control_text_width(hwnd, "30"), control_text_width(hwnd, "We")) + 10;
    l.cell_height = line + 3;
    int width = 2 * margin + 7 * l.cell_width;
    l.title = RECT{0, 0, width, line + 8};
    int arrow = l.title.bottom - 4;
    l.previous = RECT{2, 2, 2 + arrow, 2 + arrow};
    l.next = RECT{width - 2 - arrow, 2, width - 2, 2 + arrow};
    l.weekdays = RECT{margin, l.title.bottom + margin, width - margin, l.title.bottom + margin + line + 2};
    l.grid_top = l.weekdays.bottom + 2;
    l.size = SIZE{width, l.grid_top + rows * l.cell_height + margin};
    return l;
}

// The first day the grid shows: the Sunday on or before the first of the shown month.
SYSTEMTIME first_shown_day(const calendar_state& state) {
    SYSTEMTIME first;
    first.wYear = WORD(state.shown_year), first.wMonth = WORD(state.shown_month), first.wDay = 1;
    // If the first falls on a Wednesday, weekday 3, the grid starts three days earlier; if on a
    // Sunday, it starts on the first itself.
    return add_days(first, -weekday_of(state.shown_year, state.shown_month, 1));
}

// Cells count from 0 along each week, so index 16 is the third column of the third row.
RECT cell_rect(const calendar_layout& l, int index) {
    int x = margin + (index % 7) * l.cell_width, y = l.grid_top + (index / 7) * l.cell_height;
    return RECT{x, y, x + l.cell_width, y + l.cell_height};
}

// Repaints even when the month stays the same; select and MCM_SETCURSEL rely on that to move the
// highlight.
void show_month_of(HWND hwnd, calendar_state& state, const SYSTEMTIME& day) {
    state.shown_year = day.wYear;
    state.shown_month = day.wMonth;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void notify(HWND hwnd, calendar_state& state, UINT code) {
    // Falls back to the parent when no window was recorded at creation or that window is gone.
    HWND target = state.notify && IsWindow(state.notify) ? state.notify : GetParent(hwnd);
    if (!target) return;
    NMSELCHANGE notice;
    notice.nmhdr.hwndFrom = hwnd;
    notice.nmhdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    notice.nmhdr.code = code;
    // One day is selected at a time, so both ends of the range carry it.
    notice.stSelStart = notice.stSelEnd = state.selected;
    SendMessage(target, WM_NOTIFY, notice.nmhdr.idFrom, LPARAM(&notice));
}

// The person moved the selection: it shows, and the owner hears of it.
void select(HWND hwnd, calendar_state& state, const SYSTEMTIME& day) {
    // Choosing the selected day again sends no MCN_SELCHANGE and leaves the shown month as it is.
    if (same_day(day, state.selected)) return;
    state.selected = with_weekday(day);
    show_month_of(hwnd, state, state.selected);
    notify(hwnd, state, MCN_SELCHANGE);
}

void click(HWND hwnd, calendar_state& state, POINT point) {
    calendar_layout l = layout_of(hwnd);
    SYSTEMTIME shown = state.selected;
    // Starting from day 1 makes the step between months exact, as every month has a first, while a
    // 31st would have no match in a shorter month.
    shown.wYear = WORD(state.shown_year), shown.wMonth = WORD(state.shown_month), shown.wDay = 1;
    if (point_in_rect(l.previous, point) || point_in_rect(l.next, point)) {
        SYSTEMTIME month = add_months(shown, point_in_rect(l.previous, point) ? -1 : 1);
        show_month_of(hwnd, state, month);
        return;
    }
    SYSTEMTIME first = first_shown_day(state);
    for (int index = 0; index < 7 * rows; ++index) {
        if (!point_in_rect(cell_rect(l, index), point)) continue;
        SYSTEMTIME day = add_days(first, index);
        // first_shown_day sets only the date, so the time of day is carried over from the old
        // selection.
        day.wHour = state.selected.wHour, day.wMinute = state.selected.wMinute, day.wSecond = state.selected.wSecond;
        // The order matters to the owner: MCN_SELCHANGE comes first, if the day changed, then
        // MCN_SELECT, which is sent even for the day already selected.
        select(hwnd, state, day);
        notify(hwnd, state, MCN_SELECT);
        return;
    }
}

// True means the key was used; other keys go on to DefWindowProc. Every move goes through select,
// so leaving the shown month turns the page too.
bool key(HWND hwnd, calendar_state& state, WPARAM key) {
    const SYSTEMTIME& day = state.selected;
    switch (key) {
        case VK_LEFT: select(hwnd, state, add_days(day, -1)); return true;
        case VK_RIGHT: select(hwnd, state, add_days(day, 1)); return true;
        case VK_UP: select(hwnd, state, add_days(day, -7)); return true;
        case VK_DOWN: select(hwnd, state, add_days(day, 7)); return true;
        case VK_PRIOR: select(hwnd, state, add_months(day, -1)); return true;
        case VK_NEXT: select(hwnd, state, add_months(day, 1)); return true;
        // On the 18th, Home adds 1 - 18 = -17 days and lands on the 1st; End in a 30-day month
        // adds 30 - 18 = 12.
        case VK_HOME: select(hwnd, state, add_days(day, 1 - day.wDay)); return true;
        case VK_END: select(hwnd, state, add_days(day, days_in_month(day.wYear, day.wMonth) - day.wDay)); return true;
        case VK_RETURN: notify(hwnd, state, MCN_SELECT); return true;
        default: return false;
    }
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT client;
    GetClientRect(hwnd, &client);
    const calendar_state& state = state_of(hwnd);
    calendar_layout l = layout_of(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    // Covers the whole client area, because WM_ERASEBKGND answers 1 without drawing anything.
    fill_solid(hdc, client, GetSysColor(COLOR_WINDOW));

    fill_solid(hdc, l.title, GetSysColor(COLOR_ACTIVECAPTION));
    draw_arrow_button(hdc, l.previous, false, true, enabled, false);
    draw_arrow_button(hdc, l.next, false, false, enabled, false);
    CString title;
    title.Format("%s %d", month_name(state.shown_month), state.shown_year);
    SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
    RECT title_text = l.title;
    DrawText(hdc, title, title.GetLength(), &title_text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    for (int column = 0; column < 7; ++column) {
        RECT mark{margin + column * l.cell_width, l.weekdays.top, margin + (column + 1) * l.cell_width,
                  l.weekdays.bottom};
        DrawText(hdc, weekday_marks[column], 2, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RECT rule{l.weekdays.left, l.weekdays.bottom, l.weekdays.right, l.weekdays.bottom + 1};
    fill_solid(hdc, rule, GetSysColor(COLOR_BTNSHADOW));

    SYSTEMTIME first = first_shown_day(state);
    for (int index = 0; index < 7 * rows; ++index) {
        SYSTEMTIME day = add_days(first, index);
        RECT cell = cell_rect(l, index);
        bool chosen = same_day(day, state.selected);
        bool own_month = day.wMonth == state.shown_month;
        if (chosen) fill_solid(hdc, cell, GetSysColor(COLOR_HIGHLIGHT));
        // The highlight wins over the rest, even on a day of a neighbouring month; otherwise days
        // outside the shown month, and all days of a disabled calendar, are grey.
        SetTextColor(hdc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : own_month && enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        CString number;
        number.Format("%d", int(day.wDay));
        DrawText(hdc, number, number.GetLength(), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(hwnd, &paint_info);
}

LRESULT calendar_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    calendar_state& state = state_of(hwnd);
    switch (message) {
        case WM_NCCREATE:
            // Recorded at creation because a pop-up's owner is given here too.
            if (const auto* create = reinterpret_cast<const CREATESTRUCT*>(lparam)) state.notify = create->hwndParent;
            return DefWindowProc(hwnd, message, wparam, lparam);
        case MCM_GETCURSEL:
            if (auto* day = reinterpret_cast<SYSTEMTIME*>(lparam)) *day = state.selected;
            return TRUE;
        case MCM_SETCURSEL: {
            const auto* day = reinterpret_cast<const SYSTEMTIME*>(lparam);
            // A null or invalid date leaves the selection alone. A valid one is set without a
            // notice, so an owner can do this while handling MCN_SELCHANGE without setting off
            // another.
            if (!day || !valid_date(*day)) return FALSE;
            state.selected = with_weekday(*day);
            show_month_of(hwnd, state, state.selected);
            return TRUE;
        }
        case MCM_GETMINREQRECT:
            if (auto* rect = reinterpret_cast<RECT*>(lparam)) {
                SIZE size = layout_of(hwnd).size;
                *rect = RECT{0, 0, size.cx, size.cy};
            }
            return TRUE;
        case WM_LBUTTONDOWN: click(hwnd, state, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}); return 0;
        case WM_KEYDOWN:
            if (key(hwnd, state, wparam)) return 0;
            return DefWindowProc(hwnd, message, wparam, lparam);
        // Without this a dialog would take the arrow keys to move the focus between its controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

// Runs during static initialisation, so the class exists before main; RegisterClass must therefore
// work that early.
[[maybe_unused]] const bool registered = [] {
    WNDCLASS window_class;
    window_class.lpfnWndProc = calendar_proc;
    window_class.lpszClassName = MONTHCAL_CLASS;
    return RegisterClass(window_class);
}();

}  // namespace

bool month_calendar_day_rect(HWND calendar, const SYSTEMTIME& day, RECT* rect) {
    // The class check has to come before state_of, which would otherwise attach calendar state to
    // another kind of window or misread its own.
    if (!rect || get_class_name(calendar).CompareNoCase(MONTHCAL_CLASS) != 0) return false;
    const calendar_state& state = state_of(calendar);
    SYSTEMTIME first = first_shown_day(state);
    calendar_layout l = layout_of(calendar);
    for (int index = 0; index < 7 * rows; ++index)
        if (same_day(add_days(first, index), day)) {
            *rect = cell_rect(l, index);
            return true;
        }
    // The day is not among the 42 on show, and rect is left untouched; days of neighbouring months
    // that the grid shows do count.
    return false;
}
