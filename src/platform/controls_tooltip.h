// Tooltip controls ("tooltips_class32"): tools (a window or a rectangle of it, with a
// text), an active switch and the delays. Headless, a tooltip never pops up; what it holds
// can be asked.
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
};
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

// Whether the tooltip is switched on, and how many messages were relayed to it.
bool tooltip_is_active(HWND tooltip);
int tooltip_relayed_messages(HWND tooltip);
