// Value boxes and sliders on open dialogs: the exact value behind a rounded text, typed
// texts, up-down steps against the limits, default steps in metric units, the split
// slider scale and the command runs of a slider.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "core/numbers.h"
#include "core/units.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/value_box.h"
#include "globals/global_array.h"
#include "platform/common_controls.h"
#include "platform/input_script.h"
#include "temp_registry.h"
#include "source_path.h"
#include "testkit.h"

namespace {

// Counts the runs of the test command. It stands outside the fixture because the command table
// takes a plain function, which has no fixture to write to. SetUp sets it back to 0, so a test can
// compare absolute counts.
int command_runs = 0;
// The comma operator drops the new count and returns 0, so the count does not leak out as the
// command's result.
int count_run(cl_dialog_command&) { return ++command_runs, 0; }

// Each test writes a small dialog text, opens it, acts on its windows and compares the global
// variable bound to the box. dialog_ is either null or a dialog still open when TearDown runs, so
// a test that closes its last dialog itself must set the pointer to null.
class ValueBox : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        add_dialog_commands();
        // The dialog texts below call this command by name, in command and in slider_end_command.
        get_dialog_command_table().add_command(2, "dc_t_count", count_run, 0, "");
        command_runs = 0;
        // The unit and the application folder are program-wide settings, so they are kept here and
        // put back in TearDown.
        saved_unit_ = get_units().unit_kind;
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/dialogs").c_str();
    }
    void TearDown() override {
        // Closes the dialog also when a failed ASSERT has left the test early. This comes before
        // the unit and the folder are restored, so the dialog closes under the settings it was
        // opened with.
        if (dialog_) dialog_->OnCancel();
        get_units().unit_kind = saved_unit_;
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::clear_captures();
    }

    // Opens a modeless dialog holding the controls and returns the one with sid "v".
    cl_value_box* open(const std::string& controls) {
        // One file per test: the tests run side by side.
        std::string name = std::string("tmp_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The stream is a temporary that closes at the end of this statement. The text is
        // therefore completely on disk before the dialog is loaded from it. File and dialog carry
        // the same name, which is also the name passed to the loader.
        std::ofstream(std::string(get_temporary_directory().c_str()) + name + ".dcl")
            << name << " : dialog { label = \"Value\"; modeless = true; " << controls << " ok_cancel; }";
        EXPECT_EQ(dlg_load_dialog(name.c_str(), "", 0, true, &dialog_), DIALOG_LOAD_OPEN);
        // Gives null when the dialog did not open, or when "v" is not a value box. Callers check
        // for null before they use the box.
        return dialog_ ? dynamic_cast<cl_value_box*>(dialog_->get_control("v")) : nullptr;
    }
    // The edit field is addressed as a child of the box, under the box's own id plus one.
    void type(cl_value_box* box, const char* text) { user_set_text(box->m_hWnd, box->id + 1, text); }
    // Brings the contents of the controls into their global variables while the dialog stays open.
    void save() { dialog_->do_getvals(DO_DIALOG_ONLY); }

    // As a member it exists before SetUp and outlives TearDown, so it also covers the closing of
    // the dialog there.
    temp_registry registry_;
    cl_dynamic_dialog* dialog_ = nullptr;
    int saved_unit_ = 0;
    CString saved_folder_;
};

}  // namespace

// Two decimals are shown, but saving an untouched box must not write 1.23 over 1.23456789. Once
// the text is edited, the typed number counts instead.
TEST_F(ValueBox, ShownTextIsRoundedButTheExactValueComesBackUntilEdited) {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_double("rquimb_t_fixed", 1.23456789, 1);
    cl_value_box* box = open(R"(value_box { sid = "v"; format = "F"; global = "rquimb_t_fixed"; })");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_item_text(), "1.23");
    save();
    EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_fixed"), 1.23456789);
    // Parentheses mark a negative number and the comma only groups digits, so the text reads as
    // -1234.5.
    type(box, "(1,234.5)");
    save();
    EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_fixed"), -1234.5);
    // A currency sign in front of the number is skipped.
    type(box, "$12");
    save();
    EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_fixed"), 12);
}

