/*
 * Shows an error in a short dialog and, on request, in a detailed one that can silence the error's
 * source, copy the text or hand it to a mail service. The display registers itself during static
 * initialization, so do_error_out reaches show_error_dialog without naming it. "More..." ends the
 * short form and opens the detail form with the same message, location and source. The support
 * text and the mail service are callbacks kept in function-local statics, and the dialog works
 * without either of them.
 */
#include "core/error_dialog.h"

#include <unistd.h>

#include "core/application_data.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dialog_table.h"
#include "platform/controls.h"
#include "platform/dialog.h"

namespace {

// A function-local static exists from its first use, so a provider can be set from any start-up
// code. The reference lets the setter and the reader share one object.
std::function<CString()>& support_info_provider() {
    static std::function<CString()> provider;
    return provider;
}

std::function<void(const CString&, const CString&)>& support_mail_sender() {
    static std::function<void(const CString&, const CString&)> sender;
    return sender;
}

CString support_info_text() { return support_info_provider() ? support_info_provider()() : CString(); }

CString computer_name() {
    char name[256] = {};
    // The last byte is held back and stays zero, so a host name cut to fit still ends properly.
    gethostname(name, sizeof(name) - 1);
    return name;
}

// Every "\r" goes and every "\n" becomes "\r\n".
CString with_crlf(CString text) {
    // Carriage returns must go first, or an existing "\r\n" would turn into "\r\r\n". "a\r\nb\n"
    // becomes "a\nb\n" and then "a\r\nb\r\n".
    text.Remove('\r');
    text.Replace("\n", "\r\n");
    return text;
}

// Both forms share the text field and the OK button. Only the detail form has the check box, the
// copy and mail buttons and a scroll bar, so handlers used by both must allow for a missing
// control.
dialog_template build_template(bool detail) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD text_style = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    const DWORD default_button = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    if (!detail) {
        dialog_template t(style, 0, 0, 0, 300, 92, "", 8, "MS Sans Serif");
        t.add_item(text_style, 0, 0, 2, 295, 67, IDC_ERROR_TEXT, "Edit", "");
        t.add_item(button, 0, 189, 74, 50, 14, IDC_ERROR_MORE, "Button", "More...");
        t.add_item(default_button, 0, 245, 74, 50, 14, IDOK, "Button", "OK");
        return t;
    }
    dialog_template t(style, 0, 0, 0, 309, 185, "", 8, "MS Sans Serif");
    t.add_item(text_style | WS_VSCROLL, 0, 7, 6, 287, 142, IDC_ERROR_TEXT, "Edit", "");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 17, 152, 149, 10, IDC_ERROR_DO_NOT_SHOW, "Button",
               "Do not show this error message again");
    t.add_item(button, 0, 52, 167, 97, 14, IDC_ERROR_COPY, "Button", "Copy to Clipboard");
    t.add_item(button, 0, 160, 167, 83, 14, IDC_ERROR_SEND_EMAIL, "Button", "Send Email");
    t.add_item(default_button, 0, 257, 167, 50, 14, IDOK, "Button", "OK");
    return t;
}

// The comma expression registers the display as a side effect of initializing the flag, before any
// dialog is asked for.
const bool installed = (set_error_display(show_error_dialog), true);

}  // namespace

// Any id other than the detail form's gives the short form. The source starts out blank and is
// filled in by the caller before the dialog runs.
cl_error_dialog::cl_error_dialog(UINT template_id, int kind_)
    : kind(kind_), detail(template_id == error_dialog_detail_form), source("", 0, "") {
    m_nIDHelp = template_id;
    m_pParentWnd = get_app_window();
    dialog_template t = build_template(detail);
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    // The local template ends with this constructor, but the dialog is created from its bytes
    // later, in DoModal, so they are copied into a member that lives as long as the dialog.
    template_bytes_.assign(bytes, bytes + t.size());
    InitModalIndirect(template_bytes_.data(), m_pParentWnd);
}

