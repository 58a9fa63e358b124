/*
 * Fills a one-column list view with rows whose check state lives in the item data and whose tick
 * is a separate image, so a change of state has to write both. Clicks arrive as reflected
 * notifications and run the command list stored on the owning item. The click_list_box command
 * then toggles the selected row and clears the selection. The free functions reach the same list
 * through a plain dialog item and check its type and window first.
 */
#include "dialog/selection_list_box.h"

#include "core/trace.h"
#include "dialog/dynamic_dialog.h"
#include "platform/afx_gdi.h"

namespace {

// A null item fails the cast just like one of another type, and a box whose list window does not
// exist counts as missing.
dlg_selection_list_box* as_selection_list(cl_dialog_item* item) {
    auto* box = dynamic_cast<dlg_selection_list_box*>(item);
    if (!box || !box->list.m_hWnd) {
        TRACE(TRACE_ERROR, "Cannot load selection_list_box control.");
        return nullptr;
    }
    return box;
}

}  // namespace

// The row images of the library, 16 by 16 pixels on magenta: none, a ticked box and an
// empty box.
void load_selection_row_images(CImageList& images) {
    const int size = 16;
    const COLORREF key = RGB(255, 0, 255);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap strip;
    strip.CreateCompatibleBitmap(&dc, 3 * size, size);
    CGdiObject* old = dc.SelectObject(&strip);
    for (int x = 0; x < 3 * size; ++x)
        for (int y = 0; y < size; ++y) {
            // The three images lie side by side, so x = 20 is column 4 of image 1. The tick falls
            // from (4,7) to (6,9) and climbs to (11,4), inside the frame at 2 and 13.
            int image = x / size, cx = x % size;
            bool box = image > 0 && cx >= 2 && cx <= 13 && y >= 2 && y <= 13;
            bool edge = box && (cx == 2 || cx == 13 || y == 2 || y == 13);
            bool tick = image == selection_image_checked && ((cx >= 4 && cx <= 6 && y == cx + 3) ||
                                                              (cx >= 6 && cx <= 11 && y == 15 - cx));
            SetPixel(dc, x, y, edge || tick ? RGB(0, 0, 0) : box ? RGB(255, 255, 255) : key);
        }
    // The bitmap has to leave the device context before the image list can read it.
    dc.SelectObject(old);
    images.Create(size, size, ILC_COLOR24 | ILC_MASK, 0, 3);
    images.Add(&strip, key);
}


int dlg_selection_ctrl::insert_row(int index, const CString& text, int image, bool checked) {
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    // An index without an existing row, including one equal to the count, appends.
    item.iItem = valid_row(index) ? index : GetItemCount();
    item.pszText = const_cast<char*>(text.c_str());
    item.iImage = image;
    item.lParam = checked ? 1 : 0;
    return int(SendMessage(LVM_INSERTITEM, 0, LPARAM(&item)));
}

void dlg_selection_ctrl::set_row(int index, const CString& text, int image) {
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<char*>(text.c_str());
    item.iImage = image;
    SendMessage(LVM_SETITEM, 0, LPARAM(&item));
}

int dlg_selection_ctrl::row_image(int index) const {
    LVITEM item;
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    return SendMessage(LVM_GETITEM, 0, LPARAM(&item)) ? item.iImage : -1;
}

// Returning TRUE marks a notification as handled here; the rest goes to the base class. In check
// box mode a click runs the commands, otherwise a change of selection does, so a click does not
// run them twice.
BOOL dlg_selection_ctrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (message != WM_NOTIFY || !header) return CListCtrl::OnChildNotify(message, wparam, lparam, result);
    switch (header->code) {
    case LVN_ITEMCHANGED:
        if (!check_box_mode) on_item_changed();
        *result = 0;
        return TRUE;
    case NM_CLICK: {
        TRACE(TRACE_INFO, "OnNMClickList1 ");
        cl_dialog_command_list& commands = owner->command_lists[list_command];
        if (check_box_mode && !commands.empty()) run_commands(commands, owner->get_parent_dialog(), owner);
        *result = 0;
        return TRUE;
    }
    default: return CListCtrl::OnChildNotify(message, wparam, lparam, result);
    }
}

void dlg_selection_ctrl::on_item_changed() {
    int selected = selected_row();
    TRACE(TRACE_INFO, "OnSelchanged  %d  %d", last_selected, selected);
    // One click can report several item changes, as the old row loses the selection and the new
    // one gains it. Only a row that differs from the last one gets through, so the commands run
    // once.
    if (selected < 0 || selected == last_selected) return;
    // Stored before the commands run, so that changes they cause on this row are not taken for a
    // new selection.
    last_selected = selected;
    cl_dialog_command_list& commands = owner->command_lists[list_command];
    if (!commands.empty()) run_commands(commands, owner->get_parent_dialog(), owner);
}

// The handle is the list's and was only copied into the item, so the copy is dropped before the
// base destructor runs.
dlg_selection_list_box::~dlg_selection_list_box() { m_hWnd = nullptr; }

bool dlg_selection_list_box::create_selection_list(cl_dynamic_dialog* dialog, const CRect& rect) {
    if (!list.CreateEx(defaults->extended_style, WC_LISTVIEW, "", style, rect, dialog, UINT(id))) return false;
    m_hWnd = list.m_hWnd;
    return true;
}

int set_selection_list_box_value(cl_dialog_item* item, const CString& text, bool checked) {
    dlg_selection_list_box* box = as_selection_list(item);
    if (!box) return -1;
    return box->list.insert_row(box->list.GetItemCount(), text,
                                checked ? selection_image_checked : selection_image_unchecked, checked);
}

bool get_selection_list_box_check(cl_dialog_item* item, int row) {
    dlg_selection_list_box* box = as_selection_list(item);
    return box && box->list.valid_row(row) && box->list.row_check(row);
}

void set_selection_list_box_check(cl_dialog_item* item, int row, bool checked) {
    dlg_selection_list_box* box = as_selection_list(item);
    if (box && box->list.valid_row(row)) box->list.set_row_check(row, checked);
}

CString get_selection_list_box_text(cl_dialog_item* item, int row) {
    dlg_selection_list_box* box = as_selection_list(item);
    return box && box->list.valid_row(row) ? box->list.GetItemText(row, 0) : CString();
}

int get_selection_list_box_count(cl_dialog_item* item) {
    dlg_selection_list_box* box = as_selection_list(item);
    return box ? box->list.GetItemCount() : 0;
}

void init_selection_list_box(cl_dynamic_dialog*, cl_dialog_item* item, const CString& title) {
    auto* box = dynamic_cast<dlg_selection_list_box*>(item);
    if (!box || !box->list.m_hWnd) return;
    dlg_selection_ctrl& list = box->list;
    box->initialised = true;
    load_selection_row_images(list.images);
    list.ModifyStyle(0, LVS_NOCOLUMNHEADER);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
    list.SetImageList(&list.images, LVSIL_SMALL);
    CRect client;
    list.GetClientRect(&client);
    list.InsertColumn(0, title, LVCFMT_LEFT, client.Width() - 4);
    // On an empty list i equals the row count at each step, so unchecked rows are appended.
    // Checked ones go in after the earlier checked ones: item 12 is inserted at row 3, giving 0,
    // 1, 2, 12, 3, 4 and so on.
    int after_checked = 0;
    for (int i = 0; i < 30; ++i) {
        CString text;
        text.Format("Item %d", i);
        bool checked = i == 0 || i == 1 || i == 2 || i == 12;
        if (checked)
            after_checked = list.insert_row(after_checked, text, selection_image_checked, true) + 1;
        else
            list.insert_row(i, text, selection_image_unchecked, false);
    }
}

namespace {

int toggle_selected_row(dlg_selection_list_box& box) {
    dlg_selection_ctrl& list = box.list;
    int row = list.selected_row();
    if (row < 0) {
        TRACE(TRACE_INFO, "No items were selected!\n");
        return 0;
    }
    // With several rows selected, the search moves on to the last of them, and only that one is
    // toggled.
    for (int next = row; (next = list.GetNextItem(next, LVNI_SELECTED)) >= 0;) row = next;
    TRACE(TRACE_INFO, "nItem %d ", row);
    CString text = list.GetItemText(row, 0);
    bool checked = list.row_check(row);
    TRACE(TRACE_INFO, "nItem %d  image %d bcheck %d", row, list.row_image(row), int(checked));
    int image = checked ? selection_image_unchecked : selection_image_checked;
    TRACE(TRACE_INFO, "nItem %d image %d bcheck %d", row, image, int(checked));
    list.set_row_check(row, !checked);
    list.set_row(row, text, image);
    list.SetItemState(row, 0, LVIS_SELECTED);
    // The row is deselected and -2 matches no row, so a second click on the same row counts as a
    // change again.
    list.last_selected = -2;
    return 1;
}

}  // namespace

int dc_selection_list_box(cl_dialog_command& command) {
    // The first parameter is only traced; the second names the control and the third the action.
    // An unknown action changes nothing and still returns 1.
    CString first = command.get_parameter_string(1, "");
    CString sid = command.get_parameter_string(2, "");
    CString sub_command = command.get_parameter_string(3, "");
    TRACE(TRACE_INFO, "dc_selection_list_box: %s: %s scmd  %s", first.c_str(), sid.c_str(), sub_command.c_str());
    auto* dialog = dynamic_cast<cl_dynamic_dialog*>(command.dialog);
    auto* box = dialog ? dynamic_cast<dlg_selection_list_box*>(dialog->get_control(sid)) : nullptr;
    if (!box || !box->list.m_hWnd) return 0;
    if (sub_command == "init") {
        init_selection_list_box(dialog, box, "Attribute");
    } else if (sub_command == "click_list_box") {
        return toggle_selected_row(*box);
    } else if (sub_command == "clear_list_box") {
        dlg_selection_ctrl& list = box->list;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            list.set_row_check(row, false);
            list.set_row(row, list.GetItemText(row, 0), selection_image_unchecked);
        }
        list.deselect();
        list.Invalidate();
    }
    return 1;
}
