// The standard controls under the pointer, driven as a person drives them: sequences of
// moves, presses and releases at points of the screen, and what the parent hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "core/folders.h"
#include "platform/common_controls.h"
#include "platform/controls.h"
#include "platform/controls_listview.h"
#include "platform/input_events.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/render_png.h"
#include "platform/screen.h"
#include "png_compare.h"
#include "testkit.h"

namespace {

using notice = std::pair<int, UINT>;  // control id, notification code

// Function-local statics hold what the parent hears, so the window procedure, a plain function,
// can write where the tests read. They outlive a single test, which is why SetUp empties them.
std::vector<notice>& notices() {
    static std::vector<notice> list;
    return list;
}

// Counts the left presses that reached the parent's own window. A press that a control lets
// through shows up here, while one the control takes does not.
int& parent_presses() {
    static int count = 0;
    return count;
}

using request = std::pair<int, int>;  // scroll request code, position

// The scroll requests in the order they came. Both halves are taken from the words of wparam, so a
// position here is 0 to 65535.
std::vector<request>& requests() {
    static std::vector<request> list;
    return list;
}

// The parent moves a scroll bar control as its requests ask, a line being one unit.
void follow_scroll_bar(HWND bar, int code, int position) {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &info);
    // The bar asks and its parent answers: the new position is worked out from the bar's present
    // state and the request, then set back. The tests that hold the button rely on this loop,
    // since a bar that never moved would never bring its thumb to the pointer.
    SetScrollPos(bar, SB_CTL, scrolled_position(info, code, position, 1), TRUE);
}

// Records first and then hands every message on to the default handling, so that listening does
// not change how the parent behaves.
LRESULT parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) notices().emplace_back(LOWORD(wparam), UINT(HIWORD(wparam)));
    if (message == WM_LBUTTONDOWN) ++parent_presses();
    // A nonzero lparam is the handle of the control that asks; a window's own standard bars send
    // zero and are passed over. Trackbars send the same messages, so their TB_ codes land in the
    // same list.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && lparam) {
        requests().emplace_back(LOWORD(wparam), HIWORD(wparam));
        follow_scroll_bar(HWND(lparam), LOWORD(wparam), HIWORD(wparam));
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// One thing the person does with the left button, at a point given relative to the
// control: inside (its middle) or outside (beside it).
enum class act { press, release, move };
// A step holds no coordinates, so one sequence can be played on any control wherever it stands.
struct relative_step {
    act what;
    bool inside;
};

// Gives each test a new parent window at the screen's origin. As the parent is a popup without a
// border, the client coordinates given to its children are also screen coordinates, and several
// tests write points of the screen directly on that ground.
class MouseControls : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda runs once for the whole process, however many tests use the fixture. A second
        // registration of the same class name would fail.
        static bool registered = [] {
            WNDCLASS window_class;
            window_class.lpfnWndProc = parent_proc;
            window_class.lpszClassName = "TestMouseParent";
            return RegisterClass(window_class);
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowEx(0, "TestMouseParent", "mouse", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0,
                                nullptr, nullptr);
        // From here time passes when a test advances the clock, so the number of repeats of a held
        // button does not depend on the machine's speed.
        testkit::use_manual_clock();
        // With the clock standing still, a press left over from earlier could pair with the next
        // one nearby and turn it into a double click.
        forget_last_press();
        notices().clear();
        requests().clear();
        parent_presses() = 0;
    }
    void TearDown() override {
        DestroyWindow(parent);
        // Delivers what the destruction left in the queue while the manual clock is still in
        // force, so that the next test does not receive it.
        pump_messages();
        testkit::use_real_clock();
    }
    // Takes the edges of the control in the parent's coordinates and turns them into a place and a
    // size. The id goes in the menu argument, as for any child window, and comes back as the first
    // half of a notice. The control belongs to the parent and is destroyed with it.
    HWND make(const char* class_name, DWORD style, int id, RECT r, const char* text = "") {
        return CreateWindowEx(0, class_name, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, UINT_PTR(id), nullptr, nullptr);
    }
    // For a button at (20, 20) to (120, 44), inside gives (70, 32) and outside gives (150, 74),
    // which is off the button but still over the parent.
    static POINT point_for(HWND control, bool inside) {
        RECT r;
        GetWindowRect(control, &r);
        return inside ? POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2} : POINT{r.right + 30, r.bottom + 30};
    }
    static void run(HWND control, const std::vector<relative_step>& steps) {
        // Makes the first press of the sequence a single one. Presses within the sequence can
        // still pair up, and that is how the tests make a double click.
        forget_last_press();
        for (const relative_step& step : steps) {
            POINT at = point_for(control, step.inside);
            if (step.what == act::press) user_pointer_press(at);
            // The release carries its own point, so a sequence may let go outside without a move
            // before it, as the check box case "let go beside it" does.
            if (step.what == act::release) user_pointer_release(at);
            if (step.what == act::move) user_pointer_move(at);
        }
    }
    HWND parent = nullptr;
};

const relative_step press_in{act::press, true}, release_in{act::release, true}, release_out{act::release, false};
const relative_step move_in{act::move, true}, move_out{act::move, false};

}  // namespace

