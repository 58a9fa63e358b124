#include "dialog/tab_box.h"

#include <algorithm>
#include <stdexcept>

#include "core/trace.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"

namespace {

// The platform's answer to an operation that needs a current tab when there is none.
[[noreturn]] void no_current_tab() { throw std::invalid_argument("Invalid argument"); }

}  // namespace

// The common part.

bool cl_tabs_box::add_tab(const CString& text, const CString& dialog, const CString&) {
    return insert_tab(text, dialog);
}

cl_dynamic_dialog* cl_tabs_box::current_page() const {
    const std::vector<cl_dynamic_dialog*>& open = cl_dynamic_dialog::all_dialogs();
    return page && std::find(open.begin(), open.end(), page) != open.end() && page->m_hWnd ? page : nullptr;
}

int cl_tabs_box::resolve_index(int index) {
    int current = get_current_tab();
    if (index == -1) index = current + 1;
    if (index == -2) index = current - 1;
    return std::max(0, std::min(index, get_tab_count() - 1));
}

const cl_tab_entry& cl_tabs_box::current_entry() {
    int current = get_current_tab();
    if (current < 0 || current >= int(tabs.size())) no_current_tab();
    return tabs[size_t(current)];
}

void cl_tabs_box::show_current_tab() {
    if (cl_dynamic_dialog* left = current_page()) left->do_getvals(DO_DIALOG_AND_CONNECTED);
    int current = get_current_tab();
    for (int i = 0; i < int(tabs.size()); ++i)
        if (i != current)
            if (cl_dynamic_dialog* other = cl_dynamic_dialog::find_open(tabs[size_t(i)].dialog))
                other->ShowWindow(SW_HIDE);
    const cl_tab_entry& entry = current_entry();
    cl_dynamic_dialog* owner = get_parent_dialog();
    page = cl_dynamic_dialog::find_open(entry.dialog);
    if (!page && owner) {
        cl_dynamic_dialog* loaded = nullptr;
        if (dlg_load_dialog_or_sub(entry.dialog, owner, "", 0, page_x_offset, page_y_offset, true, &loaded) ==
            DIALOG_LOAD_OPEN)
            page = loaded;
    }
    if (!owner) return;
    int last = get_tab_count() - 1;
    if (cl_dialog_item* back = owner->get_control("back")) back->EnableWindow(current > 0);
    if (cl_dialog_item* next = owner->get_control("next")) {
        const CString& finish = page ? page->node->attributes.at(ta_finish_label) : CString();
        if (current == last && !finish.IsEmpty()) {
            next->SetWindowText(finish);
            next->EnableWindow(TRUE);
        } else {
            next->SetWindowText("Next");
            next->EnableWindow(current < last);
        }
    }
    if (!page) return;
    page->tab_page = 1;
    // Above the tab box it lies over.
    ::BringWindowToTop(page->m_hWnd);
    page->ShowWindow(SW_SHOW);
    get_global_variables().set_global_String("stab_current_tab", page->name, 0);
    cl_dialog_command_list& tab_list = page->node->command_lists[list_tab_command];
    if (!tab_list.empty()) {
        dialog_busy_guard busy(page);
        run_commands(tab_list, page, page->node.get());
        if (!busy.open()) return;
    }
    page->refresh_dialog();
    page->Invalidate();
}

void cl_tabs_box::close_pages() {
    for (const cl_tab_entry& entry : tabs)
        if (cl_dynamic_dialog* open = cl_dynamic_dialog::find_open(entry.dialog)) open->DestroyWindow();
    page = nullptr;
}

// The tab-control box.

bool cl_tab_ctrl_box::create_tab_box(cl_dynamic_dialog* dialog, const CRect& units) {
    CRect rect = units;
    dialog->MapDialogRect(&rect);
    return CreateEx(defaults->extended_style, WC_TABCONTROL, "", style, rect, dialog, UINT(id)) != FALSE;
}

bool cl_tab_ctrl_box::insert_tab(const CString& text, const CString& dialog) {
    if (!m_hWnd) return false;
    TCITEMA item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text.c_str());
    if (SendMessage(TCM_INSERTITEMA, WPARAM(get_tab_count()), LPARAM(&item)) < 0) return false;
    tabs.push_back(cl_tab_entry{text, dialog});
    return true;
}

