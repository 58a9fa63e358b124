// Loading dialog definitions: the item tree, named definitions, includes, the
// common-controls file and the definition errors with their places.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "core/trace.h"
#include "dialog/dcl_dump.h"
#include "dialog/dcl_loader.h"
#include "encoded_texts.h"
#include "testkit.h"

namespace {

// The environment variable wins over the path built in at compile time, so the tests can run
// against a source tree that has moved.
std::string source_dir() {
    const char* dir = getenv("QUIMBELORN_SOURCE_DIR");
    return dir ? dir : QUIMBELORN_SOURCE_DIR;
}

std::string fixtures() { return source_dir() + "/tests/fixtures/dcl"; }

// A file that cannot be opened gives an empty string, so a missing reference shows up as a failed
// comparison.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Matches a part of a line, and Find's position 0 counts as a match.
bool any_line_holds(const std::vector<CString>& lines, const char* text) {
    for (const CString& line : lines)
        if (line.Find(text) >= 0) return true;
    return false;
}

// The tests load a definition through load() or load_text(), then look at the dialog, the error
// list and the captured reports. The application folder and the command table belong to the whole
// process, so SetUp replaces them and TearDown puts back the folder and empties the table.
class DclLoader : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        trace_settings().show_traces_in_release = true;
        testkit::clear_captures();
        saved_folder_ = get_skp_dll_app().application_folder;
        // Names looked up through the application now resolve to the fixtures, among them the
        // common-controls file that the definitions draw on.
        get_skp_dll_app().application_folder = fixtures().c_str();
        cl_dialog_command_table& table = get_dialog_command_table();
        table.clear();
        // Only these three commands are known to the loader. The tree test relies on this:
        // dc_print is not in the table, so its line gets no entry.
        for (const char* name : {"dc_set_focus", "dc_update_dialog", "dc_do_tab"}) table.add_command(2, name, nullptr, 0, "");
        table.set_filled();
    }
    void TearDown() override {
        get_skp_dll_app().application_folder = saved_folder_;
        get_dialog_command_table().clear();
        testkit::clear_captures();
    }

    // Loads a dialog of the fixtures' application folder by name.
    int load(const char* dialog_name, bool missing_file_is_error = true) {
        // The dialog outlives the loader, which is only lent a pointer to it, so a test can still
        // examine the tree when the loader is gone. Each load replaces the dialog before it.
        dialog_ = std::make_unique<cl_dcl_dialog>("quimb", dialog_name);
        cl_dcl_loader loader;
        loader.dialog = dialog_.get();
        int result = loader.load_from_dcl("quimb", dialog_name, "", missing_file_is_error);
        // Copied out before the loader goes out of scope.
        errors_ = loader.error_list.str();
        error_count_ = loader.error_count;
        return result;
    }

    // Loads the dialog quimb_test from the text, written to a file of its own; the file's
    // path reads "main" in the error list.
    int load_text(const std::string& text) {
        CString path = text_path();
        // The temporary stream closes the file at the end of the statement, before the loader
        // opens it.
        std::ofstream(path.c_str()) << text;
        dialog_ = std::make_unique<cl_dcl_dialog>("quimb", "quimb_test");
        cl_dcl_loader loader;
        loader.dialog = dialog_.get();
        // Passing a path makes the loader read this file, while load() passes an empty one and
        // goes by the dialog's name.
        int result = loader.load_from_dcl("quimb", "quimb_test", path, true);
        CString errors = loader.error_list;
        // The path holds the test's name and the process number, so it is replaced to let the
        // expected texts stay fixed: "<path>(2):" reads "main(2):".
        errors.Replace(path, "main");
        errors_ = errors.str();
        error_count_ = loader.error_count;
        return result;
    }

    // A file of this test's own, as tests run side by side.
    static CString text_path() {
        // The running test's name keeps tests apart and the process number keeps parallel runs
        // apart, as in dcl_MissingFiles_4321.dcl. Within one test the path stays the same, so a
        // later load_text overwrites the earlier file.
        return get_temporary_directory() +
               format_text("dcl_%s_%d.dcl", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                           int(getpid()));
    }

    // Type and text must be found in the same report; a match of each in different reports does
    // not count.
    bool reported(int type, const char* text) const {
        for (const error_report& report : testkit::error_reports())
            if (report.type == type && report.message.Find(text) >= 0) return true;
        return false;
    }

    // The dialog of the latest load, left here even when the load failed, so that a test can ask
    // how far it got.
    std::unique_ptr<cl_dcl_dialog> dialog_;
    std::string errors_;
    int error_count_ = 0;
    CString saved_folder_;
};