// Each case plays its steps on a new button and compares the click notices with the expected
// codes. The two counts differ by style: a plain push button or check box reports a double click
// as two clicks, while radio, owner drawn and BS_NOTIFY buttons report the second press as
// BN_DOUBLECLICKED.
TEST_F(MouseControls, ButtonsClickWhenLetGoOverThemAndCountEveryClickOfADoubleClick) {
    struct button_case {
        const char* what;
        DWORD style;
        bool enabled;
        std::vector<relative_step> steps;
        std::vector<UINT> codes;
        int check;  // BM_GETCHECK afterwards
    };
    // No time passes between the steps, so the second press counts as the second half of a double
    // click. A check box toggles on both halves and ends at 0, while a radio button stays at 1.
    const std::vector<relative_step> double_click{press_in, release_in, press_in, release_in};
    const button_case cases[] = {
        {"push: a click", BS_PUSHBUTTON, true, {press_in, release_in}, {BN_CLICKED}, 0},
        {"push: let go beside it", BS_PUSHBUTTON, true, {press_in, move_out, release_out}, {}, 0},
        {"push: out and back", BS_PUSHBUTTON, true, {press_in, move_out, move_in, release_in}, {BN_CLICKED}, 0},
        {"push: a double click", BS_PUSHBUTTON, true, double_click, {BN_CLICKED, BN_CLICKED}, 0},
        {"push that notifies: a double click", BS_PUSHBUTTON | BS_NOTIFY, true, double_click,
         {BN_CLICKED, BN_DOUBLECLICKED}, 0},
        {"check box: a click", BS_AUTOCHECKBOX, true, {press_in, release_in}, {BN_CLICKED}, 1},
        {"check box: a double click", BS_AUTOCHECKBOX, true, double_click, {BN_CLICKED, BN_CLICKED}, 0},
        {"check box: let go beside it", BS_AUTOCHECKBOX, true, {press_in, release_out}, {}, 0},
        {"radio: a double click", BS_AUTORADIOBUTTON, true, double_click, {BN_CLICKED, BN_DOUBLECLICKED}, 1},
        {"owner drawn: a double click", BS_OWNERDRAW, true, double_click, {BN_CLICKED, BN_DOUBLECLICKED}, 0},
        {"disabled", BS_PUSHBUTTON, false, {press_in, release_in}, {}, 0},
    };
    for (const button_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new button per case means that the check state starts at 0 and nothing carries over
        // from the case before.
        HWND button = make("Button", c.style, 10, RECT{20, 20, 120, 44}, "Button");
        EnableWindow(button, c.enabled);
        // Empties the list after creating and enabling, so that what remains comes from the steps
        // alone.
        notices().clear();
        run(button, c.steps);
        std::vector<notice> expected, clicks;
        for (UINT code : c.codes) expected.emplace_back(10, code);
        // Other notices, such as the focus ones a BS_NOTIFY button may send, are left out of the
        // comparison.
        for (const notice& n : notices())
            if (n.second == BN_CLICKED || n.second == BN_DOUBLECLICKED) clicks.push_back(n);
        EXPECT_EQ(clicks, expected);
        EXPECT_EQ(SendMessage(button, BM_GETCHECK), c.check);
        // Holds for every case, including a release outside and a disabled button: the pointer
        // must not stay captured.
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(button);
    }
}

