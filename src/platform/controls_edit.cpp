// Single- and multi-line edits as a person works them: a caret that steps by whole
// characters, words and lines, selection with Shift and by dragging the pointer, typing and
// deleting, the clipboard keys, and the messages programs send (text, selection,
// replacement, read-only state, the limit, lines, positions). A multi-line edit scrolls by
// its scroll bars (those it was created with, always shown) and by the wheel. Multi-line
// text keeps CR LF line ends; positions in the EM_ messages are byte offsets into the UTF-8
// text, always at the start of a character.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/caret.h"
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/text_field.h"
#include "platform/utf8_text.h"
#include "platform/window_internal.h"

namespace {

const int default_limit = 0x7FFFFFFE;

struct edit_state : window_extra {
    text_selection selection;
    int limit = default_limit;  // characters
    bool modified = false;
    bool focused = false;
    int scroll_x = 0;  // pixels of the lines scrolled out at the left
    int top_line = 0;  // the first line a multi-line edit shows
    bool bars[2] = {false, false};  // the scroll bars it was created with (SB_HORZ, SB_VERT)
    int widest = -1;                // the widest line in pixels; -1 until measured again
};

edit_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<edit_state>();
    return *static_cast<edit_state*>(record->extra.get());
}

CString& text_of(HWND hwnd) { return find_window(hwnd)->text; }

DWORD style_of(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }

bool multi_line(HWND hwnd) { return style_of(hwnd) & ES_MULTILINE; }

// Whether the lines scroll sideways: always on one line; on many, when the edit has a
// horizontal bar or scrolls automatically.
bool scrolls_sideways(HWND hwnd) {
    return !multi_line(hwnd) || (style_of(hwnd) & ES_AUTOHSCROLL) || state_of(hwnd).bars[SB_HORZ];
}

std::vector<int> line_starts(const CString& text) {
    std::vector<int> starts{0};
    for (int i = text.Find("\r\n"); i >= 0; i = text.Find("\r\n", i + 2)) starts.push_back(i + 2);
    return starts;
}

int line_length_at(const CString& text, int start) { return field_line_end(text, start) - start; }

