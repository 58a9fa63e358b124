// Tree views: items in a tree with text, state (selected, expanded, check image) and
// item data; expanding, selecting and hit testing, drawn one line per visible item. The rows
// scroll vertically by whole rows to bring an item into view, by the window's scroll bar
// requests and by the wheel; the top row stays with its item when rows above it open or close.
// While the rows overflow, the tree shows its vertical scroll bar (in the window's non-client
// area), unless it has TVS_NOSCROLL. The keys move the selection, open and close items; the
// selected item is highlighted with a focus frame while the tree has the focus.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/control_drawing.h"
#include "platform/control_items.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/text_field.h"
#include "platform/tree_view.h"
#include "platform/utf8_text.h"
#include "platform/window_internal.h"
#include "platform/input_script.h"

namespace {

// Pixels per tree level. The button and check box columns are each one indent wide too, so
// layout_row places every part of a row in multiples of it.
constexpr int indent = 16;

// One item, named by its key and not by its address. The parent key and the children list describe
// the same link from both ends, so inserting and deleting must change both together.
struct tree_node {
    CString text;
    UINT state = 0;
    LPARAM data = 0;
    int image = 0;
    uintptr_t parent = 0;
    // Keys in display order. Each must exist in tree_state::nodes, since collect_visible looks
    // children up with operator[], which would add an empty node for an unknown key.
    std::vector<uintptr_t> children;
};

// The per-window data. The selection is kept twice, as the selected key and as the TVIS_SELECTED
// bit of that node; select_item is the one place that sets the bit, while insert_item and set_item
// mask it out of what callers pass.
struct tree_state : window_extra {
    // A map, so a pointer to a node survives the insertion of others and the deletion of others,
    // and is lost only when that node itself is erased.
    std::map<uintptr_t, tree_node> nodes;
    std::vector<uintptr_t> roots;
    // Counts up from 1, because key 0 means no item, or the root level when it is a parent.
    // Clearing the tree does not reset it, so a handle kept from before does not match a newly
    // inserted item.
    uintptr_t next_key = 1;
    uintptr_t selected = 0;
    uintptr_t top = 0;  // the item of the first row shown; 0 for the first item
    CImageList* images = nullptr;  // the normal image list, not owned
    bool updating_bar = false;  // the scroll bar record is being brought in step
};

// Creates the state on first use. The window must exist, since the record is used without a check,
// and the cast relies on the extra data of a tree window being a tree_state.
tree_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<tree_state>();
    return *static_cast<tree_state*>(record->extra.get());
}

uintptr_t key_of(HTREEITEM item) { return reinterpret_cast<uintptr_t>(item); }
HTREEITEM handle_of(uintptr_t key) { return reinterpret_cast<HTREEITEM>(key); }

tree_node* node_of(tree_state& state, uintptr_t key) {
    auto found = state.nodes.find(key);
    return found == state.nodes.end() ? nullptr : &found->second;
}

// Returns the list itself, so edits through the reference change the tree. Key 0 has no node and
// therefore gives the root list, and so does an unknown key; insert_item checks the parent before
// it gets here.
std::vector<uintptr_t>& siblings_of(tree_state& state, uintptr_t parent) {
    tree_node* node = node_of(state, parent);
    return node ? node->children : state.roots;
}

// The visible items in display order, with their depth.
void collect_visible(tree_state& state, const std::vector<uintptr_t>& keys, int depth,
                     std::vector<std::pair<uintptr_t, int>>& out) {
    // Depth-first: with A (expanded, child B) and C as roots the result is (A,0), (B,1), (C,0).
    // Below a collapsed item nothing is listed, even where a descendant is itself marked expanded.
    for (uintptr_t key : keys) {
        out.emplace_back(key, depth);
        tree_node& node = state.nodes[key];
        if (node.state & TVIS_EXPANDED) collect_visible(state, node.children, depth + 1, out);
    }
}

using row_list = std::vector<std::pair<uintptr_t, int>>;

row_list visible_items(tree_state& state) {
    row_list out;
    collect_visible(state, state.roots, 0, out);
    return out;
}

// A linear search; -1 means the item is unknown, is key 0, or lies in a collapsed branch.
int row_index(const row_list& rows, uintptr_t key) {
    auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == key; });
    return at == rows.end() ? -1 : int(at - rows.begin());
}

// The item-rectangle request carries the item's handle in the rectangle's first bytes.
uintptr_t key_in_rect(const RECT& rect) {
    uintptr_t key = 0;
    // Copied bytewise, because reading a RECT through a uintptr_t pointer would break the aliasing
    // rules and possibly the alignment.
    std::memcpy(&key, static_cast<const void*>(&rect), sizeof key);
    return key;
}

// The counterpart of key_in_rect. The reply to the request overwrites the same bytes, so the key
// has to be put in again before every request.
void put_key_in_rect(RECT& rect, uintptr_t key) { std::memcpy(static_cast<void*>(&rect), &key, sizeof key); }

int row_height(HWND hwnd) { return control_line_height(hwnd) + 2; }

int client_height(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return client.bottom;
}