// One step per case, worked by hand: 1 - 1 would be the forbidden 0, so it goes on to -1. 3 - 5
// falls below the minimum 0, which is itself forbidden, so the result is 5. Without no_zero, 0 is
// allowed. 3 + 5 stops at the maximum 4. With two increments the first up-down uses the first one,
// giving 3.5.
TEST_F(ValueBox, UpDownStepsKeepToTheLimitsAndAvoidZero) {
    struct step_case {
        const char* limits;
        double start;
        bool up;
        double expected;
    } cases[] = {
        {"min_value = -10; increment = 1; no_zero = 1;", 1, false, 1},
        {"min_value = 0; increment = 5; no_zero = 1;", 3, false, 5},
        {"min_value = -10; increment = 1;", 1, false, 0},
        {"max_value = 4; increment = 5;", 3, true, 4},
        {"increment = 0.5; increment2 = 10;", 3, true, 3.5},
    };
    cl_global_variable_array& globals = get_global_variables();
    for (const step_case& c : cases) {
        // The start value is set before the dialog opens, since the box takes its contents from
        // the variable.
        globals.set_global_double("rquimb_t_step", c.start, 1);
        std::string controls = std::string("value_box { sid = \"v\"; global = \"rquimb_t_step\"; ") + c.limits + " }";
        cl_value_box* box = open(controls);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->updowns[0].m_hWnd, nullptr) << c.limits;
        EXPECT_TRUE(user_click_updown(box->updowns[0].m_hWnd, c.up));
        save();
        EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_step"), c.expected) << c.limits;
        // Each round writes a dialog file of the same name, so the old dialog is closed first. The
        // null pointer keeps TearDown from cancelling it a second time.
        dialog_->OnCancel();
        dialog_ = nullptr;
    }
}

// The second up-down adds increment2, so 7 becomes 17. The variable holds the new value and the
// command has run without any call to save().
TEST_F(ValueBox, MiddleUpDownStepsByTheSecondIncrementAndReadOnlyHasNone) {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_int("iquimb_t_count", 7, 1);
    cl_value_box* box = open(R"(value_box { sid = "v"; format = "I"; global = "iquimb_t_count"; increment = 1;
        increment2 = 10; command = dc_t_count(); }
        value_box { sid = "ro"; read_only = 1; global = "iquimb_t_count"; })");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(user_click_updown(box->updowns[1].m_hWnd, true));
    EXPECT_EQ(globals.get_global_int("iquimb_t_count"), 17);
    EXPECT_EQ(command_runs, 1);
    // A typed value is reported when the edit field loses the focus, an unchanged one is not.
    type(box, "20");
    // Moving the focus to the OK button takes it from the edit field, which reports the typed 20
    // and runs the command a second time.
    SetFocus(dialog_->get_control("IDOK")->m_hWnd);
    EXPECT_EQ(command_runs, 2);
    EXPECT_EQ(globals.get_global_int("iquimb_t_count"), 20);
    // Entering and leaving the field with the same text must leave the count at 2.
    SetFocus(box->edit.m_hWnd);
    SetFocus(dialog_->get_control("IDOK")->m_hWnd);
    EXPECT_EQ(command_runs, 2);
    auto* read_only = dynamic_cast<cl_value_box*>(dialog_->get_control("ro"));
    // A null window handle means that the up-down was not created. All of them are checked, so a
    // read-only box offers no way to step.
    for (cl_value_box_updown& updown : read_only->updowns) EXPECT_EQ(updown.m_hWnd, nullptr);
    EXPECT_TRUE(read_only->edit.GetStyle() & ES_READONLY);
}

// Lengths are kept in inches, so metric steps are divided by 25.4. For type "s" they are 0.1, 1
// and 10 mm, and the last is about 0.3937 inches.
TEST_F(ValueBox, DefaultStepsFollowTheIncrementTypeAndTheUnit) {
    get_units().unit_kind = UNIT_MILLIMETRES;
    cl_value_box* box = open(R"(value_box { sid = "v"; format = "D"; increment_type = "s"; sliders = 3; })");
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->updowns[0].step, 0.1 / 25.4);
    EXPECT_DOUBLE_EQ(box->updowns[1].step, 1 / 25.4);
    EXPECT_DOUBLE_EQ(box->updowns[2].step, 10 / 25.4);
    dialog_->OnCancel();
    // The unit is changed while no dialog is open, so the next box takes its steps from inches: 1
    // inch and 12 inches, which is one foot. This box has no third up-down.
    get_units().unit_kind = UNIT_INCHES;
    box = open(R"(value_box { sid = "v"; format = "P"; increment_type = "B"; })");
    EXPECT_DOUBLE_EQ(box->updowns[0].step, 1);
    EXPECT_DOUBLE_EQ(box->updowns[1].step, 12);
    EXPECT_EQ(box->updowns[2].m_hWnd, nullptr);
}

