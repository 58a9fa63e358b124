// Text files: CSV fields in both directions, path resolution, open and write failures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bridge/skp_dll_app.h"
#include "core/text_files.h"
#include "encoded_texts.h"
#include "globals/global_array.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// Gives a test a home folder of its own, with project inside it as the folder that relative names
// are resolved against. The globals and the application folder outlive a test, so SetUp sets them
// again.
class text_files : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        home.use_as_home();
        std::filesystem::create_directories(project);
        get_global_variables().set_global_String("scomm_project_folder", project.c_str());
        get_global_variables().set_global_String("skvreports_project_full_path", "");
        get_skp_dll_app().application_folder = home / "app";
    }
    void TearDown() override { get_skp_dll_app().application_folder.Empty(); }

    std::vector<CString> read_all_fields(const std::string& path, char separator = ',') {
        cl_input_file file;
        EXPECT_TRUE(file.open(path.c_str()));
        std::vector<CString> fields;
        CString line;
        // Fields are cut off until nothing is left of the line, so a separator at its end adds no
        // further field and a blank line adds none.
        while (file.ReadString(line))
            while (!line.IsEmpty()) fields.push_back(cl_input_file::read_field_csv(line, separator));
        return fields;
    }

    temp_folder home;
    // Built from home, so it has to be declared after it: members are initialised in the order of
    // declaration.
    std::string project = home / "project";
};

TEST_F(text_files, read_field_csv_cuts_fields_off_the_line) {
    struct case_ {
        const char* line;
        char separator;
        std::vector<const char*> fields;
    };
    // Blanks around a field are dropped, and a doubled quote stands for one. Inside quotes, a
    // quote before n is a line break, while before q or c the quote just disappears and the field
    // goes on, so the comma after "ab"c still belongs to it. A real line break ends a field even
    // within quotes. A quote left open runs to the end of the line.
    const case_ cases[] = {
        {"abc,def", ',', {"abc", "def"}},
        {"\"a,b\",c", ',', {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}},
        {"  padded  , next ", ',', {"padded", "next"}},
        {"a,,b", ',', {"a", "", "b"}},
        {"", ',', {""}},
        {"a;b,c", ';', {"a", "b,c"}},
        {"x,y\n", ',', {"x", "y"}},
        {"\"two\"nlines\",after", ',', {"two\nlines", "after"}},
        {"\"bad\"qescape\"", ',', {"badqescape"}},
        {"\"   \",\"   \",x", ',', {"", "", "x"}},
        {"\"a\",\"b\"", ',', {"a", "b"}},
        {"\"closed at the end\"", ',', {"closed at the end"}},
        {"\"never closed, at all", ',', {"never closed, at all"}},
        {"\"ab\"c,d", ',', {"abc,d"}},
        {"ab\"c,d", ',', {"abc", "d"}},
        {"\"a\nb\",c", ',', {"a", "b", "c"}},
        {"\"ab\"\nrest", ',', {"ab", "rest"}},
        {" \"quoted after a blank\",x", ',', {"quoted after a blank", "x"}},
    };
    for (const case_& c : cases) {
        CString line = c.line;
        for (const char* expected : c.fields)
            EXPECT_EQ(cl_input_file::read_field_csv(line, c.separator), expected) << c.line;
        EXPECT_TRUE(line.IsEmpty()) << c.line << " leaves " << line.c_str();
        // Read where it stands, the line gives the same fields and stays as it was.
        CString whole = c.line;
        int position = 0;
        for (const char* expected : c.fields)
            EXPECT_EQ(cl_input_file::read_field_csv_at(whole, position, c.separator), expected) << c.line;
        EXPECT_GE(position, whole.GetLength()) << c.line;
        EXPECT_EQ(whole, c.line);
    }

    // A NUL byte is a character of the field like any other, quoted or not.
    for (const std::string& text : {std::string("a\0b,\"c\0d\",e", 11), std::string("\"c\0d\"\0,e", 9)}) {
        // Built with its length, because a plain character pointer would end the text at the first
        // NUL; the checks compare str() for the same reason.
        CString line(text.data(), int(text.size()));
        int position = 0;
        CString first = cl_input_file::read_field_csv_at(line, position);
        CString second = cl_input_file::read_field_csv_at(line, position);
        CString cut = line;
        EXPECT_EQ(cl_input_file::read_field_csv(cut).str(), first.str());
        EXPECT_EQ(cl_input_file::read_field_csv(cut).str(), second.str());
        if (text[0] == 'a') {
            EXPECT_EQ(first.str(), std::string("a\0b", 3));
            EXPECT_EQ(second.str(), std::string("c\0d", 3));
        }
    }

    // A number is read up to the first character that does not belong to it: 12x gives 12 and none
    // gives 0. Each call also cuts its field off, so the calls follow the order of the text.
    CString numbers = " 12x, 0 ,none";
    EXPECT_EQ(cl_input_file::read_int_field_csv(numbers), 12);
    EXPECT_FALSE(cl_input_file::read_bool_field_csv(numbers));
    EXPECT_EQ(cl_input_file::read_int_field_csv(numbers), 0);
}

