/*
 * Checks how attribute definitions travel through their two carriers: the attribute file, and the
 * global variables that hold a definition while it is being added or edited. The file tests save a
 * list, load it into another one and compare, or write a file by hand to see how odd, missing or
 * differently encoded content is treated. They judge the outcome by the loaded fields and by the
 * captured trace lines and error reports, so tracing has to be switched on before a load. The
 * remaining tests cover the format and alignment codes and the tidying done when a definition is
 * read back from the globals.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/folders.h"
#include "core/trace.h"
#include "encoded_texts.h"
#include "globals/global_array.h"
#include "reports/attribute_definitions.h"
#include "ruby_test_support.h"
#include "testkit.h"

namespace {

// Gives each file test a path of its own, empty captures and a fresh Ruby model, so that trace
// lines and error reports counted in a test come from that test alone.
class AttributeFile : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_tracing();
        testkit::clear_captures();
        // The tests look for trace lines, so traces must be shown in release builds as well.
        // TearDown resets this setting.
        trace_settings().show_traces_in_release = true;
        ruby_eval("Sketchup.active_model = Sketchup::Model.new");
        // Tests run in parallel: each has a file of its own.
        path = get_temporary_directory() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".qba";
    }
    // Searches the captured lines for a part of the text, so a caller can leave out whatever
    // surrounds the message.
    static bool traced(const char* text) {
        for (const CString& line : testkit::debug_lines())
            if (line.Find(text) >= 0) return true;
        return false;
    }
    void write_file(const char* text) {
        // Binary mode writes line ends exactly as given, which matters because the tests mix
        // "\r\n" and "\n" on purpose.
        std::ofstream out(path.c_str(), std::ios::binary);
        out << text;
    }
    void TearDown() override { testkit::reset_tracing(); }
    CString path;
};

// Every property set away from its default, with texts that need quoting.
cl_report_field awkward_field() {
    // The name holds a comma, which also separates key from value in the file, and quotes. The
    // title adds a line break, the calculation a "\r\n", and list_in is a single quote character,
    // so a reader that splits naively at commas or line ends would fail here.
    cl_report_field field("odd, \"name\"");
    field.suppress_from_report = field.allow_report = field.allow_view = field.allow_edit = true;
    field.stitle = "Title, with \"quotes\"\nand a second line";
    field.alignment = "Right";
    field.sformat = "Currency";
    field.idecimals = 3;
    field.imin_width = 17;
    field.show_total = field.blank_if_zero = field.do_substitutions = field.on_instance = true;
    field.skip_if = field.no_drill = field.is_list = field.skip_for_sorting = field.multi_line = true;
    field.extend_from = "cost";
    field.calculation = "a\r\nb,c";
    field.list_in = "\"";
    // A position other than -1 is set so that finding -1 after loading proves the position is not
    // carried over.
    field.ipos = 4;
    return field;
}

// The arguments are not interchangeable: b must be the definition that was read back, because its
// position has to be -1, while the position of a is not looked at. A new property of
// cl_report_field needs a line here, or its loss would go unnoticed.
void expect_same_except_position(const cl_report_field& a, const cl_report_field& b) {
    EXPECT_EQ(a.sname, b.sname);
    EXPECT_EQ(b.ipos, -1);
    EXPECT_EQ(a.suppress_from_report, b.suppress_from_report);
    EXPECT_EQ(a.allow_report, b.allow_report);
    EXPECT_EQ(a.allow_view, b.allow_view);
    EXPECT_EQ(a.allow_edit, b.allow_edit);
    EXPECT_EQ(a.stitle, b.stitle);
    EXPECT_EQ(a.alignment, b.alignment);
    EXPECT_EQ(a.sformat, b.sformat);
    EXPECT_EQ(a.idecimals, b.idecimals);
    EXPECT_EQ(a.imin_width, b.imin_width);
    EXPECT_EQ(a.show_total, b.show_total);
    EXPECT_EQ(a.blank_if_zero, b.blank_if_zero);
    EXPECT_EQ(a.extend_from, b.extend_from);
    EXPECT_EQ(a.do_substitutions, b.do_substitutions);
    EXPECT_EQ(a.on_instance, b.on_instance);
    EXPECT_EQ(a.skip_if, b.skip_if);
    EXPECT_EQ(a.no_drill, b.no_drill);
    EXPECT_EQ(a.is_list, b.is_list);
    EXPECT_EQ(a.calculation, b.calculation);
    EXPECT_EQ(a.list_in, b.list_in);
    EXPECT_EQ(a.skip_for_sorting, b.skip_for_sorting);
    EXPECT_EQ(a.multi_line, b.multi_line);
}

TEST_F(AttributeFile, RoundTripKeepsEveryPropertyButThePosition) {
    cl_report_data saved;
    saved.fields.push_back(awkward_field());
    cl_report_field plain("width");
    plain.allow_view = true;
    // Blanks around a title do not survive the trip. The expected copy is changed to "padded"
    // before the second comparison for that reason.
    plain.stitle = "  padded  ";
    saved.fields.push_back(plain);
    ASSERT_TRUE(saved.save_report_data_to_file(path));

    cl_report_data loaded;
    ASSERT_TRUE(loaded.load_report_data_from_file(path));
    ASSERT_EQ(loaded.fields.size(), 2u);
    expect_same_except_position(saved.fields[0], loaded.fields[0]);
    plain.stitle = "padded";
    expect_same_except_position(plain, loaded.fields[1]);
    // Guards the pairing of writer and reader: a property that is saved under a name the loader
    // does not know would leave this trace.
    EXPECT_FALSE(traced("Unknown attribute"));
}

TEST_F(AttributeFile, OnlyBuiltInsAreKeptWithoutViewEditOrReport) {
    cl_report_data saved;
    // None of the four has view, edit or report allowed. "cost" and "$count" come back regardless,
    // while "my_attr" and "DC: width" are dropped somewhere between saving and loading.
    for (const char* name : {"cost", "my_attr", "DC: width", "$count"}) saved.fields.emplace_back(name);
    ASSERT_TRUE(saved.save_report_data_to_file(path));
    cl_report_data loaded;
    ASSERT_TRUE(loaded.load_report_data_from_file(path));
    ASSERT_EQ(loaded.fields.size(), 2u);
    EXPECT_EQ(loaded.fields[0].sname, "cost");
    EXPECT_EQ(loaded.fields[1].sname, "$count");
}

TEST_F(AttributeFile, MergeClearsAbsentDefinitionsAndReportsOddLines) {
    // The first block is sound but for the unknown key "colour", which is traced and skipped, so
    // allow_edit after it still counts. The second block opens as "depth" but names "height",
    // which is an error: the rest of that block, its title and END_ATT, is then treated as stray
    // lines.
    write_file("START_ATT,width\r\nsname,width\r\nblank_if_zero,1\r\ncolour,red\r\nallow_edit,1\r\nEND_ATT,width\n"
               "START_ATT,depth\nsname,height\nstitle,never\nEND_ATT,depth\n");
    cl_report_data list;
    // Both definitions start with view and report allowed, so that the clearing done by the load
    // can be seen.
    for (const char* name : {"width", "other"}) {
        list.fields.emplace_back(name);
        list.fields.back().allow_view = list.fields.back().allow_report = true;
    }
    ASSERT_TRUE(list.load_report_data_from_file(path));
    ASSERT_EQ(list.fields.size(), 3u);
    const cl_report_field& width = list.fields[0];
    EXPECT_TRUE(width.blank_if_zero);
    EXPECT_TRUE(width.allow_edit);
    // The file's block for width does not mention these two flags, so they end up false: a
    // definition from the file replaces the old flags and does not add to them.
    EXPECT_FALSE(width.allow_view || width.allow_report);
    // "other" is not in the file. It stays in the list but loses its flags.
    EXPECT_FALSE(list.fields[1].is_viewed_edited_or_reported());
    // "depth" was added when its block opened, before the bad name was met, so it remains with an
    // empty title.
    EXPECT_EQ(list.fields[2].sname, "depth");
    EXPECT_TRUE(list.fields[2].stitle.IsEmpty());
    EXPECT_TRUE(traced("Unknown attribute field: colour"));
    EXPECT_TRUE(traced("load_report_data_from_file: ADD ATTRIBUTE: depth"));
    EXPECT_TRUE(traced("Unknown attribute file line: stitle"));
    EXPECT_TRUE(traced("Unknown attribute file line: END_ATT"));
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    EXPECT_EQ(testkit::error_reports()[0].message, "Bad sname field: height (depth)");
}

TEST_F(AttributeFile, MissingFileLeavesTheListAlone) {
    cl_report_data list;
    list.fields.emplace_back("width");
    list.fields[0].allow_view = true;
    // A file that cannot be opened returns false before anything is cleared, and without an error
    // report. The flag set above must therefore survive.
    EXPECT_FALSE(list.load_report_data_from_file(get_temporary_directory() + "no_such.qba"));
    EXPECT_TRUE(list.fields[0].allow_view);
    EXPECT_TRUE(testkit::error_reports().empty());
}

TEST(AttributeCodes, FormatAndAlignmentCodes) {
    // Names are matched with their case: "boolean" is not "Boolean" and falls back to code 0, the
    // code of "Text".
    struct {
        const char* format;
        int code;
    } formats[] = {{"Text", 0}, {"Numeric", 1}, {"Database", 2}, {"Currency", 3}, {"Boolean", 4}, {"boolean", 0}};
    for (const auto& c : formats) {
        cl_report_field field("a");
        field.sformat = c.format;
        EXPECT_EQ(field.get_format_code(), c.code) << c.format;
    }
    cl_report_field field("a");
    // A code without a format gives "Text", just as an unknown alignment code, 7 below, gives
    // "Left".
    field.set_format_from_code(9);
    EXPECT_EQ(field.sformat, "Text");
    // Only the exact text "Right" counts as right aligned, so lower-case "right" does not.
    for (const char* alignment : {"left", "right", "Left"}) {
        field.alignment = alignment;
        EXPECT_FALSE(field.is_right_aligned()) << alignment;
    }
    field.set_alignment_from_code(1);
    EXPECT_TRUE(field.is_right_aligned());
    field.set_alignment_from_code(7);
    EXPECT_EQ(field.alignment, "Left");
}

TEST(AddAttrGlobals, PresetThenReadGivesANewDefinition) {
    cl_report_field source("width");
    source.stitle = "kept out";
    source.is_list = true;
    // Presetting ignores the source's own values: neither its name, its title nor is_list may
    // reach the globals. What is read back is a blank definition with view, edit and report
    // allowed.
    source.preset_add_attr_globals();
    cl_report_field read("x");
    read.get_from_add_attr_globals();
    EXPECT_EQ(read.sname, "");
    EXPECT_EQ(read.stitle, "");
    EXPECT_EQ(read.sformat, "Text");
    EXPECT_EQ(read.idecimals, -1);
    EXPECT_EQ(read.imin_width, 0);
    EXPECT_TRUE(read.allow_view && read.allow_edit && read.allow_report);
    EXPECT_FALSE(read.is_list || read.multi_line || read.show_total || read.suppress_from_report);
    EXPECT_EQ(read.alignment, "Left");
}

TEST(AddAttrGlobals, ReadingNormalisesNameTitleAndDecimals) {
    // " Width_X " is trimmed and lowered to "width_x", and its blank title becomes the name with a
    // capital, "Width_x". A "DC: " name keeps its case. Decimals stay at 2 for format 1, Numeric,
    // but turn to -1 for format 4, Boolean.
    struct {
        const char* name;
        int format;
        const char* sname;
        const char* stitle;
        int decimals;
    } cases[] = {{" Width_X ", 1, "width_x", "Width_x", 2}, {"DC: Lenx", 4, "DC: Lenx", "DC: Lenx", -1}};
    cl_global_variable_array& globals = get_global_variables();
    for (const auto& c : cases) {
        // Writes a full definition first, so that globals left by an earlier test or case cannot
        // affect the ones set below.
        cl_report_field("a").put_to_add_attr_globals();
        globals.set_global_String("skv_add_attr_sname", c.name);
        globals.set_global_String("skv_add_attr_stitle", " ");
        globals.set_global_int("ikv_add_attr_format", c.format);
        globals.set_global_int("ikv_add_attr_idecimals", 2);
        globals.set_global_int("ikv_add_attr_just", 1);
        cl_report_field field("x");
        field.get_from_add_attr_globals();
        EXPECT_EQ(field.sname, c.sname);
        EXPECT_EQ(field.stitle, c.stitle);
        EXPECT_EQ(field.idecimals, c.decimals);
        EXPECT_EQ(field.alignment, "Right");
    }
}

TEST(AddAttrGlobals, PutThenReadKeepsTheDefinition) {
    cl_report_field source("depth");
    source.stitle = "Depth";
    // The format has to be Numeric for the decimals to survive, since reading sets them to -1 for
    // some other formats, such as Boolean.
    source.sformat = "Numeric";
    source.idecimals = 1;
    source.alignment = "Right";
    source.calculation = "x";
    source.on_instance = source.multi_line = source.allow_view = true;
    source.put_to_add_attr_globals();
    cl_report_field read("x");
    read.get_from_add_attr_globals();
    source.ipos = -1;
    expect_same_except_position(source, read);
}

}  // namespace

TEST_F(AttributeFile, TitlesKeepTheirCharactersAndOldFilesStillRead) {
    for (const sample_text& text : sample_texts()) {
        SCOPED_TRACE(text.utf8);
        cl_report_data saved;
        saved.fields.emplace_back("width");
        saved.fields.back().allow_view = true;
        saved.fields.back().stitle = text.utf8;
        ASSERT_TRUE(saved.save_report_data_to_file(path));
        cl_report_data loaded;
        ASSERT_TRUE(loaded.load_report_data_from_file(path));
        ASSERT_EQ(loaded.fields.size(), 1u);
        EXPECT_EQ(loaded.fields[0].stitle, text.utf8);
    }
    // These files are written byte by byte, with the encoding's mark, if it has one, ahead of
    // START_ATT. The title must come out as the same UTF-8 text whichever encoding held it.
    // END_ATT carries no name here, and the load must still succeed.
    for (const encoded_text& text : encoded_texts()) {
        SCOPED_TRACE(text.name);
        write_file((text.mark + "START_ATT,width\r\nsname,width\r\nstitle," + text.bytes + "\r\nEND_ATT\r\n").c_str());
        cl_report_data loaded;
        ASSERT_TRUE(loaded.load_report_data_from_file(path));
        ASSERT_EQ(loaded.fields.size(), 1u);
        EXPECT_EQ(loaded.fields[0].stitle.str(), text.utf8);
    }
}
