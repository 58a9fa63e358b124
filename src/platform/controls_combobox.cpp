// Combo boxes: drop-down lists, and drop-downs with an edit field. The window is as high
// as its closed field; the height it was created with is the height of the opened list.
// The opened list is a pop-up window of its own ("ComboLBox") below the field (above it
// when the screen ends first), owned by the field's dialog, with a scroll bar while the
// entries overflow. While it is open the combo box holds the pointer: the entry under the
// pointer is highlighted, letting the button go over an entry chooses it, and a press
// anywhere outside the list closes it. A press opens the list anywhere on a drop-down
// list, only on the arrow of a drop-down with an edit field, whose text takes the caret.
// The wheel scrolls the open list or, closed, chooses the next or previous entry.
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
#include "platform/cursor.h"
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
    HWND popup = nullptr;            // the opened list
    int top = 0;                     // the first entry the opened list shows
    int hot = -1;                    // the entry highlighted in the opened list
    bool scrolling = false;          // the opened list's scroll bar has the pointer
    bool choosing = false;           // an entry was let go on: the list is going
    bool selecting_text = false;     // the pointer drags a selection in the edit field
};

// The opened list knows its combo box.
struct combo_list_state : window_extra {
    HWND combo = nullptr;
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

int item_height(HWND hwnd) { return std::max(1, control_line_height(hwnd)); }

// The entries the opened list shows at once: as many as its height allows, and never
// fewer than the thirty that the common controls show of a longer list (or all of a
// shorter one); at least one.
int rows_shown(HWND hwnd) {
    const combobox_state& state = state_of(hwnd);
    RECT field;
    GetWindowRect(hwnd, &field);
    int room = state.dropped_height - (field.bottom - field.top) - 2;
    const int least_shown = 30;
    int rows = std::max(room / item_height(hwnd), std::min(state.list.count(), least_shown));
    return std::max(1, std::min(state.list.count(), rows));
}

void scroll_list_to(HWND hwnd, int top) {
    combobox_state& state = state_of(hwnd);
    state.top = std::clamp(top, 0, std::max(0, state.list.count() - rows_shown(hwnd)));
    if (!IsWindow(state.popup)) return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = state.list.count() - 1;
    info.nPage = UINT(rows_shown(hwnd));
    info.nPos = state.top;
    SetScrollInfo(state.popup, SB_VERT, &info, TRUE);
    InvalidateRect(state.popup, nullptr, TRUE);
}

// The entry that is highlighted comes into view.
void show_hot(HWND hwnd) {
    combobox_state& state = state_of(hwnd);
    if (state.hot < 0) return;
    if (state.hot < state.top) scroll_list_to(hwnd, state.hot);
    if (state.hot >= state.top + rows_shown(hwnd)) scroll_list_to(hwnd, state.hot - rows_shown(hwnd) + 1);
    if (IsWindow(state.popup)) InvalidateRect(state.popup, nullptr, TRUE);
}

// The opened list below the field, or above it when the screen ends first.
void open_popup(HWND hwnd) {
    combobox_state& state = state_of(hwnd);
    RECT field;
    GetWindowRect(hwnd, &field);
    int rows = rows_shown(hwnd), height = rows * item_height(hwnd) + 2;
    RECT screen = primary_work_area();
    int top = field.bottom + height <= screen.bottom || field.top - height < screen.top ? field.bottom : field.top - height;
    DWORD style = WS_POPUP | WS_BORDER | (state.list.count() > rows ? DWORD(WS_VSCROLL) : 0u);
    state.popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ComboLBox", "", style, field.left, top,
                                 field.right - field.left, height, hwnd, 0, nullptr, nullptr);
    if (!state.popup) return;
    window_extra_of<combo_list_state>(state.popup)->combo = hwnd;
    SendMessage(state.popup, WM_SETFONT, SendMessage(hwnd, WM_GETFONT), FALSE);
    // From the top, scrolled only as far as the current entry needs to be seen.
    state.hot = state.current;
    scroll_list_to(hwnd, 0);
    show_hot(hwnd);
    ShowWindow(state.popup, SW_SHOWNA);
    SetCapture(hwnd);
}

void close_popup(HWND hwnd) {
    combobox_state& state = state_of(hwnd);
    HWND popup = state.popup;
    state.popup = nullptr;
    state.scrolling = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(popup)) DestroyWindow(popup);
}

void show_list(HWND hwnd, bool show) {
    combobox_state& state = state_of(hwnd);
    if (state.dropped == show) return;
    state.dropped = show;
    if (show) state.chosen_when_opened = state.current;
    if (show)
        open_popup(hwnd);
    else
        close_popup(hwnd);
    if (IsWindow(hwnd)) notify_parent(hwnd, show ? CBN_DROPDOWN : CBN_CLOSEUP);
}

