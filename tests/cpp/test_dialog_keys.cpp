// The dialog keyboard as a person uses it, through the input steps: Tab order (into a
// child dialog, a radio group at its checked button, out of a multi-line edit), Enter,
// Escape, arrows in a group, mnemonics with Alt and alone, one default frame at a time,
// and the first focus of a modeless dialog whose controls its handler creates.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "platform/message_box_window.h"
#include "platform/modal_loop.h"
#include "platform/gdi.h"
#include "platform/render_png.h"

#include "key_acts.h"

namespace {

using key_acts::act, key_acts::key, key_acts::type, key_acts::perform_acts;

// The page's ids start at 201, above all the others, and item() relies on that to pick the window
// to search. The three radio buttons must stay next to each other, since CheckRadioButton takes
// them as a range.
enum {
    ID_LABEL = 100, ID_NAME, ID_CHECK, ID_RED, ID_GREEN, ID_BLUE, ID_NOTES, ID_OPTIONS, ID_FAST, ID_APPLY,
    ID_PAGE_NAME = 201, ID_PAGE_BUTTON
};

// The dialog is kept beside the id because the page reports its own button to itself, while the
// other commands go to the outer dialog.
struct command {
    HWND dialog;
    int id;
    bool operator==(const command& other) const { return dialog == other.dialog && id == other.id; }
};

std::vector<command>& commands() {
    static std::vector<command> list;
    return list;
}

// Records the button commands and closes nothing.
INT_PTR recording_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    // TRUE leaves the choice of the first focus to the dialog code.
    if (message == WM_INITDIALOG) return TRUE;
    // Edits send WM_COMMAND too, with other codes in the high word, and these are skipped. Enter
    // and Escape arrive with the same code as a click, so IDOK is recorded even in a dialog
    // without an OK button.
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
        commands().push_back(command{dialog, int(LOWORD(wparam))});
        return TRUE;
    }
    return FALSE;
}

// Every control a dialog keyboard meets: a label, edits, a check box, a radio group, a
// group box, push buttons with the default among them, and a page (a child dialog).
dialog_template main_template() {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 0, 240, 200, "Keys", 8, "MS Shell Dlg");
    const DWORD tab = WS_VISIBLE | WS_TABSTOP;
    t.add_item(WS_VISIBLE | SS_LEFT, 0, 5, 5, 40, 10, ID_LABEL, "Static", "&Name:");
    t.add_item(tab | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 5, 100, 12, ID_NAME, "Edit", "");
    t.add_item(tab | BS_AUTOCHECKBOX, 0, 5, 20, 80, 10, ID_CHECK, "Button", "&Check");
    // WS_GROUP opens the radio group here, and the next control with that style, the notes edit,
    // ends it. The arrow keys stay between the two. Only this button has WS_TABSTOP in the
    // template, yet Tab must land on the checked one.
    t.add_item(WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 5, 32, 60, 10, ID_RED, "Button", "&Red");
    t.add_item(WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 5, 44, 60, 10, ID_GREEN, "Button", "&Green");
    t.add_item(WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 5, 56, 60, 10, ID_BLUE, "Button", "Bl&ue");
    // There is no ES_WANTRETURN, so Enter goes to the default button and a new line takes
    // Ctrl+Enter.
    t.add_item(tab | WS_GROUP | WS_BORDER | ES_MULTILINE, 0, 5, 70, 100, 30, ID_NOTES, "Edit", "");
    // A group box cannot take the focus, so its letter goes to the control that follows it in the
    // template; ID_FAST must stay right behind it.
    t.add_item(WS_VISIBLE | BS_GROUPBOX, 0, 110, 20, 80, 40, ID_OPTIONS, "Button", "&Options");
    t.add_item(tab | BS_AUTOCHECKBOX, 0, 115, 32, 60, 10, ID_FAST, "Button", "&Fast");
    t.add_item(tab | WS_GROUP | BS_PUSHBUTTON, 0, 5, 180, 50, 14, ID_APPLY, "Button", "&Apply");
    t.add_item(tab | BS_DEFPUSHBUTTON, 0, 60, 180, 50, 14, IDOK, "Button", "OK");
    t.add_item(tab | BS_PUSHBUTTON, 0, 115, 180, 50, 14, IDCANCEL, "Button", "Cancel");
    return t;
}

