// The wait dialog: a small modeless window with a message, a status line and a
// progress bar, shown while the library waits for something.
#pragma once

#include <vector>

#include "platform/afx_controls.h"
#include "platform/afx_dialog.h"
#include "platform/cstring.h"
#include "platform/win_types.h"

// Control identifiers of the wait dialog's template.
enum : UINT {
    IDD_SLEEP_DIALOG = 12090,
    IDC_SLEEP_MESSAGE = 12091,
    IDC_SLEEP_STATUS = 12092,
    IDC_SLEEP_PROGRESS = 12093,
};

class cl_sleep_dialog : public CDialog {
public:
    // Creates and shows the dialog; its parent is the host's window unless one is given.
    cl_sleep_dialog(const char* title, const char* message, CWnd* parent = nullptr);
    ~cl_sleep_dialog() override;

    void set_progress(int position, const char* status);

    CString message;
    CString status;
    CProgressCtrl progress;

protected:
    void DoDataExchange(CDataExchange* exchange) override;

private:
    std::vector<BYTE> template_bytes_;
};
