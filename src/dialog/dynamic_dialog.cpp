/*
 * Runs a dialog from its loaded definition to its closing. process_dialog lays the items out and
 * load_dialog builds a template and creates the window, modeless or modal; OnInitDialog then
 * places it, creates the controls and runs the init commands. Values move between controls and
 * variables through do_getvals and DoDataExchange, and OnOK and OnCancel fetch them before running
 * the closing commands. Since a command may close the dialog it runs in, busy guards, the shared
 * liveness token and a pending-delete flag decide when the object may go. The dialog table is kept
 * in step throughout.
 */
#include "dialog/dynamic_dialog.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "bridge/ruby_commands.h"
#include "core/error_report.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dialog_layout.h"
#include "dialog/dialog_table.h"
#include "dialog/tab_box.h"
#include "globals/global_array.h"
#include "platform/colour_dialog.h"
#include "platform/dialog.h"
#include "platform/registry.h"
#include "platform/utf8_text.h"

// The parent is kept both in parent_window and in the base class's m_pParentWnd; code that changes
// one must change the other, as load_dialog does.
cl_dynamic_dialog::cl_dynamic_dialog(CWnd* parent, const char* application_name_, const char* name_)
    : cl_dcl_dialog(application_name_, name_), parent_window(parent) {
    m_pParentWnd = parent;
    if (name == "barkwright_settings" || name == "glimmora_background_size") {
        template_style = 0x10C80040;
        template_ex_style = 0x40;
    }
    all_dialogs().push_back(this);
}

cl_dynamic_dialog::~cl_dynamic_dialog() {
    // Set before any window is destroyed: DestroyWindow below leads to PostNcDestroy, which would
    // otherwise delete a modeless dialog a second time.
    destroying_ = true;
    // Others may hold the token after this object is gone, so it is the one place where they can
    // still learn that the dialog is closed.
    liveness->open = liveness->exists = false;
    std::vector<cl_dynamic_dialog*>& dialogs = all_dialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
    get_dialog_table().remove(this);
    // Pages still open go first; each deletes itself as its window closes.
    for (auto& item : items)
        if (auto* box = dynamic_cast<cl_tabs_box*>(item.get())) box->close_pages();
    // The controls go with their window; the window goes before the items that wrap it.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    items.clear();
    include_list.clear();
}

std::vector<cl_dynamic_dialog*>& cl_dynamic_dialog::all_dialogs() {
    static std::vector<cl_dynamic_dialog*> dialogs;
    return dialogs;
}

cl_dynamic_dialog* cl_dynamic_dialog::find_open(const CString& name) {
    // The table stores plain CDialog pointers, so an entry of another dialog class comes back as
    // null.
    return dynamic_cast<cl_dynamic_dialog*>(find_open_dialog(name));
}

// Building and showing.

INT_PTR cl_dynamic_dialog::process_dialog() {
    // Layout has to come first, because load_dialog takes the template's size from the extents it
    // computes. A failure returns -1 and no window is made.
    if (!layout_dialog(*this)) return -1;
    if (m_hWnd) SetWindowText(title);
    return load_dialog();
}

