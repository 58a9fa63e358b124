/*
 * Keeps a list of tabs, each naming a dialog that serves as its page, and shows the current page
 * while hiding the others. One box wraps the system tab control, the other holds a scrolling strip
 * of buttons it draws itself; both share the page handling. select_tab stores the index through
 * set_bound_int, then show_current_tab finds or loads the page, adjusts the back and next buttons
 * and runs the page's commands. The dc_ commands at the end find a box and drive these same calls.
 * Pages are separate dialogs that can close on their own, so the stored page pointer is checked
 * before use.
 */
#include "dialog/tab_box.h"

#include <algorithm>
#include <stdexcept>

#include "core/folders.h"
#include "core/trace.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"

namespace {

// The platform's answer to an operation that needs a current tab when there is none.
// The page keys' virtual key codes.
constexpr UINT key_page_up = 0x21, key_page_down = 0x22;

[[noreturn]] void no_current_tab() { throw std::invalid_argument("Invalid argument"); }

}  // namespace

// The common part.

bool cl_tabs_box::add_tab(const CString& text, const CString& dialog, const CString&) {
    return insert_tab(text, dialog);
}

// The stored pointer may outlive its dialog, so it is looked up among the open dialogs before
// anything is read through it.
cl_dynamic_dialog* cl_tabs_box::current_page() const {
    const std::vector<cl_dynamic_dialog*>& open = cl_dynamic_dialog::all_dialogs();
    return page && std::find(open.begin(), open.end(), page) != open.end() && page->m_hWnd ? page : nullptr;
}

// -1 means the next tab and -2 the previous one. The result is clamped: with four tabs, -1 on tab
// 3 stays at 3 and -2 on tab 0 stays at 0. Without tabs the result is 0, which is no valid index,
// so callers test for an empty box themselves.
int cl_tabs_box::resolve_index(int index) {
    int current = get_current_tab();
    if (index == -1) index = current + 1;
    if (index == -2) index = current - 1;
    return std::max(0, std::min(index, get_tab_count() - 1));
}

const cl_tab_entry& cl_tabs_box::current_entry() {
    int current = get_current_tab();
    if (current < 0 || current >= int(tabs.size())) no_current_tab();
    return tabs[size_t(current)];
}

void cl_tabs_box::show_current_tab() {
    // do_getvals runs for the page being left while page still points to it; further down page is
    // replaced.
    if (cl_dynamic_dialog* left = current_page()) left->do_getvals(DO_DIALOG_AND_CONNECTED);
    int current = get_current_tab();
    for (int i = 0; i < int(tabs.size()); ++i)
        if (i != current)
            if (cl_dynamic_dialog* other = cl_dynamic_dialog::find_open(tabs[size_t(i)].dialog))
                other->ShowWindow(SW_HIDE);
    const cl_tab_entry& entry = current_entry();
    cl_dynamic_dialog* owner = get_parent_dialog();
    // An open page is used again as it stands; it is loaded only the first time, or after it was
    // closed.
    page = cl_dynamic_dialog::find_open(entry.dialog);
    if (!page && owner) {
        cl_dynamic_dialog* loaded = nullptr;
        if (dlg_load_dialog_or_sub(entry.dialog, owner, "", 0, page_x_offset, page_y_offset, true, &loaded) ==
            DIALOG_LOAD_OPEN)
            page = loaded;
    }
    if (!owner) return;
    int last = get_tab_count() - 1;
    if (cl_dialog_item* back = owner->get_control("back")) back->EnableWindow(current > 0);
    if (cl_dialog_item* next = owner->get_control("next")) {
        // On the last tab a page with a finish label keeps the next button enabled under that
        // label, which lets dc_sel_tab run the finish commands. Every other case writes Next
        // again, since an earlier page may have changed the caption.
        const CString& finish = page ? page->node->attributes.at(ta_finish_label) : CString();
        if (current == last && !finish.IsEmpty()) {
            next->SetWindowText(finish);
            next->EnableWindow(TRUE);
        } else {
            next->SetWindowText("Next");
            next->EnableWindow(current < last);
        }
    }
    if (!page) return;
    fit_page(page);
    page->tab_page = 1;
    // Above the tab box it lies over.
    ::BringWindowToTop(page->m_hWnd);
    page->ShowWindow(SW_SHOW);
    get_global_variables().set_global_String("stab_current_tab", page->name, 0);
    cl_dialog_command_list& tab_list = page->node->command_lists[list_tab_command];
    if (!tab_list.empty()) {
        dialog_busy_guard busy(page);
        run_commands(tab_list, page, page->node.get());
        // The commands may have closed the page, and then it must not be touched any more.
        if (!busy.open()) return;
    }
    page->refresh_dialog();
    page->Invalidate();
}

