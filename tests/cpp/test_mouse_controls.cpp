// The standard controls under the pointer, driven as a person drives them: sequences of
// moves, presses and releases at points of the screen, and what the parent hears.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/input_events.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "testkit.h"

namespace {

using notice = std::pair<int, UINT>;  // control id, notification code

std::vector<notice>& notices() {
    static std::vector<notice> list;
    return list;
}

int& parent_presses() {
    static int count = 0;
    return count;
}

LRESULT parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) notices().emplace_back(LOWORD(wparam), UINT(HIWORD(wparam)));
    if (message == WM_LBUTTONDOWN) ++parent_presses();
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// One thing the person does with the left button, at a point given relative to the
// control: inside (its middle) or outside (beside it).
enum class act { press, release, move };
struct pointer_step {
    act what;
    bool inside;
};

class MouseControls : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = [] {
            WNDCLASS window_class;
            window_class.lpfnWndProc = parent_proc;
            window_class.lpszClassName = "TestMouseParent";
            return RegisterClass(window_class);
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowEx(0, "TestMouseParent", "mouse", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0,
                                nullptr, nullptr);
        testkit::use_manual_clock();
        forget_last_press();
        notices().clear();
        parent_presses() = 0;
    }
    void TearDown() override {
        DestroyWindow(parent);
        pump_messages();
        testkit::use_real_clock();
    }
    HWND make(const char* class_name, DWORD style, int id, RECT r, const char* text = "") {
        return CreateWindowEx(0, class_name, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, UINT_PTR(id), nullptr, nullptr);
    }
    static POINT point_for(HWND control, bool inside) {
        RECT r;
        GetWindowRect(control, &r);
        return inside ? POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2} : POINT{r.right + 30, r.bottom + 30};
    }
    static void run(HWND control, const std::vector<pointer_step>& steps) {
        forget_last_press();
        for (const pointer_step& step : steps) {
            POINT at = point_for(control, step.inside);
            if (step.what == act::press) user_pointer_press(at);
            if (step.what == act::release) user_pointer_release(at);
            if (step.what == act::move) user_pointer_move(at);
        }
    }
    HWND parent = nullptr;
};

const pointer_step press_in{act::press, true}, release_in{act::release, true}, release_out{act::release, false};
const pointer_step move_in{act::move, true}, move_out{act::move, false};

}  // namespace

TEST_F(MouseControls, ButtonsClickWhenLetGoOverThemAndCountEveryClickOfADoubleClick) {
    struct button_case {
        const char* what;
        DWORD style;
        bool enabled;
        std::vector<pointer_step> steps;
        std::vector<UINT> codes;
        int check;  // BM_GETCHECK afterwards
    };
    const std::vector<pointer_step> double_click{press_in, release_in, press_in, release_in};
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
        HWND button = make("Button", c.style, 10, RECT{20, 20, 120, 44}, "Button");
        EnableWindow(button, c.enabled);
        notices().clear();
        run(button, c.steps);
        std::vector<notice> expected, clicks;
        for (UINT code : c.codes) expected.emplace_back(10, code);
        for (const notice& n : notices())
            if (n.second == BN_CLICKED || n.second == BN_DOUBLECLICKED) clicks.push_back(n);
        EXPECT_EQ(clicks, expected);
        EXPECT_EQ(SendMessage(button, BM_GETCHECK), c.check);
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(button);
    }
}

TEST_F(MouseControls, AHeldButtonLooksPressedOnlyWhileThePointerIsOverIt) {
    HWND button = make("Button", BS_PUSHBUTTON, 10, RECT{20, 20, 120, 44}, "Button");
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
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(MouseControls, GroupBoxesAndQuietStaticsLetThePointerThrough) {
    // A group box and a label drawn over a button and over the parent's background.
    HWND under = make("Button", BS_PUSHBUTTON, 10, RECT{30, 40, 130, 64}, "Under");
    HWND group = make("Button", BS_GROUPBOX, 11, RECT{10, 10, 200, 150}, "Group");
    HWND label = make("Static", SS_LEFT, 12, RECT{10, 160, 200, 180}, "Label");
    HWND notifying = make("Static", SS_LEFT | SS_NOTIFY, 13, RECT{10, 190, 200, 210}, "Notifying");
    SetWindowPos(group, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    struct target_case {
        const char* what;
        HWND clicked;
        std::vector<notice> heard;
        int parent_presses;
    };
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
        if (c.clicked == group) at = POINT{150, 120};
        user_click_at(at);
        EXPECT_EQ(notices(), c.heard);
        EXPECT_EQ(parent_presses(), c.parent_presses);
    }
    // A double click on a static that notifies: the click, then the double click.
    notices().clear();
    run(notifying, {press_in, release_in, press_in, release_in});
    EXPECT_EQ(notices(), (std::vector<notice>{{13, STN_CLICKED}, {13, STN_DBLCLK}}));
}
