// Date and time pickers ("SysDateTimePick32") and month calendars ("SysMonthCal32"):
// styles, messages, notices and the MFC-named wrapper. A date picker drops a month
// calendar below itself from its button; with DTS_UPDOWN (and in the time format) it has a
// spin in its place. Either steps the field chosen in its text.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/win_messages.h"

#define DATETIMEPICK_CLASS "SysDateTimePick32"
#define MONTHCAL_CLASS "SysMonthCal32"

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};
// The current local time.
void GetLocalTime(SYSTEMTIME* time);

enum : DWORD {
    DTS_SHORTDATEFORMAT = 0x0,
    DTS_UPDOWN = 0x1,
    DTS_SHOWNONE = 0x2,
    DTS_LONGDATEFORMAT = 0x4,
    DTS_TIMEFORMAT = 0x9,
    DTS_RIGHTALIGN = 0x20,
};
enum : UINT {
    DTM_GETSYSTEMTIME = 0x1001,
    DTM_SETSYSTEMTIME = 0x1002,
    DTM_GETMONTHCAL = 0x1008,  // the dropped calendar, or nullptr
    DTM_GETIDEALSIZE = 0x100F,  // lparam: SIZE* that shows every text of the format whole
    MCM_GETCURSEL = 0x1001,
    MCM_SETCURSEL = 0x1002,
    MCM_GETMINREQRECT = 0x1009,
};
enum : int { GDT_ERROR = -1, GDT_VALID = 0, GDT_NONE = 1 };
// Notices to the parent (WM_NOTIFY).
enum : UINT {
    DTN_DATETIMECHANGE = UINT(-759),  // NMDATETIMECHANGE: the person changed the time
    DTN_DROPDOWN = UINT(-754),
    DTN_CLOSEUP = UINT(-753),
    MCN_SELCHANGE = UINT(-749),  // NMSELCHANGE: the selected day moved
    MCN_SELECT = UINT(-746),     // NMSELCHANGE: a day was chosen
};

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags = GDT_VALID;
    SYSTEMTIME st;
};
struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, DATETIMEPICK_CLASS, "", style, rect, parent, id);
    }
    DWORD GetTime(SYSTEMTIME* time) const { return DWORD(SendMessage(DTM_GETSYSTEMTIME, 0, LPARAM(time))); }
    BOOL SetTime(const SYSTEMTIME* time) {
        return BOOL(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, LPARAM(time)));
    }
    HWND GetMonthCal() const { return HWND(SendMessage(DTM_GETMONTHCAL)); }
    BOOL GetIdealSize(SIZE* size) const { return BOOL(SendMessage(DTM_GETIDEALSIZE, 0, LPARAM(size))); }
};

// The text the picker shows for a time in its style: "dddd, MMMM d, yyyy" for the long
// date, "h:mm:ss tt" for the time, "M/d/yyyy" otherwise.
CString format_date_time(const SYSTEMTIME& time, DWORD style);

// Where a month calendar shows a day, in its client coordinates; false when the day is not
// among the days it shows.
bool month_calendar_day_rect(HWND calendar, const SYSTEMTIME& day, RECT* rect);