void cl_tabs_box::close_pages() {
    for (const cl_tab_entry& entry : tabs)
        if (cl_dynamic_dialog* open = cl_dynamic_dialog::find_open(entry.dialog)) open->DestroyWindow();
    page = nullptr;
}

// The tab-control box.

bool cl_tab_ctrl_box::create_tab_box(cl_dynamic_dialog* dialog, const CRect& units) {
    CRect rect = units;
    dialog->MapDialogRect(&rect);
    return CreateEx(defaults->extended_style, WC_TABCONTROL, "", style, rect, dialog, UINT(id)) != FALSE;
}

void cl_tab_ctrl_box::fit_page(cl_dynamic_dialog* shown) {
    CWnd* owner = shown->GetParent();
    if (!m_hWnd || !owner) return;
    CRect area, placed;
    GetWindowRect(&area);
    // Shrinks the control's window rectangle to its display area, the part not taken by the tabs,
    // still in screen coordinates.
    SendMessage(TCM_ADJUSTRECT, FALSE, LPARAM(&area));
    shown->GetWindowRect(&placed);
    // Into the display area from the right and the bottom, then from the left and the top.
    CPoint to = placed.TopLeft();
    // With an area from 100 to 500, a page 300 wide at 250 moves to 200. One 450 wide would go to
    // 50, but the left limit puts it at 100, so an oversized page keeps its top left corner in
    // view.
    to.x = std::max(std::min(to.x, area.right - placed.Width()), area.left);
    to.y = std::max(std::min(to.y, area.bottom - placed.Height()), area.top);
    if (to.x == placed.left && to.y == placed.top) return;
    owner->ScreenToClient(&to);
    shown->SetWindowPos(nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool cl_tab_ctrl_box::insert_tab(const CString& text, const CString& dialog) {
    if (!m_hWnd) return false;
    TCITEMA item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text.c_str());
    // The new tab goes at the end, and the list grows only once the control has accepted it, so
    // both keep the same indexes.
    if (SendMessage(TCM_INSERTITEMA, WPARAM(get_tab_count()), LPARAM(&item)) < 0) return false;
    tabs.push_back(cl_tab_entry{text, dialog});
    return true;
}

bool cl_tab_ctrl_box::delete_tab(int index) {
    if (!m_hWnd || !SendMessage(TCM_DELETEITEM, WPARAM(index))) return false;
    if (index >= 0 && index < int(tabs.size())) tabs.erase(tabs.begin() + index);
    return true;
}

int cl_tab_ctrl_box::get_tab_count() { return m_hWnd ? int(SendMessage(TCM_GETITEMCOUNT)) : 0; }

int cl_tab_ctrl_box::get_current_tab() { return m_hWnd ? int(SendMessage(TCM_GETCURSEL)) : -1; }

CString cl_tab_ctrl_box::get_tab_text() { return current_entry().text; }

CString cl_tab_ctrl_box::get_tab_dialog() { return current_entry().dialog; }

void cl_tab_ctrl_box::select_tab(int index) {
    index = resolve_index(index);
    if (get_tab_count() == 0) return;
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the bound value and the page have to be updated
    // here.
    SendMessage(TCM_SETCURSEL, WPARAM(index));
    if (get_current_tab() != index) return;
    set_bound_int(index);
    SendMessage(TCM_SETCURSEL, WPARAM(index));
    show_current_tab();
}

void cl_tab_ctrl_box::get_item_value(int& value) { value = get_current_tab(); }

void cl_tab_ctrl_box::set_item_value(const int& value) {
    if (m_hWnd) SendMessage(TCM_SETCURSEL, WPARAM(value));
}

BOOL cl_tab_ctrl_box::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (message != WM_NOTIFY || !header || header->code != TCN_SELCHANGE)
        return cl_tabs_box::OnChildNotify(message, wparam, lparam, result);
    // A click by the user stores the index and runs the box's own commands, but shows no page
    // itself; a command such as dc_do_tab has to do that.
    set_bound_int(get_current_tab());
    cl_dynamic_dialog* dialog = get_parent_dialog();
    cl_dialog_command_list& own = command_lists[list_command];
    if (dialog && !own.empty()) {
        dialog_busy_guard busy(dialog);
        run_commands(own, dialog, this);
    }
    *result = 0;
    return TRUE;
}