int line_of(const std::vector<int>& starts, int at) {
    return int(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
}

// What the edit shows of a piece of its text: the text, or one '*' a character.
CString shown(HWND hwnd, const CString& piece) {
    if (!(style_of(hwnd) & ES_PASSWORD)) return piece;
    return CString('*', utf8_character_count(piece));
}

// Geometry: the text area inside the client area, one line's height, lines it shows.
RECT text_area(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return RECT{r.left + 1, r.top + 1, std::max(r.left + 1, r.right - 1), r.bottom};
}

int visible_lines(HWND hwnd) {
    RECT area = text_area(hwnd);
    return std::max(1, int(area.bottom - area.top) / std::max(1, control_line_height(hwnd)));
}

// The left edge of a line's text, by the alignment and the scrolled part.
int line_left(HWND hwnd, const CString& line) {
    RECT area = text_area(hwnd);
    DWORD style = style_of(hwnd);
    int room = area.right - area.left, width = control_text_width(hwnd, shown(hwnd, line));
    if (width < room && (style & ES_RIGHT)) return area.right - width;
    if (width < room && (style & ES_CENTER)) return area.left + (room - width) / 2;
    return area.left - (scrolls_sideways(hwnd) ? state_of(hwnd).scroll_x : 0);
}

// The client point at the top of the line where a position is.
POINT point_of(HWND hwnd, int at) {
    const CString& text = text_of(hwnd);
    std::vector<int> starts = line_starts(text);
    int line = line_of(starts, at), start = starts[size_t(line)];
    CString whole = text.Mid(start, line_length_at(text, start));
    int x = line_left(hwnd, whole) + control_text_width(hwnd, shown(hwnd, text.Mid(start, at - start)));
    int y = text_area(hwnd).top + (line - state_of(hwnd).top_line) * control_line_height(hwnd);
    return POINT{x, y};
}

// The position nearest to a client point.
int position_at(HWND hwnd, POINT point) {
    const CString& text = text_of(hwnd);
    std::vector<int> starts = line_starts(text);
    // Above the text area is the line before the first shown (a drag there selects upwards).
    int height = std::max(1, control_line_height(hwnd)), below_top = point.y - text_area(hwnd).top;
    int line = state_of(hwnd).top_line + (below_top >= 0 ? below_top / height : (below_top - height + 1) / height);
    line = std::clamp(line, 0, int(starts.size()) - 1);
    int start = starts[size_t(line)], end = start + line_length_at(text, start);
    int x = point.x - line_left(hwnd, text.Mid(start, end - start));
    return field_position_nearest(text, start, end, x,
                                  [&](const CString& piece) { return control_text_width(hwnd, shown(hwnd, piece)); });
}

// The widest line in pixels (measured again after the text changed).
int widest_line(HWND hwnd) {
    edit_state& state = state_of(hwnd);
    if (state.widest >= 0) return state.widest;
    const CString& text = text_of(hwnd);
    state.widest = 0;
    for (int start : line_starts(text))
        state.widest =
            std::max(state.widest, control_text_width(hwnd, shown(hwnd, text.Mid(start, line_length_at(text, start)))));
    return state.widest;
}

// The farthest the lines scroll: until the last line (or the widest line's end) shows.
int last_top_line(HWND hwnd) {
    return std::max(0, int(line_starts(text_of(hwnd)).size()) - visible_lines(hwnd));
}

int last_scroll_x(HWND hwnd) {
    RECT area = text_area(hwnd);
    return std::max(0, widest_line(hwnd) - int(area.right - area.left) + 1);
}

// The scroll bars follow the lines shown: vertically by lines, sideways by pixels. An
// edit's bars stay shown, disabled while everything fits.
SCROLLINFO bar_info(HWND hwnd, int bar) {
    edit_state& state = state_of(hwnd);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    if (bar == SB_VERT) {
        info.nMax = int(line_starts(text_of(hwnd)).size()) - 1;
        info.nPage = UINT(visible_lines(hwnd));
        info.nPos = state.top_line;
    } else {
        RECT area = text_area(hwnd);
        info.nMax = widest_line(hwnd);
        info.nPage = UINT(std::max(0, int(area.right - area.left)));
        info.nPos = state.scroll_x;
    }
    return info;
}

void update_bars(HWND hwnd) {
    edit_state& state = state_of(hwnd);
    if (state.bars[SB_VERT] && multi_line(hwnd)) {
        SCROLLINFO info = bar_info(hwnd, SB_VERT);
        SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    }
    if (state.bars[SB_HORZ]) {
        SCROLLINFO info = bar_info(hwnd, SB_HORZ);
        SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    }
}

// Scrolls so that the caret is in view.
void keep_caret_in_view(HWND hwnd) {
    edit_state& state = state_of(hwnd);
    const CString& text = text_of(hwnd);
    if (multi_line(hwnd)) {
        int line = line_of(line_starts(text), state.selection.caret), shown_lines = visible_lines(hwnd);
        if (line < state.top_line) state.top_line = line;
        if (line >= state.top_line + shown_lines) state.top_line = line - shown_lines + 1;
        state.top_line = std::clamp(state.top_line, 0, last_top_line(hwnd));
        if (!scrolls_sideways(hwnd)) return;
    }
    RECT area = text_area(hwnd);
    int room = area.right - area.left;
    int start = field_line_start(text, state.selection.caret);
    int caret_x = control_text_width(hwnd, shown(hwnd, text.Mid(start, state.selection.caret - start)));
    int whole = multi_line(hwnd) ? widest_line(hwnd) : control_text_width(hwnd, shown(hwnd, text));
    if (caret_x - state.scroll_x >= room) state.scroll_x = caret_x - room + room / 3;
    if (caret_x < state.scroll_x) state.scroll_x = std::max(0, caret_x - room / 3);
    state.scroll_x = std::clamp(state.scroll_x, 0, std::max(0, whole - room + 1));
}

// Shows the caret where the selection's caret is now (when the edit has the focus).
void show_caret(HWND hwnd) {
    update_bars(hwnd);
    if (!state_of(hwnd).focused) return;
    POINT at = point_of(hwnd, state_of(hwnd).selection.caret);
    SetCaretPos(at.x, at.y);
}

// Brings the caret into view and shows it there.
void place_caret(HWND hwnd) {
    keep_caret_in_view(hwnd);
    show_caret(hwnd);
}

// A scroll bar request or a wheel turn: the lines move, the caret stays where it is.
void scroll_lines(HWND hwnd, int bar, int request, int thumb) {
    edit_state& state = state_of(hwnd);
    SCROLLINFO info = bar_info(hwnd, bar);
    if (bar == SB_VERT) {
        state.top_line = std::clamp(scrolled_position(info, request, thumb, 1), 0, last_top_line(hwnd));
    } else {
        int line = std::max(1, control_text_width(hwnd, "x") * 4);
        state.scroll_x = std::clamp(scrolled_position(info, request, thumb, line), 0, last_scroll_x(hwnd));
    }
    show_caret(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void selection_changed(HWND hwnd) {
    place_caret(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void changed(HWND hwnd) {
    state_of(hwnd).modified = true;
    state_of(hwnd).widest = -1;
    selection_changed(hwnd);
    notify_parent(hwnd, EN_UPDATE);
    notify_parent(hwnd, EN_CHANGE);
}

void select(HWND hwnd, int anchor, int caret) {
    const CString& text = text_of(hwnd);
    edit_state& state = state_of(hwnd);
    state.selection.anchor = field_position(text, anchor);
    state.selection.caret = field_position(text, caret);
    selection_changed(hwnd);
}

// EM_SETSEL: a single line follows its caret; several lines keep their view, as the caret
// is brought in only by EM_SCROLLCARET (so a long text shown selected starts at its top).
void select_by_message(HWND hwnd, int anchor, int caret) {
    if (!multi_line(hwnd)) {
        select(hwnd, anchor, caret);
        return;
    }
    const CString& text = text_of(hwnd);
    edit_state& state = state_of(hwnd);
    state.selection.anchor = field_position(text, anchor);
    state.selection.caret = field_position(text, caret);
    show_caret(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

bool read_only(HWND hwnd) { return style_of(hwnd) & ES_READONLY; }

field_rules rules_of(HWND hwnd) {
    DWORD style = style_of(hwnd);
    field_rules rules;
    rules.multi_line = style & ES_MULTILINE;
    rules.read_only = style & ES_READONLY;
    rules.password = style & ES_PASSWORD;
    rules.digits_only = style & ES_NUMBER;
    rules.upper_case = style & ES_UPPERCASE;
    rules.lower_case = style & ES_LOWERCASE;
    rules.limit = state_of(hwnd).limit;
    rules.page_lines = visible_lines(hwnd);
    return rules;
}

// Carries out an edit on the edit's text and tells the parent what came of it.
template <class Edit>
void edit(HWND hwnd, Edit&& change) {
    field_rules rules = rules_of(hwnd);
    text_field field{hwnd, text_of(hwnd), state_of(hwnd).selection, rules};
    field_outcome outcome = change(field);
    if (outcome.over_limit) notify_parent(hwnd, EN_MAXTEXT);
    if (outcome.changed)
        changed(hwnd);
    else if (outcome.moved)
        selection_changed(hwnd);
}

LRESULT dialog_code(HWND hwnd, const MSG* asked) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!multi_line(hwnd) || !asked || asked->message != WM_KEYDOWN) return code;
    bool control = GetKeyState(VK_CONTROL) < 0;
    // A multi-line edit keeps Enter when it wants returns, and Ctrl+Enter and Ctrl+Tab always.
    if (asked->wParam == WPARAM(VK_RETURN) && ((style_of(hwnd) & ES_WANTRETURN) || control))
        code |= DLGC_WANTMESSAGE;
    if (asked->wParam == WPARAM(VK_TAB) && control) code |= DLGC_WANTMESSAGE;
    return code;
}

void paint_line(HWND hwnd, HDC hdc, const CString& text, int start, int y) {
    const edit_state& state = state_of(hwnd);
    int length = line_length_at(text, start);
    CString line = text.Mid(start, length);
    int height = control_line_height(hwnd), left = line_left(hwnd, line);
    CString visible = shown(hwnd, line);
    RECT whole{left, y, left + control_text_width(hwnd, visible) + 1, y + height};
    DrawText(hdc, visible, visible.GetLength(), &whole, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    if (!state.focused || state.selection.empty()) return;
    int from = std::clamp(state.selection.start() - start, 0, length);
    int to = std::clamp(state.selection.end() - start, 0, length);
    if (to <= from) return;
    int from_x = left + control_text_width(hwnd, shown(hwnd, line.Left(from)));
    int to_x = left + control_text_width(hwnd, shown(hwnd, line.Left(to)));
    RECT mark{from_x, y, to_x, y + height};
    fill_solid(hdc, mark, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    CString marked = shown(hwnd, line.Mid(from, to - from));
    DrawText(hdc, marked, marked.GetLength(), &mark, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    bool enabled = IsWindowEnabled(hwnd);
    fill_solid(hdc, r, enabled && !read_only(hwnd) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE));
    RECT area = text_area(hwnd);
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    SetTextColor(hdc, enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    const CString& text = text_of(hwnd);
    std::vector<int> starts = line_starts(text);
    int height = control_line_height(hwnd), first = multi_line(hwnd) ? state_of(hwnd).top_line : 0;
    int last = multi_line(hwnd) ? int(starts.size()) : 1;
    for (int line = first, y = area.top; line < last && y < area.bottom; ++line, y += height)
        paint_line(hwnd, hdc, text, starts[size_t(line)], y);
    EndPaint(hwnd, &paint_info);
}

LRESULT line_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    const edit_state& state = state_of(hwnd);
    const CString& text = text_of(hwnd);
    std::vector<int> starts = line_starts(text);
    switch (message) {
        case EM_GETLINECOUNT: return LRESULT(starts.size());
        case EM_LINEINDEX: {
            int line = int(wparam) < 0 ? line_of(starts, state.selection.caret) : int(wparam);
            return line < int(starts.size()) ? starts[size_t(line)] : -1;
        }
        case EM_LINEFROMCHAR:
            return line_of(starts, int(wparam) < 0 ? state.selection.start() : std::min(int(wparam), text.GetLength()));
        case EM_LINELENGTH: {
            int index = int(wparam) < 0 ? state.selection.start() : std::min(int(wparam), text.GetLength());
            return line_length_at(text, starts[size_t(line_of(starts, index))]);
        }
        case EM_GETLINE: {
            if (wparam >= starts.size() || !lparam) return 0;
            char* buffer = reinterpret_cast<char*>(lparam);
            int room = *reinterpret_cast<WORD*>(buffer);
            int length = std::min(room, line_length_at(text, starts[wparam]));
            memcpy(buffer, text.c_str() + starts[wparam], size_t(length));
            return length;
        }
        case EM_GETFIRSTVISIBLELINE: return state.top_line;
        case EM_POSFROMCHAR: {
            if (int(wparam) > text.GetLength()) return -1;
            POINT at = point_of(hwnd, field_position(text, int(wparam)));
            return MAKELONG(at.x, at.y);
        }
        case EM_CHARFROMPOS: {
            int at = position_at(hwnd, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
            return MAKELONG(at, line_of(starts, at));
        }
        default: return 0;
    }
}

// The pointer: a press puts the caret at the character nearest to it (Shift extends the
// selection), dragging selects, a double click selects the word.
void mouse(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    edit_state& state = state_of(hwnd);
    const CString& text = text_of(hwnd);
    int at = position_at(hwnd, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    switch (message) {
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            state.selection.move_to(at, (wparam & MK_SHIFT) != 0);
            SetCapture(hwnd);
            break;
        case WM_MOUSEMOVE:
            if (!(wparam & MK_LBUTTON) || GetCapture() != hwnd) return;
            state.selection.move_to(at, true);
            break;
        case WM_LBUTTONUP:
            if (GetCapture() == hwnd) ReleaseCapture();
            return;
        default:  // a double click
            state.selection.anchor = field_word_left(text, field_next(text, at));
            state.selection.caret = field_word_right(text, state.selection.anchor);
            break;
    }
    selection_changed(hwnd);
}

}  // namespace

LRESULT edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    edit_state& state = state_of(hwnd);
    CString& text = text_of(hwnd);
    DWORD style = style_of(hwnd);
    switch (message) {
        case WM_SETTEXT:
            text = reinterpret_cast<const char*>(lparam);
            state.selection = text_selection{};
            state.modified = false;
            state.widest = -1;
            state.scroll_x = state.top_line = 0;
            selection_changed(hwnd);
            if (!(style & ES_MULTILINE)) {
                notify_parent(hwnd, EN_UPDATE);
                notify_parent(hwnd, EN_CHANGE);
            }
            return TRUE;
        case EM_GETSEL:
            if (wparam) *reinterpret_cast<DWORD*>(wparam) = DWORD(state.selection.start());
            if (lparam) *reinterpret_cast<DWORD*>(lparam) = DWORD(state.selection.end());
            return MAKELONG(state.selection.start(), state.selection.end());
        case EM_SETSEL: {
            int start = int(wparam), end = int(lparam), length = text.GetLength();
            if (start < 0) {
                select_by_message(hwnd, state.selection.caret, state.selection.caret);
                return 0;
            }
            if (end < 0 || end > length) end = length;
            select_by_message(hwnd, std::min(start, length), end);
            return 0;
        }
        case EM_REPLACESEL: {
            CString insert = reinterpret_cast<const char*>(lparam);
            edit(hwnd, [&](text_field& field) { return field.replace(insert); });
            return 0;
        }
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
        case EM_GETLINECOUNT:
        case EM_LINEINDEX:
        case EM_LINEFROMCHAR:
        case EM_LINELENGTH:
        case EM_GETLINE:
        case EM_GETFIRSTVISIBLELINE:
        case EM_POSFROMCHAR:
        case EM_CHARFROMPOS: return line_message(hwnd, message, wparam, lparam);
        case EM_SCROLLCARET: place_caret(hwnd); return TRUE;
        case WM_COPY: edit(hwnd, [](text_field& field) { field.copy(); return field_outcome{}; }); return 0;
        case WM_CUT: edit(hwnd, [](text_field& field) { return field.cut(); }); return 0;
        case WM_PASTE: edit(hwnd, [](text_field& field) { return field.paste(); }); return 0;
        case WM_CLEAR:
            edit(hwnd, [](text_field& field) { return field.rules.read_only ? field_outcome{} : field.replace(""); });
            return 0;
        case WM_CHAR: edit(hwnd, [&](text_field& field) { return field.type(unsigned(wparam)); }); return 0;
        case WM_KEYDOWN: {
            bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
            edit(hwnd, [&](text_field& field) { return field.press(int(wparam), shift, control); });
            return DefWindowProc(hwnd, message, wparam, lparam);
        }
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK: mouse(hwnd, message, wparam, lparam); return 0;
        case WM_CREATE:
            state.bars[SB_HORZ] = style & WS_HSCROLL;
            state.bars[SB_VERT] = style & WS_VSCROLL;
            update_bars(hwnd);
            return 0;
        case WM_SIZE: place_caret(hwnd); return 0;
        case WM_SETFONT:
            DefWindowProc(hwnd, message, wparam, lparam);
            state.widest = -1;
            place_caret(hwnd);
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            scroll_lines(hwnd, message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_MOUSEWHEEL:
            if (!multi_line(hwnd)) return DefWindowProc(hwnd, message, wparam, lparam);
            scroll_lines(hwnd, SB_VERT, SB_THUMBPOSITION, state.top_line + wheel_lines(short(HIWORD(wparam))));
            return 0;
        case WM_GETDLGCODE: return dialog_code(hwnd, reinterpret_cast<const MSG*>(lparam));
        case WM_SETFOCUS:
            state.focused = true;
            CreateCaret(hwnd, nullptr, 1, control_line_height(hwnd));
            show_caret(hwnd);  // where it is: taking the focus scrolls nothing
            ShowCaret(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            DestroyCaret();
            InvalidateRect(hwnd, nullptr, TRUE);
            notify_parent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
