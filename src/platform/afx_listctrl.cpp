/*
 * Cuts bitmap strips into images of one size, kept as plain pixel arrays, and wraps the list view
 * control in methods that send it messages. Add and Replace both go through cut, and Draw paints
 * what cut stored. Create must succeed first, because a zero width marks the image list as not
 * ready. The list methods keep no rows or texts here: those live in the control.
 */
#include "platform/afx_listctrl.h"

#include <vector>

BOOL CImageList::Create(int width, int height, UINT, int, int) {
    if (width <= 0 || height <= 0) return FALSE;
    width_ = width;
    height_ = height;
    images_.clear();
    return TRUE;
}

bool CImageList::cut(CBitmap* bitmap, int left, COLORREF mask, image& entry) const {
    BITMAP_PIXELS strip;
    if (!width_ || !bitmap || !get_bitmap_pixels(HBITMAP(bitmap->GetSafeHandle()), &strip)) return false;
    // Only whole images count: a 70 wide strip with 16 wide images gives lefts 0, 16, 32 and 48,
    // and at 64 the sum 80 exceeds 70. The checks come before entry is reset, so a failed cut
    // leaves the caller's image as it was.
    if (left + width_ > strip.width) return false;
    entry = image();
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            COLORREF colour = 0;
            // Rows below the end of a short strip are stored as black and not drawn, so every
            // image holds width_ * height_ pixels.
            if (y < strip.height) {
                const BYTE* p = strip.bits + y * strip.stride + (left + x) * 4;
                colour = RGB(p[2], p[1], p[0]);
            }
            entry.pixels.push_back(colour);
            entry.drawn.push_back(y < strip.height && colour != mask);
        }
    return true;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
    int first = int(images_.size());
    image entry;
    // The end of the strip, or a strip that cannot be read, makes cut fail and ends the loop. It
    // also fails on a zero width, which would otherwise step forever.
    for (int left = 0; cut(bitmap, left, mask, entry); left += width_) images_.push_back(entry);
    return int(images_.size()) > first ? first : -1;
}

BOOL CImageList::SetImageCount(UINT count) {
    if (!width_) return FALSE;
    images_.resize(count, image{std::vector<COLORREF>(size_t(width_ * height_), 0),
                                std::vector<bool>(size_t(width_ * height_), false)});
    return TRUE;
}

BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap*) {
    if (index < 0 || index >= int(images_.size())) return FALSE;
    // A colour no pixel has: every pixel is drawn.
    return cut(bitmap, 0, 0xFFFFFFFF, images_[size_t(index)]);
}

BOOL CImageList::GetImageSize(SIZE* size) const {
    if (!width_ || !size) return FALSE;
    size->cx = width_;
    size->cy = height_;
    return TRUE;
}

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT) const {
    if (index < 0 || index >= int(images_.size())) return FALSE;
    const image& entry = images_[size_t(index)];
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (entry.drawn[size_t(y * width_ + x)])
                SetPixel(dc->m_hDC, point.x + x, point.y + y, entry.pixels[size_t(y * width_ + x)]);
    return TRUE;
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTVIEW, "", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width) {
    LVCOLUMN entry;
    // A negative width, the default, leaves LVCF_WIDTH out, so the cx set below is ignored.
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
    // The buffer starts zeroed, so a call that writes nothing gives an empty string. It has room
    // for 4095 characters.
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
    // 0 means either a failed read or a stored 0; callers cannot tell which.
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
    // The message reads the wanted part of the item from left before it fills the rectangle.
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

CSize CListCtrl::SetIconSpacing(int cx, int cy) {
    // Both sizes travel as 16-bit halves, so -1 is sent as 0xFFFF. An answer of 0x004B0064 unpacks
    // to 100 by 75.
    LRESULT old = SendMessage(LVM_SETICONSPACING, 0, MAKELPARAM(cx, cy));
    return CSize(LOWORD(uintptr_t(old)), HIWORD(uintptr_t(old)));
}

CSize CListCtrl::ApproximateViewRect(CSize size, int count) const {
    LRESULT both = SendMessage(LVM_APPROXIMATEVIEWRECT, WPARAM(count), MAKELPARAM(size.cx, size.cy));
    return CSize(LOWORD(uintptr_t(both)), HIWORD(uintptr_t(both)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    // The caller does not own the result: it is the attached object or a wrapper that goes with
    // the header window.
    return CWnd::FromHandleAs<CHeaderCtrl>(header);
}

BOOL CListCtrl::GetColumnOrderArray(int* order, int count) const {
    // The header's items are counted as the columns, and order must have room for that many ints.
    if (count < 0) {
        CHeaderCtrl* header = GetHeaderCtrl();
        count = header ? header->GetItemCount() : 0;
    }
    return BOOL(SendMessage(LVM_GETCOLUMNORDERARRAY, WPARAM(count), LPARAM(order)));
}
