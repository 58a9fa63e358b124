// Date and time pickers: one time shown in the format of the picker's style, as fields
// (month, day, year; hour, minute, second, AM/PM) of which one is chosen. The arrows, the
// spin, digits and the letters A and P change the chosen field; Left and Right choose
// another. A date picker without DTS_UPDOWN has a drop button that opens a month calendar as
// a pop-up below it (F4 and Alt+Down too): the picker keeps the focus and the pointer while
// it is open, passes it the keys and the clicks over it, and takes the day chosen there;
// Escape, a click elsewhere or the focus leaving closes it unchanged. Each change the person
// makes is told to the parent (DTN_DATETIMECHANGE).
#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/calendar_dates.h"
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/date_time_picker.h"
#include "platform/screen.h"
#include "platform/scroll_bar_parts.h"
#include "platform/window_internal.h"

namespace {


// text stands for separators and weekday for a name that follows from the date; neither can be
// chosen. half is the AM/PM field.
enum class field_kind { text, weekday, month, day, year, hour, minute, second, half };

// A field is known by its index in the list from fields_of, separators counted, and that index is
// what picker_state keeps.
struct picker_field {
    field_kind kind;
    CString text;
};

bool editable(field_kind kind) { return kind != field_kind::text && kind != field_kind::weekday; }

// DTS_TIMEFORMAT has several bits, DTS_UPDOWN among them, so the whole mask has to match. A plain
// & would take a date picker with a spin for a time picker.
bool time_format(DWORD style) { return (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }

// The fields of a time as the style shows it, separators included.
std::vector<picker_field> fields_of(const SYSTEMTIME& time, DWORD style) {
    auto number = [](int value, const char* format) {
        CString text;
        text.Format(format, value);
        return text;
    };
    if (time_format(style)) {
        // The hours 0 to 23 are shown on a twelve-hour clock: 0 and 12 both give 12, and 15 gives
        // 3. The half field at the end tells the two apart.
        int hour = time.wHour % 12 == 0 ? 12 : time.wHour % 12;
        return {{field_kind::hour, number(hour, "%d")},         {field_kind::text, ":"},
                {field_kind::minute, number(time.wMinute, "%02d")}, {field_kind::text, ":"},
                {field_kind::second, number(time.wSecond, "%02d")}, {field_kind::text, " "},
                {field_kind::half, time.wHour < 12 ? "AM" : "PM"}};
    }
    // The fields that can change stand at 2, 4 and 6 here, and at 0, 2 and 4 in the short form
    // below.
    if (style & DTS_LONGDATEFORMAT)
        return {{field_kind::weekday, day_name(time.wDayOfWeek)}, {field_kind::text, ", "},
                {field_kind::month, month_name(time.wMonth)}, {field_kind::text, " "},
                {field_kind::day, number(time.wDay, "%d")},                 {field_kind::text, ", "},
                {field_kind::year, number(time.wYear, "%d")}};
    return {{field_kind::month, number(time.wMonth, "%d")}, {field_kind::text, "/"},
            {field_kind::day, number(time.wDay, "%d")},     {field_kind::text, "/"},
            {field_kind::year, number(time.wYear, "%d")}};
}

// The texts a field can show, for the width the picker needs.
std::vector<CString> possible_texts(const picker_field& field, DWORD style) {
    // Names are listed in full because their widths differ. For numbers one sample with the most
    // digits is enough, as long as the font's digits are equally wide; separators stand for
    // themselves.
    switch (field.kind) {
        case field_kind::weekday: return std::vector<CString>(std::begin(day_names), std::end(day_names));
        case field_kind::month:
            if (style & DTS_LONGDATEFORMAT) return std::vector<CString>(std::begin(month_names), std::end(month_names));
            return {"12"};
        case field_kind::year: return {"2000"};
        case field_kind::half: return {"AM", "PM"};
        case field_kind::text: return {field.text};
        default: return {"28"};
    }
}

struct picker_state : window_extra {
    // Kept when has_time turns false, so a later step or digit goes on from the last time.
    SYSTEMTIME time;
    bool has_time = false;
    int field = -1;  // the chosen field's index, -1 before one is chosen
    CString typed;   // the digits typed into the chosen field so far
    // Null while no calendar is open; the key, press and character handling test this to know who
    // gets the input.
    HWND calendar = nullptr;
    bool focused = false;
};

// The first call for a window makes its state, set to the current local time, and hangs it on the
// window's record, which owns it. hwnd must be a live window of the picker's class, since the
// record is used at once and its extra is cast to picker_state.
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

DWORD style_of(HWND hwnd) { return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool spin_form(HWND hwnd) { return style_of(hwnd) & DTS_UPDOWN; }

// Where the parts lie: the sunken frame, the text inside it and the button at its right.
struct picker_layout {
    RECT frame, text, button;
};

// For a client 100 wide and a scroll bar width of 16, the frame runs from 2 to 98, the button from
// 82 to 98 and the text from 4 to 81. ideal_size adds up the same margins, so a change here needs
// one there.
picker_layout layout_of(HWND hwnd) {
    picker_layout l;
    RECT client;
    GetClientRect(hwnd, &client);
    l.frame = RECT{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    // In a very narrow picker the button shrinks to the frame's width, and to 0 where the frame
    // would have a negative one.
    int button = std::min(GetSystemMetrics(SM_CXVSCROLL), std::max(0, int(l.frame.right - l.frame.left)));
    l.button = RECT{l.frame.right - button, l.frame.top, l.frame.right, l.frame.bottom};
    l.text = RECT{l.frame.left + 2, l.frame.top, l.button.left - 1, l.frame.bottom};
    return l;
}

// One rectangle per field, in the same order, laid side by side from the left of the text area.
// Painting and clicks both use it, so a click meets the field drawn there. The last ones may run
// past the text area; paint clips them.
std::vector<RECT> field_rects(HWND hwnd, const std::vector<picker_field>& fields) {
    picker_layout l = layout_of(hwnd);
    std::vector<RECT> rects;
    int x = l.text.left;
    for (const picker_field& field : fields) {
        int width = control_text_width(hwnd, field.text);
        rects.push_back(RECT{x, l.text.top + 1, x + width, l.text.bottom - 1});
        x += width;
    }
    return rects;
}

int first_editable(const std::vector<picker_field>& fields) {
    for (size_t i = 0; i < fields.size(); ++i)
        if (editable(fields[i].kind)) return int(i);
    return -1;
}

// The chosen field, or the first that can change.
int chosen_field(HWND hwnd, const picker_state& state) {
    // The stored index is checked against the fields of the present style. If 6 was chosen in the
    // long form and the style is now the short one with five fields, the first editable field is
    // taken instead.
    std::vector<picker_field> fields = fields_of(state.time, style_of(hwnd));
    if (state.field >= 0 && state.field < int(fields.size()) && editable(fields[size_t(state.field)].kind))
        return state.field;
    return first_editable(fields);
}

// SendMessage returns after the parent has handled the notice, so the state must already hold what
// the parent is to see. The same structure, with the current time, serves the drop-down and
// close-up codes too. Without a parent nothing is sent.
void notify(HWND hwnd, UINT code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    NMDATETIMECHANGE notice;
    notice.nmhdr.hwndFrom = hwnd;
    notice.nmhdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    notice.nmhdr.code = code;
    notice.dwFlags = GDT_VALID;
    notice.st = state_of(hwnd).time;
    SendMessage(parent, WM_NOTIFY, notice.nmhdr.idFrom, LPARAM(&notice));
}

// The person gave the picker another time.
void change_to(HWND hwnd, picker_state& state, const SYSTEMTIME& time) {
    // The weekday is worked out before the comparison, so that a time differing in nothing else
    // counts as unchanged. The repaint is asked for even then, as callers may have moved the
    // chosen field.
    SYSTEMTIME changed = with_weekday(time);
    InvalidateRect(hwnd, nullptr, TRUE);
    // An equal time sends no notice, but a picker without a time takes any value as a change, even
    // the one it last held.
    if (state.has_time && std::memcmp(&changed, &state.time, sizeof changed) == 0) return;
    state.time = changed;
    state.has_time = true;
    notify(hwnd, DTN_DATETIMECHANGE);
}

// The second + span is needed because % keeps the sign of a negative value. With the range 1 to
// 12, 13 gives 1, and 0 gives -1 % 12 = -1, then 11, then 12.
int wrapped(int value, int low, int high) {
    int span = high - low + 1;
    return low + ((value - low) % span + span) % span;
}

// One field changed by a step, the others kept (the day within its month).
SYSTEMTIME stepped(SYSTEMTIME time, field_kind kind, int delta) {
    // Most fields wrap without touching their neighbours: minute 59 goes to 0 and the hour stays.
    // The year stops at its limits instead. The hour runs through 0 to 23, so a step up from 11 AM
    // reaches 12 PM, and half swaps whatever the sign of delta.
    switch (kind) {
        case field_kind::month: time.wMonth = WORD(wrapped(time.wMonth + delta, 1, 12)); break;
        case field_kind::day: time.wDay = WORD(wrapped(time.wDay + delta, 1, days_in_month(time.wYear, time.wMonth))); break;
        case field_kind::year:
            time.wYear = WORD(std::clamp(time.wYear + delta, first_calendar_year, last_calendar_year));
            break;
        case field_kind::hour: time.wHour = WORD(wrapped(time.wHour + delta, 0, 23)); break;
        case field_kind::minute: time.wMinute = WORD(wrapped(time.wMinute + delta, 0, 59)); break;
        case field_kind::second: time.wSecond = WORD(wrapped(time.wSecond + delta, 0, 59)); break;
        case field_kind::half: time.wHour = WORD((time.wHour + 12) % 24); break;
        default: break;
    }
    // A month or year step can leave a day the new month lacks: from 31 January one month up gives
    // the last day of February. Stepping back does not bring the 31 back.
    time.wDay = WORD(std::min(int(time.wDay), days_in_month(time.wYear, time.wMonth)));
    return time;
}

void step_field(HWND hwnd, picker_state& state, int delta) {
    int field = chosen_field(hwnd, state);
    if (field < 0) return;
    state.field = field;
    // A step ends the number being typed, so the next digit begins a new one.
    state.typed.Empty();
    change_to(hwnd, state, stepped(state.time, fields_of(state.time, style_of(hwnd))[size_t(field)].kind, delta));
}

void choose_field(HWND hwnd, picker_state& state, int field) {
    // Choosing the same field again keeps the digits typed so far; they belong to one field and
    // are dropped when another is chosen.
    if (field == state.field) return;
    state.field = field;
    state.typed.Empty();
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Left and Right: the editable field before or after the chosen one.
void move_field(HWND hwnd, picker_state& state, int direction) {
    std::vector<picker_field> fields = fields_of(state.time, style_of(hwnd));
    // Separators and the weekday are passed over: from the month at 0 in the short form, Right
    // skips 1 and stops at 2. Past either end nothing is chosen and the field stays.
    for (int i = chosen_field(hwnd, state) + direction; i >= 0 && i < int(fields.size()); i += direction)
        if (editable(fields[size_t(i)].kind)) return choose_field(hwnd, state, i);
}

// Digits typed into a number field set it as far as they make a valid value; once no
// further digit could follow, the next field is chosen. A and P set the half of the day.
void type_into_field(HWND hwnd, picker_state& state, unsigned int code_point) {
    int field = chosen_field(hwnd, state);
    if (field < 0) return;
    state.field = field;
    field_kind kind = fields_of(state.time, style_of(hwnd))[size_t(field)].kind;
    SYSTEMTIME time = state.time;
    if (kind == field_kind::half) {
        bool afternoon = code_point == 'p' || code_point == 'P';
        if (!afternoon && code_point != 'a' && code_point != 'A') return;
        // The hour moves by twelve just when the half differs, so P turns 3 into 15 and leaves 15
        // alone.
        if ((time.wHour >= 12) != afternoon) time.wHour = WORD((time.wHour + 12) % 24);
        return change_to(hwnd, state, time);
    }
    if (code_point < '0' || code_point > '9') return;
    struct limits {
        int low, high, digits;
    };
    // The hour is typed as it is shown, 1 to 12. The day's upper limit comes from the month and
    // year now set.
    limits l = kind == field_kind::month    ? limits{1, 12, 2}
               : kind == field_kind::day    ? limits{1, days_in_month(time.wYear, time.wMonth), 2}
               : kind == field_kind::year   ? limits{first_calendar_year, last_calendar_year, 4}
               : kind == field_kind::hour   ? limits{1, 12, 2}
                                            : limits{0, 59, 2};
    CString typed = state.typed + char(code_point);
    // A digit that would push the number past the limit starts a new one: 1 then 5 in the month
    // makes 15, over 12, so 5 remains. The year is left out of this and gathers its digits.
    if (kind != field_kind::year && atoi(typed) > l.high) typed = CString(char(code_point));
    state.typed = typed;
    int value = atoi(typed);
    // The number is complete when it has all its digits or when even a following 0 would be too
    // much. In the month, 2 is complete at once because 20 is over 12, while 1 waits for a second
    // digit.
    bool complete = typed.GetLength() >= l.digits || (kind != field_kind::year && value * 10 > l.high);
    // Until the fourth digit the year stays as it was; the digits so far are kept in typed alone.
    if (kind == field_kind::year && !complete) return InvalidateRect(hwnd, nullptr, TRUE), void();
    // A leading zero ends here but stays in typed, so 0 then 7 sets 7.
    if (value < l.low || value > l.high) return;
    switch (kind) {
        case field_kind::month: time.wMonth = WORD(value); break;
        case field_kind::day: time.wDay = WORD(value); break;
        case field_kind::year: time.wYear = WORD(value); break;
        // The half of the day is kept: 3 typed in the afternoon gives 15, and 12 gives 12 % 12 +
        // 12 = 12, or 0 in the morning.
        case field_kind::hour: time.wHour = WORD(value % 12 + (time.wHour >= 12 ? 12 : 0)); break;
        case field_kind::minute: time.wMinute = WORD(value); break;
        default: time.wSecond = WORD(value); break;
    }
    time.wDay = WORD(std::min(int(time.wDay), days_in_month(time.wYear, time.wMonth)));
    change_to(hwnd, state, time);
    if (complete) {
        int chosen = state.field;
        move_field(hwnd, state, 1);
        // Moving on has emptied typed through choose_field. On the last field there is nowhere to
        // move, so it is emptied here, and the next digit starts afresh.
        if (state.field == chosen) state.typed.Empty();
    }
}

// --- The dropped calendar ---

void close_calendar(HWND hwnd, picker_state& state) {
    // The handle is cleared before anything else happens. Destroying the window and releasing the
    // pointer can send messages that lead back here, and those calls then find no calendar, so the
    // parent hears of the closing once.
    HWND calendar = std::exchange(state.calendar, nullptr);
    if (!calendar) return;
    DestroyWindow(calendar);
    // A capture that another window has taken meanwhile is left to it.
    if (GetCapture() == hwnd) ReleaseCapture();
    InvalidateRect(hwnd, nullptr, TRUE);
    notify(hwnd, DTN_CLOSEUP);
}

// The calendar's place: below the picker, or above it where the screen ends below, and
// kept inside the screen sideways.
POINT calendar_place(HWND hwnd, SIZE size) {
    RECT picker;
    GetWindowRect(hwnd, &picker);
    RECT screen = primary_work_area();
    // A picker whose corner lies outside the primary work area is measured against the whole
    // virtual screen instead.
    if (picker.left < screen.left || picker.left >= screen.right || picker.top < screen.top ||
        picker.top >= screen.bottom)
        screen = RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    int x = (style_of(hwnd) & DTS_RIGHTALIGN) ? picker.right - size.cx : picker.left;
    int y = picker.bottom;
    // Above is used if below is too short and above has room. With a screen ending at 1000, a
    // picker from 960 to 980 and a calendar 160 high, 1140 is too far, so y becomes 800. With room
    // on neither side it stays below.
    if (y + size.cy > screen.bottom && picker.top - size.cy >= screen.top) y = picker.top - size.cy;
    // The left limit is applied last, so a calendar wider than the screen still shows its left
    // edge.
    x = std::max(int(screen.left), std::min(x, int(screen.right) - int(size.cx)));
    return POINT{x, y};
}

void open_calendar(HWND hwnd, picker_state& state) {
    // F4 and Alt+Down come here without checks of their own for an open calendar or a disabled
    // picker, so these tests cover them.
    if (state.calendar || spin_form(hwnd) || !IsWindowEnabled(hwnd)) return;
    state.typed.Empty();
    notify(hwnd, DTN_DROPDOWN);
    // Created hidden and without size, because the size is asked for once the font is set.
    HWND calendar = CreateWindowEx(0, MONTHCAL_CLASS, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, hwnd, 0, nullptr, nullptr);
    if (!calendar) return;
    SendMessage(calendar, WM_SETFONT, SendMessage(hwnd, WM_GETFONT), FALSE);
    SYSTEMTIME shown = state.time;
    if (!state.has_time) GetLocalTime(&shown);
    SendMessage(calendar, MCM_SETCURSEL, 0, LPARAM(&shown));
    RECT needed{};
    SendMessage(calendar, MCM_GETMINREQRECT, 0, LPARAM(&needed));
    // The calendar answers with the room it needs inside its border, so the border is added on
    // both sides.
    RECT frame = get_frame_insets(WS_POPUP | WS_BORDER, 0);
    SIZE size{needed.right + frame.left + frame.right, needed.bottom + frame.top + frame.bottom};
    POINT at = calendar_place(hwnd, size);
    // Set once the calendar is prepared: WM_NOTIFY compares the sender with this handle, so a
    // selection notice sent during the setup above would not be taken as the person's choice.
    state.calendar = calendar;
    // SWP_NOACTIVATE leaves the focus with the picker; losing it would close the calendar at once
    // through WM_KILLFOCUS.
    SetWindowPos(calendar, HWND_TOP, at.x, at.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The picker keeps the pointer: a click outside the calendar closes it.
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void take_calendar_day(HWND hwnd, picker_state& state, const SYSTEMTIME& day) {
    SYSTEMTIME time = state.time;
    // The date is copied before the calendar is closed, as day belongs to the calendar's notice.
    // The time of day is kept. The parent gets DTN_CLOSEUP with the old time first, then
    // DTN_DATETIMECHANGE with the new one.
    time.wYear = day.wYear, time.wMonth = day.wMonth, time.wDay = day.wDay;
    close_calendar(hwnd, state);
    change_to(hwnd, state, time);
}

// The weekday is not tested, since with_weekday replaces it when the time is stored. The fields
// are unsigned, so the upper limits are enough for the clock part.
bool valid_time(const SYSTEMTIME& t) {
    return t.wYear >= first_calendar_year && t.wYear <= last_calendar_year && valid_date(t) && t.wHour < 24 &&
           t.wMinute < 60 && t.wSecond < 60;
}

// A press while the calendar is open: over the calendar it is the calendar's; anywhere
// else it closes the calendar.
void press_while_open(HWND hwnd, picker_state& state, WPARAM keys, POINT client) {
    // The point arrives relative to the picker, which holds the capture, and goes through screen
    // coordinates to the calendar's own. The picker itself counts as outside, so a press on its
    // drop button closes the calendar and does not open it again.
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    RECT calendar_rect;
    GetWindowRect(state.calendar, &calendar_rect);
    if (!point_in_rect(calendar_rect, screen)) return close_calendar(hwnd, state);
    POINT in_calendar = screen;
    ScreenToClient(state.calendar, &in_calendar);
    // The press may choose a day and so close the calendar before this returns; state.calendar is
    // not used afterwards.
    SendMessage(state.calendar, WM_LBUTTONDOWN, keys, MAKELPARAM(in_calendar.x, in_calendar.y));
}

void press(HWND hwnd, picker_state& state, WPARAM keys, POINT point) {
    if (state.calendar) return press_while_open(hwnd, state, keys, point);
    if (GetFocus() != hwnd) SetFocus(hwnd);
    picker_layout l = layout_of(hwnd);
    if (point_in_rect(l.button, point)) {
        if (!spin_form(hwnd)) return open_calendar(hwnd, state);
        // The halves meet where paint puts them: for a button from 2 to 20 the middle is 11, so y
        // 10 steps up and y 11 steps down.
        return step_field(hwnd, state, point.y < (l.button.top + l.button.bottom) / 2 ? 1 : -1);
    }
    std::vector<picker_field> fields = fields_of(state.time, style_of(hwnd));
    std::vector<RECT> rects = field_rects(hwnd, fields);
    // The height of the point does not matter. A press on a separator, the weekday or the empty
    // space after the text leaves the chosen field as it is.
    for (size_t i = 0; i < rects.size(); ++i)
        if (editable(fields[i].kind) && point.x >= rects[i].left && point.x < rects[i].right)
            return choose_field(hwnd, state, int(i));
}

bool key_down(HWND hwnd, picker_state& state, WPARAM key) {
    // While the calendar is open no key gets through to the picker's fields or to DefWindowProc.
    // True means the key is used up.
    if (state.calendar) {
        if (key == VK_ESCAPE) close_calendar(hwnd, state);
        else SendMessage(state.calendar, WM_KEYDOWN, key, 0);
        return true;
    }
    switch (key) {
        case VK_LEFT: move_field(hwnd, state, -1); return true;
        case VK_RIGHT: move_field(hwnd, state, 1); return true;
        case VK_UP: step_field(hwnd, state, 1); return true;
        case VK_DOWN: step_field(hwnd, state, -1); return true;
        case VK_F4: open_calendar(hwnd, state); return true;
        default: return false;
    }
}

LRESULT dialog_code(HWND hwnd, const MSG* asked) {
    // Asking for the arrows keeps a dialog from using them to move the focus between its controls.
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // With the calendar open, Enter and Escape are the calendar's, not the dialog's.
    if (closing_key(asked) && state_of(hwnd).calendar) code |= DLGC_WANTMESSAGE;
    return code;
}

// Wide enough for every text the format can show, and the button.
SIZE ideal_size(HWND hwnd) {
    int width = 0;
    for (const picker_field& field : fields_of(state_of(hwnd).time, style_of(hwnd))) {
        int widest = 0;
        for (const CString& text : possible_texts(field, style_of(hwnd)))
            widest = std::max(widest, control_text_width(hwnd, text));
        width += widest;
    }
    // The frame, the text margin, the fields, the gap before the button, the button and the frame
    // again. Fields 60 wide and a button of 16 give 86, for which layout_of leaves 63 pixels of
    // text.
    return SIZE{2 + 2 + width + 4 + GetSystemMetrics(SM_CXVSCROLL) + 2, control_line_height(hwnd) + 8};
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    RECT edge = r;
    DrawEdge(hdc, &edge, EDGE_SUNKEN, BF_RECT);
    picker_layout l = layout_of(hwnd);
    // The fill also covers the button's place, so the buttons are drawn after it.
    fill_solid(hdc, l.frame, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    const picker_state& state = state_of(hwnd);
    if (spin_form(hwnd)) {
        int middle = (l.button.top + l.button.bottom) / 2;
        draw_arrow_button(hdc, RECT{l.button.left, l.button.top, l.button.right, middle}, true, true, enabled, false);
        draw_arrow_button(hdc, RECT{l.button.left, middle, l.button.right, l.button.bottom}, true, false, enabled, false);
    } else {
        draw_arrow_button(hdc, l.button, true, false, enabled, state.calendar != nullptr);
    }
    if (state.has_time) {
        std::vector<picker_field> fields = fields_of(state.time, style_of(hwnd));
        std::vector<RECT> rects = field_rects(hwnd, fields);
        // The chosen field is marked just while the picker has the focus; -1 matches no index.
        int chosen = state.focused ? chosen_field(hwnd, state) : -1;
        // Clipping starts after the buttons are drawn, since it would cut them off too. It keeps
        // fields too wide for the picker from running over the button.
        IntersectClipRect(hdc, l.text.left, l.text.top, l.text.right, l.text.bottom);
        for (size_t i = 0; i < fields.size(); ++i) {
            bool marked = int(i) == chosen;
            if (marked) fill_solid(hdc, rects[i], GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(!enabled ? COLOR_GRAYTEXT : marked ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            RECT text{rects[i].left, l.text.top, rects[i].right, l.text.bottom};
            DrawText(hdc, fields[i].text, fields[i].text.GetLength(), &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0. The milliseconds are 0 because std::time gives
    // whole seconds.
    time->wYear = WORD(local.tm_year + 1900);
    time->wMonth = WORD(local.tm_mon + 1);
    time->wDayOfWeek = WORD(local.tm_wday);
    time->wDay = WORD(local.tm_mday);
    time->wHour = WORD(local.tm_hour);
    time->wMinute = WORD(local.tm_min);
    time->wSecond = WORD(local.tm_sec);
    time->wMilliseconds = 0;
}

// Built from the same fields the picker paints, so both read alike: 15 hours, 4 minutes and 9
// seconds give 3:04:09 PM.
CString format_date_time(const SYSTEMTIME& time, DWORD style) {
    CString text;
    for (const picker_field& field : fields_of(time, style)) text += field.text;
    return text;
}

LRESULT date_time_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    picker_state& state = state_of(hwnd);
    switch (message) {
    case DTM_GETSYSTEMTIME:
        if (!state.has_time) return GDT_NONE;
        // With a null lparam the caller learns just whether there is a time.
        if (auto* time = reinterpret_cast<SYSTEMTIME*>(lparam)) *time = state.time;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME:
        // A time set by message does not pass through change_to, so the parent gets no
        // DTN_DATETIMECHANGE for it.
        if (int(wparam) == GDT_NONE) {
            state.has_time = false;
        } else if (auto* time = reinterpret_cast<const SYSTEMTIME*>(lparam); time && valid_time(*time)) {
            // The weekday follows from the date, whatever the caller gave.
            state.time = with_weekday(*time);
            state.has_time = true;
            if (state.calendar) SendMessage(state.calendar, MCM_SETCURSEL, 0, LPARAM(&state.time));
        } else {
            // A null or invalid time changes nothing, and the old one stays.
            return FALSE;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case DTM_GETMONTHCAL: return LRESULT(state.calendar);
    case DTM_GETIDEALSIZE:
        if (auto* size = reinterpret_cast<SIZE*>(lparam)) *size = ideal_size(hwnd);
        return TRUE;
    // The second press of a double click counts as a press of its own, so quick clicks on the spin
    // step each time.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        press(hwnd, state, wparam, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return 0;
    case WM_KEYDOWN:
        if (key_down(hwnd, state, wparam)) return 0;
        return DefWindowProc(hwnd, message, wparam, lparam);
    case WM_SYSKEYDOWN:
        if (wparam == VK_DOWN && !spin_form(hwnd)) {
            open_calendar(hwnd, state);
            return 0;
        }
        return DefWindowProc(hwnd, message, wparam, lparam);
    case WM_CHAR:
        // With the calendar open, typed characters are dropped, or they would change the time
        // behind it.
        if (!state.calendar) type_into_field(hwnd, state, unsigned(wparam));
        return 0;
    case WM_GETDLGCODE: return dialog_code(hwnd, reinterpret_cast<const MSG*>(lparam));
    case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const NMSELCHANGE*>(lparam);
        // The sender and code are tested before stSelStart is read, because other notices may
        // carry a smaller structure.
        if (notice && notice->nmhdr.hwndFrom == state.calendar && notice->nmhdr.code == MCN_SELECT)
            take_calendar_day(hwnd, state, notice->stSelStart);
        return 0;
    }
    case WM_SETFOCUS:
        state.focused = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS:
        state.focused = false;
        // A number half typed is not carried on when the focus returns.
        state.typed.Empty();
        close_calendar(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_CAPTURECHANGED:
        // lparam names the window that takes the pointer. Without the capture the picker would
        // miss clicks elsewhere, so the calendar closes with it.
        if (HWND(lparam) != hwnd) close_calendar(hwnd, state);
        return 0;
    case WM_ENABLE:
        if (!wparam) close_calendar(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_DESTROY:
        // The calendar goes while the picker's state and handle still serve, and its closing is
        // still told to the parent.
        close_calendar(hwnd, state);
        return DefWindowProc(hwnd, message, wparam, lparam);
    case WM_PAINT: paint(hwnd); return 0;
    // The background counts as erased because paint covers the whole client area with the edge and
    // the fill, which saves a flicker.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

// register_standard_controls calls this; until then no picker can be created by its class name.
void register_date_time_class() {
    WNDCLASS window_class;
    window_class.lpfnWndProc = date_time_proc;
    window_class.lpszClassName = DATETIMEPICK_CLASS;
    RegisterClass(window_class);
}
