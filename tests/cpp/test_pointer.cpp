// The window core's answers to the pointer: double clicks by class, time and distance;
// where a point lies in a framed window and the pointer shape there; sizing, moving and
// closing by the frame; activation by a click; the wheel and the context menu passed on
// to parents.
#include <gtest/gtest.h>

#include <vector>

#include "platform/cursor.h"
#include "platform/input_events.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "testkit.h"

namespace {

// Sends made-up pointer input to test windows and checks which messages reach which window, in
// what order and with what parameters. The window procedure records pointer messages in one shared
// list before it handles them, so a message passed from child to parent appears once for each.
// Tests clear that list just before the step they check, then feed input, pump the queue and read
// the list back. Time comes from a manual clock, and the answer to an activation question comes
// from a shared variable that the procedure reads.
struct heard {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

std::vector<heard>& heard_messages() {
    static std::vector<heard> list;
    return list;
}

// Zero means that the test gives no answer and the default handling decides; the MA_ codes are all
// nonzero, so none of them is lost by this.
LRESULT& activation_answer() {
    static LRESULT answer = 0;
    return answer;
}

// The two ranges run from the move message to the middle button's double click, for the client
// area and for the frame. The wheel lies outside them and is named by itself. Hit tests and cursor
// requests are not recorded, so they do not disturb the counts the tests expect.
bool is_pointer_message(UINT message) {
    return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) || message == WM_MOUSEWHEEL ||
           message == WM_CONTEXTMENU || message == WM_MOUSEACTIVATE || message == WM_SYSCOMMAND;
}

// Recording comes first, so a message is listed even when the procedure answers it without the
// default handling. A child never gives the test's answer itself: its default handling asks the
// parent, which lets a test see both being asked.
LRESULT pointer_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (is_pointer_message(message)) heard_messages().push_back(heard{hwnd, message, wparam, lparam});
    // Top-level windows answer as the test asks; children leave it to their parents.
    bool top_level = !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD);
    if (message == WM_MOUSEACTIVATE && activation_answer() && top_level) return activation_answer();
    return DefWindowProc(hwnd, message, wparam, lparam);
}

void register_class(const char* name, UINT style) {
    WNDCLASS window_class;
    window_class.style = style;
    window_class.lpfnWndProc = pointer_proc;
    window_class.lpszClassName = name;
    RegisterClass(window_class);
}

// Keeps the order of arrival, so front() on the result is the first message the window got since
// the list was last cleared.
std::vector<UINT> messages_of(HWND hwnd) {
    std::vector<UINT> out;
    for (const heard& h : heard_messages())
        if (h.hwnd == hwnd) out.push_back(h.message);
    return out;
}

class Pointer : public ::testing::Test {
public:
    void SetUp() override {
        register_class("TestPointerPlain", 0);
        register_class("TestPointerDouble", CS_DBLCLKS);
        heard_messages().clear();
        activation_answer() = 0;
        // From here time moves only when a test advances the clock, so presses without an advance
        // between them happen at the same moment.
        clock = &testkit::use_manual_clock();
        // A press left over from an earlier test could otherwise pair with the first press of this
        // one.
        forget_last_press();
    }
    void TearDown() override {
        // Children are not in the list because they go with their parents. After the windows are
        // gone, capture is released and the queue is drained so that nothing reaches the next
        // test, and the real clock comes back last.
        for (HWND hwnd : made) DestroyWindow(hwnd);
        ReleaseCapture();
        pump_messages();
        testkit::use_real_clock();
    }
    HWND top(const char* class_name, DWORD style, RECT r, const char* title = "") {
        HWND hwnd = CreateWindowEx(0, class_name, title, style | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, nullptr, 0, nullptr, nullptr);
        made.push_back(hwnd);
        return hwnd;
    }
    static HWND child(HWND parent, const char* class_name, RECT r) {
        return CreateWindowEx(0, class_name, "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, 1, nullptr, nullptr);
    }
    // Press and release are both queued before the pump, at one point and with no time between
    // them.
    static void press(POINT at, pointer_button button = pointer_button::left) {
        input_pointer_button(button, true, at);
        input_pointer_button(button, false, at);
        pump_messages();
    }
    static RECT window_rect(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    }
    manual_clock* clock = nullptr;
    std::vector<HWND> made;
};

}  // namespace

