// Header controls: a row of column titles with widths, alignments, images and item
// data, shown in their display order; a click on a title is told to the parent, and with
// HDS_DRAGDROP the user drags a title to another place in the order. The divider at a
// title's right edge sizes its column when dragged (the pointer shows the sizing arrows
// there), and a double click on it is told to the parent.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/control_drawing.h"
#include "platform/controls_listview.h"
#include "platform/cursor.h"
#include "platform/input_script.h"
#include "platform/window_internal.h"

namespace {

// The place in the row is not kept here but in header_state::order, which is why HDI_ORDER is
// handled apart from the other fields. The bitmap is held as a bare handle that this code stores
// and hands back without freeing it.
struct header_item {
    CString text;
    int width = 0;
    int format = 0;
    int image = 0;
    LPARAM data = 0;
    HBITMAP bitmap = nullptr;
};

// A press becomes a drag once the pointer has moved this far.
constexpr int drag_distance = 4;
// A divider takes the pointer this far on either side of a title's right edge.
constexpr int divider_reach = 4;

// With none, a press can still end as a click or turn into a drag. With refused, the parent said
// no to the drag, so the release neither drops nor clicks. With dragging the release drops the
// title, and with sizing the moves change a column's width.
enum class drag_phase { none, refused, dragging, sizing };

// The order holds each index from 0 to items.size() - 1 exactly once, so inserting, deleting and
// reordering must keep both vectors in step.
struct header_state : window_extra {
    std::vector<header_item> items;
    std::vector<int> order;  // the item indexes in display order
    LPARAM image_list = 0;
    // The title pressed, or while sizing the item whose divider was taken; -1 when there is no
    // press.
    int pressed = -1;
    POINT press_point{0, 0};
    drag_phase drag = drag_phase::none;
    int width_at_press = 0;  // the sized column's width when its divider was taken
    int width_tracked = -1;  // the width the pointer last asked for
};

// The state is made on first use. The cast relies on the window's extra being a header_state, so
// call this only for header windows.
header_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<header_state>();
    return *static_cast<header_state*>(record->extra.get());
}

bool valid(const header_state& state, int index) { return index >= 0 && index < int(state.items.size()); }

// An index that is not in the order gives order.size(), one past the last position.
int position_of(const header_state& state, int index) {
    return int(std::find(state.order.begin(), state.order.end(), index) - state.order.begin());
}

// The left edge is the sum of the widths of the items shown before this one. With widths 100, 50,
// 80 and order {2, 0, 1}, item 0 spans 80 to 180.
RECT item_rect(HWND hwnd, const header_state& state, int index) {
    RECT client;
    GetClientRect(hwnd, &client);
    int left = 0;
    for (int p = 0; p < position_of(state, index); ++p) left += state.items[size_t(state.order[size_t(p)])].width;
    return RECT{left, 0, left + state.items[size_t(index)].width, client.bottom};
}

// The right edge belongs to the next title, so neighbours never both match and an item of width 0
// is never found. Only x is compared.
int item_at(HWND hwnd, const header_state& state, POINT point) {
    for (int i = 0; i < int(state.items.size()); ++i) {
        RECT r = item_rect(hwnd, state, i);
        if (point.x >= r.left && point.x < r.right) return i;
    }
    return -1;
}

// Where a dragged item lands: after every other item whose middle lies left of the point.
int drop_position(HWND hwnd, const header_state& state, int dragged, POINT point) {
    int position = 0;
    for (int i = 0; i < int(state.items.size()); ++i) {
        RECT r = item_rect(hwnd, state, i);
        if (i != dragged && r.left + r.right < 2 * point.x) ++position;
    }
    return position;
}

// The position is meant for the order after the item has been taken out: moving 0 to position 2 in
// {0, 1, 2} gives {1, 2} and then {1, 2, 0}. Positions out of range go to the nearest end. The
// index must already be in the order, since the erase needs an element to remove.
void move_item(header_state& state, int index, int position) {
    state.order.erase(state.order.begin() + position_of(state, index));
    position = std::max(0, std::min(position, int(state.order.size())));
    state.order.insert(state.order.begin() + position, index);
}

// The order array takes every item index exactly once.
bool valid_order(const header_state& state, const int* order, size_t count) {
    // With the count equal to the number of items, values in range and no repeats are enough to
    // prove that none is left out. For three items {0, 2, 0} fails at the second 0.
    if (!order || count != state.items.size()) return false;
    std::vector<bool> seen(count, false);
    for (size_t p = 0; p < count; ++p) {
        if (order[p] < 0 || order[p] >= int(count) || seen[size_t(order[p])]) return false;
        seen[size_t(order[p])] = true;
    }
    return true;
}

