// The generated edit attributes definition: its rows per kind of definition, that it
// loads cleanly, and that texts from the model stay inside their strings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "core/trace.h"
#include "dialog/dcl_dump.h"
#include "dialog/dcl_loader.h"
#include "dialog/dialog_commands.h"
#include "reports/attribute_definitions.h"
#include "reports/edit_attributes_dlg.h"
#include "platform/input_script.h"
#include "platform/win_messages.h"
#include "platform/utf8_text.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// The environment variable wins over the path compiled in, so a built test can run against a
// source tree that has moved.
std::string source_dir() {
    const char* dir = getenv("QUIMBELORN_SOURCE_DIR");
    return dir ? dir : QUIMBELORN_SOURCE_DIR;
}

// Reads the whole file unchanged. A file that cannot be opened gives an empty text, so the
// comparison fails instead of the read.
std::string fixture(const char* name) {
    std::ifstream in(source_dir() + "/tests/fixtures/edit_attributes/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The title is derived from the name by raising its first letter: "weight" becomes "Weight", which
// is the label the tests search for.
cl_report_field field(const char* name, const char* format, bool view, bool edit) {
    cl_report_field f(name);
    f.stitle = utf8_upper_first(name);
    f.sformat = format;
    f.allow_view = view;
    f.allow_edit = edit;
    return f;
}

// One definition of each kind the dialog treats apart.
cl_report_data fixture_list() {
    // The order counts, because the generated text is compared as a whole with a stored file. A
    // new definition here means a new stored file too.
    cl_report_data list;
    list.fields.push_back(field("$count", "Numeric", true, true));
    list.fields.push_back(field("  ", "Text", true, true));
    cl_report_field extended = field("width2", "Text", true, true);
    // Marks this definition as an extension of "width", which is itself not in the list.
    extended.extend_from = "width";
    list.fields.push_back(extended);
    list.fields.push_back(field("painted", "Boolean", true, true));
    list.fields.push_back(field("price", "Currency", true, true));
    list.fields.push_back(field("length", "Database", true, true));
    cl_report_field count = field("pieces", "Numeric", true, true);
    count.idecimals = 0;
    list.fields.push_back(count);
    cl_report_field weight = field("weight", "Numeric", true, true);
    weight.idecimals = 2;
    // This is the only definition stored on the instance, so it is the only one that the instance
    // modes may keep.
    weight.on_instance = true;
    list.fields.push_back(weight);
    list.fields.push_back(field("delivered", "date", true, true));
    cl_report_field notes = field("notes", "Text", true, true);
    notes.multi_line = true;
    list.fields.push_back(notes);
    // Viewing and editing are separate flags: "maker" can be edited but not viewed, while "hidden"
    // at the end has both off.
    list.fields.push_back(field("maker", "Text", false, true));
    list.fields.push_back(field("DC: lenx", "Text", true, true));
    list.fields.push_back(field("DC: leny", "Text", false, true));
    list.fields.push_back(field("$id", "Text", true, true));
    cl_report_field finish = field("finish", "Text", true, true);
    finish.is_list = true;
    list.fields.push_back(finish);
    list.fields.push_back(field("hidden", "Text", false, false));
    return list;
}

class EditAttributes : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        // Tracing is reset first and then switched on for release builds as well, because one test
        // looks for its message among the captured debug lines.
        trace_settings().show_traces_in_release = true;
        testkit::clear_captures();
        // The folder with the common controls that every load reads.
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = (source_dir() + "/tests/fixtures/dcl").c_str();
        cl_dialog_command_table& table = get_dialog_command_table();
        // The table is emptied so that dc_batch_edit is the only command the loader can find. It
        // has no function behind it, which is enough as long as definitions are only loaded and
        // the command is not run.
        table.clear();
        table.add_command(2, "dc_batch_edit", nullptr, 2, "");
        table.set_filled();
    }
    void TearDown() override {
        get_skp_dll_app().application_folder = saved_folder_;
        // The command without a function must not stay in the shared table for tests that run
        // commands.
        get_dialog_command_table().clear();
        testkit::clear_captures();
    }

    // Loads the definition from its text as the loader reads the temporary folder's files.
    CString load_dump(const CString& text) {
        // The process id keeps test processes that run side by side off each other's file. The
        // text passed in has to declare its dialog under this same name, which the callers see to.
        CString name = format_text("tmp_edit_test_%d", int(getpid()));
        CString path = get_temporary_directory() + name + ".dcl";
        // The stream is a temporary and closes at the end of this statement, so the text is
        // completely on disk before the loader opens the file.
        std::ofstream(path.c_str()) << text.c_str();
        cl_dcl_dialog dialog("tmp", name);
        cl_dcl_loader loader;
        // The loader fills the dialog through this pointer, so the dialog must outlive the load.
        loader.dialog = &dialog;
        // Both the result and the error count are checked, and a failure prints the loader's own
        // list of errors.
        EXPECT_EQ(loader.load_from_dcl("tmp", name, path, true), 0) << loader.error_list.str();
        EXPECT_EQ(loader.error_count, 0) << loader.error_list.str();
        // The file can go now, since the dump is made from the loaded dialog in memory.
        unlink(path.c_str());
        return dump_dcl_dialog(dialog);
    }

    CString saved_folder_;
};

