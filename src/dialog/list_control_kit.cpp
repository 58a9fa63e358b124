/*
 * Paints a report list, its header and a drop-down list by hand, with the state of each cell kept
 * in a vector that hangs on its row's item data. Custom draw leads to draw_cell, which picks a
 * painter from that state, and the setters change a cell and repaint it at once. A press on a
 * combo button arms a timer, and further timers carry the drop-down through layout, preview,
 * choice and closing. The drop-down reports through on_combo_message, which defers its destruction
 * to a timer so that it does not vanish inside its own handler. Rows have to be inserted through
 * insert_item or insert_item_colored, since cell() finds nothing in a row without a vector.
 */
#include "dialog/list_control_kit.h"

#include <algorithm>
#include <cctype>

#include "core/trace.h"
#include "platform/controls_listview.h"

// Registered messages get their numbers at run time, so they cannot be case labels; the handlers
// compare them with if. The same string yields the same number throughout a session.
const UINT WM_XCOMBOLIST_VK_RETURN = RegisterWindowMessage("WM_XCOMBOLIST_VK_RETURN");
const UINT WM_XCOMBOLIST_VK_ESCAPE = RegisterWindowMessage("WM_XCOMBOLIST_VK_ESCAPE");
const UINT WM_XCOMBOLIST_KEYDOWN = RegisterWindowMessage("WM_XCOMBOLIST_KEYDOWN");
const UINT WM_XCOMBOLIST_LBUTTONUP = RegisterWindowMessage("WM_XCOMBOLIST_LBUTTONUP");
const UINT WM_XLISTCTRL_COMBO_SELECTION = RegisterWindowMessage("WM_XLISTCTRL_COMBO_SELECTION");
const UINT WM_XLISTCTRL_CHECKBOX_CLICKED = RegisterWindowMessage("WM_XLISTCTRL_CHECKBOX_CLICKED");
const UINT WM_XLISTCTRL_RADIOBOX_CLICKED = RegisterWindowMessage("WM_XLISTCTRL_RADIOBOX_CLICKED");

namespace {

// Timer ids belong to a window. The list uses these four and the drop-down uses hover_timer, so
// the shared value 1 does not clash.
enum : UINT { combo_press_timer = 1, combo_close_timer = 2, combo_choose_timer = 3, combo_preview_timer = 4 };
enum : UINT { hover_timer = 1 };
enum : int { key_page_up = 0x21, key_page_down = 0x22 };
enum : DWORD { edit_no_hide_selection = 0x100 };
const char* const drop_down_class = "XComboListWindow";
const int scroll_bar_width = 11;

// Right and bottom are outside, so a point on the border of two adjoining cells belongs to one of
// them.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// LineTo leaves out the end point, and the callers count on it. The old pen goes back before the
// local one is destroyed, because a pen must not be deleted while selected.
void line(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CGdiObject* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}

// The strokes run as a chain, each starting on the pixel the one before left out. The last goes on
// to r.left - 1 so that it covers the bottom left corner, which therefore takes the bottom_right
// colour.
void frame_3d(CDC* dc, const CRect& r, COLORREF top_left, COLORREF bottom_right) {
    line(dc, r.left, r.bottom - 1, r.left, r.top, top_left);
    line(dc, r.left, r.top, r.right - 1, r.top, top_left);
    line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottom_right);
    line(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, bottom_right);
}

// Four strokes down and three up, each 3 pixels long.
void check_mark(CDC* dc, const CRect& box, COLORREF colour) {
    int x = box.left + (box.Width() - 7) / 2;
    int y = box.top + (box.Height() - 7) / 2 + 2;
    for (int i = 0; i < 7; ++i) {
        // With y = 10 the tops run 10, 11, 12, 13, 12, 11, 10, so the mark turns on its fourth
        // stroke.
        int top = i < 4 ? y + i : y + 6 - i;
        line(dc, x + i, top, x + i, top + 3, colour);
    }
}

// The progress text: "%d" becomes the percent and "%%" a percent sign; nothing else is a
// conversion, so a stored text cannot reach printf.
CString progress_label(const CString& format, int percent) {
    CString text;
    // Both look-aheads test i + 1 first, so a percent sign at the end is copied as it stands.
    // "%d%%" at 40 becomes "40%".
    for (int i = 0; i < format.GetLength(); ++i) {
        if (format[i] == '%' && i + 1 < format.GetLength() && format[i + 1] == 'd') {
            text += format_text("%d", percent);
            ++i;
        } else if (format[i] == '%' && i + 1 < format.GetLength() && format[i + 1] == '%') {
            text += "%";
            ++i;
        } else {
            text += CString(format[i]);
        }
    }
    return text;
}

bool register_drop_down_class() {
    // The static runs the registration once and keeps its result; after a failure later calls
    // return false without another try.
    static bool registered = [] {
        WNDCLASS window_class;
        window_class.lpfnWndProc = DefWindowProc;
        window_class.lpszClassName = drop_down_class;
        window_class.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        return RegisterClass(window_class);
    }();
    return registered;
}

}  // namespace

// ---------------------------------------------------------------- CMemDC

CMemDC::CMemDC(CDC* target, const RECT& rect) : target_(target), rect_(rect) {
    CreateCompatibleDC(target);
    // The bitmap is matched to the target and not to this new memory DC, which starts with a
    // monochrome bitmap and would pass that format on.
    bitmap_.CreateCompatibleBitmap(target, rect_.Width(), rect_.Height());
    previous_bitmap_ = CDC::SelectObject(bitmap_.GetSafeHandle());
    // The shifted origin lets callers draw in the target's coordinates: with rect_.left at 50, x =
    // 50 lands in bitmap column 0.
    SetViewportOrgEx(m_hDC, -rect_.left, -rect_.top, nullptr);
}

// The drawing reaches the target here, so this object has to end before the target does. The
// source coordinates are rect_'s own because the origin is still shifted. The bitmap is deselected
// before the DC goes.
CMemDC::~CMemDC() {
    target_->BitBlt(rect_.left, rect_.top, rect_.Width(), rect_.Height(), this, rect_.left, rect_.top, SRCCOPY);
    CDC::SelectObject(previous_bitmap_);
    DeleteDC();
}

// ---------------------------------------------------------------- CXHeaderCtrl

CXHeaderCtrl::CXHeaderCtrl() { load_colours(); }

void CXHeaderCtrl::load_colours() {
    highlight_ = GetSysColor(COLOR_BTNHIGHLIGHT);
    shadow_ = GetSysColor(COLOR_BTNSHADOW);
    face_ = GetSysColor(COLOR_BTNFACE);
    text_ = GetSysColor(COLOR_BTNTEXT);
}