// The rows that fit whole in the client area, at least one.
int page_rows(HWND hwnd) { return std::max(1, client_height(hwnd) / row_height(hwnd)); }

bool scrolls(HWND hwnd) { return !(DWORD(GetWindowLongPtr(hwnd, GWL_STYLE)) & TVS_NOSCROLL); }

// The row shown first: the top item's, or its nearest shown ancestor's while a closed branch
// hides it, no farther down than the last whole page allows.
int top_row(HWND hwnd, tree_state& state, const row_list& rows) {
    if (!scrolls(hwnd)) return 0;
    int row = -1;
    // Climbs from the top item to its parents until one has a row. A top of 0, or a key that no
    // longer exists, leaves the row at -1, which the clamp below turns into the first row.
    for (uintptr_t key = state.top; key && row < 0;) {
        row = row_index(rows, key);
        tree_node* node = node_of(state, key);
        key = node ? node->parent : 0;
    }
    // With 20 rows and 5 to a page the last allowed top is row 15, so a top item at row 18 still
    // shows rows 15 to 19. When all rows fit, the upper bound is 0.
    return std::clamp(row, 0, std::max(0, int(rows.size()) - page_rows(hwnd)));
}


// The window's vertical scroll bar record counts rows.
SCROLLINFO scroll_info(HWND hwnd, tree_state& state, const row_list& rows) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range includes its end, hence the last row's index and not the count: 20 rows give nMax
    // 19, and with a page of 5 the thumb stops at 19 - 5 + 1 = 15, the same limit top_row keeps.
    // An empty tree gives -1.
    info.nMax = int(rows.size()) - 1;
    info.nPage = UINT(page_rows(hwnd));
    info.nPos = top_row(hwnd, state, rows);
    return info;
}

// A request of the scroll bar (the thumb's row in the high word) or a wheel turn.
void scroll_rows(HWND hwnd, int request, int thumb) {
    tree_state& state = state_of(hwnd);
    row_list rows = visible_items(state);
    if (rows.empty() || !scrolls(hwnd)) return;
    int row = scrolled_position(scroll_info(hwnd, state, rows), request, thumb, 1);
    // The item is stored, not the row number, so the view stays with it when rows above come or
    // go. The clamp keeps the index inside the list, which is known not to be empty here.
    state.top = rows[size_t(std::clamp(row, 0, int(rows.size()) - 1))].first;
    InvalidateRect(hwnd, nullptr, TRUE);
}

void scroll_wheel(HWND hwnd, WPARAM wparam) {
    tree_state& state = state_of(hwnd);
    row_list rows = visible_items(state);
    // Passed on as a thumb position, that is, as an absolute row counted from the present top. The
    // cast to short keeps the sign of the turn: a high word of 0xFF88 means -120, not 65416. A
    // target outside the rows is clamped in scroll_rows.
    scroll_rows(hwnd, SB_THUMBPOSITION, top_row(hwnd, state, rows) + wheel_lines(short(HIWORD(wparam))));
}

// After rows went away, the item shown first becomes the top, so the position stays in range.
void settle_top(HWND hwnd, tree_state& state) {
    row_list rows = visible_items(state);
    // Stores the row top_row settled on. If a closed branch hid the old top, its shown ancestor
    // replaces it for good, and reopening the branch does not make the view jump back.
    state.top = rows.empty() ? 0 : rows[size_t(top_row(hwnd, state, rows))].first;
}

// Scrolls the least that shows the whole row of a shown item; true when it scrolled.
bool scroll_to(HWND hwnd, uintptr_t key) {
    tree_state& state = state_of(hwnd);
    row_list rows = visible_items(state);
    int row = row_index(rows, key);
    if (row < 0 || !scrolls(hwnd)) return false;
    int top = top_row(hwnd, state, rows), page = page_rows(hwnd);
    // With top 3 and a page of 5, rows 3 to 7 are whole. Row 1 makes the top 1, row 9 makes it 9 -
    // 5 + 1 = 5 so that it becomes the last whole row, and row 6 changes nothing.
    int wanted = row < top ? row : row >= top + page ? row - page + 1 : top;
    if (wanted == top) return false;
    state.top = rows[size_t(wanted)].first;
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// Where the parts of a visible row lie: its first indent column and the label's left.
struct row_layout {
    int button_left;
    int check_left;
    int image_left;
    int label_left;
};

// A tree without an image list gives a zero size, which layout_row takes to mean that there is no
// image column.
SIZE image_size(HWND hwnd) {
    SIZE size{0, 0};
    if (CImageList* images = state_of(hwnd).images) images->GetImageSize(&size);
    return size;
}

row_layout layout_row(HWND hwnd, int depth) {
    DWORD style = DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
    int level = depth + ((style & TVS_LINESATROOT) ? 1 : 0);
    row_layout row;
    // For a root item without TVS_LINESATROOT the level is 0 and this is -16, left of the client
    // area; paint draws no button there.
    row.button_left = (level - 1) * indent;
    row.check_left = level * indent;
    row.image_left = row.check_left + ((style & TVS_CHECKBOXES) ? indent : 0);
    const int image_width = int(image_size(hwnd).cx);
    // Example: depth 1 with TVS_LINESATROOT, check boxes and 16-pixel images gives level 2, button
    // 16, check box 32, image 48 and label 48 + 18 + 2 = 68. Without images the label starts at
    // 50.
    row.label_left = row.image_left + (image_width > 0 ? image_width + 2 : 0) + 2;
    return row;
}

// item_rect, hit_test and paint all measure labels here, so the highlighted area, the reported
// rectangle and the clickable area agree. The control's font is selected first, as a fresh device
// context would measure with its default font.
int text_width(HWND hwnd, const CString& text) {
    HDC hdc = GetDC(hwnd);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT))) SelectObject(hdc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32(hdc, text, text.GetLength(), &size);
    ReleaseDC(hwnd, hdc);
    return size.cx;
}