// The variable stays in inches while text is in the current unit: 2 inches show as 50.8mm. A typed
// number without a unit is read as millimetres, so 254 is stored as 10.
TEST_F(ValueBox, PlainLengthsShowTheirUnitAndReadTypedUnits) {
    get_units().unit_kind = UNIT_MILLIMETRES;
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_double("rquimb_t_length", 2, 1);
    cl_value_box* box = open(R"(value_box { sid = "v"; format = "P"; global = "rquimb_t_length"; })");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_item_text(), "50.8mm");
    type(box, "254");
    save();
    EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_length"), 10);
}

// The scale has two straight parts: positions 0 to 50 cover values up to 10, and positions 50 to
// 100 cover 10 to 1000. The start value 10 therefore stands exactly at the split, at position 50.
TEST_F(ValueBox, SplitSliderScaleAndEndCommandRunsOncePerChange) {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_double("rquimb_t_split", 10, 1);
    cl_value_box* box = open(R"(slider { sid = "v"; global = "rquimb_t_split"; slider_bar_split_pos = 50;
        slider_bar_split_value = 10; max_value = 100; slider_bar_max_value = 1000; slider_end_command = dc_t_count(); }
        slider { sid = "flat"; min_value = 5; max_value = 5; })");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->slider.GetPos(), 50);
    EXPECT_TRUE(user_drag_trackbar(box->slider.m_hWnd, 100));
    EXPECT_EQ(box->get_item_text(), "1,000");
    // The bound variable holds what the slider shows.
    EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_split"), 1000);
    EXPECT_EQ(command_runs, 1);
    // A drag that ends where the slider already stands changes nothing, so the end command does
    // not run again.
    EXPECT_TRUE(user_drag_trackbar(box->slider.m_hWnd, 100));
    EXPECT_EQ(command_runs, 1);
    // Setting the value from code has to move the bar too, through the inverse of the scale: 1000
    // is position 100.
    box->set_item_value(1000.0);
    EXPECT_EQ(box->slider.GetPos(), 100);
    auto* flat = dynamic_cast<cl_value_box*>(dialog_->get_control("flat"));
    // Equal limits leave no room to slide, so the bar falls back to the range 0 to 100.
    EXPECT_EQ(flat->slider.GetRangeMin(), 0);
    EXPECT_EQ(flat->slider.GetRangeMax(), 100);
}