// A failed query gives 0, the same as image 0, and the callers treat 0 as no image. The list uses
// 1 for an unchecked header and 2 for a checked one.
int CXHeaderCtrl::get_item_image(int item) const {
    HDITEM entry;
    entry.mask = HDI_IMAGE;
    return GetItem(item, &entry) ? entry.iImage : 0;
}

void CXHeaderCtrl::set_item_image(int item, int image) {
    HDITEM entry;
    entry.mask = HDI_IMAGE;
    entry.iImage = image;
    SetItem(item, &entry);
}

CImageList* CXHeaderCtrl::SetImageList(CImageList* images) {
    SIZE size{0, 0};
    // With no list, or one that reports no size, the previous width and height stay in force.
    if (images && images->GetImageSize(&size)) {
        image_width = size.cx;
        image_height = size.cy;
    }
    return CHeaderCtrl::SetImageList(images);
}

LRESULT CXHeaderCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SYSCOLORCHANGE) {
        TRACE(0, "in CXHeaderCtrl::OnSysColorChange\n");
        load_colours();
    }
    return CHeaderCtrl::WindowProc(message, wparam, lparam);
}

// Claims the erase is done. draw_items fills the whole client area itself, and a separate erase
// would flicker.
BOOL CXHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CXHeaderCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    if (!double_buffer) return draw_items(&paint);
    // Declared after paint and so destroyed before it, which copies the finished picture while the
    // paint DC is still valid.
    CMemDC memory(&paint, client);
    draw_items(&memory);
}

void CXHeaderCtrl::draw_items(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, face_);
    if (HFONT font = GetFont()) dc->SelectObject(font);
    dc->SetBkMode(TRANSPARENT);
    int count = GetItemCount();
    CRect all(0, 0, 0, client.bottom);
    // Goes by screen position, not item index, because columns can be reordered and the separators
    // depend on which item is last on screen.
    for (int position = 0; position < count; ++position) {
        int i = OrderToIndex(position);
        CRect r;
        GetItemRect(i, &r);
        all.right = std::max(all.right, LONG(r.right));
        char text[256] = {};
        HDITEM item;
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE;
        item.pszText = text;
        item.cchTextMax = int(sizeof(text));
        GetItem(i, &item);
        // The image takes space from the left of inner and the bitmap from the right; the text is
        // centred in what remains. A picture wider than the space left is skipped.
        CRect inner(r.left + spacing, r.top, r.right - spacing, r.bottom);
        CImageList* images = GetImageList();
        if (images && item.iImage > 0 && image_width <= inner.Width()) {
            images->Draw(dc, item.iImage, CPoint(inner.left, inner.top + (inner.Height() - image_height) / 2),
                         ILD_TRANSPARENT);
            inner.left += image_width;
        }
        BITMAP_PIXELS pixels;
        if (item.hbm && get_bitmap_pixels(item.hbm, &pixels) && pixels.width <= inner.Width()) {
            CDC source;
            source.CreateCompatibleDC(dc);
            HGDIOBJ old = source.SelectObject(HGDIOBJ(item.hbm));
            int top = inner.top + (inner.Height() - pixels.height) / 2;
            dc->BitBlt(inner.right - pixels.width, top, pixels.width, pixels.height, &source, 0, 0, SRCCOPY);
            inner.right -= pixels.width;
            source.SelectObject(old);
        }
        dc->SetTextColor(RGB(0, 0, 255));
        dc->DrawText(text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        if (position + 1 < count) {
            line(dc, r.right - 1, r.top + 2, r.right - 1, r.bottom - 2, shadow_);
            line(dc, r.right, r.top + 2, r.right, r.bottom - 2, highlight_);
        }
    }
    if (count) frame_3d(dc, all, highlight_, shadow_);
}

// ---------------------------------------------------------------- CXComboList

// The drop-down's list: mouse presses and moves on it belong to the drop-down.
class CXComboList::combo_list_box : public CListBox {
public:
    explicit combo_list_box(CXComboList* drop_down) : drop_down_(drop_down) {}

protected:
    void OnLButtonDown(UINT, CPoint) override {
        // The list box handles the press first, so its selection is already updated when the owner
        // reads it.
        Default();
        drop_down_->mouse_button();
    }
    void OnLButtonUp(UINT, CPoint) override {
        Default();
        drop_down_->mouse_button();
    }
    void OnMouseMove(UINT, CPoint point) override {
        Default();
        drop_down_->mouse_moved(point);
    }

private:
    CXComboList* drop_down_;
};

CXComboList::CXComboList(CXListCtrl* owner) : list_(std::make_unique<combo_list_box>(this)), owner_(owner) {}

CXComboList::~CXComboList() {
    owner_ = nullptr;  // the focus lost while going is no choice of the user's
    if (m_hWnd) DestroyWindow();
}

CListBox& CXComboList::list_box() { return *list_; }

// A FALSE may leave the popup half built. The caller then drops the object, and the destructor
// takes down any window made so far.
BOOL CXComboList::create(const RECT& screen_rect, HFONT font) {
    if (!register_drop_down_class()) return FALSE;
    if (!CreateEx(0, drop_down_class, "", WS_POPUP | WS_VISIBLE | WS_BORDER, screen_rect, owner_, 0)) return FALSE;
    CRect client;
    GetClientRect(&client);
    if (!list_->Create(WS_CHILD | WS_VISIBLE, client, this, 1)) return FALSE;
    // The bar starts with no size; layout() places it once the height of the popup is settled.
    if (!scroll_bar_.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, 2)) return FALSE;
    list_->SetFont(font);
    return TRUE;
}

// Gives an empty string when nothing is selected.
CString CXComboList::selected_text() const {
    CString text;
    int selection = list_->GetCurSel();
    if (selection >= 0) list_->GetText(selection, text);
    return text;
}

