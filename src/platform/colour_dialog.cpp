/*
 * Builds the dialog's template in memory, runs it modally and carries a colour between
 * m_cc.rgbResult and three number fields. Those fields hold the working colour while the dialog is
 * up: clicking a swatch writes to them, the sample is painted from them, and OK reads them back
 * into the record. No other handler here writes the record. The template has to be built before
 * the base class runs the dialog, and the fields can be filled only once the controls exist.
 */
#include "platform/colour_dialog.h"

#include <cstdlib>

#include "platform/afx_gdi.h"
#include "platform/controls.h"
#include "platform/dialog.h"

namespace {

const COLORREF basic_colours[] = {RGB(0, 0, 0),   RGB(255, 255, 255), RGB(255, 0, 0),   RGB(255, 255, 0),
                                  RGB(0, 255, 0), RGB(0, 255, 255),   RGB(0, 0, 255),   RGB(255, 0, 255)};
constexpr int basic_count = int(sizeof basic_colours / sizeof basic_colours[0]);
// The order red, green, blue must match the labels in colour_template and the parts in
// show_colour.
const int part_fields[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};

std::vector<BYTE> colour_template() {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD group = WS_GROUP;
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 170, 110, "Color", 8,
                      "MS Shell Dlg");
    t.add_item(child | SS_LEFT, 0, 7, 7, 100, 8, 0xFFFF, "Static", "Basic colors:");
    // The first swatch alone carries WS_GROUP, so the row forms one group for the arrow keys.
    // Swatches start 20 units apart; the last spans 147 to 163, leaving a margin of 7 in the width
    // of 170.
    for (int i = 0; i < basic_count; ++i)
        t.add_item(child | WS_TABSTOP | BS_OWNERDRAW | (i == 0 ? group : 0u), 0, short(7 + i * 20), 18, 16, 12,
                   WORD(COLOR_BOX1 + i), "Button", "");
    const char* labels[] = {"Red:", "Green:", "Blue:"};
    for (int i = 0; i < 3; ++i) {
        short y = short(38 + i * 16);
        t.add_item(child | SS_LEFT, 0, 7, short(y + 2), 30, 8, 0xFFFF, "Static", labels[i]);
        t.add_item(child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (i == 0 ? group : 0u), 0, 40, y, 30, 12,
                   WORD(part_fields[i]), "Edit", "");
    }
    t.add_item(child | BS_OWNERDRAW, 0, 80, 38, 83, 44, COLOR_CURRENT, "Button", "");
    t.add_item(child | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0, 59, 90, 50, 14, IDOK, "Button", "OK");
    t.add_item(child | WS_TABSTOP | BS_PUSHBUTTON, 0, 113, 90, 50, 14, IDCANCEL, "Button", "Cancel");
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    // Copied out because the template object ends with this function.
    return std::vector<BYTE>(bytes, bytes + t.size());
}

int typed_part(HWND dialog, int id) {
    char text[32] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    // Text without a leading number reads as 0, and the clamp handles the rest: "300" becomes 255,
    // "-5" becomes 0 and "12ab" stays 12.
    long value = strtol(text, nullptr, 10);
    return value < 0 ? 0 : value > 255 ? 255 : int(value);
}

}  // namespace

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : CDialog(0, parent) {
    m_cc.rgbResult = initial;
    m_cc.Flags = flags | (initial != 0 ? DWORD(CC_RGBINIT) : 0u);
}

INT_PTR CColorDialog::DoModal() {
    // Kept in a member so that the bytes outlive the whole modal run.
    template_bytes_ = colour_template();
    InitModalIndirect(template_bytes_.data());
    m_cc.hwndOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    return CDialog::DoModal();
}

BOOL CColorDialog::OnInitDialog() {
    // The base class goes first, and then the fields are filled with the opening colour.
    CDialog::OnInitDialog();
    show_colour((m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : RGB(0, 0, 0));
    return TRUE;
}

void CColorDialog::OnOK() {
    m_cc.rgbResult = typed_colour();
    EndDialog(IDOK);
}

BOOL CColorDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
    int id = LOWORD(wparam);
    if (id >= COLOR_BOX1 && id < COLOR_BOX1 + basic_count && HIWORD(wparam) == BN_CLICKED) {
        show_colour(basic_colours[id - COLOR_BOX1]);
        return TRUE;
    }
    if ((id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE) && HIWORD(wparam) == EN_CHANGE) {
        // The sample stores no colour of its own; repainting it makes OnDrawItem read the fields
        // again.
        if (CWnd* sample = GetDlgItem(COLOR_CURRENT)) sample->Invalidate();
        return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
}

void CColorDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    bool swatch = id >= COLOR_BOX1 && id < COLOR_BOX1 + basic_count;
    if (!swatch && id != COLOR_CURRENT) {
        CDialog::OnDrawItem(id, item);
        return;
    }
    CDC dc;
    dc.Attach(item->hDC);
    CRect rect = item->rcItem;
    dc.DrawEdge(&rect, EDGE_SUNKEN, BF_RECT);
    // The sunken edge is two pixels thick on each side, so the fill starts inside it.
    CRect inside(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
    dc.FillSolidRect(&inside, swatch ? basic_colours[id - COLOR_BOX1] : typed_colour());
    if (swatch && (item->itemState & ODS_FOCUS)) dc.DrawFocusRect(&rect);
    // The device context belongs to the sender of the message; without the detach, the CDC
    // destructor would delete it.
    dc.Detach();
}

COLORREF CColorDialog::typed_colour() const {
    return RGB(typed_part(m_hWnd, COLOR_RED), typed_part(m_hWnd, COLOR_GREEN), typed_part(m_hWnd, COLOR_BLUE));
}

void CColorDialog::show_colour(COLORREF colour) {
    const int parts[] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (int i = 0; i < 3; ++i) SetDlgItemText(m_hWnd, part_fields[i], format_text("%d", parts[i]));
    if (CWnd* sample = GetDlgItem(COLOR_CURRENT)) sample->Invalidate();
}
