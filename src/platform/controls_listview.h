// The list view ("SysListView32", report view) and the header control ("SysHeader32"):
// their styles, messages, records and notification codes, and registered messages.
#pragma once

#include "platform/window.h"

// A message number unique to a name, from 0xC000 up; the same name gives the same number.
UINT RegisterWindowMessage(LPCSTR name);

// Notifications shared by the common controls (WM_NOTIFY codes).
enum : UINT { NM_CUSTOMDRAW = UINT(-12) };

// Custom drawing: the stages a control asks its parent about and the answers.
enum : DWORD { CDDS_PREPAINT = 0x1, CDDS_ITEM = 0x10000, CDDS_SUBITEM = 0x20000, CDDS_ITEMPREPAINT = 0x10001 };
enum : LRESULT {
    CDRF_DODEFAULT = 0x0,
    CDRF_SKIPDEFAULT = 0x4,
    CDRF_NOTIFYITEMDRAW = 0x20,
    CDRF_NOTIFYSUBITEMDRAW = 0x20,
};
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    HDC hdc = nullptr;
    RECT rc;
    DWORD_PTR dwItemSpec = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};

// Header control.
#define WC_HEADER "SysHeader32"
enum : DWORD { HDS_BUTTONS = 0x2, HDS_DRAGDROP = 0x40 };
enum : UINT {
    HDM_GETITEMCOUNT = 0x1200,
    HDM_INSERTITEM = 0x1201,
    HDM_DELETEITEM = 0x1202,
    HDM_GETITEM = 0x1203,
    HDM_SETITEM = 0x1204,
    HDM_GETITEMRECT = 0x1207,
    HDM_SETIMAGELIST = 0x1208,
    HDM_GETIMAGELIST = 0x1209,
    HDM_ORDERTOINDEX = 0x120F,
    HDM_GETORDERARRAY = 0x1211,
    HDM_SETORDERARRAY = 0x1212,
};
enum : UINT {
    HDI_WIDTH = 0x1,
    HDI_TEXT = 0x2,
    HDI_FORMAT = 0x4,
    HDI_LPARAM = 0x8,
    HDI_BITMAP = 0x10,
    HDI_IMAGE = 0x20,
    HDI_ORDER = 0x80,
};
enum : int {
    HDF_LEFT = 0x0,
    HDF_RIGHT = 0x1,
    HDF_CENTER = 0x2,
    HDF_JUSTIFYMASK = 0x3,
    HDF_IMAGE = 0x800,
    HDF_BITMAP = 0x2000,
    HDF_STRING = 0x4000,
    HDF_OWNERDRAW = 0x8000,
};
struct HDITEM {
    UINT mask = 0;
    int cxy = 0;
    char* pszText = nullptr;
    HBITMAP hbm = nullptr;
    int cchTextMax = 0;
    int fmt = 0;
    LPARAM lParam = 0;
    int iImage = 0;
    int iOrder = 0;
};
// Header notifications (WM_NOTIFY). A non-zero answer to HDN_ITEMCHANGING refuses the change
// of the item, to HDN_BEGINDRAG the drag, to HDN_ENDDRAG the drop at the order in pitem, and
// to HDN_BEGINTRACK the sizing of a column by its divider.
enum : UINT {
    HDN_ITEMCHANGING = UINT(-300),
    HDN_ITEMCHANGED = UINT(-301),
    HDN_ITEMCLICK = UINT(-302),
    HDN_ITEMDBLCLICK = UINT(-303),
    HDN_DIVIDERDBLCLICK = UINT(-305),
    HDN_BEGINTRACK = UINT(-306),
    HDN_ENDTRACK = UINT(-307),
    HDN_TRACK = UINT(-308),
    HDN_BEGINDRAG = UINT(-310),
    HDN_ENDDRAG = UINT(-311),
};
struct NMHEADER {
    NMHDR hdr;
    int iItem = -1;
    int iButton = 0;
    HDITEM* pitem = nullptr;
};