TEST_F(DclLoader, EveryControlTypeAndCommandList) {
    ASSERT_EQ(load("quimb_controls"), 0) << errors_;
    // The whole tree is compared with a stored dump, so a change to the dump's format needs the
    // reference file changed as well.
    EXPECT_EQ(dump_dcl_dialog(*dialog_).str(), read_text(fixtures() + "/quimb_controls.dump"));
    EXPECT_TRUE(testkit::error_reports().empty());
}

TEST_F(DclLoader, TreeNamedDefinitionsAndCommands) {
    // The label after the edit box's closing brace still goes to the edit box, not to the row. The
    // two exit_command forms add to one list, the "!" line becomes dc_print, and numbers in a
    // command's arguments are kept as text. The dialogs before and after quimb_test leave no trace
    // in the dump, while the definition boxed does.
    ASSERT_EQ(load_text("quimb_first : dialog { label = \"Other\"; edit_box { } }\n"
                        "quimb_test : dialog {\n"
                        "    label = \"Edge\";\n"
                        "    row { edit_box { global = \"sname\"; } label = \"after\"; }\n"
                        "    column {\n"
                        "        command = rb_go(1, 2.5, \"x\");\n"
                        "        exit_command { dc_update_dialog(); ! \"done\"; }\n"
                        "        exit_command = rb_more();\n"
                        "        value_table \"Feet\" = 0;\n"
                        "        value_table (2) \"Metric\" = 10;\n"
                        "        cancel_button;\n"
                        "    }\n"
                        "}\n"
                        "quimb_later : dialog { edit_box { } }\n"
                        "boxed : edit_box { nosort = 1; }\n"),
              0)
        << errors_;
    // Items are numbered in order and an item's id is 7000 plus ten times its index, so the column
    // with index 2 gets 7020. The cancel button stays an INCLUDE by name. The definitions after
    // boxed are not in the text above; they come from the common-controls file.
    EXPECT_EQ(dump_dcl_dialog(*dialog_).str(),
              "dialog quimb_test\n"
              "  label = \"Edge\"\n"
              "  row row sid=row-0 index=0 id=7000 row\n"
              "    edit_box edit sid=edit-1 index=1 id=7010\n"
              "      label = \"after\"\n"
              "      global_variable = \"sname\"\n"
              "  column col sid=col-2 index=2 id=7020\n"
              "    value_table \"Feet\" = 0\n"
              "    value_table (2) \"Metric\" = 10\n"
              "    command: rb_go(\"1\", \"2.5\", \"x\")\n"
              "    exit_command: dc_update_dialog(); dc_print(\"done\"); rb_more()\n"
              "    INCLUDE cancel_button sid=cancel_button-3 index=3 id=7030\n"
              "definition boxed:\n"
              "  edit_box index=0 id=0 template\n"
              "    nosort = 1\n"
              "definition ok_button:\n"
              "  push_button sid=IDOK index=1 id=0 template\n"
              "    is_default = 1\n"
              "    label = \"OK\"\n"
              "definition cancel_button:\n"
              "  push_button sid=IDCANCEL index=2 id=0 template\n"
              "    is_cancel = 1\n"
              "    label = \"Cancel\"\n"
              "definition ok_cancel:\n"
              "  button_row index=3 id=0 row template\n"
              "    INCLUDE ok_button sid=ok_button-4 index=4 id=7040 template\n"
              "    INCLUDE cancel_button sid=cancel_button-5 index=5 id=7050 template\n");
    // The dc_print line has no table entry; the Ruby procedure has one of its own.
    const cl_dialog_command_list& exits = dialog_->items[2]->command_lists[list_exit_command];
    // The exit list holds dc_update_dialog, dc_print and rb_more in that order, so index 1 is the
    // dc_print line.
    EXPECT_EQ(exits.lines[1]->entry, nullptr);
    EXPECT_NE(dialog_->items[2]->command_lists[list_command].lines[0]->entry, nullptr);
}

