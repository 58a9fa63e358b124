// Tooltip controls: tools (a window, or a rectangle of one) with their texts, an active
// switch and the delays. The tooltip follows the pointer's messages over its tools, relayed
// to it (TTM_RELAYEVENT) or, for tools added with TTF_SUBCLASS, taken as they are
// dispatched: once the pointer has rested on a tool for the initial delay the tip pops up
// below the pointer (the text asked of the tool's window when the tool has none of its own),
// and it goes after the pop delay, when the pointer leaves the tool or a button goes down.
// The tip is the tooltip's own pop-up window and is drawn like any window.
#include "platform/controls_tooltip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/control_drawing.h"
#include "platform/cursor.h"
#include "platform/screen.h"
#include "platform/system_clock.h"
#include "platform/utf8_text.h"
#include "platform/window_internal.h"

namespace {

struct tooltip_tool {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT flags = 0;
    RECT rect{};
    CString text;
    bool text_callback = false;
};

enum : UINT_PTR { show_timer = 1, hide_timer = 2, leave_timer = 3 };
// How often a shown tip looks whether the pointer is still on its tool.
constexpr UINT leave_check_ms = 100;
// The tip sits this far below the pointer's point.
constexpr int below_pointer = 20;

struct tooltip_state : window_extra {
    std::vector<tooltip_tool> tools;
    bool active = true;
    int delays[4] = {500, 100, 5000, 500};
    int relayed = 0;
    int under = -1;   // the tool the pointer rests on
    int shown = -1;   // the tool whose tip is up
    CString tip;      // the text shown
    bool hidden_once = false;
    DWORD last_hidden = 0;
};

tooltip_state* state_if_any(HWND hwnd) {
    window_record* record = find_window(hwnd);
    return record ? dynamic_cast<tooltip_state*>(record->extra.get()) : nullptr;
}

tooltip_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<tooltip_state>();
    return *static_cast<tooltip_state*>(record->extra.get());
}

// Every tooltip, for the tools that take the pointer's messages as they are dispatched.
std::vector<HWND>& tooltips() {
    static std::vector<HWND> list;
    return list;
}

tooltip_tool* find_tool(tooltip_state& state, const TTTOOLINFO* info) {
    if (!info) return nullptr;
    for (tooltip_tool& tool : state.tools)
        if (tool.hwnd == info->hwnd && tool.id == info->uId) return &tool;
    return nullptr;
}

void set_delay(tooltip_state& state, int which, int time) {
    if (which == TTDT_AUTOMATIC) {
        state.delays[TTDT_INITIAL] = time, state.delays[TTDT_RESHOW] = time / 5, state.delays[TTDT_AUTOPOP] = time * 10;
        return;
    }
    if (which > 0 && which < 4) state.delays[which] = time;
}

// The window a tool covers and where, on the screen.
HWND tool_window(const tooltip_tool& tool) { return (tool.flags & TTF_IDISHWND) ? HWND(tool.id) : tool.hwnd; }

bool tool_screen_rect(const tooltip_tool& tool, RECT* rect) {
    HWND window = tool_window(tool);
    if (!IsWindowVisible(window)) return false;
    if (tool.flags & TTF_IDISHWND) return GetWindowRect(window, rect);
    *rect = tool.rect;
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(rect), 2);
    return true;
}

// The tool the pointer is on at a screen point, when the message came from within its window.
int tool_at(const tooltip_state& state, HWND from, POINT screen) {
    for (size_t i = 0; i < state.tools.size(); ++i) {
        const tooltip_tool& tool = state.tools[i];
        HWND window = tool_window(tool);
        RECT area;
        if ((from == window || IsChild(window, from)) && tool_screen_rect(tool, &area) && point_in_rect(area, screen))
            return int(i);
    }
    return -1;
}

void hide(HWND hwnd) {
    tooltip_state& state = state_of(hwnd);
    KillTimer(hwnd, hide_timer);
    KillTimer(hwnd, leave_timer);
    if (state.shown < 0) return;
    state.shown = -1;
    state.hidden_once = true;
    state.last_hidden = GetTickCount();
    ShowWindow(hwnd, SW_HIDE);
}