// List view (report and icon views).
#define WC_LISTVIEW "SysListView32"
enum : DWORD {
    LVS_ICON = 0x0,
    LVS_REPORT = 0x1,
    LVS_SMALLICON = 0x2,
    LVS_LIST = 0x3,
    LVS_TYPEMASK = 0x3,
    LVS_SINGLESEL = 0x4,
    LVS_SHOWSELALWAYS = 0x8,
    LVS_AUTOARRANGE = 0x100,
    LVS_EDITLABELS = 0x200,
    LVS_NOSCROLL = 0x2000,
    LVS_NOCOLUMNHEADER = 0x4000,
};
enum : DWORD {
    LVS_EX_GRIDLINES = 0x1,
    LVS_EX_SUBITEMIMAGES = 0x2,
    LVS_EX_CHECKBOXES = 0x4,
    LVS_EX_TRACKSELECT = 0x8,
    LVS_EX_HEADERDRAGDROP = 0x10,
    LVS_EX_FULLROWSELECT = 0x20,
    LVS_EX_BORDERSELECT = 0x8000,
};
enum : UINT {
    LVM_FIRST = 0x1000,
    LVM_GETIMAGELIST = LVM_FIRST + 2,
    LVM_SETIMAGELIST = LVM_FIRST + 3,
    LVM_GETITEMCOUNT = LVM_FIRST + 4,
    LVM_GETITEM = LVM_FIRST + 5,
    LVM_SETITEM = LVM_FIRST + 6,
    LVM_INSERTITEM = LVM_FIRST + 7,
    LVM_DELETEITEM = LVM_FIRST + 8,
    LVM_DELETEALLITEMS = LVM_FIRST + 9,
    LVM_GETNEXTITEM = LVM_FIRST + 12,
    LVM_GETITEMRECT = LVM_FIRST + 14,
    LVM_HITTEST = LVM_FIRST + 18,
    LVM_ENSUREVISIBLE = LVM_FIRST + 19,
    LVM_SCROLL = LVM_FIRST + 20,
    LVM_GETCOLUMN = LVM_FIRST + 25,
    LVM_INSERTCOLUMN = LVM_FIRST + 27,
    LVM_DELETECOLUMN = LVM_FIRST + 28,
    LVM_GETCOLUMNWIDTH = LVM_FIRST + 29,
    LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,
    LVM_GETHEADER = LVM_FIRST + 31,
    LVM_SETITEMSTATE = LVM_FIRST + 43,
    LVM_GETITEMSTATE = LVM_FIRST + 44,
    LVM_GETITEMTEXT = LVM_FIRST + 45,
    LVM_SETITEMTEXT = LVM_FIRST + 46,
    LVM_GETSELECTEDCOUNT = LVM_FIRST + 50,
    LVM_SETICONSPACING = LVM_FIRST + 53,
    LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,
    LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55,
    LVM_GETSUBITEMRECT = LVM_FIRST + 56,
    LVM_SUBITEMHITTEST = LVM_FIRST + 57,
    LVM_SETCOLUMNORDERARRAY = LVM_FIRST + 58,
    LVM_GETCOLUMNORDERARRAY = LVM_FIRST + 59,
    LVM_APPROXIMATEVIEWRECT = LVM_FIRST + 64,
    LVM_SETHOVERTIME = LVM_FIRST + 71,
    LVM_GETHOVERTIME = LVM_FIRST + 72,
};
enum : int { LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2 };
enum : UINT { LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8 };
enum : UINT { LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2, LVIS_STATEIMAGEMASK = 0xF000 };
// A row's state image in its state bits: with LVS_EX_CHECKBOXES, 1 is a clear box, 2 a ticked one.
inline constexpr UINT INDEXTOSTATEIMAGEMASK(int image) { return UINT(image) << 12; }
enum : UINT { LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2 };
enum : int { LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2 };
enum : UINT { LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8 };
enum : int { LVCFMT_LEFT = 0x0, LVCFMT_RIGHT = 0x1, LVCFMT_CENTER = 0x2, LVCFMT_JUSTIFYMASK = 0x3, LVCFMT_IMAGE = 0x800 };
enum : UINT { LVHT_NOWHERE = 0x1, LVHT_ONITEMICON = 0x2, LVHT_ONITEMLABEL = 0x4, LVHT_ONITEMSTATEICON = 0x8, LVHT_ONITEM = 0xE };
struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
};
struct LVCOLUMN {
    UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};
struct LVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};
enum : UINT { LVN_ITEMCHANGED = UINT(-101), LVN_COLUMNCLICK = UINT(-108), LVN_KEYDOWN = UINT(-155) };
// LVN_COLUMNCLICK names the column in iSubItem (iItem is -1).
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};
// LVN_KEYDOWN: a key went down in the list.
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};
// A click's notice: the list's notice with the keys held (LVKF_ bits).
struct NMITEMACTIVATE : NMLISTVIEW {
    UINT uKeyFlags = 0;
};
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iSubItem = 0;
};

// The user presses the header item shown at one display position, drags it and lets it go
// over another; false when the header takes no input or the item has no width to grab.
bool user_drag_header_item(HWND header, int from_position, int to_position);