// 1234.5 inches are 102 feet (1224 inches) and 10.5 inches. 143.996 inches would be 11 feet and
// 11.996 inches, which rounds to 12 inches and must carry over to 12'. Digits are grouped in the
// plain feet and millimetre texts, but not where feet and inches stand together.
TEST_F(ValueBox, LengthsShowWithoutDigitGroupsBesideFeetAndReadBackAfterSteps) {
    struct shown_case {
        int unit;
        const char* decimal;
        const char* thousands;
        // The stored length, in inches whatever the display unit is.
        double inches;
        const char* shown;
    } cases[] = {
        {UNIT_INCHES, ".", ",", 30, "2' 6\""},
        {UNIT_INCHES, ".", ",", 1234.5, "102' 10.5\""},
        {UNIT_INCHES, ",", ".", 1234.5, "102' 10,5\""},
        {UNIT_INCHES, ".", ",", 143.996, "12'"},
        {UNIT_FEET, ".", ",", 12 * 1234.0, "1,234'"},
        {UNIT_MILLIMETRES, ".", ",", 1234.5 / 25.4, "1,234.5mm"},
    };
    cl_global_variable_array& globals = get_global_variables();
    for (const shown_case& c : cases) {
        cl_locale_info locale;
        locale.decimal_separator = c.decimal;
        locale.thousands_separator = c.thousands;
        // Locale and unit are both set before the box opens, because showing the value and reading
        // the typed text must use the same separators.
        set_user_locale(locale);
        get_units().unit_kind = c.unit;
        globals.set_global_double("rquimb_t_length", c.inches, 1);
        cl_value_box* box = open(R"(value_box { sid = "v"; format = "D"; global = "rquimb_t_length"; increment = 1; })");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->get_item_text(), c.shown) << c.inches;
        // The shown text, typed again, is the value it shows.
        type(box, c.shown);
        save();
        double saved = globals.get_global_double("rquimb_t_length");
        // The tolerance leaves room for the rounding of the shown text: 12' reads back as 144,
        // which is 0.004 away from 143.996.
        EXPECT_NEAR(saved, c.inches, 0.005) << c.shown;
        // The value read back must give the same text again, so that repeated saving does not make
        // the length drift.
        box->set_item_value(saved);
        EXPECT_EQ(box->get_item_text(), c.shown);
        dialog_->OnCancel();
        dialog_ = nullptr;
    }
    // TearDown does not reset the locale, so the default is put back here, before the steps below
    // compare texts with a decimal point.
    set_user_locale(cl_locale_info{});

    // Each step reads the shown text back: tiny steps beside feet keep adding up.
    get_units().unit_kind = UNIT_INCHES;
    // 96 inches are exactly 8 feet, so the inches part of the text consists of the added steps
    // alone. With two decimals it would show none of them.
    globals.set_global_double("rquimb_t_length", 96, 1);
    cl_value_box* box = open(R"(value_box { sid = "v"; format = "D"; global = "rquimb_t_length"; increment = 0.00002; })");
    ASSERT_NE(box, nullptr);
    for (const char* shown : {"8' 0.00002\"", "8' 0.00004\""}) {
        EXPECT_TRUE(user_click_updown(box->updowns[0].m_hWnd, true));
        EXPECT_EQ(box->get_item_text(), shown);
    }
    save();
    EXPECT_NEAR(globals.get_global_double("rquimb_t_length"), 96.00004, 1e-9);
}

// Without a split, the position's share of the range is taken of the bar maximum: (70 - 20) / (120
// - 20) * 1000 = 500, so the low end stands for 0 and not for 20. With the split, 75 is halfway
// along the upper part, 10 + 0.5 * 990 = 505, and 20 gives 20 / 50 * 10 = 4. Without a bar
// maximum, position and value are the same.
TEST_F(ValueBox, SliderPositionsAndValuesMapBothWaysOnEveryScale) {
    struct scale_case {
        const char* scale;
        int dragged_to;
        const char* shown;
        double stored;
    } cases[] = {
        {"format = \"R\"; max_value = 100; slider_bar_max_value = 2;", 50, "1", 1},
        {"format = \"R\"; max_value = 100; slider_bar_max_value = 2;", 100, "2", 2},
        {"format = \"R\"; min_value = 20; max_value = 120; slider_bar_max_value = 1000;", 70, "500", 500},
        {"format = \"R\"; slider_bar_split_pos = 50; slider_bar_split_value = 10; max_value = 100; "
         "slider_bar_max_value = 1000;", 75, "505", 505},
        {"format = \"R\"; slider_bar_split_pos = 50; slider_bar_split_value = 10; max_value = 100; "
         "slider_bar_max_value = 1000;", 20, "4", 4},
        {"slider_bar_split_pos = 50; slider_bar_split_value = 10; max_value = 100; slider_bar_max_value = 1000;",
         75, "505", 505},
        {"max_value = 40;", 30, "30", 30},
    };
    cl_global_variable_array& globals = get_global_variables();
    for (const scale_case& c : cases) {
        // The variable is cleared for each case, so no result can be left over from the one
        // before.
        globals.set_global_double("rquimb_t_scale", 0, 1);
        std::string controls = std::string("slider { sid = \"v\"; global = \"rquimb_t_scale\"; ") + c.scale + " }";
        cl_value_box* box = open(controls);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(user_drag_trackbar(box->slider.m_hWnd, c.dragged_to)) << c.scale;
        EXPECT_EQ(box->slider.GetPos(), c.dragged_to) << c.scale;
        EXPECT_EQ(box->get_item_text(), c.shown) << c.scale;
        // OK stores the value itself, so save() is not needed before the variable is compared.
        dialog_->OnOK();
        dialog_ = nullptr;
        EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_scale"), c.stored) << c.scale;
        // Opened again, the slider stands where it was left.
        box = open(controls);
        ASSERT_NE(box, nullptr);
        // This checks the inverse mapping: the stored value alone must lead back to the dragged
        // position.
        EXPECT_EQ(box->slider.GetPos(), c.dragged_to) << c.scale;
        dialog_->OnCancel();
        dialog_ = nullptr;
    }
}