INT_PTR cl_dynamic_dialog::load_dialog() {
    cl_dcl_data& a = node->attributes;
    const CString& dialog_class = a.at(ta_class);
    // A dialog with a class replaces the open ones of the same class. They are collected with
    // their tokens before any is cancelled, because OnCancel can delete a dialog and change the
    // list being walked.
    if (!dialog_class.IsEmpty()) {
        std::vector<std::shared_ptr<dcl_dialog_liveness>> tokens;
        std::vector<cl_dynamic_dialog*> same_class;
        for (cl_dynamic_dialog* other : all_dialogs())
            if (other != this && other->m_hWnd && other->node->attributes.at(ta_class) == dialog_class) {
                same_class.push_back(other);
                tokens.push_back(other->liveness);
            }
        for (size_t i = 0; i < same_class.size(); ++i) {
            // Cancelling one dialog may have closed a later one as well; its token tells this
            // without touching the pointer.
            if (!tokens[i]->open) continue;
            bool was_parent = parent_window == same_class[i];
            // A cleanup command can refuse the cancel, and then the old dialog stays open beside
            // the new one.
            same_class[i]->OnCancel();
            // A dialog closed here cannot own the new one.
            if (was_parent && !tokens[i]->open) parent_window = m_pParentWnd = get_app_window();
        }
    }
    // Status dialogs that are not main dialogs, and all properties dialogs, are made modeless and
    // fixed, whatever mode the caller chose.
    if ((a.at(ia_main_dialog) == 0 && a.at(ia_status_dialog)) || a.at(ia_properties_dialog)) {
        modeless = true;
        a.at(ia_fixed_location) = 1;
    }
    template_x = short(extent_left);
    template_y = short(extent_top);
    template_cx = short(extent_right);
    template_cy = short(extent_bottom);
    if (a.at(ia_fixed_location) && sub_dialog != 1) {
        if (modeless && parent_window) {
            template_style = 0x50000440;
            // The main dialog gives up 4 units at its top with its bottom edge unmoved: y 0 and
            // height 100 become 4 and 96.
            if (a.at(ia_main_dialog)) {
                template_y += 4;
                template_cy -= 4;
            } else if (a.at(ia_status_dialog)) {
                template_x += 4;
                template_cx -= 4;
                template_y += 1;
                template_cy -= 3;
            } else {
                template_x += short(a.at(ia_orgx));
                template_y += short(a.at(ia_orgy));
            }
        } else {
            template_style = 0x908000C0;
        }
    }
    // Added after the branches above, since they replace the whole style value and would lose this
    // bit.
    if (a.at(ia_minimizable)) template_style |= 0x20000;
    CString face = a.at(ta_face_name).IsEmpty() ? CString("MS Shell Dlg") : a.at(ta_face_name);
    // A point size that is already set wins over the font attribute; without either it is 8.
    if (point_size == 0) point_size = WORD(a.at(ia_font_size) > 0 ? a.at(ia_font_size) : 8);
    dialog_template memory(template_style, template_ex_style, template_x, template_y, template_cx, template_cy, title,
                           point_size, face);
    if (!parent_window) parent_window = get_app_window();
    m_pParentWnd = parent_window;
    if (modeless) {
        // Entered before the window is created, so that commands run during its initialization can
        // find the dialog by name.
        get_dialog_table().add(this, name);
        BOOL created = CreateIndirect(memory.data(), parent_window);
        // A dialog that failed to come up is not open: it leaves no entry behind.
        if (!created) get_dialog_table().remove(this);
        return created;
    }
    InitModalIndirect(memory.data(), parent_window);
    cl_dialog_table& table = get_dialog_table();
    // The other dialogs are disabled before this one is added; in the reverse order the modal
    // dialog's own entry would be in the list being disabled.
    table.disable_dialogs(name);
    table.add(this, name);
    INT_PTR result = -1;
    try {
        result = DoModal();
    } catch (const fatal_error&) {
        // The level must be restored before the exception leaves, or the other dialogs would stay
        // disabled. The destructor takes this dialog's entry out.
        table.enable_dialogs(name);
        throw;
    } catch (...) {
        TRACE(TRACE_REPORT, "Error while running modal dialog: %s", name.c_str());
        result = -1;
    }
    // PostNcDestroy may already have removed the entry; removing a dialog that is not in the table
    // does nothing.
    table.remove(this);
    table.enable_dialogs(name);
    return result;
}

void cl_dynamic_dialog::create_dialog_font() {
    // OnInitDialog checks the same flag before calling, so the font from OnCreate is normally the
    // one in use.
    if (font_created) {
        TRACE(TRACE_ERROR, "Font already created");
        return;
    }
    const cl_dcl_data& a = node->attributes;
    CString face = a.at(ta_face_name).IsEmpty() ? CString("MS Shell Dlg") : a.at(ta_face_name);
    // The height is the font size plus 6, so an explicit size of 8 gives 14, the same as no size
    // at all.
    int height = a.at(ia_font_size) > 0 ? a.at(ia_font_size) + 6 : 14;
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 0, 0, 0, 0, face);
    font_created = true;
}

int cl_dynamic_dialog::OnCreate(CREATESTRUCT* create) {
    int result = CDialog::OnCreate(create);
    create_dialog_font();
    return result;
}

BOOL cl_dynamic_dialog::OnNcCreate(CREATESTRUCT* create) {
    BOOL result = CDialog::OnNcCreate(create);
    if (m_hWnd) ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return result;
}