// The pushed look follows the pointer back and forth during one press. The button captures the
// pointer on the press, which is how it hears of moves beyond its edges.
TEST_F(MouseControls, AHeldButtonLooksPressedOnlyWhileThePointerIsOverIt) {
    HWND button = make("Button", BS_PUSHBUTTON, 10, RECT{20, 20, 120, 44}, "Button");
    // BM_GETSTATE also returns check and focus bits, so the pushed bit is masked out of it.
    auto pushed = [&] { return (SendMessage(button, BM_GETSTATE) & BST_PUSHED) != 0; };
    user_pointer_press(point_for(button, true));
    EXPECT_TRUE(pushed());
    EXPECT_EQ(GetCapture(), button);
    user_pointer_move(point_for(button, false));
    EXPECT_FALSE(pushed());
    user_pointer_move(point_for(button, true));
    EXPECT_TRUE(pushed());
    user_pointer_release(point_for(button, true));
    EXPECT_FALSE(pushed());
    // The press gave the button the focus, and letting go does not take it away.
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(MouseControls, GroupBoxesAndQuietStaticsLetThePointerThrough) {
    // A group box and a label drawn over a button and over the parent's background.
    HWND under = make("Button", BS_PUSHBUTTON, 10, RECT{30, 40, 130, 64}, "Under");
    HWND group = make("Button", BS_GROUPBOX, 11, RECT{10, 10, 200, 150}, "Group");
    HWND label = make("Static", SS_LEFT, 12, RECT{10, 160, 200, 180}, "Label");
    HWND notifying = make("Static", SS_LEFT | SS_NOTIFY, 13, RECT{10, 190, 200, 210}, "Notifying");
    // Puts the group box in front of the button, so that a press at the button's middle has to
    // pass through the box. The flags keep its place and size, and the zeros are ignored.
    SetWindowPos(group, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    struct target_case {
        const char* what;
        HWND clicked;
        std::vector<notice> heard;
        int parent_presses;
    };
    // The two outcomes exclude each other: either a control sends its notice and the parent sees
    // no press, or the press falls through and the parent counts one.
    const target_case cases[] = {
        {"a button under a group box", under, {{10, BN_CLICKED}}, 0},
        {"a group box's empty middle", group, {}, 1},
        {"a label", label, {}, 1},
        {"a static that notifies", notifying, {{13, STN_CLICKED}}, 0},
    };
    for (const target_case& c : cases) {
        SCOPED_TRACE(c.what);
        notices().clear();
        parent_presses() = 0;
        POINT at = point_for(c.clicked, true);
        // This point is within the group box but clear of the button, whose rectangle ends at
        // (130, 64), so there is only the parent behind it.
        if (c.clicked == group) at = POINT{150, 120};
        user_click_at(at);
        EXPECT_EQ(notices(), c.heard);
        EXPECT_EQ(parent_presses(), c.parent_presses);
    }
    // A double click on a static that notifies: the click, then the double click.
    notices().clear();
    // The last case clicked this very point. Because run forgets that press, the sequence begins
    // with a plain click and not with the second half of a double click.
    run(notifying, {press_in, release_in, press_in, release_in});
    EXPECT_EQ(notices(), (std::vector<notice>{{13, STN_CLICKED}, {13, STN_DBLCLK}}));
}

TEST_F(MouseControls, AScrollBarTakesItsArrowsTrackAndThumbAndRepeatsWhileHeld) {
    // A horizontal bar 200 by 16 at (20, 100): arrows of 16, a track of 168 and a thumb of
    // 168 * 10 / 110 = 15 pixels for the positions 0 to 100, each about 1.5 pixels apart.
    HWND bar = make("ScrollBar", SBS_HORZ, 50, RECT{20, 100, 220, 116});
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range 0 to 109 holds 110 units, and a page of 10 leaves 109 - 10 + 1 = 100 as the last
    // position the thumb can reach.
    info.nMax = 109;
    info.nPage = 10;
    info.nPos = 50;
    SetScrollInfo(bar, SB_CTL, &info, FALSE);
    // SetUp has already switched to the manual clock; this call is for the reference, through
    // which the test lets time pass.
    manual_clock& clock = testkit::use_manual_clock();
    // Turns a distance from the bar's left end into a point of the screen, on the middle of its
    // height (100 to 116).
    auto at = [](int x) { return POINT{20 + x, 108}; };
    struct hold {
        const char* what;
        int press_x;          // along the bar
        double held_seconds;  // before the button goes up (the clock runs in steps of 10 ms)
        int release_x;
        std::vector<request> expected;
        int position;
    };
    // The held track case in numbers: the thumb starts about 16 + 1.53 * position. At 70 it covers
    // roughly 123 to 138 and the pointer at 145 is still beyond it; at 80 it covers 138 to 153, so
    // paging stops after three requests. The arrow held for 0.4 seconds gives one request on the
    // press and three repeats, from 50 to 54.
    const hold cases[] = {
        {"left arrow", 5, 0, 5, {{SB_LINELEFT, 0}, {SB_ENDSCROLL, 0}}, 49},
        {"right arrow held", 195, 0.4, 195,
         {{SB_LINERIGHT, 0}, {SB_LINERIGHT, 0}, {SB_LINERIGHT, 0}, {SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0}}, 54},
        {"right arrow held but left", 195, 0.4, 100, {{SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0}}, 51},
        {"track left of the thumb", 30, 0, 30, {{SB_PAGELEFT, 0}, {SB_ENDSCROLL, 0}}, 40},
        {"track held until the thumb reaches the pointer", 145, 1.0, 145,
         {{SB_PAGERIGHT, 0}, {SB_PAGERIGHT, 0}, {SB_PAGERIGHT, 0}, {SB_ENDSCROLL, 0}}, 80},
    };
    for (const hold& c : cases) {
        SCOPED_TRACE(c.what);
        SetScrollPos(bar, SB_CTL, 50, FALSE);
        requests().clear();
        forget_last_press();
        user_pointer_press(at(c.press_x));
        EXPECT_EQ(GetCapture(), bar);
        // The pointer leaves the arrow before any time passes, so the request made by the press is
        // the only one and the position stops at 51.
        if (c.release_x != c.press_x) user_pointer_move(at(c.release_x));
        // The small margin absorbs the rounding that builds up when 0.01 is added many times, so
        // 0.4 seconds is 40 steps and not 41. Pumping after each step lets the parent move the bar
        // before the next repeat is due.
        for (double t = 0; t < c.held_seconds - 1e-9; t += 0.01) {
            clock.advance(0.01);
            pump_messages();
        }
        user_pointer_release(at(c.release_x));
        EXPECT_EQ(requests(), c.expected);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.position);
        EXPECT_EQ(GetCapture(), nullptr);
        // Nothing repeats once the button is up.
        requests().clear();
        // A whole second is well beyond the 0.4 that gave three repeats above, so a timer left
        // running would show.
        clock.advance(1);
        pump_messages();
        EXPECT_TRUE(requests().empty());
    }

    // The thumb follows the pointer: each new position is tracked, the last one given at the end.
    SetScrollPos(bar, SB_CTL, 0, FALSE);
    requests().clear();
    // At position 0 the thumb covers about 16 to 31, so the press at 20 takes hold of it. Moving 3
    // pixels at about 1.53 pixels a position gives 2.
    user_drag(at(20), at(23), 1);
    EXPECT_EQ(requests(), (std::vector<request>{{SB_THUMBTRACK, 2}, {SB_THUMBPOSITION, 2}, {SB_ENDSCROLL, 0}}));
    requests().clear();
    user_drag(at(25), at(400), 2);
    // Stops the test here if too few requests came, because the next line counts back from the end
    // of the list. The final entry is SB_ENDSCROLL, so the thumb's last position is the one before
    // it.
    ASSERT_GE(requests().size(), 3u);
    EXPECT_EQ(requests()[requests().size() - 2], (request{SB_THUMBPOSITION, 100})) << "past the end: the last position";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 100);

    // A disabled bar takes nothing.
    EnableWindow(bar, FALSE);
    requests().clear();
    user_click_at(at(5));
    EXPECT_TRUE(requests().empty());
}