// The button tab box.

bool cl_button_tab_box::create_tab_box(cl_dynamic_dialog* dialog, const CRect& units) {
    CRect rect = units;
    dialog->MapDialogRect(&rect);
    if (!CreateEx(defaults->extended_style, "Static", "", style, rect, dialog, 0)) return false;
    // Four horizontal dialog units make one average character, and 0.5 rounds to the nearest unit:
    // a pane width of 12.4 gives 49.6 and so 50 units.
    CRect strip_rect(units.left, units.top, units.left + int(4 * attributes.at(ra_control_pane_width) + 0.5),
                     units.bottom);
    dialog->MapDialogRect(&strip_rect);
    strip_rect.bottom -= 6;
    // Taken while the strip's rectangle is still in the dialog's coordinates. The OffsetRect below
    // makes it relative to the box, which is the strip's parent.
    page_x_offset = strip_rect.right + 4;
    page_y_offset = 2;
    strip_rect.OffsetRect(-rect.left, -rect.top);
    strip.owner = this;
    if (!strip.Create("", 0x5020000B, strip_rect, this, 1)) return false;
    strip.font.CreateFont(14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 32, "");
    strip.SetFont(HFONT(strip.font.m_hObject), FALSE);
    return true;
}

bool cl_button_tab_box::load_tab_image(const CString& name, cl_fast_image& image) {
    image.Destroy();
    if (name.IsEmpty()) return false;
    // The double colon is tested first, because a search for a single colon would also hit it. A
    // name without either is looked up in the application of the parent dialog.
    int files = name.Find("::");
    if (files >= 0) {
        return image.Load(get_user_file_path(name.Left(files), name.Mid(files + 2))) >= 0;
    }
    int colon = name.Find(':');
    cl_dynamic_dialog* dialog = get_parent_dialog();
    CString application = colon >= 0 ? name.Left(colon) : dialog ? dialog->application_name : CString();
    return image.load_from_application(application, colon >= 0 ? name.Mid(colon + 1) : name);
}

bool cl_button_tab_box::add_tab(const CString& text, const CString& dialog, const CString& image_name) {
    tabs.push_back(cl_tab_entry{text, dialog});
    // These are references into the attributes: the small-icon setting overwrites the stored size
    // with 30 by 30, which the strip reads later when it measures and draws.
    int& pixels_x = attributes.at(ia_image_pixels_x);
    int& pixels_y = attributes.at(ia_image_pixels_y);
    if (get_global_variables().get_global_int("buse_small_icons", false)) pixels_x = pixels_y = 30;
    int index = int(tabs.size()) - 1;
    if (pixels_x > 0 || pixels_y > 0)
        strip.add_button(index, text, image_name, pixels_x, pixels_y);
    else
        strip.add_button(index, text, image_name, 0, 0);
    return true;
}

bool cl_button_tab_box::insert_tab(const CString& text, const CString& dialog) { return add_tab(text, dialog, ""); }

bool cl_button_tab_box::delete_tab(int index) {
    if (index < 0 || index >= int(tabs.size())) return false;
    // Tabs and buttons are erased at the same index, as a button finds its tab by position alone.
    tabs.erase(tabs.begin() + index);
    strip.remove_button(index);
    return true;
}

int cl_button_tab_box::get_tab_count() { return int(tabs.size()); }

