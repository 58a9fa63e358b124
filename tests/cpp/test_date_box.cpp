// Date and time boxes as a person uses them: the month calendar dropped from the button
// below the box (or above it where the screen ends), chosen by a click or by the keys and
// left by Escape or a click elsewhere; the fields stepped by the spin, the arrows and typed
// digits; boxes wide enough for their longest text; the rendered box and calendar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "dialog/date_box.h"
#include "dialog/dynamic_dialog.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "platform/screen.h"
#include "png_compare.h"
#include "testkit.h"

namespace {

// Leaves wDayOfWeek unfilled; a caller that wants it sets it itself, as open() does.
SYSTEMTIME date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SYSTEMTIME time;
    time.wYear = WORD(year), time.wMonth = WORD(month), time.wDay = WORD(day);
    time.wHour = WORD(hour), time.wMinute = WORD(minute), time.wSecond = WORD(second);
    return time;
}

// Formats the control's value by its own style, so the same helper gives "Tuesday, March 17, 2026"
// for the date box and "3:07:00 PM" for the time box. It tests the stored value, not the painted
// text.
CString shown(CDateTimeCtrl& picker) {
    SYSTEMTIME time;
    picker.GetTime(&time);
    return format_date_time(time, picker.GetStyle());
}

int text_width(HWND window, const char* text) {
    HDC hdc = GetDC(window);
    // The window's own font must be selected first, since a fresh DC would measure with its
    // default font.
    SelectObject(hdc, HGDIOBJ(SendMessage(window, WM_GETFONT)));
    SIZE size{0, 0};
    GetTextExtentPoint32(hdc, text, int(strlen(text)), &size);
    ReleaseDC(window, hdc);
    return size.cx;
}

// Clicks are given in screen points while cell rectangles are in the window's client coordinates,
// so the middle is converted here.
POINT centre_on_screen(HWND window, const RECT& client) {
    return screen_point_of(window, POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2});
}

// Tests work on one modeless dialog opened by open(), and send clicks to screen points and keys to
// the dialog window, as the desktop would. The application folder and the work area are shared
// state, so TearDown puts both back.
class DateBox : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::clear_captures();
        clear_input_script();
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/dialogs").c_str();
    }
    void TearDown() override {
        // A test that closes its dialog itself must set dialog_ to null, or it would be cancelled
        // a second time here.
        if (dialog_) dialog_->OnCancel();
        // An empty rectangle ends the shortened screen that one test sets.
        set_work_area(RECT{});
        get_skp_dll_app().application_folder = saved_folder_;
    }

    // A modeless dialog with a date box "day" and a time box "hour".
    void open(const char* extra = "") {
        // Named after the running test, so tests running side by side do not overwrite each
        // other's file. The dialog inside carries the same name as the file, because it is loaded
        // by that name.
        std::string name = std::string("tmp_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The stream is a temporary, so the file is closed at the end of this statement and
        // complete before the load reads it.
        std::ofstream(std::string(get_temporary_directory().c_str()) + name + ".dcl")
            << name << " : dialog { label = \"Dates\"; modeless = true; date_box { sid = \"day\"; } "
            << "time_box { sid = \"hour\"; } " << extra << " ok_cancel; }";
        ASSERT_EQ(dlg_load_dialog(name.c_str(), "", 0, true, &dialog_), DIALOG_LOAD_OPEN);
        // The cast gives null both for a missing control and for one of another type; the
        // assertion below catches either.
        day_ = dynamic_cast<cl_date_ctrl_box*>(dialog_->get_control("day"));
        hour_ = dynamic_cast<cl_date_ctrl_box*>(dialog_->get_control("hour"));
        ASSERT_TRUE(day_ && hour_);
        SYSTEMTIME march = date(2026, 3, 4, 15, 7, 0);
        // March 4, 2026 is a Wednesday, and days count from Sunday as 0. Both boxes get the same
        // moment and each shows its own part of it.
        march.wDayOfWeek = 3;
        day_->date.SetTime(&march);
        hour_->date.SetTime(&march);
    }
    // The picker's button, on the screen: its upper or lower half for a spin.
    static POINT button_point(HWND picker, int half = 0) {
        RECT client;
        GetClientRect(picker, &client);
        // A spin splits the button in two: 5 pixels below the top hits the upper half, 5 above the
        // bottom the lower one. With half 0 the middle is taken, for the calendar's drop button.
        int y = half > 0 ? client.top + 5 : half < 0 ? client.bottom - 5 : (client.top + client.bottom) / 2;
        return screen_point_of(picker, POINT{client.right - 8, y});
    }
    // Null while no calendar is dropped. The popup is destroyed when it closes, so tests ask again
    // after each drop instead of keeping the handle.
    HWND calendar() const { return day_->date.GetMonthCal(); }
    void click_day(const SYSTEMTIME& day) {
        RECT cell;
        // Fails when the day is not in the grid now showing; the greyed days of the neighbouring
        // months do count as present.
        ASSERT_TRUE(month_calendar_day_rect(calendar(), day, &cell));
        user_click_at(centre_on_screen(calendar(), cell));
    }

    cl_dynamic_dialog* dialog_ = nullptr;
    // Set by open() only; the test that loads a narrower dialog finds its box itself.
    cl_date_ctrl_box* day_ = nullptr;
    cl_date_ctrl_box* hour_ = nullptr;
    CString saved_folder_;
};

}  // namespace