void CXComboList::layout() {
    // The owner's press timer calls this on tick after tick; the flag lets the first call do the
    // work and the rest return.
    if (!first_layout_) return;
    first_layout_ = false;
    SetFocus();
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    int row = std::max(1, int(list_->SendMessage(LB_GETITEMHEIGHT)));
    // Trims the height to whole rows. A client height of 110 with 16-pixel rows gives 106 / 16 = 6
    // rows and a new client height of 6 * 16 + 4 = 100; frame adds the border back.
    int rows = std::max(1, (client.Height() - 4) / row);
    int frame = window.Height() - client.Height();
    MoveWindow(window.left, window.top, window.Width(), rows * row + 4 + frame);
    GetClientRect(&client);
    list_->MoveWindow(0, 0, client.Width() - scroll_bar_width, client.Height());
    scroll_bar_.MoveWindow(client.Width() - scroll_bar_width, 0, scroll_bar_width, client.Height());
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = std::max(0, list_->GetCount() - 1);
    info.nPage = UINT(rows);
    info.nPos = std::max(0, list_->GetCurSel());
    scroll_bar_.SetScrollInfo(&info);
    // Keeps one row above the selection in view, where there is one.
    list_->SetTopIndex(std::max(0, list_->GetCurSel() - 1));
    // Hover tracking begins here, so mouse moves do not shift the selection before the list is
    // laid out.
    SetTimer(hover_timer, 80);
}

void CXComboList::tell_owner(UINT message) {
    if (owner_) owner_->on_combo_message(message);
}

// Press and release both end here. Each restarts the owner's choose timer, and a late expiry finds
// no drop-down and does nothing.
void CXComboList::mouse_button() { tell_owner(WM_XCOMBOLIST_LBUTTONUP); }

// Just records the position in list coordinates; OnTimer turns it into a selection.
void CXComboList::mouse_moved(POINT list_point) {
    mouse_seen_ = true;
    mouse_point_ = list_point;
}

void CXComboList::move_selection(int row) {
    int count = list_->GetCount();
    // Must come before the clamp, whose upper bound would be -1 for an empty list and so below the
    // lower one.
    if (count == 0) return;
    row = std::clamp(row, 0, count - 1);
    list_->SetCurSel(row);
    scroll_bar_.SetScrollPos(row);
    // Setting the selection from code sends no notification, so the owner is told here and can
    // preview the text in its cell.
    tell_owner(WM_XCOMBOLIST_KEYDOWN);
}

void CXComboList::OnKeyDown(UINT key, UINT, UINT) {
    // This is -1 with nothing selected. Up is then clamped to row 0, and the letter search below
    // also starts at row 0.
    int selection = list_->GetCurSel();
    int page = 1;
    SCROLLINFO info;
    if (scroll_bar_.GetScrollInfo(&info, SIF_PAGE) && info.nPage > 0) page = int(info.nPage);
    switch (int(key)) {
        case VK_RETURN: tell_owner(WM_XCOMBOLIST_VK_RETURN); return;
        case VK_ESCAPE: tell_owner(WM_XCOMBOLIST_VK_ESCAPE); return;
        case VK_UP: move_selection(selection - 1); return;
        case VK_DOWN: move_selection(selection + 1); return;
        case key_page_up: move_selection(selection - page); return;
        case key_page_down: move_selection(selection + page); return;
        case VK_HOME: move_selection(0); return;
        case VK_END: move_selection(list_->GetCount() - 1); return;
        default: break;
    }
    if (!std::isalnum(int(key))) return;
    int count = list_->GetCount();
    // Searches from the row after the selection, wraps, and ends on the selection itself: with 5
    // rows and row 3 selected the order is 4, 0, 1, 2, 3. Pressing a letter again thus steps
    // through the rows that begin with it.
    for (int step = 1; step <= count; ++step) {
        int row = (selection + step) % count;
        CString text;
        list_->GetText(row, text);
        CString trimmed = text;
        trimmed.TrimLeft();
        // The BYTE cast keeps characters above 127 from going to toupper as negative values, for
        // which it is undefined.
        if (!trimmed.IsEmpty() && std::toupper(BYTE(trimmed[0])) == std::toupper(int(key))) {
            move_selection(row);
            return;
        }
    }
}

void CXComboList::OnLButtonDown(UINT, CPoint) { mouse_button(); }

void CXComboList::OnLButtonUp(UINT, CPoint) { mouse_button(); }

void CXComboList::OnKillFocus(CWnd*) {
    // The test for equality reports the third loss of focus and no later one, so the owner gets a
    // single escape from here.
    if (++focus_losses_ == 3) tell_owner(WM_XCOMBOLIST_VK_ESCAPE);
}

void CXComboList::OnTimer(UINT_PTR id) {
    if (id != hover_timer || !mouse_seen_) return;
    int row = int(list_->SendMessage(LB_GETITEMHEIGHT));
    if (row <= 0) return;
    // With 16-pixel rows a y of 35 is two rows below the top one. The selection is set directly
    // and not through move_selection, so hovering does not write into the owner's cell.
    int index = list_->GetTopIndex() + mouse_point_.y / row;
    if (index >= 0 && index < list_->GetCount() && index != list_->GetCurSel()) list_->SetCurSel(index);
}

void CXComboList::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    SCROLLINFO info;
    scroll_bar_.GetScrollInfo(&info, SIF_ALL);
    int page = std::max(1, int(info.nPage));
    int top = list_->GetTopIndex();
    switch (int(code)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = info.nMax; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = int(pos); break;
        default: return;
    }
    // Stops where the last page is full: 20 rows give nMax 19, and with a page of 6 the top goes
    // no further than 14, showing rows 14 to 19.
    top = std::clamp(top, 0, std::max(0, info.nMax - page + 1));
    list_->SetTopIndex(top);
    // A scroll bar control does not move its own thumb; without this it would spring back after a
    // drag.
    scroll_bar_.SetScrollPos(top);
}

// ---------------------------------------------------------------- CXListCtrl

CXListCtrl::CXListCtrl() { load_colours(); }

CXListCtrl::~CXListCtrl() {
    // The window has to go while this is still a CXListCtrl, so that the OnDestroy below runs and
    // frees the cells.
    if (m_hWnd) DestroyWindow();
}

void CXListCtrl::load_colours() {
    colour_face_ = GetSysColor(COLOR_BTNFACE);
    colour_highlight_ = GetSysColor(COLOR_BTNHIGHLIGHT);
    colour_shadow_ = GetSysColor(COLOR_BTNSHADOW);
    BYTE r = GetRValue(colour_face_), g = GetGValue(colour_face_), b = GetBValue(colour_face_);
    // Moves each channel halfway to white, so 192 becomes 192 + 63 / 2 = 223.
    colour_half_face_ = RGB(r + (255 - r) / 2, g + (255 - g) / 2, b + (255 - b) / 2);
    colour_text_ = GetSysColor(COLOR_BTNTEXT);
    colour_grey_text_ = GetSysColor(COLOR_GRAYTEXT);
    colour_selection_ = GetSysColor(COLOR_HIGHLIGHT);
    colour_selection_text_ = GetSysColor(COLOR_HIGHLIGHTTEXT);
    colour_window_ = GetSysColor(COLOR_WINDOW);
    colour_window_text_ = GetSysColor(COLOR_WINDOWTEXT);
}

