// The common controls beyond the standard ones: up-down buttons, trackbars (sliders)
// and tab controls, with their styles, messages and notification codes.
#pragma once

#include "platform/window.h"

// Up-down buttons ("msctls_updown32"): a position in a range, stepped by the arrows.
#define UPDOWN_CLASS "msctls_updown32"
enum : DWORD {
    UDS_WRAP = 0x1,
    UDS_SETBUDDYINT = 0x2,
    UDS_ALIGNRIGHT = 0x4,
    UDS_ALIGNLEFT = 0x8,
    UDS_AUTOBUDDY = 0x10,
    UDS_ARROWKEYS = 0x20,
    UDS_HORZ = 0x40,
    UDS_NOTHOUSANDS = 0x80,
    UDS_HOTTRACK = 0x100,
};
enum : UINT {
    UDM_SETRANGE = WM_USER + 101,
    UDM_GETRANGE = WM_USER + 102,
    UDM_SETPOS = WM_USER + 103,
    UDM_GETPOS = WM_USER + 104,
    UDM_SETRANGE32 = WM_USER + 111,
    UDM_GETRANGE32 = WM_USER + 112,
    UDM_SETPOS32 = WM_USER + 113,
    UDM_GETPOS32 = WM_USER + 114,
};
// Sent before the position changes (WM_NOTIFY); a non-zero answer refuses the change.
constexpr UINT UDN_DELTAPOS = UINT(-722);
struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

// Trackbars ("msctls_trackbar32"): they report through WM_HSCROLL with these codes.
#define TRACKBAR_CLASS "msctls_trackbar32"
enum : DWORD { TBS_AUTOTICKS = 0x1, TBS_VERT = 0x2, TBS_NOTICKS = 0x10, TBS_TOOLTIPS = 0x100 };
enum : UINT {
    TBM_GETPOS = WM_USER,
    TBM_GETRANGEMIN = WM_USER + 1,
    TBM_GETRANGEMAX = WM_USER + 2,
    TBM_SETPOS = WM_USER + 5,
    TBM_SETRANGE = WM_USER + 6,
    TBM_SETRANGEMIN = WM_USER + 7,
    TBM_SETRANGEMAX = WM_USER + 8,
    TBM_SETTICFREQ = WM_USER + 20,
    TBM_SETPAGESIZE = WM_USER + 21,
    TBM_GETPAGESIZE = WM_USER + 22,
    TBM_SETLINESIZE = WM_USER + 23,
    TBM_GETLINESIZE = WM_USER + 24,
};
enum : UINT {
    TB_LINEUP = 0,
    TB_LINEDOWN = 1,
    TB_PAGEUP = 2,
    TB_PAGEDOWN = 3,
    TB_THUMBPOSITION = 4,
    TB_THUMBTRACK = 5,
    TB_TOP = 6,
    TB_BOTTOM = 7,
    TB_ENDTRACK = 8,
};

// Tab controls ("SysTabControl32"): a row of labelled tabs, one of them selected.
#define WC_TABCONTROL "SysTabControl32"
enum : UINT {
    TCM_GETITEMCOUNT = 0x1304,
    TCM_GETITEMA = 0x1305,
    TCM_SETITEMA = 0x1306,
    TCM_INSERTITEMA = 0x1307,
    TCM_DELETEITEM = 0x1308,
    TCM_DELETEALLITEMS = 0x1309,
    TCM_GETCURSEL = 0x130B,
    TCM_SETCURSEL = 0x130C,
    TCM_ADJUSTRECT = 0x1328,
};
enum : UINT { TCIF_TEXT = 0x1 };
struct TCITEMA {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
// Sent to the parent (WM_NOTIFY) when the user picks another tab: before and after.
constexpr UINT TCN_SELCHANGE = UINT(-551);
constexpr UINT TCN_SELCHANGING = UINT(-552);

// What a user does to them, as the input scripts drive it.
// Clicks the upper (up) or lower arrow of an up-down.
bool user_click_updown(HWND updown, bool up);
// Drags a trackbar's thumb to the position and lets it go.
bool user_drag_trackbar(HWND trackbar, int position);
// Clicks the tab with the index.
bool user_click_tab(HWND tab_control, int index);