int cl_button_tab_box::get_current_tab() { return tabs.empty() ? -1 : current_tab; }

CString cl_button_tab_box::get_tab_text() { return current_entry().text; }

CString cl_button_tab_box::get_tab_dialog() { return current_entry().dialog; }

void cl_button_tab_box::select_tab(int index) {
    index = resolve_index(index);
    if (tabs.empty()) return;
    current_tab = index;
    set_bound_int(index);
    show_current_tab();
    if (strip.m_hWnd) strip.Invalidate();
}

void cl_button_tab_box::get_item_value(int& value) { value = current_tab; }

void cl_button_tab_box::set_item_value(const int& value) {
    if (value < int(tabs.size())) current_tab = value;
}

// The strip.

void cl_tab_strip_button::draw(HDC hdc, const RECT& band, state shown) {
    COLORREF fill = RGB(255, 255, 255), ink = RGB(0, 0, 0);
    if (shown == pressed || shown == hot) fill = RGB(220, 220, 255);
    if (shown == current) fill = RGB(64, 64, 255), ink = RGB(255, 255, 255);
    HBRUSH brush = ::CreateSolidBrush(fill);
    ::FillRect(hdc, &band, brush);
    ::DeleteObject(brush);
    int shift = shown == pressed ? 1 : 0;
    int left = band.left + 2 + shift, top = band.top + 2 + shift;
    const cl_dcl_data& a = strip->owner->attributes;
    if (image.IsNull()) {
        TRACE(TRACE_DEBUG_ERROR, "Tab button without image: %s", text.c_str());
    } else {
        int width = a.at(ia_image_pixels_x) > 0 ? a.at(ia_image_pixels_x) : image.GetWidth();
        int height = a.at(ia_image_pixels_y) > 0 ? a.at(ia_image_pixels_y) : image.GetHeight();
        // A smaller picture is centred in the space of the largest one: 32 pixels in 48 leaves 8
        // on the left. A larger one starts at the edge, as the margin is never negative.
        int x0 = left + std::max(0, (strip->image_width - width) / 2);
        int y0 = top + std::max(0, (strip->image_height - height) / 2);
        // Nearest-pixel stretch of the image to its shown size.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ::SetPixel(hdc, x0 + x, y0 + y,
                           image.GetPixel(x * image.GetWidth() / width, y * image.GetHeight() / height));
    }
    // The text starts after the widest picture, not this button's own, so the captions of picture
    // buttons line up down the strip.
    int image_width = image.IsNull() ? 0 : strip->image_width;
    RECT text_rect{band.left + image_width + 8 + shift, band.top + shift, band.right, band.bottom + shift};
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, ink);
    ::DrawText(hdc, text, text.GetLength(), &text_rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// Measures the new button, lets it enlarge the sizes that all buttons share and sets the scroll
// range from them. Rows have one common height, so a row's place is its index times row_height.
bool cl_tab_strip::add_button(int index, const CString& text, const CString& image_name, int width, int height) {
    auto button = std::make_unique<cl_tab_strip_button>();
    button->index = index;
    button->text = text;
    button->strip = this;
    if (!image_name.IsEmpty()) {
        // A picture that cannot be loaded leaves a text button: every tab keeps its button,
        // so the buttons stay in step with the tabs.
        if (!owner->load_tab_image(image_name, button->image))
            TRACE(TRACE_DEBUG_ERROR, "Cannot load button image: %s", image_name.c_str());
        int image_w = button->image.GetWidth(), image_h = button->image.GetHeight();
        // A missing side follows the picture's proportions: a width of 60 for a 120 by 80 picture
        // gives a height of 40. The tests for a positive size also prevent a division by zero.
        if (width > 0 && height <= 0 && image_w > 0) height = std::max(1, int(double(width) * image_h / image_w + 0.5));
        if (height > 0 && width <= 0 && image_h > 0) width = std::max(1, int(double(height) * image_w / image_h + 0.5));
    }
    bool has_image = !button->image.IsNull();
    const cl_dcl_data& a = owner->attributes;
    int measured_width = 0, measured_height = 0;
    if (has_image) {
        measured_width = (a.at(ia_image_pixels_x) > 0 ? a.at(ia_image_pixels_x) : button->image.GetWidth()) + 4;
        measured_height = a.at(ia_image_pixels_y) > 0 ? a.at(ia_image_pixels_y) + 4 : button->image.GetHeight() + 4;
    }
    if (!text.IsEmpty() && m_hWnd) {
        HDC hdc = ::GetDC(m_hWnd);
        HGDIOBJ old = ::SelectObject(hdc, font.m_hObject);
        int widest = 0, start = 0;
        // Each line is measured alone and the widest counts. For ab, newline, cde the lines are 0
        // to 2 and 3 to 6; then start becomes 7, passes the length of 6 and ends the loop.
        while (start <= text.GetLength()) {
            int end = text.Find('\n', start);
            if (end < 0) end = text.GetLength();
            SIZE size{0, 0};
            ::GetTextExtentPoint32(hdc, text.c_str() + start, end - start, &size);
            widest = std::max(widest, int(size.cx));
            start = end + 1;
        }
        RECT measure{0, 0, 0, 0};
        int text_height = ::DrawText(hdc, text, text.GetLength(), &measure, DT_CALCRECT);
        ::SelectObject(hdc, old);
        ::ReleaseDC(m_hWnd, hdc);
        measured_width += widest + 2 + (has_image ? 0 : 2);
        measured_height = std::max(measured_height, text_height + 4);
    }
    buttons.push_back(std::move(button));
    button_width = std::max(button_width, measured_width);
    row_height = std::max(row_height, std::max(height, measured_height));
    if (has_image) {
        image_width = std::max(image_width, width > 0 ? width : buttons.back()->image.GetWidth());
        image_height = std::max(image_height, height > 0 ? height : buttons.back()->image.GetHeight());
    }
    scroll_position = 0;
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    // Rounded down to whole rows: a client height of 250 with rows of 60 gives a page of 240. Ten
    // buttons then need 600, which leaves 360 as the highest scroll position.
    page_size = row_height > 0 ? row_height * (client.Height() / row_height) : 0;
    scroll_maximum = std::max(0, row_height * int(buttons.size()) - page_size);
    if (m_hWnd) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The last pixel row of the last button: the bar shows only while the buttons overflow.
        info.nMax = row_height * int(buttons.size()) - 1;
        // The bar stops at nMax - nPage + 1, for those ten buttons 599 - 240 + 1 = 360, the same
        // as scroll_maximum.
        info.nPage = UINT(page_size);
        info.nPos = 0;
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    }
    // The position was reset to 0 above; the flag makes the next DrawItem bring the current button
    // back into view.
    relayout_pending = 1;
    return true;
}