TEST_F(EditAttributes, OneRowPerKindOfDefinition) {
    cl_report_data list = fixture_list();
    // Compares the whole text, so any change in wording, order or spacing of the generator shows
    // up here.
    EXPECT_EQ(attr_edit_dialog_text("tmp_edit_attributes", list, 1).str(), fixture("tmp_edit_attributes_mode1.dcl"));
    // Modes 2 and 3 keep only the definitions stored on the instance, without the mark.
    CString instance_only = attr_edit_dialog_text("tmp_edit_attributes", list, 3);
    EXPECT_NE(instance_only.Find("label = \"Weight\";"), -1);
    EXPECT_EQ(instance_only.Find("Painted"), -1);
    EXPECT_EQ(instance_only.Find("(*)"), -1);
}

TEST_F(EditAttributes, TheGeneratedDefinitionLoadsCleanly) {
    CString text = attr_edit_dialog_text("tmp_edit_attributes", fixture_list(), 1);
    // The generated text carries its own dialog name, while load_dump looks for the one with the
    // process id. Only the header is renamed.
    text.Replace("tmp_edit_attributes : dialog", format_text("tmp_edit_test_%d : dialog", int(getpid())));
    // The returned dump is not needed, as the checks are made inside load_dump.
    load_dump(text);
}

TEST_F(EditAttributes, TextsFromTheModelStayInTheirStrings) {
    // The title as written to the file and as the loader reads it back.
    struct hostile_case {
        const char* title;
        // A quote gets a backslash before it, and a line break becomes two codes, \<0D> and \<0A>.
        // A backslash is followed by its code <5C>, so one at the end of a title cannot escape the
        // closing quote of the string.
        const char* written;
        const char* read;
    } cases[] = {
        {"Evil\"); rb_evil(\"x", "Evil\\\"); rb_evil(\\\"x", "Evil\"); rb_evil(\"x"},
        {"Evil\"; command = rb_evil(); \"x", "Evil\\\"; command = rb_evil(); \\\"x",
         "Evil\"; command = rb_evil(); \"x"},
        {"Ends in a backslash\\", "Ends in a backslash\\<5C>", "Ends in a backslash\\"},
        {"Two\r\nlines", "Two\\<0D>\\<0A>lines", "Two\r\nlines"},
    };
    for (const hostile_case& c : cases) {
        cl_report_data list;
        // The name contains a quote too, because the name of the global is built from it and lands
        // inside a string of its own.
        cl_report_field notes = field("notes\"x", "Text", true, true);
        notes.stitle = c.title;
        notes.multi_line = true;
        list.fields.push_back(notes);
        CString text = attr_edit_dialog_text(format_text("tmp_edit_test_%d", int(getpid())), list, 0);
        // The search includes the closing quote and semicolon, so it fails if the title ends its
        // string early or swallows the end of it.
        EXPECT_NE(text.Find(CString("label = \"") + c.written + "\";"), -1) << c.title;
        // One command only, with the title and the global as its two parameters.
        CString dump = load_dump(text);
        // The dump shows texts as they were read, without escapes, so the quotes inside the title
        // and the name appear bare.
        CString command = CString("command: dc_batch_edit(\"") + c.read + "\", \"sedit_attribute_notes\"x\")\n";
        EXPECT_NE(dump.Find(command), -1) << dump.str();
        // The second search starts one character after the first hit, and -1 means that no other
        // command was made. The title with "command =" in it does not disturb this, since the
        // search wants a colon.
        EXPECT_EQ(dump.Find("command:", dump.Find("command:") + 1), -1) << dump.str();
        EXPECT_NE(dump.Find(CString("label = \"") + c.read + "\"\n"), -1) << dump.str();
    }
}

