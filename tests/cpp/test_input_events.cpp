// The person's input as the window model receives it: pointer routing by hit testing and
// capture, keys to the focus with the state as of each message, characters from the
// typed text, and what a display driver hears of top-level windows.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/display.h"
#include "platform/input_events.h"
#include "platform/modal_loop.h"
#include "platform/window.h"

namespace {

// One input message as a window procedure got it, with the Shift state at the time it was handled.
struct received {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool shift_held;
};

// A single list for all recording windows, because the window procedure is a plain function
// without a fixture to write to. It keeps the order of arrival across windows.
std::vector<received>& inbox() {
    static std::vector<received> list;
    return list;
}

// Id of the child that answers hit tests as transparent; 0 means none.
int& transparent_id() {
    static int id = 0;
    return id;
}

// Hit tests are answered before anything is recorded. The test for a nonzero id matters: without
// it, the default 0 would match windows that have no id of their own. Recorded messages still go
// on to DefWindowProc, so recording does not change how they are handled.
LRESULT recording_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCHITTEST && transparent_id() && GetDlgCtrlID(hwnd) == transparent_id()) return HTTRANSPARENT;
    // The ranges are numeric and take in the messages between their ends, such as WM_CHAR between
    // WM_KEYDOWN and WM_SYSCHAR. The wheel and the capture message lie outside both and are named
    // separately.
    bool input = (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) ||
                 (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || message == WM_MOUSEWHEEL ||
                 message == WM_CAPTURECHANGED;
    // A negative GetKeyState means the key is down. It is asked here, while the message is being
    // handled, and not when a test looks at the list.
    if (input) inbox().push_back(received{hwnd, message, wparam, lparam, GetKeyState(VK_SHIFT) < 0});
    return DefWindowProc(hwnd, message, wparam, lparam);
}

const char* recording_class() {
    // The static makes the registration happen once per process, however many windows the tests
    // create.
    static bool registered = [] {
        WNDCLASS window_class;
        window_class.lpfnWndProc = recording_proc;
        window_class.lpszClassName = "TestInputRecording";
        return RegisterClass(window_class);
    }();
    EXPECT_TRUE(registered);
    return "TestInputRecording";
}

// Both ends are included, and the test is by number: WM_MOUSEMOVE to WM_LBUTTONUP also takes in
// WM_LBUTTONDOWN between them.
std::vector<received> messages_of(UINT first, UINT last) {
    std::vector<received> out;
    for (const received& r : inbox())
        if (r.message >= first && r.message <= last) out.push_back(r);
    return out;
}

// The members are public because the case table below changes windows through an InputEvents
// reference, and a derived test class may not reach protected members that way.
class InputEvents : public ::testing::Test {
public:
    void SetUp() override {
        inbox().clear();
        transparent_id() = 0;
        // On the screen, top covers x 100 to 299 and y 100 to 199, left its first 100 columns and
        // right the rest. The expected client coordinates below follow from this.
        top = CreateWindowEx(0, recording_class(), "Input", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, 0,
                             nullptr, nullptr);
        left = child(1, RECT{0, 0, 100, 100});
        right = child(2, RECT{100, 0, 200, 100});
    }
    void TearDown() override {
        ReleaseCapture();
        DestroyWindow(top);
        // Handles what is still queued, so that nothing is left over for the next test.
        pump_messages();
    }
    // The rectangle is in top's client coordinates; CreateWindowEx wants a width and height
    // instead of the far corner.
    HWND child(int id, RECT r) {
        return CreateWindowEx(0, recording_class(), "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, top, UINT_PTR(id), nullptr, nullptr);
    }
    // Input is queued first and reaches the windows in pump_messages, so the inbox can be read
    // after this call.
    void click(POINT screen) {
        input_pointer_button(pointer_button::left, true, screen);
        input_pointer_button(pointer_button::left, false, screen);
        pump_messages();
    }
    HWND top = nullptr, left = nullptr, right = nullptr;
};

TEST_F(InputEvents, ButtonsReachTheWindowUnderThePointerInItsClientCoordinates) {
    click(POINT{250, 130});
    std::vector<received> clicks = messages_of(WM_LBUTTONDOWN, WM_LBUTTONUP);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].hwnd, right);
    EXPECT_EQ(clicks[0].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(clicks[0].wparam, WPARAM(MK_LBUTTON));
    // The right child starts at (200, 100) on the screen, so (250, 130) becomes (50, 30).
    EXPECT_EQ(GET_X_LPARAM(clicks[0].lparam), 50);
    EXPECT_EQ(GET_Y_LPARAM(clicks[0].lparam), 30);
    // The button flags show the state after the event: MK_LBUTTON on the press, nothing on the
    // release.
    EXPECT_EQ(clicks[1].wparam, WPARAM(0));
}