// Fixed dialogs are placed relative to their parent, and the others at their saved position. It
// runs before create_controls, and the branches that move the window to a size of their own
// therefore do so before any control exists.
void cl_dynamic_dialog::place_dialog() {
    const cl_dcl_data& a = node->attributes;
    cl_dynamic_dialog* parent_dialog = dynamic_cast<cl_dynamic_dialog*>(parent_window);
    if (a.at(ia_fixed_location) && sub_dialog != 1) {
        if (a.at(ia_main_dialog) && parent_window) {
            CRect parent_rect, own;
            parent_window->GetWindowRect(&parent_rect);
            GetWindowRect(&own);
            TRACE(TRACE_INFO, "%s", format_rect(parent_rect, "Parent Rect").c_str());
            TRACE(TRACE_INFO, "%s", format_rect(own, "dlg rect").c_str());
            if (parent_rect.Width() > own.Width()) {
                // Centres the dialog horizontally, 2 pixels to the right: a parent 1000 wide and a
                // dialog 600 wide give x = 202. A parent that is not wider leaves the template
                // position alone.
                int x = (parent_rect.Width() - own.Width()) / 2 + 2;
                MoveWindow(x, 0, own.Width(), own.Height());
            }
        } else if (parent_dialog && !parent_dialog->node->attributes.at(ta_sub_dialog_control).IsEmpty()) {
            ModifyStyleEx(WS_EX_DLGMODALFRAME, 0);
            const CString& control_sid = parent_dialog->node->attributes.at(ta_sub_dialog_control);
            cl_dialog_item* control = parent_dialog->get_control(control_sid);
            if (control && control->m_hWnd) {
                CRect rect;
                control->GetWindowRect(&rect);
                // MoveWindow takes a child's position in its parent's client coordinates, so the
                // control's screen rectangle is converted first.
                parent_dialog->ScreenToClient(&rect);
                CRect own;
                GetWindowRect(&own);
                // A scrolling sub-dialog keeps its own size; any other is stretched or shrunk to
                // the control it sits in.
                int width = a.at(ia_sub_dialog_scroll) ? own.Width() : rect.Width();
                int height = a.at(ia_sub_dialog_scroll) ? own.Height() : rect.Height();
                MoveWindow(rect.left + a.at(ia_orgx), rect.top + a.at(ia_orgy), width, height);
                ShowWindow(SW_SHOW);
            } else {
                TRACE(TRACE_DEBUG_ERROR, "sub dialog control not found for: %s - %s", name.c_str(),
                      control_sid.c_str());
            }
        } else if (parent_dialog) {
            ModifyStyleEx(WS_EX_DLGMODALFRAME, 0);
        } else if (!parent_window) {
            TRACE(TRACE_DEBUG_ERROR, "Parent dialog not found for: %s", name.c_str());
        }
        return;
    }
    CRect own;
    GetWindowRect(&own);
    // The keys are the dialog name with a suffix, such as "barkwright_settings_x". The position is
    // relative to the main window's client area, as save_dialog_position stores it, and is turned
    // into screen coordinates below.
    int x = GetProfileInt("Dialogs", name + "_x", 30);
    int y = GetProfileInt("Dialogs", name + "_y", 30);
    int width = own.Width(), height = own.Height();
    if (a.at(ta_sizeable) == "1") {
        width = GetProfileInt("Dialogs", name + "_w", width);
        height = GetProfileInt("Dialogs", name + "_h", height);
        // A saved height below 50 is discarded for 500, so a dialog stored nearly flat opens
        // usable again.
        if (height < 50) height = 500;
    }
    CRect rect(x, y, x + width, y + height);
    if (CWnd* main = get_app_window()) main->ClientToScreen(&rect);
    move_window_on_screen(this, rect);
}

void cl_dynamic_dialog::create_controls() {
    CString face =
        node->attributes.at(ta_face_name).IsEmpty() ? CString("MS Shell Dlg") : node->attributes.at(ta_face_name);
    for (auto& entry : items) {
        cl_dialog_item& item = *entry;
        if (!is_live(item) || !item.has_window) continue;
        // A control that cannot be created is reported and skipped; the rest of the dialog still
        // comes up.
        if (!item.create_control(this)) {
            TRACE(TRACE_REPORT, "Failed to create DlgItem: %s (%s)", item.class_name.c_str(),
                  item.describe_item().c_str());
            continue;
        }
        int font_size = item.attributes.at(ia_font_size);
        // An item with its own font size gets a font kept in the item; the others share the
        // dialog's font, which must exist by now.
        if (font_size != 0) {
            item.own_font.CreateFont(font_size, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 0, 0, 0, 0, face);
            item.set_item_font(item.own_font, false);
        } else {
            item.set_item_font(font, false);
            if (item.label && item.label->m_hWnd) item.label->SetFont(font, FALSE);
        }
        if (item.m_hWnd) {
            // This size is the base from which OnSize computes each later one.
            item.GetClientRect(&item.created_client_rect);
            item.current_client_rect = item.created_client_rect;
        }
    }
}

