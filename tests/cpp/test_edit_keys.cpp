// Edit boxes as a person types in them: keys pressed through the input steps (the road a
// display's keys take), with the text, the selection and the clipboard they leave, the
// caret stepping and deleting by whole characters, and the caret drawn and blinking.
#include <gtest/gtest.h>

#include <vector>

#include "platform/caret.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input_events.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/render_png.h"
#include "platform/system_clock.h"
#include "platform/text_field.h"
#include "key_acts.h"
#include "testkit.h"

namespace {

using key_acts::act, key_acts::key, key_acts::type, key_acts::perform_acts;

// The two modifier masks combine with | in the rows below, so key(VK_RIGHT, shift | ctrl) is the
// arrow with both held.
const UINT shift = key_shift, ctrl = key_control;

// Each test gets its own visible parent window and an empty clipboard. A test puts an edit in the
// parent with make_edit and then sends acts to the parent; the acts never name the edit, so it
// must hold the focus when they run.
class EditKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // The initializer of this static runs once per process: the first test registers the class
        // and later tests reuse the stored result.
        static bool registered = [] {
            WNDCLASS window_class;
            window_class.lpfnWndProc = DefWindowProc;
            window_class.lpszClassName = "TestEditKeysParent";
            window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            return RegisterClass(window_class);
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowEx(0, "TestEditKeysParent", "Typing", WS_POPUP | WS_VISIBLE, 0, 0, 240, 120, nullptr, 0,
                                nullptr, nullptr);
        // Clears what an earlier test may have copied.
        put_clipboard_text(parent, "");
    }
    // Destroying the parent also destroys edits a test left in it, such as the last one of the
    // caret tests. The real clock comes back because the blinking test swaps in a manual one,
    // which must not reach later tests.
    void TearDown() override {
        DestroyWindow(parent);
        testkit::use_real_clock();
    }
    // Makes an edit that fits the 240 by 120 parent (at most 10 + 80 high, 10 + 200 wide), then
    // fills and focuses it. Nothing here sets the caret, so tests that start with text first press
    // Home, End or Ctrl+A, or send EM_SETSEL.
    HWND make_edit(DWORD style, const char* text) {
        HWND edit = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10,
                                   200, (style & ES_MULTILINE) ? 80 : 22, parent, 20, nullptr, nullptr);
        SetWindowText(edit, text);
        SetFocus(edit);
        return edit;
    }
    // Gives the selection as byte positions with the lower one first, whichever way it was made;
    // the backward drag from 9 to 1 still reads as 1, 9. Equal numbers mean an empty selection,
    // that is, just the caret.
    static std::pair<int, int> selection_of(HWND edit) {
        DWORD start = 0, end = 0;
        SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        return {int(start), int(end)};
    }
    CString clipboard() {
        CString text;
        get_clipboard_text(parent, &text);
        return text;
    }
    HWND parent = nullptr;
};