// Builds title and text from the public fields, which must therefore be set before DoModal. The
// detail form ends with the location, the short form with the hint to click More.
BOOL cl_error_dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The default is stored in the field, so the detail form and the mail text receive it as well.
    if (caption.IsEmpty()) caption = "Error";
    CString version = get_version_text();
    CString computer = computer_name();
    SetWindowText(format_text("%s %s (%s) - %s", get_application_data().product_name.c_str(), caption.c_str(),
                              version.c_str(), computer.c_str()));
    CString text = message + "\n\n" + format_text("    (VER: %s - %s)", version.c_str(), computer.c_str());
    text += detail ? CString("\n    ") + location : CString("\n    Click More to send message to Support.");
    ::SetWindowText(::GetDlgItem(m_hWnd, IDC_ERROR_TEXT), with_crlf(text));
    return TRUE;
}

// Splits the command into control id and notification code and sends button clicks to their
// handlers. Commands not handled here go on to the base class.
BOOL cl_error_dialog::OnCommand(WPARAM wparam, LPARAM lparam) {
    int id = LOWORD(wparam);
    UINT code = HIWORD(wparam);
    if (id == IDC_ERROR_TEXT && code == EN_CHANGE) return TRUE;
    if (code != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
    switch (id) {
        case IDOK: OnBnClickedOk(); return TRUE;
        case IDC_ERROR_MORE: OnBnClickedMore(); return TRUE;
        case IDC_ERROR_COPY: OnBnClickedCopyToClipboard(); return TRUE;
        case IDC_ERROR_SEND_EMAIL: OnBnClickedSendEmail(); return TRUE;
        default: return CDialog::OnCommand(wparam, lparam);
    }
}

void cl_error_dialog::OnBnClickedMore() {
    // EndDialog does not leave this handler: the code below still runs, and the short form's
    // DoModal returns only after the detail form has closed.
    EndDialog(IDOK);
    cl_error_dialog details(error_dialog_detail_form, 0);
    details.caption = caption;
    details.message = message;
    details.location = location;
    // With the source copied, the check box in the detail form silences the place that raised the
    // original error.
    details.source = source;
    do_modal_dialog(details, "Error");
}

void cl_error_dialog::OnBnClickedOk() {
    // The short form has no such box, so the handle is null there and nothing is suppressed.
    HWND box = ::GetDlgItem(m_hWnd, IDC_ERROR_DO_NOT_SHOW);
    if (box && ::SendMessage(box, BM_GETCHECK) == BST_CHECKED) suppress_error_source(source);
    EndDialog(IDOK);
}

void cl_error_dialog::OnBnClickedCopyToClipboard() {
    copy_to_clipboard(with_crlf(message + "\n\n" + location + "\n\n" + support_info_text()));
}

void cl_error_dialog::OnBnClickedSendEmail() { send_support_email(); }

// Puts subject and body together and passes them to the registered sender. Without one, only a
// trace line with the subject is written and the user gets no mail.
void cl_error_dialog::send_support_email() {
    // with_crlf strips and rebuilds the line ends, so the "\r\n" pairs written here come out
    // unchanged.
    CString text = with_crlf("Error: " + message + "\r\n\r\n    " + location);
    CString product = get_application_data().product_name;
    CString subject = format_text("%s Korvath Support Request", product.c_str());
    CString body =
        format_text("I received  this %s message while running %s Version: %s\r\n\r\n%s\r\n\r\n%s", caption.c_str(),
                    product.c_str(), get_version_text().c_str(), text.c_str(), support_info_text().c_str());
    if (support_mail_sender())
        support_mail_sender()(subject, body);
    else
        TRACE(TRACE_REPORT, "No mail service for the support mail: %s", subject.c_str());
}

bool show_error_dialog(const error_report& report) {
    (void)installed;
    cl_error_dialog dialog(error_dialog_short_form, 0);
    dialog.message = report.message;
    dialog.location = report.location;
    dialog.source = report.source;
    // Stays in scope until the return, so it spans the whole modal run, including a detail form
    // opened from it.
    modal_bracket bracket("do_error_out");
    // DoModal gives -1 when the dialog could not be created; do_error_out then falls back to a
    // message box.
    return dialog.DoModal() != -1;
}

void set_support_info_provider(std::function<CString()> provider) { support_info_provider() = std::move(provider); }

void set_support_mail_sender(std::function<void(const CString&, const CString&)> sender) {
    support_mail_sender() = std::move(sender);
}
