// The error dialog as the display of error traces: its texts per trace type, the detail
// form, the do-not-show box and the clipboard text.
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/application_data.h"
#include "core/error_dialog.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dialog_table.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "testkit.h"

namespace {

CString host() {
    char name[256] = {};
    // The buffer starts zeroed and the call gets one byte less than its size, so the name ends in
    // a zero even if it is cut short.
    gethostname(name, sizeof(name) - 1);
    return name;
}

// One place that raises errors, so that repeated errors share file and line.
void raise_error(int type, const char* text) { cl_trace(__FILE__, 100, "raise_error", type).print("%s", text); }

// Sends error traces to the real dialog instead of the test capture. The dialog is modal and
// raise_error does not return while it is open, so a test must queue its input steps before
// raising the error; they then run inside that call.
class ErrorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_tracing();
        set_error_display(show_error_dialog);
        clear_input_script();
        shown_windows().clear();
        // raise_error always reports the same file and line, so a source silenced by one test
        // would hide the dialogs of the next.
        suppressed_error_sources().clear();
        get_application_data().product_name = "Quimbelorn";
    }
    // Puts the capturing display back for the tests that follow, then checks that the script and
    // the dialog table ended level. A step still pending means that a dialog it waited for never
    // opened.
    void TearDown() override {
        testkit::install_capture();
        suppressed_error_sources().clear();
        EXPECT_EQ(pending_input_steps(), 0);
        EXPECT_EQ(get_dialog_table().level(), 0);
    }
    // Reads the window title and the text of the open form, then presses the button.
    void read_and_press(CString& title, CString& text, int button) {
        // The step runs later, inside raise_error, and writes through references, so title and
        // text must live until then; the button is copied.
        add_input_step("", [&title, &text, button](HWND w) {
            title = get_window_text(w);
            text = get_window_text(GetDlgItem(w, IDC_ERROR_TEXT));
            user_click(w, button);
        });
    }
};

TEST_F(ErrorDialog, ErrorTypesShowTheShortFormAndTypeSevenRaisesAfterwards) {
    CString expected_title = "Quimbelorn Error (" + get_version_text() + ") - " + host();
    for (int type : {4, 5, 8, 9, 10, 7}) {
        SCOPED_TRACE(type);
        trace_settings().show_traces_in_release = type == 10;  // type 10 is an error only while tracing
        CString title, text;
        read_and_press(title, text, IDOK);
        if (type == 7) {
            try {
                raise_error(type, "Bad thing");
                // Reached only if raise_error returns, which type 7 must not do.
                ADD_FAILURE() << "type 7 returned";
            } catch (const fatal_error& error) {
                // Find giving 0 means that the message starts with this text; the location after
                // it is left out of the comparison.
                EXPECT_EQ(
                    CString(error.what()).Find("Fatal Error encountered\n\rBad thing\n\r\n\r     (Error occurred in "),
                    0);
            }
        } else {
            raise_error(type, "Bad thing");
        }
        // Also checked for type 7, which proves that the form was shown and answered before the
        // exception left raise_error.
        EXPECT_EQ(title, expected_title);
        EXPECT_EQ(text, "Bad thing\r\n\r\n    (VER: " + get_version_text() + " - " + host() +
                            ")\r\n    Click More to send message to Support.");
    }
    trace_settings().show_traces_in_release = false;
    // With tracing off, type 6 must open no window, so the count of shown windows stays the same.
    size_t shown = shown_windows().size();
    raise_error(6, "Debug only");
    EXPECT_EQ(shown_windows().size(), shown);
}

