// The model's windows on an X server: what the screen shows is what the renderer draws,
// the desktop's moves, sizes and close box reach the model, pop-ups and owned windows
// carry what a window manager needs, and the clipboard is the desktop's.
#include <gtest/gtest.h>

#include "core/error_dialog.h"
#include "core/trace.h"
#include "core/windows.h"
#include "platform/afx_dialog.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "platform/screen.h"
#include "x_test_support.h"

namespace {

using x_test::dispatch_until;
using x_test::observer;

// Builds small dialogs and a list box through the window model and checks them from outside: a
// second X connection reads pixels, geometry and properties, while xclip and xdotool act as
// another program and as a person. The fixture creates the windows, keeps their handles for
// TearDown and turns a title into an X window id. Model and X server exchange events
// asynchronously, so a test triggers a change, flushes the observer's connection if the request
// went that way, and then polls through dispatch_until, which also keeps the model's messages
// moving.
enum { ID_NAME = 100, ID_FLAG = 101 };

dialog_template sample_template(const char* title, DWORD extra_style = 0) {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | extra_style, 0, 20, 20, 160, 80, title, 8,
                      "MS Shell Dlg");
    // The order of the items is the tab order: name, flag, OK, Cancel. The keyboard test counts
    // its Tab presses by it, so an item added or moved here changes the expected results there.
    t.add_item(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 7, 7, 100, 12, ID_NAME, "Edit", "start");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 24, 100, 10, ID_FLAG, "Button", "&Flag");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 56, 59, 40, 14, IDOK, "Button", "OK");
    t.add_item(WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 103, 59, 40, 14, IDCANCEL, "Button", "Cancel");
    return t;
}

// The part of a window that its X window shows: the client area under a caption.
RECT shown_part(HWND hwnd) {
    RECT window;
    GetWindowRect(hwnd, &window);
    RECT whole{0, 0, window.right - window.left, window.bottom - window.top};
    // WS_CAPTION consists of two bits, one of which is WS_BORDER. The whole mask is compared
    // because the pop-up list has WS_BORDER alone: a test for any set bit would take it for a
    // captioned window and cut off insets.
    if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) return whole;
    RECT insets = get_frame_insets(DWORD(GetWindowLong(hwnd, GWL_STYLE)), DWORD(GetWindowLong(hwnd, GWL_EXSTYLE)));
    return RECT{insets.left, insets.top, whole.right - insets.right, whole.bottom - insets.bottom};
}

// Waits until the X window shows exactly the renderer's pixels; true when it did.
bool screen_matches_render(observer& o, xcb_window_t window, HWND hwnd) {
    // The part is measured once, before the wait, so the window must keep its size until the
    // comparison ends.
    RECT part = shown_part(hwnd);
    int width = part.right - part.left, height = part.bottom - part.top;
    return dispatch_until([&] {
        std::vector<uint32_t> screen = o.pixels(window, width, height);
        // A failed read gives an empty vector, and so does a failed render. Without the first test
        // two failures would compare equal and pass.
        return !screen.empty() && screen == x_test::rendered_pixels(hwnd, part);
    });
}

class X11Windows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(current_display(), nullptr) << display_error().c_str();
        clear_input_script();
    }
    void TearDown() override {
        // Handles whose windows a test has already closed are passed over.
        for (HWND hwnd : windows)
            if (IsWindow(hwnd)) DestroyWindow(hwnd);
        pump_messages();
    }
    HWND shown_dialog(const char* title, DWORD extra_style = 0) {
        dialog_template t = sample_template(title, extra_style);
        HWND hwnd = CreateDialogIndirectParam(nullptr, t.data(), nullptr, nullptr, 0);
        // The template has no WS_VISIBLE for the dialog itself, so it stays hidden until this
        // call.
        ShowWindow(hwnd, SW_SHOW);
        windows.push_back(hwnd);
        return hwnd;
    }
    xcb_window_t x_window_of(const char* title) {
        xcb_window_t found = 0;
        // Being in the tree is not enough: pixels can be read only from a viewable window, so the
        // wait goes on until the window is mapped. The result is 0 when no window has the title at
        // the last look.
        dispatch_until([&] { return (found = o.window_titled(title)) != 0 && o.viewable(found); });
        return found;
    }
    observer o;
    std::vector<HWND> windows;
};

