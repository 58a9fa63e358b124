/*
 * Wraps a tree view as a dialog item: selection changes and right clicks come back to the control
 * as notifications and run the owner's command lists.
 */
#include "dialog/tree_box.h"

#include "core/trace.h"
#include "dialog/dynamic_dialog.h"
#include "platform/cursor.h"

BOOL dlg_tree_ctrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (message != WM_NOTIFY || !header) return CTreeCtrl::OnChildNotify(message, wparam, lparam, result);
    switch (header->code) {
    case TVN_SELCHANGED: {
        cl_dialog_command_list& commands = owner->command_lists[list_command];
        if (!commands.empty()) run_commands(commands, owner->get_parent_dialog(), owner);
        *result = 0;
        return TRUE;
    }
    case TVN_ITEMEXPANDED:
    case TVN_GETDISPINFO:
    // Zero in answer to TVN_SELCHANGING lets the selection change go ahead.
    case TVN_SELCHANGING: *result = 0; return TRUE;
    case NM_RCLICK:
        on_right_click(header->code);
        *result = 0;
        return TRUE;
    default: return CTreeCtrl::OnChildNotify(message, wparam, lparam, result);
    }
}

void dlg_tree_ctrl::on_right_click(UINT code) {
    TRACE(TRACE_INFO, "dlg_tree_ctrl::OnNM_RClick code: %d ", int(code));
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    TRACE(TRACE_INFO, "dlg_tree_ctrl::OnNM_RClick hItem: %d uFlags %d", int(intptr_t(item)), int(flags));
    // Selecting before the commands run lets them find the clicked item as the current one. If
    // this changes the selection, TVN_SELCHANGED runs list_command first. Clicks on the expand
    // button, the indent or empty space leave the selection alone.
    if (item && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) SelectItem(item);
    cl_dialog_command_list& commands = owner->command_lists[list_right_click_command];
    if (!commands.empty()) run_commands(commands, owner->get_parent_dialog(), owner);
}

// The tree member owns the window, so the item drops its copy of the handle before either is
// destroyed.
cl_tree_ctrl_box::~cl_tree_ctrl_box() { m_hWnd = nullptr; }

bool cl_tree_ctrl_box::create_tree_box(cl_dynamic_dialog* dialog, const CRect& rect) {
    if (!tree.CreateEx(defaults->extended_style, WC_TREEVIEW, "", style, rect, dialog, UINT(id))) return false;
    m_hWnd = tree.m_hWnd;
    return true;
}
