// Combo boxes: drop-down lists, and drop-downs with an edit field. The window is as high
// as its closed field; the height it was created with is the height of the opened list.
#include <algorithm>
#include <cstring>

#include "platform/control_drawing.h"
#include "platform/control_items.h"
#include "platform/screen.h"
#include "platform/controls.h"
#include "platform/window_internal.h"

namespace {

struct combobox_state : window_extra {
    list_entries list;
    int current = -1;
    int dropped_height = 0;
    bool dropped = false;
    bool focused = false;
    int limit = 0x7FFFFFFE;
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

void select(HWND hwnd, int index) {
    combobox_state& state = state_of(hwnd);
    state.current = state.list.valid(index) ? index : -1;
    find_window(hwnd)->text = state.current >= 0 ? state.list.entries[size_t(state.current)].text : CString();
    InvalidateRect(hwnd, nullptr, TRUE);
}

void show_list(HWND hwnd, bool show) {
    combobox_state& state = state_of(hwnd);
    if (state.dropped == show) return;
    state.dropped = show;
    notify_parent(hwnd, show ? CBN_DROPDOWN : CBN_CLOSEUP);
}

void edit_changed(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    notify_parent(hwnd, CBN_EDITUPDATE);
    notify_parent(hwnd, CBN_EDITCHANGE);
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
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case WM_CHAR: {
            if (!has_edit(hwnd)) {
                int found = list.find(state.current, CString(char(wparam)), false);
                if (found >= 0 && found != state.current) {
                    select(hwnd, found);
                    notify_parent(hwnd, CBN_SELCHANGE);
                }
                return 0;
            }
            CString& edit = find_window(hwnd)->text;
            if (wparam == WPARAM(VK_BACK)) {
                if (edit.IsEmpty()) return 0;
                edit = edit.Left(edit.GetLength() - 1);
            } else if (BYTE(wparam) >= 0x20 && edit.GetLength() < state.limit) {
                edit += char(wparam);
            } else {
                return 0;
            }
            edit_changed(hwnd);
            return 0;
        }
        case WM_KEYDOWN:
            if ((wparam == WPARAM(VK_DOWN) || wparam == WPARAM(VK_UP)) && list.count() > 0) {
                int next = std::clamp(state.current + (wparam == WPARAM(VK_DOWN) ? 1 : -1), 0, list.count() - 1);
                if (next != state.current) {
                    select(hwnd, next);
                    notify_parent(hwnd, CBN_SELCHANGE);
                }
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetFocus(hwnd);
            show_list(hwnd, !state.dropped);
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
            state.focused = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            show_list(hwnd, false);
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