TEST_F(ValueBox, LabelsStandReadableLeftOfSlidersAndValueBoxes) {
    for (const char* controls : {R"(slider { sid = "v"; label = "Opacity"; })",
                                 R"(slider { sid = "v"; label = "Opacity"; use_value_box = 0; })",
                                 R"(value_box { sid = "v"; label = "Opacity"; })"}) {
        cl_value_box* box = open(controls);
        ASSERT_NE(box, nullptr);
        // Both the label object and its window are needed, since the measurements below use the
        // window.
        ASSERT_TRUE(box->label && box->label->m_hWnd) << controls;
        CRect label, control;
        box->label->GetWindowRect(&label);
        box->GetWindowRect(&control);
        HDC hdc = GetDC(box->label->m_hWnd);
        // The label's own font is selected before measuring. Otherwise the width would be that of
        // the device context's default font.
        SelectObject(hdc, HGDIOBJ(box->label->SendMessage(WM_GETFONT)));
        SIZE text{0, 0};
        GetTextExtentPoint32(hdc, "Opacity", 7, &text);
        ReleaseDC(box->label->m_hWnd, hdc);
        // A label narrower than its text would be cut off.
        EXPECT_GE(label.Width(), text.cx) << controls;
        EXPECT_LE(label.right, control.left) << controls;
        // A plain value box has no slider window, so the width of the bar is checked for the two
        // sliders only.
        if (box->slider.m_hWnd) {
            CRect bar;
            box->slider.GetWindowRect(&bar);
            EXPECT_GE(bar.Width(), 40) << controls;
        }
        dialog_->OnCancel();
        dialog_ = nullptr;
    }
}

// A slider gives two tab stops, its number field and then its bar, while a value box gives one.
TEST_F(ValueBox, TabReachesTheNumberFieldsAndTheSliderBarAndTypedDigitsLandThere) {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_double("rquimb_t_first", 1, 1);
    globals.set_global_double("rquimb_t_slid", 10, 1);
    cl_value_box* box = open(R"(value_box { sid = "v"; format = "F"; global = "rquimb_t_first"; }
        slider { sid = "s"; global = "rquimb_t_slid"; min_value = 0; max_value = 100; })");
    ASSERT_NE(box, nullptr);
    auto* slider = dynamic_cast<cl_value_box*>(dialog_->get_control("s"));
    ASSERT_NE(slider, nullptr);
    HWND window = dialog_->m_hWnd;
    // The tab stops in order, each a window the person sees and types into.
    const HWND stops[] = {slider->edit.m_hWnd, slider->slider.m_hWnd, dialog_->get_control("IDOK")->m_hWnd,
                          dialog_->get_control("IDCANCEL")->m_hWnd, box->edit.m_hWnd};
    // The walk starts in the first field, so the list begins with the stop after it and ends with
    // the return to it from Cancel.
    SetFocus(box->edit.m_hWnd);
    for (HWND expected : stops) {
        user_press_key(window, VK_TAB);
        EXPECT_EQ(GetFocus(), expected);
    }
    // Shift+Tab in the first field wraps backwards to Cancel, and the Tab after it returns to the
    // field for typing.
    user_press_key(window, VK_TAB, key_shift);
    EXPECT_EQ(GetFocus(), dialog_->get_control("IDCANCEL")->m_hWnd);
    user_press_key(window, VK_TAB);
    // The typed digits must replace the text that Tab arrived at. Added to the shown 1 they would
    // not give 42.
    user_type_keys(window, "42");
    user_press_key(window, VK_TAB);
    user_type_keys(window, "7");
    user_press_key(window, VK_TAB);
    // The focus is on the bar by now, and the arrow key moves it one position on from the typed 7.
    user_press_key(window, VK_RIGHT);
    save();
    EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_first"), 42);
    EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_slid"), 8) << "typed 7, then one step right on the bar";
}
