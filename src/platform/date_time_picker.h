// Date and time pickers ("SysDateTimePick32"): styles, messages and the MFC-named wrapper.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/win_messages.h"

#define DATETIMEPICK_CLASS "SysDateTimePick32"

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
};
enum : UINT { DTM_GETSYSTEMTIME = 0x1001, DTM_SETSYSTEMTIME = 0x1002 };
enum : int { GDT_ERROR = -1, GDT_VALID = 0, GDT_NONE = 1 };

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, DATETIMEPICK_CLASS, "", style, rect, parent, id);
    }
    DWORD GetTime(SYSTEMTIME* time) const { return DWORD(SendMessage(DTM_GETSYSTEMTIME, 0, LPARAM(time))); }
    BOOL SetTime(const SYSTEMTIME* time) {
        return BOOL(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, LPARAM(time)));
    }
};

// The text the picker shows for a time in its style: "dddd, MMMM d, yyyy" for the long
// date, "h:mm:ss tt" for the time, "M/d/yyyy" otherwise.
CString format_date_time(const SYSTEMTIME& time, DWORD style);