BOOL CXListCtrl::SubclassWindow(HWND hwnd) {
    // A control that already exists gets its header hooked here; one created through this class
    // gets it in OnCreate.
    if (!CWnd::SubclassWindow(hwnd)) return FALSE;
    subclass_header();
    return TRUE;
}

int CXListCtrl::OnCreate(CREATESTRUCT* create) {
    int result = CListCtrl::OnCreate(create);
    subclass_header();
    return result;
}

void CXListCtrl::subclass_header() {
    // May be called repeatedly. While the control has no header the flag stays false and the next
    // call tries again.
    if (header_subclassed_) return;
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (header && header_.SubclassWindow(header)) header_subclassed_ = true;
}

// The drop-down goes first, then the cells, which are reached through the rows and so must be
// freed while the rows can still be read.
void CXListCtrl::OnDestroy() {
    destroy_combo_list();
    delete_all_items();
    CListCtrl::OnDestroy();
}

CXHeaderCtrl* CXListCtrl::get_header() {
    subclass_header();
    return header_subclassed_ ? &header_ : nullptr;
}

// Follows the selected rows upwards to the highest index; -1 means that none is selected.
int CXListCtrl::last_selected_row() const {
    int row = -1;
    for (int r = GetNextItem(-1, LVNI_SELECTED); r >= 0; r = GetNextItem(r, LVNI_SELECTED)) row = r;
    return row;
}

int CXListCtrl::get_column_count() {
    CXHeaderCtrl* header = get_header();
    return header ? header->GetItemCount() : 0;
}

// The gate to the state of a cell; other methods rely on its null for a bad row or column. Columns
// added after a row was inserted have no cell in it, since the vector keeps the size it was made
// with. The pointer holds until delete_all_items frees the vector.
list_cell* CXListCtrl::cell(int row, int column) {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= get_column_count()) return nullptr;
    auto* cells = reinterpret_cast<std::vector<list_cell>*>(GetItemData(row));
    if (!cells || column >= int(cells->size())) return nullptr;
    return &(*cells)[size_t(column)];
}

int CXListCtrl::insert_item_colored(int row, LPCSTR text, COLORREF text_colour, COLORREF background_colour) {
    int columns = get_column_count();
    // Columns must exist before rows, because their count fixes the size of the row's vector.
    if (row < 0 || columns == 0) return -1;
    int index = InsertItem(row, text);
    if (index < 0) return -1;
    auto* cells = new std::vector<list_cell>(size_t(columns));
    for (list_cell& c : *cells) {
        c.text_colour = text_colour;
        c.background_colour = background_colour;
    }
    // Uses the index the control returned, which can differ from the one asked for, as when row
    // lies past the end. The item data now owns the vector.
    SetItemData(index, DWORD_PTR(cells));
    return index;
}

int CXListCtrl::insert_item(int row, LPCSTR text) {
    return insert_item_colored(row, text, colour_window_text_, colour_window_);
}

void CXListCtrl::delete_all_items() {
    if (!m_hWnd) return;
    for (int row = 0; row < GetItemCount(); ++row) {
        delete reinterpret_cast<std::vector<list_cell>*>(GetItemData(row));
        // Cleared before the rows go, so a paint or notification during the deletion finds no
        // cells rather than freed memory.
        SetItemData(row, 0);
    }
    DeleteAllItems();
}

CString CXListCtrl::get_item_text(int row, int column) {
    if (!cell(row, column)) return CString();
    return GetItemText(row, column);
}

bool CXListCtrl::set_item_text(int row, int column, LPCSTR text) {
    if (!cell(row, column)) return false;
    SetItemText(row, column, text);
    redraw_cell(row, column);
    return true;
}

// A null text keeps the present one, and a colour of COLORREF(-1) picks the window default, so
// colours can be changed alone.
bool CXListCtrl::set_item_text(int row, int column, LPCSTR text, COLORREF text_colour, COLORREF background_colour) {
    list_cell* c = cell(row, column);
    if (!c) return false;
    if (text) SetItemText(row, column, text);
    c->text_colour = text_colour == COLORREF(-1) ? colour_window_text_ : text_colour;
    c->background_colour = background_colour == COLORREF(-1) ? colour_window_ : background_colour;
    redraw_cell(row, column);
    return true;
}

// -1 stands for a cell without a check box as well as for a cell that does not exist.
int CXListCtrl::get_checkbox(int row, int column) {
    list_cell* c = cell(row, column);
    return c ? c->check : -1;
}

bool CXListCtrl::set_checkbox(int row, int column, int state) {
    list_cell* c = cell(row, column);
    if (!c) return false;
    c->check = state;
    redraw_cell(row, column);
    // The header mark sums up the column, so it is worked out again after each change of a box.
    update_header_check(column);
    return true;
}

bool CXListCtrl::set_bold(int row, int column, bool bold) {
    list_cell* c = cell(row, column);
    if (!c) return false;
    c->bold = bold;
    redraw_cell(row, column);
    return true;
}

bool CXListCtrl::set_enabled(int row, int column, bool enabled) {
    list_cell* c = cell(row, column);
    if (!c) return false;
    c->enabled = enabled;
    redraw_cell(row, column);
    return true;
}

int CXListCtrl::get_radio(int row, int column) {
    list_cell* c = cell(row, column);
    return c && c->radio ? c->radio_on : -1;
}

// Turns the cell into a radio button if it was none. Other radios of the row keep their state; a
// mouse click is what clears them.
bool CXListCtrl::set_radio(int row, int column, bool on) {
    list_cell* c = cell(row, column);
    if (!c) return false;
    c->radio = 1;
    c->radio_on = on;
    c->image = on ? 2 : 1;
    redraw_cell(row, column);
    return true;
}

bool CXListCtrl::set_progress(int row, int column, int percent) {
    list_cell* c = cell(row, column);
    if (!c) return false;
    c->progress = 1;
    // The limits keep the filled part inside the frame in draw_progress.
    c->percent = std::clamp(percent, 0, 100);
    redraw_cell(row, column);
    return true;
}

bool CXListCtrl::set_combo_box(int row, int column, bool combo, const std::vector<CString>* strings, int list_height,
                               int initial_index) {
    list_cell* c = cell(row, column);
    if (!c) return false;
    int count = strings ? int(strings->size()) : 0;
    // An index outside the strings falls back to the first one. draw_combo checks the upper limit
    // alone and relies on this for the lower.
    if (initial_index < 0 || initial_index >= count) initial_index = 0;
    c->combo = combo;
    // The pointer is stored, not the strings, so the caller's vector has to outlive its use by
    // this cell.
    c->strings = strings;
    c->list_height = list_height;
    c->initial_index = initial_index;
    if (combo && count > 0) SetItemText(row, column, (*strings)[size_t(initial_index)]);
    redraw_cell(row, column);
    return true;
}

