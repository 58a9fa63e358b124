// Window system menus: the standard entries with what a window appends after them,
// choosing an entry by its text as the user does, reverting, and the menu going with
// its window.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/afx_wnd.h"
#include "platform/input_script.h"
#include "platform/menus.h"

namespace {

// The class is registered on the first call and the result kept, as a second registration under
// the same name would fail.
const char* plain_class() {
    static bool registered = [] {
        WNDCLASS window_class;
        window_class.lpfnWndProc = DefWindowProc;
        window_class.lpszClassName = "TestMenuWindow";
        return RegisterClass(window_class);
    }();
    EXPECT_TRUE(registered);
    return "TestMenuWindow";
}

// A window that notes the system commands it receives, then handles them as usual.
class command_window : public CWnd {
public:
    // The default style includes WS_SYSMENU, without which a window has no system menu. One test
    // passes a style that leaves it out.
    explicit command_window(DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE) {
        CreateEx(0, plain_class(), "Menu test", style, CRect(0, 0, 200, 100), nullptr, 0);
    }
    std::vector<UINT> commands;

protected:
    void OnSysCommand(UINT id, LPARAM lparam) override {
        // The command is noted before the base class handles it, because handling Close destroys
        // the window.
        commands.push_back(id);
        CWnd::OnSysCommand(id, lparam);
    }
};

// Reads a menu as pairs of command and text, in order, so that whole menus can be compared at
// once. A separator reads as 0 and an empty text, and a menu without a wrapper gives an empty
// list.
std::vector<std::pair<UINT, CString>> entries(HMENU menu) {
    std::vector<std::pair<UINT, CString>> out;
    CMenu* wrapper = CMenu::FromHandle(menu);
    for (int position = 0; wrapper && position < int(wrapper->GetMenuItemCount()); ++position) {
        CString text;
        wrapper->GetMenuString(UINT(position), text, MF_BYPOSITION);
        out.emplace_back(wrapper->GetMenuItemID(position), text);
    }
    return out;
}

const std::vector<std::pair<UINT, CString>> standard = {
    {SC_RESTORE, "Restore"}, {SC_MOVE, "Move"}, {SC_SIZE, "Size"}, {SC_MINIMIZE, "Minimize"},
    {SC_MAXIMIZE, "Maximize"}, {0, ""}, {SC_CLOSE, "Close"},
};

TEST(SystemMenu, AppendedEntriesFollowTheStandardOnes) {
    command_window window;
    CMenu* menu = window.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(menu->AppendMenu(MF_STRING, 112, "Show Model Attributes"));

    std::vector<std::pair<UINT, CString>> expected = standard;
    expected.emplace_back(0, "");
    expected.emplace_back(112, "Show Model Attributes");
    // The menu is fetched again by handle, to show that the additions were made to the window's
    // own menu and not to a passing copy.
    EXPECT_EQ(entries(GetSystemMenu(window.m_hWnd, FALSE)), expected) << "the window keeps its own menu";
    char text[32] = {};
    // The result is the length of the text without its closing zero.
    EXPECT_EQ(GetMenuString(*menu, 112, text, sizeof text, MF_BYCOMMAND), 21);
    EXPECT_STREQ(text, "Show Model Attributes");
    // Seven standard entries and two added ones fill positions 0 to 8, so 9 is just past the end.
    EXPECT_EQ(GetMenuItemID(*menu, 9), UINT(-1));
}

TEST(SystemMenu, ChoosingAnEntryByItsTextSendsItsCommand) {
    command_window window;
    window.GetSystemMenu(FALSE)->AppendMenu(MF_STRING, 112, "Show Model Attributes");

    EXPECT_TRUE(user_choose_system_menu(window.m_hWnd, "Show Model Attributes"));
    EXPECT_TRUE(user_choose_system_menu(window.m_hWnd, "Move"));
    // The text must match in case as well. The empty text is refused although the separator's text
    // is empty too.
    EXPECT_FALSE(user_choose_system_menu(window.m_hWnd, "Show model attributes"));
    EXPECT_FALSE(user_choose_system_menu(window.m_hWnd, ""));
    // Only the two successful choices show up here; the refused ones sent no command.
    EXPECT_EQ(window.commands, (std::vector<UINT>{112, SC_MOVE}));
    window.EnableWindow(FALSE);
    EXPECT_FALSE(user_choose_system_menu(window.m_hWnd, "Move")) << "a disabled window takes no input";
    window.EnableWindow(TRUE);

    // The handle is kept apart because the window object loses its own when the window is
    // destroyed.
    HWND hwnd = window.m_hWnd;
    EXPECT_TRUE(user_choose_system_menu(hwnd, "Close"));
    EXPECT_FALSE(IsWindow(hwnd)) << "the default handling of Close closes the window";
}

TEST(SystemMenu, RevertingAndClosingDropTheWindowsMenu) {
    command_window window;
    HMENU changed = GetSystemMenu(window.m_hWnd, FALSE);
    AppendMenu(changed, MF_STRING, 112, "Show Model Attributes");
    // Passing TRUE throws the changed menu away and returns no menu. The next call with FALSE
    // makes a new one with the standard entries only.
    EXPECT_EQ(GetSystemMenu(window.m_hWnd, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(changed));
    HMENU fresh = GetSystemMenu(window.m_hWnd, FALSE);
    EXPECT_EQ(entries(fresh), standard);

    window.DestroyWindow();
    EXPECT_FALSE(IsMenu(fresh));

    // Without a system menu there is no "Close" to choose, so the attempt fails and the window
    // stays open.
    command_window no_system_menu(WS_POPUP | WS_CAPTION | WS_VISIBLE);
    EXPECT_EQ(no_system_menu.GetSystemMenu(FALSE), nullptr);
    EXPECT_FALSE(user_choose_system_menu(no_system_menu.m_hWnd, "Close"));
    EXPECT_TRUE(IsWindow(no_system_menu.m_hWnd));
}

}  // namespace
