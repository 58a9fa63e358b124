// The window model: message routing, the posted queue, timers, destruction order,
// rectangles, z-order and focus.
#include <gtest/gtest.h>

#include <vector>

#include "platform/screen.h"
#include "platform/system_clock.h"
#include "platform/window.h"
#include "testkit.h"

namespace {

// One message as the window procedure received it, without its lparam, which the tests do not
// compare.
struct logged {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
};

// The log is shared by all windows of the test class, as a window procedure is a plain function
// and cannot reach the fixture. The local static is built on first use.
std::vector<logged>& message_log() {
    static std::vector<logged> log;
    return log;
}

LRESULT logging_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Text queries are left out, so that reading a window's title does not add entries to the
    // compared lists.
    if (message != WM_GETTEXT && message != WM_GETTEXTLENGTH) message_log().push_back(logged{hwnd, message, wparam});
    // This one message has an answer of its own, so a test can see that SendMessage hands back the
    // procedure's result.
    if (message == WM_USER + 5) return LRESULT(wparam * 2);
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// The static initialiser registers the class once per process, because registering the same name
// again would fail. Later calls only repeat the check of the stored result.
const char* logging_class() {
    static bool registered = [] {
        WNDCLASS window_class;
        window_class.lpfnWndProc = logging_proc;
        window_class.lpszClassName = "TestLogging";
        return RegisterClass(window_class);
    }();
    EXPECT_TRUE(registered);
    return "TestLogging";
}

// Picks out one window's messages in the order they arrived, since the log mixes those of all
// windows.
std::vector<UINT> messages_to(HWND hwnd) {
    std::vector<UINT> out;
    for (const logged& entry : message_log())
        if (entry.hwnd == hwnd) out.push_back(entry.message);
    return out;
}

class WindowModel : public ::testing::Test {
protected:
    void SetUp() override { message_log().clear(); }
    HWND popup(const char* title, DWORD style = WS_POPUP, RECT r = RECT{0, 0, 100, 100}) {
        // The rectangle holds corners, but the call takes a width and a height.
        return CreateWindowEx(0, logging_class(), title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                              nullptr, 0, nullptr, nullptr);
    }
    HWND child(HWND parent, int id, RECT r = RECT{0, 0, 10, 10}) {
        // For a child window the menu parameter carries the control id, which GetDlgItem later
        // searches for.
        return CreateWindowEx(0, logging_class(), "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, UINT_PTR(id), nullptr, nullptr);
    }
};

TEST_F(WindowModel, CreationSendsNonClientCreateFirstAndSendReturnsTheProcedureResult) {
    HWND window = popup("first");
    std::vector<UINT> created = messages_to(window);
    // Only the first three messages are fixed, and others may follow them. The ASSERT keeps the
    // indexing below within the list.
    ASSERT_GE(created.size(), 3u);
    EXPECT_EQ(created[0], UINT(WM_NCCREATE));
    EXPECT_EQ(created[1], UINT(WM_NCCALCSIZE));
    EXPECT_EQ(created[2], UINT(WM_CREATE));
    EXPECT_EQ(SendMessage(window, WM_USER + 5, 21), 42);
    EXPECT_EQ(get_window_text(window), "first");
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, 0, nullptr, nullptr), nullptr);
    DestroyWindow(window);
}