TEST_F(MouseControls, AListBoxShowsItsBarWhileTheEntriesOverflowAndScrollsByIt) {
    // The style asks for a bar, but the style bit read back tells whether the bar is shown at
    // present. It is off while the list is empty, comes on when 30 entries overflow, and goes off
    // again when the content is reset.
    HWND list = make("ListBox", LBS_NOTIFY | WS_VSCROLL, 30, RECT{20, 20, 140, 120});
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) << "empty: no bar";
    for (int i = 0; i < 30; ++i) {
        CString text;
        text.Format("entry %d", i);
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    }
    ASSERT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
    RECT window;
    GetWindowRect(list, &window);
    // Eight pixels in from the right and four up from the bottom is on the bar's lower arrow,
    // which scrolls by one entry.
    user_click_at(POINT{window.right - 8, window.bottom - 4});
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX), 1);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL), -1) << "the bar is not an entry";
    // The top row now shows entry 1, so a click there selects index 1 and not 0. This ties the hit
    // test to the scrolled position.
    user_click_at(POINT{window.left + 10, window.top + 4});
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL), 1);
    // A negative delta turns the wheel towards the person, which scrolls down. One notch is three
    // entries here, from 1 to 4.
    input_pointer_wheel(-WHEEL_DELTA, POINT{window.left + 10, window.top + 10});
    pump_messages();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX), 4);
    SendMessage(list, LB_RESETCONTENT);
    EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(MouseControls, AMultiLineEditScrollsByItsBarsAndTheWheelAndShowsTheCaretWhenAsked) {
    HWND edit = make("Edit", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 21, RECT{20, 20, 220, 120});
    // Unlike the list box above, the edit keeps its bar even with no text to scroll.
    ASSERT_TRUE(GetWindowLong(edit, GWL_STYLE) & WS_VSCROLL) << "shown from the start";
    CString text;
    // The line break goes before each line but the first, so there are exactly 50 lines, numbered
    // 0 to 49, and the long tail is added to the last one. That tail is what gives the horizontal
    // bar something to scroll.
    for (int i = 0; i < 50; ++i) text.AppendFormat("%sline %d", i ? "\r\n" : "", i);
    text += " and a long tail that runs far beyond the right edge of the field";
    SetWindowText(edit, text);
    auto first_line = [&] { return int(SendMessage(edit, EM_GETFIRSTVISIBLELINE)); };
    RECT window;
    GetWindowRect(edit, &window);
    struct scroll_case {
        const char* what;
        POINT at;
        int first_line;
    };
    // The cases build on one another: the first visible line goes from 0 to 1, then a page of 5
    // down to 6, then one up to 5. Changing their order changes the expected values. The 16 taken
    // off the bottom is the horizontal bar; 20 more passes the 16 of the arrow and ends 4 pixels
    // into the track.
    const scroll_case cases[] = {
        {"the lower arrow", POINT{window.right - 8, window.bottom - 16 - 4}, 1},
        {"the track below the thumb", POINT{window.right - 8, window.bottom - 16 - 20}, 1 + 5},
        {"the upper arrow", POINT{window.right - 8, window.top + 4}, 5},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.what);
        user_click_at(c.at);
        EXPECT_EQ(first_line(), c.first_line);
    }
    SetFocus(edit);
    input_pointer_wheel(-WHEEL_DELTA, POINT{window.left + 10, window.top + 10});
    pump_messages();
    // One notch moves three lines, from 5 to 8.
    EXPECT_EQ(first_line(), 8);
    // The horizontal bar moves the lines sideways; the caret's line stays.
    SendMessage(edit, EM_SETSEL, 0, 0);
    // The place of the first character stands for the sideways scroll. It is read as a signed
    // value because it can become negative once the text has moved left.
    int before = GET_X_LPARAM(SendMessage(edit, EM_POSFROMCHAR, 0));
    // The 16 taken off the right is the corner beside the vertical bar, so the point is on the
    // horizontal bar's right arrow.
    user_click_at(POINT{window.right - 16 - 4, window.bottom - 8});
    EXPECT_LT(GET_X_LPARAM(SendMessage(edit, EM_POSFROMCHAR, 0)), before);
    // A selection far down is brought into view when asked (as Find does).
    int line_40 = int(SendMessage(edit, EM_LINEINDEX, 40));
    SendMessage(edit, EM_SETSEL, line_40, line_40 + 4);
    SendMessage(edit, EM_SCROLLCARET);
    EXPECT_LE(first_line(), 40);
    EXPECT_GT(first_line() + 5, 40);
}

TEST_F(MouseControls, ADoubleClickSelectsTheWordUnderThePointer) {
    HWND edit = make("Edit", ES_AUTOHSCROLL, 20, RECT{20, 20, 300, 44}, "alpha beta gamma");
    // Character 7 is the "e" of "beta", which takes up 6 to 9. The few pixels added below move the
    // point from the character's corner into it.
    LRESULT place = SendMessage(edit, EM_POSFROMCHAR, 7);
    POINT at = screen_point_of(edit, POINT{GET_X_LPARAM(place) + 1, GET_Y_LPARAM(place) + 3});
    forget_last_press();
    for (int press = 0; press < 2; ++press) {
        user_pointer_press(at);
        user_pointer_release(at);
    }
    DWORD start = 0, end = 0;
    SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    // The selection runs from 6 up to, but not including, 11: the four letters and the space at
    // 10.
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 11u) << "the word with the white space after it";
    EXPECT_EQ(GetCapture(), nullptr);
}

