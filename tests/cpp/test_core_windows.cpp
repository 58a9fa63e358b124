// The library's window services: message boxes, the dialog table's nesting, the
// clipboard, screen placement and rectangle fitting, and the owner lookup.
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/skp_dll_app.h"
#include "core/trace.h"
#include "core/message_box.h"
#include "core/windows.h"
#include "dialog/dialog_table.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "platform/screen.h"
#include "testkit.h"

namespace {

// Each test starts with empty captures, no scripted input and no recorded windows, because all of
// these are shared by the whole process. The tests queue input steps first and then open a modal
// window, which plays them.
class CoreWindows : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        // traced() searches the captured debug lines, so release traces are switched on after the
        // tracing reset.
        trace_settings().show_traces_in_release = true;
        testkit::clear_captures();
        clear_input_script();
        shown_windows().clear();
    }
    void TearDown() override {
        testkit::reset_tracing();
        // An empty layout drops the monitors set by the placement test, so they do not reach the
        // next test.
        set_monitor_layout({});
        // Each disable_dialogs must have had its enable_dialogs by now. The table is shared, so a
        // level left above 0 would carry over into later tests.
        EXPECT_EQ(get_dialog_table().level(), 0);
    }
    // Matches a part of a line; Find gives a negative number when the text is absent, so position
    // 0 counts as a match.
    bool traced(const char* text) {
        for (const CString& line : testkit::debug_lines())
            if (line.Find(text) >= 0) return true;
        return false;
    }
};

// A modeless dialog in the table, for the modal windows to disable.
struct open_dialog {
    // The table is given the dialog's address, so this object has to stay in place until the
    // destructor takes it out again.
    explicit open_dialog(const char* name) : t(WS_POPUP | WS_VISIBLE, 0, 0, 0, 50, 20, name) {
        dialog.CreateIndirect(t.data());
        get_dialog_table().add(&dialog, name);
    }
    ~open_dialog() {
        // Removed from the table before the window goes, so the table does not list a dialog
        // without a window.
        get_dialog_table().remove(&dialog);
        dialog.DestroyWindow();
    }
    // Declared before the dialog, so the template is built first and destroyed last.
    dialog_template t;
    CDialog dialog;
};

TEST_F(CoreWindows, MessageBoxesTakeTheDefaultOrTheScriptedAnswerAndAreRecorded) {
    struct box_case {
        UINT flags;
        // Holds either a button's ID or a virtual key. The two keys used, 13 for Return and 27 for
        // Escape, do not clash with the button IDs in the table.
        int press;  // 0: nobody answers
        int result;
    };
    const box_case cases[] = {
        {MB_OK, 0, IDOK},       {MB_YESNO | MB_DEFBUTTON2, 0, IDNO}, {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, IDCANCEL},
        {MB_YESNO, IDNO, IDNO}, {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},  {MB_RETRYCANCEL, VK_RETURN, IDRETRY},
    };
    for (const box_case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The step must be queued before do_message_box, which returns only once the box is
        // answered. Capturing c by reference works because the step runs within the same pass of
        // the loop.
        if (c.press == VK_ESCAPE || c.press == VK_RETURN)
            add_input_step("Question", [&](HWND w) { user_press_key(w, c.press); });
        else if (c.press)
            add_input_step("Question", [&](HWND w) { user_click(w, c.press); });
        EXPECT_EQ(do_message_box("Go on?", "Question", c.flags, nullptr), c.result);
        // Only the rows that nobody answers tie the default to the result. A scripted answer may
        // differ from it: IDNO is pressed under MB_YESNO, whose default is the first button.
        EXPECT_EQ(default_message_box_result(c.flags), c.press ? default_message_box_result(c.flags) : c.result);
    }
    // Stops the test before the first record is read if nothing was recorded.
    ASSERT_EQ(shown_windows().size(), std::size(cases));
    EXPECT_EQ(shown_windows()[0].kind, "message box");
    EXPECT_EQ(shown_windows()[0].text, "Go on?");
    // The first case passed MB_OK alone, so the system-modal flag was added on the way to the box.
    EXPECT_EQ(shown_windows()[0].flags, UINT(MB_OK | MB_SYSTEMMODAL));
}