void cl_tab_strip::remove_button(int index) {
    if (index < 0 || index >= int(buttons.size())) return;
    buttons.erase(buttons.begin() + index);
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->index = int(i);
    if (m_hWnd) Invalidate();
}

// With rows of 60 scrolled by 120, y = 70 lies at 190 in the full strip and so in row 3. Space
// below the last button gives -1, and so does a strip without rows.
int cl_tab_strip::button_at(int y) const {
    if (row_height <= 0) return -1;
    int index = (y + scroll_position) / row_height;
    return index >= 0 && index < int(buttons.size()) ? index : -1;
}

void cl_tab_strip::redraw_button(int index) {
    if (index < 0 || !m_hWnd) return;
    RECT band{0, index * row_height - scroll_position, 10000, (index + 1) * row_height - scroll_position};
    InvalidateRect(&band, FALSE);
}

void cl_tab_strip::scroll_to(int position) {
    scroll_position = std::max(0, std::min(position, scroll_maximum));
    ::SetScrollPos(m_hWnd, SB_VERT, scroll_position, TRUE);
    Invalidate();
}

void cl_tab_strip::scroll_current_into_view() {
    int current = owner ? owner->get_current_tab() : -1;
    if (current < 0) return;
    int top = current * row_height, bottom = top + row_height;
    // With rows of 60 and a page of 240, button 5 spans 300 to 360, so from position 0 the strip
    // moves to 120, just far enough. Nothing is repainted here: key_released invalidates
    // afterwards, and DrawItem is already painting.
    if (top < scroll_position) scroll_position = top;
    if (bottom > scroll_position + page_size) scroll_position = bottom - page_size;
    scroll_position = std::max(0, std::min(scroll_position, scroll_maximum));
    ::SetScrollPos(m_hWnd, SB_VERT, scroll_position, TRUE);
}