TEST_F(WindowModel, PostedMessagesArriveInOrderThroughTheLoop) {
    HWND window = popup("queue");
    // Drops the messages of creation, so the comparison below sees the posted ones alone.
    message_log().clear();
    PostMessage(window, WM_USER + 1, 1);
    PostMessage(window, WM_USER + 2, 2);
    // Posting only queues a message. The procedure sees it when the loop dispatches it.
    EXPECT_TRUE(messages_to(window).empty());
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(messages_to(window), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    DestroyWindow(window);
}

TEST_F(WindowModel, DestructionGoesParentFirstAndEndsWithTheParentsNonClientDestroy) {
    HWND parent = popup("parent");
    HWND kid = child(parent, 1);
    // WS_POPUP with a parent makes this an owned window and not a child. It is therefore destroyed
    // completely before the parent gets its own WM_DESTROY.
    HWND owned = CreateWindowEx(0, logging_class(), "owned", WS_POPUP, 0, 0, 5, 5, parent, 0, nullptr, nullptr);
    message_log().clear();
    DestroyWindow(parent);
    std::vector<std::pair<HWND, UINT>> order;
    // Only the two destruction messages are compared, so other messages sent on the way do not
    // matter.
    for (const logged& entry : message_log())
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY) order.emplace_back(entry.hwnd, entry.message);
    std::vector<std::pair<HWND, UINT>> expected{{owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {parent, WM_DESTROY},
                                                {kid, WM_DESTROY},   {kid, WM_NCDESTROY},   {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(kid));
    EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowModel, TimersFireWhenTheClockPassesThem) {
    // With the manual clock, time passes only through advance(). It is in place before the timer
    // is set, so the timer counts from it.
    manual_clock& clock = testkit::use_manual_clock();
    HWND window = popup("timer");
    SetTimer(window, 7, 100, nullptr);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // The clock counts in seconds and the timer in milliseconds, so 0.1 is exactly the 100 ms when
    // it falls due.
    clock.advance(0.1);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    EXPECT_EQ(msg.wParam, WPARAM(7));
    // One elapsed period gives one message, so nothing more is due until the clock moves again.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    KillTimer(window, 7);
    // Ten further periods would have passed here, but the timer has been removed.
    clock.advance(1);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(window);
    testkit::use_real_clock();
}

TEST_F(WindowModel, ClientAreaAndScreenMappingFollowTheFrame) {
    HWND window = popup("frame", WS_POPUP | WS_CAPTION, RECT{100, 100, 300, 200});
    RECT client;
    GetClientRect(window, &client);
    // The frame takes 3 pixels on each side, so a window 200 wide has 194 left. In height the
    // caption comes off as well.
    EXPECT_EQ(client.right, 200 - 6);
    EXPECT_EQ(client.bottom, 100 - 6 - GetSystemMetrics(SM_CYCAPTION));
    HWND kid = child(window, 3, RECT{10, 20, 30, 40});
    POINT point{0, 0};
    ClientToScreen(kid, &point);
    // Screen position is the window's corner, plus the frame, plus the child's place in the client
    // area: 100 + 3 + 10 = 113.
    EXPECT_EQ(point.x, 100 + 3 + 10);
    EXPECT_EQ(point.y, 100 + 3 + GetSystemMetrics(SM_CYCAPTION) + 20);
    // Mapping back into the parent removes corner, frame and caption, leaving the place the child
    // was created at.
    ScreenToClient(window, &point);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    RECT kid_rect;
    GetWindowRect(kid, &kid_rect);
    EXPECT_EQ(kid_rect.right - kid_rect.left, 20);
    EXPECT_EQ(GetDlgItem(window, 3), kid);
    EXPECT_EQ(GetDlgCtrlID(kid), 3);
    DestroyWindow(window);
}

TEST_F(WindowModel, TopmostWindowsStayAboveOthers) {
    HWND a = popup("a");
    HWND b = popup("b");
    EXPECT_EQ(GetTopWindow(nullptr), b);
    // The two flags make the call ignore the zeros for place and size, so only the stacking
    // changes.
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(nullptr), a);
    // A new window normally goes on top, but it has to stay below the topmost one, directly after
    // it.
    HWND c = popup("c");
    EXPECT_EQ(GetTopWindow(nullptr), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
    // Giving up the topmost state puts the window first among the ordinary ones and not back in
    // its old place.
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(nullptr), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(nullptr), c);
    for (HWND w : {a, b, c}) DestroyWindow(w);
}

TEST_F(WindowModel, FocusMovesWithNoticesAndLeavesDisabledWindows) {
    HWND window = popup("focus", WS_POPUP | WS_VISIBLE);
    HWND first = child(window, 1);
    HWND second = child(window, 2);
    SetFocus(first);
    // Clears the notices of the first focus change, so each window is left with exactly one for
    // the move.
    message_log().clear();
    SetFocus(second);
    EXPECT_EQ(messages_to(first), (std::vector<UINT>{WM_KILLFOCUS}));
    EXPECT_EQ(messages_to(second), (std::vector<UINT>{WM_SETFOCUS}));
    EXPECT_EQ(GetFocus(), second);
    // Focus in a child makes its top-level window the active one.
    EXPECT_EQ(GetActiveWindow(), window);
    // A disabled window cannot keep the focus. It goes to no window, not to the sibling.
    EnableWindow(second, FALSE);
    EXPECT_FALSE(IsWindowEnabled(second));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(IsWindowVisible(first));
    // The child's own visible style is unchanged, but it counts as visible only while its parent
    // is.
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(first));
    DestroyWindow(window);
}

TEST_F(WindowModel, HoverAndLeaveNoticesFollowThePointerAndTheClock) {
    manual_clock& clock = testkit::use_manual_clock();
    HWND window = popup("hover", WS_POPUP | WS_VISIBLE);
    HWND first = child(window, 1);
    HWND second = child(window, 2);
    // The pointer has to be over the window before tracking is asked for. The log is cleared
    // afterwards, so this move is not counted.
    move_mouse_to(first, POINT{1, 1});
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = first;
    TrackMouseEvent(&track);
    message_log().clear();
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // The hover falls due after the pointer has rested for 0.4 seconds. It is reported once, while
    // the request for the leave notice stays in force.
    clock.advance(0.4);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_MOUSEHOVER));
    EXPECT_EQ(msg.hwnd, first);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // Both children cover the same rectangle, so the window passed here, and not the point,
    // decides where the pointer is.
    move_mouse_to(second, POINT{1, 1});
    // The leave notice goes to the window that was left and arrives through the queue, while the
    // second window gets the mouse move directly.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_MOUSELEAVE));
    EXPECT_EQ(msg.hwnd, first);
    EXPECT_EQ(messages_to(second), (std::vector<UINT>{WM_MOUSEMOVE}));
    DestroyWindow(window);
    testkit::use_real_clock();
}

}  // namespace