dialog_template page_template() {
    // DS_CONTROL makes the page behave as part of the dialog around it, which lets Tab walk into
    // its controls and out again.
    dialog_template t(WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 5, 110, 200, 60, "", 8, "MS Shell Dlg");
    t.add_item(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 5, 5, 100, 12, ID_PAGE_NAME, "Edit", "");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 5, 25, 60, 14, ID_PAGE_BUTTON, "Button", "&Page");
    return t;
}

class DialogKeys : public ::testing::Test {
protected:
    void SetUp() override {
        commands().clear();
        dialog_template t = main_template();
        dialog = CreateDialogIndirectParam(nullptr, t.data(), nullptr, recording_proc, 0);
        ASSERT_TRUE(dialog);
        dialog_template p = page_template();
        // The page is created after the dialog's own controls, so its stops come last in the Tab
        // order, after Cancel.
        page = CreateDialogIndirectParam(nullptr, p.data(), dialog, recording_proc, 0);
        ASSERT_TRUE(page);
        // Checks the middle button and not the first, so a test can tell Tab going to the checked
        // button from Tab going to the first of the group.
        CheckRadioButton(dialog, ID_RED, ID_BLUE, ID_GREEN);
    }
    void TearDown() override {
        // Destroys the page as well, since it is a child of this window.
        DestroyWindow(dialog);
        pump_messages();
    }
    HWND item(int id) const { return id >= ID_PAGE_NAME ? GetDlgItem(page, id) : GetDlgItem(dialog, id); }
    int focus_id() const { return GetDlgCtrlID(GetFocus()); }
    bool checked(int id) const { return SendMessage(item(id), BM_GETCHECK) == BST_CHECKED; }
    HWND dialog = nullptr, page = nullptr;
};

TEST_F(DialogKeys, TabVisitsEveryStopOnceIntoThePageAndAroundAgain) {
    SetFocus(item(ID_NAME));
    // The ten stops in order. The label, the group box and the two unchecked radio buttons are
    // missing on purpose; after the page's button the round closes at the name edit.
    const int forward[] = {ID_CHECK, ID_GREEN, ID_NOTES, ID_FAST, ID_APPLY, IDOK, IDCANCEL, ID_PAGE_NAME,
                           ID_PAGE_BUTTON, ID_NAME};
    for (int expected : forward) {
        user_press_key(dialog, VK_TAB);
        EXPECT_EQ(focus_id(), expected);
    }
    // Going back from the first stop enters the page at its last control, then moves on to its
    // edit.
    user_press_key(dialog, VK_TAB, key_shift);
    EXPECT_EQ(focus_id(), ID_PAGE_BUTTON);
    user_press_key(dialog, VK_TAB, key_shift);
    EXPECT_EQ(GetFocus(), item(ID_PAGE_NAME));
}