TEST_F(DclLoader, ErrorsWithFileAndLine) {
    const struct {
        const char* text;
        const char* errors;
    } cases[] = {
        {"quimb_test : dialog {\n width = \"abc\";\n label = \"x\";\n}",
         "main(2):  Cannot set this variable to a string. Floating point value expected.: 'abc'\n\n"},
        {"quimb_test : dialog {\n nosort = 1.5\n label = \"x\";\n}",
         "main(2):  Cannot set this variable to a floating point value. Integer value expected.: '1.5'\n\n"},
        {"quimb_test : dialog {\n label = \"a\" \"b\";\n}",
         "main(2):  Missing semicolon after string constant: 'a'\n\n"
         "main(2):  Syntax error\n\n"
         "main(2):  Unknown Syntax error in dialog\n\n"},
        {"quimb_test : dialog {\n\n label = ;\n row { }\n}",
         "main(3):  Syntax error\n\nmain(3):  Unknown Syntax error in dialog\n\n"},
        {"quimb_test : dialog {\n x = 5;\n { }\n}",
         "main(2):  Unknown variable to left of '=': 'x'\n\n"
         "main(3):  Unexpected '{}' group. Not preceeded by : dialog or a control name.\n\n"},
        {"quimb_test : dialog {\n command { \"dc_quoted\"; }\n value_table (abc) \"x\" = 1;\n}",
         "main(2):  Unknown dialog command. Either command is in quotes, or command is not defined.\n\n"
         "main(3):  Value table filter is not an integer: 'abc'\n\n"
         "main(3):  Syntax error\n\nmain(3):  Unknown Syntax error in dialog\n\n"
         "main(3):  Unknown Syntax error in dialog\n\nmain(3):  Unknown variable to left of '=': 'x'\n\n"},
        {"quimb_test : dialog {\n help_text = \"abc\"\n   \"def\";\n help_tip = \"abc \"\n \"def\";\n}",
         "main(3):  Continued quoted string does not contain a new line or space on additional line.\n\n"},
        {"quimb_test : dialog {\n row {\n inner : row { }\n}\n}",
         "main(3):  Main dialog definition was not closed properly - missing '}'\n\n"},
        {"#include \"quimb_parts\"\nquimb_test : dialog {\n label = \"open\n}",
         "main(3):  Unterminated quoted string - missing \"\n\n"
         "main(4):  Syntax error\n\nmain(4):  Unknown Syntax error in dialog\n\n"},
        {"quimb_test : dialog { row ; }", "main(1):  Syntax error\n\nmain(1):  Unknown Syntax error in dialog\n\n"},
        {"\n#endif\nquimb_test : dialog { }", "main(2):  Unexected endif\n\n"},
    };
    for (const auto& c : cases) {
        // Any definition error makes the load give -1, even though the loader reads on and
        // collects further errors.
        EXPECT_EQ(load_text(c.text), -1) << c.text;
        EXPECT_EQ(errors_, c.errors) << c.text;
    }
    // The captures are not cleared between the cases, so these look through the reports of all of
    // them. They hold the real path; only errors_ has it replaced by "main".
    EXPECT_TRUE(reported(TRACE_ERROR_8, text_path() + ":\n    Dialog not compiled properly"));
    EXPECT_TRUE(any_line_holds(testkit::debug_lines(), "*** DCL ERROR:\n" + text_path() + "(2):  Unexected endif"));
    EXPECT_TRUE(any_line_holds(testkit::debug_lines(), "Common controls are being skipped"));
}

TEST_F(DclLoader, EleventhErrorStopsTheLoad) {
    std::string text = "quimb_test : dialog {\n";
    for (int i = 0; i < 12; ++i) text += " width = \"w" + std::to_string(i + 1) + "\";\n";
    EXPECT_EQ(load_text(text + "}\n"), -1);
    EXPECT_EQ(error_count_, 11);
    EXPECT_NE(errors_.find("main(12):  Cannot set this variable to a string. Floating point value expected.: 'w11'"),
              std::string::npos);
    EXPECT_EQ(errors_.find("'w12'"), std::string::npos);
    EXPECT_TRUE(reported(TRACE_ERROR_8, text_path() + " Too many syntax errors in dialog:"));
}

TEST_F(DclLoader, IncludeCycleIsAnError) {
    EXPECT_EQ(load("quimb_cycle_a"), -1);
    EXPECT_EQ(errors_, "quimb:quimb_cycle_b.dcl(3):  Include file includes itself: quimb:quimb_cycle_a.dcl\n\n");
    // The error does not undo the find: the dialog's own definition was met although the load
    // failed.
    EXPECT_TRUE(dialog_->found);
}

