// Single- and multi-line edits: text, selection, replacement, read-only state and the
// text limit. Multi-line text keeps CR LF line ends.
#include <algorithm>
#include <cstring>

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/window_internal.h"

namespace {

const int default_limit = 0x7FFFFFFE;

struct edit_state : window_extra {
    int start = 0;
    int end = 0;
    int limit = default_limit;
    bool modified = false;
    bool focused = false;
};

edit_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<edit_state>();
    return *static_cast<edit_state*>(record->extra.get());
}

CString& text_of(HWND hwnd) { return find_window(hwnd)->text; }

DWORD style_of(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }

void changed(HWND hwnd) {
    state_of(hwnd).modified = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    notify_parent(hwnd, EN_UPDATE);
    notify_parent(hwnd, EN_CHANGE);
}

// Replaces the selection, cut to the limit; false when nothing could be inserted.
bool replace_selection(HWND hwnd, CString insert) {
    edit_state& state = state_of(hwnd);
    CString& text = text_of(hwnd);
    DWORD style = style_of(hwnd);
    if (style & ES_UPPERCASE) insert.MakeUpper();
    if (style & ES_LOWERCASE) insert.MakeLower();
    int room = state.limit - (text.GetLength() - (state.end - state.start));
    bool cut = insert.GetLength() > room;
    if (cut) {
        insert = insert.Left(std::max(0, room));
        notify_parent(hwnd, EN_MAXTEXT);
    }
    if (insert.IsEmpty() && state.start == state.end) return !cut;
    text = text.Left(state.start) + insert + text.Mid(state.end);
    state.start = state.end = state.start + insert.GetLength();
    changed(hwnd);
    return true;
}

std::vector<int> line_starts(const CString& text) {
    std::vector<int> starts{0};
    for (int i = text.Find("\r\n"); i >= 0; i = text.Find("\r\n", i + 2)) starts.push_back(i + 2);
    return starts;
}

int line_length_at(const CString& text, int start) {
    int end = text.Find("\r\n", start);
    return (end < 0 ? text.GetLength() : end) - start;
}

void type_char(HWND hwnd, char c) {
    edit_state& state = state_of(hwnd);
    DWORD style = style_of(hwnd);
    if (style & ES_READONLY) return;
    if (c == VK_BACK) {
        if (state.start == state.end && state.start > 0) {
            const CString& text = text_of(hwnd);
            state.start -= (state.start >= 2 && text.Mid(state.start - 2, 2) == "\r\n") ? 2 : 1;
        }
        replace_selection(hwnd, "");
        return;
    }
    if (c == VK_RETURN) {
        if (style & ES_MULTILINE) replace_selection(hwnd, "\r\n");
        return;
    }
    if (BYTE(c) < 0x20) return;
    if ((style & ES_NUMBER) && (c < '0' || c > '9')) return;
    replace_selection(hwnd, CString(c));
}

