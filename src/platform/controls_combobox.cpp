// Combo boxes: drop-down lists, and drop-downs with an edit field. The window is as high
// as its closed field; the height it was created with is the height of the opened list.
// From the keyboard: F4 and Alt+Down open and close the list, Enter and Escape close it
// (Escape going back to the entry chosen before), the arrows, Home, End and the page keys
// choose entries, a letter chooses the next entry beginning with it; the edit field edits
// as an edit box does (text_field.h).
#include <algorithm>
#include <cstring>

#include "platform/control_drawing.h"
#include "platform/control_items.h"
#include "platform/screen.h"
#include "platform/caret.h"
#include "platform/controls.h"
#include "platform/text_field.h"
#include "platform/utf8_text.h"
#include "platform/window_internal.h"

namespace {

struct combobox_state : window_extra {
    list_entries list;
    int current = -1;
    int dropped_height = 0;
    bool dropped = false;
    bool focused = false;
    int limit = 0x7FFFFFFE;
    text_selection edit;             // of the edit field
    int chosen_when_opened = -1;     // where Escape goes back to
};

combobox_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<combobox_state>();
    return *static_cast<combobox_state*>(record->extra.get());
}

DWORD kind_of(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & 0x3; }

bool has_edit(HWND hwnd) { return kind_of(hwnd) != CBS_DROPDOWNLIST; }