// Stops at the first row that is not checked. A row without a box in the column counts as not
// checked, an empty list gives the checked image, and a header without an image is left alone.
void CXListCtrl::update_header_check(int column) {
    CXHeaderCtrl* header = get_header();
    if (!header || header->get_item_image(column) <= 0) return;
    bool all = true;
    for (int row = 0; row < GetItemCount() && all; ++row) all = get_checkbox(row, column) == 1;
    header->set_item_image(column, all ? 2 : 1);
}

// Image 1 turns to 2 and checks the column; any other positive image turns to 1 and clears it. The
// cells are set directly, since set_checkbox would work out the header again for each row.
void CXListCtrl::header_clicked(int column) {
    CXHeaderCtrl* header = get_header();
    if (!header) return;
    int image = header->get_item_image(column);
    if (image <= 0) return;
    header->set_item_image(column, image == 1 ? 2 : 1);
    for (int row = 0; row < GetItemCount(); ++row) {
        list_cell* c = cell(row, column);
        if (!c || c->check == -1) continue;
        c->check = image == 1 ? 1 : 0;
        redraw_cell(row, column);
    }
}

// The bits are applied in this order, so with both halves of a pair given the later one wins:
// select and deselect together leave the row deselected.
bool CXListCtrl::set_row_state(int row, int bits) {
    if (!cell(row, 0)) return false;
    if (bits & ROW_SELECT) SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    if (bits & ROW_DESELECT) SetItemState(row, 0, LVIS_SELECTED);
    if (bits & ROW_FOCUS) SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    if (bits & ROW_UNFOCUS) SetItemState(row, 0, LVIS_FOCUSED);
    if (bits & ROW_CHECK) set_checkbox(row, 0, 1);
    if (bits & ROW_UNCHECK) set_checkbox(row, 0, 0);
    return true;
}

int CXListCtrl::get_row_state(int row) {
    if (!cell(row, 0)) return 0;
    UINT state = GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED);
    // Reports one half of each pair, whereas a row without a cell returned 0 above.
    return (state & LVIS_SELECTED ? ROW_SELECT : ROW_DESELECT) | (state & LVIS_FOCUSED ? ROW_FOCUS : ROW_UNFOCUS) |
           (get_checkbox(row, 0) == 1 ? ROW_CHECK : ROW_UNCHECK);
}

int CXListCtrl::count_checked_items(int column) {
    int count = 0;
    for (int row = 0; row < GetItemCount(); ++row) count += get_checkbox(row, column) == 1;
    return count;
}

// ---- drawing

CRect CXListCtrl::cell_rect(int row, int column) {
    CRect r;
    GetSubItemRect(row, column, LVIR_BOUNDS, &r);
    if (column == 0) {
        // The bounds of subitem 0 span the whole row, so the right edge comes from the column in
        // the second position, or from the column's own width when it stands alone.
        if (get_column_count() > 1) {
            CRect next;
            GetSubItemRect(row, get_header()->OrderToIndex(1), LVIR_BOUNDS, &next);
            r.right = next.left;
        } else {
            r.right = r.left + GetColumnWidth(0);
        }
    }
    return r;
}

void CXListCtrl::redraw_cell(int row, int column) {
    CRect r = cell_rect(row, column);
    InvalidateRect(&r);
    // Lets the pending update run first; the direct drawing below then has the last word on the
    // cell.
    UpdateWindow();
    // The window keeps no pixels: the cell is painted at once, as an update would.
    CClientDC dc(this);
    // A new client DC starts with the system font, so without this the text would differ from what
    // a normal paint shows.
    if (HFONT font = GetFont()) dc.SelectObject(font);
    dc.IntersectClipRect(&r);
    draw_cell(&dc, row, column);
}

int CXListCtrl::column_alignment(int column) {
    HDITEM item;
    item.mask = HDI_FORMAT;
    CXHeaderCtrl* header = get_header();
    if (!header || !header->GetItem(column, &item)) return DT_LEFT;
    int justify = item.fmt & HDF_JUSTIFYMASK;
    return justify == HDF_CENTER ? DT_CENTER : justify == HDF_RIGHT ? DT_RIGHT : DT_LEFT;
}