void key_down(HWND hwnd, int key) {
    edit_state& state = state_of(hwnd);
    int length = text_of(hwnd).GetLength();
    switch (key) {
        case VK_DELETE:
            if (style_of(hwnd) & ES_READONLY) return;
            if (state.start == state.end && state.end < length)
                state.end += text_of(hwnd).Mid(state.end, 2) == "\r\n" ? 2 : 1;
            replace_selection(hwnd, "");
            return;
        case VK_LEFT:
            state.start = state.end = std::max(0, std::min(state.start, state.end) - (state.start == state.end));
            break;
        case VK_RIGHT:
            state.start = state.end = std::min(length, std::max(state.start, state.end) + (state.start == state.end));
            break;
        case VK_HOME: state.start = state.end = 0; break;
        case VK_END: state.start = state.end = length; break;
        default: return;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    DWORD style = style_of(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    fill_solid(hdc, r, enabled && !(style & ES_READONLY) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    const edit_state& state = state_of(hwnd);
    CString text = text_of(hwnd);
    if (style & ES_PASSWORD) text = CString('*', text.GetLength());
    SetTextColor(hdc, enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    int line_height = control_line_height(hwnd);
    UINT align = (style & ES_RIGHT) ? DT_RIGHT : (style & ES_CENTER) ? DT_CENTER : DT_LEFT;
    int y = 1;
    for (int start : line_starts(text)) {
        int length = line_length_at(text, start);
        RECT line{r.left + 1, y, r.right - 1, y + line_height};
        DrawText(hdc, text.Mid(start, length), length, &line, align | DT_SINGLELINE | DT_NOPREFIX);
        if (state.focused && state.start != state.end && align == DT_LEFT) {
            int from = std::clamp(std::min(state.start, state.end) - start, 0, length);
            int to = std::clamp(std::max(state.start, state.end) - start, 0, length);
            if (to > from) {
                SIZE before, through;
                GetTextExtentPoint32(hdc, text.Mid(start), from, &before);
                GetTextExtentPoint32(hdc, text.Mid(start), to, &through);
                RECT mark{line.left + before.cx, y, line.left + through.cx, y + line_height};
                fill_solid(hdc, mark, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                RECT inside = mark;
                DrawText(hdc, text.Mid(start + from, to - from), to - from, &inside, DT_SINGLELINE | DT_NOPREFIX);
                SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
            }
        }
        y += line_height;
        if (!(style & ES_MULTILINE)) break;
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    edit_state& state = state_of(hwnd);
    CString& text = text_of(hwnd);
    DWORD style = style_of(hwnd);
    switch (message) {
        case WM_SETTEXT:
            text = reinterpret_cast<const char*>(lparam);
            state.start = state.end = 0;
            state.modified = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            if (!(style & ES_MULTILINE)) {
                notify_parent(hwnd, EN_UPDATE);
                notify_parent(hwnd, EN_CHANGE);
            }
            return TRUE;
        case EM_GETSEL:
            if (wparam) *reinterpret_cast<DWORD*>(wparam) = DWORD(state.start);
            if (lparam) *reinterpret_cast<DWORD*>(lparam) = DWORD(state.end);
            return MAKELONG(state.start, state.end);
        case EM_SETSEL: {
            int start = int(wparam), end = int(lparam);
            int length = text.GetLength();
            if (start < 0) {
                state.start = state.end = std::min(state.end, length);
            } else {
                if (end < 0 || end > length) end = length;
                start = std::min(start, length);
                state.start = std::min(start, end);
                state.end = std::max(start, end);
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case EM_REPLACESEL: replace_selection(hwnd, reinterpret_cast<const char*>(lparam)); return 0;
        case EM_SETLIMITTEXT:
            state.limit = wparam ? int(std::min<WPARAM>(wparam, default_limit)) : default_limit;
            return 0;
        case EM_GETLIMITTEXT: return state.limit;
        case EM_SETREADONLY:
            SetWindowLong(hwnd, GWL_STYLE, LONG(wparam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case EM_GETMODIFY: return state.modified;
        case EM_SETMODIFY: state.modified = wparam != 0; return 0;
        case EM_GETLINECOUNT: return LRESULT(line_starts(text).size());
        case EM_LINEINDEX: {
            std::vector<int> starts = line_starts(text);
            int line = int(wparam);
            if (line < 0) line = int(SendMessage(hwnd, EM_LINEFROMCHAR, WPARAM(state.end)));
            return line < int(starts.size()) ? starts[size_t(line)] : -1;
        }
        case EM_LINEFROMCHAR: {
            std::vector<int> starts = line_starts(text);
            int index = int(wparam) < 0 ? state.end : int(wparam);
            return LRESULT(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin() - 1);
        }
        case EM_LINELENGTH: {
            std::vector<int> starts = line_starts(text);
            int index = int(wparam) < 0 ? state.end : int(wparam);
            int line = int(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin() - 1);
            return line_length_at(text, starts[size_t(line)]);
        }
        case EM_GETLINE: {
            std::vector<int> starts = line_starts(text);
            if (wparam >= starts.size() || !lparam) return 0;
            char* buffer = reinterpret_cast<char*>(lparam);
            int room = *reinterpret_cast<WORD*>(buffer);
            int length = std::min(room, line_length_at(text, starts[wparam]));
            memcpy(buffer, text.c_str() + starts[wparam], size_t(length));
            return length;
        }
        case EM_SCROLLCARET: return TRUE;
        case WM_CHAR: type_char(hwnd, char(wparam)); return 0;
        case WM_KEYDOWN: key_down(hwnd, int(wparam)); return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            if ((style & ES_MULTILINE) && (style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_SETFOCUS:
            state.focused = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
