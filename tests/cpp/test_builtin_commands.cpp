// The built-in dialog commands run from the buttons of a fixture dialog, as the user
// clicks them: variables, trace switches, controls, pickers, web pages, dialogs and the
// offer to open a written file with its program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/skp_dll_app.h"
#include "core/application_data.h"
#include "core/trace.h"
#include "dialog/builtin_commands.h"
#include "dialog/dialog_commands.h"
#include "dialog/dialog_table.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"
#include "platform/file_dialogs.h"
#include "platform/input_script.h"
#include "platform/processes.h"
#include "ruby_test_support.h"
#include "temp_folder.h"
#include "source_path.h"
#include "testkit.h"

namespace {

// Stands in for the shell: open() notes the target and reports success without starting anything,
// and associated_program() answers with whatever the case has put in program. The process handle
// is left untouched.
struct recording_opener : shell_opener {
    std::vector<CString> opened;
    CString program;
    bool open(const CString& target, process_handle*) override {
        opened.push_back(target);
        return true;
    }
    CString associated_program(const CString&) override { return program; }
};

CString text_of(HWND window, int id) { return get_window_text(GetDlgItem(window, id)); }

// Clicks the control with the sid in the definition-file dialog that owns the window.
void click_sid(HWND window, const char* sid) {
    // The window must belong to an open cl_dynamic_dialog that has a control with this sid.
    // FromHandlePermanent finds just the objects already tied to a window and makes no temporary
    // one.
    auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(window));
    user_click(window, dialog->get_control(sid)->id);
}

// Each case gets the quimb_commands dialog already open, clicks its buttons by sid and then reads
// the globals, controls, captured traces and recorded openings that the commands leave behind. The
// globals, the trace settings and the application object outlive a case, so SetUp and TearDown put
// the shared parts back.
class BuiltinCommands : public ::testing::Test {
protected:
    // The order matters: the trace switch is set after the reset, which could otherwise undo it,
    // and the commands, the opener and the fixture folder are in place before the dialog that
    // depends on them is loaded.
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        trace_settings().show_traces_in_release = true;
        testkit::clear_captures();
        clear_input_script();
        shown_windows().clear();
        add_dialog_commands();
        set_shell_opener(&opener);
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/commands").c_str();
        // The counter starts at 0 so that after() shows just what this case's clicks have set.
        globals().set_global_int("iquimb_cmd_after", 0);
        // Cancel keeps the controls' values, so each case starts from an empty path.
        globals().set_global_String("squimb_cmd_path", "");
        // DIALOG_LOAD_OPEN means that the call comes back with the dialog still on screen, unlike
        // the loads that run until OK or Cancel. A failed assertion here skips the test body, but
        // TearDown still runs.
        ASSERT_EQ(dlg_load_dialog("quimb_commands", "", 0, true, &dialog), DIALOG_LOAD_OPEN);
    }
    // The dialog is cancelled only if it is still open, since dialog may be null after a failed
    // load. The two counts are checked before the script is cleared, or steps left waiting would
    // go unnoticed. The opener is taken out because it is a member and dies with the fixture.
    void TearDown() override {
        if (cl_dynamic_dialog::find_open("quimb_commands")) dialog->OnCancel();
        EXPECT_EQ(pending_input_steps(), 0);
        EXPECT_EQ(get_dialog_table().level(), 0);
        clear_input_script();
        set_shell_opener(nullptr);
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::reset_tracing();
        testkit::clear_captures();
    }

    static cl_global_variable_array& globals() { return get_global_variables(); }
    cl_dialog_item* control(const char* sid) const { return dialog->get_control(sid); }
    void click(const char* sid) { user_click(dialog->m_hWnd, control(sid)->id); }
    int after() const { return globals().get_global_int("iquimb_cmd_after", false); }
    // Looks for the text anywhere in a captured line. Find gives the position, so 0 is a match at
    // the start and a negative result is none.
    bool traced(const char* text) const {
        for (const CString& line : testkit::debug_lines())
            if (line.Find(text) >= 0) return true;
        return false;
    }
    // The same search as traced(), over the messages of the captured error reports.
    bool reported(const char* text) const {
        for (const error_report& report : testkit::error_reports())
            if (report.message.Find(text) >= 0) return true;
        return false;
    }
    // Titles in the order the dialogs were shown since SetUp cleared the record. The fixture's own
    // dialog is not among them: a case below expects an empty list while it is open.
    std::vector<CString> shown_dialogs() const {
        std::vector<CString> titles;
        for (const shown_window& w : shown_windows())
            if (w.kind == "dialog") titles.push_back(w.title);
        return titles;
    }

    recording_opener opener;
    cl_dynamic_dialog* dialog = nullptr;
    CString saved_folder_;
};

}  // namespace

