/*
 * Keeps item texts in a vector beside the list control's own items, claims tooltip text requests
 * before the base class sees them, and lays a black frame over what the base class has drawn.
 */
#include "library/parts_list_ctrl.h"

#include "platform/gdi.h"
#include "platform/win_messages.h"

namespace {

enum : DWORD { WS_EX_ACCEPTFILES = 0x10 };

}  // namespace

void CMyListCtrl::set_item_text(int index, const CString& text) {
    if (index < 0) return;
    // Growing to index + 1 leaves skipped positions as empty strings, so indexes may arrive in any
    // order.
    if (size_t(index) >= item_texts.size()) item_texts.resize(size_t(index) + 1);
    item_texts[size_t(index)] = text;
}

int CMyListCtrl::OnCreate(CREATESTRUCT* create) {
    if (CListCtrl::OnCreate(create) == -1) return -1;
    // Dropped files are accepted at the window level and ignored.
    ModifyStyleEx(0, WS_EX_ACCEPTFILES);
    return 0;
}

BOOL CMyListCtrl::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header && (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW)) {
        *result = 0;
        return TRUE;
    }
    return CListCtrl::OnNotify(wparam, lparam, result);
}

void CMyListCtrl::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    CListCtrl::OnDrawItem(id, item);
    RECT frame = item->rcItem;
    // Moves in by one pixel per side, inside the item's rectangle.
    frame.left += 1, frame.top += 1, frame.right -= 1, frame.bottom -= 1;
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(item->hDC, &frame, black);
    DeleteObject(black);
}