void cl_tab_strip::DrawItem(DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC) {
        TRACE(TRACE_DEBUG_ERROR, "cl_tab_strip_button::draw hdc %d tab_strip %d", item && item->hDC ? 1 : 0,
              m_hWnd ? 1 : 0);
        return;
    }
    // After buttons came the current one is scrolled into view, and drawn there at once.
    if (relayout_pending) {
        relayout_pending = 0;
        scroll_current_into_view();
    }
    HDC hdc = item->hDC;
    CRect client;
    GetClientRect(&client);
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(hdc, &client, white);
    ::DeleteObject(white);
    HGDIOBJ old = ::SelectObject(hdc, font.m_hObject);
    int current = owner ? owner->get_current_tab() : -1;
    for (int i = 0; i < int(buttons.size()); ++i) {
        RECT band{0, i * row_height - scroll_position, client.right, (i + 1) * row_height - scroll_position - 1};
        if (band.bottom < 0 || band.top > client.bottom) continue;
        cl_tab_strip_button::state shown = cl_tab_strip_button::normal;
        // The order sets the rank: a pressed button looks pressed even if it is the current one,
        // and the current one shows no hover colour.
        if (hover_index == i && pressed)
            shown = cl_tab_strip_button::pressed;
        else if (i == current)
            shown = cl_tab_strip_button::current;
        else if (hover_index == i)
            shown = cl_tab_strip_button::hot;
        buttons[size_t(i)]->draw(hdc, band, shown);
    }
    ::SelectObject(hdc, old);
}

BOOL cl_tab_strip::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    // Without DLGC_WANTARROWS the dialog would use the arrow keys to move the focus, and they
    // would not reach key_released.
    if (message == WM_GETDLGCODE) {
        *result = DLGC_WANTARROWS | DLGC_BUTTON;
        return TRUE;
    }
    if (message == WM_KEYUP && key_released(UINT(wparam))) {
        *result = 0;
        return TRUE;
    }
    if (message == WM_MOUSEWHEEL) {
        // A row a notch: away from the person scrolls up.
        int notches = short(HIWORD(wparam)) / WHEEL_DELTA;
        // Read as a signed short, one notch towards the user is -120, so notches is -1 and the
        // position grows by a row. Less than a full notch gives 0 and no movement.
        scroll_to(scroll_position - notches * row_height);
        *result = 0;
        return TRUE;
    }
    return CButton::OnWndMsg(message, wparam, lparam, result);
}

bool cl_tab_strip::key_released(UINT key) {
    int current = owner->get_current_tab();
    switch (key) {
    case key_page_up: scroll_to(scroll_position - page_size); break;
    case key_page_down: scroll_to(scroll_position + page_size); break;
    case VK_UP:
    case VK_DOWN: {
        int next = key == VK_UP ? current - 1 : current + 1;
        // Stops at both ends instead of wrapping. The range test also keeps -1 from reaching
        // select_tab, where it would mean the next tab.
        if (next >= 0 && next < owner->get_tab_count()) owner->select_tab(next);
        scroll_current_into_view();
        Invalidate();
        break;
    }
    default: return false;
    }
    // Showing a page can take the focus away; the strip takes it back so that the next key arrives
    // here.
    SetFocus();
    return true;
}

void cl_tab_strip::OnMouseMove(UINT, CPoint point) {
    // The system reports the mouse leaving only once per request, so a new request is made on the
    // first move after each leave.
    if (!tracking) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&track);
        tracking = 1;
    }
    int over = button_at(point.y);
    if (over == hover_index) return;
    int before = hover_index;
    hover_index = over;
    redraw_button(before);
    redraw_button(over);
}

void cl_tab_strip::OnMouseLeave() {
    tracking = 0;
    int before = hover_index;
    hover_index = -1;
    redraw_button(before);
}

