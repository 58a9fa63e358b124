// The platform's font dialog: a small modal dialog with the face, the size in points,
// bold, italic and the colour (a decimal COLORREF), OK and Cancel. The record and flags
// keep their Windows names and values; the window model draws at 96 pixels per inch.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/gdi.h"

enum : DWORD {
    CF_SCREENFONTS = 0x1,
    CF_EFFECTS = 0x100,
    CF_NOVECTORFONTS = 0x800,
    CF_TTONLY = 0x40000,
};

// Controls of the font dialog.
enum : int {
    IDC_FONT_FACE = 1152,
    IDC_FONT_SIZE = 1153,
    IDC_FONT_BOLD = 1154,
    IDC_FONT_ITALIC = 1155,
    IDC_FONT_COLOUR = 1156,
};

struct CHOOSEFONT {
    HWND hwndOwner = nullptr;
    LOGFONT* lpLogFont = nullptr;
    int iPointSize = 0;  // tenths of a point, on return
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
};

class CFontDialog {
public:
    // The description is copied; the chosen font is read with the getters after OK.
    explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_SCREENFONTS | CF_EFFECTS,
                         void* printer_dc = nullptr, CWnd* parent = nullptr);
    INT_PTR DoModal();

    CString GetFaceName() const { return m_lf.lfFaceName; }
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return int(m_lf.lfWeight); }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    void GetCurrentFont(LOGFONT* font) const { *font = m_lf; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

private:
    CWnd* parent_;
};