// Runs one kind of command list, the dialog's own first and then the items' in order. Since a
// command may close the dialog, busy.open() is tested before each item is touched.
void cl_dynamic_dialog::run_init_lists(int list) {
    dialog_busy_guard busy(this);
    cl_dialog_command_list& own = node->command_lists[list];
    if (!own.empty()) run_commands(own, this, node.get());
    for (size_t i = 0; i < items.size() && busy.open(); ++i) {
        cl_dialog_item& item = *items[i];
        if (is_live(item) && !item.command_lists[list].empty()) run_commands(item.command_lists[list], this, &item);
    }
}

BOOL cl_dynamic_dialog::OnInitDialog() {
    BOOL result = TRUE;
    const cl_dcl_data& a = node->attributes;
    try {
        // Both attributes lead to the same fetch, done once even when both are set. It comes
        // before the controls are created and the init commands run, so they work with the model's
        // values.
        if (a.at(ia_use_option_globals)) {
            TRACE(TRACE_INFO, "CALL rb_get_globals_from_sketchup_model from: OnInitDialog() %s", name.c_str());
            run_ruby_command("rb_get_globals_from_sketchup_model");
        } else if (a.at(ia_use_database_globals)) {
            TRACE(TRACE_INFO, "CALLING rb_get_globals_from_sketchup_model from: OnInitDialog() %s", name.c_str());
            run_ruby_command("rb_get_globals_from_sketchup_model");
        }
        if (!font_created) create_dialog_font();
        // The client size before any control exists is the zero point for growth in OnSize.
        GetClientRect(&created_client_rect);
        current_client_rect = created_client_rect;
        place_dialog();
        create_controls();
        for (auto& entry : items)
            if (is_live(*entry) && entry->attributes.at(ia_is_enabled) == 0) entry->enable_item(false);
        // Held across both init lists, so that busy.open() can still be asked after a command has
        // closed the dialog.
        dialog_busy_guard busy(this);
        run_init_lists(list_init_command);
        if (!busy.open()) return FALSE;
        // In MFC this call moves the variables into the controls through DoDataExchange. It
        // follows the init commands, which may set those variables, and precedes the post-init
        // commands, which then find filled controls.
        CDialog::OnInitDialog();
        enable_tooltips();
        for (auto& entry : items) {
            if (!is_live(*entry) || !entry->attributes.at(ia_set_focus) || !entry->m_hWnd) continue;
            // When several items ask for the focus, the last one gets it. Returning FALSE tells
            // Windows not to put the focus on its default control.
            SendMessage(WM_NEXTDLGCTL, WPARAM(entry->m_hWnd), 1);
            result = FALSE;
        }
        run_init_lists(list_post_init_command);
        if (!busy.open()) return FALSE;
        if (a.at(ia_always_on_top))
            SetWindowPos(reinterpret_cast<const CWnd*>(HWND_TOPMOST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ShowWindow(SW_SHOW);
    } catch (const fatal_error&) {
        throw;
    } catch (...) {
        TRACE(TRACE_REPORT, "Could not init dialog");
    }
    return result;
}

// Every shown control with a tool_tip or a help_label is a tool of the dialog's tooltip,
// which asks the dialog for the text (OnNotify).
void cl_dynamic_dialog::enable_tooltips() {
    for (auto& entry : items) {
        const cl_dialog_item& item = *entry;
        if (!is_live(item) || !item.m_hWnd) continue;
        if (item.attributes.at(ta_tool_tip).IsEmpty() && item.attributes.at(ta_help_label).IsEmpty()) continue;
        // The tooltip window is created with the first tool, so a dialog without tips has none. If
        // it cannot be created, the remaining items go without tips.
        if (!tooltips.m_hWnd && !tooltips.Create(this)) return;
        tooltips.AddTool(entry.get());
    }
}

// Values.

void cl_dynamic_dialog::do_getvals(int kind) {
    // Without a window there are no controls to read, and the variables keep their values.
    if (!m_hWnd) return;
    if (kind == DO_DIALOG_AND_CONNECTED) {
        if (tab_page) {
            // A page fetches the values of the whole dialog it belongs to.
            cl_dynamic_dialog* top = nullptr;
            // The climb goes on past the first dialog found, so top ends as the outermost one. The
            // nested request uses DO_DIALOG_AND_SUBS, which does not climb again.
            for (CWnd* above = GetParent(); above; above = above->GetParent())
                if (auto* dynamic = dynamic_cast<cl_dynamic_dialog*>(above)) top = dynamic;
            if (top) {
                top->do_getvals(DO_DIALOG_AND_SUBS);
                return;
            }
        }
        TRACE(TRACE_INFO, "PROCESSING SUB DIALOGS");
        kind = DO_DIALOG_AND_SUBS;
    }
    // Leads to DoDataExchange with the saving flag set, for this dialog's own controls.
    UpdateData(TRUE);
    if (kind != DO_DIALOG_AND_SUBS) return;
    for (size_t i = items.size(); i-- > 0;) {
        auto* box = dynamic_cast<cl_tabs_box*>(items[i].get());
        if (!box || !is_live(*box)) continue;
        // Each tab box contributes its current page, which in turn visits its own tab boxes; the
        // pages not shown are not read here.
        if (cl_dynamic_dialog* shown = box->current_page()) shown->do_getvals(DO_DIALOG_AND_SUBS);
    }
}

void cl_dynamic_dialog::DoDataExchange(CDataExchange* exchange) {
    bool saving = exchange->m_bSaveAndValidate;
    for (size_t i = items.size(); i-- > 0;) {
        cl_dialog_item& item = *items[i];
        if (!is_live(item) || !item.has_window || !item.m_hWnd) continue;
        // Lists, combo boxes and tabs carry their selection through their own functions; other
        // types use the item's own exchange.
        switch (item.type) {
        case ct_combo_box:
            if (saving)
                item.set_variable_from_combo_box();
            else
                item.select_combo_box_from_variable();
            break;
        case ct_list_box:
            if (saving)
                item.set_variable_from_list_box();
            else
                item.select_list_box_from_variable();
            break;
        case ct_tab_ctrl:
        case ct_button_tab_control:
            // Tabs are handled in the saving direction: the current page number goes to the bound
            // variable, and loading leaves the tab as it is.
            if (saving && dynamic_cast<cl_tabs_box*>(&item)) {
                int current = 0;
                item.get_item_value(current);
                item.set_bound_int(current);
            }
            break;
        default:
            // One control that fails its exchange is logged, and the loop goes on with the others.
            try {
                item.DoDataExchange(exchange);
            } catch (const fatal_error&) {
                throw;
            } catch (...) {
                TRACE(TRACE_DEBUG_ERROR, "Could not DoDataExchange: %s", item.describe_item().c_str());
            }
            break;
        }
    }
}

// Commands and closing.

cl_dialog_item* cl_dynamic_dialog::get_item_by_id(int id) const {
    // Item ids run in steps of 10 from 7000, so 7030 is item 3. 7034 also gives index 3 and is
    // rejected by the exact comparison below. The test against 7000 is needed because 6995 would
    // divide to index 0.
    int index = (id - 7000) / 10;
    if (id < 7000 || index >= int(items.size())) return nullptr;
    cl_dialog_item* item = items[size_t(index)].get();
    return item->id == id && !item->is_template ? item : nullptr;
}

BOOL cl_dynamic_dialog::OnCommand(WPARAM wparam, LPARAM lparam) {
    int id = LOWORD(wparam);
    UINT code = HIWORD(wparam);
    cl_dialog_item* item = get_item_by_id(id);
    if (item && (item->type == ct_combo_box || item->type == ct_list_box) && code == 1) {
        dialog_busy_guard busy(this);
        cl_dialog_command_list& list = item->command_lists[list_command];
        // The values are fetched first, so the commands see the new selection in the variables.
        if (item->attributes.at(ia_getvals) == 1 || !list.empty()) do_getvals(DO_DIALOG_AND_CONNECTED);
        if (!list.empty()) run_commands(list, this, item);
        return TRUE;
    }
    // Windows sends IDOK when Enter is pressed. Here it runs the focused control's list_cr_command
    // list and is then swallowed, so Enter by itself does not reach OnOK.
    if (!item && code == 0 && id == IDOK) {
        HWND focus = ::GetFocus();
        for (auto& entry : items) {
            if (!is_live(*entry) || !entry->m_hWnd || entry->m_hWnd != focus) continue;
            if (!entry->command_lists[list_cr_command].empty()) {
                dialog_busy_guard busy(this);
                run_commands(entry->command_lists[list_cr_command], this, entry.get());
            }
            break;
        }
        return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
}

BOOL cl_dynamic_dialog::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (!header || (header->code != TTN_GETDISPINFOA && header->code != TTN_GETDISPINFOW))
        return CDialog::OnNotify(wparam, lparam, result);
    // Tools are registered by window, so idFrom holds the control's window handle rather than a
    // number.
    HWND tool = reinterpret_cast<HWND>(header->idFrom);
    for (size_t i = items.size(); i-- > 0;) {
        const cl_dialog_item& item = *items[i];
        if (!is_live(item) || !item.m_hWnd || item.m_hWnd != tool) continue;
        CString tip = item.attributes.at(ta_tool_tip).IsEmpty() ? item.attributes.at(ta_help_label)
                                                                : item.attributes.at(ta_tool_tip);
        if (tip.IsEmpty()) break;
        // At most 79 characters, and only whole ones that fit the request's buffer.
        tip = utf8_left(tip, 79);
        if (header->code == TTN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lparam);
            // The buffer is counted in bytes, not characters: 79 two-byte characters take 158
            // bytes, cut to 79, and the half character at the end is dropped, leaving 39 whole
            // ones plus the closing zero.
            CString fitted = utf8_whole_characters(tip.Left(int(sizeof info->szText) - 1));
            memcpy(info->szText, fitted.c_str(), size_t(fitted.GetLength()) + 1);
            info->lpszText = info->szText;
        } else {
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lparam);
            std::u16string wide = utf16_of(tip, int(std::size(info->szText)) - 1);
            std::copy(wide.begin(), wide.end(), info->szText);
            info->szText[wide.size()] = 0;
            info->lpszText = info->szText;
        }
        *result = 0;
        return TRUE;
    }
    *result = 0;
    // An unknown tool or an empty text leaves the request unanswered, and no tip text is supplied.
    return FALSE;
}

