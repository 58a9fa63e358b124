// Support requests: the support information block, the recipients and attachment of
// the mail, and the three ways out of the confirmation (send, clipboard, cancel), with
// and without a mail service.
#include <gtest/gtest.h>

#include <vector>

#include "core/application_data.h"
#include "core/registry_values.h"
#include "core/support_mail.h"
#include "core/windows.h"
#include "dialog/dialog_table.h"
#include "platform/clipboard.h"
#include "platform/input_script.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// Each test scripts the answers to the dialogs beforehand, runs the mail code, and then examines
// what the fake service, the clipboard and the list of shown windows recorded.
class SupportMail : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        // message_boxes counts over this list, so windows left from an earlier test would spoil
        // its result.
        shown_windows().clear();
        // A known content, so that a test can tell an untouched clipboard from one the mail code
        // has written to.
        copy_to_clipboard("before");
        init_product_identity();
    }
    void TearDown() override {
        // The fake service holds a pointer to this fixture and must not outlive it.
        set_mail_provider(nullptr);
        // A step left over means that a dialog the test expected never appeared.
        EXPECT_EQ(pending_input_steps(), 0);
        EXPECT_EQ(get_dialog_table().level(), 0);
    }
    // A mail service that records what it is asked to send and answers with the code.
    void use_fake_mail(DWORD answer) {
        // The message is copied into sent, so it can be examined after send_email has returned.
        // Messages pile up there, while sent_flags keeps the latest call's flags.
        set_mail_provider([this, answer](UINT_PTR session, HWND parent, const MapiMessage& message, DWORD flags) {
            sent.push_back(message);
            sent_flags = flags;
            EXPECT_EQ(session, 0u);
            EXPECT_EQ(parent, nullptr);
            return answer;
        });
    }
    // Answers the confirmation with the button, after reading the texts shown.
    void confirm_with(int button) {
        // The texts are read before the click, because the click may end the dialog and its
        // controls with it.
        add_input_step("Support Email", [this, button](HWND w) {
            shown_text = get_window_text(GetDlgItem(w, IDC_EMAIL_TEXT));
            shown_instructions = get_window_text(GetDlgItem(w, IDC_EMAIL_INSTRUCTIONS));
            user_click(w, button);
        });
    }
    int message_boxes() const {
        int count = 0;
        for (const shown_window& w : shown_windows()) count += w.kind == "message box";
        return count;
    }

    std::vector<MapiMessage> sent;
    DWORD sent_flags = 0;
    CString shown_text, shown_instructions;
};

