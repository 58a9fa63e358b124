// List views in report view: rows of texts under a header whose items are the columns,
// shown in the header's display order (which the user changes by dragging titles when the
// list has LVS_EX_HEADERDRAGDROP), with selection and focus, item data, hit tests and
// custom drawing by the parent; a row's
// image from the small image list stands before its first text. Only report view shows the
// header. In icon view the rows are cells of the normal image list's image over the text,
// placed left to right and wrapped at the client's width, on the icon spacing when one is set.
// The item area scrolls vertically (report view by whole rows) to bring a row into view, and
// by the window's scroll bars and the wheel; a report's columns scroll sideways with the
// header. While the rows or columns overflow, the list shows its scroll bars (in the window's
// non-client area), unless it has LVS_NOSCROLL. The keys move the focused row and the
// selection, a letter to the next row beginning with it (LVN_KEYDOWN tells the parent).
// A click selects its row alone, with Ctrl it adds or takes away the row, with Shift it
// selects the rows from the last one clicked (one row only with LVS_SINGLESEL); a click on
// a column's title tells the parent LVN_COLUMNCLICK. With LVS_EX_CHECKBOXES every row
// starts with a check box that a click on it ticks or clears.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/afx_listctrl.h"
#include "platform/control_drawing.h"
#include "platform/control_items.h"
#include "platform/controls.h"
#include "platform/controls_listview.h"
#include "platform/screen.h"
#include "platform/text_field.h"
#include "platform/utf8_text.h"
#include "platform/window_internal.h"

UINT RegisterWindowMessage(LPCSTR name) {
    static std::map<CString, UINT> numbers;
    CString key(name ? name : "");
    key.MakeUpper();
    auto found = numbers.find(key);
    if (found != numbers.end()) return found->second;
    UINT number = UINT(0xC000 + numbers.size());
    numbers[key] = number;
    return number;
}

namespace {

struct list_row {
    std::vector<CString> texts;  // one per column
    UINT state = 0;
    LPARAM data = 0;
    int image = -1;
};

struct listview_state : window_extra {
    std::vector<list_row> rows;
    HWND header = nullptr;
    DWORD ex_style = 0;
    LPARAM image_lists[3] = {0, 0, 0};
    int scroll = 0;  // pixels of the item area above the client area
    int column_scroll = 0;  // pixels of the columns left of the client area (report view)
    bool placing = false;  // the header and the scroll bars are being brought in step
    SIZE spacing{0, 0};  // the icon view's grid; 0 for the size the images ask
    LPARAM hover_time = LPARAM(HOVER_DEFAULT);
    int anchor = 0;  // where a Shift selection by keys starts
};

listview_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<listview_state>();
    return *static_cast<listview_state*>(record->extra.get());
}

int column_count(const listview_state& state) { return int(SendMessage(state.header, HDM_GETITEMCOUNT)); }
// Every row keeps at least the first text, also in a view without columns.
int text_count(const listview_state& state) { return std::max(1, column_count(state)); }

bool icon_view(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON; }
bool report_view(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT; }
bool header_hidden(HWND hwnd) { return !report_view(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & LVS_NOCOLUMNHEADER); }

int header_height(HWND hwnd) { return header_hidden(hwnd) ? 0 : control_line_height(hwnd) + 8; }
int row_height(HWND hwnd) { return control_line_height(hwnd) + 4; }

const CImageList* image_list(const listview_state& state, int kind) {
    return reinterpret_cast<const CImageList*>(state.image_lists[kind]);
}

SIZE image_size(const listview_state& state, int kind) {
    SIZE size{0, 0};
    if (const CImageList* images = image_list(state, kind)) images->GetImageSize(&size);
    return size;
}

// An icon view's cell: the icon spacing, or the image with a margin of 4 pixels and one line of text.
SIZE icon_cell(HWND hwnd, const listview_state& state) {
    SIZE image = image_size(state, LVSIL_NORMAL);
    SIZE cell{std::max(int(image.cx), 32) + 8, int(image.cy) + 8 + row_height(hwnd)};
    if (state.spacing.cx > 0) cell.cx = state.spacing.cx;
    if (state.spacing.cy > 0) cell.cy = state.spacing.cy;
    return cell;
}

int icons_per_line(HWND hwnd, const listview_state& state, int width) {
    return std::max(1, width / int(icon_cell(hwnd, state).cx));
}

RECT column_rect(const listview_state& state, int column) {
    RECT r{0, 0, 0, 0};
    SendMessage(state.header, HDM_GETITEMRECT, WPARAM(column), LPARAM(&r));
    return r;
}

// The column indexes from left to right.
std::vector<int> display_order(const listview_state& state) {
    std::vector<int> order(size_t(column_count(state)));
    SendMessage(state.header, HDM_GETORDERARRAY, WPARAM(order.size()), LPARAM(order.data()));
    return order;
}

int columns_right(const listview_state& state) {
    std::vector<int> order = display_order(state);
    return order.empty() ? 0 : column_rect(state, order.back()).right;
}

int icon_lines_height(HWND hwnd, const listview_state& state, int count, int width) {
    int per_line = icons_per_line(hwnd, state, width);
    return (count + per_line - 1) / per_line * int(icon_cell(hwnd, state).cy);
}

// The scroll bars a list shows: one for each direction its rows or columns overflow in the
// room inside its frame. Each takes a strip of that room, so one can bring the other.
struct shown_bars {
    bool vertical = false;
    bool horizontal = false;
};

