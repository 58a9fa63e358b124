// List boxes: sorted or in insertion order, item data, single or multiple selection; the
// arrows, Home, End and the page keys move through them, a letter to the next entry that
// begins with it. A list box created with WS_VSCROLL shows its scroll bar while the entries
// overflow (always, with LBS_DISABLENOSCROLL) and scrolls by it and by the wheel. The
// pointer selects as the standard list box does: a click chooses an entry (toggles it with
// LBS_MULTIPLESEL); with LBS_EXTENDEDSEL Ctrl adds or takes away an entry and Shift selects
// from the last entry clicked, and dragging selects from there to the entry under the pointer.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/control_drawing.h"
#include "platform/control_items.h"
#include "platform/controls.h"
#include "platform/text_field.h"
#include "platform/window_internal.h"

namespace {

struct listbox_state : window_extra {
    list_entries list;
    int current = -1;  // the selected entry (single selection) or the caret (multiple)
    int top = 0;
    int item_height = 0;
    bool focused = false;
    bool bar = false;  // created with a vertical scroll bar
    int anchor = -1;   // where a Shift click or a drag selects from (LBS_EXTENDEDSEL)
    bool dragging = false;  // ends when the entries change under it
    int dragged_over = -1;  // the entry the drag was last over
    bool adding = false;    // the drag began with Ctrl: it adds to what was selected
};

listbox_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<listbox_state>();
    return *static_cast<listbox_state*>(record->extra.get());
}

DWORD style_of(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }

bool multiple(HWND hwnd) { return style_of(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }

int item_height(HWND hwnd) {
    listbox_state& state = state_of(hwnd);
    return state.item_height ? state.item_height : control_line_height(hwnd);
}

int visible_entries(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(1, int(client.bottom) / std::max(1, item_height(hwnd)));
}

int last_top(HWND hwnd) { return std::max(0, state_of(hwnd).list.count() - visible_entries(hwnd)); }

void set_top(HWND hwnd, int top) {
    listbox_state& state = state_of(hwnd);
    top = std::clamp(top, 0, last_top(hwnd));
    if (top == state.top) return;
    state.top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The scroll bar follows the entries: a line is an entry, a page the entries shown.
SCROLLINFO bar_info(HWND hwnd) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (style_of(hwnd) & LBS_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
    info.nMax = state_of(hwnd).list.count() - 1;
    info.nPage = UINT(visible_entries(hwnd));
    info.nPos = state_of(hwnd).top;
    return info;
}

void update_bar(HWND hwnd) {
    if (!state_of(hwnd).bar) return;
    SCROLLINFO info = bar_info(hwnd);
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void scroll(HWND hwnd, int request, int thumb) { set_top(hwnd, scrolled_position(bar_info(hwnd), request, thumb, 1)); }

void notify(HWND hwnd, UINT code) {
    if (style_of(hwnd) & LBS_NOTIFY) notify_parent(hwnd, code);
}

// A click on an entry: select it (toggle it in a multiple-selection box).
void click_entry(HWND hwnd, int index) {
    listbox_state& state = state_of(hwnd);
    if (!state.list.valid(index)) return;
    SetFocus(hwnd);
    if (style_of(hwnd) & LBS_MULTIPLESEL) {
        list_entry& entry = state.list.entries[size_t(index)];
        entry.selected = !entry.selected;
    } else if (style_of(hwnd) & LBS_EXTENDEDSEL) {
        for (list_entry& entry : state.list.entries) entry.selected = false;
        state.list.entries[size_t(index)].selected = true;
    } else if (state.current == index) {
        return;
    }
    state.current = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    notify(hwnd, LBN_SELCHANGE);
}

// What is selected: the entries' marks, or the one entry of a single-selection box.
std::vector<bool> selection_of(HWND hwnd) {
    listbox_state& state = state_of(hwnd);
    std::vector<bool> marks;
    for (int i = 0; i < state.list.count(); ++i)
        marks.push_back(multiple(hwnd) ? state.list.entries[size_t(i)].selected : i == state.current);
    return marks;
}

// The entries from the anchor to an entry become selected (added to what is, when adding).
void select_range(HWND hwnd, int to, bool adding) {
    listbox_state& state = state_of(hwnd);
    int from = state.list.valid(state.anchor) ? state.anchor : to;
    for (int i = 0; i < state.list.count(); ++i) {
        bool inside = i >= std::min(from, to) && i <= std::max(from, to);
        list_entry& entry = state.list.entries[size_t(i)];
        entry.selected = inside || (adding && entry.selected);
    }
    state.current = to;
}

// The pointer on an entry (a press, or a drag going on): the selection as the keys held say.
void pointer_on_entry(HWND hwnd, int index, WPARAM keys, bool pressed) {
    listbox_state& state = state_of(hwnd);
    index = std::clamp(index, 0, state.list.count() - 1);
    std::vector<bool> before = selection_of(hwnd);
    int current_before = state.current;
    DWORD style = style_of(hwnd);
    if (style & LBS_MULTIPLESEL) {
        if (pressed) state.list.entries[size_t(index)].selected = !state.list.entries[size_t(index)].selected;
        state.current = index;
    } else if (style & LBS_EXTENDEDSEL) {
        bool control = keys & MK_CONTROL, shift = keys & MK_SHIFT;
        if (pressed && control && !shift) {
            state.list.entries[size_t(index)].selected = !state.list.entries[size_t(index)].selected;
            state.anchor = state.current = index;
            state.adding = true;
        } else {
            if (pressed && !shift) state.anchor = index;
            if (pressed) state.adding = control;
            select_range(hwnd, index, state.adding);
        }
    } else {
        state.current = index;
    }
    if (selection_of(hwnd) == before && state.current == current_before) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    notify(hwnd, LBN_SELCHANGE);
}

void press(HWND hwnd, WPARAM keys, LPARAM lparam) {
    listbox_state& state = state_of(hwnd);
    SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;
    int index = state.top + GET_Y_LPARAM(lparam) / std::max(1, item_height(hwnd));
    if (!state.list.valid(index)) return;
    state.dragging = true;
    state.dragged_over = index;
    SetCapture(hwnd);
    pointer_on_entry(hwnd, index, keys, true);
}

// A drag: the entry under the pointer, the list scrolling a line when the pointer is above or
// below it.
void drag(HWND hwnd, WPARAM keys, LPARAM lparam) {
    listbox_state& state = state_of(hwnd);
    if (!state.dragging || GetCapture() != hwnd || (style_of(hwnd) & LBS_MULTIPLESEL)) return;
    int y = GET_Y_LPARAM(lparam), height = std::max(1, item_height(hwnd));
    RECT client;
    GetClientRect(hwnd, &client);
    if (y < 0) set_top(hwnd, state.top - 1);
    if (y >= client.bottom) set_top(hwnd, state.top + 1);
    int index = std::min(state.top + std::clamp(y, 0, std::max(0, int(client.bottom) - 1)) / height,
                         state.list.count() - 1);
    if (index == state.dragged_over || index < 0) return;
    state.dragged_over = index;
    pointer_on_entry(hwnd, index, keys, false);
}

// Keeps the caret's entry in view.
void scroll_to_current(HWND hwnd) {
    listbox_state& state = state_of(hwnd);
    int shown = visible_entries(hwnd);
    if (state.current < state.top) state.top = state.current;
    if (state.current >= state.top + shown) state.top = state.current - shown + 1;
    state.top = std::max(0, state.top);
}

// The keyboard moves the caret: it selects the entry in a single-selection box and in an
// extended one, and only moves in a multiple-selection box, where Space toggles.
void move_caret(HWND hwnd, int index) {
    listbox_state& state = state_of(hwnd);
    if (!state.list.valid(index)) return;
    if (style_of(hwnd) & LBS_MULTIPLESEL) {
        state.current = index;
        InvalidateRect(hwnd, nullptr, TRUE);
    } else {
        click_entry(hwnd, index);
    }
    scroll_to_current(hwnd);
}

void key_down(HWND hwnd, int key) {
    listbox_state& state = state_of(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    int page = int(r.bottom - r.top) / std::max(1, item_height(hwnd));
    int next = entry_after_key(state.current, state.list.count(), page, key);
    if (next >= 0) {
        move_caret(hwnd, next);
    } else if (key == VK_SPACE && (style_of(hwnd) & LBS_MULTIPLESEL) && state.list.valid(state.current)) {
        click_entry(hwnd, state.current);
    }
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    fill_solid(hdc, r, GetSysColor(COLOR_WINDOW));
    listbox_state& state = state_of(hwnd);
    int height = item_height(hwnd);
    bool many = multiple(hwnd);
    // The focus frame stands on the caret's entry, the first while there is none.
    int caret = state.current >= 0 ? state.current : 0;
    for (int i = state.top, y = 0; i < state.list.count() && y < r.bottom; ++i, y += height) {
        const list_entry& entry = state.list.entries[size_t(i)];
        RECT row{r.left, y, r.right, y + height};
        bool selected = many ? entry.selected : i == state.current;
        if (selected) fill_solid(hdc, row, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, !enabled   ? GetSysColor(COLOR_GRAYTEXT)
                          : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                     : GetSysColor(COLOR_WINDOWTEXT));
        RECT text{row.left + 2, row.top, row.right - 2, row.bottom};
        DrawText(hdc, entry.text, entry.text.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (state.focused && i == caret) DrawFocusRect(hdc, &row);
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

bool listbox_entry_point(HWND hwnd, int index, POINT* screen) {
    listbox_state& state = state_of(hwnd);
    if (!state.list.valid(index)) return false;
    int height = item_height(hwnd);
    if (index < state.top || index >= state.top + visible_entries(hwnd)) set_top(hwnd, index);
    update_bar(hwnd);
    *screen = POINT{4, (index - state.top) * height + height / 2};
    ClientToScreen(hwnd, screen);
    return true;
}

namespace {

LRESULT handle_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    listbox_state& state = state_of(hwnd);
    list_entries& list = state.list;
    int index = int(wparam);
    switch (message) {
        case LB_ADDSTRING:
            InvalidateRect(hwnd, nullptr, TRUE);
            return list.add(reinterpret_cast<const char*>(lparam), style_of(hwnd) & LBS_SORT);
        case LB_INSERTSTRING:
            InvalidateRect(hwnd, nullptr, TRUE);
            if (index > list.count()) return LB_ERR;
            index = list.insert(index, reinterpret_cast<const char*>(lparam));
            if (state.current >= index && !multiple(hwnd)) ++state.current;
            return index;
        case LB_DELETESTRING:
            if (!list.valid(index)) return LB_ERR;
            state.dragging = false;
            list.entries.erase(list.entries.begin() + index);
            if (state.current == index)
                state.current = -1;
            else if (state.current > index)
                --state.current;
            InvalidateRect(hwnd, nullptr, TRUE);
            return list.count();
        case LB_RESETCONTENT:
            state.dragging = false;
            list.entries.clear();
            state.current = -1;
            state.top = 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case LB_GETCOUNT: return list.count();
        case LB_SETCURSEL:
            if (multiple(hwnd)) return LB_ERR;
            state.current = list.valid(index) ? index : -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return state.current < 0 ? LB_ERR : state.current;
        case LB_GETCURSEL: return state.current;
        case LB_SETSEL: {
            if (!multiple(hwnd)) return LB_ERR;
            int which = int(lparam);
            if (which == -1) {
                for (list_entry& entry : list.entries) entry.selected = wparam != 0;
            } else if (list.valid(which)) {
                list.entries[size_t(which)].selected = wparam != 0;
                state.current = which;
            } else {
                return LB_ERR;
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case LB_GETSEL:
            if (!list.valid(index)) return LB_ERR;
            return multiple(hwnd) ? list.entries[size_t(index)].selected : index == state.current;
        case LB_GETSELCOUNT:
            if (!multiple(hwnd)) return LB_ERR;
            return std::count_if(list.entries.begin(), list.entries.end(),
                                 [](const list_entry& e) { return e.selected; });
        case LB_GETSELITEMS: {
            if (!multiple(hwnd)) return LB_ERR;
            int* out = reinterpret_cast<int*>(lparam);
            int written = 0;
            for (int i = 0; i < list.count() && written < index; ++i)
                if (list.entries[size_t(i)].selected) out[written++] = i;
            return written;
        }
        case LB_GETTEXT:
            if (!list.valid(index)) return LB_ERR;
            strcpy(reinterpret_cast<char*>(lparam), list.entries[size_t(index)].text);
            return list.entries[size_t(index)].text.GetLength();
        case LB_GETTEXTLEN: return list.valid(index) ? list.entries[size_t(index)].text.GetLength() : LB_ERR;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return list.find(index, reinterpret_cast<const char*>(lparam), message == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            int found = list.find(index, reinterpret_cast<const char*>(lparam), false);
            if (found < 0 || multiple(hwnd)) return LB_ERR;
            state.current = found;
            InvalidateRect(hwnd, nullptr, TRUE);
            return found;
        }
        case LB_GETITEMDATA: return list.valid(index) ? list.entries[size_t(index)].data : LPARAM(LB_ERR);
        case LB_SETITEMDATA:
            if (!list.valid(index)) return LB_ERR;
            list.entries[size_t(index)].data = lparam;
            return 0;
        case LB_GETTOPINDEX: return state.top;
        case LB_SETTOPINDEX:
            if (!list.valid(index) && index != 0) return LB_ERR;
            state.top = index;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_CREATE: state.bar = style_of(hwnd) & WS_VSCROLL; return 0;
        case WM_VSCROLL: scroll(hwnd, LOWORD(wparam), HIWORD(wparam)); return 0;
        case WM_MOUSEWHEEL: set_top(hwnd, state.top + wheel_lines(short(HIWORD(wparam)))); return 0;
        case LB_GETITEMHEIGHT: return item_height(hwnd);
        case LB_SETITEMHEIGHT: state.item_height = int(LOWORD(uintptr_t(lparam))); return 0;
        case WM_LBUTTONDOWN: press(hwnd, wparam, lparam); return 0;
        case WM_MOUSEMOVE: drag(hwnd, wparam, lparam); return 0;
        case WM_LBUTTONUP:
            state.dragging = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED: state.dragging = false; return 0;
        case WM_LBUTTONDBLCLK: notify(hwnd, LBN_DBLCLK); return 0;
        case WM_KEYDOWN: key_down(hwnd, int(wparam)); return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_CHAR: {
            // A letter moves to the next entry beginning with it.
            CString letter = typed_character(unsigned(wparam));
            if (!letter.IsEmpty() && letter != " ") move_caret(hwnd, list.find(state.current, letter, false));
            return 0;
        }
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
            state.focused = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, LBN_KILLFOCUS);
            return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace

// Entries come and go and the size changes through many messages: the bar follows after each.
LRESULT listbox_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = handle_message(hwnd, message, wparam, lparam);
    if (!leaves_layout(message) && IsWindow(hwnd)) update_bar(hwnd);
    return result;
}