TEST_F(DateBox, TheButtonDropsAMonthCalendarBelowTheBoxAndAClickedDayIsTaken) {
    open();
    user_click_at(button_point(day_->m_hWnd));
    HWND popup = calendar();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_TRUE(GetWindowLong(popup, GWL_STYLE) & WS_POPUP);
    // The popup is owned by the dialog and sits flush under the box, with left edges aligned and
    // no gap.
    EXPECT_EQ(GetWindow(popup, GW_OWNER), dialog_->m_hWnd);
    RECT box, below;
    GetWindowRect(day_->m_hWnd, &box);
    GetWindowRect(popup, &below);
    EXPECT_EQ(below.left, box.left);
    EXPECT_EQ(below.top, box.bottom);
    // The dialog keeps the keys: the calendar is no window of its own to the desktop.
    EXPECT_EQ(GetFocus(), day_->m_hWnd);

    click_day(date(2026, 3, 17));
    EXPECT_EQ(calendar(), nullptr);
    // The old handle shows that the popup was destroyed and not merely hidden.
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(shown(day_->date), "Tuesday, March 17, 2026");
    EXPECT_EQ(shown(hour_->date), "3:07:00 PM") << "the other box keeps its time";

    // The arrow to the next month, then a day there; a day of the month before, shown greyed.
    user_click_at(button_point(day_->m_hWnd));
    RECT next_arrow;
    GetClientRect(calendar(), &next_arrow);
    // The arrow to the next month lies in the top right corner, 8 pixels in from both edges.
    user_click_at(screen_point_of(calendar(), POINT{next_arrow.right - 8, 8}));
    RECT cell;
    // April 2026 begins on a Wednesday, so its grid leads in with only the last days of March; the
    // 17th is not among them, but the 31st is.
    EXPECT_FALSE(month_calendar_day_rect(calendar(), date(2026, 3, 17), &cell));
    click_day(date(2026, 4, 30));
    EXPECT_EQ(shown(day_->date), "Thursday, April 30, 2026");
    user_click_at(button_point(day_->m_hWnd));
    // The calendar reopens on April, the month of the value just chosen. A click on the greyed
    // March 31 takes that day and so changes the month as well.
    click_day(date(2026, 3, 31));
    EXPECT_EQ(shown(day_->date), "Tuesday, March 31, 2026");
}