TEST_F(ErrorDialog, TheDetailFormShowsTheLocationAndCanSilenceTheSource) {
    // The steps run in the order they are queued: this one answers the short form with More, and
    // the next finds the detail form that opens.
    add_input_step("", [](HWND w) { user_click(w, IDC_ERROR_MORE); });
    CString detail_text;
    add_input_step("", [&](HWND w) {
        detail_text = get_window_text(GetDlgItem(w, IDC_ERROR_TEXT));
        // The box is ticked and the text copied before OK, since OK closes the form.
        user_click(w, IDC_ERROR_DO_NOT_SHOW);
        user_click(w, IDC_ERROR_COPY);
        user_click(w, IDOK);
    });
    // Mixes a lone line feed with a CR LF; the dialog and the clipboard must both turn them into
    // CR LF.
    raise_error(4, "First\nline\r\nbreaks");
    EXPECT_NE(detail_text.Find("First\r\nline\r\nbreaks\r\n\r\n    (VER: "), -1);
    EXPECT_NE(detail_text.Find(")\r\n         (Error occurred in "), -1);
    EXPECT_NE(detail_text.Find("line: 100)"), -1);

    CString clipboard = paste_from_clipboard();
    EXPECT_EQ(clipboard.Find("First\r\nline\r\nbreaks\r\n\r\n     (Error occurred in "), 0);
    // With every CR LF pair taken out, a CR or LF that remains must have stood alone; finding
    // neither proves that all the line breaks are pairs.
    CString bare = clipboard;
    bare.Replace("\r\n", "");
    EXPECT_EQ(bare.Find('\n'), -1);
    EXPECT_EQ(bare.Find('\r'), -1);

    size_t shown = shown_windows().size();
    // A different message, still silenced: suppression goes by where the error was raised, not by
    // what it says.
    raise_error(4, "Another message from the same place");
    EXPECT_EQ(shown_windows().size(), shown);
    // Only the fatal error needs a step. Type 7 ignores the suppression, so it shows one more
    // window and then throws.
    add_input_step("", [](HWND w) { user_click(w, IDOK); });
    EXPECT_THROW(raise_error(7, "Still fatal"), fatal_error);
    EXPECT_EQ(shown_windows().size(), shown + 1);
}

TEST_F(ErrorDialog, TheSupportMailCarriesTheErrorAndTheSupportInformation) {
    CString subject, body;
    set_support_info_provider([] { return CString("     #Product: 'Quimbelorn'\r\n"); });
    // The sender stores the mail in this test's local variables by reference, so it must be taken
    // out again before the test ends.
    set_support_mail_sender([&](const CString& s, const CString& b) { subject = s, body = b; });
    add_input_step("", [](HWND w) { user_click(w, IDC_ERROR_MORE); });
    add_input_step("", [](HWND w) {
        // The mail is sent from the detail form while it is open; OK then closes it and lets
        // raise_error return.
        user_click(w, IDC_ERROR_SEND_EMAIL);
        user_click(w, IDOK);
    });
    raise_error(4, "Mail me");
    set_support_info_provider(nullptr);
    set_support_mail_sender(nullptr);
    EXPECT_EQ(subject, "Quimbelorn Korvath Support Request");
    EXPECT_EQ(body.Find("I received  this Error message while running Quimbelorn Version: " + get_version_text() +
                        "\r\n\r\nError: Mail me\r\n\r\n         (Error occurred in "),
              0);
    EXPECT_NE(body.Find("\r\n\r\n     #Product: 'Quimbelorn'\r\n"), -1);
}

TEST_F(ErrorDialog, ModalDialogsStayBalancedWhenAFatalErrorUnwindsThroughThem) {
    dialog_template t(WS_POPUP | WS_CAPTION, 0, 0, 0, 80, 40, "Outer", 8, "MS Shell Dlg");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 5, 5, 40, 14, 500, "Button", "Fail");
    // Its button raises a fatal error from inside the command handler, so the exception has to
    // pass through the dialog's own modal loop.
    struct failing_dialog : CDialog {
        BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
            if (LOWORD(wparam) == 500) raise_error(7, "Inside a handler");
            return CDialog::OnCommand(wparam, lparam);
        }
    } dialog;
    dialog.InitModalIndirect(t.data());
    // Clicking 500 opens the error dialog on top of "Outer" before the click returns; the next
    // step answers that dialog, and then the exception starts its way out.
    add_input_step("Outer", [](HWND w) { user_click(w, 500); });
    add_input_step("", [](HWND w) { user_click(w, IDOK); });
    EXPECT_THROW(do_modal_dialog(dialog, "Outer"), fatal_error);
    // The window must be gone after the unwinding. TearDown then checks that the dialog table is
    // back at level 0.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
