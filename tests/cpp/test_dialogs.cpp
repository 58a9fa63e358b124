// Dialogs from in-memory templates: dialog units, modal runs driven by input scripts,
// nested runs, modeless dialogs in the dialog table, and focus moves.
#include <gtest/gtest.h>

#include "core/windows.h"
#include "dialog/dialog_table.h"
#include "platform/afx_controls.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/screen.h"
#include "testkit.h"

namespace {

enum { ID_NAME = 100, ID_FLAG = 101, ID_MORE = 102 };

// The order of the items is also the tab order: name, flag, More, OK, Cancel. The focus test and
// the index checks on the parsed template depend on it. The title is a parameter because input
// steps are addressed to a window by its title.
dialog_template sample_template(const char* title) {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 10, 10, 160, 80, title, 8, "MS Shell Dlg");
    t.add_item(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 7, 7, 100, 12, ID_NAME, "Edit", "");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 24, 100, 10, ID_FLAG, "Button", "Flag");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 59, 40, 14, ID_MORE, "Button", "More");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 56, 59, 40, 14, IDOK, "Button", "OK");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 103, 59, 40, 14, IDCANCEL, "Button", "Cancel");
    return t;
}

// A dialog with two exchanged fields, counters for the checks and a More button that runs a second
// dialog of the same class inside the first. The template is a member because InitModalIndirect
// keeps only a pointer to its data, which must stay valid until DoModal has read it.
class sample_dialog : public CDialog {
public:
    explicit sample_dialog(const char* title, CWnd* parent = nullptr) : template_(sample_template(title)) {
        InitModalIndirect(template_.data(), parent);
    }
    CString name = "start";
    int flag = 0;
    int init_calls = 0;
    INT_PTR nested_result = 0;

protected:
    // The same calls work in both directions: the members fill the controls when the dialog opens,
    // and OK reads the controls back. Cancel skips the second pass, so the members keep their old
    // values.
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Text(exchange, ID_NAME, name);
        DDX_Check(exchange, ID_FLAG, flag);
    }
    BOOL OnInitDialog() override {
        ++init_calls;
        return CDialog::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
        if (LOWORD(wparam) == ID_MORE && HIWORD(wparam) == BN_CLICKED) {
            // Passing this as the parent makes the outer dialog the owner, which is disabled while
            // the inner one runs. DoModal returns only after the inner dialog has ended, so the
            // outer handler is still active all that time.
            sample_dialog inner("Inner", this);
            nested_result = inner.DoModal();
            return TRUE;
        }
        return CDialog::OnCommand(wparam, lparam);
    }

private:
    dialog_template template_;
};

// Scripted steps and the record of shown windows are shared by the whole process, so each test
// starts by emptying them.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        clear_input_script();
        shown_windows().clear();
    }
    // A step still waiting here means that its window never came up or that the run ended too
    // early, so the test fails even if its own checks passed.
    void TearDown() override { EXPECT_EQ(pending_input_steps(), 0); }
};