namespace {

// The combo box's opened list: the one window of the class "ComboLBox" on the screen.
HWND opened_list() {
    // Walks the top-level windows from the front. A hidden list does not count, so null means that
    // no list is open, and the tests use it that way.
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
        if (get_class_name(top) == "ComboLBox" && IsWindowVisible(top)) return top;
    return nullptr;
}

// The middle of the row of an entry shown in the opened list (0: the first it shows).
POINT entry_in_list(HWND combo, int shown_row) {
    // The list must be open when this is called, since the rectangle is read from its window. Rows
    // are counted from the first one shown: after scrolling down by one, row 0 is entry 1.
    RECT list;
    GetWindowRect(opened_list(), &list);
    // Index 0 asks for the height of a list row. The 1 added below skips the list's border, so row
    // 2 has its middle at the top + 1 + 2 heights + half a height.
    int height = int(SendMessage(combo, CB_GETITEMHEIGHT, 0));
    return POINT{list.left + 20, list.top + 1 + shown_row * height + height / 2};
}

}  // namespace

TEST_F(MouseControls, AComboBoxListOpensBelowItTracksThePointerAndChoosesOnRelease) {
    HWND combo = make("ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 40, RECT{20, 20, 150, 120});
    HWND other = make("Button", BS_PUSHBUTTON, 41, RECT{200, 20, 280, 44}, "Other");
    for (int i = 0; i < 40; ++i) {  // more than the thirty an opened list shows at least
        CString text;
        text.Format("entry %02d", i);
        SendMessage(combo, CB_ADDSTRING, 0, LPARAM(text.c_str()));
    }
    SendMessage(combo, CB_SETCURSEL, 3, 0);
    // The rectangle of the closed combo box is its field, without the list. The open list is later
    // expected to start at its bottom edge and to be just as wide.
    RECT field;
    GetWindowRect(combo, &field);
    const POINT on_field{(field.left + field.right) / 2, (field.top + field.bottom) / 2};
    struct combo_case {
        const char* what;
        // The actions are functions because the points in the list can be found only after the
        // list has opened, halfway through the action.
        std::function<void()> act;
        std::vector<UINT> codes;
        int chosen;
        bool open_after;
    };
    const combo_case cases[] = {
        {"a click on the field opens it and leaves it open", [&] { user_click_at(on_field); }, {CBN_DROPDOWN}, 3,
         true},
        {"a press dragged onto an entry and let go there chooses it",
         [&] {
             // One press does it all: it opens the list, the move tracks onto the entry, and
             // letting go there chooses entry 2.
             user_pointer_press(on_field);
             user_pointer_move(entry_in_list(combo, 2));
             user_pointer_release(entry_in_list(combo, 2));
         },
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 2, false},
        {"a click to open, a click on an entry",
         [&] {
             user_click_at(on_field);
             user_click_at(entry_in_list(combo, 1));
         },
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 1, false},
        {"a click outside closes it and goes nowhere else",
         [&] {
             user_click_at(on_field);
             // Passing over an entry does not choose it: after the cancel the selection is still
             // 3. The point clicked next is the middle of the button "Other".
             user_pointer_move(entry_in_list(combo, 5));
             user_click_at(POINT{240, 32});
         },
         {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, 3, false},
        {"a click on the field again closes it",
         [&] {
             user_click_at(on_field);
             user_click_at(on_field);
         },
         {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, 3, false},
        {"the list's scroll bar scrolls it and keeps it open",
         [&] {
             user_click_at(on_field);
             RECT list;
             GetWindowRect(opened_list(), &list);
             user_click_at(POINT{list.right - 8, list.bottom - 5});  // the lower arrow: one entry down
             // The arrow has moved the list down by one, so the first row shown is entry 1, which
             // is the index expected.
             user_click_at(entry_in_list(combo, 0));
         },
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 1, false},
    };
    for (const combo_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from entry 3, with the focus elsewhere and the list closed. The
        // notices are emptied after these steps, so the setup leaves no trace in them.
        SendMessage(combo, CB_SETCURSEL, 3, 0);
        SetFocus(other);
        notices().clear();
        c.act();
        std::vector<notice> expected, heard;
        for (UINT code : c.codes) expected.emplace_back(40, code);
        // Focus notices are dropped, because whether they appear depends on where the focus was
        // and not on how the list was used.
        for (const notice& n : notices())
            if (n.first == 40 && n.second != CBN_SETFOCUS && n.second != CBN_KILLFOCUS) heard.push_back(n);
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL), c.chosen);
        // The combo's own answer, the window on the screen and the capture are three separate
        // signs of an open list, and they have to agree.
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE) != 0, c.open_after);
        EXPECT_EQ(opened_list() != nullptr, c.open_after);
        EXPECT_EQ(GetCapture() == combo, c.open_after) << "the open list holds the pointer";
        if (c.open_after) {
            RECT list;
            GetWindowRect(opened_list(), &list);
            EXPECT_EQ(list.top, field.bottom);
            EXPECT_EQ(list.left, field.left);
            EXPECT_EQ(list.right, field.right);
            // Closes the list for the next case. This comes after the notices were compared, so
            // the codes it causes do not count.
            SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        }
        EXPECT_EQ(opened_list(), nullptr);
    }
    EXPECT_FALSE(std::count(notices().begin(), notices().end(), notice{41, BN_CLICKED}));

    // The wheel on the closed field chooses the next entry a notch.
    SendMessage(combo, CB_SETCURSEL, 3, 0);
    SetFocus(combo);
    notices().clear();
    // Two notches sent as one wheel movement still count as two: entry 3 becomes entry 5.
    input_pointer_wheel(-2 * WHEEL_DELTA, on_field);
    pump_messages();
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL), 5);
}

