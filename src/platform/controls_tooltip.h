// Tooltip controls ("tooltips_class32"): tools (a window or a rectangle of it, with a
// text, or LPSTR_TEXTCALLBACKA to ask the tool's window by TTN_GETDISPINFOA), an active
// switch and the delays. The tip pops up when the pointer rests on a tool (its messages
// relayed by TTM_RELAYEVENT, or taken as dispatched for TTF_SUBCLASS tools).
#pragma once

#include "platform/cstring.h"
#include "platform/window.h"

#define TOOLTIPS_CLASS "tooltips_class32"

enum : UINT {
    TTM_ACTIVATE = WM_USER + 1,
    TTM_SETDELAYTIME = WM_USER + 3,
    TTM_ADDTOOLA = WM_USER + 4,
    TTM_RELAYEVENT = WM_USER + 7,
    TTM_GETTEXTA = WM_USER + 11,  // wparam: the size of the text buffer
    TTM_UPDATETIPTEXTA = WM_USER + 12,
    TTM_GETTOOLCOUNT = WM_USER + 13,
    TTM_GETDELAYTIME = WM_USER + 21,
    TTM_POP = WM_USER + 28,
};
#define LPSTR_TEXTCALLBACKA (reinterpret_cast<char*>(intptr_t(-1)))
enum : UINT { TTF_IDISHWND = 0x1, TTF_SUBCLASS = 0x10 };
enum : int { TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3 };
enum : DWORD { TTS_ALWAYSTIP = 0x1, TTS_NOPREFIX = 0x2 };

struct TTTOOLINFO {
    UINT cbSize = sizeof(TTTOOLINFO);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    char* lpszText = nullptr;
    LPARAM lParam = 0;
};

// Whether the tooltip is switched on, how many messages were relayed to it, and the text
// of the tip it shows ("" while none is up).
bool tooltip_is_active(HWND tooltip);
int tooltip_relayed_messages(HWND tooltip);
CString tooltip_shown_text(HWND tooltip);