bool cl_tab_ctrl_box::delete_tab(int index) {
    if (!m_hWnd || !SendMessage(TCM_DELETEITEM, WPARAM(index))) return false;
    if (index >= 0 && index < int(tabs.size())) tabs.erase(tabs.begin() + index);
    return true;
}

int cl_tab_ctrl_box::get_tab_count() { return m_hWnd ? int(SendMessage(TCM_GETITEMCOUNT)) : 0; }

int cl_tab_ctrl_box::get_current_tab() { return m_hWnd ? int(SendMessage(TCM_GETCURSEL)) : -1; }

CString cl_tab_ctrl_box::get_tab_text() { return current_entry().text; }

CString cl_tab_ctrl_box::get_tab_dialog() { return current_entry().dialog; }

void cl_tab_ctrl_box::select_tab(int index) {
    index = resolve_index(index);
    if (get_tab_count() == 0) return;
    SendMessage(TCM_SETCURSEL, WPARAM(index));
    if (get_current_tab() != index) {
        TRACE(TRACE_DEBUG_ERROR, "Tab control refused the selection %d: %s", index, describe_item().c_str());
        return;
    }
    set_bound_int(index);
    SendMessage(TCM_SETCURSEL, WPARAM(index));
    show_current_tab();
}

void cl_tab_ctrl_box::get_item_value(int& value) { value = get_current_tab(); }

void cl_tab_ctrl_box::set_item_value(const int& value) {
    if (m_hWnd) SendMessage(TCM_SETCURSEL, WPARAM(value));
}

BOOL cl_tab_ctrl_box::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (message != WM_NOTIFY || !header || header->code != TCN_SELCHANGE)
        return cl_tabs_box::OnChildNotify(message, wparam, lparam, result);
    set_bound_int(get_current_tab());
    cl_dynamic_dialog* dialog = get_parent_dialog();
    cl_dialog_command_list& own = command_lists[list_command];
    if (dialog && !own.empty()) {
        dialog_busy_guard busy(dialog);
        run_commands(own, dialog, this);
    }
    *result = 0;
    return TRUE;
}

// The commands.

namespace {

struct render_tab {
    const char* text;
    bool kwo, render, room;
};

const render_tab render_tabs[] = {
    {"Bgnd", 1, 1, 0},         {"Fgnd", 1, 0, 0},         {"Fog/Haze", 1, 0, 0},        {"HDRi", 1, 1, 0},
    {"Image", 1, 0, 0},        {"Lights", 1, 0, 0},       {"More", 1, 0, 0},            {"kWo", 1, 1, 0},
    {"Presets", 1, 1, 0},      {"Preset Rooms", 0, 0, 1}, {"Custom Settings", 0, 0, 1}, {"Walls", 0, 0, 1},
    {"Backgrounds", 0, 0, 1},  {"Create_Room", 0, 0, 0},  {"Room_Debug", 0, 0, 1},      {"Render", 1, 1, 0},
    {"Sky", 1, 0, 0},          {"Special", 1, 0, 0},      {"Table", 1, 0, 0},           {"Floor", 1, 0, 0},
};

// Whether a tab of the rendering dialogs is shown in the current modes.
bool render_tab_passes(const render_tab& tab) {
    cl_global_variable_array& globals = get_global_variables();
    bool kwo_mode = globals.get_global_int("bgm_glimmora_kwo_mode", false) != 0;
    bool room_mode = globals.get_global_int("bkwo_is_plotlume", false) != 0 ||
                     globals.get_global_int("bgm_load_auto_room_tab", false) != 0;
    CString text = tab.text;
    if (room_mode) {
        if (!globals.get_global_int("bgm_auto_room_show_all_tabs") && text != "Render" && text != "Create_Room" &&
            !tab.room)
            return false;
    } else if (tab.room) {
        return false;
    }
    if (kwo_mode && !room_mode && !tab.kwo) return false;
    if (text == "Create_Room" && !globals.get_global_int("bgm_load_auto_room_tab")) return false;
    if (text == "Room_Debug" && !globals.get_global_int("bgm_show_room_debug_tab")) return false;
    if (globals.get_global_int("bgm_zezizevid_mode") && !tab.render) return false;
    return true;
}

// The dialog named by the parameter (empty: the command's own) and its tab box named by
// sid (empty: the control that runs the command); traced when asked.
bool find_tab_box(cl_dialog_command& command, int sid_parameter, bool trace, cl_dynamic_dialog*& dialog,
                  cl_dialog_item*& control) {
    CString sid = command.get_parameter_string(sid_parameter, "");
    CString name = command.get_parameter_string(sid_parameter + 1, "");
    dialog = name.IsEmpty() ? dynamic_cast<cl_dynamic_dialog*>(command.dialog) : cl_dynamic_dialog::find_open(name);
    if (!dialog) {
        if (trace) TRACE(TRACE_REPORT, "Cannot find tab dialog: %s", name.c_str());
        return false;
    }
    control = sid.IsEmpty() ? command.control : dialog->get_control(sid);
    if (!control) {
        if (trace) TRACE(TRACE_REPORT, "Cannot find tab control: %s", sid.c_str());
        return false;
    }
    return true;
}

}  // namespace