TEST_F(InputEvents, HiddenTransparentAndDisabledWindowsPassThePointerOn) {
    struct case_row {
        const char* what;
        std::function<void(InputEvents&)> change;
        bool reaches_parent;
    };
    const case_row cases[] = {
        {"visible", [](InputEvents&) {}, false},
        {"hidden", [](InputEvents& t) { ShowWindow(t.left, SW_HIDE); }, true},
        {"transparent", [](InputEvents&) { transparent_id() = 1; }, true},
        {"disabled", [](InputEvents& t) { EnableWindow(t.left, FALSE); }, true},
    };
    for (const case_row& row : cases) {
        inbox().clear();
        // Undoes what the previous row did to the child, so each row shows the effect of its own
        // change only.
        ShowWindow(left, SW_SHOW);
        EnableWindow(left, TRUE);
        transparent_id() = 0;
        row.change(*this);
        click(POINT{150, 150});
        std::vector<received> clicks = messages_of(WM_LBUTTONDOWN, WM_LBUTTONDOWN);
        ASSERT_EQ(clicks.size(), 1u) << row.what;
        // The point (150, 150) lies in the left child. When that child is hidden, transparent or
        // disabled, the click goes to its parent and is not lost.
        EXPECT_EQ(clicks[0].hwnd, row.reaches_parent ? top : left) << row.what;
    }
}

TEST_F(InputEvents, TheCaptureHolderGetsThePointerWhereverItIs) {
    SetCapture(left);
    // The point is over the right child, yet left gets the move, in its own coordinates: 260 - 100
    // = 160. The release comes from outside all the windows and arrives as 600 - 100 = 500.
    input_pointer_move(POINT{260, 150});
    input_pointer_button(pointer_button::left, false, POINT{600, 600});
    pump_messages();
    std::vector<received> moves = messages_of(WM_MOUSEMOVE, WM_LBUTTONUP);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, left);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lparam), 160);
    EXPECT_EQ(moves[1].hwnd, left);
    EXPECT_EQ(GET_X_LPARAM(moves[1].lparam), 500);
    // Releasing the button does not end the capture.
    EXPECT_EQ(GetCapture(), left);
    SetCapture(right);
    // No messages are pumped between SetCapture and this check, so the old holder must be told
    // directly and not through the queue.
    std::vector<received> changed = messages_of(WM_CAPTURECHANGED, WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].hwnd, left);
    DestroyWindow(right);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputEvents, AWindowUnderAModalOneTakesNoClicks) {
    EnableWindow(top, FALSE);
    // Only top is disabled. The left child under the point is itself still enabled but gets
    // nothing either.
    click(POINT{150, 150});
    EXPECT_TRUE(messages_of(WM_LBUTTONDOWN, WM_LBUTTONUP).empty());
}

TEST_F(InputEvents, KeysGoToTheFocusWithTheStateOfTheirOwnMoment) {
    SetFocus(right);
    input_key(VK_SHIFT, true);
    input_key('A', true);
    input_key('A', false);
    input_key(VK_SHIFT, false);
    input_key('B', true);
    input_key('B', false);
    // All six key events are queued before the first is handled, and Shift is already up again by
    // then. The A must still see it held, so the key state has to follow each message and not the
    // latest input.
    pump_messages();
    std::vector<received> downs = messages_of(WM_KEYDOWN, WM_KEYDOWN);
    // The first of the three is Shift itself, which produces no character; that is why there are
    // only two WM_CHAR messages.
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[1].wparam, WPARAM('A'));
    EXPECT_TRUE(downs[1].shift_held);
    EXPECT_EQ(downs[2].wparam, WPARAM('B'));
    EXPECT_FALSE(downs[2].shift_held);
    std::vector<received> chars = messages_of(WM_CHAR, WM_CHAR);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].hwnd, right);
    EXPECT_EQ(chars[0].wparam, WPARAM('A'));
    EXPECT_EQ(chars[1].wparam, WPARAM('b'));
}