// A person chooses an entry from the keyboard.
void choose(HWND hwnd, int index) {
    combobox_state& state = state_of(hwnd);
    if (!state.list.valid(index) || index == state.current) return;
    select(hwnd, index);
    state.hot = index;
    show_hot(hwnd);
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

// F4 and Alt+Down open the list, and close it taking the entry chosen.
void toggle_list(HWND hwnd) {
    if (state_of(hwnd).dropped)
        close_list(hwnd, true);
    else
        show_list(hwnd, true);
}

// A press elsewhere, the focus or the pointer going elsewhere closes the list, leaving the
// choice as it is; a combo box being destroyed tells nobody.
void dismiss_list(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record || record->destroying) {
        close_popup(hwnd);
        state_of(hwnd).dropped = false;
        return;
    }
    notify_parent(hwnd, CBN_SELENDCANCEL);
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
    if (key == VK_F4) return toggle_list(hwnd);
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
    if (closing_key(asked) && state_of(hwnd).dropped) code |= DLGC_WANTMESSAGE;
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

RECT arrow_rect(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return RECT{r.right - 2 - GetSystemMetrics(SM_CXVSCROLL), r.top, r.right, r.bottom};
}

// The entry of the opened list at a point of the screen; -1 outside its entries.
int entry_at(HWND hwnd, POINT screen) {
    combobox_state& state = state_of(hwnd);
    if (!IsWindow(state.popup)) return -1;
    POINT p = screen;
    ScreenToClient(state.popup, &p);
    RECT client;
    GetClientRect(state.popup, &client);
    if (!point_in_rect(client, p)) return -1;
    int entry = state.top + p.y / item_height(hwnd);
    return state.list.valid(entry) ? entry : -1;
}

// The edit field's position nearest to a client point.
int field_position_at(HWND hwnd, POINT point) {
    const CString& text = find_window(hwnd)->text;
    return field_position_nearest(text, 0, text.GetLength(), point.x - field_rect(hwnd).left,
                                  [&](const CString& piece) { return control_text_width(hwnd, piece); });
}

// An entry let go on in the opened list becomes the choice. The list leaves the screen and
// the pointer is free before the parent hears of it, so that what the choice opens works.
void take_entry(HWND hwnd, int entry) {
    combobox_state& state = state_of(hwnd);
    state.choosing = true;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(state.popup)) ShowWindow(state.popup, SW_HIDE);
    state.choosing = false;
    if (entry != state.current) {
        select(hwnd, entry);
        notify_parent(hwnd, CBN_SELCHANGE);
        if (!IsWindow(hwnd)) return;
    }
    notify_parent(hwnd, CBN_SELENDOK);
    if (IsWindow(hwnd)) show_list(hwnd, false);
}

void set_hot(HWND hwnd, int entry) {
    combobox_state& state = state_of(hwnd);
    if (entry < 0 || entry == state.hot) return;
    state.hot = entry;
    if (IsWindow(state.popup)) InvalidateRect(state.popup, nullptr, TRUE);
}

// The pointer on the closed field: the edit field takes the caret, the arrow (anywhere on a
// drop-down list) opens the list.
void press_closed(HWND hwnd, UINT message, POINT point) {
    combobox_state& state = state_of(hwnd);
    SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;
    if (has_edit(hwnd) && !point_in_rect(arrow_rect(hwnd), point)) {
        int at = field_position_at(hwnd, point);
        if (message == WM_LBUTTONDBLCLK) {
            const CString& text = find_window(hwnd)->text;
            state.edit.anchor = field_word_left(text, field_next(text, at));
            state.edit.caret = field_word_right(text, state.edit.anchor);
        } else {
            state.edit.move_to(at, GetKeyState(VK_SHIFT) < 0);
            state.selecting_text = true;
            SetCapture(hwnd);
        }
        edit_moved(hwnd);
        return;
    }
    show_list(hwnd, true);
}

// The pointer while the list is open (the combo box holds it): the entry under it is
// highlighted; a press outside the list closes it, one on the list's scroll bar hands the
// pointer to the bar until it lets go.
void pointer_while_open(HWND hwnd, UINT message, POINT client) {
    combobox_state& state = state_of(hwnd);
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    int entry = entry_at(hwnd, screen);
    switch (message) {
        case WM_MOUSEMOVE: set_hot(hwnd, entry); return;
        case WM_LBUTTONUP:
            if (entry >= 0) take_entry(hwnd, entry);
            return;
        default: break;  // a press
    }
    if (entry >= 0) {
        set_hot(hwnd, entry);
        return;
    }
    RECT window;
    GetWindowRect(state.popup, &window);
    if (point_in_rect(window, screen) &&
        SendMessage(state.popup, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTVSCROLL) {
        state.scrolling = true;
        track_window_scroll_bar(state.popup, SB_VERT, screen);
        return;
    }
    dismiss_list(hwnd);
}

LRESULT pointer_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    combobox_state& state = state_of(hwnd);
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    if (state.dropped && IsWindow(state.popup)) {
        pointer_while_open(hwnd, message, point);
        return 0;
    }
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        press_closed(hwnd, message, point);
    } else if (state.selecting_text && GetCapture() == hwnd) {
        state.edit.move_to(field_position_at(hwnd, point), true);
        edit_moved(hwnd);
        if (message == WM_LBUTTONUP) {
            state.selecting_text = false;
            ReleaseCapture();
        }
    }
    return 0;
}