void cl_dynamic_dialog::close_dialog(int result) {
    const cl_dcl_data& a = node->attributes;
    // Taken into locals before the window goes, because destroying a modeless window can delete
    // this object in PostNcDestroy.
    bool focus_parent = a.at(ia_parent_focus) && parent_window;
    CWnd* parent = parent_window;
    if (modeless)
        DestroyWindow();
    else
        EndDialog(result);
    if (focus_parent)
        parent->SetFocus();
    else
        set_focus_to_app_window();
}

// Saves position and values before the exit commands, which therefore see the final input. The
// items' lists run first, then the dialog's own. Their results are not looked at, so unlike a
// cleanup command in OnCancel they cannot refuse the close by a negative result.
void cl_dynamic_dialog::OnOK() {
    dialog_busy_guard busy(this);
    save_dialog_position();
    do_getvals(DO_DIALOG_AND_CONNECTED);
    get_global_variables().save_globals();
    for (size_t i = 0; i < items.size() && busy.open(); ++i) {
        cl_dialog_item& item = *items[i];
        if (is_live(item) && !item.command_lists[list_exit_command].empty())
            run_commands(item.command_lists[list_exit_command], this, &item);
    }
    // A command may have closed the dialog already; closing it again below must then be avoided.
    if (!busy.open()) return;
    run_commands(node->command_lists[list_exit_command], this, node.get());
    if (!busy.open()) return;
    const cl_dcl_data& a = node->attributes;
    // The counterpart of the fetch in OnInitDialog.
    if (a.at(ia_use_option_globals) || a.at(ia_use_database_globals)) {
        TRACE(TRACE_INFO, "CALL rb_save_globals_to_sketchup_model in ONOK: %s", name.c_str());
        run_ruby_command("rb_save_globals_to_sketchup_model");
    }
    close_dialog(IDOK);
}

