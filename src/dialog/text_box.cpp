/*
 * Shows a text in a modal window built from a dialog template in memory. The constructor prepares
 * the text and title and then runs the window, so it returns only once the window has closed, with
 * the outcome in modal_result. OnInitDialog fills the field and restores the stored place; from
 * then on the initialised flag lets moves and resizes store the new one. Find and Copy arrive
 * through OnCommand, and OnOK is what brings the user's edits back into text.
 */
#include "dialog/text_box.h"

#include "core/message_box.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/hover_button.h"
#include "globals/global_array.h"
#include "platform/dialog.h"
#include "platform/message_box_window.h"
#include "platform/utf8_text.h"

namespace {

const char* const position_x = "icomm_text_box_dialog_x";
const char* const position_y = "icomm_text_box_dialog_y";
const char* const position_width = "icomm_text_box_dialog_wd";
const char* const position_height = "icomm_text_box_dialog_ht";
constexpr int registry_profile = 2;
constexpr int margin = 4;
constexpr UINT size_minimised = 1;

// The rectangles are dialog units and mostly provisional: layout_controls places the controls
// again in pixels and keeps just the widths of the bottom row and the height of OK. The two
// owner-drawn buttons get their look from OnDrawItem.
std::vector<BYTE> text_box_template() {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, 0, 0, 0, 214, 300, "", 8,
                      "MS Shell Dlg");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE |
                   ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN,
               0, 3, 3, 208, 276, IDC_TEXT_BOX_TEXT, "Edit", "");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 3, 283, 100, 14, IDC_TEXT_BOX_SEARCH,
               "Edit", "");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 106, 283, 20, 14, IDC_TEXT_BOX_FIND, "Button",
               "Find");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 129, 283, 20, 14, IDC_TEXT_BOX_COPY, "Button",
               "Copy");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 152, 283, 40, 14, IDOK, "Button", "OK");
    // Copied out because t, which holds the bytes, ends with this function.
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    return std::vector<BYTE>(bytes, bytes + t.size());
}

// The button images of the library: 16 by 16 pixels on the key grey (192, 192, 192).
void load_button_image(cl_fast_image& image, UINT id) {
    const int size = 16;
    image.create(size, size, 24);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.set_pixel_rgb(x, y, 192, 192, 192);
    if (id == IDB_TEXT_BOX_FIND) {
        // A magnifying glass: a ring and a handle.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int dx = x - 6, dy = y - 6, d = dx * dx + dy * dy;
                // Squared distances of 12 to 25 from the centre (6, 6) make the ring: (10, 6)
                // gives 16 and is painted, (9, 6) gives 9 and stays grey.
                if (d >= 12 && d <= 25) image.set_pixel_rgb(x, y, 0, 0, 128);
                if (x >= 9 && x == y && x < 15) image.set_pixel_rgb(x, y, 64, 32, 0);
                if (x >= 9 && x == y + 1 && x < 15) image.set_pixel_rgb(x, y, 64, 32, 0);
            }
    } else {
        // Two overlapping pages.
        for (int page = 0; page < 2; ++page) {
            // The pages start at (2, 2) and (7, 6). The second is painted over the first and ends
            // at row 15, the last row of the image.
            int left = 2 + 5 * page, top = 2 + 4 * page;
            for (int y = top; y < top + 10; ++y)
                for (int x = left; x < left + 7; ++x) {
                    bool edge = y == top || y == top + 9 || x == left || x == left + 6;
                    image.set_pixel_rgb(x, y, edge ? 0 : 255, edge ? 0 : 255, edge ? 0 : 255);
                }
        }
    }
    image.swap_key_color();
}

}  // namespace

cl_text_box::cl_text_box(CWnd* parent, const char* text_, const char* title_)
    : CDialog(IDD_TEXT_BOX, parent), title(title_), text(text_), template_bytes_(text_box_template()) {
    // A multi-line edit control breaks its lines at "\r\n". A text that already holds one such
    // pair is taken as it is.
    if (text.Find("\r\n") < 0) text.Replace("\n", "\r\n");
    int line_break = text.Find('\n');
    // Without a title the first line serves as one, less its line break: in "Totals\r\n12" the
    // '\n' is at 7 and the '\r' at 6, so Left(6) gives "Totals". A text of a single line leaves
    // the title empty.
    if (title.IsEmpty() && line_break > 0) {
        title = text.Left(text[line_break - 1] == '\r' ? line_break - 1 : line_break);
    }
    cl_global_variable_array& globals = get_global_variables();
    for (const char* name : {position_x, position_y, position_width, position_height})
        globals.preset_global_int(name, registry_profile, 0, true);
    // The template bytes are a member so that they stay valid for as long as DoModal uses them.
    InitModalIndirect(template_bytes_.data(), parent);
    modal_result = DoModal();
    if (modal_result < 0) TRACE(TRACE_ERROR, "Cannot load text box. kvs_common.rc2 is probably not included.");
}

void cl_text_box::DoDataExchange(CDataExchange* exchange) { DDX_Text(exchange, IDC_TEXT_BOX_SEARCH, search_text); }

BOOL cl_text_box::OnInitDialog() {
    CDialog::OnInitDialog();
    load_button_image(find_image, IDB_TEXT_BOX_FIND);
    load_button_image(copy_image, IDB_TEXT_BOX_COPY);
    SetWindowText(title);
    text_field.SubclassDlgItem(IDC_TEXT_BOX_TEXT, this);
    text_field.SetWindowText(text);

    ShowWindow(SW_HIDE);
    cl_global_variable_array& globals = get_global_variables();
    int x = globals.get_global_int(position_x, false, registry_profile);
    int y = globals.get_global_int(position_y, false, registry_profile);
    int width = globals.get_global_int(position_width, false, registry_profile);
    int height = globals.get_global_int(position_height, false, registry_profile);
    // Sizes below 40, such as a stored 0, count as unusable and give way to 320 by 480 pixels.
    if (width < 40) width = 320;
    if (height < 40) height = 480;
    move_window_on_screen(this, RECT{x, y, x + width, y + height});
    ShowWindow(SW_SHOWNORMAL);
    layout_controls();
    ShowWindow(SW_SHOW);
    // Set last, so that the sizing and moving done above is not stored as if the user had done it.
    initialised = 1;
    return TRUE;
}

