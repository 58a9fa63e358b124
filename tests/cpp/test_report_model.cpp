/*
 * Checks the application object's starting values, the copying of project texts from the global
 * variables into the application data, and the building of a report. A report is started with a
 * column count and given its columns; then a row is started, filled cell by cell and added. The
 * Ruby methods and the plain functions work on the same application object, which outlives a test,
 * so the report tests start a new report before they look at one.
 */
#include <gtest/gtest.h>

#include "core/application_data.h"
#include "globals/global_array.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"

namespace {

std::vector<CString> cells_of(const cl_kvreports_record& row) { return row.cells; }

TEST(ApplicationObject, StartsWithItsDefaults) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    // The font arrays run in parallel: one index stands for the same report font in each of them,
    // so their sizes must agree.
    for (size_t size : {app.font_faces.size(), app.font_heights.size(), app.font_weights.size(),
                        app.font_italics.size(), app.font_underlines.size(), app.font_strikeouts.size(),
                        app.font_colours.size(), app.report_fonts.size()})
        EXPECT_EQ(size, 8u);
    EXPECT_EQ(app.azimuth, -45);
    EXPECT_EQ(app.elevation, -45);
    EXPECT_EQ(app.rotation, 0.0);
    EXPECT_EQ(app.place_adjacent_direction, 0);
    EXPECT_FALSE(app.place_adjacent_mode);
    EXPECT_EQ(app.vertical_mode, 2);
    EXPECT_EQ(app.get_application_name(), "Quimbelorn");
}

TEST(ApplicationObject, SetClientCopiesTheProjectTextsEachTime) {
    cl_global_variable_array& globals = get_global_variables();
    const char* names[] = {"skvreports_project_title", "skvreports_author", "skvreports_project_url",
                           "skvreports_project_copyright", "skvreports_support_email_name",
                           "skvreports_support_email_address"};
    // The second round shows that the texts are copied at each call and not only when they are
    // still unset.
    for (const char* round : {"one", "two"}) {
        // A text carries its round and its own variable's name, such as "one skvreports_author",
        // so a value from the wrong variable or the earlier round is noticed.
        for (const char* name : names) globals.set_global_String(name, format_text("%s %s", round, name));
        ASSERT_EQ(ruby_eval("Quimbelorn.new.dll_call_set_client"), Qtrue);
        cl_application_data& identity = get_application_data();
        EXPECT_EQ(identity.product_name, format_text("%s skvreports_project_title", round));
        EXPECT_EQ(identity.vendor, format_text("%s skvreports_author", round));
        EXPECT_EQ(identity.url, format_text("%s skvreports_project_url", round));
        EXPECT_EQ(identity.copyright, format_text("%s skvreports_project_copyright", round));
        EXPECT_EQ(identity.support_mail_name, format_text("%s skvreports_support_email_name", round));
        EXPECT_EQ(identity.support_mail_address, format_text("%s skvreports_support_email_address", round));
    }
}

TEST(ApplicationObject, ProjectTitleCannotNameAnotherFolder) {
    struct {
        const char* title;
        // Slashes and backslashes turn into "-", so "../../etc/x" becomes the single name
        // "..-..-etc-x", where the dots no longer lead upwards. A title of just ".." has no
        // separator to replace and becomes "__", while the dot in "My.Project" stays.
        const char* product_name;
    } cases[] = {{"../../etc/x", "..-..-etc-x"}, {"a\\b", "a-b"}, {"..", "__"}, {"My.Project", "My.Project"}};
    for (const auto& c : cases) {
        get_global_variables().set_global_String("skvreports_project_title", c.title);
        ASSERT_EQ(ruby_eval("Quimbelorn.new.dll_call_set_client"), Qtrue);
        EXPECT_EQ(get_application_data().product_name, c.product_name) << c.title;
    }
}