// The text of a tool: its own, or what its window answers. The wide request comes first,
// as the platform's tooltips ask: its 80 units hold 79 characters where the narrow
// request's 80 bytes of UTF-8 may hold fewer.
CString text_of(HWND hwnd, const tooltip_tool& tool) {
    if (!tool.text_callback) return tool.text;
    NMTTDISPINFOW wide;
    wide.hdr.hwndFrom = hwnd;
    wide.hdr.idFrom = tool.id;
    wide.hdr.code = TTN_GETDISPINFOW;
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, LPARAM(&wide));
    if (wide.lpszText && *wide.lpszText) return utf8_of_utf16(std::u16string(wide.lpszText));
    NMTTDISPINFOA narrow;
    narrow.hdr.hwndFrom = hwnd;
    narrow.hdr.idFrom = tool.id;
    narrow.hdr.code = TTN_GETDISPINFOA;
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, LPARAM(&narrow));
    return narrow.lpszText ? CString(narrow.lpszText) : CString(narrow.szText);
}

void show(HWND hwnd, int index) {
    tooltip_state& state = state_of(hwnd);
    if (index < 0 || index >= int(state.tools.size()) || !state.active) return;
    CString text = text_of(hwnd, state.tools[size_t(index)]);
    if (!IsWindow(hwnd) || text.IsEmpty()) return;
    state.tip = text;
    state.shown = index;
    HDC hdc = GetDC(hwnd);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT))) SelectObject(hdc, font);
    RECT measure{0, 0, 0, 0};
    DrawText(hdc, text, text.GetLength(), &measure, DT_CALCRECT | DT_NOPREFIX);
    ReleaseDC(hwnd, hdc);
    POINT at;
    GetCursorPos(&at);
    int width = measure.right + 8, height = measure.bottom + 4;
    RECT screen = primary_work_area();
    int x = std::clamp(int(at.x), int(screen.left), std::max(int(screen.left), int(screen.right) - width));
    int y = at.y + below_pointer + height <= screen.bottom ? at.y + below_pointer : at.y - height;
    SetWindowPos(hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
    ShowWindow(hwnd, SW_SHOWNA);
    InvalidateRect(hwnd, nullptr, TRUE);
    SetTimer(hwnd, hide_timer, UINT(std::max(1, state.delays[TTDT_AUTOPOP])), nullptr);
    SetTimer(hwnd, leave_timer, leave_check_ms, nullptr);
}

// A pointer message over the tooltip's tools: resting starts the wait for the tip, moving
// to another tool starts it again, a button hides the tip.
void relay(HWND hwnd, const MSG& msg) {
    tooltip_state& state = state_of(hwnd);
    ++state.relayed;
    bool move = msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE;
    bool button = (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK) ||
                  (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCMBUTTONDBLCLK) ||
                  msg.message == WM_MOUSEWHEEL;
    if (!move && !button) return;
    if (button) {
        hide(hwnd);
        KillTimer(hwnd, show_timer);
        state.under = -1;
        return;
    }
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (msg.message == WM_MOUSEMOVE) ClientToScreen(msg.hwnd, &screen);
    int under = tool_at(state, msg.hwnd, screen);
    if (under == state.under) return;
    state.under = under;
    bool was_shown = state.shown >= 0;
    hide(hwnd);
    KillTimer(hwnd, show_timer);
    if (under < 0 || !state.active) return;
    // Soon after a tip went, the next one comes quicker.
    bool again =
        was_shown || (state.hidden_once && GetTickCount() - state.last_hidden < DWORD(state.delays[TTDT_INITIAL]));
    int delay = again ? state.delays[TTDT_RESHOW] : state.delays[TTDT_INITIAL];
    SetTimer(hwnd, show_timer, UINT(std::max(1, delay)), nullptr);
}

// The pointer left the tool when it is no longer over the tool's window on the screen.
bool pointer_left(const tooltip_state& state) {
    if (state.under < 0 || state.under >= int(state.tools.size())) return true;
    POINT at;
    GetCursorPos(&at);
    RECT area;
    return !tool_screen_rect(state.tools[size_t(state.under)], &area) || !point_in_rect(area, at);
}