void cl_text_box::layout_controls() {
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* search = GetDlgItem(IDC_TEXT_BOX_SEARCH);
    CWnd* find = GetDlgItem(IDC_TEXT_BOX_FIND);
    CWnd* copy = GetDlgItem(IDC_TEXT_BOX_COPY);
    // Size messages can arrive while the window is still being created, before the controls exist
    // or the text field is attached.
    if (!ok || !search || !find || !copy || !text_field.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int h = child_rect(this, ok).Height();
    int row = client.Height() - h - margin;
    int x = margin;
    for (CWnd* control : {search, find, copy, ok}) {
        int width = child_rect(this, control).Width();
        control->MoveWindow(x, row, width, h);
        x += width + margin;
    }
    // Enter in the search field now presses Find instead of OK. The text field keeps Enter for
    // itself through ES_WANTRETURN.
    SetDefID(IDC_TEXT_BOX_FIND);
    // The 11 is the margin of 4 above the field, the 4 below the button row and a gap of 3 between
    // them. With a client height of 400 and h of 23 the field spans 4 to 370 and the row starts at
    // 373.
    text_field.MoveWindow(margin, margin, client.Width() - 2 * margin, client.Height() - h - 11);
    if (initialised && !minimised_) save_position();
}

// Stores the outer window rectangle, the same measure OnInitDialog passes to
// move_window_on_screen. With the corner at exactly (0, 0) nothing is written and the earlier
// values stay.
void cl_text_box::save_position() {
    CRect r;
    GetWindowRect(&r);
    if (r.left == 0 && r.top == 0) return;
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_int(position_x, r.left, registry_profile);
    globals.set_global_int(position_y, r.top, registry_profile);
    globals.set_global_int(position_width, r.Width(), registry_profile);
    globals.set_global_int(position_height, r.Height(), registry_profile);
}

void cl_text_box::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Must be set before layout_controls, which reads it to decide whether to store the place.
    minimised_ = type == size_minimised;
    invalidate_size_grip(this);
    layout_controls();
}

void cl_text_box::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    // Moves during the initial placement would overwrite the stored position before it is read.
    if (initialised) save_position();
}

BOOL cl_text_box::OnCommand(WPARAM wparam, LPARAM lparam) {
    int id = LOWORD(wparam);
    int code = HIWORD(wparam);
    // Notifications of the text field end here as handled. OK is not treated in this method: it
    // reaches OnOK through the base class.
    if (id == IDC_TEXT_BOX_TEXT) return TRUE;
    if (code == BN_CLICKED && id == IDC_TEXT_BOX_FIND) {
        find_text();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_TEXT_BOX_COPY) {
        copy_text();
        return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
}

void cl_text_box::find_text() {
    UpdateData(TRUE);
    if (search_text.IsEmpty()) {
        do_message_box("No text entered for search.", "Find Text", MB_OK, m_hWnd);
        return;
    }
    // This lower-cased copy serves only the message below; the search takes search_text as typed.
    CString wanted = search_text;
    wanted.MakeLower();
    int start = 0, end = 0;
    text_field.GetSel(start, end);
    // Found by characters, letter case aside, at its place in the text itself: a lower-cased
    // copy can be longer or shorter than the text ("İ", "ẞ") and would misplace the match.
    int length = 0;
    // Starting at the end of the selection makes repeated presses step on: in "abc ABC" the first
    // search for "abc" selects 0 to 3, and the next starts at 3 and finds 4.
    int found = utf8_find_no_case(text, search_text, end, &length);
    // Nothing further on, so the search wraps round to the beginning once.
    if (found < 0) found = utf8_find_no_case(text, search_text, 0, &length);
    if (found < 0) {
        CString message;
        message.Format("Text: '%s' not found in List", wanted.c_str());
        do_message_box(message, "Find Text", MB_OK, m_hWnd);
        return;
    }
    text_field.SetSel(found, found + length);
    text_field.SendMessage(EM_SCROLLCARET);
}

// Reads the field rather than the text member, so edits not yet confirmed with OK are copied too.
// The user's selection is put back afterwards, which also keeps the place from which find_text
// goes on.
void cl_text_box::copy_text() {
    int start = 0, end = 0;
    text_field.GetSel(start, end);
    text_field.SetSel(0, -1);
    CString all;
    text_field.GetWindowText(all);
    copy_to_clipboard(all);
    text_field.SetSel(start, end);
    do_message_box("Entire list copied to the clipboard.", "Copy Statistics", MB_OK, m_hWnd);
}

// The only place where edits reach the text member. If the window is closed in another way, text
// stays as the constructor prepared it, converted line breaks included.
void cl_text_box::OnOK() {
    if (!UpdateData(TRUE)) return;
    text_field.GetWindowText(text);
    EndDialog(IDOK);
}

void cl_text_box::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    cl_fast_image* image = id == IDC_TEXT_BOX_FIND ? &find_image : id == IDC_TEXT_BOX_COPY ? &copy_image : nullptr;
    if (!image) {
        CDialog::OnDrawItem(id, item);
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    dc->FillSolidRect(&item->rcItem, get_button_face_colour());
    draw_fast_image_button(dc, item->rcItem, nullptr, item->itemState, *image, false, false, true);
}