TEST_F(Dialogs, TemplatesRoundTripAndDialogUnitsFollowTheDialogFont) {
    dialog_template t = sample_template("Units");
    dialog_template_info info;
    ASSERT_TRUE(parse_dialog_template(t.data(), &info));
    EXPECT_EQ(info.title, "Units");
    EXPECT_EQ(info.point_size, 8);
    EXPECT_EQ(info.face, "MS Shell Dlg");
    ASSERT_EQ(info.items.size(), 5u);
    EXPECT_EQ(info.items[1].class_name, "Button");
    EXPECT_EQ(info.items[1].text, "Flag");
    EXPECT_EQ(info.items[4].id, IDCANCEL);

    // Texts of every script travel as UTF-16 in the template and come back as they were.
    const char* word = "Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x99\x82";
    // The word mixes an accented letter, Chinese characters and a symbol beyond U+FFFF, which
    // needs two UTF-16 units.
    dialog_template wide(WS_POPUP, 0, 0, 0, 40, 20, word);
    wide.add_item(WS_VISIBLE, 0, 0, 0, 10, 10, 1, "Static", word);
    dialog_template_info wide_info;
    ASSERT_TRUE(parse_dialog_template(wide.data(), &wide_info));
    EXPECT_EQ(wide_info.title, word);
    ASSERT_EQ(wide_info.items.size(), 1u);
    EXPECT_EQ(wide_info.items[0].text, word);
    const BYTE* bytes = static_cast<const BYTE*>(wide.data());
    // The fixed header takes 18 bytes and the empty menu and class names 2 each, so the title
    // starts at byte 22. "Caf" fills 6 more, and the low byte of the next unit comes first.
    EXPECT_EQ(bytes[22 + 6], 0xE9);  // the title's fourth unit is U+00E9

    // Eight points at 96 dots per inch are 10.67 pixels, rounded to 11; the minus sign asks for
    // character height rather than cell height.
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    SIZE base = get_font_base_units(font);
    EXPECT_EQ(base.cx, 6);
    EXPECT_EQ(base.cy, 13);
    DeleteObject(font);

    HWND dialog = CreateDialogIndirectParam(nullptr, t.data(), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    // One base unit is 4 dialog units across and 8 down, so this rectangle must map to exactly the
    // 6 by 13 measured above.
    RECT r{0, 0, 4, 8};
    MapDialogRect(dialog, &r);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 13);
    RECT client;
    GetClientRect(dialog, &client);
    // The template's size is that of the client area, without caption and frame. Adding half the
    // divisor rounds to the nearest pixel: 962 / 4 = 240, and below 1044 / 8 = 130.
    EXPECT_EQ(client.right, (160 * 6 + 2) / 4);
    EXPECT_EQ(client.bottom, (80 * 13 + 4) / 8);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, ModalRunsEndWithTheScriptedButton) {
    struct scripted {
        const char* name;
        std::function<void(HWND)> act;
        INT_PTR result;
        CString stored;
    };
    // Enter acts through the default button and stores the text just as a click on OK does. Escape
    // and the close box both end as Cancel and leave "start" in place. With no step at all the run
    // must still end, as Cancel, instead of waiting for ever.
    std::vector<scripted> cases{
        {"enter",
         [](HWND w) {
             user_set_text(w, ID_NAME, "typed");
             user_press_key(w, VK_RETURN);
         },
         IDOK, "typed"},
        {"ok button",
         [](HWND w) {
             user_set_text(w, ID_NAME, "clicked");
             user_click(w, IDOK);
         },
         IDOK, "clicked"},
        {"escape",
         [](HWND w) {
             user_set_text(w, ID_NAME, "lost");
             user_press_key(w, VK_ESCAPE);
         },
         IDCANCEL, "start"},
        {"close box", [](HWND w) { user_close(w); }, IDCANCEL, "start"},
        {"nobody", nullptr, IDCANCEL, "start"},
    };
    for (const scripted& c : cases) {
        SCOPED_TRACE(c.name);
        sample_dialog dialog("Sample");
        // The step has to be queued before DoModal, which does not return until the dialog has
        // ended.
        if (c.act) add_input_step("Sample", c.act);
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.name, c.stored);
        EXPECT_EQ(dialog.init_calls, 1);
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }
    // Every run is recorded once, including the one without a script.
    ASSERT_EQ(shown_windows().size(), cases.size());
    EXPECT_EQ(shown_windows()[0].title, "Sample");
}

