#include "dialog/selection_list_box.h"

#include "core/trace.h"
#include "dialog/dynamic_dialog.h"
#include "platform/controls.h"

namespace {

dlg_selection_list_box* as_selection_list(cl_dialog_item* item) {
    auto* box = dynamic_cast<dlg_selection_list_box*>(item);
    if (!box || !box->list.m_hWnd) {
        TRACE(TRACE_ERROR, "Cannot load selection_list_box control.");
        return nullptr;
    }
    return box;
}

bool valid_row(const dlg_selection_ctrl& list, int row) { return row >= 0 && row < int(list.rows.size()); }

}  // namespace

CString dlg_selection_ctrl::shown_text(const row& r) const { return CString(r.checked ? "[x] " : "[ ] ") + r.text; }

int dlg_selection_ctrl::insert_row(int index, const CString& text, int image, bool checked) {
    if (index < 0 || index > int(rows.size())) index = int(rows.size());
    rows.insert(rows.begin() + index, row{text, checked, image});
    InsertString(index, shown_text(rows[size_t(index)]));
    return index;
}

void dlg_selection_ctrl::set_row(int index, const CString& text, int image) {
    if (index < 0 || index >= int(rows.size())) return;
    rows[size_t(index)].text = text;
    rows[size_t(index)].image = image;
    int selected = GetCurSel();
    DeleteString(UINT(index));
    InsertString(index, shown_text(rows[size_t(index)]));
    if (selected == index) SetCurSel(index);
}

void dlg_selection_ctrl::set_row_check(int index, bool checked) {
    if (index < 0 || index >= int(rows.size())) return;
    rows[size_t(index)].checked = checked;
    set_row(index, rows[size_t(index)].text, rows[size_t(index)].image);
}

BOOL dlg_selection_ctrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message != WM_COMMAND || HIWORD(wparam) != LBN_SELCHANGE)
        return CListBox::OnChildNotify(message, wparam, lparam, result);
    cl_dialog_command_list& commands = owner->command_lists[list_command];
    cl_dynamic_dialog* dialog = owner->get_parent_dialog();
    // A choice in the list is both its click and its change of selection.
    TRACE(TRACE_INFO, "OnNMClickList1 ");
    if (check_box_mode) {
        if (!commands.empty()) run_commands(commands, dialog, owner);
        return TRUE;
    }
    int selected = selected_row();
    TRACE(TRACE_INFO, "OnSelchanged  %d  %d", last_selected, selected);
    if (selected >= 0 && selected != last_selected) {
        last_selected = selected;
        if (!commands.empty()) run_commands(commands, dialog, owner);
    }
    return TRUE;
}

dlg_selection_list_box::~dlg_selection_list_box() { m_hWnd = nullptr; }

bool dlg_selection_list_box::create_selection_list(cl_dynamic_dialog* dialog, const CRect& rect) {
    DWORD list_style = (style & 0xFFFF0000u) | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
    if (!list.CreateEx(defaults->extended_style, "ListBox", "", list_style, rect, dialog, UINT(id))) return false;
    m_hWnd = list.m_hWnd;
    return true;
}

int set_selection_list_box_value(cl_dialog_item* item, const CString& text, bool checked) {
    dlg_selection_list_box* box = as_selection_list(item);
    if (!box) return -1;
    return box->list.insert_row(int(box->list.rows.size()), text, checked ? 1 : 2, checked);
}

bool get_selection_list_box_check(cl_dialog_item* item, int row) {
    dlg_selection_list_box* box = as_selection_list(item);
    return box && valid_row(box->list, row) && box->list.rows[size_t(row)].checked;
}

void set_selection_list_box_check(cl_dialog_item* item, int row, bool checked) {
    if (dlg_selection_list_box* box = as_selection_list(item)) box->list.set_row_check(row, checked);
}

CString get_selection_list_box_text(cl_dialog_item* item, int row) {
    dlg_selection_list_box* box = as_selection_list(item);
    return box && valid_row(box->list, row) ? box->list.rows[size_t(row)].text : CString();
}

int get_selection_list_box_count(cl_dialog_item* item) {
    dlg_selection_list_box* box = as_selection_list(item);
    return box ? int(box->list.rows.size()) : 0;
}

void init_selection_list_box(cl_dynamic_dialog*, cl_dialog_item* item, const CString& title) {
    auto* box = dynamic_cast<dlg_selection_list_box*>(item);
    if (!box || !box->list.m_hWnd) return;
    box->initialised = true;
    box->list.column_title = title;
    int after_checked = 0;
    for (int i = 0; i < 30; ++i) {
        CString text;
        text.Format("Item %d", i);
        bool checked = i == 0 || i == 1 || i == 2 || i == 12;
        if (checked)
            after_checked = box->list.insert_row(after_checked, text, 1, true) + 1;
        else
            box->list.insert_row(i, text, 2, false);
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
    TRACE(TRACE_INFO, "nItem %d ", row);
    const dlg_selection_ctrl::row& data = list.rows[size_t(row)];
    bool checked = data.checked;
    TRACE(TRACE_INFO, "nItem %d  image %d bcheck %d", row, data.image, int(checked));
    int image = checked ? 2 : 1;
    TRACE(TRACE_INFO, "nItem %d image %d bcheck %d", row, image, int(checked));
    list.rows[size_t(row)].checked = !checked;
    list.set_row(row, list.rows[size_t(row)].text, image);
    list.deselect();
    list.last_selected = -2;
    return 1;
}

}  // namespace

int dc_selection_list_box(cl_dialog_command& command) {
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
        for (size_t i = 0; i < list.rows.size(); ++i) {
            list.rows[i].checked = false;
            list.set_row(int(i), list.rows[i].text, 2);
        }
        list.deselect();
    }
    return 1;
}