TEST_F(DclLoader, MainFileByNameIsNamedInMessages) {
    EXPECT_EQ(load("quimb_bad"), -1);
    // A file found by name is called by application and name, "quimb:quimb_bad.dcl", in the error
    // list and in the report, where a file given by path shows its path.
    EXPECT_EQ(errors_,
              "quimb:quimb_bad.dcl(2):  Cannot set this variable to a string. Floating point value expected.: 'wide'\n\n");
    EXPECT_TRUE(reported(TRACE_ERROR_8, "Dialog Compile Error quimb:quimb_bad.dcl:\n"));
}

TEST_F(DclLoader, MissingFiles) {
    // The last argument changes only how loudly a missing file is told. The result is -1 either
    // way, but with false there is a debug line and no error report.
    EXPECT_EQ(load("quimb_nothing", true), -1);
    EXPECT_TRUE(reported(TRACE_ERROR, "Cannot open DCL input file: quimb_nothing.dcl (appl: quimb) dcl: "));
    testkit::clear_captures();
    EXPECT_EQ(load("quimb_nothing", false), -1);
    EXPECT_TRUE(testkit::error_reports().empty());
    EXPECT_TRUE(any_line_holds(testkit::debug_lines(), "Cannot open DCL input file: quimb_nothing.dcl"));

    // The dialog is not in its file.
    testkit::clear_captures();
    EXPECT_EQ(load_text("quimb_other : dialog { }"), -1);
    // Not finding the dialog is not a definition error: the file was read without one, so the
    // count stays 0 while the load still fails.
    EXPECT_EQ(error_count_, 0);
    EXPECT_TRUE(reported(TRACE_ERROR, "Dialog 'quimb_test' not loaded. Dialog was not found in DCL file: ("));

    // No common-controls file in the application folder.
    testkit::clear_captures();
    // Points at a folder without a common-controls file; TearDown restores the real one.
    get_skp_dll_app().application_folder = get_temporary_directory() + "no_comm";
    EXPECT_EQ(load_text("quimb_test : dialog { }"), -1);
    EXPECT_EQ(errors_, "main(1):  ***** Common control file: comm_ulvo_common.dcl not found.\n\n");
    // The application's folder is missing: its place and the project's are both named.
    CString missing_place = get_temporary_directory() + "no_comm/appl/comm/dcl/comm_ulvo_common.dcl";
    // The expected path goes through the same normalising, so that its separators match those in
    // the message. The ", " after it shows that a second place follows.
    normalize_path(missing_place);
    EXPECT_TRUE(reported(TRACE_ERROR, "Cannot open DCL input file: comm_ulvo_common.dcl (appl: comm) dcl: " +
                                          missing_place + ", "));
}

TEST_F(DclLoader, NestedLoaderRestoresTheOuterOne) {
    // No loader may be left over from earlier work, or the outer one would have something other
    // than null beneath it.
    EXPECT_EQ(get_current_dcl_loader(), nullptr);
    cl_dcl_loader outer;
    {
        // Making a loader sets it as the current one, and its end brings back the one before, so
        // nested loaders have to end in the reverse order of their making. The inner block ensures
        // that.
        cl_dcl_loader inner;
        EXPECT_EQ(get_current_dcl_loader(), &inner);
    }
    EXPECT_EQ(get_current_dcl_loader(), &outer);
}

}  // namespace

// The same label text is written in different byte forms, each with the mark that opens such a
// file, and must come out of the loader as the same kind of UTF-8 text.
TEST_F(DclLoader, DefinitionTextsAreReadInAnyFormTheFilesHold) {
    for (const encoded_text& text : encoded_texts()) {
        SCOPED_TRACE(text.name);
        // The bytes stand in two labels, one of them followed by plain characters, so a reading
        // that loses its place after the text would show in the second label.
        ASSERT_EQ(load_text(text.mark + "quimb_test : dialog {\n    label = \"" + text.bytes +
                            "\";\n    edit_box { label = \"" + text.bytes + " 2\"; }\n}\n"),
                  0)
            << errors_;
        std::string dump = dump_dcl_dialog(*dialog_).str();
        // The closing quote and line end belong to the search, so the first label must match in
        // full and cannot be satisfied by the one ending in " 2".
        EXPECT_NE(dump.find("label = \"" + text.utf8 + "\"\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("label = \"" + text.utf8 + " 2\"\n"), std::string::npos) << dump;
    }
}
