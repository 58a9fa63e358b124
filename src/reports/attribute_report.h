// The attribute report command: the check list of the reportable attribute definitions in a
// selection list box, the chosen columns handed to the scripts, and the settings files. Also
// the test dialog, a development dialog that shows a larger sub-dialog through a scroll dialog.
#pragma once

#include <memory>
#include <vector>

#include "dialog/scroll_dialog.h"
#include "platform/afx_dialog.h"

class cl_dialog_command;

// Parameter 2 names the selection list box, parameter 3 the action: "init_list",
// "click_list_box", "check_all_list_box", "clear_list_box", "OnOK", "Close", "Save" or
// "Load". 0 when a row action finds no list box or no selected row, otherwise 1.
int dc_attribute_report(cl_dialog_command& command);

enum : UINT { IDD_TEST_SUBDLG = 4012, IDD_TEST_DIALOG = 4013, IDC_TEST_PLACEHOLDER = 4004, IDC_TEST_FORMAT = 11007 };

class cl_test_dialog : public CDialog {
public:
    explicit cl_test_dialog(CWnd* parent);
    ~cl_test_dialog() override;
    BOOL OnInitDialog() override;

    std::unique_ptr<cl_scroll_dialog> scroll_dialog;
    std::unique_ptr<CDialog> test_subdlg;
    CRect placeholder_rect;
    int full_width = 0;
    int full_height = 0;

private:
    std::vector<BYTE> template_bytes_;
};

// The sub-dialog of the test dialog; its "Test Format" button opens the report format dialog.
class cl_test_subdlg : public CDialog {
public:
    cl_test_subdlg();
    BOOL create(CWnd* parent);

protected:
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

private:
    std::vector<BYTE> template_bytes_;
};