TEST_F(SupportMail, TheSupportInformationListsTheFactsInOrder) {
    temp_registry registry;
    set_registry_string_data(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvath Systems\\Phone", "555-0100", false);
    set_registry_string_data(HKEY_CURRENT_USER, "SOFTWARE\\Korvath Systems\\Email", "ann@example.com", false);
    set_registry_string_data(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RegisteredOwner",
                             "Ann Owner", false);
    CString text = get_support_info_text();
    const char* names[] = {"Date",    "Computer", "Product", "Version", "Build", "Base",
                           "Company", "Phone",    "User",    "Email",   "Owner", "Windows"};
    // Position where the next line has to begin. Finding a name exactly there proves both the
    // order and that nothing stands between two lines.
    int at = 0;
    for (const char* name : names) {
        CString line = format_text("     #%s: '", name);
        int found = text.Find(line, at);
        EXPECT_EQ(found, at) << name;
        // The search for the closing quote starts behind the opening one; the 3 steps over the
        // quote, the carriage return and the line feed. The Date line has 13 characters before its
        // value.
        at = text.Find("'\r\n", found + line.GetLength()) + 3;
    }
    // Nothing may follow the last line.
    EXPECT_EQ(at, text.GetLength());
    EXPECT_NE(text.Find("     #Product: 'Quimbelorn'\r\n"), -1);
    EXPECT_NE(text.Find("     #Computer: '" + get_computer_name() + "'\r\n"), -1);
    EXPECT_NE(text.Find("     #Phone: '555-0100'\r\n"), -1);
    EXPECT_NE(text.Find("     #Email: 'ann@example.com'\r\n"), -1);
    // This test stores no user name of its own; the registered owner is expected in both places.
    EXPECT_NE(text.Find("     #User: 'Ann Owner'\r\n     #Email"), -1);
    EXPECT_NE(text.Find("     #Owner: 'Ann Owner'\r\n"), -1);
    EXPECT_NE(text.Find("     #Build: '" + get_application_data().build + " "), -1);
}

TEST_F(SupportMail, SendingListsTheRecipientsAndTheAttachmentAndReturnsTheServiceCode) {
    // A code other than 0, since the clipboard and cancel routes return 0 and could not be told
    // apart from a success.
    use_fake_mail(MAPI_E_FAILURE);
    confirm_with(IDOK);
    cl_email mail;
    mail.to_name = "Support";
    mail.to_address = "help@example.com";
    mail.copy_name_2 = "Second";
    mail.copy_address_2 = "second@example.com";
    // A name without an address makes no recipient. The second copy is then the only one, which
    // gives two recipients in all and a copy_count of 1.
    mail.copy_name_1 = "Nobody";
    mail.subject = "Subject";
    mail.body = "Body\r\ntext";
    mail.attachment = "/tmp/log.txt";
    EXPECT_EQ(mail.send_email(), int(MAPI_E_FAILURE));
    EXPECT_EQ(shown_text, "Body\r\ntext");
    EXPECT_NE(shown_instructions.Find("Copy to Clipboard"), -1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent_flags, DWORD(9));
    const MapiMessage& message = sent[0];
    EXPECT_EQ(message.lpszSubject, "Subject");
    EXPECT_EQ(message.lpszNoteText, "Body\r\ntext");
    ASSERT_EQ(message.recipients.size(), 2u);
    EXPECT_EQ(message.recipients[0].ulRecipClass, DWORD(MAPI_TO));
    EXPECT_EQ(message.recipients[0].lpszAddress, "SMTP:help@example.com");
    EXPECT_EQ(message.recipients[1].ulRecipClass, DWORD(MAPI_CC));
    EXPECT_EQ(message.recipients[1].lpszName, "Second");
    EXPECT_EQ(message.recipients[1].lpszAddress, "SMTP:second@example.com");
    EXPECT_EQ(mail.copy_count, 1);
    ASSERT_EQ(message.files.size(), 1u);
    EXPECT_EQ(message.files[0].lpszPathName, "/tmp/log.txt");
    EXPECT_EQ(message.files[0].nPosition, DWORD(-1));
    // Sending leaves the clipboard alone and shows no notice.
    EXPECT_EQ(paste_from_clipboard(), "before");
    EXPECT_EQ(message_boxes(), 0);

    // Building the message directly opens no confirmation, so this part needs no scripted step.
    cl_email bare;
    bare.to_address = "help@example.com";
    EXPECT_EQ(bare.build_message().recipients.size(), 1u);
    EXPECT_EQ(bare.copy_count, 0);
}

TEST_F(SupportMail, TheClipboardRouteAndTheMissingServiceBothCopyTheBody) {
    struct route {
        bool service;
        int button;
    };
    // Without a service the OK button has to end in the clipboard as well, so it appears here
    // beside the copy button.
    for (route r : {route{true, IDC_EMAIL_COPY}, route{false, IDOK}, route{false, IDC_EMAIL_COPY}}) {
        SCOPED_TRACE(r.button);
        // The three routes share one fixture, so its records and the clipboard are put back before
        // each round.
        sent.clear();
        shown_windows().clear();
        copy_to_clipboard("before");
        if (r.service)
            use_fake_mail(SUCCESS_SUCCESS);
        else
            set_mail_provider(nullptr);
        // The two steps must be added in this order: both windows have the same title, and the
        // first answer belongs to the confirmation.
        confirm_with(r.button);
        add_input_step("Support Email", [](HWND w) { user_click(w, IDOK); });  // the clipboard notice
        cl_email mail;
        mail.to_address = "help@example.com";
        mail.body = "Please help";
        EXPECT_EQ(mail.send_email(), 0);
        // The return value of 0 could also come from a successful send; the empty list rules that
        // out.
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(paste_from_clipboard(), "Please help");
        EXPECT_EQ(message_boxes(), 1);
    }
}

TEST_F(SupportMail, CancelSendsNothing) {
    // The service is present and would succeed, so an empty list can be put down to the cancel
    // button.
    use_fake_mail(SUCCESS_SUCCESS);
    confirm_with(IDCANCEL);
    cl_email mail;
    mail.to_address = "help@example.com";
    mail.body = "Please help";
    EXPECT_EQ(mail.send_email(), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(paste_from_clipboard(), "before");
    EXPECT_EQ(message_boxes(), 0);
}

}  // namespace