void cl_tab_strip::OnLButtonDown(UINT, CPoint) { pressed = 1; }

void cl_tab_strip::OnLButtonUp(UINT, CPoint point) {
    pressed = 0;
    // A button is chosen on release, by the row under the release point. OnMouseLeave clears
    // tracking, so letting go after the mouse has left the strip chooses nothing.
    if (tracking) {
        int over = button_at(point.y);
        if (over >= 0) owner->select_tab(over);
    }
    // The page's commands may have destroyed the window by now.
    if (m_hWnd) SetFocus();
}

void cl_tab_strip::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    switch (code) {
    case SB_LINEUP: scroll_to(scroll_position - row_height); break;
    case SB_LINEDOWN: scroll_to(scroll_position + row_height); break;
    case SB_PAGEUP: scroll_to(scroll_position - page_size); break;
    case SB_PAGEDOWN: scroll_to(scroll_position + page_size); break;
    case SB_TOP: scroll_to(0); break;
    case SB_BOTTOM: scroll_to(scroll_maximum); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: scroll_to(int(pos)); break;
    default: break;
    }
}

// The commands.

namespace {

// How a known caption behaves in the modes tested by render_tab_passes: room tabs need room mode,
// and the other two flags let a tab through where their mode filters.
struct render_tab {
    const char* text;
    bool kwo, render, room;
};

const render_tab render_tabs[] = {
    {"Bgnd", 1, 1, 0},         {"Fgnd", 1, 0, 0},         {"Fog/Haze", 1, 0, 0},        {"HDRi", 1, 1, 0},
    {"Image", 1, 0, 0},        {"Lights", 1, 0, 0},       {"More", 1, 0, 0},            {"kWo", 1, 1, 0},
    {"Presets", 1, 1, 0},      {"Preset Rooms", 0, 0, 1}, {"Custom Settings", 0, 0, 1}, {"Walls", 0, 0, 1},
    {"Backgrounds", 0, 0, 1},  {"Create_Room", 0, 0, 0},  {"Room_Debug", 0, 0, 1},      {"Render", 1, 1, 0},
    {"Sky", 1, 0, 0},          {"Special", 1, 0, 0},      {"Table", 1, 0, 0},           {"Floor", 1, 0, 0},
};

// Whether a tab of the rendering dialogs is shown in the current modes.
bool render_tab_passes(const render_tab& tab) {
    cl_global_variable_array& globals = get_global_variables();
    bool kwo_mode = globals.get_global_int("bgm_glimmora_kwo_mode", false) != 0;
    bool room_mode = globals.get_global_int("bkwo_is_plotlume", false) != 0 ||
                     globals.get_global_int("bgm_load_auto_room_tab", false) != 0;
    CString text = tab.text;
    if (room_mode) {
        // In room mode Sky is hidden unless all tabs are shown, while Walls passes; outside it Sky
        // passes this step and Walls is turned away. Render and Create_Room carry no room flag, so
        // they are named here.
        if (!globals.get_global_int("bgm_auto_room_show_all_tabs") && text != "Render" && text != "Create_Room" &&
            !tab.room)
            return false;
    } else if (tab.room) {
        return false;
    }
    if (kwo_mode && !room_mode && !tab.kwo) return false;
    if (text == "Create_Room" && !globals.get_global_int("bgm_load_auto_room_tab")) return false;
    if (text == "Room_Debug" && !globals.get_global_int("bgm_show_room_debug_tab")) return false;
    if (globals.get_global_int("bgm_zezizevid_mode") && !tab.render) return false;
    return true;
}

// The dialog named by the parameter (empty: the command's own) and its tab box named by
// sid (empty: the control that runs the command); traced when asked.
bool find_tab_box(cl_dialog_command& command, int sid_parameter, bool trace, cl_dynamic_dialog*& dialog,
                  cl_dialog_item*& control) {
    // The dialog's name is expected in the parameter after sid. dialog and control are set step by
    // step, so the caller may rely on both only after true.
    CString sid = command.get_parameter_string(sid_parameter, "");
    CString name = command.get_parameter_string(sid_parameter + 1, "");
    dialog = name.IsEmpty() ? dynamic_cast<cl_dynamic_dialog*>(command.dialog) : cl_dynamic_dialog::find_open(name);
    if (!dialog) {
        if (trace) TRACE(TRACE_REPORT, "Cannot find tab dialog: %s", name.c_str());
        return false;
    }
    control = sid.IsEmpty() ? command.control : dialog->get_control(sid);
    if (!control) {
        if (trace) TRACE(TRACE_REPORT, "Cannot find tab control: %s", sid.c_str());
        return false;
    }
    return true;
}

}  // namespace