TEST_F(DialogKeys, KeysMoveTheFocusPressButtonsAndCheckAsOnTheStandardDialog) {
    struct row {
        const char* what;
        int focus;
        std::vector<act> acts;
        int focus_after;
        std::vector<int> pressed;  // button commands (a page's own button in the page)
        const char* name_text;     // the name edit's text afterwards
        const char* notes_text;    // the multi-line edit's text afterwards
        std::vector<int> checked;  // of the check boxes and radio buttons
    };
    // SetUp checks Green, so {ID_GREEN} in the last column means that the radio group was left
    // alone. Two presses of Down go from Green to Blue and round to Red, and each step also sends
    // the button's command. Letters without Shift arrive in lower case, so key('A') types "a".
    const row rows[] = {
        {"Enter in an edit presses the default button", ID_NAME, {type("x"), key(VK_RETURN)}, ID_NAME, {IDOK},
         "x", "", {ID_GREEN}},
        {"Enter on a push button presses that one", ID_APPLY, {key(VK_RETURN)}, ID_APPLY, {ID_APPLY}, "", "",
         {ID_GREEN}},
        {"Escape presses Cancel", ID_CHECK, {key(VK_ESCAPE)}, ID_CHECK, {IDCANCEL}, "", "", {ID_GREEN}},
        {"Space toggles a check box", ID_CHECK, {key(VK_SPACE)}, ID_CHECK, {ID_CHECK}, "", "",
         {ID_CHECK, ID_GREEN}},
        {"arrows move through the radio group and check", ID_GREEN, {key(VK_DOWN), key(VK_DOWN)}, ID_RED,
         {ID_BLUE, ID_RED}, "", "", {ID_RED}},
        {"Tab leaves a multi-line edit", ID_NOTES, {type("a"), key(VK_TAB)}, ID_FAST, {}, "", "a", {ID_GREEN}},
        {"Ctrl+Tab types a tab into it", ID_NOTES, {key(VK_TAB, key_control)}, ID_NOTES, {}, "", "\t",
         {ID_GREEN}},
        {"Enter in it presses the default button", ID_NOTES, {type("a"), key(VK_RETURN)}, ID_NOTES, {IDOK}, "",
         "a", {ID_GREEN}},
        {"Ctrl+Enter in it makes a new line", ID_NOTES, {type("a"), key(VK_RETURN, key_control), type("b")},
         ID_NOTES, {}, "", "a\r\nb", {ID_GREEN}},
        {"Alt and a label's letter focus its control", ID_APPLY, {key('N', key_alt), type("n")}, ID_NAME, {}, "n",
         "", {ID_GREEN}},
        {"Alt and a check box's letter check it", ID_NAME, {key('C', key_alt)}, ID_CHECK, {ID_CHECK}, "", "",
         {ID_CHECK, ID_GREEN}},
        {"Alt and a radio button's letter choose it", ID_NAME, {key('U', key_alt)}, ID_BLUE, {ID_BLUE}, "", "",
         {ID_BLUE}},
        {"Alt and a group box's letter focus the control in it", ID_NAME, {key('O', key_alt)}, ID_FAST, {}, "", "",
         {ID_GREEN}},
        {"Alt and a push button's letter press it", ID_NAME, {key('A', key_alt)}, ID_APPLY, {ID_APPLY}, "", "",
         {ID_GREEN}},
        {"the letter alone works where the focus takes no characters", ID_CHECK, {key('A')}, ID_APPLY,
         {ID_APPLY}, "", "", {ID_GREEN}},
        {"the letter alone is typed where the focus takes characters", ID_NAME, {key('A')}, ID_NAME, {}, "a", "",
         {ID_GREEN}},
        {"a mnemonic is found inside the page", ID_NAME, {key('P', key_alt)}, ID_PAGE_BUTTON, {ID_PAGE_BUTTON},
         "", "", {ID_GREEN}},
        {"Enter inside the page presses the outer default button", ID_PAGE_NAME, {key(VK_RETURN)}, ID_PAGE_NAME,
         {IDOK}, "", "", {ID_GREEN}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetFocus(item(r.focus));
        perform_acts(dialog, r.acts);
        EXPECT_EQ(GetFocus(), item(r.focus_after));
        std::vector<command> expected;
        // Only the page's button reports to the page. Enter pressed inside the page is expected
        // from the outer dialog, as that is where the default button is.
        for (int id : r.pressed) expected.push_back(command{id == ID_PAGE_BUTTON ? page : dialog, id});
        EXPECT_EQ(commands(), expected);
        EXPECT_EQ(get_window_text(item(ID_NAME)), r.name_text);
        EXPECT_EQ(get_window_text(item(ID_NOTES)), r.notes_text);
        std::vector<int> now_checked;
        // The ids are collected in this order, so the lists in the table must follow it: the check
        // box first, then the radio buttons.
        for (int id : {ID_CHECK, ID_RED, ID_GREEN, ID_BLUE, ID_FAST})
            if (checked(id)) now_checked.push_back(id);
        EXPECT_EQ(now_checked, r.checked);
        // Each row gets a new dialog and an empty command list, so no row depends on the one
        // before. The SetUp after the last row leaves a dialog for the framework's own TearDown to
        // destroy.
        TearDown();
        SetUp();
    }
}

TEST_F(DialogKeys, TheDefaultFrameGoesWithTheFocusedPushButtonAndComesBack) {
    // The low bits of a button's style are one number and not separate flags: a check box of type
    // 3 also has the bit of BS_DEFPUSHBUTTON, which is 1. The type is therefore masked out and
    // compared as a whole.
    auto is_default = [&](int id) { return (GetWindowLong(item(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; };
    SetFocus(item(ID_NAME));
    EXPECT_TRUE(is_default(IDOK));
    // The mnemonic presses Apply and also moves the focus to it, and the frame follows the focus.
    user_press_key(dialog, 'A', key_alt);
    EXPECT_TRUE(is_default(ID_APPLY));
    EXPECT_FALSE(is_default(IDOK));
    user_press_key(dialog, VK_TAB);
    EXPECT_TRUE(is_default(IDOK));
    EXPECT_FALSE(is_default(ID_APPLY));
    user_press_key(dialog, VK_TAB);
    EXPECT_TRUE(is_default(IDCANCEL));
    EXPECT_FALSE(is_default(IDOK));
    // Enter presses the button that wears the frame.
    user_press_key(dialog, VK_RETURN);
    // The first entry comes from Alt+A at the start, the second from Enter on Cancel.
    EXPECT_EQ(commands(), (std::vector<command>{{dialog, ID_APPLY}, {dialog, IDCANCEL}}));
    // An edit wears no frame, so it returns to the button that the template made the default.
    SetFocus(item(ID_NAME));
    EXPECT_TRUE(is_default(IDOK));
    EXPECT_FALSE(is_default(IDCANCEL));
}

// In a dialog whose buttons are all plain (as definition-file dialogs are), a push button
// that had the focus gives the frame back when the focus moves on, and Enter still means OK.
TEST(DialogKeysWithoutDefault, APushButtonKeepsTheFrameOnlyWhileFocusedAndEnterStillMeansOk) {
    // This test does not use the fixture, so it has to empty the shared list itself.
    commands().clear();
    dialog_template t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 60, "Plain", 8, "MS Shell Dlg");
    const DWORD tab = WS_VISIBLE | WS_TABSTOP;
    t.add_item(tab | WS_BORDER | ES_AUTOHSCROLL, 0, 5, 5, 100, 12, ID_NAME, "Edit", "");
    t.add_item(tab | BS_PUSHBUTTON, 0, 5, 20, 50, 14, ID_APPLY, "Button", "&Apply");
    t.add_item(tab | WS_BORDER | ES_AUTOHSCROLL, 0, 5, 40, 100, 12, ID_NOTES, "Edit", "");
    HWND dialog = CreateDialogIndirectParam(nullptr, t.data(), nullptr, recording_proc, 0);
    ASSERT_TRUE(dialog);
    auto framed = [&] {
        return (GetWindowLong(GetDlgItem(dialog, ID_APPLY), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    };
    SetFocus(GetDlgItem(dialog, ID_NAME));
    user_press_key(dialog, VK_TAB);
    EXPECT_TRUE(framed()) << "the focused push button wears the frame";
    user_press_key(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_NOTES));
    EXPECT_FALSE(framed()) << "and gives it back";
    // The id is in the low word of the answer; the high word only says that there is one. It is
    // IDOK although the template has no such button.
    EXPECT_EQ(LOWORD(uintptr_t(SendMessage(dialog, DM_GETDEFID))), IDOK);
    user_press_key(dialog, VK_RETURN);
    EXPECT_EQ(commands(), (std::vector<command>{{dialog, IDOK}}));
    DestroyWindow(dialog);
    pump_messages();
}

TEST_F(DialogKeys, OneDefaultFrameAtATimeInTheRender) {
    // A push button wears the default frame when the left edge of its rectangle is black.
    auto framed = [&](HBITMAP picture, int id) {
        // Both rectangles are in screen coordinates; taking away the window's corner gives the
        // position in the picture, which covers the whole window with its caption.
        RECT button, window;
        GetWindowRect(item(id), &button);
        GetWindowRect(dialog, &window);
        BITMAP_PIXELS pixels;
        EXPECT_TRUE(get_bitmap_pixels(picture, &pixels));
        // Samples the leftmost column at half the height, clear of the corners.
        int x = button.left - window.left, y = (button.top + button.bottom) / 2 - window.top;
        const BYTE* p = pixels.bits + y * pixels.stride + x * 4;
        return p[0] < 40 && p[1] < 40 && p[2] < 40;
    };
    const int push_buttons[] = {ID_APPLY, IDOK, IDCANCEL, ID_PAGE_BUTTON};
    struct row {
        int focus;
        int framed;
    };
    // A focused push button wears the frame itself, the page's one included; with any other
    // control focused it stays with OK.
    const row rows[] = {{ID_NAME, IDOK}, {ID_APPLY, ID_APPLY}, {IDCANCEL, IDCANCEL}, {ID_FAST, IDOK},
                        {ID_PAGE_BUTTON, ID_PAGE_BUTTON}, {ID_PAGE_NAME, IDOK}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.focus);
        SetFocus(item(r.focus));
        HBITMAP picture = render_window(dialog);
        // All four buttons are looked at in each picture, so a frame left behind on a second one
        // fails as well.
        for (int id : push_buttons) EXPECT_EQ(framed(picture, id), id == r.framed) << id;
        DeleteObject(picture);
    }
}

TEST_F(DialogKeys, AMessageBoxAnswersToItsButtonsLetters) {
    struct row {
        UINT flags;
        int key;
        UINT modifiers;
        int result;
    };
    // The expected answer is not the default button in the rows with 'N': that is Yes in the first
    // and the third button in the other. The result can then only come from the letter, which
    // works with and without Alt.
    const row rows[] = {
        {MB_YESNO, 'N', 0, IDNO},
        {MB_YESNO, 'Y', key_alt, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, 'N', 0, IDNO},
        {MB_RETRYCANCEL, 'R', 0, IDRETRY},
        {MB_ABORTRETRYIGNORE, 'I', 0, IDIGNORE},
        {MB_ABORTRETRYIGNORE, 'A', key_alt, IDABORT},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.result);
        // MessageBox does not return until it is answered, so the key press is queued first and
        // runs inside its loop, on the window with this title.
        add_input_step("Question", [&](HWND w) { user_press_key(w, r.key, r.modifiers); });
        EXPECT_EQ(MessageBox(nullptr, "Go on?", "Question", r.flags), r.result);
        // No step may be left, as it would otherwise run in the next message box.
        EXPECT_EQ(pending_input_steps(), 0);
    }
}

// A dialog whose handler makes its controls, as the definition-file dialogs do.
INT_PTR creating_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    CreateWindowEx(0, "Static", "Label", WS_CHILD | WS_VISIBLE, 5, 5, 60, 12, dialog, 300, nullptr, nullptr);
    // The only control with WS_TABSTOP; the label before it has none, so the first tab stop is the
    // second child.
    CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 20, 60, 12, dialog, 301, nullptr, nullptr);
    return TRUE;
}

TEST_F(DialogKeys, AModelessDialogOpensWithTheFocusOnItsFirstTabStop) {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 100, 60, "Later", 8, "MS Shell Dlg");
    // The template has no items, so the controls exist only once WM_INITDIALOG has been handled.
    // The focus has to be chosen after the handler returns, or there would be nothing to give it
    // to.
    HWND later = CreateDialogIndirectParam(nullptr, t.data(), nullptr, creating_proc, 0);
    ASSERT_TRUE(later);
    EXPECT_EQ(GetFocus(), GetDlgItem(later, 301));
    // Typing confirms that the focused edit really receives the keys.
    user_type_keys(later, "typed");
    EXPECT_EQ(get_window_text(GetDlgItem(later, 301)), "typed");
    DestroyWindow(later);
}

}  // namespace