TEST_F(text_files, lines_end_in_cr_lf_and_readers_take_both_endings) {
    std::string path = home / "endings.csv";
    write_text(path, "a,b\r\nc,d\ne,f");
    std::vector<CString> expected = {"a", "b", "c", "d", "e", "f"};
    EXPECT_EQ(read_all_fields(path), expected);

    cl_output_file out;
    ASSERT_TRUE(out.open(path.c_str()));
    EXPECT_TRUE(out.write_key_int_line("key", 12));
    EXPECT_TRUE(out.write_key_string_line("name", " padded"));
    EXPECT_TRUE(write_csv_field(out, "x"));
    EXPECT_TRUE(write_csv_field(out, "y z"));
    EXPECT_TRUE(write_csv_field(out, "a,b"));
    EXPECT_TRUE(out.write_formatted("\n%s=%d\n", "n", 3));
    out.Close();
    // A line feed is written as CR LF. write_csv_field puts a separator behind its field, so the
    // row ends in a comma until the line feed from write_formatted closes it.
    EXPECT_EQ(read_text(path), "key,12\r\nname,\" padded\"\r\nx,y z,\"a,b\",\r\nn=3\r\n");
}

TEST_F(text_files, awkward_fields_survive_a_write_and_a_read) {
    const std::vector<CString> fields = {
        "plain", "a,b", "say \"hi\"", "\"", "\"\"", "line1\nline2", "cr\r\nlf", "ends in a break\n",
        "\nstarts with one", "", "x\"ny", "semi;colon", "trailing,",
    };
    for (char separator : {',', ';'}) {
        std::string path = home / "fields.csv";
        {
            cl_output_file out;
            ASSERT_TRUE(out.open(path.c_str()));
            // write_field puts the separator in front of a field unless told that it is the first,
            // while write_csv_field puts one behind. The file gets one line in each style, and
            // both must read back as the same fields.
            for (size_t i = 0; i < fields.size(); ++i) EXPECT_TRUE(out.write_field(fields[i], i == 0, separator));
            EXPECT_TRUE(out.WriteString("\n"));
            for (const CString& field : fields) EXPECT_TRUE(write_csv_field(out, field, separator));
        }
        std::vector<CString> expected = fields;
        expected.insert(expected.end(), fields.begin(), fields.end());
        EXPECT_EQ(read_all_fields(path, separator), expected) << "separator " << separator;
    }
}

