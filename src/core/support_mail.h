// Support requests: the block of facts about the product, the computer and the user,
// and the support mail, sent through the platform's mail interface once the user has
// confirmed it, or put on the clipboard for a mail of the user's own.
#pragma once

#include "platform/afx_dialog.h"
#include "platform/cstring.h"
#include "platform/mail.h"

// One "     #Name: 'value'\r\n" line per fact.
CString get_support_info_text();

class cl_email {
public:
    CString to_name;
    CString to_address;
    CString copy_name_1;
    CString copy_address_1;
    CString copy_name_2;
    CString copy_address_2;
    CString subject;
    CString body;
    CString attachment;
    // The copy recipients that the last send listed.
    int copy_count = 0;

    // The mail interface's result (0 on success), or 0 when the user cancelled or the
    // text went to the clipboard.
    int send_email();
    // The message as the mail interface gets it; sets the copy count.
    MapiMessage build_message();
};

enum : UINT { email_confirm_form = 12088 };
enum : int { IDC_EMAIL_COPY = 12001, IDC_EMAIL_TEXT = 12066, IDC_EMAIL_INSTRUCTIONS = 12087 };

// Shows the mail before it goes: "Send Email" (send 1) or "Copy to Clipboard" (send 0)
// close it with OK; Cancel closes it with IDCANCEL.
class cl_email_confirm_dialog : public CDialog {
public:
    explicit cl_email_confirm_dialog(CWnd* parent = nullptr);

    int send = 0;
    CString mail_text;
    CString instructions;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

private:
    std::vector<BYTE> template_bytes_;
};