TEST(ReportModel, RubyCallsFillColumnsAndRows) {
    // Announces three columns but defines two, adds the first row twice without starting a new
    // one, and gives the last row five cells.
    ASSERT_EQ(ruby_eval("q = Quimbelorn.new; q.dll_call_start_report(3);"
                        "q.dll_call_add_attribute_field('cost', 'Cost', 'Currency', 2, 10, true, 'Right');"
                        "q.dll_call_add_attribute_field('n', 'N', 'numeric', 0, 0, 'y', 'left');"
                        "q.dll_call_start_report_row;"
                        "q.dll_call_add_attribute_field_to_report_row('  &nbsp;A&nbsp;  ');"
                        "q.dll_call_add_report_row;"
                        "q.dll_call_add_report_row;"
                        "q.dll_call_start_report_row;"
                        "5.times { |i| q.dll_call_add_attribute_field_to_report_row(i) };"
                        "q.dll_call_add_report_row"),
              Qtrue);
    cl_quimbelorn_app& app = get_quimbelorn_app();
    EXPECT_EQ(app.report_column_count, 3);
    ASSERT_EQ(app.report.columns.size(), 2u);
    const cl_kvreports_field& cost = app.report.columns[0];
    EXPECT_EQ(cost.name, "cost");
    EXPECT_EQ(cost.title, "Cost");
    EXPECT_EQ(cost.type_code, 2);
    EXPECT_EQ(cost.decimals, 2);
    EXPECT_EQ(cost.min_width, 10);
    // The Ruby value true arrives as text.
    EXPECT_EQ(cost.total_flag, "true");
    EXPECT_EQ(cost.alignment, "Right");
    EXPECT_TRUE(cost.switch_1 && cost.switch_2);
    // 'numeric' in small letters is not the known name "Numeric", so it gets 1, the code of
    // "Other".
    EXPECT_EQ(app.report.columns[1].type_code, 1);
    ASSERT_EQ(app.report.rows.size(), 3u);
    // A row with too few cells is filled with empty ones up to the announced count of 3, not to
    // the 2 columns defined.
    EXPECT_EQ(cells_of(app.report.rows[0]), (std::vector<CString>{"A", "", ""}));
    // Adding the row left it in place, so the second call added it once more.
    EXPECT_EQ(cells_of(app.report.rows[1]), cells_of(app.report.rows[0]));
    // Surplus cells are kept, five against three announced, and Ruby numbers become text.
    EXPECT_EQ(cells_of(app.report.rows[2]), (std::vector<CString>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(app.report.rows[0].owner, &app.report);
}

TEST(ReportModel, CellTextsLoseOneBlankEntityAtEachEnd) {
    // Outer blanks go first, then one "&nbsp;" at either end. So "&nbsp;&nbsp;A" keeps its second
    // entity, a lone "&nbsp;" leaves an empty text, and "&NBSP;" stays because the match is exact
    // in case.
    struct {
        const char* value;
        const char* stored;
    } cases[] = {{"  &nbsp;A&nbsp;  ", "A"}, {"&nbsp;&nbsp;A", "&nbsp;A"}, {"&NBSP;A&NBSP;", "&NBSP;A&NBSP;"},
                 {"&nbsp;", ""}, {" B ", "B"}};
    // With no columns announced a row is not filled up, so it holds just the one cell added.
    start_report(0);
    for (const auto& c : cases) {
        start_report_row();
        add_report_cell(c.value);
        add_report_row();
        ASSERT_EQ(get_quimbelorn_app().report.rows.back().cells.size(), 1u) << c.value;
        EXPECT_EQ(get_quimbelorn_app().report.rows.back().cells[0], c.stored) << c.value;
    }
}

TEST(ReportModel, StartingAgainEmptiesTheReport) {
    start_report(2);
    add_report_column("a", "A", "Text", -1, 0, "n", "left");
    start_report_row();
    // Adds a row without cells; one column and one row are enough to show that the next start
    // removes both.
    add_report_row();
    start_report(1);
    cl_quimbelorn_app& app = get_quimbelorn_app();
    EXPECT_TRUE(app.report.columns.empty());
    EXPECT_TRUE(app.report.rows.empty());
    EXPECT_EQ(app.report_column_count, 1);
}

TEST(ReportModel, TypeCodesAreCaseSensitive) {
    struct {
        const char* name;
        int code;
    } cases[] = {{"Text", 0}, {"Other", 1}, {"Currency", 2}, {"Numeric", 3}, {"Database", 4}, {"Boolean", 5},
                 {"numeric", 1}, {"", 1}};
    // A name that is not known, including the empty one, gets the same code 1 as "Other" and is
    // not reported as an error.
    for (const auto& c : cases) EXPECT_EQ(report_type_code(c.name), c.code) << c.name;
}

}  // namespace