TEST_F(CoreWindows, AMessageBoxDisablesTheOpenDialogsWhileShown) {
    open_dialog modeless("app_modeless");
    bool disabled_inside = false;
    add_input_step("Note", [&](HWND w) {
        // Looked at before the click, since the click ends the box and the dialog is then enabled
        // again. The flag also stays false if the step never runs, so it proves that the box was
        // answered by it.
        disabled_inside = !modeless.dialog.IsWindowEnabled();
        user_click(w, IDOK);
    });
    do_message_box("text", "Note", MB_OK, nullptr);
    EXPECT_TRUE(disabled_inside);
    EXPECT_TRUE(modeless.dialog.IsWindowEnabled());
}

// Each disable opens a level and marks the dialogs it disabled with that level's number; the
// matching enable wakes only those. Here a and b belong to level 1 and first_modal to level 2.
TEST_F(CoreWindows, NestedDisablesRestoreExactlyWhatTheyDisabled) {
    cl_dialog_table& table = get_dialog_table();
    open_dialog a("app_a"), b("app_b");
    table.disable_dialogs("first");
    open_dialog first_modal("app_modal");
    EXPECT_EQ(table.disabled_at(&a.dialog), 1);
    table.disable_dialogs("second");
    EXPECT_EQ(table.disabled_at(&first_modal.dialog), 2);
    // Added after the second disable, so no level has marked it and it stays enabled throughout.
    open_dialog late("app_late");
    // Closing level 2 wakes first_modal only; a and b wait for level 1 to close.
    table.enable_dialogs("second");
    EXPECT_TRUE(first_modal.dialog.IsWindowEnabled());
    EXPECT_FALSE(a.dialog.IsWindowEnabled());
    EXPECT_FALSE(b.dialog.IsWindowEnabled());
    table.enable_dialogs("first");
    EXPECT_TRUE(a.dialog.IsWindowEnabled());
    EXPECT_TRUE(b.dialog.IsWindowEnabled());
    EXPECT_TRUE(late.dialog.IsWindowEnabled());
    // The dialog added last is the current one.
    EXPECT_EQ(table.current_dialog(), &late.dialog);

    // An enable without an open level leaves the level at 0 instead of going to -1, and is only
    // traced.
    table.enable_dialogs("unmatched");
    EXPECT_EQ(table.level(), 0);
    EXPECT_TRUE(traced("dialog table disabled out of synch: unmatched"));
}

TEST_F(CoreWindows, AFailingModalRunIsTracedAndGivesZero) {
    dialog_template t(WS_POPUP, 0, 0, 0, 40, 20, "Failing");
    struct failing : CDialog {
        // Thrown while the dialog is starting up; do_modal_dialog catches it and puts its text at
        // the end of the trace line.
        BOOL OnInitDialog() override { throw std::runtime_error("cannot start"); }
    } dialog;
    dialog.InitModalIndirect(t.data());
    EXPECT_EQ(do_modal_dialog(dialog, "Failing"), 0);
    EXPECT_TRUE(traced("Error while running modal Failing dialog: cannot start"));
    // The half-started window is gone too, not just the modal run.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(CoreWindows, TheClipboardCopiesAndPastesAndReportsItsFailures) {
    EXPECT_TRUE(copy_to_clipboard("first"));
    // Empty text is refused and leaves the earlier text in place. It makes no error report either:
    // the two counted below both come from the time the clipboard is held.
    EXPECT_FALSE(copy_to_clipboard(""));
    EXPECT_EQ(paste_from_clipboard(), "first");

    ASSERT_TRUE(OpenClipboard(nullptr));  // another application holds it
    EXPECT_FALSE(copy_to_clipboard("second"));
    // A paste that cannot open the clipboard gives an empty string and a report, not an exception.
    EXPECT_EQ(paste_from_clipboard(), "");
    CloseClipboard();
    ASSERT_EQ(testkit::error_reports().size(), 2u);
    EXPECT_EQ(testkit::error_reports()[0].message,
              "Cannot copy text to clipboard - Cannot open Windows clipboard - perhaps another application is using "
              "the clipboard.");
    EXPECT_EQ(testkit::error_reports()[1].message, "No data stored on clipboard.");
    // The refused copy of "second" did not disturb what was stored.
    EXPECT_EQ(paste_from_clipboard(), "first");
}