// Sends to the parent and waits for the answer. The parent's handler may insert, delete or select
// items meanwhile, so node pointers taken before the call have to be looked up again after it. For
// the TVN_...ING codes a nonzero answer refuses the change.
LRESULT notify(HWND hwnd, NMTREEVIEW& info, UINT code) {
    info.hdr.hwndFrom = hwnd;
    info.hdr.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    info.hdr.code = code;
    return SendMessage(GetParent(hwnd), WM_NOTIFY, WPARAM(info.hdr.idFrom), LPARAM(&info));
}

// A snapshot for notifications: later changes to the node do not reach it, so callers take a new
// one after a change. Key 0 gives a record with a null handle.
TVITEM item_record(tree_state& state, uintptr_t key) {
    TVITEM item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = handle_of(key);
    if (tree_node* node = node_of(state, key)) item.state = node->state, item.lParam = node->data;
    return item;
}

// Declared ahead for reveal_item, which opens branches through it so that the parent is notified
// as for any other expansion.
bool expand_item(HWND hwnd, uintptr_t key, UINT code);

// Opens the collapsed branches that hold an item, outermost first; true when it opened one.
bool reveal_item(HWND hwnd, uintptr_t key) {
    tree_state& state = state_of(hwnd);
    std::vector<uintptr_t> ancestors;
    // Gathers keys from the nearest parent outwards; the loop below runs backwards to open the
    // outermost first. Keys are kept instead of pointers because the parent may delete items while
    // it is notified of an expansion.
    for (tree_node* node = node_of(state, key); node && node->parent; node = node_of(state, node->parent))
        ancestors.push_back(node->parent);
    bool opened = false;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        tree_node* node = node_of(state, *it);
        if (!node || (node->state & TVIS_EXPANDED)) continue;
        expand_item(hwnd, *it, TVE_EXPAND);
        opened = true;
    }
    return opened;
}

// True only when it scrolled without opening a branch.
bool ensure_visible(HWND hwnd, uintptr_t key) {
    if (!node_of(state_of(hwnd), key)) return false;
    bool opened = reveal_item(hwnd, key);
    // The scroll stands first on purpose: with the operands swapped, an opened branch would end
    // the evaluation before the row was brought into view.
    return scroll_to(hwnd, key) && !opened;
}

// The selected item shows: its branches open and its row scrolls into view.
bool select_item(HWND hwnd, uintptr_t key, UINT action) {
    tree_state& state = state_of(hwnd);
    // Key 0 is accepted and clears the selection; an unknown key is refused before anything
    // changes.
    if (key && !node_of(state, key)) return false;
    // Selecting the selected item again sends no notifications; it only brings its row back into
    // view.
    if (key == state.selected) {
        scroll_to(hwnd, key);
        return true;
    }
    reveal_item(hwnd, key);
    NMTREEVIEW info;
    info.action = action;
    info.itemOld = item_record(state, state.selected);
    info.itemNew = item_record(state, key);
    // Asked before the selection changes, so a refusal leaves the old item selected. Both records
    // still show the states from before the change.
    if (notify(hwnd, info, TVN_SELCHANGING)) return false;
    if (tree_node* old = node_of(state, state.selected)) old->state &= ~TVIS_SELECTED;
    state.selected = key;
    if (tree_node* node = node_of(state, key)) node->state |= TVIS_SELECTED;
    scroll_to(hwnd, key);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Taken again so that TVN_SELCHANGED reports the new item with its selected bit set; itemOld
    // keeps the state from before the change.
    info.itemNew = item_record(state, key);
    notify(hwnd, info, TVN_SELCHANGED);
    return true;
}

