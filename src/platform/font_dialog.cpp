/*
 * Shows a modal dialog that edits a font description held inside the dialog object. DoModal builds
 * the template in memory and hands the object's address to the dialog procedure, which keeps it in
 * the window's DWLP_USER slot. WM_INITDIALOG fills the controls from the object; OK reads them
 * back into it before the box closes, while Cancel closes the box without storing anything. Pixel
 * heights and points are converted at 96 pixels per inch in both directions.
 */
#include "platform/font_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/controls.h"
#include "platform/dialog.h"

namespace {

constexpr int pixels_per_inch = 96;

CString item_text(HWND dialog, int id) {
    char buffer[256] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

INT_PTR font_proc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
    // Holds the object only once WM_INITDIALOG has stored it, which is why that case takes the
    // pointer from lparam instead.
    auto* chooser = reinterpret_cast<CFontDialog*>(GetWindowLongPtr(box, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            chooser = reinterpret_cast<CFontDialog*>(lparam);
            SetWindowLongPtr(box, DWLP_USER, lparam);
            const LOGFONT& font = chooser->m_lf;
            char number[32];
            SetDlgItemText(box, IDC_FONT_FACE, font.lfFaceName);
            // The sign of the height is dropped and the points are shown whole: -16 gives 16 * 72
            // / 96 = 12.
            snprintf(number, sizeof number, "%ld", std::lround(std::labs(font.lfHeight) * 72.0 / pixels_per_inch));
            SetDlgItemText(box, IDC_FONT_SIZE, number);
            CheckDlgButton(box, IDC_FONT_BOLD, font.lfWeight >= FW_BOLD ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(box, IDC_FONT_ITALIC, font.lfItalic ? BST_CHECKED : BST_UNCHECKED);
            snprintf(number, sizeof number, "%u", static_cast<unsigned>(chooser->m_cf.rgbColors));
            SetDlgItemText(box, IDC_FONT_COLOUR, number);
            set_dialog_idle_answer(box, IDOK);
            return TRUE;
        }
        case WM_COMMAND: {
            int id = LOWORD(wparam);
            if (id == IDOK) {
                LOGFONT& font = chooser->m_lf;
                CString face = item_text(box, IDC_FONT_FACE);
                snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.c_str());
                double points = atof(item_text(box, IDC_FONT_SIZE).c_str());
                // Stored as a negative number, which CreateFontIndirect takes as the character
                // height and not the cell height: 12 points become -16.
                font.lfHeight = -std::lround(points * pixels_per_inch / 72.0);
                font.lfWeight = IsDlgButtonChecked(box, IDC_FONT_BOLD) == BST_CHECKED ? FW_BOLD : FW_NORMAL;
                font.lfItalic = IsDlgButtonChecked(box, IDC_FONT_ITALIC) == BST_CHECKED ? 1 : 0;
                // Tenths keep a fraction that the edit was given: 10.5 points are stored as 105,
                // beside a height of -14.
                chooser->m_cf.iPointSize = int(std::lround(points * 10));
                // Text without a leading number gives 0, which is black.
                chooser->m_cf.rgbColors = COLORREF(strtoul(item_text(box, IDC_FONT_COLOUR).c_str(), nullptr, 10));
            }
            if (id == IDOK || id == IDCANCEL) EndDialog(box, id);
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, void*, CWnd* parent) : parent_(parent) {
    if (initial) m_lf = *initial;
    // Points at the object's own copy, so OK changes that copy and not the caller's record.
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = flags;
}

INT_PTR CFontDialog::DoModal() {
    dialog_template box(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 180, 110, "Font", 8,
                        "MS Shell Dlg");
    const char* labels[] = {"Font:", "Size:", "Colour:"};
    const int edits[] = {IDC_FONT_FACE, IDC_FONT_SIZE, IDC_FONT_COLOUR};
    for (int i = 0; i < 3; ++i) {
        short y = short(7 + i * 18);
        box.add_item(WS_VISIBLE | SS_LEFT, 0, 7, short(y + 2), 40, 8, 0xFFFF, "Static", labels[i]);
        box.add_item(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 50, y, 120, 12, WORD(edits[i]), "Edit",
                     "");
    }
    box.add_item(WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 50, 61, 50, 10, IDC_FONT_BOLD, "Button", "Bold");
    box.add_item(WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 110, 61, 50, 10, IDC_FONT_ITALIC, "Button", "Italic");
    box.add_item(WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0, 66, 89, 50, 14, IDOK, "Button", "OK");
    box.add_item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 120, 89, 50, 14, IDCANCEL, "Button", "Cancel");
    HWND owner = parent_ ? parent_->GetSafeHwnd() : nullptr;
    m_cf.hwndOwner = owner;
    // The object travels as the init parameter and arrives as the lparam of WM_INITDIALOG. After a
    // normal close the result is the id given to EndDialog, IDOK or IDCANCEL.
    return DialogBoxIndirectParam(nullptr, box.data(), owner, font_proc, LPARAM(this));
}