shown_bars wanted_bars(HWND hwnd) {
    shown_bars bars;
    if (GetWindowLong(hwnd, GWL_STYLE) & LVS_NOSCROLL) return bars;
    const listview_state& state = state_of(hwnd);
    const window_record& record = *find_window(hwnd);
    RECT frame = get_frame_insets(record.style, record.ex_style);
    int room_width = record.width() - frame.left - frame.right;
    int room_height = record.height() - frame.top - frame.bottom;
    int strip = GetSystemMetrics(SM_CXVSCROLL);
    int count = int(state.rows.size());
    auto height = [&](int width) {
        return icon_view(hwnd) ? icon_lines_height(hwnd, state, count, width)
                               : header_height(hwnd) + count * row_height(hwnd);
    };
    int width = report_view(hwnd) ? columns_right(state) : 0;
    bars.vertical = height(room_width) > room_height;
    bars.horizontal = width > room_width - (bars.vertical ? strip : 0);
    if (bars.horizontal) bars.vertical = height(room_width - strip) > room_height - strip;
    return bars;
}

// The width the rows are shown in: the client's.
int client_width(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return client.right;
}

// The height of every row together, from the top of the item area.
int items_height(HWND hwnd, const listview_state& state, int count) {
    if (!icon_view(hwnd)) return count * row_height(hwnd);
    return icon_lines_height(hwnd, state, count, client_width(hwnd));
}

// The item area lies below the header, down to the client's bottom.
int area_top(HWND hwnd) { return header_height(hwnd); }
int area_bottom(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return client.bottom;
}

// The farthest the item area scrolls: until the last row (report view: the last whole row) shows.
int max_scroll(HWND hwnd, const listview_state& state) {
    if (GetWindowLong(hwnd, GWL_STYLE) & LVS_NOSCROLL) return 0;
    int visible = area_bottom(hwnd) - area_top(hwnd);
    int count = int(state.rows.size());
    if (icon_view(hwnd)) return std::max(0, items_height(hwnd, state, count) - visible);
    int whole_rows = std::max(1, visible / row_height(hwnd));
    return std::max(0, count - whole_rows) * row_height(hwnd);
}

int scroll_of(HWND hwnd, const listview_state& state) { return std::min(state.scroll, max_scroll(hwnd, state)); }

// Report view scrolls its columns sideways until the last column's right edge shows.
int max_column_scroll(HWND hwnd, const listview_state& state) {
    if (!report_view(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & LVS_NOSCROLL)) return 0;
    return std::max(0, columns_right(state) - client_width(hwnd));
}

int column_scroll_of(HWND hwnd, const listview_state& state) {
    return std::clamp(state.column_scroll, 0, max_column_scroll(hwnd, state));
}

RECT icon_rect(HWND hwnd, const listview_state& state, int row) {
    SIZE cell = icon_cell(hwnd, state);
    int per_line = icons_per_line(hwnd, state, client_width(hwnd));
    int left = (row % per_line) * cell.cx;
    int top = (row / per_line) * cell.cy - scroll_of(hwnd, state);
    return RECT{left, top, left + cell.cx, top + cell.cy};
}

bool valid_row(const listview_state& state, int row) { return row >= 0 && row < int(state.rows.size()); }

RECT row_rect(HWND hwnd, const listview_state& state, int row) {
    if (icon_view(hwnd)) return icon_rect(hwnd, state, row);
    int top = area_top(hwnd) + row * row_height(hwnd) - scroll_of(hwnd, state);
    int left = -column_scroll_of(hwnd, state);
    return RECT{left, top, left + columns_right(state), top + row_height(hwnd)};
}

// The rectangle of a cell; the first column's bounds are those of the whole row.
RECT cell_rect(HWND hwnd, const listview_state& state, int row, int column, int part) {
    RECT r = row_rect(hwnd, state, row);
    if (icon_view(hwnd) || (column == 0 && part == LVIR_BOUNDS)) return r;
    RECT c = column_rect(state, column);
    return RECT{r.left + c.left, r.top, r.left + c.right, r.bottom};
}

void copy_text(const CString& text, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    int n = std::min(text.GetLength(), size - 1);
    memcpy(buffer, text.c_str(), size_t(n));
    buffer[n] = 0;
}

LRESULT notify(HWND hwnd, NMHDR& header, UINT code) {
    header.hwndFrom = hwnd;
    header.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    header.code = code;
    return SendMessage(GetParent(hwnd), WM_NOTIFY, header.idFrom, LPARAM(&header));
}

void set_state(HWND hwnd, listview_state& state, int row, UINT value, UINT mask) {
    list_row& entry = state.rows[size_t(row)];
    UINT old = entry.state;
    entry.state = (entry.state & ~mask) | (value & mask);
    if (entry.state == old) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    NMITEMACTIVATE notice;
    notice.iItem = row;
    notice.uNewState = entry.state;
    notice.uOldState = old;
    notice.uChanged = LVIF_STATE;
    notify(hwnd, notice.hdr, LVN_ITEMCHANGED);
}

// With LVS_EX_CHECKBOXES a report's first column starts with the row's check box.
constexpr int check_box_room = 16;

bool has_check_boxes(const listview_state& state) { return state.ex_style & LVS_EX_CHECKBOXES; }

// A row without a state image of its own gets the clear box.
void give_check_box(list_row& row) {
    if (!(row.state & LVIS_STATEIMAGEMASK)) row.state |= INDEXTOSTATEIMAGEMASK(1);
}