bool expand_item(HWND hwnd, uintptr_t key, UINT code) {
    tree_state& state = state_of(hwnd);
    tree_node* node = node_of(state, key);
    if (!node) return false;
    bool open = (node->state & TVIS_EXPANDED) != 0;
    // TVE_TOGGLE inverts the present state and TVE_EXPAND opens; every other code closes. An item
    // already in the wanted state returns true below without notifying the parent.
    bool wanted = code == TVE_TOGGLE ? !open : code == TVE_EXPAND;
    if (wanted == open) return true;
    NMTREEVIEW info;
    info.action = wanted ? TVE_EXPAND : TVE_COLLAPSE;
    info.itemNew = item_record(state, key);
    if (notify(hwnd, info, TVN_ITEMEXPANDING)) return false;
    // Looked up again because the parent may have deleted the item while handling
    // TVN_ITEMEXPANDING. Children it inserted at that moment are fine and show as soon as the flag
    // is set.
    node = node_of(state, key);
    if (!node) return false;
    node->state = wanted ? node->state | TVIS_EXPANDED : node->state & ~TVIS_EXPANDED;
    // Needed only on closing, which can hide the top item. Opening just adds rows, and the top is
    // remembered as an item.
    if (!wanted) settle_top(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    info.itemNew = item_record(state, key);
    notify(hwnd, info, TVN_ITEMEXPANDED);
    return true;
}

// Climbs the parents from the item. The branch's own root counts as inside it; key 0 is in no
// branch.
bool inside_branch(tree_state& state, uintptr_t item, uintptr_t branch) {
    for (uintptr_t key = item; key;) {
        if (key == branch) return true;
        tree_node* node = node_of(state, key);
        key = node ? node->parent : 0;
    }
    return false;
}

// Before a branch is deleted: when the first row shown goes with it, the row after the
// branch (else the one before it) becomes the top.
void keep_top_outside(HWND hwnd, tree_state& state, uintptr_t branch) {
    // Settling first makes the top a shown item. If it then lies in the branch, the branch's root
    // is an ancestor of a shown row or that row itself, so row_index below is sure to find it.
    settle_top(hwnd, state);
    if (!inside_branch(state, state.top, branch)) return;
    row_list rows = visible_items(state);
    // The branch's rows are those that follow its root with a greater depth. With depths 0, 1, 2,
    // 1, 0 and the branch at row 1, the search skips row 2 and stops at row 3, the new top.
    int first = row_index(rows, branch), after = first + 1;
    while (after < int(rows.size()) && rows[size_t(after)].second > rows[size_t(first)].second) ++after;
    state.top = after < int(rows.size()) ? rows[size_t(after)].first : first > 0 ? rows[size_t(first - 1)].first : 0;
}

void delete_node(tree_state& state, uintptr_t key) {
    tree_node* node = node_of(state, key);
    if (!node) return;
    // Runs over a copy, because each recursive call removes the child from this node's own list
    // and would invalidate the iteration.
    for (uintptr_t child : std::vector<uintptr_t>(node->children)) delete_node(state, child);
    auto& siblings = siblings_of(state, node->parent);
    // Children go before their parent, so the parent's list still exists here. The key leaves that
    // list before the node is erased, so no list ever names a missing node.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), key), siblings.end());
    if (state.selected == key) state.selected = 0;
    state.nodes.erase(key);
}

LRESULT insert_item(HWND hwnd, const TVINSERTSTRUCT* insert) {
    tree_state& state = state_of(hwnd);
    if (!insert) return 0;
    // Both TVI_ROOT and a null parent become key 0, the root level. A parent that is neither of
    // these nor an existing item makes the insertion fail with 0.
    uintptr_t parent = insert->hParent == TVI_ROOT ? 0 : key_of(insert->hParent);
    if (parent && !node_of(state, parent)) return 0;
    uintptr_t key = state.next_key++;
    tree_node node;
    node.parent = parent;
    const TVITEM& item = insert->item;
    if ((item.mask & TVIF_TEXT) && item.pszText) node.text = item.pszText;
    if (item.mask & TVIF_PARAM) node.data = item.lParam;
    if (item.mask & TVIF_IMAGE) node.image = item.iImage;
    // Only the bits named in stateMask are taken, and never the selected bit, since a second node
    // carrying it would be out of step with state.selected.
    if (item.mask & TVIF_STATE) node.state = item.state & item.stateMask & ~UINT(TVIS_SELECTED);
    // The check box state is an image index in the bits from 12 up: 1 is unchecked, 2 is checked.
    // An item that comes without an index starts unchecked, as 0x1000.
    if ((DWORD(GetWindowLongPtr(hwnd, GWL_STYLE)) & TVS_CHECKBOXES) && !(node.state & TVIS_STATEIMAGEMASK))
        node.state |= 1u << 12;
    state.nodes[key] = node;
    auto& siblings = siblings_of(state, parent);
    // The end is the default, used for TVI_LAST and also when hInsertAfter is not among the
    // siblings.
    auto place = siblings.end();
    if (insert->hInsertAfter == TVI_FIRST) {
        place = siblings.begin();
    } else if (insert->hInsertAfter != TVI_LAST) {
        auto after = std::find(siblings.begin(), siblings.end(), key_of(insert->hInsertAfter));
        if (after != siblings.end()) place = after + 1;
    }
    siblings.insert(place, key);
    InvalidateRect(hwnd, nullptr, TRUE);
    return LRESULT(key);
}

uintptr_t next_item(HWND hwnd, tree_state& state, uintptr_t key, UINT code) {
    tree_node* node = node_of(state, key);
    switch (code) {
    case TVGN_ROOT: return state.roots.empty() ? 0 : state.roots.front();
    case TVGN_CARET: return state.selected;
    case TVGN_FIRSTVISIBLE: {
        row_list rows = visible_items(state);
        return rows.empty() ? 0 : rows[size_t(top_row(hwnd, state, rows))].first;
    }
    case TVGN_CHILD:
        // A null item stands for the invisible root, so a walk through the tree can begin without
        // a handle.
        if (!key) return state.roots.empty() ? 0 : state.roots.front();
        return node && !node->children.empty() ? node->children.front() : 0;
    case TVGN_PARENT: return node ? node->parent : 0;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        if (!node) return 0;
        auto& siblings = siblings_of(state, node->parent);
        auto at = std::find(siblings.begin(), siblings.end(), key);
        // The position is compared before it is read: the last sibling has no next and gives 0, as
        // the first has no previous.
        if (code == TVGN_NEXT) return at + 1 < siblings.end() ? *(at + 1) : 0;
        return at > siblings.begin() ? *(at - 1) : 0;
    }
    default: return 0;
    }
}