void cl_dynamic_dialog::OnCancel() {
    dialog_busy_guard busy(this);
    // show_dialog reads this flag to tell a cancel from an OK. It is set before the cleanup
    // commands, so they can already see it.
    cancelled = 1;
    // Cancelling does not discard input: the values are fetched and the globals saved just as in
    // OnOK.
    do_getvals(DO_DIALOG_AND_CONNECTED);
    get_global_variables().save_globals();
    save_dialog_position();
    for (size_t i = 0; i < items.size(); ++i) {
        cl_dialog_item& item = *items[i];
        if (!is_live(item) || item.command_lists[list_cleanup_command].empty()) continue;
        int result = run_commands(item.command_lists[list_cleanup_command], this, &item);
        if (!busy.open()) return;
        // A cleanup command that keeps the dialog open takes the cancel back.
        if (result < 0) {
            cancelled = 0;
            return;
        }
    }
    if (!node->command_lists[list_cleanup_command].empty()) {
        // The dialog's own cleanup list comes last and is not reached once an item's command has
        // refused the cancel.
        int result = run_commands(node->command_lists[list_cleanup_command], this, node.get());
        if (!busy.open()) return;
        if (result < 0) {
            cancelled = 0;
            return;
        }
    }
    close_dialog(IDCANCEL);
}

