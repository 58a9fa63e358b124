/*
 * Shows a larger window through a smaller frame, with a scroll bar for each direction. Positions
 * and pages are percentages of the full content size, so both bars run from 0 to 100 whatever the
 * content measures. layout_controls must run before set_sub_dialog, because it measures the frame
 * from which the pages and the window's placement are worked out. After that, each scroll message
 * becomes a wanted position, which scroll_to limits and stores before the window is moved.
 */
#include "dialog/scroll_dialog.h"

#include <algorithm>

#include "core/trace.h"
#include "core/windows.h"
#include "platform/dialog.h"

namespace {

std::vector<BYTE> scroll_dialog_template(bool child) {
    DWORD style = child ? WS_CHILD | DS_SETFONT : WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    dialog_template t(style, 0, 0, 0, 300, 200, "", 8, "MS Shell Dlg");
    t.add_item(WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 190, 290, 10, IDC_SCROLL_HORIZONTAL, "ScrollBar", "");
    t.add_item(WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 290, 0, 10, 190, IDC_SCROLL_VERTICAL, "ScrollBar", "");
    t.add_item(WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 0, 0, 0, 290, 190, IDC_SCROLL_FRAME, "Static", "");
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    return std::vector<BYTE>(bytes, bytes + t.size());
}

// The share of the content that fits, in whole percent: 200 visible of 400 gives 50. Content that
// fits entirely, or has no size, gives 100, which leaves nothing to scroll.
int page_of(int visible, int full) { return full > 0 ? std::min(100, visible * 100 / full) : 100; }

}  // namespace

cl_scroll_dialog::cl_scroll_dialog(CWnd* parent) : CDialog(IDD_SCROLL_DIALOG, parent) {}

BOOL cl_scroll_dialog::create(CWnd* parent) {
    // A parent makes this a borderless child window; without one it is a popup with caption and
    // sizing border.
    template_bytes_ = scroll_dialog_template(parent != nullptr);
    if (CreateIndirect(template_bytes_.data(), parent)) return TRUE;
    TRACE(TRACE_DEBUG_ERROR, "Cannot create scroll dialog");
    return FALSE;
}

cl_scroll_dialog::~cl_scroll_dialog() {
    if (m_hWnd) DestroyWindow();
}

void cl_scroll_dialog::layout_controls() {
    CWnd* horizontal = GetDlgItem(IDC_SCROLL_HORIZONTAL);
    CWnd* vertical = GetDlgItem(IDC_SCROLL_VERTICAL);
    frame = GetDlgItem(IDC_SCROLL_FRAME);
    if (!horizontal || !vertical || !frame) return;
    CRect client;
    GetClientRect(&client);
    // The bars keep the thickness the template gave them; only their length and place follow the
    // client area.
    int bar_height = child_rect(this, horizontal).Height();
    int bar_width = child_rect(this, vertical).Width();
    int inner_width = client.Width() - bar_width;
    int inner_height = client.Height() - bar_height;
    horizontal->MoveWindow(0, inner_height, inner_width, bar_height);
    vertical->MoveWindow(inner_width, 0, bar_width, inner_height);
    frame->MoveWindow(0, 0, inner_width, inner_height);
    frame_rect = child_rect(this, frame);
    visible_width = frame_rect.Width();
    visible_height = frame_rect.Height();
    ShowWindow(SW_SHOW);
}

void cl_scroll_dialog::set_sub_dialog(CWnd* window, int width, int height) {
    sub_dialog = window;
    full_width = width;
    full_height = height;
    if (sub_dialog) {
        sub_dialog->MoveWindow(frame_rect.left, frame_rect.top, frame_rect.Width(), frame_rect.Height());
        sub_dialog->ShowWindow(SW_SHOW);
    }
    vertical_page = page_of(visible_height, full_height);
    horizontal_page = page_of(visible_width, full_width);
    // New content starts at its top left corner, matching the unshifted placement above.
    vertical_position = horizontal_position = 0;
    set_bar(IDC_SCROLL_VERTICAL, vertical_page, 0);
    set_bar(IDC_SCROLL_HORIZONTAL, horizontal_page, 0);
}

void cl_scroll_dialog::set_bar(int id, int page, int position) {
    CScrollBar* bar = CWnd::FromHandleAs<CScrollBar>(::GetDlgItem(m_hWnd, id));
    if (!bar) return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 100;
    info.nPage = UINT(page);
    info.nPos = position;
    bar->SetScrollInfo(&info);
}

void cl_scroll_dialog::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    int wanted = vertical_position;
    switch (int(code)) {
        case SB_LINEUP: wanted -= 1; break;
        case SB_LINEDOWN: wanted += 1; break;
        case SB_PAGEUP: wanted -= 10; break;
        case SB_PAGEDOWN: wanted += 10; break;
        case SB_THUMBPOSITION:
        // The thumb position is already a percentage, as the bar's range is 0 to 100.
        case SB_THUMBTRACK: wanted = int(pos); break;
        default: break;
    }
    scroll_to(vertical_position, vertical_page, IDC_SCROLL_VERTICAL, wanted);
}

void cl_scroll_dialog::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    int wanted = horizontal_position;
    switch (int(code)) {
        case SB_LINELEFT: wanted -= 1; break;
        case SB_LINERIGHT: wanted += 1; break;
        case SB_PAGELEFT: wanted -= 10; break;
        case SB_PAGERIGHT: wanted += 10; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: wanted = int(pos); break;
        case SB_TOP:
        case SB_BOTTOM:
        case SB_ENDSCROLL: break;
        default: TRACE(TRACE_REPORT, "Unknown (yet) value!!!: %d", horizontal_position); break;
    }
    scroll_to(horizontal_position, horizontal_page, IDC_SCROLL_HORIZONTAL, wanted);
}

// Serves both directions: position is a reference to the member of the one being scrolled.
void cl_scroll_dialog::scroll_to(int& position, int page, int id, int wanted) {
    // The last position is where the content's end meets the frame's edge: with a page of 50 it is
    // 50. The bar itself would let the thumb reach 51.
    wanted = std::clamp(wanted, 0, std::max(0, 100 - page));
    if (wanted == position) return;
    position = wanted;
    set_bar(id, page, position);
    place_sub_dialog();
}

void cl_scroll_dialog::place_sub_dialog() {
    if (!sub_dialog) return;
    // Turns the percentage into pixels: at position 50 a full width of 400 puts the window 200 to
    // the left of the frame's edge.
    int x = frame_rect.left - int(horizontal_position / 100.0 * full_width);
    int y = frame_rect.top - int(vertical_position / 100.0 * full_height);
    // The right and bottom edges stay on the frame's, so the window grows by as much as it is
    // shifted: a 200 wide frame and a shift of 200 make it 400 wide.
    sub_dialog->MoveWindow(x, y, frame_rect.right - x, frame_rect.bottom - y);
}