LRESULT get_item(tree_state& state, TVITEM* item) {
    tree_node* node = item ? node_of(state, key_of(item->hItem)) : nullptr;
    if (!node) return FALSE;
    if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // Leaves one byte for the terminator: a buffer of 8 receives at most 7 bytes of text and
        // the closing zero.
        size_t length = std::min(size_t(item->cchTextMax - 1), size_t(node->text.GetLength()));
        std::memcpy(item->pszText, node->text.c_str(), length);
        item->pszText[length] = 0;
    }
    // A stateMask of 0 asks for all the bits, so a caller who wants none has to mask the answer,
    // as CTreeCtrl::GetItemState does.
    if (item->mask & TVIF_STATE) item->state = node->state & (item->stateMask ? item->stateMask : ~0u);
    if (item->mask & TVIF_PARAM) item->lParam = node->data;
    if (item->mask & TVIF_IMAGE) item->iImage = node->image;
    item->cChildren = int(node->children.size());
    return TRUE;
}

LRESULT set_item(HWND hwnd, tree_state& state, const TVITEM* item) {
    tree_node* node = item ? node_of(state, key_of(item->hItem)) : nullptr;
    if (!node) return FALSE;
    if ((item->mask & TVIF_TEXT) && item->pszText) node->text = item->pszText;
    if (item->mask & TVIF_PARAM) node->data = item->lParam;
    if (item->mask & TVIF_IMAGE) node->image = item->iImage;
    if (item->mask & TVIF_STATE) {
        UINT mask = item->stateMask & ~UINT(TVIS_SELECTED);
        // Replaces just the masked bits. SetCheck passes only the check image bits, for example,
        // and so leaves the item expanded or collapsed as it was.
        node->state = (node->state & ~mask) | (item->state & mask);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

bool item_rect(HWND hwnd, uintptr_t key, RECT* rect, bool text_only) {
    tree_state& state = state_of(hwnd);
    auto rows = visible_items(state);
    int height = row_height(hwnd);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].first != key) continue;
        // Counted from the top row, so an item scrolled out of view still gets a rectangle: row 2
        // with top 5 and rows of 18 pixels starts at -54. Only items without a row make the
        // function return false.
        int top = (int(i) - top_row(hwnd, state, rows)) * height;
        RECT client;
        GetClientRect(hwnd, &client);
        *rect = RECT{0, top, client.right, top + height};
        if (text_only) {
            row_layout row = layout_row(hwnd, rows[i].second);
            rect->left = row.label_left;
            // The 4 pixels are room beside the text; paint starts the text 2 pixels inside the
            // label.
            rect->right = row.label_left + text_width(hwnd, state.nodes[key].text) + 4;
        }
        return true;
    }
    return false;
}

uintptr_t hit_test(HWND hwnd, POINT point, UINT& flags) {
    tree_state& state = state_of(hwnd);
    auto rows = visible_items(state);
    // Tested before the division, which rounds towards zero: at y = -5 with 18-pixel rows it would
    // give 0 and hit the first row.
    bool inside = point.y >= 0 && point.y < client_height(hwnd);
    int index = inside ? point.y / row_height(hwnd) + top_row(hwnd, state, rows) : -1;
    flags = TVHT_NOWHERE;
    if (index < 0 || index >= int(rows.size())) return 0;
    uintptr_t key = rows[size_t(index)].first;
    row_layout row = layout_row(hwnd, rows[size_t(index)].second);
    DWORD style = DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
    int label_right = row.label_left + text_width(hwnd, state.nodes[key].text) + 4;
    // The parts are tested from right to left, so each test needs only its left edge and depends
    // on the ones before it having failed. The item is returned for its indent and for the space
    // right of its label too, so callers must look at flags before acting.
    if (point.x >= row.label_left && point.x < label_right) flags = TVHT_ONITEMLABEL;
    else if (point.x >= label_right) flags = TVHT_ONITEMRIGHT;
    else if (state.images && point.x >= row.image_left) flags = TVHT_ONITEMICON;
    else if ((style & TVS_CHECKBOXES) && point.x >= row.check_left) flags = TVHT_ONITEMSTATEICON;
    else if ((style & TVS_HASBUTTONS) && point.x >= row.button_left && !state.nodes[key].children.empty())
        flags = TVHT_ONITEMBUTTON;
    else flags = TVHT_ONITEMINDENT;
    return key;
}

