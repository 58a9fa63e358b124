/*
 * Checks how attribute definitions travel between the Ruby model, the application's attribute list
 * and the files made from it. save_report_fields_in_sketchup writes a list into the model's
 * dictionary inside one operation, and fill_report_fields_array reads it back, adding the built-in
 * attributes and those named in global variables. The fixture gives each test a new model, whose
 * recorded operations and dictionary are inspected through ruby_eval. Other tests fill the
 * application's own list directly to check the report order and the CSV file. Global variables and
 * the temporary folder are shared state, so tests set the values and remove the files they depend
 * on.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "bridge/ruby_protect.h"
#include "bridge/ruby_values.h"
#include "core/folders.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "reports/attribute_list_columns.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"
#include "testkit.h"

namespace {

// Opens in binary mode so that "\r\n" line ends are compared byte for byte. A file that can't be
// opened reads as an empty string.
std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ModelAttributes : public ::testing::Test {
protected:
    // Traces are switched on after the reset because traced() searches the debug lines. The new
    // model starts without definitions and without recorded operations.
    void SetUp() override {
        testkit::reset_tracing();
        testkit::clear_captures();
        trace_settings().show_traces_in_release = true;
        ruby_eval("Sketchup.active_model = Sketchup::Model.new");
    }
    void TearDown() override { testkit::reset_tracing(); }

    // Matches anywhere within a line, so callers give only the part of the message they care
    // about.
    static bool traced(const char* text) {
        for (const CString& line : testkit::debug_lines())
            if (line.Find(text) >= 0) return true;
        return false;
    }
    static std::vector<CString> names(const cl_report_data& list) {
        std::vector<CString> out;
        for (const cl_report_field& field : list.fields) out.push_back(field.sname);
        return out;
    }
    // The reference points into the list and lasts only as long as its fields are left alone. An
    // unknown name records a failure and yields a static placeholder, so the caller's checks carry
    // on without a dangling reference. The comparison is exact: "COST" doesn't find "cost".
    static const cl_report_field& named(const cl_report_data& list, const char* name) {
        for (const cl_report_field& field : list.fields)
            if (field.sname == name) return field;
        static cl_report_field missing("missing");
        ADD_FAILURE() << "no definition " << name;
        return missing;
    }
    // Sorted by key, so two dictionaries with the same content give the same text whatever order
    // they were written in.
    static std::string dictionary() {
        VALUE text = ruby_eval("Sketchup.active_model.attribute_dictionaries['kvs_attribute_definitions'].to_h"
                               ".sort.inspect");
        return text == Qundef ? "" : std::string(RSTRING_PTR(text), RSTRING_LEN(text));
    }
    // Leaves out the set_attribute entries, whose number depends on the definitions, and keeps the
    // calls that frame them: start, delete and commit or abort.
    static std::string operations() {
        VALUE text = ruby_eval("Sketchup.active_model.operations.reject { |op| op[0] == :set_attribute }.inspect");
        return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
    }
};

// Filling a list from an empty model also writes to that model: the built-ins are stored in one
// committed operation, after the old dictionary has been deleted.
TEST_F(ModelAttributes, EmptyModelGetsTheBuiltInsAndKeepsThem) {
    cl_report_data list;
    get_quimbelorn_app().fill_report_fields_array(list);
    EXPECT_EQ(names(list), (std::vector<CString>{"$count", "      ", "cost", "description", "extended_cost",
                                                 "$comp_desc", "$layer", "$name"}));
    EXPECT_EQ(named(list, "$layer").ipos, 3);
    EXPECT_EQ(named(list, "extended_cost").extend_from, "cost");
    EXPECT_FALSE(named(list, "description").allow_edit);
    EXPECT_EQ(operations(),
              "[[:start_operation, \"save_kvs_attr_defs\"], [:delete_dictionary, \"kvs_attribute_definitions\"], "
              "[:commit_operation]]");
    EXPECT_EQ(cl_ruby::value_to_int(ruby_eval(
                  "Sketchup.active_model.get_attribute('kvs_attribute_definitions', 'kvs_attr_definitions')")),
              5);
    const std::vector<CString>& align = *attribute_list_columns()[3].choices;
    EXPECT_EQ(align, (std::vector<CString>{" Left", " Right"}));
    // Offers a blank choice and then five of the eight names, each with a leading blank. "$count",
    // the all-blank name and "extended_cost" are left out.
    EXPECT_EQ(*attribute_list_columns()[20].choices,
              (std::vector<CString>{" ", " cost", " description", " $comp_desc", " $layer", " $name"}));
    EXPECT_TRUE(attribute_list_columns()[0].choices->empty());
}

// The three definitions differ on purpose: width sets most of the plain values, finish is a
// calculated list, and depth extends another attribute. Values that come back changed are as much
// part of the contract as those that come back equal.
TEST_F(ModelAttributes, StoreThenRebuildKeepsUserDefinitions) {
    cl_report_data stored;
    cl_report_field width("width");
    width.allow_report = width.allow_view = true;
    // The two titles together hold UTF-8 sequences of two, three and four bytes, so a conversion
    // that handles only some lengths on the way through Ruby shows up.
    width.stitle = "Caf\xc3\xa9";
    width.sformat = "Numeric";
    width.idecimals = 1;
    width.imin_width = 12;
    width.alignment = "Right";
    width.ipos = 5;
    width.blank_if_zero = width.show_total = width.on_instance = width.skip_for_sorting = true;
    // The trailing blank is deliberate: the name has to come back untrimmed.
    width.list_in = "parts ";
    cl_report_field finish("finish");
    finish.allow_edit = true;
    finish.stitle = "\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x99\x82";
    finish.calculation = "DEF:%n%";
    finish.is_list = true;
    cl_report_field depth("depth");
    depth.allow_view = true;
    depth.extend_from = "width";
    depth.skip_if = true;
    stored.fields = {width, finish, depth};
    get_quimbelorn_app().save_report_fields_in_sketchup(stored);

    cl_report_data rebuilt;
    get_quimbelorn_app().fill_report_fields_array(rebuilt);
    const cl_report_field& w = named(rebuilt, "width");
    EXPECT_EQ(w.stitle, "Caf\xc3\xa9");
    EXPECT_EQ(w.sformat, "Numeric");
    EXPECT_EQ(w.idecimals, 1);
    EXPECT_EQ(w.imin_width, 12);
    EXPECT_EQ(w.alignment, "Right");
    EXPECT_EQ(w.ipos, 5);
    EXPECT_TRUE(w.allow_report && w.allow_view && !w.allow_edit);
    EXPECT_TRUE(w.blank_if_zero && w.show_total && w.on_instance && w.skip_for_sorting);
    EXPECT_EQ(w.list_in, "parts ");
    const cl_report_field& f = named(rebuilt, "finish");
    EXPECT_EQ(f.stitle, "\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x99\x82");
    EXPECT_EQ(f.calculation, "DEF:%n%");
    // Stored as true but read back as false, so the permission to edit doesn't survive for this
    // calculated list.
    EXPECT_FALSE(f.allow_edit);
    // multi_line was not set above; it comes back together with is_list.
    EXPECT_TRUE(f.is_list && f.multi_line);
    const cl_report_field& d = named(rebuilt, "depth");
    EXPECT_EQ(d.extend_from, "width");
    // No format was given for depth. It returns as Boolean with -1 decimals, whereas the plain
    // definition in the dynamic component test below returns as Text.
    EXPECT_EQ(d.sformat, "Boolean");
    EXPECT_EQ(d.idecimals, -1);
    EXPECT_EQ(names(rebuilt)[0], "$count");

    // Reading changes some values, such as the edit flag of finish, so the first dictionary isn't
    // a fair baseline. The one saved after a rebuild is: another read and save must reproduce it
    // exactly, or definitions would drift each time a model is opened.
    get_quimbelorn_app().save_report_fields_in_sketchup(rebuilt);
    std::string first = dictionary();
    cl_report_data again;
    get_quimbelorn_app().fill_report_fields_array(again);
    get_quimbelorn_app().save_report_fields_in_sketchup(again);
    EXPECT_EQ(dictionary(), first);
}

// The failure comes after the old dictionary has been deleted. Aborting the operation lets
// SketchUp undo that deletion, and the error still has to reach the caller as a ruby_error.
TEST_F(ModelAttributes, FailedStoreAbortsTheOperation) {
    cl_report_data list;
    list.fields.emplace_back("width");
    list.fields[0].allow_view = true;
    ruby_eval("Sketchup.active_model.fail_on_set_attribute = true");
    EXPECT_THROW(get_quimbelorn_app().save_report_fields_in_sketchup(list), ruby_error);
    EXPECT_EQ(operations(),
              "[[:start_operation, \"save_kvs_attr_defs\"], [:delete_dictionary, \"kvs_attribute_definitions\"], "
              "[:abort_operation]]");
}

// Names are matched without regard to case when built-ins are added. The user's "COST" keeps the
// built-in "cost" out, and extended_cost must then refer to the user's spelling.
TEST_F(ModelAttributes, UserCostReplacesTheBuiltInCost) {
    cl_report_data stored;
    stored.fields.emplace_back("COST");
    stored.fields[0].allow_report = true;
    get_quimbelorn_app().save_report_fields_in_sketchup(stored);
    cl_report_data list;
    get_quimbelorn_app().fill_report_fields_array(list);
    EXPECT_EQ(named(list, "extended_cost").extend_from, "COST");
    for (const cl_report_field& field : list.fields) EXPECT_NE(field.sname, "cost");
}

// Attributes named in global variables join the list unless a definition of that name exists,
// compared without regard to case. The stored "dc: Lenx" and the built-in cost are there to meet
// "lenx" and "COST".
TEST_F(ModelAttributes, WallAndDynamicComponentAttributesAreAdded) {
    cl_report_data stored;
    stored.fields.emplace_back("dc: Lenx");
    stored.fields[0].allow_view = true;
    get_quimbelorn_app().save_report_fields_in_sketchup(stored);
    cl_global_variable_array& globals = get_global_variables();
    // The blanks around the name are trimmed, and the title checked below is the name with a
    // capital first letter.
    globals.set_global_String("squimb_report_wall_att_name1", " finish ");
    globals.set_global_String("squimb_report_wall_att_name2", "COST");
    struct {
        const char* name;
        const char* units;
    } dc[] = {{"lenx", "CENTIMETERS"}, {"leny", "INTEGER"}, {"price", "DOLLARS"}, {"span", "FURLONGS"},
              {"count", "INTEGER"}};
    // The variables are numbered from 1, so the last entry, at index 4, uses name5 and units5 and
    // belongs to the label5 set below.
    for (int i = 0; i < 5; ++i) {
        globals.set_global_String(format_text("squimb_report_dc_att_name%d", i + 1), dc[i].name);
        globals.set_global_String(format_text("squimb_report_dc_att_units%d", i + 1), dc[i].units);
    }
    globals.set_global_String("squimb_report_dc_att_label5", "How many");
    cl_report_data list;
    get_quimbelorn_app().fill_report_fields_array(list);

    const cl_report_field& finish = named(list, "finish");
    EXPECT_EQ(finish.stitle, "Finish");
    EXPECT_TRUE(finish.allow_view && finish.allow_edit && !finish.allow_report);
    EXPECT_EQ(named(list, "DC: lenx").sformat, "Text");  // an existing definition is only renamed
    // leny and count share the unit INTEGER, yet one becomes Database and the other Numeric with 0
    // decimals, so the unit alone doesn't decide the format.
    EXPECT_EQ(named(list, "DC: leny").sformat, "Database");
    EXPECT_EQ(named(list, "DC: price").sformat, "Currency");
    EXPECT_EQ(named(list, "DC: price").idecimals, 2);
    // A unit that isn't known falls back to Text and leaves a trace line, checked below, but the
    // attribute is still added.
    EXPECT_EQ(named(list, "DC: span").sformat, "Text");
    EXPECT_EQ(named(list, "DC: span").stitle, "Span");
    EXPECT_EQ(named(list, "DC: count").sformat, "Numeric");
    EXPECT_EQ(named(list, "DC: count").idecimals, 0);
    // A label variable takes precedence over the title made from the name, which span shows just
    // above.
    EXPECT_EQ(named(list, "DC: count").stitle, "How many");
    EXPECT_TRUE(traced("DC Unit not known: FURLONGS"));
    EXPECT_TRUE(traced("ADD REPORT FIELD: finish"));
    // COST was already present as the built-in cost, so nothing was added and nothing traced.
    EXPECT_FALSE(traced("ADD REPORT FIELD: COST"));
}

// The sorted result holds indexes into list.fields, and the return value is their number. A
// position of -1 means none was chosen, which doesn't send the field to the end: b and d follow a
// at 2 but stay ahead of e at 9.
TEST_F(ModelAttributes, ReportOrderFollowsThePositions) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    cl_report_data& list = app.attribute_list();
    // This is the application's own list, not a copy, so whatever it already holds has to go
    // first.
    list.fields.clear();
    struct {
        const char* name;
        int ipos;
        bool suppressed;
    } cases[] = {{"a", 2, false}, {"b", -1, false}, {"c", 0, false}, {"d", -1, false}, {"e", 9, false},
                 {"f", 1, true}};
    for (const auto& c : cases) {
        list.fields.emplace_back(c.name);
        list.fields.back().allow_report = true;
        list.fields.back().ipos = c.ipos;
        list.fields.back().suppress_from_report = c.suppressed;
    }
    // Has a blank name and is allowed in reports, yet it appears in neither result: the counts are
    // 5 and 6 for seven fields.
    list.fields.emplace_back("  ");
    list.fields.back().allow_report = true;
    EXPECT_EQ(app.get_sorted_report_field_indexes(false), 5);
    EXPECT_EQ(app.sorted_field_indexes, (std::vector<int>{2, 0, 1, 3, 4}));
    // With true the suppressed f is included as well, and its position 1 puts index 5 between c at
    // 0 and a at 2.
    EXPECT_EQ(app.get_sorted_report_field_indexes(true), 6);
    EXPECT_EQ(app.sorted_field_indexes, (std::vector<int>{2, 5, 0, 1, 3, 4}));
}

TEST_F(ModelAttributes, AttributeCsvMatchesTheFixture) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    cl_report_field cost("  cost ");
    cost.allow_report = true;
    // The comma forces the title to be quoted, or it would spill into the Type column.
    cost.stitle = "Cost, total";
    cost.sformat = "Currency";
    cost.idecimals = 2;
    cost.imin_width = 8;
    cost.alignment = "Right";
    cost.blank_if_zero = true;
    cl_report_field description("description");
    description.allow_report = true;
    description.ipos = 0;
    description.stitle = " Description";
    description.calculation = "DEF:%n%";
    description.do_substitutions = description.multi_line = true;
    cl_report_field listed("parts");
    listed.allow_report = true;
    listed.list_in = "cost";
    cl_report_field hidden("hidden");
    hidden.allow_report = hidden.suppress_from_report = true;
    app.attribute_list().fields = {cost, description, listed, hidden};
    app.write_attribute_csv();
    // The writer publishes the path in this global variable, and the test reads the file from
    // there.
    CString path = get_global_variables().get_global_String("skvs_quimb_attdef");
    EXPECT_EQ(path, get_temporary_directory() + "KVS_quimb_attdef.csv");
    EXPECT_EQ(read_file(path), read_file(QUIMBELORN_SOURCE_DIR "/tests/fixtures/attributes/attdef.csv"));

    // A field with list_in set gets no line of its own, so only the header remains. That also
    // shows that the file is replaced, not appended to.
    app.attribute_list().fields = {listed};
    app.write_attribute_csv();
    EXPECT_EQ(read_file(path),
              "Attribute,Label,Type,Decimal,MinWidth,Blank,Alignment,Substitutions,Calculation,Multi_Line,Is_List\r\n");
}

// The scripts split the file by the CSV rules the library reads: any name keeps its line
// and its column.
TEST_F(ModelAttributes, AttributeCsvKeepsEveryNameInItsOwnField) {
    // Each name attacks a different rule: the separator, quotes inside the text, a line break
    // inside a field, a backslash at the end, a lone quote, and separators with nothing between
    // them.
    const char* const hostile[] = {"width, left", "the \"best\" one", "two\r\nlines", "slash\\", "\"", ",,"};
    cl_quimbelorn_app& app = get_quimbelorn_app();
    cl_report_data& list = app.attribute_list();
    list.fields.clear();
    for (int i = 0; i < int(std::size(hostile)); ++i) {
        list.fields.emplace_back(hostile[i]);
        list.fields.back().allow_report = true;
        // Rising positions make the lines come out in array order, which the reading loop relies
        // on.
        list.fields.back().ipos = i;
        list.fields.back().stitle = "Title";
    }
    app.write_attribute_csv();
    cl_input_file file;
    ASSERT_TRUE(file.open(get_global_variables().get_global_String("skvs_quimb_attdef")));
    CString line;
    // Skips the header line.
    ASSERT_TRUE(file.ReadString(line));
    for (const char* name : hostile) {
        // One ReadString has to return the whole record, even for the name with a line break in
        // it. Otherwise every later name would be read from the wrong line.
        ASSERT_TRUE(file.ReadString(line)) << name;
        // Each call takes one field off the front of the line, so the second call returns the
        // title.
        EXPECT_EQ(cl_input_file::read_field_csv(line), name);
        EXPECT_EQ(cl_input_file::read_field_csv(line), "Title") << name;
    }
    EXPECT_FALSE(file.ReadString(line));
}

// The file's finish is added beside the model's own cost, which keeps its title. The answer of the
// call tells only whether a settings file was read: it is false the first time, although the
// attributes were loaded.
TEST_F(ModelAttributes, DefaultAttributeFileMergesIntoTheModelsDefinitions) {
    cl_report_data stored;
    stored.fields.emplace_back("cost");
    stored.fields[0].stitle = "Price";
    stored.fields[0].allow_report = true;
    get_quimbelorn_app().save_report_fields_in_sketchup(stored);
    CString project = get_temporary_directory() + "default_project";
    // The temporary directory may still hold this project from an earlier run, and a leftover
    // Settings/default.qbs would turn the first answer into true.
    std::filesystem::remove_all(project.c_str());
    ASSERT_TRUE(make_directory_path(project + "/Attributes"));
    {
        // The enclosing block closes the stream, so the content is on disk before the call reads
        // it.
        std::ofstream out((project + "/Attributes/default.qba").c_str(), std::ios::binary);
        out << "START_ATT,finish\r\nsname,finish\r\nallow_view,1\r\nEND_ATT,finish\r\n";
    }
    get_global_variables().set_global_String("scomm_project_folder", project);
    EXPECT_EQ(ruby_eval("Quimbelorn.new.dll_call_load_default_settings"), Qfalse);
    EXPECT_TRUE(traced("Get default attributes:"));

    cl_report_data list;
    get_quimbelorn_app().fill_report_fields_array(list);
    EXPECT_TRUE(named(list, "finish").allow_view);
    EXPECT_EQ(named(list, "cost").stitle, "Price");

    // With a default settings file as well the call reads it and answers true.
    ASSERT_TRUE(make_directory_path(project + "/Settings"));
    // The unnamed stream is destroyed at the end of this statement, which flushes the file before
    // the call below.
    std::ofstream((project + "/Settings/default.qbs").c_str(), std::ios::binary) << "GLOBAL;sdefault_marker;read\r\n";
    EXPECT_EQ(ruby_eval("Quimbelorn.new.dll_call_load_default_settings"), Qtrue);
    EXPECT_EQ(get_global_variables().get_global_String("sdefault_marker"), "read");
    // The list was filled before the second call. cost kept its title "Price" in it but not the
    // allow_report it was stored with.
    EXPECT_FALSE(named(list, "cost").allow_report);
}

// Filling a list also copies the project's settings file, <folder>/<base name>_settings.csv, to
// quimb_settings.csv in the temporary directory. A missing file gives exactly one error naming the
// full path.
TEST_F(ModelAttributes, RebuildCopiesTheProjectSettingsOrReportsThemMissing) {
    CString folder = get_temporary_directory() + "settings_project";
    ASSERT_TRUE(make_directory_path(folder));
    // A file left by an earlier run would hide the error expected first.
    std::remove(folder + "/house_settings.csv");
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("skvreports_project_full_path", folder);
    globals.set_global_String("skvreports_project_base_name", "house");
    cl_report_data list;
    get_quimbelorn_app().fill_report_fields_array(list);
    // Stops the test here if the count is wrong, because the next line indexes the first report.
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    EXPECT_EQ(testkit::error_reports()[0].message, "Settings file not found: " + folder + "/house_settings.csv");

    {
        std::ofstream out((folder + "/house_settings.csv").c_str(), std::ios::binary);
        out << "a,b\r\n";
    }
    // Drops the expected error, so that the check below sees only what the second fill reports.
    testkit::clear_captures();
    get_quimbelorn_app().fill_report_fields_array(list);
    EXPECT_TRUE(testkit::error_reports().empty());
    EXPECT_EQ(read_file(get_temporary_directory() + "quimb_settings.csv"), "a,b\r\n");
}

}  // namespace
