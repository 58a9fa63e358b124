// Tooltip controls: the tools, the active switch, the delays and the relayed messages.
#include "platform/controls_tooltip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/window_internal.h"

namespace {

struct tooltip_tool {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    CString text;
};

struct tooltip_state : window_extra {
    std::vector<tooltip_tool> tools;
    bool active = true;
    int delays[4] = {500, 100, 5000, 500};
    int relayed = 0;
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

}  // namespace

LRESULT tooltip_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    tooltip_state& state = state_of(hwnd);
    const TTTOOLINFO* info = reinterpret_cast<const TTTOOLINFO*>(lparam);
    switch (message) {
        case TTM_ACTIVATE: state.active = wparam != 0; return 0;
        case TTM_SETDELAYTIME: set_delay(state, int(wparam), int(short(LOWORD(uintptr_t(lparam))))); return 0;
        case TTM_GETDELAYTIME: return wparam < 4 ? state.delays[wparam] : 0;
        case TTM_ADDTOOLA:
            if (!info) return FALSE;
            state.tools.push_back(tooltip_tool{info->hwnd, info->uId, info->rect, info->lpszText});
            return TRUE;
        case TTM_UPDATETIPTEXTA:
            if (tooltip_tool* tool = find_tool(state, info)) tool->text = info->lpszText;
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
        case TTM_RELAYEVENT: ++state.relayed; return 0;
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
