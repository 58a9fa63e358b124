// Tab controls: a row of labelled tabs along the top, one of them selected. A click on
// another tab (or, with the focus, Left, Right, Home and End) asks the parent
// (TCN_SELCHANGING), selects it and tells the parent (TCN_SELCHANGE); selecting by message
// sends nothing. The current tab of a focused control shows a focus frame.
#include <algorithm>
#include <vector>

#include "platform/common_controls.h"
#include "platform/control_drawing.h"
#include "platform/window_internal.h"
#include "platform/input_script.h"

namespace {

// Holds a tab control's labels and selected index, and lays out, draws and changes the tabs.
// tab_rects computes the layout anew for painting, for clicks and for user_click_tab, so the three
// agree on where each tab lies. User choices go through pick, which lets the parent refuse, while
// messages from the program change the state directly. The index is -1 while there are no tabs and
// otherwise names an existing one, which inserting and deleting must preserve.
struct tab_state : window_extra {
    std::vector<CString> texts;
    int current = -1;
};

tab_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<tab_state>();
    return *static_cast<tab_state*>(record->extra.get());
}

int tab_height(HWND hwnd) { return control_line_height(hwnd) + 6; }

// The tabs' rectangles, left to right, each as wide as its text.
std::vector<RECT> tab_rects(HWND hwnd) {
    const tab_state& state = state_of(hwnd);
    std::vector<RECT> rects;
    HDC hdc = GetDC(hwnd);
    // A fresh DC has the default font; measuring needs the control's own font to get the right
    // widths.
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT))) SelectObject(hdc, font);
    int x = 2, height = tab_height(hwnd);
    for (const CString& text : state.texts) {
        SIZE size{0, 0};
        GetTextExtentPoint32(hdc, text, text.GetLength(), &size);
        // Texts 30 and 40 pixels wide give tabs from 2 to 44 and from 44 to 96.
        rects.push_back(RECT{x, 2, x + int(size.cx) + 12, 2 + height});
        x += int(size.cx) + 12;
    }
    ReleaseDC(hwnd, hdc);
    return rects;
}

LRESULT notify(HWND hwnd, UINT code) {
    HWND parent = GetParent(hwnd);
    // Without a parent the answer is 0, which pick takes as consent.
    if (!parent) return 0;
    NMHDR header;
    header.hwndFrom = hwnd;
    header.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    header.code = code;
    return SendMessage(parent, WM_NOTIFY, header.idFrom, LPARAM(&header));
}

// The user picks a tab: the parent may refuse the change.
bool pick(HWND hwnd, int index) {
    tab_state& state = state_of(hwnd);
    if (index < 0 || index >= int(state.texts.size()) || index == state.current) return false;
    if (notify(hwnd, TCN_SELCHANGING) != 0) return false;
    // The index changes between the two notices, so a parent that asks for the selection sees the
    // old tab during TCN_SELCHANGING and the new one during TCN_SELCHANGE.
    state.current = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    notify(hwnd, TCN_SELCHANGE);
    return true;
}