LVHITTESTINFO hit_test(HWND hwnd, const listview_state& state, POINT point) {
    LVHITTESTINFO info;
    info.pt = point;
    info.flags = LVHT_NOWHERE;
    if (icon_view(hwnd)) {
        for (int row = 0; row < int(state.rows.size()); ++row) {
            if (point_in_rect(row_rect(hwnd, state, row), point)) info.iItem = row, info.flags = LVHT_ONITEM;
        }
        return info;
    }
    for (int row = 0; row < int(state.rows.size()); ++row) {
        RECT r = row_rect(hwnd, state, row);
        if (point.y < r.top || point.y >= r.bottom) continue;
        info.iItem = row;
        for (int column = 0; column < column_count(state); ++column) {
            RECT c = column_rect(state, column);
            if (point.x >= r.left + c.left && point.x < r.left + c.right) {
                info.iSubItem = column;
                info.flags = LVHT_ONITEMLABEL;
                if (column == 0 && has_check_boxes(state) && point.x < r.left + c.left + check_box_room)
                    info.flags = LVHT_ONITEMSTATEICON;
                return info;
            }
        }
        info.iItem = -1;
    }
    return info;
}

// Scrolls the least that shows the whole row (or any of it, when partly is enough).
BOOL ensure_visible(HWND hwnd, listview_state& state, int row, bool partly) {
    if (!valid_row(state, row)) return FALSE;
    RECT r = row_rect(hwnd, state, row);
    int top = area_top(hwnd), bottom = area_bottom(hwnd);
    bool whole = r.top >= top && r.bottom <= bottom;
    bool part = r.bottom > top && r.top < bottom;
    if (whole || (partly && part)) return TRUE;
    int offset = scroll_of(hwnd, state);
    if (r.top < top) {
        offset -= top - r.top;
    } else {
        offset += std::min(r.bottom - bottom, r.top - top);
        if (!icon_view(hwnd)) offset = (offset + row_height(hwnd) - 1) / row_height(hwnd) * row_height(hwnd);
    }
    state.scroll = std::clamp(offset, 0, max_scroll(hwnd, state));
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// The window's scroll bar records: report view counts rows vertically, icon view pixels; the
// columns scroll by pixels.
SCROLLINFO vertical_info(HWND hwnd, const listview_state& state) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    int visible = std::max(0, area_bottom(hwnd) - area_top(hwnd));
    if (icon_view(hwnd)) {
        info.nMax = items_height(hwnd, state, int(state.rows.size())) - 1;
        info.nPage = UINT(visible);
        info.nPos = scroll_of(hwnd, state);
    } else {
        info.nMax = int(state.rows.size()) - 1;
        info.nPage = UINT(std::max(1, visible / row_height(hwnd)));
        info.nPos = scroll_of(hwnd, state) / row_height(hwnd);
    }
    return info;
}

SCROLLINFO horizontal_info(HWND hwnd, const listview_state& state) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = report_view(hwnd) ? columns_right(state) - 1 : 0;
    info.nPage = UINT(std::max(0, client_width(hwnd)));
    info.nPos = column_scroll_of(hwnd, state);
    return info;
}

// A line of sideways scrolling, in pixels.
constexpr int column_line = 8;

// The pixels of one vertical scroll unit: a row in report view.
int vertical_unit(HWND hwnd) { return icon_view(hwnd) ? 1 : row_height(hwnd); }

void scroll_to_position(HWND hwnd, listview_state& state, int bar, int position) {
    if (bar == SB_VERT)
        state.scroll = std::clamp(position * vertical_unit(hwnd), 0, max_scroll(hwnd, state));
    else
        state.column_scroll = std::clamp(position, 0, max_column_scroll(hwnd, state));
    InvalidateRect(hwnd, nullptr, TRUE);
}

// A request of the window's scroll bar (WM_VSCROLL, WM_HSCROLL), the thumb's position in the high word.
void scroll_request(HWND hwnd, listview_state& state, int bar, WPARAM wparam) {
    SCROLLINFO info = bar == SB_VERT ? vertical_info(hwnd, state) : horizontal_info(hwnd, state);
    int line = bar == SB_HORZ ? column_line : icon_view(hwnd) ? row_height(hwnd) : 1;
    int position = scrolled_position(info, LOWORD(wparam), HIWORD(wparam), line);
    if (position != info.nPos) scroll_to_position(hwnd, state, bar, position);
}

void scroll_wheel(HWND hwnd, listview_state& state, WPARAM wparam) {
    SCROLLINFO info = vertical_info(hwnd, state);
    int lines = wheel_lines(short(HIWORD(wparam))) * (icon_view(hwnd) ? row_height(hwnd) : 1);
    scroll_to_position(hwnd, state, SB_VERT, scrolled_position(info, SB_THUMBPOSITION, info.nPos + lines, 0));
}

// LVM_SCROLL: by pixels; report view rounds the vertical distance up to whole rows.
void scroll_by(HWND hwnd, listview_state& state, int dx, int dy) {
    int unit = vertical_unit(hwnd);
    int units = (dy + (dy > 0 ? unit - 1 : dy < 0 ? 1 - unit : 0)) / unit;
    scroll_to_position(hwnd, state, SB_HORZ, column_scroll_of(hwnd, state) + dx);
    scroll_to_position(hwnd, state, SB_VERT, scroll_of(hwnd, state) / unit + units);
}

