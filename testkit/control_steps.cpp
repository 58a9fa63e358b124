// Input-script steps on the controls of definition-file dialogs, by sid, for every kind
// of control: the window a person would act on, and how they act on it.
#include "control_steps.h"

#include <vector>

#include "dialog/dynamic_dialog.h"
#include "dialog/tab_box.h"
#include "dialog/value_box.h"
#include "platform/common_controls.h"
#include "platform/controls.h"
#include "platform/controls_listview.h"
#include "platform/input_script.h"
#include "platform/tree_view.h"

namespace testkit {

namespace {

[[noreturn]] void fail(HWND window, const CString& sid, const CString& what = "") {
    fail_input_step(window, "\"" + sid + "\"" + what);
}

cl_dialog_item* find_in(HWND window, const CString& sid) {
    if (auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(window)))
        if (cl_dialog_item* item = dialog->get_control(sid)) return item;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (cl_dialog_item* item = find_in(child, sid)) return item;
    return nullptr;
}

// The item with the sid that has a window (one left out of the dialog has none).
cl_dialog_item& item_of(HWND window, const CString& sid) {
    cl_dialog_item* item = find_in(window, sid);
    if (!item || !item->m_hWnd) fail(window, sid);
    return *item;
}

// Where the control's text is typed: a value box's number field, else the control.
HWND text_window(HWND window, const CString& sid, cl_dialog_item& item) {
    auto* box = dynamic_cast<cl_value_box*>(&item);
    if (!box) return item.m_hWnd;
    if (!box->edit.m_hWnd) fail(window, sid, " with a number field");
    return box->edit.m_hWnd;
}

bool is_class(HWND control, const char* name) { return get_class_name(control).CompareNoCase(name) == 0; }

// A point of a window's client area, as a share of its width and height, clicked.
void click_at_share(HWND control, double x, double y) {
    RECT client;
    GetClientRect(control, &client);
    user_click_at(screen_point_of(control, POINT{int(client.right * x), int(client.bottom * y)}));
}

// The entries of a control as a person reads them, in their order.
std::vector<CString> entry_texts(HWND control) {
    std::vector<CString> texts;
    char buffer[1024];
    if (is_class(control, "ComboBox") || is_class(control, "ListBox")) {
        bool combo = is_class(control, "ComboBox");
        int count = int(SendMessage(control, combo ? UINT(CB_GETCOUNT) : UINT(LB_GETCOUNT)));
        for (int i = 0; i < count; ++i) {
            buffer[0] = 0;
            SendMessage(control, combo ? UINT(CB_GETLBTEXT) : UINT(LB_GETTEXT), WPARAM(i), LPARAM(buffer));
            texts.push_back(buffer);
        }
    } else if (is_class(control, WC_LISTVIEW)) {
        int count = int(SendMessage(control, LVM_GETITEMCOUNT));
        for (int i = 0; i < count; ++i) {
            LVITEM item;
            item.iSubItem = 0;
            item.pszText = buffer;
            item.cchTextMax = int(sizeof buffer);
            buffer[0] = 0;
            SendMessage(control, LVM_GETITEMTEXT, WPARAM(i), LPARAM(&item));
            texts.push_back(buffer);
        }
    } else if (is_class(control, "SysTabControl32")) {
        int count = int(SendMessage(control, TCM_GETITEMCOUNT));
        for (int i = 0; i < count; ++i) {
            TCITEMA item;
            item.mask = TCIF_TEXT;
            item.pszText = buffer;
            item.cchTextMax = int(sizeof buffer);
            buffer[0] = 0;
            SendMessage(control, TCM_GETITEMA, WPARAM(i), LPARAM(&item));
            texts.push_back(buffer);
        }
    }
    return texts;
}

CString tree_text(HWND tree, HTREEITEM item) {
    char buffer[1024] = "";
    TVITEM record;
    record.mask = TVIF_TEXT;
    record.hItem = item;
    record.pszText = buffer;
    record.cchTextMax = int(sizeof buffer);
    SendMessage(tree, TVM_GETITEM, 0, LPARAM(&record));
    return buffer;
}

HTREEITEM tree_next(HWND tree, HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, code, LPARAM(item)));
}

bool is_expanded(HWND tree, HTREEITEM item) {
    TVITEM record;
    record.mask = TVIF_STATE;
    record.hItem = item;
    record.stateMask = TVIS_EXPANDED;
    SendMessage(tree, TVM_GETITEM, 0, LPARAM(&record));
    return (record.state & TVIS_EXPANDED) != 0;
}

// The entries of a tree in their order: every one, or those shown (whose branches are open).
void tree_entries(HWND tree, HTREEITEM first, bool shown_only, std::vector<HTREEITEM>& out) {
    for (HTREEITEM item = first; item; item = tree_next(tree, item, TVGN_NEXT)) {
        out.push_back(item);
        if (!shown_only || is_expanded(tree, item))
            tree_entries(tree, tree_next(tree, item, TVGN_CHILD), shown_only, out);
    }
}

// Opens the branches above the entry, as a person does to reach it, and clicks it.
void click_tree_entry(HWND tree, HTREEITEM item) {
    std::vector<HTREEITEM> above;
    for (HTREEITEM parent = tree_next(tree, item, TVGN_PARENT); parent; parent = tree_next(tree, parent, TVGN_PARENT))
        above.insert(above.begin(), parent);
    for (HTREEITEM parent : above)
        if (!is_expanded(tree, parent)) SendMessage(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(parent));
    user_click_tree_item(tree, item, false);
}