TEST_F(Dialogs, NestedModalRunsDisableTheirOwnersAndComeBack) {
    sample_dialog outer("Outer");
    // This starts as true, and focus_back below as false, so that a step that never runs fails the
    // test.
    bool outer_enabled_inside = true;
    // The click on More opens the inner dialog and returns only when that has ended. The Inner
    // step therefore runs in the middle of this one, and the second Outer step comes after both.
    add_input_step("Outer", [](HWND w) {
        user_click(w, ID_FLAG);
        user_click(w, ID_MORE);
    });
    add_input_step("Inner", [&](HWND w) {
        outer_enabled_inside = IsWindowEnabled(GetWindow(w, GW_OWNER));
        user_set_text(w, ID_NAME, "inner");
        user_press_key(w, VK_RETURN);
    });
    bool focus_back = false;
    add_input_step("Outer", [&](HWND w) {
        focus_back = GetFocus() == GetDlgItem(w, ID_MORE);
        user_click(w, IDOK);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_FALSE(outer_enabled_inside);
    EXPECT_TRUE(focus_back) << "the keys go again to the button that opened the inner dialog";
    EXPECT_EQ(outer.nested_result, IDOK);
    EXPECT_EQ(outer.flag, 1);
}

TEST_F(Dialogs, ModelessDialogsAreDisabledWhileAModalOneRuns) {
    dialog_template t = sample_template("Modeless");
    CDialog first, second;
    ASSERT_TRUE(first.CreateIndirect(t.data()));
    ASSERT_TRUE(second.CreateIndirect(t.data()));
    cl_dialog_table& table = get_dialog_table();
    // Both dialogs are entered under one name; looking the name up gives the one added first.
    table.add(&first, "app_first");
    table.add(&second, "app_first");
    EXPECT_EQ(find_open_dialog("app_first"), &first);

    sample_dialog modal("Modal");
    bool disabled_inside = false;
    add_input_step("Modal", [&](HWND w) {
        disabled_inside = !first.IsWindowEnabled() && !second.IsWindowEnabled();
        user_press_key(w, VK_ESCAPE);
    });
    // The run goes through do_modal_dialog, so that the modeless dialogs in the table are disabled
    // for its length and enabled again afterwards. The level must be back at 0 once it returns.
    EXPECT_EQ(do_modal_dialog(modal, "Modal"), IDCANCEL);
    EXPECT_TRUE(disabled_inside);
    EXPECT_TRUE(first.IsWindowEnabled());
    EXPECT_TRUE(second.IsWindowEnabled());
    EXPECT_EQ(table.level(), 0);
    // The table holds pointers to these local objects, so they are taken out before their windows
    // and the objects themselves go away.
    table.remove(&first);
    table.remove(&second);
    first.DestroyWindow();
    second.DestroyWindow();
}

TEST_F(Dialogs, AModelessDialogEndedByItsButtonLeavesTheScreenAndIsDestroyedAfterTheHandler) {
    dialog_template t = sample_template("Ended");
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(t.data()));
    HWND hwnd = dialog.m_hWnd;
    dialog.ShowWindow(SW_SHOW);
    // SendMessage returns after the handler has finished. At that point the window is hidden but
    // still exists, and it is destroyed only when the messages are pumped below.
    SendMessage(GetDlgItem(hwnd, IDCANCEL), BM_CLICK);
    EXPECT_TRUE(IsWindow(hwnd)) << "the handler that ended it still runs on its window";
    EXPECT_FALSE(IsWindowVisible(hwnd));
    pump_messages();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Dialogs, ACentredDialogWithoutOwnerSitsInTheMiddleOfTheWorkArea) {
    set_work_area(RECT{0, 40, 1000, 640});
    dialog_template t(WS_POPUP | WS_CAPTION | DS_CENTER, 0, 0, 0, 100, 50, "Centred", 8, "MS Shell Dlg");
    HWND dialog = CreateDialogIndirectParam(nullptr, t.data(), nullptr, nullptr, 0);
    // The work area matters only while the dialog is created, so it is reset at once to keep it
    // from reaching other tests.
    set_work_area(RECT{});
    RECT r;
    GetWindowRect(dialog, &r);
    // The middle of the area is (0 + 1000) / 2 = 500 across and (40 + 640) / 2 = 340 down; the
    // tolerance of 1 allows for halving an odd size.
    EXPECT_NEAR((r.left + r.right) / 2.0, 500, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2.0, 340, 1);
    DestroyWindow(dialog);
}

TEST_F(Dialogs, FocusMovesThroughTheTabStops) {
    dialog_template t = sample_template("Focus");
    HWND dialog = CreateDialogIndirectParam(nullptr, t.data(), nullptr, nullptr, 0);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_NAME));
    user_press_key(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_FLAG));
    // The last argument holds Shift down, so Tab goes backwards.
    user_press_key(dialog, VK_TAB, true);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_NAME));
    // With a nonzero last parameter the message carries the window to focus. With zero it moves to
    // the next tab stop, and from Cancel, the last one, that wraps round to the name field.
    SendMessage(dialog, WM_NEXTDLGCTL, WPARAM(GetDlgItem(dialog, IDCANCEL)), 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
    SendMessage(dialog, WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_NAME));
    DestroyWindow(dialog);
}

// The result -1 sets a run that never opened apart from one that was cancelled. The first dialog
// names a template resource that cannot be found, and the second has a control of an unknown
// class, which makes creating the whole dialog fail.
TEST_F(Dialogs, ARunThatCannotStartGivesMinusOne) {
    CDialog without_template(1234);
    EXPECT_EQ(without_template.DoModal(), -1);
    dialog_template broken(WS_POPUP, 0, 0, 0, 50, 50, "Broken");
    broken.add_item(WS_VISIBLE, 0, 0, 0, 10, 10, 1, "NoSuchControl", "");
    CDialog dialog;
    dialog.InitModalIndirect(broken.data());
    EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace
