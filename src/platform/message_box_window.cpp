/*
 * Lays out a message box as an in-memory dialog template, runs it modally and returns the
 * identifier of the chosen button. The flags pick both the button set and the default button. They
 * travel in a box_setup on the caller's stack, which the dialog procedure reaches through the
 * dialog's user slot, so it must outlive the modal run. Afterwards the log of shown windows gets
 * one message-box entry.
 */
#include "platform/message_box_window.h"

#include <algorithm>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/input_script.h"

namespace {

const char* button_text(int id) {
    switch (id) {
        case IDOK: return "OK";
        case IDCANCEL: return "Cancel";
        case IDABORT: return "&Abort";
        case IDRETRY: return "&Retry";
        case IDIGNORE: return "&Ignore";
        case IDYES: return "&Yes";
        default: return "&No";
    }
}

struct box_setup {
    int buttons[3];
    int count;
    int default_id;
};

// WM_INITDIALOG must come first: it stores the setup pointer that WM_COMMAND reads back. It
// answers FALSE because it has set the focus itself.
INT_PTR box_proc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* setup = reinterpret_cast<box_setup*>(GetWindowLongPtr(box, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            setup = reinterpret_cast<box_setup*>(lparam);
            SetWindowLongPtr(box, DWLP_USER, lparam);
            set_dialog_idle_answer(box, setup->default_id);
            SetFocus(GetDlgItem(box, setup->default_id));
            return FALSE;
        case WM_COMMAND: {
            int id = LOWORD(wparam);
            bool known = std::find(setup->buttons, setup->buttons + setup->count, id) != setup->buttons + setup->count;
            // A box with only OK turns a cancel into its single button, IDOK. With Yes and No a
            // cancel is unknown and is swallowed, so the box stays open.
            if (id == IDCANCEL && !known && setup->count == 1)
                id = setup->buttons[0];
            else if (!known)
                return TRUE;
            EndDialog(box, id);
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace

// The array at ids needs room for three. Kinds above 5 fall back to a lone OK.
int message_box_buttons(UINT flags, int* ids) {
    static const int sets[6][3] = {
        {IDOK},        {IDOK, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL}};
    static const int counts[6] = {1, 2, 3, 3, 2, 2};
    UINT kind = flags & 0xF;
    if (kind > 5) kind = 0;
    for (int i = 0; i < counts[kind]; ++i) ids[i] = sets[kind][i];
    return counts[kind];
}

int default_message_box_result(UINT flags) {
    int ids[3];
    int count = message_box_buttons(flags, ids);
    int index = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    // A default beyond the last button falls back to the first: MB_YESNO with MB_DEFBUTTON3 gives
    // index 2 of 2, so IDYES.
    return ids[index < count ? index : 0];
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    box_setup setup;
    setup.count = message_box_buttons(flags, setup.buttons);
    setup.default_id = default_message_box_result(flags);
    CString message(text ? text : "");
    CString title(caption ? caption : "Error");

    // The text's size in dialog units of the box font (6 x 13 pixels per 4 x 8 units).
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    SIZE base = get_font_base_units(font);
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, font);
    RECT measure{0, 0, 480, 0};
    DrawText(hdc, message, message.GetLength(), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    DeleteDC(hdc);
    DeleteObject(font);
    // Rounded up so that no pixel is cut off: 100 pixels at a base width of 6 give (400 + 5) / 6 =
    // 67 units.
    short text_cx = short(std::max<LONG>(40, (measure.right * 4 + base.cx - 1) / base.cx));
    short text_cy = short(std::max<LONG>(8, (measure.bottom * 8 + base.cy - 1) / base.cy));
    // Buttons are 50 wide with gaps of 4, hence the step of 54 below; three take 158 units.
    short buttons_cx = short(setup.count * 50 + (setup.count - 1) * 4);
    short cx = short(std::max(text_cx, buttons_cx) + 14);
    short cy = short(text_cy + 14 + 7 + 14 + 7);

    dialog_template box(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, cx, cy, title, 8,
                        "MS Shell Dlg");
    box.add_item(WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 7, 7, text_cx, text_cy, 0xFFFF, "Static", message);
    short x = short((cx - buttons_cx) / 2);
    for (int i = 0; i < setup.count; ++i) {
        int id = setup.buttons[i];
        DWORD style = WS_VISIBLE | WS_TABSTOP |
                      (id == setup.default_id ? DWORD(BS_DEFPUSHBUTTON) : DWORD(BS_PUSHBUTTON)) |
                      (i == 0 ? DWORD(WS_GROUP) : 0u);
        box.add_item(style, 0, short(x + i * 54), short(cy - 21), 50, 14, WORD(id), "Button", button_text(id));
    }
    HWND box_owner = (flags & MB_SYSTEMMODAL) ? nullptr : owner;
    size_t recorded = shown_windows().size();
    INT_PTR result = DialogBoxIndirectParam(nullptr, box.data(), box_owner, box_proc, LPARAM(&setup));
    if (result == -1) result = 0;
    // If the run added entries, the last one is replaced by the message-box entry.
    if (shown_windows().size() > recorded) shown_windows().pop_back();
    record_shown_window("message box", title, message, flags, result);
    return int(result);
}
