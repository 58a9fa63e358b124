/*
 * Wraps a list view as a dialog item and turns its notifications into the item's command lists.
 * The control gets its own notifications back in OnChildNotify, runs the matching list from its
 * owner and leaves other codes to the base class.
 */
#include "dialog/thumbnail_box.h"

#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dynamic_dialog.h"
#include "platform/cursor.h"

BOOL dlg_thumbnail_ctrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (message != WM_NOTIFY || !header) return CListCtrl::OnChildNotify(message, wparam, lparam, result);
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        cl_dialog_command_list& commands = owner->command_lists[list_command];
        if (!commands.empty()) run_commands(commands, owner->get_parent_dialog(), owner);
        *result = 0;
        return TRUE;
    }
    case NM_RCLICK:
        on_right_click(header->code);
        *result = 0;
        return TRUE;
    default: return CListCtrl::OnChildNotify(message, wparam, lparam, result);
    }
}

// Notifications from the list's own header: handled as usual, then the keyboard goes back
// to the host's window.
BOOL dlg_thumbnail_ctrl::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    // The base class goes first, because moving the focus is meant to follow the header's own
    // handling.
    BOOL handled = CListCtrl::OnNotify(wparam, lparam, result);
    if (CWnd* app = get_app_window()) app->SetFocus();
    return handled;
}

void dlg_thumbnail_ctrl::on_right_click(UINT code) {
    TRACE(TRACE_INFO, "dlg_thumbnail_ctrl::OnNM_RClick code: %d ", int(code));
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    UINT flags = 0;
    // The hit is only traced: the selection stays as it is, and the commands run even for a click
    // beside the thumbnails.
    int item = HitTest(point, &flags);
    TRACE(TRACE_INFO, "dlg_thumbnail_ctrl::OnNM_RClick hItem: %d uFlags %d", item, int(flags));
    cl_dialog_command_list& commands = owner->command_lists[list_right_click_command];
    if (!commands.empty()) run_commands(commands, owner->get_parent_dialog(), owner);
}

// The window belongs to the list member, and m_hWnd merely repeats its handle. It is cleared here,
// before the members and the base class are destroyed.
cl_thumbnail_box::~cl_thumbnail_box() { m_hWnd = nullptr; }

bool cl_thumbnail_box::create_thumbnail_box(cl_dynamic_dialog* dialog, const CRect& rect) {
    const DWORD thumbnail_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                  LVS_AUTOARRANGE | LVS_ICON;
    if (!list.Create(thumbnail_style, rect, dialog, UINT(id))) return false;
    m_hWnd = list.m_hWnd;
    // One item, known by its sid, gets wide thumbnails of 200 by 60; the others get 60 by 60.
    int large_width = sid() == "roof_matl_thumbnail" ? 200 : 60;
    large_images.Create(large_width, 60, ILC_COLOR24, 0, 1);
    small_images.Create(16, 16, ILC_COLOR24, 0, 1);
    list.SetImageList(&large_images, LVSIL_NORMAL);
    list.SetImageList(&small_images, LVSIL_SMALL);
    return true;
}
