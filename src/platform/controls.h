// The standard controls: their styles, messages and notification codes, and what the
// user can do to them (the input scripts act through these).
#pragma once

#include "platform/window.h"

// Buttons ("BUTTON").
enum : DWORD {
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    BS_CHECKBOX = 0x2,
    BS_AUTOCHECKBOX = 0x3,
    BS_RADIOBUTTON = 0x4,
    BS_3STATE = 0x5,
    BS_AUTO3STATE = 0x6,
    BS_GROUPBOX = 0x7,
    BS_AUTORADIOBUTTON = 0x9,
    BS_OWNERDRAW = 0xB,
    BS_TYPEMASK = 0xF,
    BS_LEFTTEXT = 0x20,
    BS_MULTILINE = 0x2000,
    BS_NOTIFY = 0x4000,
};
enum : UINT {
    BM_GETCHECK = 0xF0,
    BM_SETCHECK = 0xF1,
    BM_GETSTATE = 0xF2,
    BM_SETSTATE = 0xF3,
    BM_SETSTYLE = 0xF4,
    BM_CLICK = 0xF5
};
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_PUSHED = 4, BST_FOCUS = 8 };
enum : UINT { BN_CLICKED = 0, BN_DOUBLECLICKED = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7 };
// Whether a push button shows the default frame only because it has the focus: the
// dialog's default button lends its frame to the focused push button.
bool has_lent_default_look(HWND button);

// Static controls ("STATIC").
enum : DWORD {
    SS_LEFT = 0x0,
    SS_CENTER = 0x1,
    SS_RIGHT = 0x2,
    SS_ICON = 0x3,
    SS_BLACKRECT = 0x4,
    SS_GRAYRECT = 0x5,
    SS_WHITERECT = 0x6,
    SS_BLACKFRAME = 0x7,
    SS_GRAYFRAME = 0x8,
    SS_WHITEFRAME = 0x9,
    SS_SIMPLE = 0xB,
    SS_LEFTNOWORDWRAP = 0xC,
    SS_OWNERDRAW = 0xD,
    SS_BITMAP = 0xE,
    SS_ETCHEDHORZ = 0x10,
    SS_ETCHEDVERT = 0x11,
    SS_ETCHEDFRAME = 0x12,
    SS_TYPEMASK = 0x1F,
    SS_NOPREFIX = 0x80,
    SS_NOTIFY = 0x100,
    SS_CENTERIMAGE = 0x200,
    SS_SUNKEN = 0x1000,
};
enum : UINT { STN_CLICKED = 0, STN_DBLCLK = 1 };

// Edits ("EDIT").
enum : DWORD {
    ES_LEFT = 0x0,
    ES_CENTER = 0x1,
    ES_RIGHT = 0x2,
    ES_MULTILINE = 0x4,
    ES_UPPERCASE = 0x8,
    ES_LOWERCASE = 0x10,
    ES_PASSWORD = 0x20,
    ES_AUTOVSCROLL = 0x40,
    ES_AUTOHSCROLL = 0x80,
    ES_READONLY = 0x800,
    ES_WANTRETURN = 0x1000,
    ES_NUMBER = 0x2000,
};
enum : UINT {
    EM_GETSEL = 0xB0,
    EM_SETSEL = 0xB1,
    EM_SCROLLCARET = 0xB7,
    EM_GETMODIFY = 0xB8,
    EM_SETMODIFY = 0xB9,
    EM_GETLINECOUNT = 0xBA,
    EM_LINEINDEX = 0xBB,
    EM_LINELENGTH = 0xC1,
    EM_REPLACESEL = 0xC2,
    EM_GETLINE = 0xC4,
    EM_LIMITTEXT = 0xC5,
    EM_SETLIMITTEXT = 0xC5,
    EM_LINEFROMCHAR = 0xC9,
    EM_GETFIRSTVISIBLELINE = 0xCE,
    EM_SETREADONLY = 0xCF,
    EM_GETLIMITTEXT = 0xD5,
    EM_POSFROMCHAR = 0xD6,
    EM_CHARFROMPOS = 0xD7,
};
enum : UINT { EN_SETFOCUS = 0x100, EN_KILLFOCUS = 0x200, EN_CHANGE = 0x300, EN_UPDATE = 0x400, EN_MAXTEXT = 0x501 };

