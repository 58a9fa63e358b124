// Header controls: a row of column titles with widths, alignments, images and item
// data; a click on a title is told to the parent.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/control_drawing.h"
#include "platform/controls_listview.h"
#include "platform/window_internal.h"

namespace {

struct header_item {
    CString text;
    int width = 0;
    int format = 0;
    int image = 0;
    LPARAM data = 0;
    HBITMAP bitmap = nullptr;
};

struct header_state : window_extra {
    std::vector<header_item> items;
    LPARAM image_list = 0;
    int pressed = -1;
};

header_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<header_state>();
    return *static_cast<header_state*>(record->extra.get());
}

bool valid(const header_state& state, int index) { return index >= 0 && index < int(state.items.size()); }

RECT item_rect(HWND hwnd, const header_state& state, int index) {
    RECT client;
    GetClientRect(hwnd, &client);
    int left = 0;
    for (int i = 0; i < index; ++i) left += state.items[size_t(i)].width;
    return RECT{left, 0, left + state.items[size_t(index)].width, client.bottom};
}

int item_at(HWND hwnd, const header_state& state, POINT point) {
    for (int i = 0; i < int(state.items.size()); ++i) {
        RECT r = item_rect(hwnd, state, i);
        if (point.x >= r.left && point.x < r.right) return i;
    }
    return -1;
}

void store(header_item& item, const HDITEM& from) {
    if (from.mask & HDI_TEXT) item.text = from.pszText ? from.pszText : "";
    if (from.mask & HDI_WIDTH) item.width = from.cxy;
    if (from.mask & HDI_FORMAT) item.format = from.fmt;
    if (from.mask & HDI_IMAGE) item.image = from.iImage;
    if (from.mask & HDI_LPARAM) item.data = from.lParam;
    if (from.mask & HDI_BITMAP) item.bitmap = from.hbm;
}

void load(const header_item& item, HDITEM& to) {
    if ((to.mask & HDI_TEXT) && to.pszText && to.cchTextMax > 0) {
        int n = std::min(item.text.GetLength(), to.cchTextMax - 1);
        memcpy(to.pszText, item.text.c_str(), size_t(n));
        to.pszText[n] = 0;
    }
    if (to.mask & HDI_WIDTH) to.cxy = item.width;
    if (to.mask & HDI_FORMAT) to.fmt = item.format;
    if (to.mask & HDI_IMAGE) to.iImage = item.image;
    if (to.mask & HDI_LPARAM) to.lParam = item.data;
    if (to.mask & HDI_BITMAP) to.hbm = item.bitmap;
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    header_state& state = state_of(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    fill_solid(hdc, client, GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < int(state.items.size()); ++i) {
        RECT r = item_rect(hwnd, state, i);
        DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT);
        const header_item& item = state.items[size_t(i)];
        RECT text{r.left + 6, r.top, r.right - 6, r.bottom};
        UINT align = (item.format & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                     : (item.format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                     : DT_LEFT;
        draw_label(hdc, item.text, text, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, true);
    }
    EndPaint(hwnd, &paint_info);
}

void notify_click(HWND hwnd, int index) {
    NMHEADER notice;
    notice.hdr.hwndFrom = hwnd;
    notice.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    notice.hdr.code = HDN_ITEMCLICK;
    notice.iItem = index;
    SendMessage(GetParent(hwnd), WM_NOTIFY, notice.hdr.idFrom, LPARAM(&notice));
}

}  // namespace

LRESULT header_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    header_state& state = state_of(hwnd);
    int index = int(wparam);
    switch (message) {
        case HDM_GETITEMCOUNT: return LRESULT(state.items.size());
        case HDM_INSERTITEM: {
            auto* item = reinterpret_cast<const HDITEM*>(lparam);
            if (!item || index < 0) return -1;
            if (index > int(state.items.size())) index = int(state.items.size());
            header_item entry;
            store(entry, *item);
            state.items.insert(state.items.begin() + index, entry);
            InvalidateRect(hwnd, nullptr, TRUE);
            return index;
        }
        case HDM_DELETEITEM:
            if (!valid(state, index)) return FALSE;
            state.items.erase(state.items.begin() + index);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case HDM_GETITEM:
            if (!valid(state, index) || !lparam) return FALSE;
            load(state.items[size_t(index)], *reinterpret_cast<HDITEM*>(lparam));
            return TRUE;
        case HDM_SETITEM:
            if (!valid(state, index) || !lparam) return FALSE;
            store(state.items[size_t(index)], *reinterpret_cast<const HDITEM*>(lparam));
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case HDM_GETITEMRECT:
            if (!valid(state, index) || !lparam) return FALSE;
            *reinterpret_cast<RECT*>(lparam) = item_rect(hwnd, state, index);
            return TRUE;
        case HDM_SETIMAGELIST: {
            LPARAM old = state.image_list;
            state.image_list = lparam;
            return old;
        }
        case HDM_GETIMAGELIST: return state.image_list;
        case WM_LBUTTONDOWN:
            state.pressed = item_at(hwnd, state, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
            return 0;
        case WM_LBUTTONUP: {
            int pressed = state.pressed;
            state.pressed = -1;
            if (pressed >= 0 && pressed == item_at(hwnd, state, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}))
                notify_click(hwnd, pressed);
            return 0;
        }
        case WM_PAINT: paint(hwnd); return 0;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