// The wheel scrolls the open list by three entries a notch; on the closed field each notch
// chooses the next or the previous entry.
void wheel(HWND hwnd, int delta) {
    combobox_state& state = state_of(hwnd);
    if (state.dropped) {
        scroll_list_to(hwnd, state.top + wheel_lines(delta));
        return;
    }
    int notches = delta / WHEEL_DELTA;
    if (notches && state.list.count())
        choose(hwnd, std::clamp(std::max(0, state.current) - notches, 0, state.list.count() - 1));
}

void paint_list(HWND popup, HWND combo) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(popup, paint_info);
    RECT r;
    GetClientRect(popup, &r);
    fill_solid(hdc, r, GetSysColor(COLOR_WINDOW));
    const combobox_state& state = state_of(combo);
    int height = item_height(combo);
    for (int i = state.top, y = r.top; i < state.list.count() && y < r.bottom; ++i, y += height) {
        RECT row{r.left, y, r.right, y + height};
        bool hot = i == state.hot;
        if (hot) fill_solid(hdc, row, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{row.left + 2, row.top, row.right - 2, row.bottom};
        const CString& entry = state.list.entries[size_t(i)].text;
        DrawText(hdc, entry, entry.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    EndPaint(popup, &paint_info);
}

}  // namespace

// The opened list: drawn from its combo box's entries, scrolled by its bar.
LRESULT combo_list_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<combo_list_state>();
    HWND combo = static_cast<combo_list_state*>(record->extra.get())->combo;
    switch (message) {
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_VSCROLL: {
            if (!IsWindow(combo)) return 0;
            combobox_state& state = state_of(combo);
            SCROLLINFO info;
            info.fMask = SIF_ALL;
            GetScrollInfo(hwnd, SB_VERT, &info);
            scroll_list_to(combo, scrolled_position(info, LOWORD(wparam), HIWORD(wparam), 1));
            // The bar lets the pointer go: the combo box holds it again while the list is open.
            if (LOWORD(wparam) == SB_ENDSCROLL && state.scrolling) {
                state.scrolling = false;
                SetCapture(combo);
            }
            return 0;
        }
        case WM_PAINT:
            if (IsWindow(combo)) paint_list(hwnd, combo);
            return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

bool combobox_entry_point(HWND hwnd, int index, POINT* screen) {
    combobox_state& state = state_of(hwnd);
    if (!state.list.valid(index) || !IsWindow(state.popup)) return false;
    if (index < state.top || index >= state.top + rows_shown(hwnd)) scroll_list_to(hwnd, index);
    int height = item_height(hwnd);
    *screen = POINT{4, (index - state.top) * height + height / 2};
    ClientToScreen(state.popup, screen);
    return true;
}

POINT combobox_arrow_point(HWND hwnd) {
    RECT arrow = arrow_rect(hwnd);
    POINT middle{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2};
    ClientToScreen(hwnd, &middle);
    return middle;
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
        case CB_GETITEMHEIGHT: return int(wparam) == -1 ? control_line_height(hwnd) + 8 : item_height(hwnd);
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
                toggle_list(hwnd);
                return 0;
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: return pointer_message(hwnd, message, wparam, lparam);
        case WM_CAPTURECHANGED:
            state.selecting_text = false;
            // Anything else taking the pointer closes the list, as a click elsewhere does.
            if (state.dropped && !state.scrolling && !state.choosing && HWND(lparam) != hwnd) dismiss_list(hwnd);
            return 0;
        case WM_MOUSEWHEEL: wheel(hwnd, short(HIWORD(wparam))); return 0;
        case WM_SETCURSOR:
            if (HWND(wparam) == hwnd && LOWORD(uintptr_t(lparam)) == HTCLIENT && has_edit(hwnd)) {
                POINT at;
                GetCursorPos(&at);
                ScreenToClient(hwnd, &at);
                SetCursor(LoadCursor(nullptr, point_in_rect(arrow_rect(hwnd), at) ? IDC_ARROW : IDC_IBEAM));
                return TRUE;
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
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
            if (state.dropped) dismiss_list(hwnd);
            if (!IsWindow(hwnd)) return 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_DESTROY: close_popup(hwnd); return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