// List boxes ("LISTBOX").
enum : DWORD {
    LBS_NOTIFY = 0x1,
    LBS_SORT = 0x2,
    LBS_MULTIPLESEL = 0x8,
    LBS_HASSTRINGS = 0x40,
    LBS_NOINTEGRALHEIGHT = 0x100,
    LBS_EXTENDEDSEL = 0x800,
    LBS_DISABLENOSCROLL = 0x1000,
};
enum : UINT {
    LB_ADDSTRING = 0x180,
    LB_INSERTSTRING = 0x181,
    LB_DELETESTRING = 0x182,
    LB_RESETCONTENT = 0x184,
    LB_SETSEL = 0x185,
    LB_SETCURSEL = 0x186,
    LB_GETSEL = 0x187,
    LB_GETCURSEL = 0x188,
    LB_GETTEXT = 0x189,
    LB_GETTEXTLEN = 0x18A,
    LB_GETCOUNT = 0x18B,
    LB_SELECTSTRING = 0x18C,
    LB_GETTOPINDEX = 0x18E,
    LB_FINDSTRING = 0x18F,
    LB_GETSELCOUNT = 0x190,
    LB_GETSELITEMS = 0x191,
    LB_SETTOPINDEX = 0x197,
    LB_GETITEMDATA = 0x199,
    LB_SETITEMDATA = 0x19A,
    LB_SETITEMHEIGHT = 0x1A0,
    LB_GETITEMHEIGHT = 0x1A1,
    LB_FINDSTRINGEXACT = 0x1A2,
};
enum : int { LB_ERR = -1 };
enum : UINT { LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5 };

// Combo boxes ("COMBOBOX").
enum : DWORD { CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_SORT = 0x100, CBS_HASSTRINGS = 0x200 };
enum : UINT {
    CB_GETEDITSEL = 0x140,
    CB_LIMITTEXT = 0x141,
    CB_SETEDITSEL = 0x142,
    CB_ADDSTRING = 0x143,
    CB_DELETESTRING = 0x144,
    CB_GETCOUNT = 0x146,
    CB_GETCURSEL = 0x147,
    CB_GETLBTEXT = 0x148,
    CB_GETLBTEXTLEN = 0x149,
    CB_INSERTSTRING = 0x14A,
    CB_RESETCONTENT = 0x14B,
    CB_FINDSTRING = 0x14C,
    CB_SELECTSTRING = 0x14D,
    CB_SETCURSEL = 0x14E,
    CB_SHOWDROPDOWN = 0x14F,
    CB_GETITEMDATA = 0x150,
    CB_SETITEMDATA = 0x151,
    CB_GETDROPPEDCONTROLRECT = 0x152,
    CB_GETDROPPEDSTATE = 0x157,
    CB_GETITEMHEIGHT = 0x154,
    CB_FINDSTRINGEXACT = 0x158,
};
enum : int { CB_ERR = -1 };
enum : UINT {
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_EDITUPDATE = 6,
    CBN_DROPDOWN = 7,
    CBN_CLOSEUP = 8,
    CBN_SELENDOK = 9,
    CBN_SELENDCANCEL = 10,
};

// Scroll bars ("SCROLLBAR").
enum : DWORD { SBS_HORZ = 0x0, SBS_VERT = 0x1 };
enum : UINT {
    SBM_SETPOS = 0xE0,
    SBM_GETPOS = 0xE1,
    SBM_SETRANGE = 0xE2,
    SBM_GETRANGE = 0xE3,
    SBM_SETSCROLLINFO = 0xE9,
    SBM_GETSCROLLINFO = 0xEA,
};
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
// Shows or hides a window's own bar (SB_VERT, SB_HORZ, SB_BOTH: its WS_VSCROLL and
// WS_HSCROLL bits, the client area following) or a scroll bar control (SB_CTL).
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// Progress bars ("msctls_progress32").
#define PROGRESS_CLASS "msctls_progress32"
enum : UINT {
    PBM_SETRANGE = WM_USER + 1,
    PBM_SETPOS = WM_USER + 2,
    PBM_DELTAPOS = WM_USER + 3,
    PBM_SETSTEP = WM_USER + 4,
    PBM_STEPIT = WM_USER + 5,
    PBM_SETRANGE32 = WM_USER + 6,
    PBM_GETRANGE = WM_USER + 7,
    PBM_GETPOS = WM_USER + 8,
    PBM_SETBARCOLOR = WM_USER + 9,
    PBM_SETBKCOLOR = 0x2001,
};
struct PBRANGE {
    int iLow = 0;
    int iHigh = 0;
};

// Registers the classes above (done on first use of the window model).
void register_standard_controls();

// What a user does to a control, as the input scripts drive it: where to click to choose
// an entry of a list box, a list view or an opened combo box list (a screen point, the entry
// brought into view first; false without such an entry), where a combo box's arrow is, or a
// scroll request of a bar.
bool entry_point_for_user(HWND control, int index, POINT* screen);
POINT combobox_arrow_point(HWND combo);
bool user_scroll(HWND scroll_bar, int request, int position);
// Where a scroll request (SB_LINEUP ... SB_BOTTOM, the thumb at its position) moves a bar,
// a line being the given number of units; kept in the bar's range.
int scrolled_position(const SCROLLINFO& info, int request, int thumb, int line);
// The lines a wheel turn moves the view down (a negative count: up); a notch of WHEEL_DELTA
// away from the user moves it three lines up.
int wheel_lines(int delta);