// The size the rows would take: wparam rows (-1: every row) at the width in the low word of
// lparam (-1: the client's width).
LRESULT approximate_view_rect(HWND hwnd, const listview_state& state, WPARAM wparam, LPARAM lparam) {
    int count = int(wparam) < 0 ? int(state.rows.size()) : int(wparam);
    // The words saturate rather than wrap.
    auto word = [](int value) { return std::min(value, 0xFFFF); };
    if (!icon_view(hwnd))
        return MAKELPARAM(word(columns_right(state)), word(header_height(hwnd) + items_height(hwnd, state, count)));
    int width = short(LOWORD(uintptr_t(lparam))) < 0 ? client_width(hwnd) : short(LOWORD(uintptr_t(lparam)));
    int per_line = icons_per_line(hwnd, state, width);
    int lines = (count + per_line - 1) / per_line;
    SIZE cell = icon_cell(hwnd, state);
    return MAKELPARAM(word(std::min(count, per_line) * int(cell.cx)), word(lines * int(cell.cy)));
}

// The cell is given in the low and high words of lparam; -1 takes the images' size again.
LRESULT set_icon_spacing(HWND hwnd, listview_state& state, LPARAM lparam) {
    SIZE old = icon_cell(hwnd, state);
    state.spacing.cx = std::max(0, int(short(LOWORD(uintptr_t(lparam)))));
    state.spacing.cy = std::max(0, int(short(HIWORD(uintptr_t(lparam)))));
    InvalidateRect(hwnd, nullptr, TRUE);
    return MAKELPARAM(old.cx, old.cy);
}

void move_focus(HWND hwnd, listview_state& state, int to, bool control, bool shift);