TEST_F(DateBox, KeysChooseInTheCalendarAndEscapeOrAClickElsewhereLeaveItUnchanged) {
    open();
    struct way_out {
        const char* how;
        const char* after;
    } cases[] = {
        {"enter", "Thursday, March 12, 2026"},  // Right, then Down a week from March 4
        {"escape", "Wednesday, March 4, 2026"},
        {"click elsewhere", "Wednesday, March 4, 2026"},
        {"button again", "Wednesday, March 4, 2026"},
    };
    // Each way out starts again from March 4, so the rows do not depend on one another. The keys
    // move the mark to the 5th and then the 12th every time; only Enter makes that the box's
    // value.
    for (const way_out& c : cases) {
        SYSTEMTIME march = date(2026, 3, 4);
        day_->date.SetTime(&march);
        user_click_at(button_point(day_->m_hWnd));
        ASSERT_NE(calendar(), nullptr) << c.how;
        // Keys go to the dialog, not to the popup, because the focus stays in the dialog while the
        // calendar is down.
        user_press_key(dialog_->m_hWnd, VK_RIGHT);
        user_press_key(dialog_->m_hWnd, VK_DOWN);
        std::string how = c.how;
        if (how == "enter") user_press_key(dialog_->m_hWnd, VK_RETURN);
        if (how == "escape") user_press_key(dialog_->m_hWnd, VK_ESCAPE);
        if (how == "click elsewhere") {
            RECT client;
            GetClientRect(dialog_->m_hWnd, &client);
            // A point 3 pixels inside the dialog's top right corner, clear of both boxes.
            user_click_at(screen_point_of(dialog_->m_hWnd, POINT{client.right - 3, 3}));
        }
        // The second click on the button must close the calendar and not drop it afresh.
        if (how == "button again") user_click_at(button_point(day_->m_hWnd));
        EXPECT_EQ(calendar(), nullptr) << c.how;
        EXPECT_EQ(shown(day_->date), c.after) << c.how;
        // Enter and Escape were the calendar's: the dialog is still open.
        ASSERT_TRUE(IsWindow(dialog_->m_hWnd)) << c.how;
    }
    // Alt+Down and F4 drop it from the keyboard too.
    for (UINT modifiers : {UINT(key_alt), 0u}) {
        // Alt given means Alt+Down, no modifier means F4. The Escape below closes the calendar, so
        // the second key also starts from a closed box.
        user_press_key(dialog_->m_hWnd, modifiers ? VK_DOWN : VK_F4, modifiers);
        EXPECT_NE(calendar(), nullptr) << modifiers;
        user_press_key(dialog_->m_hWnd, VK_ESCAPE);
        EXPECT_EQ(calendar(), nullptr);
    }
}