TEST_F(MouseControls, AnOpenComboListNearTheScreenBottomOpensAboveAndRendersItsHighlight) {
    RECT screen = primary_work_area();
    // Leaves 100 pixels of the work area from the parent's top. The combo box starts 40 down, so
    // less than 60 remain for the field and whatever would open below it. The move comes before
    // the combo box is made and measured.
    MoveWindow(parent, 0, screen.bottom - 100, 300, 100, TRUE);
    HWND combo = make("ComboBox", CBS_DROPDOWNLIST, 40, RECT{20, 40, 150, 140});
    for (const char* text : {"Oak", "Pine", "Birch", "Maple"}) SendMessage(combo, CB_ADDSTRING, 0, LPARAM(text));
    RECT field;
    GetWindowRect(combo, &field);
    user_click_at(POINT{field.left + 10, field.top + 5});
    HWND list = opened_list();
    // The rest of the test measures and draws this window, so it cannot go on without it.
    ASSERT_NE(list, nullptr);
    RECT open;
    GetWindowRect(list, &open);
    EXPECT_EQ(open.bottom, field.top) << "no room below";
    // No entry was selected, so the highlight in the picture comes from the pointer being over
    // "Pine".
    user_pointer_move(entry_in_list(combo, 1));
    const std::string rendered = std::string(get_temporary_directory().c_str()) + "open_combo_list.png";
    const std::string reference = source_path("tests/fixtures/controls/open_combo_list.png");
    ASSERT_TRUE(render_window_to_png(list, rendered.c_str()));
    // With this variable set, the new picture replaces the reference before the comparison, so
    // that run compares the drawing with itself. Look at the new reference before keeping it.
    if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(list, reference.c_str());
    // Allows a share of less than 0.01 to differ instead of asking for identical files.
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(MouseControls, AnEditableComboTakesTheCaretInItsTextAndOpensOnlyByItsArrow) {
    HWND combo = make("ComboBox", CBS_DROPDOWN, 40, RECT{20, 20, 200, 120});
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("first"));
    SetWindowText(combo, "some text");
    RECT field;
    GetWindowRect(combo, &field);
    user_click_at(POINT{field.left + 8, (field.top + field.bottom) / 2});
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE));
    // The starting values are out of the expected range, so if the message wrote nothing the two
    // would be equal but the check against 3 would still fail.
    DWORD start = 99, end = 99;
    SendMessage(combo, CB_GETEDITSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, end);
    EXPECT_LT(start, 3u) << "the caret near the text's start";
    // The press on the text left the list closed, and the same control opens on its arrow. This is
    // the difference from the drop-down list style, which opened on a press anywhere on its field.
    user_click_at(combobox_arrow_point(combo));
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE));
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(MouseControls, ATrackbarPagesTowardsAPressOnItsChannelAndItsThumbFollowsADrag) {
    HWND trackbar = make(TRACKBAR_CLASS, 0, 60, RECT{20, 20, 232, 50});  // a channel of 200 pixels from x 6
    manual_clock& clock = testkit::use_manual_clock();
    // Two pixels stand for one position, as 200 pixels cover 0 to 100: position 90 is at x 186.
    auto at = [&](int position) {
        return screen_point_of(trackbar, POINT{6 + 2 * position, 12});  // on the thumb's row
    };
    struct track_case {
        const char* what;
        int page;  // 0: the default, a fifth of the range
        int press_at, release_at;
        double held_seconds;
        std::vector<request> expected;
        int position;
    };
    // Unlike the scroll bar's line and page requests, each code here carries the position reached.
    // With the default page, a press at 80 goes 20, 40, 60, 80 and then stops, though the button
    // stays down for a full second.
    const track_case cases[] = {
        {"a press right of the thumb pages once", 0, 90, 90, 0, {{TB_PAGEDOWN, 20}, {TB_ENDTRACK, 20}}, 20},
        {"held, it pages until the thumb reaches the pointer", 0, 80, 80, 1.0,
         {{TB_PAGEDOWN, 20}, {TB_PAGEDOWN, 40}, {TB_PAGEDOWN, 60}, {TB_PAGEDOWN, 80}, {TB_ENDTRACK, 80}}, 80},
        {"a page size of its own", 10, 25, 25, 0.35, {{TB_PAGEDOWN, 10}, {TB_PAGEDOWN, 20}, {TB_ENDTRACK, 20}}, 20},
        {"the thumb dragged", 0, 0, 30, 0, {{TB_THUMBTRACK, 30}, {TB_THUMBPOSITION, 30}, {TB_ENDTRACK, 30}}, 30},
    };
    for (const track_case& c : cases) {
        SCOPED_TRACE(c.what);
        SendMessage(trackbar, TBM_SETPOS, TRUE, 0);
        // The page size stays with the control, so every case sets it, and 0 brings back the
        // default after another case has changed it.
        SendMessage(trackbar, TBM_SETPAGESIZE, 0, c.page);
        requests().clear();
        forget_last_press();
        user_pointer_press(at(c.press_at));
        for (double t = 0; t < c.held_seconds - 1e-9; t += 0.05) {
            clock.advance(0.05);
            pump_messages();
        }
        // The drag happens after any holding time and counts as one tracked move, followed by the
        // final position on release.
        if (c.release_at != c.press_at) user_pointer_move(at(c.release_at));
        user_pointer_release(at(c.release_at));
        EXPECT_EQ(requests(), c.expected);
        EXPECT_EQ(SendMessage(trackbar, TBM_GETPOS), c.position);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(GetFocus(), trackbar);
    }
}