void fit_closed_height(HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, control_line_height(hwnd) + 8,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The edit field's text area and the caret in it.
RECT field_rect(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return RECT{r.left + 4, r.top + 2, r.right - 2 - GetSystemMetrics(SM_CXVSCROLL) - 1, r.bottom - 2};
}

void place_caret(HWND hwnd) {
    combobox_state& state = state_of(hwnd);
    if (!state.focused || !has_edit(hwnd)) return;
    RECT field = field_rect(hwnd);
    int height = control_line_height(hwnd);
    const CString& text = find_window(hwnd)->text;
    SetCaretPos(field.left + control_text_width(hwnd, text.Left(state.edit.caret)),
                (field.top + field.bottom - height) / 2);
}

void edit_moved(HWND hwnd) {
    place_caret(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Choosing an entry shows its text, all selected in the edit field.
void select(HWND hwnd, int index) {
    combobox_state& state = state_of(hwnd);
    state.current = state.list.valid(index) ? index : -1;
    CString& text = find_window(hwnd)->text;
    text = state.current >= 0 ? state.list.entries[size_t(state.current)].text : CString();
    state.edit = text_selection{0, text.GetLength()};
    edit_moved(hwnd);
}

void show_list(HWND hwnd, bool show) {
    combobox_state& state = state_of(hwnd);
    if (state.dropped == show) return;
    state.dropped = show;
    if (show) state.chosen_when_opened = state.current;
    notify_parent(hwnd, show ? CBN_DROPDOWN : CBN_CLOSEUP);
}

// A person chooses an entry from the keyboard.
void choose(HWND hwnd, int index) {
    combobox_state& state = state_of(hwnd);
    if (!state.list.valid(index) || index == state.current) return;
    select(hwnd, index);
    notify_parent(hwnd, CBN_SELCHANGE);
}

// Enter takes the entry chosen in the open list, Escape goes back to the one before.
void close_list(HWND hwnd, bool take) {
    combobox_state& state = state_of(hwnd);
    if (!take && state.chosen_when_opened != state.current) {
        select(hwnd, state.chosen_when_opened);
        notify_parent(hwnd, CBN_SELCHANGE);
        if (!IsWindow(hwnd)) return;
    }
    notify_parent(hwnd, take ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (IsWindow(hwnd)) show_list(hwnd, false);
}

field_rules edit_rules(const combobox_state& state) {
    field_rules rules;
    rules.limit = state.limit;
    return rules;
}

// An edit of the field's text or selection, with the notices it calls for.
template <class Edit>
void edit_field(HWND hwnd, Edit&& change) {
    combobox_state& state = state_of(hwnd);
    field_rules rules = edit_rules(state);
    text_field field{hwnd, find_window(hwnd)->text, state.edit, rules};
    field_outcome outcome = change(field);
    if (outcome.changed) {
        edit_moved(hwnd);
        notify_parent(hwnd, CBN_EDITUPDATE);
        notify_parent(hwnd, CBN_EDITCHANGE);
    } else if (outcome.moved) {
        edit_moved(hwnd);
    }
}

void key_down(HWND hwnd, int key) {
    combobox_state& state = state_of(hwnd);
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    if (key == VK_F4) {
        if (state.dropped)
            close_list(hwnd, true);
        else
            show_list(hwnd, true);
        return;
    }
    if (key == VK_RETURN || key == VK_ESCAPE) {
        if (state.dropped) close_list(hwnd, key == VK_RETURN);
        return;
    }
    // In the edit field the keys that move along a line edit the text.
    bool in_field = has_edit(hwnd) && key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT;
    if (in_field) {
        edit_field(hwnd, [&](text_field& field) { return field.press(key, shift, control); });
        return;
    }
    choose(hwnd, entry_after_key(state.current, state.list.count(), state.dropped_height / 16 - 1, key));
}

// A typed character: edits the field, or chooses the next entry beginning with it.
void typed(HWND hwnd, unsigned int code_point) {
    combobox_state& state = state_of(hwnd);
    if (has_edit(hwnd)) {
        edit_field(hwnd, [&](text_field& field) { return field.type(code_point); });
        return;
    }
    CString letter = typed_character(code_point);
    if (!letter.IsEmpty()) choose(hwnd, state.list.find(state.current, letter, false));
}

LRESULT dialog_code(HWND hwnd, const MSG* asked) {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS | (has_edit(hwnd) ? UINT(DLGC_HASSETSEL) : 0u);
    // With the list open, Enter and Escape close the list instead of the dialog.
    bool closing_key = asked && asked->message == WM_KEYDOWN &&
                       (asked->wParam == WPARAM(VK_RETURN) || asked->wParam == WPARAM(VK_ESCAPE));
    if (closing_key && state_of(hwnd).dropped) code |= DLGC_WANTMESSAGE;
    return code;
}

void set_edit_selection(HWND hwnd, int start, int end) {
    combobox_state& state = state_of(hwnd);
    const CString& text = find_window(hwnd)->text;
    if (start < 0) {
        state.edit.anchor = state.edit.caret;
    } else {
        state.edit.anchor = field_position(text, start);
        state.edit.caret = field_position(text, end < 0 ? text.GetLength() : end);
    }
    edit_moved(hwnd);
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    RECT frame = r;
    DrawEdge(hdc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    fill_solid(hdc, frame, enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    int button = GetSystemMetrics(SM_CXVSCROLL);
    RECT arrow{frame.right - button, frame.top, frame.right, frame.bottom};
    fill_solid(hdc, arrow, GetSysColor(COLOR_BTNFACE));
    RECT arrow_edge = arrow;
    DrawEdge(hdc, &arrow_edge, EDGE_RAISED, BF_RECT);
    int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2 - 1;
    HPEN pen = CreatePen(PS_SOLID, 1, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ old = SelectObject(hdc, pen);
    for (int row = 0; row < 4; ++row) {
        MoveToEx(hdc, cx - 3 + row, cy + row, nullptr);
        LineTo(hdc, cx + 4 - row, cy + row);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
    combobox_state& state = state_of(hwnd);
    RECT text{frame.left + 2, frame.top, arrow.left - 1, frame.bottom};
    CString shown = find_window(hwnd)->text;
    if (state.focused && has_edit(hwnd) && !state.edit.empty()) {
        int from = text.left + control_text_width(hwnd, shown.Left(state.edit.start()));
        int to = text.left + control_text_width(hwnd, shown.Left(state.edit.end()));
        RECT mark{from, frame.top + 1, std::min(to, int(arrow.left) - 1), frame.bottom - 1};
        fill_solid(hdc, mark, GetSysColor(COLOR_HIGHLIGHT));
    }
    bool highlight = state.focused && !has_edit(hwnd);
    if (highlight) {
        RECT mark{frame.left + 1, frame.top + 1, arrow.left - 1, frame.bottom - 1};
        fill_solid(hdc, mark, GetSysColor(COLOR_HIGHLIGHT));
        DrawFocusRect(hdc, &mark);
    }
    SetTextColor(hdc, !enabled    ? GetSysColor(COLOR_GRAYTEXT)
                      : highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                  : GetSysColor(COLOR_WINDOWTEXT));
    DrawText(hdc, shown, shown.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    EndPaint(hwnd, &paint_info);
}

}  // namespace

bool combobox_user_choose(HWND hwnd, int index) {
    combobox_state& state = state_of(hwnd);
    if (!state.list.valid(index)) return false;
    SetFocus(hwnd);
    show_list(hwnd, true);
    if (index != state.current) {
        select(hwnd, index);
        notify_parent(hwnd, CBN_SELCHANGE);
    }
    // The parent may have destroyed the box while it handled a notification.
    if (!IsWindow(hwnd)) return true;
    notify_parent(hwnd, CBN_SELENDOK);
    if (IsWindow(hwnd)) show_list(hwnd, false);
    return true;
}

LRESULT combobox_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    combobox_state& state = state_of(hwnd);
    list_entries& list = state.list;
    int index = int(wparam);
    const char* text = reinterpret_cast<const char*>(lparam);
    switch (message) {
        case WM_NCCREATE:
            // The scroll bar styles are the opened list's, not the closed field's.
            find_window(hwnd)->style &= ~DWORD(WS_VSCROLL | WS_HSCROLL);
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_CREATE: {
            RECT rect;
            GetWindowRect(hwnd, &rect);
            state.dropped_height = rect.bottom - rect.top;
            fit_closed_height(hwnd);
            return 0;
        }
        case WM_SETFONT:
            DefWindowProc(hwnd, message, wparam, lparam);
            fit_closed_height(hwnd);
            return 0;
        case CB_ADDSTRING: return list.add(text, GetWindowLong(hwnd, GWL_STYLE) & CBS_SORT);
        case CB_INSERTSTRING:
            if (index > list.count()) return CB_ERR;
            index = list.insert(index, text);
            if (state.current >= index) ++state.current;
            return index;
        case CB_DELETESTRING:
            if (!list.valid(index)) return CB_ERR;
            list.entries.erase(list.entries.begin() + index);
            if (state.current == index)
                select(hwnd, -1);
            else if (state.current > index)
                --state.current;
            return list.count();
        case CB_RESETCONTENT:
            list.entries.clear();
            select(hwnd, -1);
            return 0;
        case CB_GETCOUNT: return list.count();
        case CB_SETCURSEL: select(hwnd, index); return state.current < 0 ? CB_ERR : state.current;
        case CB_GETCURSEL: return state.current;
        case CB_GETLBTEXT:
            if (!list.valid(index)) return CB_ERR;
            strcpy(reinterpret_cast<char*>(lparam), list.entries[size_t(index)].text);
            return list.entries[size_t(index)].text.GetLength();
        case CB_GETLBTEXTLEN: return list.valid(index) ? list.entries[size_t(index)].text.GetLength() : CB_ERR;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT: return list.find(index, text, message == CB_FINDSTRINGEXACT);
        case CB_SELECTSTRING: {
            int found = list.find(index, text, false);
            if (found < 0) return CB_ERR;
            select(hwnd, found);
            return found;
        }
        case CB_GETITEMDATA: return list.valid(index) ? list.entries[size_t(index)].data : LPARAM(CB_ERR);
        case CB_SETITEMDATA:
            if (!list.valid(index)) return CB_ERR;
            list.entries[size_t(index)].data = lparam;
            return 0;
        case CB_SHOWDROPDOWN: show_list(hwnd, wparam != 0); return TRUE;
        case CB_GETDROPPEDSTATE: return state.dropped;
        case CB_GETDROPPEDCONTROLRECT: {
            RECT* rect = reinterpret_cast<RECT*>(lparam);
            GetWindowRect(hwnd, rect);
            rect->bottom = rect->top + state.dropped_height;
            return TRUE;
        }
        case CB_LIMITTEXT: state.limit = wparam ? int(wparam) : 0x7FFFFFFE; return TRUE;
        case WM_SETTEXT:
            if (!has_edit(hwnd)) {
                int found = list.find(-1, text, true);
                if (found < 0) return CB_ERR;
                select(hwnd, found);
                return TRUE;
            }
            find_window(hwnd)->text = text ? text : "";
            state.edit = text_selection{};
            edit_moved(hwnd);
            return TRUE;
        case EM_GETSEL:
        case CB_GETEDITSEL:
            if (wparam) *reinterpret_cast<DWORD*>(wparam) = DWORD(state.edit.start());
            if (lparam) *reinterpret_cast<DWORD*>(lparam) = DWORD(state.edit.end());
            return MAKELONG(state.edit.start(), state.edit.end());
        case EM_SETSEL: set_edit_selection(hwnd, int(wparam), int(lparam)); return 0;
        case CB_SETEDITSEL:
            set_edit_selection(hwnd, short(LOWORD(uintptr_t(lparam))), short(HIWORD(uintptr_t(lparam))));
            return TRUE;
        case WM_CHAR: typed(hwnd, unsigned(wparam)); return 0;
        case WM_KEYDOWN:
            key_down(hwnd, int(wparam));
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_SYSKEYDOWN:
            // Alt+Down and Alt+Up open and close the list.
            if (wparam == WPARAM(VK_DOWN) || wparam == WPARAM(VK_UP)) {
                if (state.dropped)
                    close_list(hwnd, true);
                else
                    show_list(hwnd, true);
                return 0;
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetFocus(hwnd);
            show_list(hwnd, !state.dropped);
            return 0;
        case WM_GETDLGCODE: return dialog_code(hwnd, reinterpret_cast<const MSG*>(lparam));
        case WM_SETFOCUS:
            state.focused = true;
            if (has_edit(hwnd)) {
                CreateCaret(hwnd, nullptr, 1, control_line_height(hwnd));
                place_caret(hwnd);
                ShowCaret(hwnd);
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            if (has_edit(hwnd)) DestroyCaret();
            show_list(hwnd, false);
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