// A click: on a check box it ticks or clears it; on a row it selects as the keys held say
// (the right button keeps a selection the row is in); beside every row it clears the
// selection unless Ctrl is held.
void click(HWND hwnd, listview_state& state, UINT message, WPARAM keys, LPARAM lparam, UINT code) {
    SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;
    LVHITTESTINFO hit = hit_test(hwnd, state, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    bool control = keys & MK_CONTROL, shift = keys & MK_SHIFT;
    bool single = GetWindowLong(hwnd, GWL_STYLE) & LVS_SINGLESEL;
    if (hit.flags == LVHT_ONITEMSTATEICON && message != WM_RBUTTONDOWN) {
        UINT image = (state.rows[size_t(hit.iItem)].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? 1 : 2;
        set_state(hwnd, state, hit.iItem, INDEXTOSTATEIMAGEMASK(int(image)), LVIS_STATEIMAGEMASK);
    } else if (hit.iItem < 0) {
        if (!control)
            for (int row = 0; row < int(state.rows.size()); ++row) set_state(hwnd, state, row, 0, LVIS_SELECTED);
    } else if (message == WM_RBUTTONDOWN && (state.rows[size_t(hit.iItem)].state & LVIS_SELECTED)) {
        for (int row = 0; row < int(state.rows.size()); ++row)
            set_state(hwnd, state, row, row == hit.iItem ? UINT(LVIS_FOCUSED) : 0u, LVIS_FOCUSED);
    } else if (control && !shift && !single) {
        UINT selected = state.rows[size_t(hit.iItem)].state & LVIS_SELECTED;
        for (int row = 0; row < int(state.rows.size()); ++row)
            set_state(hwnd, state, row, row == hit.iItem ? UINT(LVIS_FOCUSED) : 0u, LVIS_FOCUSED);
        set_state(hwnd, state, hit.iItem, selected ? 0u : UINT(LVIS_SELECTED), LVIS_SELECTED);
        state.anchor = hit.iItem;
    } else {
        move_focus(hwnd, state, hit.iItem, false, shift);
    }
    if (!IsWindow(hwnd)) return;
    NMITEMACTIVATE notice;
    notice.iItem = hit.iItem;
    notice.iSubItem = hit.iSubItem;
    notice.ptAction = hit.pt;
    notice.uKeyFlags = (control ? 0x1u : 0u) | (shift ? 0x4u : 0u);
    notify(hwnd, notice.hdr, code);
}

// The keyboard moves the focused row: the arrows (in the icon view Left and Right as well),
// Home, End and the page keys. Plain, the focused row becomes the only selected one; with
// Ctrl only the focus moves; with Shift (where many rows may be selected) the rows from the
// anchor to it are selected. Space selects the focused row, Ctrl+Space toggles it.
int focused_row(const listview_state& state) {
    for (int row = 0; row < int(state.rows.size()); ++row)
        if (state.rows[size_t(row)].state & LVIS_FOCUSED) return row;
    return -1;
}

void move_focus(HWND hwnd, listview_state& state, int to, bool control, bool shift) {
    bool single = GetWindowLong(hwnd, GWL_STYLE) & LVS_SINGLESEL;
    if (single) control = shift = false;
    int from = shift ? state.anchor : to;
    if (!shift) state.anchor = to;
    for (int row = 0; row < int(state.rows.size()); ++row) {
        bool in_range = row >= std::min(from, to) && row <= std::max(from, to);
        UINT focus = row == to ? UINT(LVIS_FOCUSED) : 0u;
        if (control)
            set_state(hwnd, state, row, focus, LVIS_FOCUSED);
        else
            set_state(hwnd, state, row, focus | (in_range ? UINT(LVIS_SELECTED) : 0u), LVIS_FOCUSED | LVIS_SELECTED);
    }
    ensure_visible(hwnd, state, to, false);
}

void key_down(HWND hwnd, listview_state& state, int key) {
    NMLVKEYDOWN notice;
    notice.wVKey = WORD(key);
    notify(hwnd, notice.hdr, LVN_KEYDOWN);
    if (!IsWindow(hwnd)) return;
    bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    int focused = focused_row(state);
    if (key == VK_SPACE && valid_row(state, focused)) {
        UINT selected = state.rows[size_t(focused)].state & LVIS_SELECTED;
        set_state(hwnd, state, focused, control && selected ? 0u : UINT(LVIS_SELECTED), LVIS_SELECTED);
        return;
    }
    if (icon_view(hwnd) && (key == VK_LEFT || key == VK_RIGHT)) key = key == VK_LEFT ? VK_UP : VK_DOWN;
    int page = std::max(1, (area_bottom(hwnd) - area_top(hwnd)) / row_height(hwnd));
    int to = entry_after_key(focused, int(state.rows.size()), page, key);
    if (to >= 0) move_focus(hwnd, state, to, control, shift);
}

// A letter moves to the next row whose first text begins with it.
void typed_letter(HWND hwnd, listview_state& state, unsigned int code_point) {
    CString letter = typed_character(code_point);
    if (letter.IsEmpty() || letter == " ") return;
    int row = next_matching(focused_row(state), int(state.rows.size()), [&](int i) {
        return utf8_starts_with_no_case(state.rows[size_t(i)].texts[0], letter);
    });
    if (row >= 0) move_focus(hwnd, state, row, false, false);
}

bool visible(HWND hwnd, const RECT& r) { return r.bottom > area_top(hwnd) && r.top < area_bottom(hwnd); }

// Each cell: the image centred at its top (4 pixels down, less in a tight spacing) and the
// text below it. A selected item's text is highlighted; with LVS_EX_BORDERSELECT its image is
// framed in the highlight colour as well.
void paint_icons(HWND hwnd, HDC hdc, const listview_state& state, bool focused) {
    const CImageList* images = image_list(state, LVSIL_NORMAL);
    SIZE image = image_size(state, LVSIL_NORMAL);
    bool always = GetWindowLong(hwnd, GWL_STYLE) & LVS_SHOWSELALWAYS;
    for (int row = 0; row < int(state.rows.size()); ++row) {
        RECT r = row_rect(hwnd, state, row);
        if (!visible(hwnd, r)) continue;
        const list_row& entry = state.rows[size_t(row)];
        RECT icon{r.left + (r.right - r.left - int(image.cx)) / 2, 0, 0, 0};
        icon.top = r.top + std::clamp((r.bottom - r.top - int(image.cy)) / 2, 0, 4);
        icon.right = icon.left + image.cx;
        icon.bottom = icon.top + image.cy;
        if (images) images->Draw(CDC::FromHandle(hdc), entry.image, POINT{icon.left, icon.top}, ILD_TRANSPARENT);
        bool selected = (entry.state & LVIS_SELECTED) && (focused || always);
        COLORREF highlight = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        if (selected && (state.ex_style & LVS_EX_BORDERSELECT)) {
            RECT border{icon.left - 1, icon.top - 1, icon.right + 1, icon.bottom + 1};
            HBRUSH brush = CreateSolidBrush(highlight);
            FrameRect(hdc, &border, brush);
            DeleteObject(brush);
        }
        const CString& text = entry.texts[0];
        if (text.IsEmpty()) continue;
        int text_top = std::max(int(icon.bottom), int(r.bottom) - row_height(hwnd));
        RECT t{r.left + 1, text_top, r.right - 1, text_top + row_height(hwnd)};
        if (selected) fill_solid(hdc, t, highlight);
        SetTextColor(hdc, GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawText(hdc, text, text.GetLength(), &t,
                 DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    listview_state& state = state_of(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    fill_solid(hdc, client, GetSysColor(COLOR_WINDOW));
    NMLVCUSTOMDRAW draw;
    draw.nmcd.hdc = hdc;
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    draw.nmcd.rc = client;
    bool ask = notify(hwnd, draw.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_NOTIFYITEMDRAW;
    bool focused = GetFocus() == hwnd;
    bool always = GetWindowLong(hwnd, GWL_STYLE) & LVS_SHOWSELALWAYS;
    if (icon_view(hwnd)) {
        paint_icons(hwnd, hdc, state, focused);
        EndPaint(hwnd, &paint_info);
        return;
    }
    const CImageList* small_images = image_list(state, LVSIL_SMALL);
    SIZE small = image_size(state, LVSIL_SMALL);
    std::vector<int> order = display_order(state);
    for (int row = 0; row < int(state.rows.size()); ++row) {
        if (!visible(hwnd, row_rect(hwnd, state, row))) continue;
        for (int column : order) {
            RECT r = cell_rect(hwnd, state, row, column, LVIR_LABEL);
            if (ask) {
                draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                draw.nmcd.rc = r;
                draw.nmcd.dwItemSpec = DWORD_PTR(row);
                draw.nmcd.uItemState = state.rows[size_t(row)].state;
                draw.nmcd.lItemlParam = state.rows[size_t(row)].data;
                draw.iSubItem = column;
                if (notify(hwnd, draw.nmcd.hdr, NM_CUSTOMDRAW) & CDRF_SKIPDEFAULT) continue;
            }
            // Without the focus the selection shows only with LVS_SHOWSELALWAYS, in the face colour.
            bool selected = (state.rows[size_t(row)].state & LVIS_SELECTED) && (focused || always) &&
                            (column == 0 || (state.ex_style & LVS_EX_FULLROWSELECT));
            if (selected) fill_solid(hdc, r, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            SetTextColor(hdc, GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            const CString& text = state.rows[size_t(row)].texts[size_t(column)];
            RECT t{r.left + 2, r.top, r.right - 2, r.bottom};
            if (column == 0 && has_check_boxes(state)) {
                int top = r.top + (r.bottom - r.top - 13) / 2;
                bool ticked = (state.rows[size_t(row)].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
                draw_check_box(hdc, RECT{r.left + 2, top, r.left + 15, top + 13}, ticked ? BST_CHECKED : BST_UNCHECKED,
                               IsWindowEnabled(hwnd));
                t.left = r.left + check_box_room + 2;
            }
            if (column == 0 && small_images) {
                small_images->Draw(CDC::FromHandle(hdc), state.rows[size_t(row)].image,
                                   POINT{t.left, r.top + (r.bottom - r.top - int(small.cy)) / 2}, ILD_TRANSPARENT);
                t.left += small.cx + 2;
            }
            DrawText(hdc, text, text.GetLength(), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    if (state.ex_style & LVS_EX_GRIDLINES) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(hdc, pen);
        for (int row = 0; row < int(state.rows.size()); ++row) {
            RECT r = row_rect(hwnd, state, row);
            if (!visible(hwnd, r)) continue;
            MoveToEx(hdc, r.left, r.bottom - 1, nullptr);
            LineTo(hdc, r.right, r.bottom - 1);
        }
        int bottom = state.rows.empty() ? 0 : row_rect(hwnd, state, int(state.rows.size()) - 1).bottom;
        int left = -column_scroll_of(hwnd, state);
        for (int column = 0; column < column_count(state) && bottom; ++column) {
            RECT c = column_rect(state, column);
            MoveToEx(hdc, left + c.right - 1, header_height(hwnd), nullptr);
            LineTo(hdc, left + c.right - 1, bottom);
        }
        SelectObject(hdc, old);
        DeleteObject(pen);
    }
    EndPaint(hwnd, &paint_info);
}

// The header spans the rows' width and moves sideways with the columns; the window's scroll bar
// records follow the positions. Rows, columns and the size change through many messages, so
// this runs after each.
void keep_in_step(HWND hwnd, listview_state& state) {
    if (state.placing || !IsWindow(state.header)) return;
    state.placing = true;
    shown_bars bars = wanted_bars(hwnd);
    ShowScrollBar(hwnd, SB_VERT, bars.vertical);
    ShowScrollBar(hwnd, SB_HORZ, bars.horizontal);
    int left = -column_scroll_of(hwnd, state);
    RECT wanted{left, 0, client_width(hwnd), header_height(hwnd)};
    const RECT& now = find_window(state.header)->rect;
    if (now.left != wanted.left || now.right != wanted.right || now.bottom != wanted.bottom || now.top != 0)
        MoveWindow(state.header, wanted.left, 0, wanted.right - wanted.left, wanted.bottom, TRUE);
    if (bool(IsWindowVisible(state.header)) == header_hidden(hwnd))
        ShowWindow(state.header, header_hidden(hwnd) ? SW_HIDE : SW_SHOW);
    SCROLLINFO vertical = vertical_info(hwnd, state), horizontal = horizontal_info(hwnd, state);
    vertical.fMask |= SIF_DISABLENOSCROLL;
    horizontal.fMask |= SIF_DISABLENOSCROLL;
    if (bars.vertical) SetScrollInfo(hwnd, SB_VERT, &vertical, FALSE);
    if (bars.horizontal) SetScrollInfo(hwnd, SB_HORZ, &horizontal, FALSE);
    state.placing = false;
}

LRESULT insert_column(listview_state& state, int index, const LVCOLUMN* column) {
    if (!column || index < 0) return -1;
    HDITEM item;
    item.mask = HDI_FORMAT;
    item.fmt = (column->mask & LVCF_FMT) ? column->fmt & LVCFMT_JUSTIFYMASK : LVCFMT_LEFT;
    if (column->mask & LVCF_WIDTH) item.mask |= HDI_WIDTH, item.cxy = column->cx;
    if (column->mask & LVCF_TEXT) item.mask |= HDI_TEXT, item.pszText = column->pszText;
    index = std::min(index, column_count(state));
    index = int(SendMessage(state.header, HDM_INSERTITEM, WPARAM(index), LPARAM(&item)));
    if (index >= 0 && column_count(state) > 1)
        for (list_row& row : state.rows) row.texts.insert(row.texts.begin() + index, CString());
    return index;
}

LRESULT get_column(const listview_state& state, int index, LVCOLUMN* column) {
    HDITEM item;
    item.mask = HDI_FORMAT | HDI_WIDTH | HDI_TEXT;
    item.pszText = column->pszText;
    item.cchTextMax = column->cchTextMax;
    if (!SendMessage(state.header, HDM_GETITEM, WPARAM(index), LPARAM(&item))) return FALSE;
    column->fmt = item.fmt & HDF_JUSTIFYMASK;
    column->cx = item.cxy;
    column->iSubItem = index;
    return TRUE;
}

LRESULT set_item(HWND hwnd, listview_state& state, const LVITEM* item) {
    if (!item || !valid_row(state, item->iItem) || item->iSubItem < 0 || item->iSubItem >= text_count(state))
        return FALSE;
    list_row& row = state.rows[size_t(item->iItem)];
    if (item->mask & LVIF_TEXT) row.texts[size_t(item->iSubItem)] = item->pszText ? item->pszText : "";
    if (item->iSubItem == 0 && (item->mask & LVIF_PARAM)) row.data = item->lParam;
    if (item->iSubItem == 0 && (item->mask & LVIF_IMAGE)) row.image = item->iImage;
    if (item->iSubItem == 0 && (item->mask & LVIF_STATE))
        set_state(hwnd, state, item->iItem, item->state, item->stateMask);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT get_item(const listview_state& state, LVITEM* item) {
    if (!item || !valid_row(state, item->iItem) || item->iSubItem < 0 || item->iSubItem >= text_count(state))
        return FALSE;
    const list_row& row = state.rows[size_t(item->iItem)];
    if (item->mask & LVIF_TEXT) copy_text(row.texts[size_t(item->iSubItem)], item->pszText, item->cchTextMax);
    if (item->mask & LVIF_PARAM) item->lParam = row.data;
    if (item->mask & LVIF_IMAGE) item->iImage = row.image;
    if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
    return TRUE;
}

LRESULT next_item(const listview_state& state, int start, UINT flags) {
    for (int row = start + 1; row < int(state.rows.size()); ++row) {
        UINT s = state.rows[size_t(row)].state;
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        return row;
    }
    return -1;
}

}  // namespace

// The row scrolled into view, and the middle of what shows of it; false when none does.
bool listview_entry_point(HWND hwnd, int row, POINT* screen) {
    listview_state& state = state_of(hwnd);
    if (!valid_row(state, row)) return false;
    ensure_visible(hwnd, state, row, false);
    keep_in_step(hwnd, state);
    RECT r = row_rect(hwnd, state, row);
    int left = std::max(0, int(r.left)), right = std::min(int(r.right), client_width(hwnd));
    int top = std::max(int(r.top), area_top(hwnd)), bottom = std::min(int(r.bottom), area_bottom(hwnd));
    if (right <= left || bottom <= top) return false;
    *screen = POINT{(left + right) / 2, (top + bottom) / 2};
    ClientToScreen(hwnd, screen);
    return true;
}

namespace {

LRESULT handle_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    listview_state& state = state_of(hwnd);
    int index = int(wparam);
    switch (message) {
        case WM_CREATE:
            state.header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE | HDS_BUTTONS, 0, 0, 0, 0, hwnd, 0,
                                          nullptr, nullptr);
            return 0;
        case WM_STYLECHANGED: {
            // Another view starts at its top, with the header only in report view.
            const auto* change = reinterpret_cast<const STYLESTRUCT*>(lparam);
            if (int(wparam) == GWL_STYLE && ((change->styleOld ^ change->styleNew) & LVS_TYPEMASK))
                state.scroll = state.column_scroll = 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case WM_SETFONT:
            DefWindowProc(hwnd, message, wparam, lparam);
            SendMessage(state.header, WM_SETFONT, wparam, lparam);
            return 0;
        case WM_NOTIFY: {
            // The columns follow their titles when these move or change.
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
            if (header->code == HDN_ENDDRAG || header->code == HDN_ITEMCHANGED) InvalidateRect(hwnd, nullptr, TRUE);
            // A click on a column's title is the list's own notice.
            if (header->code == HDN_ITEMCLICK && header->hwndFrom == state.header) {
                NMLISTVIEW notice;
                notice.iSubItem = reinterpret_cast<const NMHEADER*>(lparam)->iItem;
                notify(hwnd, notice.hdr, LVN_COLUMNCLICK);
                return 0;
            }
            return SendMessage(GetParent(hwnd), WM_NOTIFY, wparam, lparam);
        }
        case LVM_GETHEADER: return LRESULT(state.header);
        case LVM_SETIMAGELIST:
            if (index < 0 || index > 2) return 0;
            std::swap(state.image_lists[index], lparam);
            return lparam;
        case LVM_GETIMAGELIST: return index >= 0 && index <= 2 ? state.image_lists[index] : 0;
        case LVM_GETITEMCOUNT: return LRESULT(state.rows.size());
        case LVM_INSERTCOLUMN: return insert_column(state, index, reinterpret_cast<const LVCOLUMN*>(lparam));
        case LVM_DELETECOLUMN: {
            int columns = column_count(state);
            if (!SendMessage(state.header, HDM_DELETEITEM, wparam)) return FALSE;
            // The rows keep their first text when the last column goes.
            if (columns > 1)
                for (list_row& row : state.rows) row.texts.erase(row.texts.begin() + index);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case LVM_GETCOLUMN: return lparam ? get_column(state, index, reinterpret_cast<LVCOLUMN*>(lparam)) : FALSE;
        case LVM_GETCOLUMNWIDTH: {
            RECT r = column_rect(state, index);
            return r.right - r.left;
        }
        case LVM_SETCOLUMNWIDTH: {
            HDITEM item;
            item.mask = HDI_WIDTH;
            item.cxy = int(lparam);
            return SendMessage(state.header, HDM_SETITEM, wparam, LPARAM(&item));
        }
        case LVM_INSERTITEM: {
            auto* item = reinterpret_cast<const LVITEM*>(lparam);
            if (!item || item->iItem < 0 || item->iSubItem != 0) return -1;
            int row = std::min(item->iItem, int(state.rows.size()));
            list_row entry;
            entry.texts.resize(size_t(text_count(state)));
            if (has_check_boxes(state)) give_check_box(entry);
            state.rows.insert(state.rows.begin() + row, entry);
            LVITEM stored = *item;
            stored.iItem = row;
            set_item(hwnd, state, &stored);
            InvalidateRect(hwnd, nullptr, TRUE);
            return row;
        }
        case LVM_DELETEITEM:
            if (!valid_row(state, index)) return FALSE;
            state.rows.erase(state.rows.begin() + index);
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_DELETEALLITEMS:
            state.rows.clear();
            state.scroll = state.column_scroll = 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case LVM_SETITEM: return set_item(hwnd, state, reinterpret_cast<const LVITEM*>(lparam));
        case LVM_GETITEM: return get_item(state, reinterpret_cast<LVITEM*>(lparam));
        case LVM_SETITEMTEXT:
        case LVM_GETITEMTEXT: {
            auto* item = reinterpret_cast<LVITEM*>(lparam);
            if (!item) return FALSE;
            item->iItem = index;
            item->mask = LVIF_TEXT;
            if (message == LVM_SETITEMTEXT) return set_item(hwnd, state, item);
            return get_item(state, item) ? LRESULT(strlen(item->pszText ? item->pszText : "")) : 0;
        }
        case LVM_SETITEMSTATE: {
            auto* item = reinterpret_cast<const LVITEM*>(lparam);
            if (!item) return FALSE;
            if (index == -1) {
                for (int row = 0; row < int(state.rows.size()); ++row)
                    set_state(hwnd, state, row, item->state, item->stateMask);
                return TRUE;
            }
            if (!valid_row(state, index)) return FALSE;
            set_state(hwnd, state, index, item->state, item->stateMask);
            return TRUE;
        }
        case LVM_GETITEMSTATE: return valid_row(state, index) ? LRESULT(state.rows[size_t(index)].state & lparam) : 0;
        case LVM_GETNEXTITEM: return next_item(state, index, UINT(lparam));
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(state.rows.begin(), state.rows.end(),
                                 [](const list_row& row) { return row.state & LVIS_SELECTED; });
        case LVM_GETITEMRECT:
        case LVM_GETSUBITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lparam);
            int column = message == LVM_GETITEMRECT ? 0 : rect->top;
            if (!valid_row(state, index) || column < 0 || column >= std::max(1, column_count(state))) return FALSE;
            int part = rect->left;
            *rect = column_count(state) ? cell_rect(hwnd, state, index, column, part) : row_rect(hwnd, state, index);
            return TRUE;
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lparam);
            if (!info) return -1;
            *info = hit_test(hwnd, state, info->pt);
            return info->iItem;
        }
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            DWORD old = state.ex_style;
            DWORD mask = wparam ? DWORD(wparam) : ~DWORD(0);
            state.ex_style = (state.ex_style & ~mask) | (DWORD(lparam) & mask);
            if (has_check_boxes(state))
                for (list_row& row : state.rows) give_check_box(row);
            InvalidateRect(hwnd, nullptr, TRUE);
            LONG header_style = GetWindowLong(state.header, GWL_STYLE) & ~LONG(HDS_DRAGDROP);
            if (state.ex_style & LVS_EX_HEADERDRAGDROP) header_style |= HDS_DRAGDROP;
            SetWindowLong(state.header, GWL_STYLE, header_style);
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return state.ex_style;
        case LVM_ENSUREVISIBLE: return ensure_visible(hwnd, state, index, lparam != 0);
        case LVM_SCROLL: scroll_by(hwnd, state, int(wparam), int(lparam)); return TRUE;
        case WM_VSCROLL: scroll_request(hwnd, state, SB_VERT, wparam); return 0;
        case WM_HSCROLL: scroll_request(hwnd, state, SB_HORZ, wparam); return 0;
        case WM_MOUSEWHEEL: scroll_wheel(hwnd, state, wparam); return 0;
        case LVM_SETICONSPACING: return set_icon_spacing(hwnd, state, lparam);
        case LVM_APPROXIMATEVIEWRECT: return approximate_view_rect(hwnd, state, wparam, lparam);
        // Kept for the hover selection of LVS_EX_TRACKSELECT, which this list does not do.
        case LVM_SETHOVERTIME: std::swap(state.hover_time, lparam); return lparam;
        case LVM_GETHOVERTIME: return state.hover_time;
        case LVM_GETCOLUMNORDERARRAY: return SendMessage(state.header, HDM_GETORDERARRAY, wparam, lparam);
        case LVM_SETCOLUMNORDERARRAY:
            InvalidateRect(hwnd, nullptr, TRUE);
            return SendMessage(state.header, HDM_SETORDERARRAY, wparam, lparam);
        case WM_KEYDOWN: key_down(hwnd, state, int(wparam)); return 0;
        case WM_CHAR: typed_letter(hwnd, state, unsigned(wparam)); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_LBUTTONDOWN: click(hwnd, state, message, wparam, lparam, NM_CLICK); return 0;
        case WM_LBUTTONDBLCLK: click(hwnd, state, message, wparam, lparam, NM_DBLCLK); return 0;
        case WM_RBUTTONDOWN: click(hwnd, state, message, wparam, lparam, NM_RCLICK); return 0;
        case WM_PAINT: paint(hwnd); return 0;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace

LRESULT listview_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = handle_message(hwnd, message, wparam, lparam);
    if (!leaves_layout(message))
        if (listview_state* state = window_extra_of<listview_state>(hwnd)) keep_in_step(hwnd, *state);
    return result;
}