TEST_F(MouseControls, AnUpDownArrowStepsAgainWhileHeldAndLooksPressed) {
    HWND updown = make(UPDOWN_CLASS, 0, 61, RECT{20, 20, 36, 60});
    SendMessage(updown, UDM_SETRANGE32, 0, 100);
    manual_clock& clock = testkit::use_manual_clock();
    // The control is 16 by 40 with an arrow in each half, so y 5 is in the upper one and y 35 in
    // the lower one.
    const POINT up = screen_point_of(updown, POINT{8, 5}), down = screen_point_of(updown, POINT{8, 35});
    struct hold_case {
        const char* what;
        POINT press;
        double held_seconds;
        bool slide_off;  // the pointer leaves the arrow before the time runs
        int position;
    };
    // The press itself makes the first step: 0.6 seconds held adds three more to reach 4, and 0.45
    // seconds on the lower arrow adds one to reach -2.
    const hold_case cases[] = {
        {"a click steps once", up, 0, false, 1},
        {"held, it steps on after a pause", up, 0.6, false, 4},
        {"off the arrow, it stops", up, 0.6, true, 1},
        {"the lower arrow", down, 0.45, false, -2},
    };
    for (const hold_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The range reaches below zero so that the lower arrow has room to step down from 0.
        SendMessage(updown, UDM_SETRANGE32, WPARAM(-100), 100);
        SendMessage(updown, UDM_SETPOS32, 0, 0);
        forget_last_press();
        user_pointer_press(c.press);
        // Forty pixels to the side is clear of the 16 pixel wide control. The repeats stop there,
        // and letting go back on the arrow afterwards does not add a step.
        if (c.slide_off) user_pointer_move(POINT{c.press.x + 40, c.press.y});
        for (double t = 0; t < c.held_seconds - 1e-9; t += 0.05) {
            clock.advance(0.05);
            pump_messages();
        }
        user_pointer_release(c.press);
        EXPECT_EQ(int(SendMessage(updown, UDM_GETPOS32, 0, 0)), c.position);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

namespace {

// Holds Shift and Ctrl as asked for the length of a scope.
struct held_keys {
    bool shift, control;
    // The keys stay down as long as the object lives, so it has to be a named variable in the
    // scope of the click.
    held_keys(bool s, bool c) : shift(s), control(c) {
        if (shift) set_key_down(VK_SHIFT, true);
        if (control) set_key_down(VK_CONTROL, true);
    }
    // Lets go of just the keys this object pressed, and does so however the scope is left, so a
    // failed check cannot leave a key down for later tests.
    ~held_keys() {
        if (shift) set_key_down(VK_SHIFT, false);
        if (control) set_key_down(VK_CONTROL, false);
    }
};

// One click on an entry (by its row on the screen) with keys held, or a drag from one to another.
struct entry_click {
    int entry;
    bool shift = false;
    bool control = false;
    // Below zero means a plain click; otherwise it is the row where the drag ends.
    int drag_to = -1;
};

// Clicks on a list's entries and the entries selected after them.
struct select_case {
    const char* what;
    std::vector<entry_click> clicks;
    std::vector<int> selected;
};

}  // namespace

TEST_F(MouseControls, AnExtendedListBoxSelectsByClicksWithCtrlAndShiftAndByDragging) {
    HWND list = make("ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL, 31, RECT{20, 20, 140, 200});
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g"}) SendMessage(list, LB_ADDSTRING, 0, LPARAM(text));
    int height = int(SendMessage(list, LB_GETITEMHEIGHT));
    // Holds while the list is not scrolled: the first row starts at the top of the client area and
    // the seven entries follow one another.
    auto at = [&](int entry) { return screen_point_of(list, POINT{10, entry * height + height / 2}); };
    // The starting row of a Shift range is the last row clicked without Shift, with or without
    // Ctrl. After a click on 0 and a Ctrl click on 5, Shift on 3 gives 3 to 5, and 0 is dropped
    // because Ctrl is not held with it. A drag with Ctrl keeps what was selected: 0 stays when 3
    // to 4 are added.
    const select_case cases[] = {
        {"a click", {{2}}, {2}},
        {"another click replaces it", {{2}, {4}}, {4}},
        {"Ctrl adds and takes away", {{1}, {3, false, true}, {5, false, true}, {3, false, true}}, {1, 5}},
        {"Shift selects from the last click", {{1}, {4, true}}, {1, 2, 3, 4}},
        {"Shift after Ctrl starts from the Ctrl click", {{0}, {5, false, true}, {3, true}}, {3, 4, 5}},
        {"a drag", {{2, false, false, 5}}, {2, 3, 4, 5}},
        {"a drag back up", {{5, false, false, 1}}, {1, 2, 3, 4, 5}},
        {"a drag with Ctrl adds", {{0}, {3, false, true, 4}}, {0, 3, 4}},
    };
    for (const select_case& c : cases) {
        SCOPED_TRACE(c.what);
        // An index of -1 addresses all entries, so each case starts with nothing selected.
        SendMessage(list, LB_SETSEL, FALSE, -1);
        for (const entry_click& click : c.clicks) {
            // One object for each click: the keys go up at the end of the round, before the next
            // click with its own keys.
            held_keys keys(click.shift, click.control);
            if (click.drag_to < 0)
                user_click_at(at(click.entry));
            else
                user_drag(at(click.entry), at(click.drag_to));
        }
        std::vector<int> selected(7);
        // Room is made for all seven entries, and the list is then cut down to the number the
        // control reports having written.
        selected.resize(size_t(SendMessage(list, LB_GETSELITEMS, 7, LPARAM(selected.data()))));
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(MouseControls, AListViewSelectsManyRowsTicksItsBoxesAndTellsOfColumnClicks) {
    HWND list = make(WC_LISTVIEW, LVS_REPORT | LVS_SHOWSELALWAYS, 32, RECT{20, 20, 260, 200});
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 100;
    // Index 2 is past the end both times, so the columns are appended: "Name" becomes 0 and "Size"
    // 1. The column click below relies on that.
    for (const char* title : {"Name", "Size"}) {
        column.pszText = const_cast<char*>(title);
        SendMessage(list, LVM_INSERTCOLUMN, 2, LPARAM(&column));
    }
    for (int row = 0; row < 6; ++row) {
        CString text;
        text.Format("row %d", row);
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<char*>(text.c_str());
        SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&item));
    }
    auto row_point = [&](int row, int x) {
        RECT r;
        // The message reads from the left field which part of the row is wanted, then overwrites
        // the whole rectangle with the answer.
        r.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&r));
        return screen_point_of(list, POINT{x, (r.top + r.bottom) / 2});
    };
    auto selected = [&] {
        std::vector<int> rows;
        // Starting from -1 includes row 0. Each answer is the start of the next search, and a
        // negative one ends the loop.
        for (int row = -1; (row = int(SendMessage(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0;)
            rows.push_back(row);
        return rows;
    };
    // There is no reset between these cases because each begins with a plain click, which replaces
    // the earlier selection.
    const select_case cases[] = {
        {"a click", {{2}}, {2}},
        {"Ctrl adds and takes away", {{1}, {4, false, true}, {5, false, true}, {1, false, true}}, {4, 5}},
        {"Shift selects from the last click", {{1}, {3, true}}, {1, 2, 3}},
    };
    for (const select_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const entry_click& click : c.clicks) {
            held_keys keys(click.shift, click.control);
            user_click_at(row_point(click.entry, 50));
        }
        EXPECT_EQ(selected(), c.selected);
    }
    // A click below the rows clears the selection.
    RECT client;
    GetClientRect(list, &client);
    user_click_at(screen_point_of(list, POINT{50, client.bottom - 5}));
    EXPECT_TRUE(selected().empty());

    // The parent hears LVN_COLUMNCLICK naming the column whose title was clicked.
    struct heard_notice {
        UINT code;
        int sub_item;
    };
    // The procedure below has to be a plain function pointer, so its lambda cannot capture
    // anything; a static list is what it can reach. It keeps its content between runs and is
    // therefore emptied first.
    static std::vector<heard_notice> heard;
    heard.clear();
    SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(+[](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_NOTIFY) {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
            // The header's own click notice is recorded as well. If it reached this window beside
            // the list's notice, the count of one checked below would fail.
            if (header->code == LVN_COLUMNCLICK || header->code == HDN_ITEMCLICK)
                heard.push_back({header->code, reinterpret_cast<const NMLISTVIEW*>(lparam)->iSubItem});
        }
        return parent_proc(hwnd, message, wparam, lparam);
    }));
    HWND header = HWND(SendMessage(list, LVM_GETHEADER));
    RECT title;
    // The rectangle is in the header's own coordinates, so the point is converted from the header
    // and not from the list.
    SendMessage(header, HDM_GETITEMRECT, 1, LPARAM(&title));
    user_click_at(screen_point_of(header, POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].code, UINT(LVN_COLUMNCLICK));
    EXPECT_EQ(heard[0].sub_item, 1);

    // With check boxes, a click on a row's box ticks it and leaves the selection.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    auto ticked = [&](int row) {
        // The number of the state image is held in the bits from 12 up, and image 2 is the ticked
        // box: 0x2000 shifted right by 12 gives 2.
        return (SendMessage(list, LVM_GETITEMSTATE, WPARAM(row), LVIS_STATEIMAGEMASK) >> 12) == 2;
    };
    EXPECT_FALSE(ticked(3));
    user_click_at(row_point(3, 8));
    EXPECT_TRUE(ticked(3));
    // The selection was cleared by the click below the rows, and ticking the box has not selected
    // row 3.
    EXPECT_TRUE(selected().empty());
    user_click_at(row_point(3, 8));
    EXPECT_FALSE(ticked(3));
    user_click_at(row_point(3, 60));
    EXPECT_FALSE(ticked(3)) << "a click on the text selects";
    EXPECT_EQ(selected(), std::vector<int>{3});
    // Puts the usual procedure back before the window is destroyed. If a failed assertion returns
    // earlier, the substitute stays in place, and its list still exists because it is static.
    SetWindowLongPtr(parent, GWLP_WNDPROC, LONG_PTR(parent_proc));
}