TEST(csv_fields, a_field_is_quoted_only_for_a_separator_a_quote_a_line_break_or_a_blank_at_an_end) {
    struct case_ {
        const char* text;
        char separator;
        const char* written;
    };
    // A line feed inside a field is written as a quote and n, a CR as a quote and r, so a record
    // stays on one line of the file and can be read line by line: l1, break, l2 becomes "l1"nl2".
    // Blanks count at the ends but not in the middle, and a semicolon counts where it is the
    // separator.
    const case_ cases[] = {
        {"plain", ',', "plain"},
        {"", ',', ""},
        {"inner blank", ',', "inner blank"},
        {"!#tab\tend", ',', "!#tab\tend"},
        {" lead", ',', "\" lead\""},
        {"trail ", ',', "\"trail \""},
        {" ", ',', "\" \""},
        {"a,b", ',', "\"a,b\""},
        {"semi;colon", ',', "semi;colon"},
        {"semi;colon", ';', "\"semi;colon\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"\"", ',', "\"\"\"\""},
        {"l1\nl2", ',', "\"l1\"nl2\""},
        {"cr\r\nlf", ',', "\"cr\"r\"nlf\""},
        {"\n", ',', "\"\"n\""},
        {"\xc3\xa9t\xc3\xa9, \xe2\x82\xac", ',', "\"\xc3\xa9t\xc3\xa9, \xe2\x82\xac\""},
    };
    for (const case_& c : cases) {
        EXPECT_EQ(csv_field_text(c.text, c.separator), c.written) << c.text;
        // A field is plain exactly when writing leaves it unchanged, so one table checks both
        // functions.
        EXPECT_EQ(is_plain_csv_field(c.text, c.separator), strcmp(c.text, c.written) == 0) << c.text;
        std::string appended = "x";
        append_csv_field(appended, c.text, c.separator);
        EXPECT_EQ(appended, std::string("x") + c.written) << c.text;
    }
}

TEST_F(text_files, write_failures_are_reported) {
    // Writes go through a buffer: the failure shows when it goes to the device.
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        testkit::clear_captures();
        cl_output_file full;
        // This device can be opened, but writes to it fail for lack of space.
        ASSERT_TRUE(full.open("/dev/full", quiet));
        // These results are not checked, because a buffered write can succeed; Close writes out
        // what is left and gives the failure.
        full.write_field("text", true);
        full.write_key_bool_line("key", true);
        full.write_formatted("%d\n", 1);
        write_csv_field(full, "x");
        EXPECT_FALSE(full.Close());
        // Four writes and a close give one report, and the quiet passed to open also silences
        // failures that come later.
        ASSERT_EQ(testkit::error_reports().size(), quiet ? 0u : 1u);
        if (!quiet) {
            EXPECT_EQ(testkit::error_reports()[0].message,
                      "Cannot write to file: '/dev/full'.\n\ncannot write /dev/full: No space left on device");
        }
    }

    cl_output_file closed;
    EXPECT_FALSE(closed.write_data("x", 1));
}