void toggle_check(HWND hwnd, uintptr_t key) {
    tree_node* node = node_of(state_of(hwnd), key);
    if (!node) return;
    UINT image = (node->state & TVIS_STATEIMAGEMASK) >> 12;
    // Index 2 goes to 1 and everything else to 2, so 0x1000 becomes 0x2000 and back. The other
    // state bits are kept, and the parent gets no notification from here.
    node->state = (node->state & ~UINT(TVIS_STATEIMAGEMASK)) | ((image == 2 ? 1u : 2u) << 12);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void on_button(HWND hwnd, LPARAM lparam, bool right, bool twice) {
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    POINT screen = point;
    ClientToScreen(hwnd, &screen);
    // The NMHDR sent below carries no coordinates; with the cursor placed at the message's point,
    // a parent that asks for the cursor position gets the spot that was clicked.
    SetCursorPos(screen.x, screen.y);
    UINT flags = 0;
    uintptr_t key = hit_test(hwnd, point, flags);
    SetFocus(hwnd);
    NMHDR header;
    header.hwndFrom = hwnd;
    header.idFrom = UINT_PTR(GetDlgCtrlID(hwnd));
    // A right click only tells the parent; selection, branches and check boxes stay as they are.
    if (right) {
        header.code = NM_RCLICK;
        SendMessage(GetParent(hwnd), WM_NOTIFY, WPARAM(header.idFrom), LPARAM(&header));
        return;
    }
    if (key && flags == TVHT_ONITEMBUTTON) expand_item(hwnd, key, TVE_TOGGLE);
    else if (key && flags == TVHT_ONITEMSTATEICON) toggle_check(hwnd, key);
    else if (key && (flags & TVHT_ONITEM)) select_item(hwnd, key, TVC_BYMOUSE);
    if (twice && key && (flags & TVHT_ONITEM)) expand_item(hwnd, key, TVE_TOGGLE);
    // Sent after the action, so the parent's handler already finds the new selection, check mark
    // or branch state.
    header.code = twice ? NM_DBLCLK : NM_CLICK;
    SendMessage(GetParent(hwnd), WM_NOTIFY, WPARAM(header.idFrom), LPARAM(&header));
}

// The keys: Up, Down, Home, End and the page keys move the selection; Right opens an item or
// goes to its first child, Left closes it or goes to its parent; Space toggles a check box.
void on_key(HWND hwnd, WPARAM key) {
    tree_state& state = state_of(hwnd);
    row_list rows = visible_items(state);
    tree_node* node = node_of(state, state.selected);
    // An expanded item without children does not count as open, so Left goes straight to its
    // parent instead of closing nothing.
    bool open = node && (node->state & TVIS_EXPANDED) && !node->children.empty();
    if (key == VK_RIGHT && node) {
        if (open)
            select_item(hwnd, node->children.front(), TVC_BYKEYBOARD);
        else
            expand_item(hwnd, state.selected, TVE_EXPAND);
        return;
    }
    if (key == VK_LEFT && node) {
        if (open)
            expand_item(hwnd, state.selected, TVE_COLLAPSE);
        else if (node->parent)
            select_item(hwnd, node->parent, TVC_BYKEYBOARD);
        return;
    }
    if (key == VK_SPACE && node && (DWORD(GetWindowLongPtr(hwnd, GWL_STYLE)) & TVS_CHECKBOXES)) {
        toggle_check(hwnd, state.selected);
        return;
    }
    // With nothing selected, or the selected item hidden, the starting row is -1. A negative
    // result means that no row is to be selected, and the key has no effect.
    int next = entry_after_key(row_index(rows, state.selected), int(rows.size()), page_rows(hwnd), int(key));
    if (next >= 0) select_item(hwnd, rows[size_t(next)].first, TVC_BYKEYBOARD);
}

// A letter selects the next shown item whose text begins with it.
void on_letter(HWND hwnd, unsigned int code_point) {
    tree_state& state = state_of(hwnd);
    CString letter = typed_character(code_point);
    // Space is left out because on_key uses it for the check box.
    if (letter.IsEmpty() || letter == " ") return;
    row_list rows = visible_items(state);
    int row = next_matching(row_index(rows, state.selected), int(rows.size()), [&](int i) {
        return utf8_starts_with_no_case(state.nodes[rows[size_t(i)].first].text, letter);
    });
    if (row >= 0) select_item(hwnd, rows[size_t(row)].first, TVC_BYKEYBOARD);
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT client;
    GetClientRect(hwnd, &client);
    fill_solid(hdc, client, GetSysColor(COLOR_WINDOW));
    tree_state& state = state_of(hwnd);
    DWORD style = DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
    int height = row_height(hwnd);
    auto rows = visible_items(state);
    const int first = top_row(hwnd, state, rows);
    const bool focused = GetFocus() == hwnd;
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    // Goes on while a row's upper edge is inside the client area, so a partly visible last row is
    // drawn too: 100 pixels hold six 18-pixel rows, the last starting at 90, although page_rows
    // counts five.
    for (size_t i = size_t(first); i < rows.size() && (int(i) - first) * height < client.bottom; ++i) {
        tree_node& node = state.nodes[rows[i].first];
        row_layout row = layout_row(hwnd, rows[i].second);
        int top = (int(i) - first) * height, middle = top + height / 2;
        if ((style & TVS_HASBUTTONS) && !node.children.empty() && row.button_left >= 0) {
            RECT box{row.button_left + 3, middle - 4, row.button_left + 12, middle + 5};
            FrameRect(hdc, &box, frame);
            RECT dash{box.left + 2, middle, box.right - 2, middle + 1};
            fill_solid(hdc, dash, GetSysColor(COLOR_WINDOWTEXT));
            // The dash alone is the minus of an open branch; this upright bar through the middle
            // of the 9-pixel box turns it into a plus.
            if (!(node.state & TVIS_EXPANDED)) {
                RECT bar{row.button_left + 7, box.top + 2, row.button_left + 8, box.bottom - 2};
                fill_solid(hdc, bar, GetSysColor(COLOR_WINDOWTEXT));
            }
        }
        if (style & TVS_CHECKBOXES) {
            RECT box{row.check_left + 2, middle - 6, row.check_left + 14, middle + 6};
            FrameRect(hdc, &box, frame);
            if ((node.state & TVIS_STATEIMAGEMASK) >> 12 == 2) {
                RECT mark{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
                fill_solid(hdc, mark, GetSysColor(COLOR_WINDOWTEXT));
            }
        }
        if (state.images) {
            CDC dc;
            dc.Attach(hdc);
            state.images->Draw(&dc, node.image, POINT{row.image_left, middle - int(image_size(hwnd).cy) / 2},
                               ILD_TRANSPARENT);
            // Takes the device context back before dc goes out of scope, as it belongs to this
            // paint and is still drawn on and handed to EndPaint.
            dc.Detach();
        }
        // The selection shows in the highlight while the tree has the focus, with a focus frame;
        // without the focus, only where the tree shows its selection always, in the face colour.
        RECT label{row.label_left, top, row.label_left + text_width(hwnd, node.text) + 4, top + height};
        bool selected = (node.state & TVIS_SELECTED) && (focused || (style & TVS_SHOWSELALWAYS));
        if (selected) fill_solid(hdc, label, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(hdc, GetSysColor(selected && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text_rect{label.left + 2, top, label.right, top + height};
        DrawText(hdc, node.text, node.text.GetLength(), &text_rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        if (focused && rows[i].first == state.selected) DrawFocusRect(hdc, &label);
    }
    DeleteObject(frame);
    EndPaint(hwnd, &paint_info);
}

LRESULT handle_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    tree_state& state = state_of(hwnd);
    switch (message) {
    case TVM_INSERTITEM: return insert_item(hwnd, reinterpret_cast<const TVINSERTSTRUCT*>(lparam));
    case TVM_DELETEITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lparam);
        // Deleting the root or a null item empties the tree at once. The top and the selection are
        // reset with it, since they would otherwise name items that are gone.
        if (item == TVI_ROOT || !item) {
            state.nodes.clear(), state.roots.clear(), state.selected = 0, state.top = 0;
        } else {
            if (!node_of(state, key_of(item))) return FALSE;
            // Must come before the deletion, because it finds the replacement row by looking at
            // the branch's rows.
            keep_top_outside(hwnd, state, key_of(item));
            delete_node(state, key_of(item));
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TVM_EXPAND: return expand_item(hwnd, key_of(reinterpret_cast<HTREEITEM>(lparam)), UINT(wparam));
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lparam);
        // The key is read out of the rectangle before item_rect writes its answer into the same
        // memory.
        return rect && item_rect(hwnd, key_in_rect(*rect), rect, wparam != 0);
    }
    case TVM_GETCOUNT: return LRESULT(state.nodes.size());
    case TVM_GETIMAGELIST: return wparam == TVSIL_NORMAL ? LRESULT(state.images) : 0;
    case TVM_SETIMAGELIST: {
        if (wparam != TVSIL_NORMAL) return 0;
        CImageList* previous = state.images;
        state.images = reinterpret_cast<CImageList*>(lparam);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The earlier list goes back to the caller, because the tree owns neither of the two.
        return LRESULT(previous);
    }
    case TVM_GETNEXTITEM:
        return LRESULT(next_item(hwnd, state, key_of(reinterpret_cast<HTREEITEM>(lparam)), UINT(wparam)));
    case TVM_SELECTITEM:
        return wparam == TVGN_CARET && select_item(hwnd, key_of(reinterpret_cast<HTREEITEM>(lparam)), TVC_UNKNOWN);
    case TVM_ENSUREVISIBLE: return ensure_visible(hwnd, key_of(reinterpret_cast<HTREEITEM>(lparam)));
    case TVM_GETITEM: return get_item(state, reinterpret_cast<TVITEM*>(lparam));
    case TVM_SETITEM: return set_item(hwnd, state, reinterpret_cast<const TVITEM*>(lparam));
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lparam);
        if (!info) return 0;
        info->hItem = handle_of(hit_test(hwnd, info->pt, info->flags));
        return LRESULT(info->hItem);
    }
    case WM_LBUTTONDOWN: on_button(hwnd, lparam, false, false); return 0;
    case WM_LBUTTONDBLCLK: on_button(hwnd, lparam, false, true); return 0;
    case WM_RBUTTONUP: on_button(hwnd, lparam, true, false); return 0;
    case WM_KEYDOWN: on_key(hwnd, wparam); return 0;
    case WM_CHAR: on_letter(hwnd, unsigned(wparam)); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_VSCROLL: scroll_rows(hwnd, LOWORD(wparam), HIWORD(wparam)); return 0;
    case WM_MOUSEWHEEL: scroll_wheel(hwnd, wparam); return 0;
    // Asks a dialog to pass on arrows and characters, which it would otherwise use to move between
    // controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: paint(hwnd); return 0;
    // Reports the background as erased, since paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

}  // namespace

// Items open, close and go through many messages; the scroll bar record follows after each.
LRESULT tree_view_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = handle_message(hwnd, message, wparam, lparam);
    if (leaves_layout(message)) return result;
    // Fetched anew instead of being kept from before the message, because handling it may have
    // destroyed the window and its state.
    tree_state* state = window_extra_of<tree_state>(hwnd);
    if (!state || state->updating_bar) return result;
    // Changing the scroll bar can send messages back into this procedure; the flag makes those
    // nested calls return above instead of starting another update.
    state->updating_bar = true;
    if (scrolls(hwnd)) {
        row_list rows = visible_items(*state);
        SCROLLINFO info = scroll_info(hwnd, *state, rows);
        SetScrollInfo(hwnd, SB_VERT, &info, FALSE);
    } else {
        ShowScrollBar(hwnd, SB_BOTH, FALSE);
    }
    state->updating_bar = false;
    return result;
}

void register_tree_view_class() {
    WNDCLASS window_class;
    // Without this style the second press of a double click would arrive as a plain
    // WM_LBUTTONDOWN, and WM_LBUTTONDBLCLK would never come.
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = tree_view_proc;
    window_class.lpszClassName = WC_TREEVIEW;
    RegisterClass(window_class);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    // The cast only satisfies the field's type: insert_item reads the text and copies it into the
    // node.
    insert.item.pszText = const_cast<char*>(text);
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, LPARAM(&insert)));
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    // Longer texts are cut to 1023 bytes by get_item. An unknown item gives an empty string.
    char buffer[1024];
    TVITEM record;
    record.mask = TVIF_TEXT | TVIF_HANDLE;
    record.hItem = item;
    record.pszText = buffer;
    record.cchTextMax = int(sizeof buffer);
    return SendMessage(TVM_GETITEM, 0, LPARAM(&record)) ? CString(buffer) : CString();
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    TVITEM record;
    record.mask = TVIF_STATE | TVIF_HANDLE;
    record.hItem = item;
    record.stateMask = mask;
    // Masked again because get_item takes a mask of 0 as a request for all bits; this way 0 gives
    // 0.
    return SendMessage(TVM_GETITEM, 0, LPARAM(&record)) ? record.state & mask : 0;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL text_only) const {
    // The rectangle carries the question as well as the answer, so it must not be null, and after
    // FALSE it holds no usable rectangle.
    put_key_in_rect(*rect, key_of(item));
    return BOOL(SendMessage(TVM_GETITEMRECT, WPARAM(text_only), LPARAM(rect)));
}

HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const {
    TVHITTESTINFO info;
    info.pt = point;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, LPARAM(&info)));
    if (flags) *flags = info.flags;
    return item;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL checked) {
    TVITEM record;
    record.mask = TVIF_STATE | TVIF_HANDLE;
    record.hItem = item;
    record.stateMask = TVIS_STATEIMAGEMASK;
    // Image index 2 is checked and 1 unchecked, the values toggle_check switches between and paint
    // looks for.
    record.state = (checked ? 2u : 1u) << 12;
    return BOOL(SendMessage(TVM_SETITEM, 0, LPARAM(&record)));
}

bool user_click_tree_item(HWND tree, HTREEITEM item, bool right_button) {
    if (!IsWindowEnabled(tree) || get_class_name(tree).CompareNoCase(WC_TREEVIEW) != 0) return false;
    // Scrolls but opens no branches: an item inside a collapsed one has no rectangle, and the
    // request below fails.
    scroll_to(tree, key_of(item));
    RECT rect;
    put_key_in_rect(rect, key_of(item));
    if (!SendMessage(tree, TVM_GETITEMRECT, TRUE, LPARAM(&rect))) return false;
    // A row that cannot scroll into the client area cannot be clicked.
    const int middle = (rect.top + rect.bottom) / 2;
    if (middle < 0 || middle >= client_height(tree)) return false;
    // The middle of the label, asked for with the text-only rectangle, so hit_test sees a label
    // hit and not the button or check box.
    POINT at = screen_point_of(tree, POINT{(rect.left + rect.right) / 2, middle});
    pointer_button button = right_button ? pointer_button::right : pointer_button::left;
    forget_last_press();
    user_pointer_press(at, button);
    user_pointer_release(at, button);
    return true;
}
