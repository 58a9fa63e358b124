// A dialog that shows a larger sub-dialog through horizontal and vertical scroll bars.
// Scroll positions are percentages (0..100) of the sub-dialog's full size.
#pragma once

#include <vector>

#include "platform/afx_controls.h"
#include "platform/afx_dialog.h"

enum : UINT {
    IDD_SCROLL_DIALOG = 4011,
    IDC_SCROLL_HORIZONTAL = 11001,
    IDC_SCROLL_VERTICAL = 11005,
    IDC_SCROLL_FRAME = 11007,
};

class cl_scroll_dialog : public CDialog {
public:
    explicit cl_scroll_dialog(CWnd* parent = nullptr);
    ~cl_scroll_dialog() override;

    // Creates the window: a child of the window given, a pop-up without one; hidden until
    // its controls are laid out.
    BOOL create(CWnd* parent);

    void layout_controls();
    // Shows the window inside the frame; the creator keeps owning it.
    void set_sub_dialog(CWnd* sub_dialog, int full_width, int full_height);

    CWnd* sub_dialog = nullptr;
    CWnd* frame = nullptr;
    CRect frame_rect;
    int full_width = 0;
    int full_height = 0;
    int visible_width = 0;
    int visible_height = 0;
    int horizontal_position = 0;
    int horizontal_maximum = 100;
    int horizontal_page = 100;
    int vertical_position = 0;
    int vertical_maximum = 100;
    int vertical_page = 100;

protected:
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    void set_bar(int id, int page, int position);
    // Clamps the position, updates its bar and moves the sub-dialog when it changed.
    void scroll_to(int& position, int page, int id, int wanted);
    void place_sub_dialog();
    std::vector<BYTE> template_bytes_;
};