void timer(HWND hwnd, UINT_PTR id) {
    tooltip_state& state = state_of(hwnd);
    if (id == show_timer) {
        KillTimer(hwnd, show_timer);
        if (pointer_left(state)) {
            state.under = -1;
            return;
        }
        show(hwnd, state.under);
    } else if (id == hide_timer) {
        // The tip goes; it comes again only once the pointer has left the tool.
        hide(hwnd);
        SetTimer(hwnd, leave_timer, leave_check_ms, nullptr);
    } else if (id == leave_timer && pointer_left(state)) {
        hide(hwnd);
        state.under = -1;
    }
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    fill_solid(hdc, r, GetSysColor(COLOR_INFOBK));
    // A thin frame in the text's colour sets the tip off from whatever lies under it.
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_INFOTEXT));
    SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
    const CString& tip = state_of(hwnd).tip;
    RECT text{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
    DrawText(hdc, tip, tip.GetLength(), &text, DT_LEFT | DT_NOPREFIX);
    EndPaint(hwnd, &paint_info);
}

// The pointer's messages as they are dispatched, for tools that asked for them.
void watch_pointer(const MSG& msg) {
    std::vector<HWND> all = tooltips();
    for (HWND tooltip : all) {
        tooltip_state* state = state_if_any(tooltip);
        if (!state) continue;
        bool wanted = false;
        for (const tooltip_tool& tool : state->tools) {
            HWND window = tool_window(tool);
            wanted = wanted || ((tool.flags & TTF_SUBCLASS) && (msg.hwnd == window || IsChild(window, msg.hwnd)));
        }
        // Messages elsewhere matter too: they are how the pointer leaves a tool.
        if (wanted || state->under >= 0) relay(tooltip, msg);
    }
}

}  // namespace

LRESULT tooltip_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    tooltip_state& state = state_of(hwnd);
    const TTTOOLINFO* info = reinterpret_cast<const TTTOOLINFO*>(lparam);
    switch (message) {
        case WM_CREATE:
            tooltips().push_back(hwnd);
            set_pointer_message_watcher(watch_pointer);
            return 0;
        case WM_DESTROY:
            tooltips().erase(std::remove(tooltips().begin(), tooltips().end(), hwnd), tooltips().end());
            return 0;
        case WM_NCHITTEST: return HTTRANSPARENT;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case TTM_ACTIVATE:
            state.active = wparam != 0;
            if (!state.active) hide(hwnd);
            return 0;
        case TTM_SETDELAYTIME: set_delay(state, int(wparam), int(short(LOWORD(uintptr_t(lparam))))); return 0;
        case TTM_GETDELAYTIME: return wparam < 4 ? state.delays[wparam] : 0;
        case TTM_ADDTOOLA: {
            if (!info) return FALSE;
            tooltip_tool tool{info->hwnd, info->uId, info->uFlags, info->rect, "", false};
            if (info->lpszText == LPSTR_TEXTCALLBACKA)
                tool.text_callback = true;
            else
                tool.text = info->lpszText;
            state.tools.push_back(tool);
            return TRUE;
        }
        case TTM_UPDATETIPTEXTA:
            if (tooltip_tool* tool = find_tool(state, info)) {
                tool->text_callback = info->lpszText == LPSTR_TEXTCALLBACKA;
                tool->text = tool->text_callback ? CString() : CString(info->lpszText);
            }
            return 0;
        case TTM_GETTEXTA:
            // wparam: the size of the caller's buffer.
            if (tooltip_tool* tool = find_tool(state, info))
                if (info->lpszText && wparam > 0) {
                    size_t length = std::min(size_t(tool->text.GetLength()), size_t(wparam) - 1);
                    std::memcpy(info->lpszText, tool->text.c_str(), length);
                    info->lpszText[length] = 0;
                }
            return 0;
        case TTM_GETTOOLCOUNT: return LRESULT(state.tools.size());
        case TTM_RELAYEVENT:
            if (const MSG* msg = reinterpret_cast<const MSG*>(lparam)) relay(hwnd, *msg);
            return 0;
        case TTM_POP: hide(hwnd); return 0;
        case WM_TIMER: timer(hwnd, UINT_PTR(wparam)); return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

bool tooltip_is_active(HWND tooltip) {
    tooltip_state* state = state_if_any(tooltip);
    return state && state->active;
}

int tooltip_relayed_messages(HWND tooltip) {
    tooltip_state* state = state_if_any(tooltip);
    return state ? state->relayed : 0;
}

CString tooltip_shown_text(HWND tooltip) {
    tooltip_state* state = state_if_any(tooltip);
    return state && state->shown >= 0 && IsWindowVisible(tooltip) ? state->tip : CString();
}