// The table brackets the default limits: 2 pixels away still pairs and 3 does not, 0.5 seconds
// still pairs and 0.6 does not. The class must also have CS_DBLCLKS, or the second press stays a
// plain one.
TEST_F(Pointer, ASecondPressMakesADoubleClickOnlyWhenSoonNearAndAskedFor) {
    HWND doubles = top("TestPointerDouble", WS_POPUP, RECT{0, 0, 100, 100});
    HWND singles = top("TestPointerPlain", WS_POPUP, RECT{200, 0, 300, 100});
    struct second_press {
        const char* what;
        HWND window;
        POINT at;
        double after_seconds;
        UINT expected;
    };
    const second_press cases[] = {
        {"soon and near", doubles, POINT{51, 52}, 0.2, WM_LBUTTONDBLCLK},
        {"at the time limit", doubles, POINT{50, 50}, 0.5, WM_LBUTTONDBLCLK},
        {"too late", doubles, POINT{50, 50}, 0.6, WM_LBUTTONDOWN},
        {"too far across", doubles, POINT{53, 50}, 0.1, WM_LBUTTONDOWN},
        {"too far down", doubles, POINT{50, 47}, 0.1, WM_LBUTTONDOWN},
        {"a class without double clicks", singles, POINT{250, 50}, 0.1, WM_LBUTTONDOWN},
    };
    for (const second_press& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second press of one case could become the first press of the next.
        forget_last_press();
        POINT first = c.window == doubles ? POINT{50, 50} : POINT{250, 50};
        press(first);
        clock->advance(c.after_seconds);
        // Cleared after the first press, so its messages, and any activation question it raised,
        // are not counted with the second press.
        heard_messages().clear();
        press(c.at);
        std::vector<UINT> got = messages_of(c.window);
        // Exactly two messages show that the double click takes the place of the button-down
        // message and does not come in addition to it.
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], c.expected);
        EXPECT_EQ(got[1], UINT(WM_LBUTTONUP));
    }
    // A double click starts over: the third press is a plain one.
    forget_last_press();
    press(POINT{50, 50});
    press(POINT{50, 50});
    heard_messages().clear();
    press(POINT{50, 50});
    EXPECT_EQ(messages_of(doubles).front(), UINT(WM_LBUTTONDOWN));
    // The display can set the limits.
    set_double_click_settings(double_click_settings{900, 20, 20});
    // The third press above was a plain one, so it serves as the first of this pair. The new press
    // comes 0.8 seconds later, within 900 milliseconds, and 8 pixels away each way; under the
    // default limits it would fail on both.
    clock->advance(0.8);
    heard_messages().clear();
    press(POINT{58, 58});
    EXPECT_EQ(messages_of(doubles).front(), UINT(WM_LBUTTONDBLCLK));
    set_double_click_settings(double_click_settings{});
}

// The corners reach further along the border than the frame is thick: (1, 8) counts as top-left
// although 8 is below the 4 pixel frame. The size grip takes part of the client area, since (190,
// 140) lies inside (196, 146) and still answers bottom-right.
TEST_F(Pointer, AFramedWindowAnswersWhereAPointLiesAndShowsTheShapeForIt) {
    // A sizable captioned window: frame 4, caption 18, client from (4, 22) to (196, 146).
    HWND window = top("TestPointerPlain", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, RECT{100, 100, 300, 250});
    struct place {
        const char* what;
        POINT at;  // window coordinates
        int hit;
        int cursor;
    };
    const place places[] = {
        {"client", POINT{100, 80}, HTCLIENT, IDC_ARROW},
        {"caption", POINT{60, 10}, HTCAPTION, IDC_ARROW},
        {"close box", POINT{188, 10}, HTCLOSE, IDC_ARROW},
        {"left border", POINT{1, 80}, HTLEFT, IDC_SIZEWE},
        {"right border", POINT{198, 80}, HTRIGHT, IDC_SIZEWE},
        {"top border", POINT{100, 1}, HTTOP, IDC_SIZENS},
        {"bottom border", POINT{100, 148}, HTBOTTOM, IDC_SIZENS},
        {"top-left corner", POINT{1, 8}, HTTOPLEFT, IDC_SIZENWSE},
        {"bottom-right corner", POINT{190, 148}, HTBOTTOMRIGHT, IDC_SIZENWSE},
        {"top-right corner", POINT{198, 2}, HTTOPRIGHT, IDC_SIZENESW},
        {"bottom-left corner", POINT{2, 148}, HTBOTTOMLEFT, IDC_SIZENESW},
        {"size grip", POINT{190, 140}, HTBOTTOMRIGHT, IDC_SIZENWSE},
        {"outside", POINT{250, 80}, HTNOWHERE, -1},
    };
    for (const place& p : places) {
        SCOPED_TRACE(p.what);
        // The hit test takes screen coordinates, while the table is relative to the window's
        // corner at (100, 100).
        POINT screen{100 + p.at.x, 100 + p.at.y};
        EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), p.hit);
        if (p.cursor < 0) continue;
        // Clearing the cursor keeps the shape from the previous case from passing for this one.
        SetCursor(nullptr);
        input_pointer_move(screen);
        EXPECT_EQ(cursor_shape(GetCursor()), p.cursor);
    }
    // A window without a sizing frame has plain borders.
    HWND fixed = top("TestPointerPlain", WS_POPUP | WS_CAPTION, RECT{400, 100, 500, 200});
    EXPECT_EQ(SendMessage(fixed, WM_NCHITTEST, 0, MAKELPARAM(401, 150)), HTBORDER);
    // The point is 5 pixels from the corner and still client area, so without a sizing frame there
    // is no grip either.
    EXPECT_EQ(SendMessage(fixed, WM_NCHITTEST, 0, MAKELPARAM(495, 195)), HTCLIENT);
}