TEST_F(EditKeys, KeysLeaveTheTextTheSelectionAndTheClipboardAPersonExpects) {
    // A row holds the state before the keys and the state after them. The loop checks the
    // clipboard in every row, so rows that copy nothing also show that the keys left it alone.
    struct row {
        const char* what;
        DWORD style;
        const char* text;
        const char* clipboard_before;
        std::vector<act> acts;
        const char* text_after;
        // Byte positions, with CR LF counting as two: Enter at 1 in "ab" leaves the caret at 3. In
        // the read-only row they carry the proof, since pasting "fixed" over the selected "fixed"
        // would give the same text but move the caret to 5, 5; the expected 0, 5 shows that
        // nothing was pasted.
        int start, end;
        const char* clipboard_after;
    };
    // Two rows traced. Ctrl+Shift+Right from 0 in "hello world" goes to the start of the next
    // word, so the cut takes "hello " with its space. In "abc\r\ndefgh\r\nij" the lines start at
    // 0, 5 and 12: from column 3, Down goes to 5 + 3 = 8, and the next Down would need column 3 of
    // a two-character line, so it stops at 12 + 2 = 14.
    const row rows[] = {
        {"Ctrl+C copies the selection and keeps the text", 0, "hello world", "",
         {key(VK_HOME), key(VK_RIGHT, shift), key(VK_RIGHT, shift), key(VK_RIGHT, shift), key(VK_RIGHT, shift),
          key(VK_RIGHT, shift), key('C', ctrl)},
         "hello world", 0, 5, "hello"},
        {"Ctrl+X cuts it", 0, "hello world", "",
         {key(VK_HOME), key(VK_RIGHT, shift | ctrl), key('X', ctrl)},
         "world", 0, 0, "hello "},
        {"Ctrl+V pastes at the caret", 0, "hello", "big ", {key(VK_HOME), key('V', ctrl)}, "big hello", 4, 4, "big "},
        {"Ctrl+A selects everything and typing replaces it", 0, "old text", "",
         {key('A', ctrl), type("new")},
         "new", 3, 3, ""},
        {"Ctrl+Insert copies, Shift+Insert pastes", 0, "ab", "",
         {key(VK_END), key(VK_LEFT, shift), key(VK_INSERT, ctrl), key(VK_HOME), key(VK_INSERT, shift)},
         "bab", 1, 1, "b"},
        {"Shift+Delete cuts", 0, "abc", "",
         {key(VK_HOME), key(VK_RIGHT, shift), key(VK_DELETE, shift)},
         "bc", 0, 0, "a"},
        {"a single line pastes up to its first line break", 0, "", "one\r\ntwo",
         {key('V', ctrl)},
         "one", 3, 3, "one\r\ntwo"},
        {"a multi-line edit pastes lone line feeds as CR LF", ES_MULTILINE, "", "a\nb",
         {key('V', ctrl)},
         "a\r\nb", 4, 4, "a\nb"},
        {"Ctrl+Left and Ctrl+Right jump by words", 0, "one two three", "",
         {key(VK_END), key(VK_LEFT, ctrl), key(VK_LEFT, ctrl), key(VK_RIGHT, ctrl | shift)},
         "one two three", 4, 8, ""},
        {"Left and Right close a selection at its edge", 0, "abcdef", "",
         {key(VK_HOME), key(VK_RIGHT), key(VK_END, shift), key(VK_LEFT)},
         "abcdef", 1, 1, ""},
        {"Home and End in a single line go to the text's ends", 0, "abc def", "",
         {key(VK_HOME), key(VK_END, shift)},
         "abc def", 0, 7, ""},
        {"Backspace and Delete remove one character each", 0, "abcd", "",
         {key(VK_HOME), key(VK_RIGHT), key(VK_RIGHT), key(VK_BACK), key(VK_DELETE)},
         "ad", 1, 1, ""},
        {"Ctrl+Delete removes to the next word", 0, "one two", "",
         {key(VK_HOME), key(VK_DELETE, ctrl)},
         "two", 0, 0, ""},
        {"Shift types capitals and symbols", 0, "", "", {type("Hi, There! #1")}, "Hi, There! #1", 13, 13, ""},
        {"a number box takes digits only", ES_NUMBER, "", "", {type("a1b2")}, "12", 2, 2, ""},
        {"an upper-case box upper-cases by characters", ES_UPPERCASE, "", "", {type("café")}, "CAFÉ", 5, 5, ""},
        {"a read-only box copies but neither cuts nor takes a paste", ES_READONLY, "fixed", "other",
         {key('A', ctrl), key('C', ctrl), key('X', ctrl), key('V', ctrl)},
         "fixed", 0, 5, "fixed"},
        {"a password box keeps its text off the clipboard", ES_PASSWORD, "secret", "kept",
         {key('A', ctrl), key('C', ctrl), key('X', ctrl)},
         "secret", 0, 6, "kept"},
        {"Up and Down keep the column and stop at a short line's end", ES_MULTILINE, "abc\r\ndefgh\r\nij", "",
         {key(VK_HOME, ctrl), key(VK_RIGHT), key(VK_RIGHT), key(VK_RIGHT), key(VK_DOWN), key(VK_DOWN)},
         "abc\r\ndefgh\r\nij", 14, 14, ""},
        {"Home and End in a multi-line edit stay on the line", ES_MULTILINE, "abc\r\ndefgh\r\nij", "",
         {key(VK_HOME, ctrl), key(VK_DOWN), key(VK_END), key(VK_HOME, shift)},
         "abc\r\ndefgh\r\nij", 5, 10, ""},
        {"Enter in a multi-line edit without a dialog makes a line", ES_MULTILINE, "ab", "",
         {key(VK_END), key(VK_LEFT), key(VK_RETURN)},
         "a\r\nb", 3, 3, ""},
        {"Backspace removes a CR LF line end whole", ES_MULTILINE, "a\r\nb", "",
         {key(VK_END, ctrl), key(VK_LEFT), key(VK_BACK)},
         "ab", 1, 1, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Set again for each row, because the copy or cut of the row before is still on the
        // clipboard.
        put_clipboard_text(parent, r.clipboard_before);
        HWND edit = make_edit(r.style, r.text);
        perform_acts(parent, r.acts);
        EXPECT_EQ(get_window_text(edit), r.text_after);
        EXPECT_EQ(selection_of(edit), std::make_pair(r.start, r.end));
        EXPECT_EQ(clipboard(), r.clipboard_after);
        // Leaves the parent with one edit at a time; the next row's edit uses the same child id
        // and takes the focus.
        DestroyWindow(edit);
    }
}

// Positions count UTF-8 bytes while keys work on whole characters: é takes two bytes, 中 and 文
// three, 🙂 four. A step or deletion of a single byte would leave broken text, which the comparison
// of the texts would catch.
TEST_F(EditKeys, AnEditBoxWhereTheCaretMovesAndBackspaceDeletesByCharacter) {
    struct row {
        const char* text;
        std::vector<act> acts;
        const char* text_after;
        int caret;
    };
    // For "a🙂", End puts the caret at 5, Backspace removes four bytes, and typing é moves it from
    // 1 to 3. For "中文", End is 6, Left goes to 3, and Backspace takes 中 away, leaving the caret at
    // 0. Ctrl+Left in "x中🙂" goes from 8 straight to 0, as the run has no space and counts as one
    // word.
    const row rows[] = {
        {"Café", {key(VK_END), key(VK_BACK)}, "Caf", 3},
        {"Café", {key(VK_END), key(VK_LEFT), key(VK_DELETE)}, "Caf", 3},
        {"Café", {key(VK_END), key(VK_LEFT, shift), key('X', ctrl)}, "Caf", 3},
        {"中文", {key(VK_END), key(VK_LEFT), key(VK_BACK)}, "文", 0},
        {"中文", {key(VK_HOME), key(VK_RIGHT)}, "中文", 3},
        {"🙂x", {key(VK_HOME), key(VK_DELETE)}, "x", 0},
        {"a🙂", {key(VK_END), key(VK_BACK), type("é")}, "aé", 3},
        {"x中🙂", {key(VK_END), key(VK_LEFT, ctrl)}, "x中🙂", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        HWND edit = make_edit(0, r.text);
        perform_acts(parent, r.acts);
        EXPECT_EQ(get_window_text(edit), r.text_after);
        // The same number twice: the caret must stand there with nothing selected.
        EXPECT_EQ(selection_of(edit), std::make_pair(r.caret, r.caret));
        DestroyWindow(edit);
    }
    // Positions a program gives land at the start of the character they fall in.
    HWND edit = make_edit(0, "中文");
    // Byte 1 lies inside 中 (0 to 2) and goes back to 0; byte 4 lies inside 文 (3 to 5) and goes
    // back to 3.
    SendMessage(edit, EM_SETSEL, 1, 4);
    EXPECT_EQ(selection_of(edit), std::make_pair(0, 3));
}

TEST_F(EditKeys, ThePointerPutsTheCaretAndSelectsByDragging) {
    // The screen point just right of the left edge of the character at a position.
    auto screen_at = [](HWND edit, int position) {
        LRESULT at = SendMessage(edit, EM_POSFROMCHAR, WPARAM(position));
        // One pixel to the right keeps the point off the border with the character before, and
        // four down puts it inside the line. The position comes in client coordinates, but the
        // pointer input takes screen points, so it is converted next.
        POINT point{GET_X_LPARAM(LPARAM(at)) + 1, GET_Y_LPARAM(LPARAM(at)) + 4};
        ClientToScreen(edit, &point);
        return point;
    };
    struct row {
        const char* what;
        // In this text 1 is "a", 6 is 中, 9 is 文 and 13 is the "o" of "ok"; these are starts of
        // characters, so no rounding enters the expected numbers.
        int press, release;  // byte positions of the text "Café 中文 ok"
        bool shift;
        int start, end;
    };
    const row rows[] = {
        {"a click puts the caret", 6, 6, false, 6, 6},
        {"a drag selects from where it began", 1, 9, false, 1, 9},
        {"a drag backwards selects too", 9, 1, false, 1, 9},
        {"Shift extends from the caret", 13, 13, true, 0, 13},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        HWND edit = make_edit(0, "Café 中文 ok");
        // Gives the Shift row a known anchor: with the caret at 0, Shift and a click at 13 select
        // 0 to 13.
        SendMessage(edit, EM_SETSEL, 0, 0);
        // Shift goes down before the button and up after it, so it is held for the whole click.
        if (r.shift) input_key(VK_SHIFT, true);
        input_pointer_button(pointer_button::left, true, screen_at(edit, r.press));
        // The move between press and release is what makes a drag; in the click rows it goes to
        // the point already pressed and selects nothing.
        input_pointer_move(screen_at(edit, r.release));
        input_pointer_button(pointer_button::left, false, screen_at(edit, r.release));
        if (r.shift) input_key(VK_SHIFT, false);
        // Lets the edit handle what is still waiting before its selection is read.
        pump_messages();
        EXPECT_EQ(selection_of(edit), std::make_pair(r.start, r.end));
        EXPECT_EQ(GetFocus(), edit);
        DestroyWindow(edit);
    }
}

TEST_F(EditKeys, TheCaretIsDrawnWhileFocusedAndBlinksOnTheClock) {
    // Installed before the edit takes the focus, so the blinking runs on this clock from its start
    // and time stands still until the test advances it.
    manual_clock& clock = testkit::use_manual_clock();
    HWND edit = make_edit(0, "abc");
    user_press_key(parent, VK_END);
    POINT caret{};
    // An ASSERT, because the pixel looked at below is worked out from this point.
    ASSERT_TRUE(GetCaretPos(&caret));
    // The caret stands right of the text, in the edit's client area.
    EXPECT_GT(caret.x, 10);
    RECT frame;
    GetWindowRect(edit, &frame);
    POINT in_edit{caret.x, caret.y};
    ClientToScreen(edit, &in_edit);
    RECT top_frame;
    GetWindowRect(parent, &top_frame);
    // From screen coordinates to those of the parent's picture, by taking off the parent's corner.
    // The extra 4 pixels go down from the caret's top edge into its height.
    int x = in_edit.x - top_frame.left, y = in_edit.y - top_frame.top + 4;
    // Draws the parent anew on each call, so the answer reflects the caret as it is at that
    // moment.
    auto dark_at_caret = [&] {
        HBITMAP picture = render_window(parent);
        BITMAP_PIXELS pixels;
        EXPECT_TRUE(get_bitmap_pixels(picture, &pixels));
        // Rows are stride bytes apart and a pixel takes four bytes.
        const BYTE* p = pixels.bits + y * pixels.stride + x * 4;
        // Dark means that the first three bytes of the pixel are all below 64. It is worked out
        // before the bitmap is deleted, because p points into the bitmap's pixels.
        bool dark = p[0] < 64 && p[1] < 64 && p[2] < 64;
        DeleteObject(picture);
        return dark;
    };
    EXPECT_TRUE(dark_at_caret());
    // The blink time is in milliseconds and the clock takes seconds; 500 would become 0.5. One
    // blink time hides the caret and a second one shows it again.
    clock.advance(GetCaretBlinkTime() / 1000.0);
    // Advancing the clock alone is not enough: the pump lets the blink be handled before the next
    // picture is taken.
    pump_messages();
    EXPECT_FALSE(dark_at_caret());
    clock.advance(GetCaretBlinkTime() / 1000.0);
    pump_messages();
    EXPECT_TRUE(dark_at_caret());
    // Without the focus there is no caret.
    SetFocus(parent);
    // The caret was showing just before and the clock has not moved since, so its absence comes
    // from the lost focus and not from the blinking.
    EXPECT_FALSE(dark_at_caret());
}

}  // namespace
