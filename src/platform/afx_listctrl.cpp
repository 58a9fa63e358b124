#include "platform/afx_listctrl.h"

#include <vector>

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTVIEW, "", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width) {
    LVCOLUMN entry;
    entry.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? UINT(LVCF_WIDTH) : 0u);
    entry.pszText = const_cast<char*>(heading ? heading : "");
    entry.fmt = format;
    entry.cx = width;
    return int(SendMessage(LVM_INSERTCOLUMN, WPARAM(column), LPARAM(&entry)));
}

int CListCtrl::InsertItem(int row, LPCSTR text) {
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(text ? text : "");
    return int(SendMessage(LVM_INSERTITEM, 0, LPARAM(&item)));
}

CString CListCtrl::GetItemText(int row, int column) const {
    std::vector<char> buffer(4096);
    LVITEM item;
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = int(buffer.size());
    if (!SendMessage(LVM_GETITEMTEXT, WPARAM(row), LPARAM(&item)) && buffer[0] == 0) return CString();
    return CString(buffer.data());
}

BOOL CListCtrl::SetItemText(int row, int column, LPCSTR text) {
    LVITEM item;
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text ? text : "");
    return BOOL(SendMessage(LVM_SETITEMTEXT, WPARAM(row), LPARAM(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int row) const {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return SendMessage(LVM_GETITEM, 0, LPARAM(&item)) ? DWORD_PTR(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int row, DWORD_PTR data) {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = LPARAM(data);
    return BOOL(SendMessage(LVM_SETITEM, 0, LPARAM(&item)));
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask) {
    LVITEM item;
    item.state = state;
    item.stateMask = mask;
    return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(row), LPARAM(&item)));
}

BOOL CListCtrl::GetItemRect(int row, RECT* rect, UINT code) const {
    rect->left = LONG(code);
    return BOOL(SendMessage(LVM_GETITEMRECT, WPARAM(row), LPARAM(rect)));
}

BOOL CListCtrl::GetSubItemRect(int row, int column, int code, RECT* rect) const {
    rect->left = code;
    rect->top = column;
    return BOOL(SendMessage(LVM_GETSUBITEMRECT, WPARAM(row), LPARAM(rect)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const {
    LVHITTESTINFO info;
    info.pt = point;
    int row = int(SendMessage(LVM_HITTEST, 0, LPARAM(&info)));
    if (flags) *flags = info.flags;
    return row;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    return header ? static_cast<CHeaderCtrl*>(CWnd::FromHandle(header)) : nullptr;
}