TEST_F(DateBox, TheCalendarOpensAboveTheBoxWhereTheScreenEndsBelow) {
    open();
    // Moved down first so that there is room above the box; the box is measured only after the
    // move.
    dialog_->SetWindowPos(nullptr, 100, 600, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT box;
    GetWindowRect(day_->m_hWnd, &box);
    // The screen now ends 40 pixels below the box, too little for the calendar, so it opens
    // upwards with its bottom on the box's top edge.
    set_work_area(RECT{0, 0, 1600, box.bottom + 40});
    user_click_at(button_point(day_->m_hWnd));
    ASSERT_NE(calendar(), nullptr);
    RECT above;
    GetWindowRect(calendar(), &above);
    EXPECT_EQ(above.bottom, box.top);
    user_press_key(dialog_->m_hWnd, VK_ESCAPE);
}

// The rows build on each other: each starts from the value and the chosen field the row before
// left behind, so their order matters. From 3:07:00 PM the spin gives 4:07, then the minutes go
// down to 4:06.
TEST_F(DateBox, FieldsStepBySpinArrowsAndDigits) {
    open();
    struct step_case {
        const char* box;
        const char* action;
        const char* after;
    } cases[] = {
        {"hour", "spin up", "4:07:00 PM"},
        {"hour", "right, spin down", "4:06:00 PM"},
        {"hour", "type 45", "4:45:00 PM"},
        {"hour", "type 9", "4:45:09 PM"},
        {"hour", "right, type a", "4:45:09 AM"},
        {"day", "up", "Saturday, April 4, 2026"},
        {"day", "right, up", "Sunday, April 5, 2026"},
        {"day", "type 30", "Thursday, April 30, 2026"},
        {"day", "type 2028", "Sunday, April 30, 2028"},
        {"day", "left, left, down", "Thursday, March 30, 2028"},
    };
    for (const step_case& c : cases) {
        cl_date_ctrl_box* box = std::string(c.box) == "hour" ? hour_ : day_;
        std::string action = c.action;
        // A click on the box's text gives it the focus and keeps its chosen field.
        if (GetFocus() != box->m_hWnd) user_click_at(screen_point_of(box->m_hWnd, POINT{6, 8}));
        // Splits the action at each ", ": "right, spin down" becomes "right" and "spin down". The
        // last part has no separator after it, so it runs to the end and sets at to the length,
        // which ends the loop.
        for (size_t at = 0; at < action.size();) {
            size_t end = action.find(", ", at);
            std::string part = action.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? action.size() : end + 2;
            if (part == "spin up") user_click_at(button_point(box->m_hWnd, 1));
            if (part == "spin down") user_click_at(button_point(box->m_hWnd, -1));
            if (part == "right") user_press_key(dialog_->m_hWnd, VK_RIGHT);
            if (part == "left") user_press_key(dialog_->m_hWnd, VK_LEFT);
            if (part == "up") user_press_key(dialog_->m_hWnd, VK_UP);
            if (part == "down") user_press_key(dialog_->m_hWnd, VK_DOWN);
            // The 5 characters of "type " are cut off and the rest is typed key by key.
            if (part.rfind("type ", 0) == 0) user_type_keys(dialog_->m_hWnd, part.substr(5).c_str());
        }
        EXPECT_EQ(shown(box->date), c.after) << c.box << ": " << c.action;
    }
}

TEST_F(DateBox, BoxesAreWideEnoughForTheirLongestText) {
    open();
    for (cl_date_ctrl_box* box : {day_, hour_}) {
        SIZE ideal{0, 0};
        ASSERT_TRUE(box->date.GetIdealSize(&ideal));
        RECT placed;
        GetWindowRect(box->m_hWnd, &placed);
        // The layout may stretch a box beyond its ideal width, but must not give it less.
        EXPECT_GE(placed.right - placed.left, ideal.cx) << box->date.kind.c_str();
        // The longest long date fits inside the ideal width beside the button.
        if (box == day_) {
            // Long weekday and month names with a two-digit day, put together for their width; the
            // date itself need not exist.
            int longest = text_width(box->m_hWnd, "Wednesday, September 28, 2000");
            EXPECT_GT(ideal.cx, longest + GetSystemMetrics(SM_CXVSCROLL));
        }
    }
    // A box given too little room still grows to show its text.
    dialog_->OnCancel();
    // Closed by hand above, so TearDown must not find the old dialog if the next load fails.
    dialog_ = nullptr;
    std::ofstream(std::string(get_temporary_directory().c_str()) + "tmp_narrow_date.dcl")
        << "tmp_narrow_date : dialog { label = \"Dates\"; modeless = true; date_box { sid = \"day\"; width = 12; } }";
    ASSERT_EQ(dlg_load_dialog("tmp_narrow_date", "", 0, true, &dialog_), DIALOG_LOAD_OPEN);
    auto* narrow = dynamic_cast<cl_date_ctrl_box*>(dialog_->get_control("day"));
    SIZE ideal{0, 0};
    narrow->date.GetIdealSize(&ideal);
    RECT placed;
    GetWindowRect(narrow->m_hWnd, &placed);
    // Exactly the ideal width: the 12 asked for is too small, so the box grows, but no further
    // than its text needs.
    EXPECT_EQ(placed.right - placed.left, ideal.cx);
}

TEST_F(DateBox, RenderedBoxesAndCalendarMatchTheirReferences) {
    open();
    // Without the focus no field is drawn as chosen, so the picture does not depend on where the
    // focus happened to be.
    SetFocus(nullptr);
    std::string folder = get_temporary_directory().c_str();
    std::string boxes = folder + "date_boxes.png", month = folder + "month_calendar.png";
    render_window_to_png(dialog_->m_hWnd, boxes.c_str());
    user_click_at(button_point(day_->m_hWnd));
    ASSERT_NE(calendar(), nullptr);
    render_window_to_png(calendar(), month.c_str());
    // With this variable set, the references are written anew and then compared with the pictures
    // just made. The calendar is rendered first because it is open; Escape and dropping the focus
    // then bring the dialog back to the state of the first picture.
    if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) {
        render_window_to_png(calendar(), source_path("tests/fixtures/dialogs/month_calendar.png").c_str());
        user_press_key(dialog_->m_hWnd, VK_ESCAPE);
        SetFocus(nullptr);
        render_window_to_png(dialog_->m_hWnd, source_path("tests/fixtures/dialogs/date_boxes.png").c_str());
    }
    // A share below 0.01 may differ, so small drawing differences do not fail the test; the path
    // is printed so that the picture can be looked at.
    EXPECT_LT(differing_share(boxes, source_path("tests/fixtures/dialogs/date_boxes.png"), 40), 0.01) << boxes;
    EXPECT_LT(differing_share(month, source_path("tests/fixtures/dialogs/month_calendar.png"), 40), 0.01) << month;
}