// The display area lies this far inside the raised edge of the panel below the tabs.
constexpr int display_inset = 4;

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    fill_solid(hdc, r, GetSysColor(COLOR_BTNFACE));
    const tab_state& state = state_of(hwnd);
    RECT page{r.left, r.top + 2 + tab_height(hwnd), r.right, r.bottom};
    DrawEdge(hdc, &page, EDGE_RAISED, BF_RECT);
    std::vector<RECT> rects = tab_rects(hwnd);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT tab = rects[i];
        bool current = int(i) == state.current;
        // The current tab grows past its neighbours and one pixel down over the panel's top edge.
        // With the panel drawn first and no bottom edge on the tab, the two look joined.
        if (current) tab = RECT{tab.left - 2, tab.top - 2, tab.right + 2, tab.bottom + 1};
        fill_solid(hdc, tab, GetSysColor(COLOR_BTNFACE));
        DrawEdge(hdc, &tab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        draw_label(hdc, state.texts[i], tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled(hwnd));
        if (current && GetFocus() == hwnd) {
            RECT focus{tab.left + 3, tab.top + 3, tab.right - 3, tab.bottom - 2};
            DrawFocusRect(hdc, &focus);
        }
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

LRESULT tab_control_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    tab_state& state = state_of(hwnd);
    int count = int(state.texts.size());
    switch (message) {
        case TCM_GETITEMCOUNT: return count;
        case TCM_INSERTITEMA: {
            const auto* item = reinterpret_cast<const TCITEMA*>(lparam);
            if (!item) return -1;
            // An index past the end appends.
            int at = std::clamp(int(wparam), 0, count);
            const char* text = (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "";
            state.texts.insert(state.texts.begin() + at, text);
            // The first tab becomes current at once. Later, a tab put at or before the current one
            // shifts it: with tab 1 current, inserting at 1 makes the same tab number 2.
            if (state.current < 0)
                state.current = 0;
            else if (at <= state.current)
                ++state.current;
            InvalidateRect(hwnd, nullptr, TRUE);
            return at;
        }
        case TCM_GETITEMA:
        case TCM_SETITEMA: {
            auto* item = reinterpret_cast<TCITEMA*>(lparam);
            int at = int(wparam);
            if (!item || at < 0 || at >= count) return FALSE;
            if (!(item->mask & TCIF_TEXT)) return TRUE;
            if (message == TCM_SETITEMA) {
                state.texts[size_t(at)] = item->pszText ? item->pszText : "";
                InvalidateRect(hwnd, nullptr, TRUE);
            } else if (item->pszText && item->cchTextMax > 0) {
                const CString& text = state.texts[size_t(at)];
                // One place is kept for the closing zero, so a buffer of 8 takes at most 7
                // characters.
                int n = std::min(text.GetLength(), item->cchTextMax - 1);
                std::copy(text.c_str(), text.c_str() + n, item->pszText);
                item->pszText[n] = 0;
            }
            return TRUE;
        }
        case TCM_DELETEITEM: {
            int at = int(wparam);
            if (at < 0 || at >= count) return FALSE;
            state.texts.erase(state.texts.begin() + at);
            // The index drops when an earlier tab goes, or when the current one was last. Deleting
            // tab 2 of 0 to 2 while it is current selects 1; deleting a current tab in the middle
            // selects the one that follows; deleting the only tab gives -1.
            if (state.current >= int(state.texts.size()) || at < state.current) --state.current;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case TCM_DELETEALLITEMS:
            state.texts.clear();
            state.current = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case TCM_ADJUSTRECT: {
            // FALSE: a window rectangle becomes its display area; TRUE: the way back.
            auto* rect = reinterpret_cast<RECT*>(lparam);
            if (!rect) return 0;
            // With a line height of 14 the tabs are 20 high and top is 26, so a window rectangle
            // 0, 0, 200, 100 becomes 4, 26, 196, 96.
            int top = 2 + tab_height(hwnd) + display_inset, side = display_inset;
            int sign = wparam ? -1 : 1;
            *rect = RECT{rect->left + sign * side, rect->top + sign * top, rect->right - sign * side,
                         rect->bottom - sign * side};
            return 0;
        }
        case TCM_GETCURSEL: return state.current;
        case TCM_SETCURSEL: {
            int at = int(wparam);
            if (at < 0 || at >= count) return -1;
            int old = state.current;
            state.current = at;
            InvalidateRect(hwnd, nullptr, TRUE);
            return old;
        }
        case WM_KEYDOWN: {
            int last = count - 1;
            // Other keys give -1, as does Left on the first tab, and Right on the last gives
            // count. The range test below drops these, and with no tabs last is -1, so nothing
            // passes.
            int to = wparam == VK_LEFT ? state.current - 1 : wparam == VK_RIGHT ? state.current + 1
                     : wparam == VK_HOME ? 0 : wparam == VK_END ? last : -1;
            if (to >= 0 && to <= last) pick(hwnd, to);
            return DefWindowProc(hwnd, message, wparam, lparam);
        }
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_LBUTTONDOWN: {
            SetFocus(hwnd);
            POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            // The rectangles are taken before any pick, so a parent that changes the tabs while
            // being told does not disturb the loop.
            std::vector<RECT> rects = tab_rects(hwnd);
            for (size_t i = 0; i < rects.size(); ++i)
                if (point_in_rect(rects[i], point)) pick(hwnd, int(i));
            return 0;
        }
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

// The user clicks the middle of the tab; true when the tab was chosen.
bool user_click_tab(HWND tab_control, int index) {
    if (!reachable_by_user(tab_control)) return false;
    std::vector<RECT> rects = tab_rects(tab_control);
    if (index < 0 || index >= int(rects.size())) return false;
    const RECT& r = rects[size_t(index)];
    user_click_at(screen_point_of(tab_control, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    // The click may have destroyed the control, and state_of needs a live window record. A tab
    // that was already current also gives true.
    return IsWindow(tab_control) && state_of(tab_control).current == index;
}

namespace {
// The initializer registers the window class as the program loads, before a tab control can be
// created by name. The variable exists only to run it.
[[maybe_unused]] const bool registered = [] {
    WNDCLASS window_class;
    window_class.lpfnWndProc = tab_control_proc;
    window_class.lpszClassName = WC_TABCONTROL;
    return RegisterClass(window_class);
}();
}  // namespace
