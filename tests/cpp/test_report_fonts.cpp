/*
 * Checks how the application's parallel font arrays, its font records and the global variables are
 * kept in step. Saving carries the arrays into the records and the variables; loading a record
 * takes a variable's value into the record and back into the array. The application object and the
 * variable store are shared with other tests, so the fixture copies the arrays and records before
 * a test and writes them back after it.
 */
#include <gtest/gtest.h>

#include "globals/global_array.h"
#include "reports/quimbelorn_app.h"

namespace {

// Puts the application's fonts and their variables back as they were, for the tests after.
class ReportFonts : public ::testing::Test {
protected:
    // Underlines and strikeouts are not copied, so a test of this fixture that changes them must
    // put them back itself.
    void SetUp() override {
        const cl_quimbelorn_app& app = get_quimbelorn_app();
        faces_ = app.font_faces, heights_ = app.font_heights;
        weights_ = app.font_weights, italics_ = app.font_italics;
        colours_ = app.font_colours;
        fonts_ = app.report_fonts;
    }
    void TearDown() override {
        cl_quimbelorn_app& app = get_quimbelorn_app();
        app.font_faces = faces_, app.font_heights = heights_;
        app.font_weights = weights_, app.font_italics = italics_;
        app.font_colours = colours_;
        app.report_fonts = fonts_;
        // Has to come last: the variables were not copied, and are written again from the arrays
        // just put back.
        save_report_fonts();
    }

private:
    std::vector<CString> faces_, heights_;
    std::vector<int> weights_, italics_;
    std::vector<COLORREF> colours_;
    std::vector<cl_report_font> fonts_;
};

TEST_F(ReportFonts, StartUpFillsTheArraysWithTheDefaults) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    EXPECT_EQ(app.font_heights, (std::vector<CString>{"20", "16", "12", "14", "12", "12", "12", "10"}));
    EXPECT_EQ(app.font_weights, (std::vector<int>{700, 700, 400, 700, 400, 400, 700, 400}));
    EXPECT_EQ(app.font_italics, (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(app.font_colours, (std::vector<COLORREF>{RGB(0, 0, 128), 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(app.font_faces, std::vector<CString>(8, "Arial"));
    EXPECT_EQ(app.report_fonts[7].name, "field");
    EXPECT_EQ(app.report_fonts[7].index, 7);
    cl_global_variable_array& globals = get_global_variables();
    // A COLORREF keeps blue in its third byte, so RGB(0, 0, 128) is 128 * 65536 = 8388608.
    EXPECT_EQ(globals.get_global_int("iquimb_font_font_title_color"), 8388608);
    EXPECT_EQ(globals.get_global_save_type("squimb_font_font_title_face"), 3);
}

TEST_F(ReportFonts, SavingCopiesTheArraysIntoTheVariables) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    app.font_colours[REPORT_FONT_TITLE] = RGB(200, 10, 20);
    app.font_faces[REPORT_FONT_HEADER] = "Courier";
    app.font_heights[REPORT_FONT_FIELD] = "9.5";
    app.font_italics[REPORT_FONT_BODY] = 1;
    save_report_fonts();
    cl_global_variable_array& globals = get_global_variables();
    EXPECT_EQ(globals.get_global_int("iquimb_font_font_title_color"), int(RGB(200, 10, 20)));
    EXPECT_EQ(globals.get_global_String("squimb_font_font_header_face"), "Courier");
    // Header and heading are two fonts with similar names; changing one must not reach the other.
    EXPECT_EQ(globals.get_global_String("squimb_font_font_heading_face"), "Arial");
    // The array holds heights as text, the variable and the record as whole numbers: "9.5" is cut
    // to 9, not rounded.
    EXPECT_EQ(globals.get_global_int("iquimb_font_font_field_height"), 9);
    EXPECT_EQ(globals.get_global_int("iquimb_font_font_body_ital"), 1);
    EXPECT_EQ(app.report_fonts[REPORT_FONT_FIELD].height, 9);
}

TEST_F(ReportFonts, LoadingKeepsValuesTheStoreAlreadyHolds) {
    get_global_variables().set_global_int("iquimb_font_font_intro_weight", 700, 3);
    // Loading into a copy is enough, as it also writes the weight into the application's own
    // array, which the last check reads.
    cl_report_font intro = get_quimbelorn_app().report_fonts[REPORT_FONT_INTRO];
    intro.load_from_globals();
    EXPECT_EQ(intro.weight, 700);
    EXPECT_EQ(get_quimbelorn_app().font_weights[REPORT_FONT_INTRO], 700);
}

}  // namespace
