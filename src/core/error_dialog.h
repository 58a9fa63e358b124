// The error dialog: the short form with "More...", and the detail form with the
// location, "Do not show this error message again", "Copy to Clipboard" and
// "Send Email". It is the error display of do_error_out.
#pragma once

#include <functional>

#include "core/error_report.h"
#include "platform/afx_dialog.h"

enum : UINT { error_dialog_short_form = 12040, error_dialog_detail_form = 12041 };
enum : int {
    IDC_ERROR_DO_NOT_SHOW = 12043,
    IDC_ERROR_TEXT = 12044,
    IDC_ERROR_MORE = 12050,
    IDC_ERROR_COPY = 12051,
    IDC_ERROR_SEND_EMAIL = 12052,
};

class cl_error_dialog : public CDialog {
public:
    // The template is built in code for the form the id names; kind 0 is an error.
    cl_error_dialog(UINT template_id, int kind);

    int kind;
    bool detail;
    CString caption;
    CString message;
    CString location;
    cl_trace_source source;

    BOOL OnInitDialog() override;
    void OnBnClickedMore();
    void OnBnClickedCopyToClipboard();
    void OnBnClickedSendEmail();
    void OnBnClickedOk();
    void send_support_email();

protected:
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

private:
    std::vector<BYTE> template_bytes_;
};

// Shows the error in the dialog between the dialog table's disable and enable calls;
// false when the dialog cannot be shown.
bool show_error_dialog(const error_report& report);

// The support services the dialog hands its texts to: the support information block and
// the support mail (subject and body). Until they are put in place the block is empty
// and no mail can be sent.
void set_support_info_provider(std::function<CString()> provider);
void set_support_mail_sender(std::function<void(const CString& subject, const CString& body)> sender);