// Only the fields named in the mask change; the rest keep their values. A null text with HDI_TEXT
// set empties the title. HDI_ORDER is left to the callers, which must move the item themselves.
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
        // cchTextMax counts the terminator, so a buffer of 4 receives "Widt" cut to "Wid" and the
        // closing zero.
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

// The parent gets the caller's own HDITEM, so what it writes there is seen by the caller once
// SendMessage returns. Callers that ask permission take a nonzero reply as a refusal.
LRESULT notify(HWND hwnd, UINT code, int index, HDITEM* item) {
    NMHEADER notice;
    notice.hdr.hwndFrom = hwnd;
    notice.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    notice.hdr.code = code;
    notice.iItem = index;
    notice.pitem = item;
    return SendMessage(GetParent(hwnd), WM_NOTIFY, notice.hdr.idFrom, LPARAM(&notice));
}

// The parent may refuse the change; an order in it moves the item.
LRESULT set_item(HWND hwnd, header_state& state, int index, HDITEM* item) {
    if (!valid(state, index) || !item) return FALSE;
    if (notify(hwnd, HDN_ITEMCHANGING, index, item)) return FALSE;
    // Stored only after HDN_ITEMCHANGING has been answered, so edits the parent made to the item
    // during that notice are what is kept.
    store(state.items[size_t(index)], *item);
    if (item->mask & HDI_ORDER) move_item(state, index, item->iOrder);
    notify(hwnd, HDN_ITEMCHANGED, index, item);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// The item whose divider is at a point (the last of the items that end there), or -1.
int divider_at(HWND hwnd, const header_state& state, POINT point) {
    int found = -1;
    for (int i : state.order) {
        RECT r = item_rect(hwnd, state, i);
        // Later items in display order overwrite earlier matches. With widths 100 and 0 both
        // dividers lie at 100 and the second item wins, so a column sized down to nothing can be
        // pulled open again.
        if (point.y >= r.top && point.y < r.bottom && std::abs(point.x - int(r.right)) <= divider_reach) found = i;
    }
    return found;
}

void press(HWND hwnd, header_state& state, POINT point) {
    state.press_point = point;
    state.drag = drag_phase::none;
    // Dividers are tried before titles because their reach overlaps the titles on both sides.
    int divider = divider_at(hwnd, state, point);
    if (divider >= 0) {
        HDITEM item;
        item.mask = HDI_WIDTH;
        item.cxy = state.items[size_t(divider)].width;
        // A refusal returns before the press is recorded or the capture taken, so the moves that
        // follow size nothing.
        if (notify(hwnd, HDN_BEGINTRACK, divider, &item)) return;
        state.pressed = divider;
        state.drag = drag_phase::sizing;
        // Read back from the item after the notice, so the parent can change the width that sizing
        // starts from.
        state.width_at_press = item.cxy;
        state.width_tracked = item.cxy;
    } else {
        state.pressed = item_at(hwnd, state, point);
        if (state.pressed < 0) return;
    }
    // The capture keeps moves and the release coming here when the pointer leaves the header.
    SetCapture(hwnd);
}

// The sized column follows the pointer (HDN_TRACK); the parent hears of each new width and
// may refuse it. HDN_ENDTRACK tells where the pointer let go.
void size_column(HWND hwnd, header_state& state, POINT point, UINT code) {
    HDITEM item;
    item.mask = HDI_WIDTH;
    // Measured from the press and not from the previous move, so stopping at 0 loses nothing when
    // the pointer comes back. A width of 100 taken at x = 98 becomes 130 at x = 128, and 0 at x =
    // -50.
    item.cxy = std::max(0, state.width_at_press + int(point.x - state.press_point.x));
    // Moves that leave the width as it was are not reported again, even if the parent refused that
    // width; HDN_ENDTRACK goes out regardless.
    if (code == HDN_TRACK && item.cxy == state.width_tracked) return;
    state.width_tracked = item.cxy;
    notify(hwnd, code, state.pressed, &item);
    // The end of tracking does not set the width; the moves before it have done so. The comparison
    // spares the parent a change notice when the column already has this width.
    if (code == HDN_TRACK && item.cxy != state.items[size_t(state.pressed)].width)
        set_item(hwnd, state, state.pressed, &item);
}

// Moving a pressed item far enough asks the parent whether it may be dragged.
void mouse_move(HWND hwnd, header_state& state, POINT point) {
    if (state.pressed >= 0 && state.drag == drag_phase::sizing) size_column(hwnd, state, point, HDN_TRACK);
    // Stops here while sizing, and once the parent has answered, so it is asked about a drag at
    // most once for each press.
    if (state.pressed < 0 || state.drag != drag_phase::none) return;
    // Only sideways movement counts: 3 pixels are still a click, 4 begin a drag. Without
    // HDS_DRAGDROP the phase stays none, so a release on the same title is a click however far the
    // pointer went between.
    if (!(GetWindowLong(hwnd, GWL_STYLE) & HDS_DRAGDROP) || abs(point.x - state.press_point.x) < drag_distance) return;
    HDITEM item;
    item.mask = HDI_ORDER;
    item.iOrder = position_of(state, state.pressed);
    state.drag = notify(hwnd, HDN_BEGINDRAG, state.pressed, &item) ? drag_phase::refused : drag_phase::dragging;
}

// The end of a drag asks the parent whether the item may go to its new place.
void drop(HWND hwnd, header_state& state, int index, POINT point) {
    HDITEM item;
    item.mask = HDI_ORDER;
    item.iOrder = drop_position(hwnd, state, index, point);
    if (notify(hwnd, HDN_ENDDRAG, index, &item)) return;
    // The position is taken from the item after the notice, so the parent can redirect the drop;
    // move_item clamps it.
    move_item(state, index, item.iOrder);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    header_state& state = state_of(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    fill_solid(hdc, client, GetSysColor(COLOR_BTNFACE));
    for (int i : state.order) {
        RECT r = item_rect(hwnd, state, i);
        DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT);
        const header_item& item = state.items[size_t(i)];
        RECT text{r.left + 6, r.top, r.right - 6, r.bottom};
        // Any justification other than right or center is drawn to the left.
        UINT align = (item.format & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                     : (item.format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                     : DT_LEFT;
        draw_label(hdc, item.text, text, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, true);
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

LRESULT header_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    header_state& state = state_of(hwnd);
    // The index and the point are decoded for every message but mean something only to those that
    // carry them: the index to item messages, the point to mouse messages.
    int index = int(wparam);
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    switch (message) {
        case HDM_GETITEMCOUNT: return LRESULT(state.items.size());
        case HDM_INSERTITEM: {
            auto* item = reinterpret_cast<const HDITEM*>(lparam);
            if (!item || index < 0) return -1;
            // An index past the end appends, and the index really used is returned.
            if (index > int(state.items.size())) index = int(state.items.size());
            header_item entry;
            store(entry, *item);
            state.items.insert(state.items.begin() + index, entry);
            // Items from the insertion point on have moved up by one, so their entries must too
            // before the new index joins. Inserting at index 1 into {2, 0, 1} gives {3, 0, 2}; the
            // new 1 is put at the end only so that move_item can find it, and position 1 then
            // yields {3, 1, 0, 2}.
            for (int& i : state.order) i += i >= index;
            int position = (item->mask & HDI_ORDER) ? item->iOrder : index;
            state.order.push_back(index);
            move_item(state, index, position);
            InvalidateRect(hwnd, nullptr, TRUE);
            return index;
        }
        case HDM_DELETEITEM:
            if (!valid(state, index)) return FALSE;
            state.items.erase(state.items.begin() + index);
            // The entry must go before the renumbering below, or the next item would take the same
            // number and the two could not be told apart. Deleting item 1 from {2, 0, 1} leaves
            // {2, 0}, which becomes {1, 0}.
            state.order.erase(state.order.begin() + position_of(state, index));
            for (int& i : state.order) i -= i > index;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case HDM_GETITEM: {
            auto* item = reinterpret_cast<HDITEM*>(lparam);
            if (!valid(state, index) || !item) return FALSE;
            load(state.items[size_t(index)], *item);
            if (item->mask & HDI_ORDER) item->iOrder = position_of(state, index);
            return TRUE;
        }
        case HDM_SETITEM: return set_item(hwnd, state, index, reinterpret_cast<HDITEM*>(lparam));
        case HDM_ORDERTOINDEX:
            // A position out of range is returned unchanged, not reported as an error.
            return index >= 0 && index < int(state.order.size()) ? state.order[size_t(index)] : index;
        case HDM_GETORDERARRAY:
            // The count must match exactly, and the caller's array must have room for that many
            // ints.
            if (!lparam || size_t(wparam) != state.order.size()) return FALSE;
            std::copy(state.order.begin(), state.order.end(), reinterpret_cast<int*>(lparam));
            return TRUE;
        case HDM_SETORDERARRAY: {
            auto* order = reinterpret_cast<const int*>(lparam);
            // Checked in full before anything is replaced, so a bad array leaves the old order
            // standing.
            if (!valid_order(state, order, size_t(wparam))) return FALSE;
            state.order.assign(order, order + wparam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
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
        case WM_LBUTTONDOWN: press(hwnd, state, point); return 0;
        case WM_LBUTTONDBLCLK: {
            int divider = divider_at(hwnd, state, point);
            if (divider >= 0) {
                notify(hwnd, HDN_DIVIDERDBLCLICK, divider, nullptr);
                // Returns without a press, so a double click on a divider does not begin sizing.
                return 0;
            }
            int item = item_at(hwnd, state, point);
            if (item >= 0) notify(hwnd, HDN_ITEMDBLCLICK, item, nullptr);
            // The double click message stands in for the second button press, so it is handled as
            // one too and its release can click or drag. The parent may have destroyed the window
            // while handling the notice, hence the check.
            if (IsWindow(hwnd)) press(hwnd, state, point);
            return 0;
        }
        case WM_MOUSEMOVE: mouse_move(hwnd, state, point); return 0;
        case WM_LBUTTONUP: {
            // Copied because the fields are cleared before the parent is told of the drop or
            // click, and releasing the capture can clear them through WM_CAPTURECHANGED.
            int pressed = state.pressed;
            drag_phase phase = state.drag;
            // Must come before the reset, since size_column reads the pressed item from the state.
            if (pressed >= 0 && phase == drag_phase::sizing) size_column(hwnd, state, point, HDN_ENDTRACK);
            state.pressed = -1;
            state.drag = drag_phase::none;
            if (GetCapture() == hwnd) ReleaseCapture();
            if (pressed >= 0 && phase == drag_phase::dragging)
                drop(hwnd, state, pressed, point);
            else if (pressed >= 0 && phase == drag_phase::none && pressed == item_at(hwnd, state, point))
                notify(hwnd, HDN_ITEMCLICK, pressed, nullptr);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Losing the capture to another window or to none abandons the press without a drop or
            // click; taking it again for this window does not.
            if (HWND(lparam) != hwnd) state.pressed = -1, state.drag = drag_phase::none;
            return 0;
        case WM_SETCURSOR:
            if (HWND(wparam) == hwnd && LOWORD(uintptr_t(lparam)) == HTCLIENT) {
                POINT at;
                // WM_SETCURSOR carries no position, so the pointer is looked up and converted to
                // client coordinates.
                GetCursorPos(&at);
                ScreenToClient(hwnd, &at);
                if (divider_at(hwnd, state, at) >= 0) {
                    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
                    return TRUE;
                }
            }
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_PAINT: paint(hwnd); return 0;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

// Plays a title drag through pointer input. True means the input was sent, not that the order
// changed: the style or the parent can still prevent that.
bool user_drag_header_item(HWND header, int from_position, int to_position) {
    if (!reachable_by_user(header)) return false;
    header_state& state = state_of(header);
    int count = int(state.order.size());
    if (from_position < 0 || from_position >= count || to_position < 0 || to_position >= count) return false;
    int dragged = state.order[size_t(from_position)];
    RECT from = item_rect(header, state, dragged);
    // An item without width offers nothing to press on.
    if (from.right <= from.left) return false;
    // The pointer goes down on the middle of the item and comes up on the near part of the
    // target: its left quarter when moving left, its right quarter when moving right.
    RECT to = item_rect(header, state, state.order[size_t(to_position)]);
    // A quarter in from the far edge puts the pointer beyond the target's middle, which is what
    // drop_position tests. With three titles of width 100, dragging position 0 to 2 ends at 275,
    // past the middles 150 and 250, giving 2; dragging 2 to 0 ends at 25, before 50 and 150,
    // giving 0.
    int quarter = (to.right - to.left) / 4;
    int x = to_position < from_position   ? to.left + quarter
            : to_position > from_position ? to.right - quarter
                                          : (from.left + from.right) / 2;
    int y = (from.top + from.bottom) / 2;
    int start = (from.left + from.right) / 2;
    forget_last_press();
    user_pointer_press(screen_point_of(header, POINT{start, y}));
    // This step is exactly drag_distance long, enough for mouse_move to begin the drag. Without
    // it, dragging a title to its own position would end where it started and count as a click.
    user_pointer_move(screen_point_of(header, POINT{start + (x < start ? -drag_distance : drag_distance), y}));
    user_pointer_move(screen_point_of(header, POINT{x, y}));
    user_pointer_release(screen_point_of(header, POINT{x, y}));
    return true;
}