TEST_F(text_files, open_failures_are_reported_unless_quiet) {
    cl_input_file in;
    EXPECT_FALSE(in.open("missing.txt", true));
    EXPECT_FALSE(in.open_binary("missing.txt", true));
    EXPECT_TRUE(testkit::error_reports().empty());

    EXPECT_FALSE(in.open("missing.txt"));
    EXPECT_FALSE(in.open_binary("missing.txt"));
    cl_output_file out;
    EXPECT_FALSE(out.open((home / "no/such/folder/f.txt").c_str()));
    // In the order of the three calls above. The first text shows that a relative name is looked
    // up in the project folder.
    const CString expected[] = {
        "Cannot open file: '" + CString(project.c_str()) + "/missing.txt' ",
        "File not found on disk",
        "Cannot create file: '" + CString((home / "no/such/folder/f.txt").c_str()) + "'",
    };
    ASSERT_EQ(testkit::error_reports().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NE(testkit::error_reports()[i].message.Find(expected[i]), -1) << expected[i].c_str();
}

TEST_F(text_files, append_keeps_the_contents) {
    std::string path = home / "log.txt";
    write_text(path, "first\r\n");
    cl_output_file out;
    ASSERT_TRUE(out.open_for_append(path.c_str()));
    EXPECT_TRUE(out.WriteString("second\n"));
    out.Close();
    EXPECT_EQ(read_text(path), "first\r\nsecond\r\n");
}

TEST_F(text_files, resolve_file_path_places_names) {
    // No folder is made for the application named other, so its case in the table falls back to
    // the project folder.
    std::filesystem::create_directories(home / "app/appl/myapp");
    struct case_ {
        const char* sub_folder;
        const char* application;
        const char* name;
        std::string expected;
    };
    // Backslashes become slashes. A name that begins with a slash, a drive or a double slash
    // counts as complete and gets no folder in front. For an application that has a folder, that
    // folder comes first, followed by the sub folder.
    const case_ cases[] = {
        {"", "", "a.txt", project + "/a.txt"},
        {"", "", "sub\\deeper/a.txt", project + "/sub/deeper/a.txt"},
        {"Settings", "", "default.qbs", project + "/Settings/default.qbs"},
        {"", "", "/abs/a.txt", "/abs/a.txt"},
        {"", "", "\\abs\\a.txt", "/abs/a.txt"},
        {"", "", "c:\\data\\a.csv", "c:/data/a.csv"},
        {"", "", "\\\\server\\share\\a.txt", "//server/share/a.txt"},
        {"dcl", "myapp", "d.dcl", home / "app/appl/myapp/dcl/d.dcl"},
        {"", "other", "d.dcl", project + "/d.dcl"},
    };
    for (const case_& c : cases)
        EXPECT_EQ(resolve_file_path(c.sub_folder, c.application, c.name), c.expected.c_str()) << c.name;

    get_global_variables().set_global_String("skvreports_project_full_path", (home / "reports").c_str());
    // The same call gave the project folder in the table; the report folder now goes before it.
    EXPECT_EQ(resolve_file_path("", "other", "d.dcl"), (home / "reports/d.dcl").c_str());
}

TEST_F(text_files, missing_names_are_found_in_another_letter_case) {
    std::filesystem::create_directories(project + "/Sub");
    write_text(project + "/Sub/Data.CSV", "found\n");
    for (const char* name : {"Sub/Data.CSV", "sub/data.csv", "SUB\\DATA.csv"}) {
        cl_input_file in;
        ASSERT_TRUE(in.open(name)) << name;
        CString line;
        EXPECT_TRUE(in.ReadString(line));
        EXPECT_EQ(line, "found");
    }
    // Writing under another letter case has to reach the existing file, not create a second one
    // beside it.
    cl_output_file out;
    ASSERT_TRUE(out.open("sub/data.csv"));
    EXPECT_EQ(out.GetFilePath(), (project + "/Sub/Data.CSV").c_str());
}

}  // namespace

// Every text file comes in as UTF-8, line by line and character by character.
TEST_F(text_files, files_are_read_as_utf8_whatever_form_they_hold) {
    for (const encoded_text& text : encoded_texts()) {
        SCOPED_TRACE(text.name);
        std::string path = project + "/encoded.txt";
        // The mark stands once, at the start, and must not turn up in the first line read. One
        // line ends in CR LF and the other in a bare LF.
        write_text(path, text.mark + "first " + text.bytes + "\r\n" + text.bytes + "\n");
        cl_input_file lines;
        ASSERT_TRUE(lines.open(path.c_str()));
        CString line;
        ASSERT_TRUE(lines.ReadString(line));
        EXPECT_EQ(line.str(), "first " + text.utf8);
        ASSERT_TRUE(lines.ReadString(line));
        EXPECT_EQ(line.str(), text.utf8);
        // The line break at the end of the file does not begin another line.
        EXPECT_FALSE(lines.ReadString(line));
        cl_input_file characters;
        ASSERT_TRUE(characters.open(path.c_str()));
        std::string all;
        // A negative value means the end of the file, so bytes above 127 have to come as positive
        // numbers. Unlike ReadString, this way of reading keeps the line ends as they stand in the
        // file.
        for (int c = characters.read_character(); c >= 0; c = characters.read_character()) all += char(c);
        EXPECT_EQ(all, "first " + text.utf8 + "\r\n" + text.utf8 + "\n");
    }
}