// The popup has no frame and sits at the screen's origin, so screen and client points agree. The
// edit control covers (10, 10) to (90, 30): the first point is inside it and the second is over
// the bare parent.
TEST_F(Pointer, ClientShapesComeFromTheClassAndEditsShowTheTextBeam) {
    HWND window = top("TestPointerPlain", WS_POPUP, RECT{0, 0, 200, 100});
    CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, window, 5, nullptr, nullptr);
    input_pointer_move(POINT{20, 20});
    EXPECT_EQ(cursor_shape(GetCursor()), IDC_IBEAM);
    input_pointer_move(POINT{150, 50});
    EXPECT_EQ(cursor_shape(GetCursor()), IDC_ARROW);
}

// Each drag moves only the edges its start point holds. The left border takes -15 across, 100 to
// 85, and ignores the 40 down, while the caption shifts all four edges and keeps the size of 200 x
// 150. Pulling the right border by -190 would leave a width of 10, but the window stops at 112.
TEST_F(Pointer, TheFrameSizesAndMovesTheWindowAndTheCloseBoxClosesIt) {
    struct drag {
        const char* what;
        POINT from;  // window coordinates
        POINT by;
        RECT expected;
    };
    const drag drags[] = {
        {"grip", POINT{190, 140}, POINT{30, 20}, RECT{100, 100, 330, 270}},
        {"left border", POINT{1, 80}, POINT{-15, 40}, RECT{85, 100, 300, 250}},
        {"top-left corner", POINT{1, 1}, POINT{10, 5}, RECT{110, 105, 300, 250}},
        {"caption", POINT{60, 10}, POINT{-40, 25}, RECT{60, 125, 260, 275}},
        {"no smaller than a minimum", POINT{198, 80}, POINT{-190, 0}, RECT{100, 100, 212, 250}},
    };
    for (const drag& d : drags) {
        SCOPED_TRACE(d.what);
        // A new window for each case makes every drag start from the same rectangle.
        HWND window =
            top("TestPointerPlain", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, RECT{100, 100, 300, 250});
        POINT from{100 + d.from.x, 100 + d.from.y};
        user_drag(from, POINT{from.x + d.by.x, from.y + d.by.y});
        RECT r = window_rect(window);
        EXPECT_EQ(r.left, d.expected.left);
        EXPECT_EQ(r.top, d.expected.top);
        EXPECT_EQ(r.right, d.expected.right);
        EXPECT_EQ(r.bottom, d.expected.bottom);
        // Sizing and moving hold the capture during the drag, and it must be free again once the
        // button is up.
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(window);
    }

    HWND window = top("TestPointerPlain", WS_POPUP | WS_CAPTION | WS_SYSMENU, RECT{100, 100, 300, 250});
    RECT box = window_rect(window);
    // The point is 12 pixels in from the right and top edges, on the close box. Pressing there is
    // not enough: the release must land on the box as well.
    POINT close{box.right - 12, box.top + 12};
    user_drag(close, POINT{close.x - 60, close.y});  // let go beside the box: nothing
    EXPECT_TRUE(IsWindow(window));
    user_click_at(close);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Pointer, AClickActivatesItsWindowUnlessTheWindowSaysOtherwise) {
    HWND first = top("TestPointerPlain", WS_POPUP, RECT{0, 0, 100, 100});
    HWND second = top("TestPointerPlain", WS_POPUP, RECT{200, 0, 300, 100});
    HWND inner = child(second, "TestPointerPlain", RECT{10, 10, 50, 50});
    struct answer_case {
        const char* what;
        LRESULT answer;
        bool activated;
        bool click_arrives;
    };
    const answer_case cases[] = {
        {"activate", MA_ACTIVATE, true, true},
        {"activate and eat", MA_ACTIVATEANDEAT, true, false},
        {"no activate", MA_NOACTIVATE, false, true},
        {"no activate and eat", MA_NOACTIVATEANDEAT, false, false},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the other window active again, because a click in a window that is already active
        // asks no question.
        SetActiveWindow(first);
        activation_answer() = c.answer;
        heard_messages().clear();
        forget_last_press();
        press(POINT{220, 20});
        std::vector<UINT> got = messages_of(inner);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front(), UINT(WM_MOUSEACTIVATE));
        // The click lands on the child at (210, 10) to (250, 50), which is asked first; its
        // default handling then passes the question up.
        EXPECT_EQ(messages_of(second).front(), UINT(WM_MOUSEACTIVATE)) << "asked of the parent too";
        EXPECT_EQ(GetActiveWindow() == second, c.activated);
        bool arrived = false;
        for (UINT message : got) arrived = arrived || message == WM_LBUTTONDOWN;
        EXPECT_EQ(arrived, c.click_arrives);
    }
    // A click in the active window asks nothing.
    activation_answer() = 0;
    SetActiveWindow(second);
    heard_messages().clear();
    // The point was pressed just before, but this class has no double clicks, so the message is
    // still a plain button-down.
    press(POINT{220, 20});
    EXPECT_EQ(messages_of(inner).front(), UINT(WM_LBUTTONDOWN));
}