void cl_dynamic_dialog::save_dialog_position() {
    // Fixed dialogs and sub-dialogs are placed from their definition or parent, so they have no
    // position worth keeping.
    if (!m_hWnd || node->attributes.at(ia_fixed_location) || sub_dialog) return;
    CRect rect;
    GetWindowRect(&rect);
    // Stored relative to the main window, so the dialog reopens at the same spot over it even
    // after that window has moved.
    if (CWnd* main = get_app_window()) main->ScreenToClient(&rect);
    WriteProfileInt("Dialogs", name + "_x", rect.left);
    WriteProfileInt("Dialogs", name + "_y", rect.top);
    if (node->attributes.at(ta_sizeable) == "1") {
        WriteProfileInt("Dialogs", name + "_w", rect.Width());
        WriteProfileInt("Dialogs", name + "_h", rect.Height());
    }
    if (rect.Height() < 100) TRACE(TRACE_REPORT, "BAD DIALOG HEIGHT: %d", rect.Height());
}

void cl_dynamic_dialog::PostNcDestroy() {
    liveness->open = false;
    get_dialog_table().remove(this);
    CDialog::PostNcDestroy();
    // A modal dialog belongs to the caller that runs it, and a dialog already in its destructor
    // must not be deleted again. Only a modeless one closed by its window deletes itself.
    if (!modeless || destroying_) return;
    if (busy_depth > 0)
        delete_pending_ = true;
    else
        delete this;
}

void cl_dynamic_dialog::commands_finished() {
    // The object may be gone after this call, so nothing of it may be used afterwards.
    if (delete_pending_) delete this;
}

void cl_dynamic_dialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    // The same step of 10 as in get_item_by_id, but without the exact match: 7034 still draws item
    // 3.
    int index = (id - 7000) / 10;
    if (id < 7000 || index >= int(items.size())) {
        CDialog::OnDrawItem(id, item);
        return;
    }
    items[size_t(index)]->draw_item(item);
}

void cl_dynamic_dialog::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (code > 8) TRACE(TRACE_INFO, "Unknown (yet) value!!!: %d", int(pos));
    CDialog::OnHScroll(code, pos, bar);
}

void cl_dynamic_dialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    GetClientRect(&current_client_rect);
    // Growth is measured from the created size, not the last one, so repeated resizing adds no
    // drift. A client area going from 400 to 460 makes an item created 100 wide 160, and going
    // back to 400 makes it 100 again. Items keep their top left corner.
    int grow_x = current_client_rect.Width() - created_client_rect.Width();
    int grow_y = current_client_rect.Height() - created_client_rect.Height();
    for (auto& entry : items) {
        cl_dialog_item& item = *entry;
        if (!is_live(item) || item.attributes.at(ta_sizeable) == "n" || !item.m_hWnd) continue;
        CRect rect;
        item.GetWindowRect(&rect);
        ScreenToClient(&rect);
        item.MoveWindow(rect.left, rect.top, item.created_client_rect.Width() + grow_x,
                        item.created_client_rect.Height() + grow_y);
    }
}

// Services.

cl_dialog_item* cl_dynamic_dialog::get_control(const CString& sid) const {
    // An empty sid finds nothing, rather than the first item that has no sid. With duplicates the
    // first in item order is returned.
    if (sid.IsEmpty()) return nullptr;
    for (const auto& entry : items)
        if (!entry->is_template && entry->sid() == sid) return entry.get();
    return nullptr;
}

void cl_dynamic_dialog::set_item_text(const CString& sid, const CString& text) {
    if (cl_dialog_item* item = get_control(sid)) item->set_item_text(text);
}

void cl_dynamic_dialog::set_item_int(const CString& sid, int value) {
    if (cl_dialog_item* item = get_control(sid)) item->set_item_value(value);
}

CString cl_dynamic_dialog::get_item_text(const CString& sid) {
    cl_dialog_item* item = get_control(sid);
    return item ? item->get_item_text() : CString();
}

void cl_dynamic_dialog::get_item_int(const CString& sid, int& value) {
    // An unknown sid leaves value as the caller set it.
    if (cl_dialog_item* item = get_control(sid)) item->get_item_value(value);
}

int cl_dynamic_dialog::enable_control(const CString& sid, bool enable) {
    cl_dialog_item* item = get_control(sid);
    if (!item) {
        TRACE(TRACE_REPORT, "control to enable not found: %s sid: %s", name.c_str(), sid.c_str());
        return 0;
    }
    return item->enable_item(enable) ? 1 : 0;
}