TEST_F(X11Windows, TheScreenShowsTheRenderersPixelsAndFollowsInvalidation) {
    struct kind {
        const char* title;
        bool popup;
    };
    const kind kinds[] = {{"Pixels of a dialog", false}, {"", true}};
    for (const kind& k : kinds) {
        SCOPED_TRACE(k.popup ? "pop-up list" : "dialog with a caption");
        HWND hwnd;
        xcb_window_t window = 0;
        if (k.popup) {
            hwnd = CreateWindowEx(WS_EX_TOPMOST, "ListBox", "", WS_POPUP | WS_BORDER, 300, 200, 120, 80, nullptr, 0,
                                  nullptr, nullptr);
            windows.push_back(hwnd);
            for (const char* entry : {"Oak", "Beech", "Walnut"}) SendMessage(hwnd, LB_ADDSTRING, 0, LPARAM(entry));
            ShowWindow(hwnd, SW_SHOWNA);
            // The list has no title to search by, so it is recognised by being override-redirect,
            // viewable and at the position given above, 300,200. It has no caption, so its X
            // window starts at the window's own corner.
            dispatch_until([&] {
                xcb_query_tree_reply_t* tree =
                    xcb_query_tree_reply(o.connection(), xcb_query_tree(o.connection(), o.root()), nullptr);
                for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
                    xcb_window_t child = xcb_query_tree_children(tree)[i];
                    RECT g = o.geometry(child);
                    if (o.override_redirect(child) && o.viewable(child) && g.left == 300 && g.top == 200) window = child;
                }
                free(tree);
                return window != 0;
            });
        } else {
            hwnd = shown_dialog(k.title);
            window = x_window_of(k.title);
        }
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(screen_matches_render(o, window, hwnd));
        // The model changes at once but the X window only when it is painted again, so the second
        // comparison waits for that repaint.
        if (k.popup)
            SendMessage(hwnd, LB_SETCURSEL, 1, 0);
        else
            SetWindowText(GetDlgItem(hwnd, ID_NAME), "changed since the first paint");
        EXPECT_TRUE(screen_matches_render(o, window, hwnd)) << "a change shows once it is invalidated";
    }
}

TEST_F(X11Windows, TheDesktopMovesWindowsAndSizesOnlyThoseWithASizingFrame) {
    struct kind {
        const char* title;
        DWORD style;
        bool sized;
    };
    const kind kinds[] = {{"Sizable", WS_THICKFRAME, true}, {"Fixed", 0, false}};
    for (const kind& k : kinds) {
        SCOPED_TRACE(k.title);
        HWND hwnd = shown_dialog(k.title, k.style);
        xcb_window_t window = x_window_of(k.title);
        ASSERT_NE(window, 0u);
        RECT client_before;
        GetClientRect(hwnd, &client_before);
        // The values must stand in the order of the mask bits: x, y, width, height. A client area
        // of 240 by 130, for example, is asked to become 300 by 170 at 400,300.
        uint32_t geometry[4] = {400, 300, uint32_t(client_before.right + 60), uint32_t(client_before.bottom + 40)};
        xcb_configure_window(o.connection(), window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             geometry);
        // xcb only queues the request. The wait below asks the model and sends nothing on this
        // connection, so without the flush the server would not hear of the move.
        xcb_flush(o.connection());
        POINT origin{};
        EXPECT_TRUE(dispatch_until([&] {
            origin = POINT{0, 0};
            ClientToScreen(hwnd, &origin);
            return origin.x == 400 && origin.y == 300;
        })) << "the client area is where the desktop put it";
        // The size is read without another wait because one configure request is reported in one
        // event that carries position and size together.
        RECT client;
        GetClientRect(hwnd, &client);
        if (k.sized) {
            EXPECT_EQ(client.right, client_before.right + 60);
            EXPECT_EQ(client.bottom, client_before.bottom + 40);
        } else {
            EXPECT_EQ(client.right, client_before.right);
            // The model's size is checked at once, but the X window has really taken the larger
            // size for a moment. Setting it back is a further request from the driver, so this has
            // to be waited for.
            EXPECT_TRUE(dispatch_until([&] {
                RECT g = o.geometry(window);
                return g.right - g.left == client_before.right && g.bottom - g.top == client_before.bottom;
            })) << "the X window goes back to the dialog's size";
        }
    }
}

