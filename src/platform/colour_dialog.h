// The platform's colour dialog: a small modal "Color" dialog with a row of basic colour
// swatches, the red, green and blue parts as numbers from 0 to 255, a sample of the
// colour, OK and Cancel. The record and flags keep their Windows names and values; the
// dialog always shows its numbers, as the fully opened Windows dialog does.
#pragma once

#include <vector>

#include "platform/afx_dialog.h"

enum : DWORD {
    CC_RGBINIT = 0x1,
    CC_FULLOPEN = 0x2,
};

// Controls of the colour dialog; a swatch's identifier is COLOR_BOX1 plus its index.
enum : int {
    COLOR_RED = 706,
    COLOR_GREEN = 707,
    COLOR_BLUE = 708,
    COLOR_CURRENT = 709,
    COLOR_BOX1 = 720,
};

struct CHOOSECOLOR {
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0;  // the initial colour with CC_RGBINIT, the chosen one after OK
    DWORD Flags = 0;
};

class CColorDialog : public CDialog {
public:
    // A colour other than black sets CC_RGBINIT; without that flag the dialog opens on black.
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }

    CHOOSECOLOR m_cc;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

private:
    // The colour the red, green and blue fields hold now, each part clamped to 0-255.
    COLORREF typed_colour() const;
    void show_colour(COLORREF colour);

    std::vector<BYTE> template_bytes_;
};
