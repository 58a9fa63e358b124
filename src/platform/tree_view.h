// Tree views ("SysTreeView32"): styles, messages, notification codes and the MFC-named
// wrapper, with what a user does to one.
#pragma once

#include "platform/afx_listctrl.h"
#include "platform/afx_wnd.h"
#include "platform/win_messages.h"

#define WC_TREEVIEW "SysTreeView32"

struct tree_item_handle;
typedef tree_item_handle* HTREEITEM;
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(-intptr_t(0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(-intptr_t(0xFFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(-intptr_t(0xFFFE)))

enum : DWORD {
    TVS_HASBUTTONS = 0x1,
    TVS_HASLINES = 0x2,
    TVS_LINESATROOT = 0x4,
    TVS_EDITLABELS = 0x8,
    TVS_SHOWSELALWAYS = 0x20,
    TVS_CHECKBOXES = 0x100,
    TVS_NOSCROLL = 0x2000,
};
enum : UINT {
    TVM_INSERTITEM = 0x1100,
    TVM_DELETEITEM = 0x1101,
    TVM_EXPAND = 0x1102,
    TVM_GETITEMRECT = 0x1104,
    TVM_GETCOUNT = 0x1105,
    TVM_GETIMAGELIST = 0x1108,
    TVM_SETIMAGELIST = 0x1109,
    TVM_GETNEXTITEM = 0x110A,
    TVM_SELECTITEM = 0x110B,
    TVM_GETITEM = 0x110C,
    TVM_SETITEM = 0x110D,
    TVM_HITTEST = 0x1111,
    TVM_ENSUREVISIBLE = 0x1114,
};
enum : UINT { TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10 };
enum : UINT { TVIS_SELECTED = 0x2, TVIS_EXPANDED = 0x20, TVIS_STATEIMAGEMASK = 0xF000 };
enum : UINT {
    TVGN_ROOT = 0,
    TVGN_NEXT = 1,
    TVGN_PREVIOUS = 2,
    TVGN_PARENT = 3,
    TVGN_CHILD = 4,
    TVGN_FIRSTVISIBLE = 5,
    TVGN_CARET = 9,
};
enum : UINT { TVE_COLLAPSE = 1, TVE_EXPAND = 2, TVE_TOGGLE = 3 };
enum : UINT { TVSIL_NORMAL = 0 };
enum : UINT { TVC_UNKNOWN = 0, TVC_BYMOUSE = 1, TVC_BYKEYBOARD = 2 };
enum : UINT {
    TVHT_NOWHERE = 0x1,
    TVHT_ONITEMICON = 0x2,
    TVHT_ONITEMLABEL = 0x4,
    TVHT_ONITEMINDENT = 0x8,
    TVHT_ONITEMBUTTON = 0x10,
    TVHT_ONITEMRIGHT = 0x20,
    TVHT_ONITEMSTATEICON = 0x40,
    TVHT_ONITEM = 0x46,
};
// Notifications, through WM_NOTIFY to the parent.
enum : UINT {
    TVN_SELCHANGING = UINT(-401),
    TVN_SELCHANGED = UINT(-402),
    TVN_GETDISPINFO = UINT(-403),
    TVN_ITEMEXPANDING = UINT(-405),
    TVN_ITEMEXPANDED = UINT(-406),
    TVN_KEYDOWN = UINT(-412),
};

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};
struct TVINSERTSTRUCT {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEM item;
};
struct TVHITTESTINFO {
    POINT pt{0, 0};
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag{0, 0};
};

class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CreateEx(0, WC_TREEVIEW, "", style, rect, parent, id);
    }
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    CString GetItemText(HTREEITEM item) const;
    BOOL DeleteItem(HTREEITEM item) { return BOOL(SendMessage(TVM_DELETEITEM, 0, LPARAM(item))); }
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM item, UINT code) { return BOOL(SendMessage(TVM_EXPAND, code, LPARAM(item))); }
    UINT GetCount() const { return UINT(SendMessage(TVM_GETCOUNT)); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, LPARAM(item)));
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    // Selecting an item opens its closed branches and scrolls it into view.
    BOOL SelectItem(HTREEITEM item) { return BOOL(SendMessage(TVM_SELECTITEM, TVGN_CARET, LPARAM(item))); }
    // Opens the item's closed branches and scrolls the least that shows its row; TRUE when it
    // scrolled without opening a branch.
    BOOL EnsureVisible(HTREEITEM item) { return BOOL(SendMessage(TVM_ENSUREVISIBLE, 0, LPARAM(item))); }
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL text_only) const;
    HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;
    // Check boxes (TVS_CHECKBOXES): state image 2 is checked, 1 unchecked.
    BOOL GetCheck(HTREEITEM item) const { return (GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) == 2; }
    BOOL SetCheck(HTREEITEM item, BOOL checked = TRUE);
    // Items show their image of the normal image list before their label.
    CImageList* SetImageList(CImageList* images, int kind) {
        return reinterpret_cast<CImageList*>(SendMessage(TVM_SETIMAGELIST, WPARAM(kind), LPARAM(images)));
    }
    CImageList* GetImageList(int kind) const {
        return reinterpret_cast<CImageList*>(SendMessage(TVM_GETIMAGELIST, WPARAM(kind)));
    }
};

// What a user does: scrolls a shown item into view and clicks its label with the left or the
// right button.
bool user_click_tree_item(HWND tree, HTREEITEM item, bool right_button);