TEST_F(InputEvents, TypedTextArrivesAsCodePointsAndAltMakesSystemKeys) {
    SetFocus(left);
    // The two UTF-8 bytes C3 A9 are one character, U+00E9, and must arrive as a single WM_CHAR.
    input_key('E', true, "\xC3\xA9");  // what a French layout types for the key
    input_key('E', false);
    input_key(VK_MENU, true);
    input_key('O', true);
    input_key('O', false);
    input_key(VK_MENU, false);
    input_key(VK_CONTROL, true);
    input_key('C', true);
    input_key('C', false);
    input_key(VK_CONTROL, false);
    pump_messages();
    std::vector<received> chars;
    // A loop of its own, because a range from WM_CHAR to WM_SYSCHAR would also take in the system
    // key messages between them.
    for (const received& r : inbox())
        if (r.message == WM_CHAR || r.message == WM_SYSCHAR) chars.push_back(r);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].message, UINT(WM_CHAR));
    EXPECT_EQ(chars[0].wparam, WPARAM(0xE9));
    EXPECT_EQ(chars[1].message, UINT(WM_SYSCHAR));
    // Alt without Shift gives the small letter, sent as a system character.
    EXPECT_EQ(chars[1].wparam, WPARAM('o'));
    EXPECT_EQ(chars[2].message, UINT(WM_CHAR));
    // Control with a letter gives the letter's place in the alphabet, and C is the third.
    EXPECT_EQ(chars[2].wparam, WPARAM(3));  // Ctrl+C
    EXPECT_EQ(messages_of(WM_SYSKEYDOWN, WM_SYSKEYDOWN).size(), 2u);  // Alt itself, then Alt+O
}

// A display driver that writes down what it hears.
struct recording_display : display_driver {
    std::vector<CString> log;
    std::vector<RECT> damage;
    // A null handle is logged with the ending " none", which tells a capture that was let go from
    // one that was taken.
    void note(const char* what, HWND hwnd) { log.push_back(CString(what) + (hwnd ? "" : " none")); }
    void window_created(HWND top) override { note("created", top); }
    void window_shown(HWND top, bool shown) override { note(shown ? "shown" : "hidden", top); }
    void window_moved(HWND top) override { note("moved", top); }
    void window_title_changed(HWND top) override { note("title", top); }
    void window_enabled(HWND top, bool enabled) override { note(enabled ? "enabled" : "disabled", top); }
    void window_destroyed(HWND top) override { note("destroyed", top); }
    // Areas are kept apart from the log, so the number of repaints does not disturb the expected
    // order of events.
    void window_damaged(HWND top, const RECT& area) override { damage.push_back(area); }
    void capture_changed(HWND capture) override { note("capture", capture); }
    void cursor_changed(int) override {}
    void window_activated(HWND top) override { note("activated", top); }
    void flush() override {}
    bool wait_and_dispatch(int) override { return false; }
    void dispatch_pending() override {}
    int connection_fd() const override { return -1; }
    bool set_clipboard_text(const CString&) override { return false; }
    bool get_clipboard_text(CString*) override { return false; }
};

TEST_F(InputEvents, ADisplayHearsOfTopLevelWindowsAndTheAreasToDrawAgain) {
    recording_display display;
    // Registered after SetUp has created top, so the log starts with the window made here.
    set_display_driver(&display);
    HWND window = CreateWindowEx(0, recording_class(), "Shown", WS_POPUP, 10, 10, 100, 80, nullptr, 0, nullptr,
                                 nullptr);
    HWND control = CreateWindowEx(0, recording_class(), "", WS_CHILD | WS_VISIBLE, 20, 30, 40, 10, window, 5,
                                  nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    // Drops the areas that came from showing the window, so the front entry belongs to the
    // InvalidateRect below.
    display.damage.clear();
    RECT part{1, 2, 5, 6};
    InvalidateRect(control, &part, TRUE);
    SetWindowText(window, "Renamed");
    MoveWindow(window, 50, 50, 100, 80, TRUE);
    SetCapture(control);
    DestroyWindow(window);
    // The driver is a local object, so it is taken out before the first ASSERT: an early return
    // would leave a pointer to an object that is gone. It also keeps the destruction of top in
    // TearDown out of the log.
    set_display_driver(nullptr);

    ASSERT_FALSE(display.damage.empty());
    // The area is given relative to the top-level window: the control's offset (20, 30) added to
    // (1, 2, 5, 6) makes (21, 32, 25, 36). The window's own screen position 10, 10 is not part of
    // it.
    EXPECT_EQ(display.damage.front().left, 21);
    EXPECT_EQ(display.damage.front().top, 32);
    EXPECT_EQ(display.damage.front().right, 25);
    EXPECT_EQ(display.damage.front().bottom, 36);
    // The child control appears only through its capture: its creation is not announced.
    // Destroying the window lets go of the capture first and is reported itself afterwards.
    std::vector<CString> expected{"created", "shown", "activated", "title", "moved", "capture", "capture none",
                                  "destroyed"};
    std::vector<CString> seen;
    // An activation counts when it is the first entry or comes directly after "shown". Others are
    // dropped, so the list does not depend on activations at other moments.
    for (const CString& entry : display.log)
        if (entry != "activated" || seen.empty() || seen.back() == "shown") seen.push_back(entry);
    EXPECT_EQ(seen, expected);
}

}  // namespace