TEST_F(BuiltinCommands, VariablesAreWrittenAndTheTraceSwitchesCopied) {
    click("set_vars");
    EXPECT_EQ(globals().get_global_int("iquimb_cmd_count", false), 7);
    EXPECT_DOUBLE_EQ(globals().get_global_double("rquimb_cmd_size", false), 2.5);
    EXPECT_TRUE(globals().get_global_bool("bquimb_cmd_on", false));
    // The text is the dialog's name and the clicked sid joined by an underscore.
    EXPECT_EQ(globals().get_global_String("squimb_cmd_word", false), "quimb_commands_set_vars");
    EXPECT_EQ(globals().get_global_int("igm_sky_type", false), 0);
    EXPECT_EQ(after(), 1);

    // The names stand in the same order as the settings gathered in got, so index i means the same
    // switch in both.
    const char* names[] = {"bcomm_use_debug_file", "bcomm_show_trace_time", "bcomm_show_trace_memory",
                           "bshow_traces_in_ruby", "bcomm_show_traces_in_release"};
    // Round 0 sets switches 0, 2 and 4 on and 1 and 3 off, and round 1 the reverse. Each switch is
    // thus copied in both states, and a mix-up of two neighbours shows. Round 1 leaves the release
    // traces off, which TearDown resets.
    for (int round = 0; round < 2; ++round) {
        bool on = round == 0;
        for (size_t i = 0; i < 5; ++i) globals().set_global_bool(names[i], on == (i % 2 == 0));
        click("traces");
        cl_trace_settings& s = trace_settings();
        std::vector<bool> got = {s.use_debug_file, s.show_trace_time, s.show_trace_memory, s.show_traces_in_ruby,
                                 s.show_traces_in_release};
        EXPECT_EQ(got, (std::vector<bool>{on, !on, on, !on, on}));
    }
}