int dc_add_tab(cl_dialog_command& command) {
    CString text = command.get_parameter_string(1, "");
    CString dialog = command.get_parameter_string(2, "");
    CString image = command.get_parameter_string(3, "");
    CString number = command.get_parameter_string(4, "");
    // The fourth parameter names a global whose number is appended: page with a value of 3 becomes
    // page3.
    if (!number.IsEmpty()) dialog += format_text("%d", get_global_variables().get_global_int(number, true));
    // Captions missing from the table are not filtered. A filtered tab ends with 0; otherwise the
    // result is 1 even when the control is no tab box.
    for (const render_tab& tab : render_tabs)
        if (text == tab.text) {
            if (!render_tab_passes(tab)) return 0;
            break;
        }
    if (auto* box = dynamic_cast<cl_tabs_box*>(command.control)) {
        if (image.IsEmpty())
            box->insert_tab(text, dialog);
        else
            box->add_tab(text, dialog, image);
    }
    return 1;
}

int dc_do_tab(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = nullptr;
    cl_dialog_item* control = nullptr;
    if (!find_tab_box(command, 1, true, dialog, control)) return -1;
    auto* box = dynamic_cast<cl_tabs_box*>(control);
    if (!box) {
        TRACE(TRACE_DEBUG_ERROR, "control is not a tab control");
        return -1;
    }
    // Shows the page of the tab already selected, without changing the index or its bound value.
    box->show_current_tab();
    return 0;
}

int dc_start_tab(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = nullptr;
    cl_dialog_item* control = nullptr;
    if (!find_tab_box(command, 1, true, dialog, control)) return -1;
    auto* box = dynamic_cast<cl_tabs_box*>(control);
    if (!box) {
        TRACE(TRACE_DEBUG_ERROR, "control is not a tab control");
        return -1;
    }
    int index = 0;
    box->get_bound_int(index);
    box->select_tab(index);
    return 0;
}

int dc_sel_tab(cl_dialog_command& command) {
    int index = command.get_parameter_int(1, 0);
    cl_dynamic_dialog* dialog = nullptr;
    cl_dialog_item* control = nullptr;
    // Unlike in the two commands above, a missing box is not traced, and every path returns 1.
    if (!find_tab_box(command, 2, false, dialog, control)) return 1;
    auto* box = dynamic_cast<cl_tabs_box*>(control);
    if (!box) return 1;
    int current = box->get_current_tab(), count = box->get_tab_count();
    // Next on the last tab means finish: with four tabs, index -1 while tab 3 is current. The
    // finish commands belong to the page but run on the command's own dialog. Without them, or
    // with the page closed, the tab just stays.
    if (index == -1 && current >= 0 && current == count - 1) {
        cl_dynamic_dialog* last_page = cl_dynamic_dialog::find_open(box->get_tab_dialog());
        cl_dialog_command_list* finish = last_page ? &last_page->node->command_lists[list_finish_command] : nullptr;
        TRACE(TRACE_INFO, "index: %d size: %d command: %d", current, count, finish && !finish->empty() ? 1 : 0);
        auto* own_dialog = dynamic_cast<cl_dynamic_dialog*>(command.dialog);
        if (finish && !finish->empty() && own_dialog) {
            dialog_busy_guard busy(own_dialog);
            run_commands(*finish, own_dialog, box);
            // The dialog is confirmed only if the finish commands left it open.
            if (busy.open()) own_dialog->OnOK();
        }
        return 1;
    }
    box->select_tab(index);
    return 1;
}