void CXListCtrl::cell_colours(int row, int column, const list_cell& c, COLORREF& text, COLORREF& background) {
    // The first cell's enabled flag speaks for the whole row: when it is off, the row's text is
    // grey unless the selection colours below replace it.
    list_cell* first = cell(row, 0);
    text = first && !first->enabled ? colour_grey_text_ : c.text_colour;
    background = c.background_colour;
    if (!highlight_selection || !(GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) return;
    // With the focus, the highlight covers column 0, or the whole row under full-row select.
    // Without it, a selected row keeps its own colours unless the style asks for the selection to
    // stay visible.
    bool focused = CWnd::GetFocus() == this;
    if (focused) {
        if ((GetExtendedStyle() & LVS_EX_FULLROWSELECT) || column == 0) {
            text = colour_selection_text_;
            background = colour_selection_;
        }
    } else if (GetStyle() & LVS_SHOWSELALWAYS) {
        text = colour_window_text_;
        background = colour_face_;
    }
}

// The first kind that matches wins: progress, combo, radio, check box, then plain text. A cell
// with several of these set is drawn as the earliest.
void CXListCtrl::draw_cell(CDC* dc, int row, int column) {
    list_cell* c = cell(row, column);
    if (!c) return;
    CRect rect = cell_rect(row, column);
    if (c->progress) return draw_progress(dc, *c, rect);
    if (c->combo) return draw_combo(dc, row, column, *c, rect);
    CString text = GetItemText(row, column);
    list_cell* first = cell(row, 0);
    bool row_enabled = first && first->enabled;
    if (c->radio) return draw_mark_box(dc, row, column, *c, c->radio_on, true, text, rect);
    if (c->check != -1) return draw_mark_box(dc, row, column, *c, c->check == 1, row_enabled, text, rect);
    draw_text_cell(dc, row, column, *c, text, rect);
}

void CXListCtrl::draw_progress(CDC* dc, const list_cell& c, CRect rect) {
    dc->FillSolidRect(&rect, c.background_colour);
    CRect frame(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    CBrush shadow(colour_shadow_);
    dc->FrameRect(&frame, &shadow);
    CRect inner(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
    dc->FillSolidRect(&inner, RGB(224, 224, 224));
    line(dc, inner.left, inner.top, inner.right, inner.top, RGB(0, 0, 0));
    line(dc, inner.left, inner.top, inner.left, inner.bottom, RGB(0, 0, 0));
    // Multiplies before dividing to keep the precision: an inner width of 101 at 50 percent fills
    // 100 * 50 / 100 = 50 pixels.
    CRect filled(rect.left + 2, inner.top + 1, rect.left + 2 + (inner.Width() - 1) * c.percent / 100, inner.bottom);
    dc->FillSolidRect(&filled, colour_selection_);
    if (!c.show_progress_text) return;
    CString text = progress_label(c.progress_text.IsEmpty() ? CString("%d%%") : c.progress_text, c.percent);
    dc->SetBkMode(TRANSPARENT);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // The same text is drawn twice in the same place, clipped first to the filled part and then to
    // the rest, so its colour changes exactly at the edge of the bar. Clipping can only shrink a
    // region, hence the restore between the two.
    int saved = dc->SaveDC();
    dc->IntersectClipRect(&filled);
    dc->SetTextColor(c.background_colour);
    dc->DrawText(text, &inner, format);
    dc->RestoreDC(saved);
    saved = dc->SaveDC();
    CRect rest(filled.right, inner.top, inner.right, inner.bottom);
    dc->IntersectClipRect(&rest);
    dc->SetTextColor(c.text_colour);
    dc->DrawText(text, &inner, format);
    dc->RestoreDC(saved);
}

void CXListCtrl::draw_combo(CDC* dc, int row, int column, list_cell& c, CRect rect) {
    CString text = GetItemText(row, column);
    // The edit look and the button appear on a selected row; elsewhere the cell is drawn as plain
    // text.
    if (!(GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) return draw_text_cell(dc, row, column, c, text, rect);
    // Painting writes here: an empty cell takes its initial string for good, so a later read of
    // its text finds it.
    if (text.IsEmpty() && c.strings && c.initial_index < int(c.strings->size())) {
        text = (*c.strings)[size_t(c.initial_index)];
        SetItemText(row, column, text);
    }
    frame_3d(dc, rect, colour_shadow_, colour_highlight_);
    CRect inner(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    frame_3d(dc, inner, colour_text_, colour_face_);
    CRect interior(inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1);
    dc->FillSolidRect(&interior, colour_half_face_);
    // As wide as the interior is high, which makes the button square.
    CRect button(interior.right - interior.Height(), interior.top, interior.right, interior.bottom);
    bool has_button = c.list_height > 1;
    CRect text_rect(interior.left + 2, interior.top, has_button ? button.left - 1 : interior.right, interior.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(c.text_colour);
    dc->DrawText(text, &text_rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (has_button) {
        if (c.dropped) {
            dc->FillSolidRect(&button, colour_face_);
            CBrush shadow(colour_shadow_);
            dc->FrameRect(&button, &shadow);
        } else {
            dc->FillSolidRect(&button, colour_face_);
            CRect edge = button;
            dc->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        }
        int x = button.left + (button.Width() - 5) / 2 + (c.dropped ? 1 : 0);
        int y = button.top + (button.Height() - 3) / 2 + (c.dropped ? 1 : 0);
        // Three shrinking lines form the arrow. As the end point is left out, they are 5, 3 and 1
        // pixels long.
        for (int i = 0; i < 3; ++i) line(dc, x + i, y + i, x + 5 - i, y + i, RGB(0, 0, 0));
    }
    // The drop-down opens from painting. The press sets dropped and redraws the cell, which leads
    // here; the null check keeps later repaints from opening a second one.
    if (c.dropped && !combo_list_) create_combo_list(row, column, c, rect);
}

void CXListCtrl::draw_mark_box(CDC* dc, int row, int column, const list_cell& c, bool checked, bool mark_enabled,
                               const CString& text, CRect rect) {
    COLORREF text_colour, background;
    cell_colours(row, column, c, text_colour, background);
    dc->FillSolidRect(&rect, background);
    int size = rect.Height() - 1;
    // Without text the box is centred: a row 17 high gives size 16, and a width of 60 puts it 22
    // pixels in. With text it stands 9 pixels in and the text follows.
    int left = text.IsEmpty() ? rect.left + (rect.Width() - size) / 2 : rect.left + 9;
    CRect box(left, rect.top + (rect.Height() - size) / 2, left + size, rect.top + (rect.Height() - size) / 2 + size);
    dc->FillSolidRect(&box, colour_window_);
    CRect edge = box;
    dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    if (checked) check_mark(dc, box, mark_enabled ? RGB(0, 0, 0) : colour_grey_text_);
    if (text.IsEmpty()) return;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(c.enabled ? text_colour : colour_grey_text_);
    CRect text_rect(box.right + 4, rect.top, rect.right, rect.bottom);
    dc->DrawText(text, &text_rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CXListCtrl::draw_text_cell(CDC* dc, int row, int column, const list_cell& c, const CString& text, CRect rect) {
    COLORREF text_colour, background;
    cell_colours(row, column, c, text_colour, background);
    if (!c.enabled) text_colour = colour_grey_text_;
    dc->FillSolidRect(&rect, background);
    CRect text_rect(rect.left + 2, rect.top, rect.right - 2, rect.bottom);
    CImageList* images = GetImageList(LVSIL_SMALL);
    SIZE size{0, 0};
    // Image 0 counts as an image here, unlike in the header; a negative index means none.
    if (c.image >= 0 && images && images->GetImageSize(&size)) {
        int saved = dc->SaveDC();
        dc->IntersectClipRect(&rect);
        images->Draw(dc, c.image, CPoint(rect.left, rect.top + (rect.Height() - size.cy) / 2), ILD_TRANSPARENT);
        dc->RestoreDC(saved);
        text_rect.left = rect.left + size.cx + 2;
    }
    CFont bold;
    CGdiObject* old_font = nullptr;
    if (c.bold) {
        LOGFONT font;
        // Copies the font now selected and changes the weight alone, so the bold text keeps the
        // list's face and size.
        GetObject(GetCurrentObject(dc->m_hDC, OBJ_FONT), sizeof(font), &font);
        font.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&font);
        old_font = dc->SelectObject(&bold);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text_colour);
    dc->DrawText(text, &text_rect, UINT(column_alignment(column)) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The bold font is a local and must be out of the DC before it is destroyed on return.
    if (old_font) dc->SelectObject(old_font);
}

void CXListCtrl::OnPaint() {
    // The control paints its rows and validates the window here, so the message for an empty list
    // needs a client DC; a paint DC would have nothing left to paint.
    Default();
    if (GetItemCount() > 0) return;
    CRect area;
    GetWindowRect(&area);
    ScreenToClient(&area);
    CXHeaderCtrl* header = get_header();
    CRect first;
    // Starts below the header so that the fill does not wipe it out.
    if (header && header->GetItemRect(0, &first)) area.top = first.bottom;
    CClientDC dc(this);
    dc.FillSolidRect(&area, colour_window_);
    dc.SetTextColor(colour_window_text_);
    dc.SetBkColor(colour_window_);
    dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    area.top += 10;
    dc.DrawText("There are no items to show in this view.", &area,
                DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
}

// ---- the drop-down

void CXListCtrl::create_combo_list(int row, int column, list_cell& c, CRect rect) {
    // A row 18 high with list_height 5 asks for (18 - 2) * 5 = 80 pixels under the cell. The popup
    // takes screen coordinates, hence the conversion.
    CRect below(rect.left, rect.bottom, rect.right, rect.bottom + (rect.Height() - 2) * c.list_height);
    ClientToScreen(&below);
    // Made once from the list's font of that moment and kept for later drop-downs.
    if (!combo_font_created_) {
        LOGFONT font;
        HFONT current = GetFont() ? GetFont() : HFONT(GetStockObject(DEFAULT_GUI_FONT));
        GetObject(current, sizeof(font), &font);
        combo_font_created_ = combo_font_.CreateFontIndirect(&font);
    }
    auto drop_down = std::make_unique<CXComboList>(this);
    if (!drop_down->create(below, combo_font_)) {
        TRACE(1, "COuld not create list box");
        return;
    }
    CListBox& list = drop_down->list_box();
    // Empty strings are left out, so a row of the list box need not match its index in strings;
    // the selection is found by text.
    if (c.strings)
        for (const CString& text : *c.strings)
            if (!text.IsEmpty()) list.AddString(text);
    CString text = GetItemText(row, column);
    int selection = text.IsEmpty() ? -1 : list.FindStringExact(-1, text);
    list.SetCurSel(selection >= 0 ? selection : 0);
    // What an escape writes back into the cell after previews have changed it.
    combo_restore_text_ = drop_down->selected_text();
    combo_row_ = row;
    combo_column_ = column;
    // Stored last, so combo_list_ is set only for a drop-down that was created and filled.
    combo_list_ = std::move(drop_down);
}

void CXListCtrl::destroy_combo_list() {
    combo_list_.reset();
}

void CXListCtrl::close_combo_restoring() {
    if (!combo_list_) return;
    on_combo_message(WM_XCOMBOLIST_VK_ESCAPE);
}

// Closing and choosing wait for a timer because the call comes from the drop-down's own handlers,
// which still run when this returns. An escape restores the text at once, and the window follows
// 50 ms later.
void CXListCtrl::on_combo_message(UINT message) {
    if (message == WM_XCOMBOLIST_VK_RETURN || message == WM_XCOMBOLIST_LBUTTONUP) {
        KillTimer(combo_press_timer);
        SetTimer(combo_choose_timer, 50);
    } else if (message == WM_XCOMBOLIST_KEYDOWN) {
        SetTimer(combo_preview_timer, 50);
    } else if (message == WM_XCOMBOLIST_VK_ESCAPE) {
        KillTimer(combo_press_timer);
        SetTimer(combo_close_timer, 50);
        SetItemText(combo_row_, combo_column_, combo_restore_text_);
        redraw_cell(combo_row_, combo_column_);
    }
}

void CXListCtrl::send_to_parent(UINT message, int row, int column, bool post) {
    // A list without a parent reports to its owner; with neither, the message is dropped.
    CWnd* target = GetParent() ? GetParent() : GetOwner();
    if (!target) return;
    if (post)
        target->PostMessage(message, WPARAM(row), LPARAM(column));
    else
        target->SendMessage(message, WPARAM(row), LPARAM(column));
}

void CXListCtrl::OnTimer(UINT_PTR id) {
    switch (id) {
        case combo_press_timer:
            // This timer has three phases. While the press is armed it cancels it if the mouse
            // leaves the button; after the release it lays out the open list; with neither it
            // stops itself.
            if (combo_armed_) {
                if (!contains(combo_button_rect_, mouse_point_)) {
                    combo_armed_ = false;
                    if (list_cell* c = cell(combo_row_, combo_column_)) c->dropped = 0;
                    redraw_cell(combo_row_, combo_column_);
                }
            } else if (combo_list_) {
                combo_list_->layout();
            } else {
                KillTimer(combo_press_timer);
            }
            return;
        case combo_close_timer:
            KillTimer(combo_close_timer);
            destroy_combo_list();
            return;
        case combo_choose_timer: {
            KillTimer(combo_choose_timer);
            if (!combo_list_) return;
            // The text is stored before the parent hears of the choice, so its handler reads the
            // new value. The posted message is handled after the sent one, although it is issued
            // first.
            set_item_text(combo_row_, combo_column_, combo_list_->selected_text());
            send_to_parent(WM_XLISTCTRL_CHECKBOX_CLICKED, combo_row_, combo_column_, true);
            send_to_parent(WM_XLISTCTRL_COMBO_SELECTION, combo_row_, combo_column_, false);
            destroy_combo_list();
            return;
        }
        case combo_preview_timer:
            KillTimer(combo_preview_timer);
            if (combo_list_) set_item_text(combo_row_, combo_column_, combo_list_->selected_text());
            return;
        default: CListCtrl::OnTimer(id);
    }
}

// ---- mouse

void CXListCtrl::OnMouseMove(UINT, CPoint point) {
    mouse_point_ = point;
    Default();
}

void CXListCtrl::OnLButtonDown(UINT, CPoint point) {
    mouse_point_ = point;
    int row = HitTest(point);
    if (row < 0) {
        close_combo_restoring();
        Default();
        return;
    }
    list_cell* first = cell(row, 0);
    // Returns without the default handling, so a click on a disabled row does not select it
    // either.
    if (first && !first->enabled) return;
    for (int column = first_column_hit ? 0 : 1; column < get_column_count(); ++column) {
        CRect rect = cell_rect(row, column);
        if (!contains(rect, point)) continue;
        list_cell* c = cell(row, column);
        if (!c) break;
        if (c->radio) {
            // The group is made of the radios in the first four columns of the row; those other
            // than the clicked one are switched off.
            for (int other = 0; other < std::min(4, get_column_count()); ++other) {
                list_cell* o = cell(row, other);
                if (!o || !o->radio || other == column) continue;
                o->radio_on = 0;
                o->image = 1;
                redraw_cell(row, other);
            }
            c->radio_on = 1;
            c->image = 2;
            redraw_cell(row, column);
        } else if (c->check != -1) {
            c->check = c->check == 1 ? 0 : 1;
            redraw_cell(row, column);
            // Sent rather than posted, so the parent's handler has finished, and may have changed
            // boxes, before the header mark is worked out.
            send_to_parent(WM_XLISTCTRL_CHECKBOX_CLICKED, row, column, false);
            update_header_check(column);
        } else if (c->combo) {
            // An open list is closed without restoring its text, so the last preview stays in its
            // cell.
            destroy_combo_list();
            CRect button(rect.right - rect.Height(), rect.top, rect.right, rect.bottom);
            if (contains(button, point)) {
                TRACE(0, "HIT Combo box");
                c->dropped = 1;
                // The armed state, row, column and button rectangle are set before the timer
                // starts, because its first tick reads them.
                combo_armed_ = true;
                combo_row_ = row;
                combo_column_ = column;
                combo_button_rect_ = button;
                redraw_cell(row, column);
                SetTimer(combo_press_timer, 100);
            }
        } else {
            close_combo_restoring();
        }
        break;
    }
    // Comes last and lets the control select the row, which draw_combo needs before it shows the
    // open state.
    Default();
}

void CXListCtrl::left_double_click(CPoint point) {
    int row = HitTest(point);
    if (row >= 0) {
        list_cell* first = cell(row, 0);
        if (first && !first->enabled) return;
        bool on_cell = false;
        for (int column = 0; column < get_column_count() && !on_cell; ++column)
            on_cell = contains(cell_rect(row, column), point);
        // A double click inside a cell leaves the drop-down as it is; one beside the cells or
        // below the rows closes it and restores the text.
        if (!on_cell) close_combo_restoring();
    } else {
        close_combo_restoring();
    }
    Default();
}

BOOL CXListCtrl::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message != WM_NOTIFY) return CListCtrl::OnChildNotify(message, wparam, lparam, result);
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (header->code == NM_CUSTOMDRAW) {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lparam);
        // The first stage asks to be called for the items; later stages paint with draw_cell, and
        // skipping the default keeps the control from painting over it.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            *result = CDRF_NOTIFYITEMDRAW;
        } else {
            CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
            draw_cell(dc, int(draw->nmcd.dwItemSpec), draw->iSubItem);
            *result = CDRF_SKIPDEFAULT;
        }
        return TRUE;
    }
    if (header->code == NM_CLICK && combo_armed_) {
        // The selection the default handling made shows first; then the press is released.
        redraw_cell(combo_row_, combo_column_);
        // With the press no longer armed, the next tick of the press timer lays out the open list
        // instead of watching the button.
        combo_armed_ = false;
        if (list_cell* c = cell(combo_row_, combo_column_)) c->dropped = 0;
        redraw_cell(combo_row_, combo_column_);
    } else if (header->code == NM_DBLCLK) {
        SetTimer(combo_preview_timer, 50);
    }
    // FALSE passes the notification on, so the parent still sees the clicks.
    return FALSE;
}

BOOL CXListCtrl::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    subclass_header();
    // The header is a child of the list, so its clicks arrive here. The sender is compared because
    // other children can notify too.
    if (header && header->code == HDN_ITEMCLICK && header_subclassed_ && header->hwndFrom == header_.m_hWnd)
        header_clicked(reinterpret_cast<NMHEADER*>(lparam)->iItem);
    return CListCtrl::OnNotify(wparam, lparam, result);
}

LRESULT CXListCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_LBUTTONDBLCLK) {
        // left_double_click runs the default handling itself, except on a disabled row, so the
        // message ends here.
        left_double_click(CPoint(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)));
        return 0;
    }
    if (message == WM_SYSCOLORCHANGE) load_colours();
    if (message == WM_XCOMBOLIST_VK_RETURN || message == WM_XCOMBOLIST_VK_ESCAPE || message == WM_XCOMBOLIST_KEYDOWN ||
        message == WM_XCOMBOLIST_LBUTTONUP) {
        on_combo_message(message);
        return 0;
    }
    return CListCtrl::WindowProc(message, wparam, lparam);
}

// ---- in-place editing

bool CXListCtrl::start_edit(int row, int column) {
    if (!editing_allowed || !cell(row, column)) return false;
    // Saves an edit still open in another cell before its row and column are overwritten.
    if (edit_row_ >= 0) end_edit(true);
    // Row -1 addresses every item, so the old selection is cleared before the edited row is
    // selected.
    SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    int align = column_alignment(column);
    edit_alignment_ = align == DT_CENTER ? ES_CENTER : align == DT_RIGHT ? ES_RIGHT : ES_LEFT;
    CRect rect;
    GetSubItemRect(row, column, LVIR_LABEL, &rect);
    if (!edit_) {
        edit_ = std::make_unique<CEdit>();
        if (!edit_->Create(WS_CHILD | WS_BORDER | edit_no_hide_selection | ES_AUTOHSCROLL | DWORD(edit_alignment_),
                           rect, this, 1)) {
            // Dropping the failed control lets the next call try to create it again.
            edit_.reset();
            return false;
        }
    } else {
        // The edit control is hidden after use and kept, so a later edit just adapts its alignment
        // to the column.
        edit_->ModifyStyle(ES_LEFT | ES_CENTER | ES_RIGHT, DWORD(edit_alignment_));
    }
    edit_->SetFont(GetFont());
    edit_->MoveWindow(&rect);
    edit_->SetWindowText(GetItemText(row, column));
    edit_->SetSel(0, -1);
    edit_->ShowWindow(SW_SHOW);
    edit_->SetFocus();
    // Set once the control is ready; until then end_edit sees a negative row and returns false.
    edit_row_ = row;
    edit_column_ = column;
    return true;
}

bool CXListCtrl::end_edit(bool save) {
    if (!edit_ || edit_row_ < 0) return false;
    CString text;
    edit_->GetWindowText(text);
    int row = edit_row_, column = edit_column_;
    bool changed = save && text != GetItemText(row, column);
    edit_->ShowWindow(SW_HIDE);
    // Reset before the parent is told, so its handler can start another edit; row and column were
    // copied for the calls below.
    edit_row_ = edit_column_ = -1;
    if (changed) {
        set_item_text(row, column, text);
        send_to_parent(WM_XLISTCTRL_CELL_EDITED, row, column, false);
    }
    return changed;
}