// One click checks a box; the next selects a radio button, sets a text and changes which controls
// are enabled. The results are read partly from the windows themselves and partly through the
// dialog, so both views must agree.
TEST_F(BuiltinCommands, ControlsAreSetReadBackAndAMissingOneEndsTheList) {
    click("check");
    EXPECT_EQ(SendMessage(control("flag")->m_hWnd, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(after(), 1);

    click("controls");
    EXPECT_EQ(dialog->get_radio_index("left"), 3);
    // The group is addressed by the sid "left", but at index 3 the mark is on another of its
    // buttons.
    EXPECT_EQ(SendMessage(control("left")->m_hWnd, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(dialog->get_item_text("path"), "typed");
    EXPECT_FALSE(control("flag")->IsWindowEnabled());
    EXPECT_TRUE(control("path")->IsWindowEnabled());
    EXPECT_EQ(after(), 1);
}

// Three controls are followed through both modes. In mode 0 the init command disables them and the
// create command enables them again; in mode 1 the same init command leaves them enabled.
TEST_F(BuiltinCommands, NewMaterialControlsFollowTheModeAndTheCreateMode) {
    globals().set_global_String("sgm_selected_group_text", "Walls");
    globals().set_global_int("igm_matl_create_mode", 0);
    const char* sids[] = {"sgm_new_material_cat", "sgm_new_material_name", "igm_make_user_matl"};
    click("material_init");
    EXPECT_EQ(dialog->get_item_text("selected_group"), "Walls");
    for (const char* sid : sids) EXPECT_FALSE(control(sid)->IsWindowEnabled()) << sid;
    click("material_create");
    for (const char* sid : sids) EXPECT_TRUE(control(sid)->IsWindowEnabled()) << sid;
    globals().set_global_int("igm_matl_create_mode", 1);
    click("material_init");
    for (const char* sid : sids) EXPECT_TRUE(control(sid)->IsWindowEnabled()) << sid;
}

TEST_F(BuiltinCommands, TestCommandRunsTheNamedHandlerOnItsOwnLineAndGoesOn) {
    click("test");
    EXPECT_TRUE(traced("dc_test_command: dc_enable_control"));
    // The named handler saw the test command's own first parameter as its sid.
    EXPECT_TRUE(traced("control to enable not found: quimb_commands sid: dc_enable_control"));
    // A test command that names itself also comes back instead of running on without end: the
    // click returns and the counter is set.
    EXPECT_TRUE(traced("dc_test_command: dc_test_command"));
    EXPECT_EQ(after(), 1);
}

TEST_F(BuiltinCommands, FocusMovesToTheControlAndAMissingDialogEndsTheList) {
    click("focus");
    // The focus is read once the whole list has run, so no later command of the button may move
    // it.
    EXPECT_EQ(GetFocus(), control("flag")->m_hWnd);
    EXPECT_EQ(after(), 1);
}

TEST_F(BuiltinCommands, ABrowsedLongPathIsShownShortAndStoredWhole) {
    temp_folder folder;
    std::string name = "a_rather_long_file_name_for_the_picker.txt";
    // The step has to be queued before the click, because the click does not return until the
    // picker has closed. Capturing by reference works for the same reason: folder and name are
    // still alive when the step runs.
    add_input_step("Pick a text", [&](HWND w) {
        user_set_text(w, IDC_PICKER_NAME, (folder / name).c_str());
        user_click(w, IDOK);
    });
    click("browse");
    CString full = CString((folder / name).c_str());
    // The path must be long enough to be cut, or the shortened text below would prove nothing.
    ASSERT_GT(full.GetLength(), 45);
    EXPECT_EQ(globals().get_global_String("squimb_cmd_file", false), full);
    // The control shows three dots and the last 40 characters. The file name has 42, so the text
    // is "...rather_long_file_name_for_the_picker.txt", while the variable keeps the whole path.
    EXPECT_EQ(dialog->get_item_text("path"), "..." + full.Right(40));
    EXPECT_EQ(after(), 1);

    // The counter goes back to 0, so that a value still at 0 afterwards shows that the cancelled
    // picker ended the list before the command that sets it.
    globals().set_global_int("iquimb_cmd_after", 0);
    add_input_step("Pick a text", [](HWND w) { user_click(w, IDCANCEL); });
    click("browse");
    EXPECT_EQ(after(), 0);
}

// The panel is a Ruby method defined here that notes its arguments and returns a path. The
// apostrophe in both paths tests the quoting on the way to Ruby and back, and the expected
// arguments show backslashes turned into slashes: C:\old\it's.txt arrives as C:/old/it's.txt.
TEST_F(BuiltinCommands, TheScriptsFilePanelGetsQuotedTextsAndItsAnswerIsThePath) {
    get_skp_dll_app().ruby_command_prefix = "QuimbScripts.";
    ruby_eval("QuimbScripts.reset; def QuimbScripts.rb_browse_file(*a); @calls << a; \"/data/it's.txt\"; end");
    globals().set_global_bool("bkvs_use_openpanel_for_browse", true, 2);
    globals().set_global_String("squimb_cmd_file", "C:\\old\\it's.txt");
    click("browse");
    VALUE calls = ruby_eval("QuimbScripts.calls.inspect");
    // The text is taken with its length, since a Ruby string may hold zero bytes.
    EXPECT_EQ(std::string(RSTRING_PTR(calls), RSTRING_LEN(calls)),
              "[[\"Pick a text\", \"text\", \"C:/old/it's.txt\", true]]");
    EXPECT_EQ(globals().get_global_String("squimb_cmd_file", false), "/data/it's.txt");
    EXPECT_EQ(after(), 1);
    // TearDown knows nothing of these three changes. If they stayed, the cases that follow would
    // meet the script panel where they queue steps for the built-in picker.
    ruby_eval("class << QuimbScripts; remove_method :rb_browse_file; end");
    globals().set_global_bool("bkvs_use_openpanel_for_browse", false, 2);
    get_skp_dll_app().ruby_command_prefix.Empty();
}

TEST_F(BuiltinCommands, ABrowsedFolderGoesToTheControlAndTheVariable) {
    temp_folder folder;
    globals().set_global_String("squimb_cmd_folder", folder.path.c_str());
    CString start;
    add_input_step("Browse For Folder", [&](HWND w) {
        // The start folder has to be read inside the step, while the browser window exists. OK
        // without a change then gives the same folder back, which must reach both the control and
        // the variable.
        start = text_of(w, IDC_BROWSER_STATUS);
        user_click(w, IDOK);
    });
    click("folder");
    EXPECT_EQ(start, CString(folder.path.c_str()));
    EXPECT_EQ(dialog->get_item_text("path"), CString(folder.path.c_str()));
    EXPECT_EQ(globals().get_global_String("squimb_cmd_folder", false), CString(folder.path.c_str()));
}

TEST_F(BuiltinCommands, WebPagesOpenOnlyHttpAddresses) {
    globals().set_global_int("igm_setup_tab", 3);
    click("web");
    cl_application_data& data = get_application_data();
    // The expected address is built from the same application data that the command uses, so the
    // case holds for whatever version and build are set.
    CString updates = format_text(
        "https://www.korvath-systems.com/php/latest_version.php?product=%s&current_version=%s&build=%s",
        data.product_name.c_str(), data.version.c_str(), data.build.c_str());
    // Comparing the whole list, not just its members, also shows that the refused file address
    // never reached the opener.
    EXPECT_EQ(opener.opened,
              (std::vector<CString>{"http://www.example.com/" + data.product_name,
                                    "https://www.korvath-systems.com/help/wk/Glimmora_Sky_Tab_w.htm", updates}));
    EXPECT_TRUE(reported("Only http and https addresses can be opened: file:///etc/passwd"));

    // The record is emptied so that index 1 is again the help page. The tab number selects that
    // page: 3 and 11 give different ones.
    opener.opened.clear();
    globals().set_global_int("igm_setup_tab", 11);
    click("web");
    ASSERT_GE(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[1], "https://www.korvath-systems.com/help/wk/Glimmora_kWo_Options_w.htm");
}

TEST_F(BuiltinCommands, DialogsOpenByNameFromTheParameterAVariableAndAsSupportDialog) {
    globals().set_global_String("squimb_cmd_child", "quimb_child");
    // One step is used up by each opening, so three openings need three steps; TearDown would
    // report one left over.
    for (int i = 0; i < 3; ++i) add_input_step("Quimb Child", [](HWND w) { click_sid(w, "IDOK"); });
    click("dialogs");
    EXPECT_EQ(shown_dialogs(), (std::vector<CString>{"Quimb Child", "Quimb Child", "Quimb Child"}));
    EXPECT_TRUE(traced("AFTER load dialog: quimb_child: 1"));

    add_input_step("Quimb Child", [](HWND w) { click_sid(w, "IDCANCEL"); });
    VALUE result = ruby_eval("Quimbelorn.new.dll_call_load_support_dlg('quimb_child')");
    // Small integers are immediate values in Ruby, so the two can be compared directly without
    // unpacking the result.
    EXPECT_EQ(result, INT2FIX(DIALOG_LOAD_CANCELLED));
}

TEST_F(BuiltinCommands, AWrittenFileOpensWithItsProgramOrThroughTheLaunchDialog) {
    temp_folder folder;
    std::string file = folder / "report.txt";
    std::ofstream(file) << "x";
    opener.program = "/bin/true";
    // With a program known and the last argument true, no dialog appears: the message and the
    // program are just stored. The variable for the program has the file's extension in its name,
    // here txt.
    EXPECT_TRUE(launch_file_dialog(file.c_str(), "Report", true));
    EXPECT_TRUE(shown_dialogs().empty());
    EXPECT_EQ(globals().get_global_String("scomm_launch_file_message", false), "Report file saved.");
    EXPECT_EQ(globals().get_global_String("scomm_launch_txt_file_name", false), "/bin/true");

    CString program_name;
    add_input_step("Launch File", [&](HWND w) {
        // The variable is read while the dialog is open. It holds the bare program name: "true"
        // for /bin/true.
        program_name = globals().get_global_String("scomm_launch_application", false);
        click_sid(w, "open_folder");
        click_sid(w, "IDOK");
    });
    EXPECT_TRUE(launch_file_dialog(file.c_str(), "Report", false));
    EXPECT_EQ(shown_dialogs(), std::vector<CString>{"Launch File"});
    EXPECT_EQ(program_name, "true");
    // The folder is the sole entry, so neither call passed the report itself to the opener.
    EXPECT_EQ(opener.opened, std::vector<CString>{CString(folder.path.c_str())});

    // This empties the error reports but not the record of shown windows. The one "Launch File"
    // expected below is therefore the earlier dialog, and the missing file has added none: it
    // gives nil and one error report.
    testkit::clear_captures();
    EXPECT_EQ(ruby_eval("Quimbelorn.new.dll_call_launch_file_dialog('" + folder / "missing.txt" + "', 'Report', true)"),
              Qnil);
    EXPECT_EQ(testkit::error_reports().size(), 1u);
    EXPECT_EQ(shown_dialogs(), std::vector<CString>{"Launch File"});
}

TEST_F(BuiltinCommands, OpeningAFileWithoutAProgramAsksForOne) {
    temp_folder folder;
    std::string file = folder / "report.txt";
    std::string viewer = folder / "viewer.exe";
    std::ofstream(file) << "x";
    std::ofstream(viewer) << "x";
    globals().set_global_String("scomm_launch_file_name", file.c_str());
    // Neither the stored variable nor the opener, whose program this case leaves unset, offers a
    // program, so the command has to ask.
    globals().set_global_String("scomm_launch_txt_file_name", "", 2);
    CString title;
    // The step notes the window's title before it answers, and the title is compared after the
    // click.
    add_input_step("", [&](HWND w) {
        title = get_window_text(w);
        user_set_text(w, IDC_PICKER_NAME, viewer.c_str());
        user_click(w, IDOK);
    });
    click("launch");
    EXPECT_EQ(title, "Program to open txt files");
    EXPECT_EQ(globals().get_global_String("scomm_launch_txt_file_name", false), CString(viewer.c_str()));
    // The full path is kept for the txt extension, while the application variable gets just the
    // file name.
    EXPECT_EQ(globals().get_global_String("scomm_launch_application", false), "viewer.exe");
}
