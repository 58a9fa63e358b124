// The text box: a modal, resizable window that shows a long text for reading, searching,
// copying and editing, with its position kept in the registry profile.
#pragma once

#include <vector>

#include "image/fast_image.h"
#include "platform/afx_controls.h"
#include "platform/afx_dialog.h"

enum : UINT {
    IDD_TEXT_BOX = 12100,
    IDC_TEXT_BOX_TEXT = 45091,
    IDC_TEXT_BOX_SEARCH = 45090,
    IDC_TEXT_BOX_FIND = 45064,
    IDC_TEXT_BOX_COPY = 15787,
    IDB_TEXT_BOX_FIND = 12035,
    IDB_TEXT_BOX_COPY = 12036,
};

class cl_text_box : public CDialog {
public:
    // Shows the window modally; afterwards text holds the text as edited when the user
    // pressed OK.
    cl_text_box(CWnd* parent, const char* text, const char* title);

    cl_fast_image find_image;
    cl_fast_image copy_image;
    CString title;
    CString text;
    CEdit text_field;
    CString search_text;
    INT_PTR modal_result = 0;
    BYTE initialised = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

private:
    void layout_controls();
    void save_position();
    void find_text();
    void copy_text();
    bool minimised_ = false;
    std::vector<BYTE> template_bytes_;
};