// A tab of a tab control: a person walks to it with the keys, focusing the tabs again
// whenever a page that opened took the focus.
void choose_tab(HWND tabs, int index) {
    for (int i = -1; i < index; ++i) {
        SetFocus(tabs);
        user_press_key(tabs, i < 0 ? VK_HOME : VK_RIGHT);
    }
}

// A tab of a button tab control: a click on its button, the strip scrolled by its scroll
// bar first when the button is out of sight.
void choose_strip_button(cl_button_tab_box& box, int index) {
    cl_tab_strip& strip = box.strip;
    int top = index * strip.row_height;
    if (top < strip.scroll_position || top + strip.row_height > strip.scroll_position + strip.page_size)
        user_scroll(strip.m_hWnd, SB_VERT, SB_THUMBPOSITION, top);
    RECT client;
    GetClientRect(strip.m_hWnd, &client);
    POINT middle{client.right / 2, top - strip.scroll_position + strip.row_height / 2};
    user_click_at(screen_point_of(strip.m_hWnd, middle));
}

// Chooses the entry at the place (a button tab control's through its item); false when
// the control has no such entry.
bool choose_at(HWND control, cl_dialog_item* item, int index) {
    if (auto* box = dynamic_cast<cl_button_tab_box*>(item)) {
        if (index < 0 || index >= box->get_tab_count()) return false;
        choose_strip_button(*box, index);
        return true;
    }
    if (is_class(control, "SysTabControl32")) {
        if (index < 0 || index >= int(SendMessage(control, TCM_GETITEMCOUNT))) return false;
        choose_tab(control, index);
        return true;
    }
    if (is_class(control, WC_TREEVIEW)) {
        std::vector<HTREEITEM> shown;
        tree_entries(control, tree_next(control, nullptr, TVGN_ROOT), true, shown);
        if (index < 0 || index >= int(shown.size())) return false;
        click_tree_entry(control, shown[size_t(index)]);
        return true;
    }
    return user_choose(control, 0, index);
}

// Chooses the entry with the text; false when none has it.
bool choose_text(HWND control, cl_dialog_item* item, const CString& text) {
    if (is_class(control, WC_TREEVIEW)) {
        std::vector<HTREEITEM> all;
        tree_entries(control, tree_next(control, nullptr, TVGN_ROOT), false, all);
        for (HTREEITEM entry : all)
            if (tree_text(control, entry) == text) {
                click_tree_entry(control, entry);
                return true;
            }
        return false;
    }
    std::vector<CString> texts;
    if (auto* box = dynamic_cast<cl_button_tab_box*>(item))
        for (const cl_tab_entry& tab : box->tabs) texts.push_back(tab.text);
    else
        texts = entry_texts(control);
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) return choose_at(control, item, int(i));
    return false;
}

HWND control_by_id(HWND window, int id) {
    HWND control = id ? GetDlgItem(window, id) : window;
    if (!control) fail_input_step(window, format_text("%d", id));
    return control;
}

}  // namespace

void click_control(HWND window, const CString& sid) { user_click(item_of(window, sid).m_hWnd, 0); }

void set_control_text(HWND window, const CString& sid, const CString& text) {
    cl_dialog_item& item = item_of(window, sid);
    user_set_text(text_window(window, sid, item), 0, text);
}

void choose_control_entry(HWND window, const CString& sid, int index) {
    cl_dialog_item& item = item_of(window, sid);
    if (!choose_at(item.m_hWnd, &item, index)) fail(window, sid, format_text(" with an entry %d", index));
}

void choose_control_text(HWND window, const CString& sid, const CString& text) {
    cl_dialog_item& item = item_of(window, sid);
    if (!choose_text(item.m_hWnd, &item, text)) fail(window, sid, " with the entry \"" + text + "\"");
}

void choose_entry_by_id(HWND window, int id, int index) {
    if (!choose_at(control_by_id(window, id), nullptr, index))
        fail_input_step(window, format_text("%d with an entry %d", id, index));
}

void choose_text_by_id(HWND window, int id, const CString& text) {
    if (!choose_text(control_by_id(window, id), nullptr, text))
        fail_input_step(window, format_text("%d with the entry \"%s\"", id, text.c_str()));
}

void spin_value_box(HWND window, const CString& sid, int clicks, int pair) {
    auto* box = dynamic_cast<cl_value_box*>(&item_of(window, sid));
    HWND arrows = box && pair >= 1 && pair <= 3 ? box->updowns[pair - 1].m_hWnd : nullptr;
    if (!arrows) fail(window, sid, format_text(" with arrows %d", pair));
    for (int i = 0; i < (clicks < 0 ? -clicks : clicks); ++i) click_at_share(arrows, 0.5, clicks > 0 ? 0.25 : 0.75);
}

void press_key_on_control(HWND window, const CString& sid, int virtual_key, UINT modifiers) {
    cl_dialog_item& item = item_of(window, sid);
    HWND target = item.m_hWnd;
    if (auto* box = dynamic_cast<cl_value_box*>(&item))
        target = box->edit.m_hWnd ? box->edit.m_hWnd : box->slider.m_hWnd ? box->slider.m_hWnd : target;
    SetFocus(target);
    user_press_key(target, virtual_key, modifiers);
}

}  // namespace testkit
