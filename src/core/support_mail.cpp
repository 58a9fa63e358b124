/*
 * Collects facts about the computer, product and user as support text, and sends a prepared mail
 * after the user confirms it. send_email builds the message, looks up the system's mail function
 * and shows a modal dialog with the text; the dialog's send field then decides between mailing and
 * copying. The clipboard is also the way out when the mail function is not found.
 */
#include "core/support_mail.h"

#include <ctime>

#include "core/application_data.h"
#include "core/message_box.h"
#include "core/registry_values.h"
#include "core/trace.h"
#include "core/windows.h"
#include "platform/controls.h"
#include "platform/dialog.h"

namespace {

// The value stands in quotes, so a missing one still shows as a line: an empty phone gives #Phone:
// ''.
CString support_line(const char* name, const CString& value) {
    return format_text("     #%s: '%s'\r\n", name, value.c_str());
}

CString local_date_time() {
    time_t now = time(nullptr);
    tm local{};
    char text[128] = {};
    strftime(text, sizeof(text), "%m/%d/%Y  %H:%M:%S %Z", localtime_r(&now, &local));
    return text;
}

CString registered_owner() {
    // The Windows NT key is asked first; the plain Windows key is read only when that gives
    // nothing.
    CString owner = get_string_from_registry(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\RegisteredOwner", "");
    if (owner.IsEmpty())
        owner = get_string_from_registry(
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RegisteredOwner", "");
    return owner;
}

MapiRecipDesc recipient(DWORD kind, const CString& name, const CString& address) {
    MapiRecipDesc entry;
    entry.ulRecipClass = kind;
    entry.lpszName = name;
    // The prefix tells MAPI the address type, so the address itself must come without it.
    entry.lpszAddress = "SMTP:" + address;
    return entry;
}

}  // namespace

CString get_support_info_text() {
    cl_application_data& data = get_application_data();
    CString owner = registered_owner();
    CString user = get_user_or_machine_registry_string("SOFTWARE\\Korvath Systems\\User Name", "");
    // Without a user name of its own, the User line repeats the registered owner, who also has a
    // separate Owner line.
    if (user.IsEmpty()) user = owner;
    CString text;
    text += support_line("Date", local_date_time());
    text += support_line("Computer", get_computer_name());
    text += support_line("Product", data.product_name);
    text += support_line("Version", get_version_text());
    text += support_line("Build", data.build + " " + data.get_version_date());
    text += support_line("Base", get_product_name());
    text += support_line("Company", get_company_name());
    text += support_line("Phone", get_user_or_machine_registry_string("SOFTWARE\\Korvath Systems\\Phone", ""));
    text += support_line("User", user);
    text += support_line("Email", get_user_or_machine_registry_string("SOFTWARE\\Korvath Systems\\Email", ""));
    text += support_line("Owner", owner);
    text += support_line("Windows", get_windows_version_text());
    return text;
}

MapiMessage cl_email::build_message() {
    MapiMessage message;
    message.recipients.push_back(recipient(MAPI_TO, to_name, to_address));
    if (!copy_address_1.IsEmpty()) message.recipients.push_back(recipient(MAPI_CC, copy_name_1, copy_address_1));
    if (!copy_address_2.IsEmpty()) message.recipients.push_back(recipient(MAPI_CC, copy_name_2, copy_address_2));
    // The main recipient is added without a check and does not count as a copy: with both copy
    // addresses filled in, 3 entries give 2.
    copy_count = int(message.recipients.size()) - 1;
    message.lpszSubject = subject;
    message.lpszNoteText = body;
    if (!attachment.IsEmpty()) {
        MapiFileDesc file;
        file.lpszPathName = attachment;
        message.files.push_back(file);
    }
    return message;
}

// Returns 0 on cancel and after copying to the clipboard, otherwise the code of MAPISendMail. As 0
// is also that function's success code, it does not prove that a mail went out.
int cl_email::send_email() {
    MapiMessage message = build_message();
    mail_library library("MAPI32.DLL");
    const MAPISENDMAIL* send_mail = library.find_entry("MAPISendMail");
    TRACE(TRACE_INFO, "lpfnSendMail: %#lx", (unsigned long)(uintptr_t(send_mail)));

    cl_email_confirm_dialog dialog(get_app_window());
    dialog.mail_text = body;
    CString address = get_application_data().support_mail_address;
    dialog.instructions = format_text(
        "Click \"Send Email\" to send this message with your e-mail program.\r\n\r\n"
        "Click \"Copy to Clipboard\" to copy its text; then paste it into an e-mail\r\n"
        "of your own to %s.",
        address.c_str());
    INT_PTR iret = do_modal_dialog(dialog, "cl_email_confirm_dialog");
    TRACE(TRACE_INFO, "DoModal, iret %d", int(iret));
    if (iret != IDOK) return 0;
    // The function pointer comes from library, which stays in scope until the call is over. If it
    // was not found, the choice to send falls through to the clipboard.
    if (dialog.send && send_mail) return int((*send_mail)(0, nullptr, message, MAPI_LOGON_UI | MAPI_DIALOG));
    copy_to_clipboard(body);
    CWnd* owner = get_app_window();
    do_message_box(format_text("The text of the support request is on the clipboard.\n\n"
                               "Please paste it into an e-mail and send it to %s.",
                               address.c_str()),
                   "Support Email", MB_OK | MB_ICONASTERISK, owner ? owner->m_hWnd : nullptr);
    return 0;
}

cl_email_confirm_dialog::cl_email_confirm_dialog(CWnd* parent) {
    m_nIDHelp = email_confirm_form;
    m_pParentWnd = parent;
    const DWORD read_only_text = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 337, 324, "Support Email", 8,
                      "MS Shell Dlg");
    t.add_item(read_only_text | WS_VSCROLL, 0, 7, 7, 323, 236, IDC_EMAIL_TEXT, "Edit", "");
    t.add_item(read_only_text, 0, 9, 244, 321, 57, IDC_EMAIL_INSTRUCTIONS, "Edit", "");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 139, 305, 81, 14, IDC_EMAIL_COPY, "Button",
               "Copy to Clipboard");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 225, 305, 50, 14, IDOK, "Button", "Send Email");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 280, 305, 50, 14, IDCANCEL, "Button", "Cancel");
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    // InitModalIndirect keeps only the pointer, and the template is read later, when the dialog
    // runs. The bytes are therefore copied into a member; t itself ends with the constructor.
    template_bytes_.assign(bytes, bytes + t.size());
    InitModalIndirect(template_bytes_.data(), parent);
}

BOOL cl_email_confirm_dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* send_button = GetDlgItem(IDOK)) send_button->SetFocus();
    // FALSE tells the dialog manager that the focus is already set; with TRUE it would move to the
    // first tab stop, the mail text.
    return FALSE;
}

void cl_email_confirm_dialog::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, IDC_EMAIL_TEXT, mail_text);
    DDX_Text(exchange, IDC_EMAIL_INSTRUCTIONS, instructions);
}

BOOL cl_email_confirm_dialog::OnCommand(WPARAM wparam, LPARAM lparam) {
    int id = LOWORD(wparam);
    if (HIWORD(wparam) == BN_CLICKED && (id == IDOK || id == IDC_EMAIL_COPY)) {
        // Both buttons end the dialog with IDOK, so send is what tells them apart for the caller.
        // The Enter key arrives as IDOK with a notification code of 0, equal to BN_CLICKED, and so
        // counts as a click on the send button.
        send = id == IDOK ? 1 : 0;
        // Ending here skips the base class's OK handling, so the texts are not read back from the
        // controls. Cancel still goes to the base class.
        EndDialog(IDOK);
        return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
}