// The wheel is turned over the first child while the second has the focus, so the messages show
// that the focus decides and the pointer's place does not. The context menu goes the other way: it
// starts at the window under the pointer.
TEST_F(Pointer, TheWheelGoesToTheFocusAndTheContextMenuRisesToTheParents) {
    HWND window = top("TestPointerPlain", WS_POPUP, RECT{0, 0, 200, 200});
    HWND inner = child(window, "TestPointerPlain", RECT{10, 10, 100, 100});
    HWND other = child(window, "TestPointerPlain", RECT{110, 10, 190, 100});
    SetFocus(other);
    input_pointer_wheel(-WHEEL_DELTA, POINT{50, 50});
    pump_messages();
    EXPECT_EQ(messages_of(other), (std::vector<UINT>{WM_MOUSEWHEEL}));
    EXPECT_EQ(messages_of(window), (std::vector<UINT>{WM_MOUSEWHEEL})) << "passed on by the default handling";
    EXPECT_TRUE(messages_of(inner).empty());

    heard_messages().clear();
    press(POINT{50, 60}, pointer_button::right);
    std::vector<heard> menus;
    for (const heard& h : heard_messages())
        if (h.message == WM_CONTEXTMENU) menus.push_back(h);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].hwnd, inner);
    EXPECT_EQ(menus[1].hwnd, window);
    // The handle stays that of the child clicked while the message rises, so a parent can tell
    // where the menu was asked for.
    EXPECT_EQ(HWND(menus[1].wparam), inner) << "naming the window clicked";
    EXPECT_EQ(GET_X_LPARAM(menus[1].lparam), 50);
    EXPECT_EQ(GET_Y_LPARAM(menus[1].lparam), 60);
}

// Frame messages carry the hit code in wparam and the screen point in lparam, here (160, 110) and
// not the distance from the window's corner. The list also records system commands and activation
// questions, so a count of two rules those out for this window.
TEST_F(Pointer, NonClientPressesArriveWithTheirHitCodeAndScreenPoint) {
    HWND window = top("TestPointerPlain", WS_POPUP | WS_CAPTION, RECT{100, 100, 300, 250});
    input_pointer_move(POINT{160, 110});
    press(POINT{160, 110});
    std::vector<heard> got;
    for (const heard& h : heard_messages())
        if (h.hwnd == window) got.push_back(h);
    ASSERT_EQ(got.size(), 2u) << "the release ends the caption drag the press began";
    EXPECT_EQ(got[0].message, UINT(WM_NCMOUSEMOVE));
    EXPECT_EQ(got[1].message, UINT(WM_NCLBUTTONDOWN));
    EXPECT_EQ(got[1].wparam, WPARAM(HTCAPTION));
    EXPECT_EQ(GET_X_LPARAM(got[1].lparam), 160);
    EXPECT_EQ(GET_Y_LPARAM(got[1].lparam), 110);
}