// Returns the checked button's position plus the group's begin value: with begin 1 and the third
// button checked, 3. The result is -1 for an unknown sid, when nothing is checked, or when the
// walk meets an item without a button first.
int cl_dynamic_dialog::get_radio_index(const CString& sid) {
    cl_dialog_item* first = get_control(sid);
    if (!first) return -1;
    int begin = first->attributes.at(ia_begin_value);
    int count = 0;
    for (cl_dialog_item* item = first; item; item = item->next_sibling, ++count) {
        cl_dialog_item* button = item->get_cbutton_pointer();
        if (!button) break;
        if (button->is_checked()) return begin + count;
    }
    return -1;
}

void cl_dynamic_dialog::set_radio_index(const CString& sid, int value) {
    cl_dialog_item* first = get_control(sid);
    if (!first) return;
    int begin = first->attributes.at(ia_begin_value);
    int count = 0;
    // Every item walked takes a number, including ia_nogroup items that are not radio buttons. A
    // value outside the group unchecks all of them: with begin 0 and three buttons, 5 matches
    // none.
    for (cl_dialog_item* item = first; item && (item->type == ct_radio_button || item->attributes.at(ia_nogroup));
         item = item->next_in_group, ++count) {
        cl_dialog_item* button = item->get_cbutton_pointer();
        if (!button) break;
        button->set_checked(begin + count == value);
    }
}

// Refreshes this dialog and each dynamic dialog above it, so a change made on a page also reaches
// the dialogs around it. Controls are loaded from the variables first, then enabled or disabled by
// their conditions.
void cl_dynamic_dialog::refresh_dialog() {
    cl_global_variable_array& globals = get_global_variables();
    for (CWnd* window = this; window; window = window->GetParent()) {
        cl_dynamic_dialog* dialog = dynamic_cast<cl_dynamic_dialog*>(window);
        if (!dialog) continue;
        dialog->UpdateData(FALSE);
        for (auto& entry : dialog->items) {
            cl_dialog_item& item = *entry;
            if (!dialog->is_live(item) || !item.has_window || !item.m_hWnd) continue;
            const cl_dcl_data& a = item.attributes;
            const dcl_text_attribute conditions[] = {ta_disable_if_global,     ta_disable_if_global2,
                                                     ta_disable_if_not_global, ta_disable_if_not_global2,
                                                     ta_disable_if_radio0,     ta_disable_if_radio1};
            bool any = false;
            for (dcl_text_attribute c : conditions) any = any || !a.at(c).IsEmpty();
            // Items without a condition are left alone, so a state set through enable_control
            // survives the refresh.
            if (!any) continue;
            auto is_set = [&](dcl_text_attribute c) { return !a.at(c).IsEmpty(); };
            // The conditions are joined with "and", so a single one that applies is enough to
            // disable the item. For example, ta_disable_if_radio0 disables it while its global is
            // 0, and ta_disable_if_radio1 while its global is 1.
            bool enable = true;
            if (is_set(ta_disable_if_global))
                enable = enable && !globals.get_global_bool(a.at(ta_disable_if_global), true, 0);
            if (is_set(ta_disable_if_global2))
                enable = enable && !globals.get_global_bool(a.at(ta_disable_if_global2), true, 0);
            if (is_set(ta_disable_if_not_global))
                enable = enable && globals.get_global_bool(a.at(ta_disable_if_not_global), true, 0);
            if (is_set(ta_disable_if_not_global2))
                enable = enable && globals.get_global_bool(a.at(ta_disable_if_not_global2), true, 0);
            if (is_set(ta_disable_if_radio0))
                enable = enable && globals.get_global_int(a.at(ta_disable_if_radio0), true, 0) != 0;
            if (is_set(ta_disable_if_radio1))
                enable = enable && globals.get_global_int(a.at(ta_disable_if_radio1), true, 0) != 1;
            item.enable_item(enable);
        }
    }
}

bool cl_dynamic_dialog::choose_color(COLORREF& colour) {
    CColorDialog chooser(colour, CC_FULLOPEN | CC_RGBINIT, this);
    // The caller's colour is written after OK alone; otherwise it keeps its value.
    if (do_modal_dialog(chooser, "Color") != IDOK) return false;
    colour = chooser.GetColor();
    return true;
}

void cl_dynamic_dialog::set_title(const CString& text) {
    title = text;
    // Without a window the text is just stored in title.
    if (m_hWnd) SetWindowText(text);
}