TEST_F(X11Windows, TheCloseBoxClosesAModelessDialogAndItsWindowLeavesTheScreen) {
    dialog_template t = sample_template("Closed by the desktop");
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(t.data()));
    // The handle is copied while the dialog exists, so that IsWindow can be asked about it after
    // the close, whatever the object holds by then.
    HWND hwnd = dialog.m_hWnd;
    dialog.ShowWindow(SW_SHOW);
    xcb_window_t window = x_window_of("Closed by the desktop");
    ASSERT_NE(window, 0u);
    // This is the message a window manager sends for a click on the close box: type WM_PROTOCOLS,
    // format 32, with WM_DELETE_WINDOW as the first word. It is a request, and the window goes
    // only if the program acts on it.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = o.atom("WM_PROTOCOLS");
    message.data.data32[0] = o.atom("WM_DELETE_WINDOW");
    // With an empty event mask the server hands the event to the client that created the window,
    // which is the driver's connection.
    xcb_send_event(o.connection(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(o.connection());
    EXPECT_TRUE(dispatch_until([&] { return !IsWindow(hwnd); }));
    // The model's window goes first and the X window follows by a request of its own, hence a
    // second wait.
    EXPECT_TRUE(dispatch_until([&] { return o.window_titled("Closed by the desktop") == 0; }));
}

TEST_F(X11Windows, OwnedWindowsAreTransientFixedOnesKeepTheirSizeAndPopUpsAreOverrideRedirect) {
    HWND owner = shown_dialog("Owner");
    dialog_template t = sample_template("Owned");
    HWND owned = CreateDialogIndirectParam(nullptr, t.data(), owner, nullptr, 0);
    windows.push_back(owned);
    ShowWindow(owned, SW_SHOW);
    xcb_window_t owner_window = x_window_of("Owner"), owned_window = x_window_of("Owned");
    ASSERT_NE(owned_window, 0u);
    // WM_TRANSIENT_FOR holds a single window id, so exactly one word is expected.
    std::vector<uint32_t> transient = o.property_words(owned_window, XCB_ATOM_WM_TRANSIENT_FOR);
    ASSERT_EQ(transient.size(), 1u);
    EXPECT_EQ(transient[0], owner_window);
    EXPECT_FALSE(o.override_redirect(owned_window));

    // The words follow the size hints layout of the X conventions: flags in word 0, minimum width
    // and height in 5 and 6, maximum width and height in 7 and 8. Flag 16 says that the minimum is
    // set, 32 the maximum. Equal minimum and maximum tell a window manager that the window cannot
    // be sized.
    std::vector<uint32_t> hints = o.property_words(owned_window, XCB_ATOM_WM_NORMAL_HINTS);
    ASSERT_GE(hints.size(), 9u);
    RECT client;
    GetClientRect(owned, &client);
    EXPECT_TRUE((hints[0] & 16) && (hints[0] & 32)) << "minimum and maximum size given";
    EXPECT_EQ(hints[5], uint32_t(client.right));
    EXPECT_EQ(hints[7], uint32_t(client.right));
    EXPECT_EQ(hints[6], uint32_t(client.bottom));
    EXPECT_EQ(hints[8], uint32_t(client.bottom));
    EXPECT_EQ(o.property_text(owned_window, o.atom("_NET_WM_NAME")), "Owned");
}

TEST_F(X11Windows, TheClipboardIsTheDesktopsBothWays) {
    xcb_atom_t clipboard = o.atom("CLIPBOARD");
    auto owner = [&] {
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            o.connection(), xcb_get_selection_owner(o.connection(), clipboard), nullptr);
        xcb_window_t window = reply ? reply->owner : 0;
        free(reply);
        return window;
    };
    auto read_elsewhere = [] {
        bool read = false;
        // xclip gets the text by asking the clipboard's owner, which is this process. Waiting for
        // it without dispatching would leave both sides waiting for each other.
        std::string text = x_test::run_while_dispatching({"xclip", "-o", "-selection", "clipboard"}, &read);
        return read ? text : std::string("(xclip -o failed)");
    };

    // The literal is split after \x9F because a hex escape takes in all hex digits that follow,
    // and the next letter, e, is one. The line break is CR LF and must arrive unchanged.
    const char* ours = "Gr\xC3\xBC\xC3\x9F" "e, \xE2\x82\xAC 12\r\nzweite Zeile";
    ASSERT_TRUE(copy_to_clipboard(ours));
    EXPECT_EQ(read_elsewhere(), ours);

    char pattern[] = "/tmp/quimbelorn-clip-XXXXXX";
    int fd = mkstemp(pattern);
    const char* theirs = "from another program: \xC3\xA5ngstr\xC3\xB6m";
    ASSERT_EQ(write(fd, theirs, strlen(theirs)), ssize_t(strlen(theirs)));
    ASSERT_EQ(close(fd), 0);
    // Taken before xclip starts: a change from this owner is the only sign that xclip has the
    // clipboard.
    xcb_window_t our_owner = owner();
    {
        // In the foreground, and answering every request until it is stopped.
        x_test::program other({"xclip", "-quiet", "-i", "-selection", "clipboard", pattern});
        ASSERT_TRUE(dispatch_until([&] { return owner() != our_owner && owner() != XCB_NONE; }, 30000))
            << "the other program holds the clipboard";
        EXPECT_EQ(CString(paste_from_clipboard()), theirs);

        // A click long before the other program took the clipboard (its time is from
        // then): copying now takes the clipboard back all the same.
        HWND hwnd = shown_dialog("Input long ago");
        xcb_window_t window = x_window_of("Input long ago");
        ASSERT_NE(window, 0u);
        RECT box;
        GetWindowRect(GetDlgItem(hwnd, ID_FLAG), &box);
        // The middle of the check box, first in screen and then in client coordinates. The X
        // window shows just the client area, so these are also the coordinates of the X event.
        POINT at{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ScreenToClient(hwnd, &at);
        for (uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t click{};
            click.response_type = type;
            click.detail = 1;
            // The server ignores a claim to a selection whose time is earlier than the last change
            // of owner. A claim made with the time of this click would therefore fail, since xclip
            // took over much later.
            click.time = type == XCB_BUTTON_PRESS ? 1 : 2;
            click.root = o.root();
            click.event = window;
            click.event_x = int16_t(at.x);
            click.event_y = int16_t(at.y);
            click.same_screen = 1;
            xcb_send_event(o.connection(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&click));
        }
        xcb_flush(o.connection());
        // The copy must come after the model has handled the click, or the old time would play no
        // part in it.
        ASSERT_TRUE(dispatch_until([&] { return IsDlgButtonChecked(hwnd, ID_FLAG) == BST_CHECKED; }))
            << "the click reached the dialog";
        const char* again = "ours again";
        EXPECT_TRUE(copy_to_clipboard(again));
        EXPECT_EQ(read_elsewhere(), again);
    }
    unlink(pattern);
}

TEST_F(X11Windows, TheErrorDialogsCopyPutsTheReportOnTheDesktopClipboard) {
    set_tracing_enabled(true);
    set_error_display(show_error_dialog);
    // The steps are queued first because the dialog they work on opens and closes inside the print
    // call below. None may be left afterwards, which shows that all three buttons were reached.
    add_input_step("", [](HWND w) { user_click(w, IDC_ERROR_MORE); });
    add_input_step("", [](HWND w) { user_click(w, IDC_ERROR_COPY); });
    add_input_step("", [](HWND w) { user_click(w, IDOK); });
    cl_trace(__FILE__, __LINE__, "display_test", TRACE_ERROR).print("The door \xC3\xA9tag\xC3\xA8re is missing");
    EXPECT_EQ(pending_input_steps(), 0);
    // The dialog is closed by now, so the copied text must outlive the window it was copied from.
    std::string copied = x_test::run_while_dispatching({"xclip", "-o", "-selection", "clipboard"});
    EXPECT_NE(copied.find("The door \xC3\xA9tag\xC3\xA8re is missing\r\n"), std::string::npos) << copied;
}

// A modal dialog that a person answers with keys; it gives up after a while, so a key
// that never arrives fails the test instead of hanging it.
class key_dialog : public CDialog {
public:
    // The template is a member because DoModal reads it through this pointer after the constructor
    // has returned.
    explicit key_dialog(const char* title) : template_(sample_template(title)) { InitModalIndirect(template_.data()); }
    CString name;
    int flag = 0;

protected:
    void DoDataExchange(CDataExchange* exchange) override {
        // The exchange fills the controls at the start and the members on OK. After Cancel the
        // members keep their values, so the cancelled cases expect a flag of 0.
        DDX_Text(exchange, ID_NAME, name);
        DDX_Check(exchange, ID_FLAG, flag);
    }
    BOOL OnInitDialog() override {
        SetTimer(1, 10000, nullptr);
        return CDialog::OnInitDialog();
    }
    BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override {
        // The result -2 is neither IDOK nor IDCANCEL, so running out of time fails the comparison
        // in each case.
        if (message == WM_TIMER) EndDialog(-2);
        return CDialog::OnWndMsg(message, wparam, lparam, result);
    }

private:
    dialog_template template_;
};

TEST_F(X11Windows, KeysFromTheKeyboardMoveTheFocusAndPressTheDialogsButtons) {
    struct keys_case {
        std::vector<std::string> keys;
        INT_PTR result;
        int flag;
    };
    // Focus starts in the name field. Tab and space check the flag, and Return then presses the
    // default button, OK. Three Tabs reach Cancel, where Return presses the focused button
    // instead. One shift+Tab wraps round to Cancel, and three go by way of OK to the flag.
    const keys_case cases[] = {
        {{"Return"}, IDOK, 0},
        {{"Escape"}, IDCANCEL, 0},
        {{"Tab", "space", "Return"}, IDOK, 1},
        {{"Tab", "Tab", "Tab", "Return"}, IDCANCEL, 0},
        {{"shift+Tab", "Return"}, IDCANCEL, 0},
        {{"shift+Tab", "shift+Tab", "shift+Tab", "space", "Return"}, IDOK, 1},
    };
    for (const keys_case& c : cases) {
        std::string typed;
        for (const std::string& k : c.keys) typed += k + " ";
        SCOPED_TRACE(typed);
        // Two runs of xdotool: keys typed in the run that found the window would be let go
        // of through that window, which is gone once a key closed it.
        x_test::program person({"sh", "-c",
                                "xdotool search --sync --onlyvisible --name '^Keys$' windowfocus --sync && "
                                "xdotool key --delay 20 " + typed});
        key_dialog dialog("Keys");
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.flag, c.flag);
        // The next case opens a dialog with the same title, so this run has to end first, or its
        // remaining keys could land there.
        dispatch_until([&] { return person.finished(); });
    }
}

TEST_F(X11Windows, ScreenFactsComeFromTheDisplay) {
    // The size is that of the test server's screen and has to change together with it.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    xcb_atom_t workarea = o.atom("_NET_WORKAREA");
    // Left, top, width and height: a bar of 30 pixels at the top leaves 994, and 30 + 994 gives
    // the bottom of 1024 checked below.
    uint32_t area[4] = {0, 30, 1280, 994};
    xcb_change_property(o.connection(), XCB_PROP_MODE_REPLACE, o.root(), workarea, XCB_ATOM_CARDINAL, 32, 4, area);
    xcb_flush(o.connection());
    EXPECT_TRUE(dispatch_until([] { return primary_work_area().top == 30; }));
    EXPECT_EQ(primary_work_area().bottom, 1024);
    // The property belongs to the root window and would outlast this test. Deleting it also shows
    // that the work area falls back to the whole screen.
    xcb_delete_property(o.connection(), o.root(), workarea);
    xcb_flush(o.connection());
    EXPECT_TRUE(dispatch_until([] { return primary_work_area().top == 0; }));
}

}  // namespace