TEST_F(CoreWindows, WindowsAreMovedBackOntoTheScreen) {
    dialog_template t(WS_POPUP, 0, 0, 0, 10, 10, "Placed");
    CDialog window;
    window.CreateIndirect(t.data());
    struct placement {
        std::vector<RECT> monitors;
        RECT wanted;
        RECT placed;
    };
    // The size is kept and the window stops one pixel inside the edge: 1900 to 2000 becomes 1819
    // to 1919, 100 wide as before. In the last row the window is nearest the left monitor, which
    // starts at -1280, so it lands at -1279 and not on the main screen.
    const placement cases[] = {
        {{}, RECT{1900, 10, 2000, 60}, RECT{1819, 10, 1919, 60}},
        {{}, RECT{-50, -5, 50, 45}, RECT{1, 1, 101, 51}},
        {{RECT{0, 0, 1920, 1080}, RECT{-1280, 0, 0, 1024}}, RECT{-1500, 100, -1400, 150}, RECT{-1279, 100, -1179, 150}},
    };
    for (const placement& c : cases) {
        set_monitor_layout(c.monitors);
        move_window_on_screen(&window, c.wanted);
        CRect rect;
        window.GetWindowRect(&rect);
        // Compared as text so that a failure prints the coordinates.
        EXPECT_EQ(format_rect(rect, "w"), format_rect(c.placed, "w"));
    }
    EXPECT_EQ(format_rect(RECT{1, 2, 11, 22}, "Parent Rect"), "RC: Parent Rect: 1,2 11,22 size: 10 x 20");
    window.DestroyWindow();
}

TEST_F(CoreWindows, RectanglesFitAnImagesAspect) {
    RECT square{0, 0, 50, 50};
    RECT centred{0, 0, 200, 100};
    // A square in 200 x 100 can be 100 wide; the spare 100 is split, 50 on each side. With "left"
    // it all stays on the right, and in the tall rectangle the spare 200 is split above and below.
    EXPECT_TRUE(fit_rect_to_aspect(centred, square, ""));
    EXPECT_EQ(format_rect(centred, ""), format_rect(RECT{50, 0, 150, 100}, ""));
    RECT left{0, 0, 200, 100};
    EXPECT_TRUE(fit_rect_to_aspect(left, square, "left"));
    EXPECT_EQ(format_rect(left, ""), format_rect(RECT{0, 0, 100, 100}, ""));
    RECT tall{0, 0, 100, 300};
    EXPECT_TRUE(fit_rect_to_aspect(tall, square, ""));
    EXPECT_EQ(format_rect(tall, ""), format_rect(RECT{0, 100, 100, 200}, ""));
    RECT same{0, 0, 40, 40};
    // False means that there was nothing to fit: 40 x 40 already has the square's aspect, and an
    // image of zero width has no aspect.
    EXPECT_FALSE(fit_rect_to_aspect(same, square, ""));
    EXPECT_FALSE(fit_rect_to_aspect(same, RECT{0, 0, 0, 10}, ""));
}

TEST_F(CoreWindows, TheOwnerIsTheHostWindowFoundByItsTitle) {
    cl_skp_dll_app& app = get_skp_dll_app();
    // Forgets any host window found earlier, so the lookup has to search by title.
    app.set_sketchup_window(nullptr);
    dialog_template t(WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10, "Model.skp - SketchUp");
    CDialog host;
    host.CreateIndirect(t.data());
    EXPECT_EQ(get_app_window(), &host);
    // The window found is remembered in the application object.
    EXPECT_EQ(app.sketchup_window, host.m_hWnd);
    host.DestroyWindow();

    // This title does not name the host. The window is still returned as a fallback, but it is not
    // remembered as the host window.
    dialog_template other(WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10, "Other");
    CDialog front;
    front.CreateIndirect(other.data());
    // Cleared so that the trace expected below can only come from this second search.
    testkit::clear_captures();
    EXPECT_EQ(app.get_sketchup_window()->m_hWnd, front.m_hWnd);
    EXPECT_NE(app.sketchup_window, front.m_hWnd);
    EXPECT_TRUE(traced("after while(pwndChild)"));
    front.DestroyWindow();
}

}  // namespace