int dc_add_tab(cl_dialog_command& command) {
    CString text = command.get_parameter_string(1, "");
    CString dialog = command.get_parameter_string(2, "");
    CString image = command.get_parameter_string(3, "");
    CString number = command.get_parameter_string(4, "");
    if (!number.IsEmpty()) dialog += format_text("%d", get_global_variables().get_global_int(number, true));
    for (const render_tab& tab : render_tabs)
        if (text == tab.text) {
            if (!render_tab_passes(tab)) return 0;
            break;
        }
    if (auto* box = dynamic_cast<cl_tabs_box*>(command.control)) {
        if (image.IsEmpty())
            box->insert_tab(text, dialog);
        else
            box->add_tab(text, dialog, image);
    }
    return 1;
}

int dc_do_tab(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = nullptr;
    cl_dialog_item* control = nullptr;
    if (!find_tab_box(command, 1, true, dialog, control)) return -1;
    auto* box = dynamic_cast<cl_tabs_box*>(control);
    if (!box) {
        TRACE(TRACE_DEBUG_ERROR, "control is not a tab control");
        return -1;
    }
    box->show_current_tab();
    return 0;
}

int dc_start_tab(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = nullptr;
    cl_dialog_item* control = nullptr;
    if (!find_tab_box(command, 1, true, dialog, control)) return -1;
    auto* box = dynamic_cast<cl_tabs_box*>(control);
    if (!box) {
        TRACE(TRACE_DEBUG_ERROR, "control is not a tab control");
        return -1;
    }
    int index = 0;
    box->get_bound_int(index);
    box->select_tab(index);
    return 0;
}

int dc_sel_tab(cl_dialog_command& command) {
    int index = command.get_parameter_int(1, 0);
    cl_dynamic_dialog* dialog = nullptr;
    cl_dialog_item* control = nullptr;
    if (!find_tab_box(command, 2, false, dialog, control)) return 1;
    auto* box = dynamic_cast<cl_tabs_box*>(control);
    if (!box) return 1;
    int current = box->get_current_tab(), count = box->get_tab_count();
    if (index == -1 && current >= 0 && current == count - 1) {
        cl_dynamic_dialog* last_page = cl_dynamic_dialog::find_open(box->get_tab_dialog());
        cl_dialog_command_list* finish = last_page ? &last_page->node->command_lists[list_finish_command] : nullptr;
        TRACE(TRACE_INFO, "index: %d size: %d command: %d", current, count, finish && !finish->empty() ? 1 : 0);
        auto* own_dialog = dynamic_cast<cl_dynamic_dialog*>(command.dialog);
        if (finish && !finish->empty() && own_dialog) {
            dialog_busy_guard busy(own_dialog);
            run_commands(*finish, own_dialog, box);
            if (busy.open()) own_dialog->OnOK();
        }
        return 1;
    }
    box->select_tab(index);
    return 1;
}
