// MFC-named classes of the list view and the header control.
#pragma once

#include <vector>

#include "platform/afx_gdi.h"
#include "platform/controls_listview.h"

// Images of one size cut from bitmap strips; pixels of the mask colour are not drawn.
class CImageList {
public:
    BOOL Create(int width, int height, UINT flags, int initial, int grow);
    // Adds every image of the strip; the index of the first, or -1.
    int Add(CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const { return int(images_.size()); }
    // Grows with blank images or drops images from the end.
    BOOL SetImageCount(UINT count);
    // Puts the first image of the bitmap at the index; without a mask bitmap every pixel is drawn.
    BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
    BOOL GetImageSize(SIZE* size) const;
    BOOL Draw(CDC* dc, int image, POINT point, UINT style) const;

private:
    struct image {
        std::vector<COLORREF> pixels;
        std::vector<bool> drawn;
    };
    // The image at the left edge of a strip, or false when the strip cannot be read.
    bool cut(CBitmap* bitmap, int left, COLORREF mask, image& entry) const;
    int width_ = 0;
    int height_ = 0;
    std::vector<image> images_;
};
enum : UINT { ILC_MASK = 0x1, ILC_COLOR24 = 0x18, ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1 };

class CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const { return int(SendMessage(HDM_GETITEMCOUNT)); }
    int InsertItem(int index, HDITEM* item) { return int(SendMessage(HDM_INSERTITEM, WPARAM(index), LPARAM(item))); }
    BOOL GetItem(int index, HDITEM* item) const { return BOOL(SendMessage(HDM_GETITEM, WPARAM(index), LPARAM(item))); }
    BOOL SetItem(int index, HDITEM* item) { return BOOL(SendMessage(HDM_SETITEM, WPARAM(index), LPARAM(item))); }
    BOOL GetItemRect(int index, RECT* rect) const {
        return BOOL(SendMessage(HDM_GETITEMRECT, WPARAM(index), LPARAM(rect)));
    }
    virtual CImageList* SetImageList(CImageList* images) {
        return reinterpret_cast<CImageList*>(SendMessage(HDM_SETIMAGELIST, 0, LPARAM(images)));
    }
    CImageList* GetImageList() const { return reinterpret_cast<CImageList*>(SendMessage(HDM_GETIMAGELIST)); }
    // The item indexes in display order; a count of -1 means every item.
    BOOL GetOrderArray(int* order, int count = -1) const {
        return BOOL(SendMessage(HDM_GETORDERARRAY, WPARAM(count < 0 ? GetItemCount() : count), LPARAM(order)));
    }
    int OrderToIndex(int position) const { return int(SendMessage(HDM_ORDERTOINDEX, WPARAM(position))); }
};

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1);
    BOOL DeleteColumn(int column) { return BOOL(SendMessage(LVM_DELETECOLUMN, WPARAM(column))); }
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
    CImageList* SetImageList(CImageList* images, int kind) {
        return reinterpret_cast<CImageList*>(SendMessage(LVM_SETIMAGELIST, WPARAM(kind), LPARAM(images)));
    }
    CImageList* GetImageList(int kind) const {
        return reinterpret_cast<CImageList*>(SendMessage(LVM_GETIMAGELIST, WPARAM(kind)));
    }
    DWORD SetExtendedStyle(DWORD style) { return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(style))); }
    // Scrolls the list the least that shows the row, or any part of it when partly is enough.
    BOOL EnsureVisible(int row, BOOL partly_ok) {
        return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(row), LPARAM(partly_ok)));
    }
    // The icon view's grid, from one item's left top to the next; -1 takes the images' size.
    // Gives the grid before.
    CSize SetIconSpacing(int cx, int cy);
    // The size the rows (-1: all) would take at the width (-1: the client's).
    CSize ApproximateViewRect(CSize size = CSize(-1, -1), int count = -1) const;
    DWORD SetHoverTime(DWORD time = HOVER_DEFAULT) { return DWORD(SendMessage(LVM_SETHOVERTIME, 0, LPARAM(time))); }
    DWORD GetHoverTime() const { return DWORD(SendMessage(LVM_GETHOVERTIME)); }
    // The column indexes in display order; a count of -1 means every column.
    BOOL GetColumnOrderArray(int* order, int count = -1) const;
    BOOL SetColumnOrderArray(int count, int* order) {
        return BOOL(SendMessage(LVM_SETCOLUMNORDERARRAY, WPARAM(count), LPARAM(order)));
    }
};