TEST_F(EditAttributes, AFileThatCannotBeCreatedIsReported) {
    temp_folder temporary;
    setenv("QUIMBELORN_TEMP", temporary.path.c_str(), 1);
    // A directory takes the path where the file should go, so opening it for writing fails
    // whatever rights the test runs with.
    std::filesystem::create_directories((get_temporary_directory() + "tmp_edit_blocked.dcl").str());
    EXPECT_EQ(save_temp_attr_edit_dialog_file("tmp_edit_blocked", 1), -1);
    // The variable is removed right after the call, because the temporary folder it names
    // disappears at the end of this test.
    unsetenv("QUIMBELORN_TEMP");
    bool traced = false;
    // The path that follows the message varies, so only its fixed beginning is searched, at any
    // place in a line.
    for (const CString& line : testkit::debug_lines()) traced = traced || line.Find("Could not create file: ") >= 0;
    EXPECT_TRUE(traced);
}

// Runs the window on a sub-dialog of the definition and lets the step act on it.
void run_edit_window(const char* definition, std::function<void(HWND, cl_kv_edit_attributes_dlg&)> step) {
    temp_folder temporary;
    setenv("QUIMBELORN_TEMP", temporary.path.c_str(), 1);
    // The definition has to be on disk before the window opens, as the window loads its sub-dialog
    // from this folder.
    std::ofstream((get_temporary_directory() + "tmp_edit_attributes.dcl").c_str()) << definition;
    clear_input_script();
    // The step waits for a window with exactly this title, including the two spaces. It is queued
    // before DoModal, which returns only after the window has closed.
    add_input_step("Edit  Attributes", [step](HWND w) {
        step(w, *dynamic_cast<cl_kv_edit_attributes_dlg*>(CWnd::FromHandlePermanent(w)));
        // A failed ASSERT inside the step leaves only that function, so Cancel is still clicked
        // and the modal run cannot hang.
        user_click(w, IDCANCEL);
    });
    cl_kv_edit_attributes_dlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Shows that the step really ran; without this, a window that closed early would pass with
    // none of the step's checks made.
    EXPECT_EQ(pending_input_steps(), 0);
    unsetenv("QUIMBELORN_TEMP");
}

TEST_F(EditAttributes, PagesScrollTenPercentUpToTheLastPage) {
    run_edit_window("tmp_edit_attributes : dialog { modeless = true; fixed_location = true; sub_dialog_scroll = true;"
                    " edit_box { label = \"Wide\"; global = \"swide_test\"; width = 400; } }\n",
                    [](HWND w, cl_kv_edit_attributes_dlg& dialog) {
                        ASSERT_NE(dialog.sub_dialog, nullptr);
                        // Positions and pages are percentages, and the last position is 100 -
                        // h_page. With a page below 90 that is more than 10, so the first page
                        // step below is not cut short.
                        ASSERT_LT(dialog.h_page, 90);
                        user_scroll_bar(w, IDC_EDIT_ATTRIBUTES_HSCROLL, SB_PAGERIGHT, 0);
                        EXPECT_EQ(dialog.h_position, 10);
                        // Together with the first step this asks for 13 * 10 = 130, beyond any
                        // possible end, so the position must stop at 100 - h_page.
                        for (int k = 0; k < 12; ++k) user_scroll_bar(w, IDC_EDIT_ATTRIBUTES_HSCROLL, SB_PAGERIGHT, 0);
                        EXPECT_EQ(dialog.h_position, 100 - dialog.h_page);
                        // A line step moves by one percent, so from the last position the result
                        // is 100 - h_page - 1.
                        user_scroll_bar(w, IDC_EDIT_ATTRIBUTES_HSCROLL, SB_LINELEFT, 0);
                        EXPECT_EQ(dialog.h_position, 99 - dialog.h_page);
                    });
}

TEST_F(EditAttributes, ASmallSubDialogCannotScroll) {
    run_edit_window("tmp_edit_attributes : dialog { modeless = true; fixed_location = true; sub_dialog_scroll = true;"
                    " edit_box { label = \"A\"; global = \"snarrow_test\"; width = 5; } }\n",
                    [](HWND, cl_kv_edit_attributes_dlg& dialog) {
                        // A page of 100 means that the whole sub-dialog is visible. The last
                        // position is then 100 - 100 = 0, which leaves nothing to scroll, and both
                        // bars are disabled.
                        EXPECT_EQ(dialog.h_page, 100);
                        EXPECT_EQ(dialog.v_page, 100);
                        EXPECT_FALSE(dialog.GetDlgItem(IDC_EDIT_ATTRIBUTES_HSCROLL)->IsWindowEnabled());
                        EXPECT_FALSE(dialog.GetDlgItem(IDC_EDIT_ATTRIBUTES_VSCROLL)->IsWindowEnabled());
                    });
}

}  // namespace
