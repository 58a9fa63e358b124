// MFC-named classes of the list view and the header control.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/controls_listview.h"

class CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const { return int(SendMessage(HDM_GETITEMCOUNT)); }
    int InsertItem(int index, HDITEM* item) { return int(SendMessage(HDM_INSERTITEM, WPARAM(index), LPARAM(item))); }
    BOOL GetItem(int index, HDITEM* item) const { return BOOL(SendMessage(HDM_GETITEM, WPARAM(index), LPARAM(item))); }
    BOOL SetItem(int index, HDITEM* item) { return BOOL(SendMessage(HDM_SETITEM, WPARAM(index), LPARAM(item))); }
    BOOL GetItemRect(int index, RECT* rect) const {
        return BOOL(SendMessage(HDM_GETITEMRECT, WPARAM(index), LPARAM(rect)));
    }
};

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1);
    int InsertItem(int row, LPCSTR text);
    BOOL DeleteItem(int row) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(row))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
    CString GetItemText(int row, int column) const;
    BOOL SetItemText(int row, int column, LPCSTR text);
    DWORD_PTR GetItemData(int row) const;
    BOOL SetItemData(int row, DWORD_PTR data);
    UINT GetItemState(int row, UINT mask) const {
        return UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(row), LPARAM(mask)));
    }
    BOOL SetItemState(int row, UINT state, UINT mask);
    int GetNextItem(int start, UINT flags) const {
        return int(SendMessage(LVM_GETNEXTITEM, WPARAM(start), LPARAM(flags)));
    }
    UINT GetSelectedCount() const { return UINT(SendMessage(LVM_GETSELECTEDCOUNT)); }
    BOOL GetItemRect(int row, RECT* rect, UINT code) const;
    BOOL GetSubItemRect(int row, int column, int code, RECT* rect) const;
    int SubItemHitTest(LVHITTESTINFO* info) const { return int(SendMessage(LVM_SUBITEMHITTEST, 0, LPARAM(info))); }
    int HitTest(POINT point, UINT* flags = nullptr) const;
    int GetColumnWidth(int column) const { return int(SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(column))); }
    BOOL SetColumnWidth(int column, int width) {
        return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(column), LPARAM(width)));
    }
    CHeaderCtrl* GetHeaderCtrl() const;
    DWORD GetExtendedStyle() const { return DWORD(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    DWORD SetExtendedStyle(DWORD style) { return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(style))); }
};
