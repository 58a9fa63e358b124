// The report setup command run from the buttons of a fixture dialog: the project folder
// and its default files, the add-attribute page, the attribute combo box and the logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/skp_dll_app.h"
#include "core/text_files.h"
#include "dialog/dialog_commands.h"
#include "dialog/dialog_table.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/image_box.h"
#include "globals/global_array.h"
#include "dialog/text_box.h"
#include "platform/dialog.h"
#include "platform/file_dialogs.h"
#include "platform/font_dialog.h"
#include "platform/input_script.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_format_dlg.h"
#include "ruby_test_support.h"
#include "temp_folder.h"
#include "temp_registry.h"
#include "source_path.h"
#include "testkit.h"

namespace {

cl_report_field definition(const char* name, bool report, bool instance, const char* extend_from = "") {
    cl_report_field field(name);
    field.allow_report = report;
    field.on_instance = instance;
    field.extend_from = extend_from;
    return field;
}

// Opens the fixture dialog over a fresh model and an own project folder. A test sets variables and
// queues the answers to the dialogs it expects, then clicks a button, whose command list does the
// work. Answers must be queued before the click, which returns only when the commands have run.
class ReportSetup : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        shown_windows().clear();
        add_dialog_commands();
        // The application folder is shared with other tests, so it is kept here and put back in
        // TearDown.
        saved_folder_ = get_skp_dll_app().application_folder;
        ruby_eval("Sketchup.active_model = Sketchup::Model.new");
        // No wall or dynamic-component attributes join the model's definitions.
        globals().set_global_String("squimb_report_wall_att_name1", "");
        globals().set_global_String("squimb_report_dc_att_name1", "");
        get_skp_dll_app().application_folder = source_path("tests/fixtures/setup").c_str();
        globals().set_global_int("iquimb_setup_after", 0);
        globals().set_global_String("scomm_project_folder", project.path.c_str());
        // When this fails the test body is skipped but TearDown still runs, which is why it looks
        // for the open dialog first.
        ASSERT_EQ(dlg_load_dialog("quimb_setup", "", 0, true, &dialog), DIALOG_LOAD_OPEN);
    }
    void TearDown() override {
        // The pointer may be null after a failed load, or the dialog already closed, so it is used
        // only when the dialog is found open.
        if (cl_dynamic_dialog::find_open("quimb_setup")) dialog->OnCancel();
        EXPECT_EQ(pending_input_steps(), 0);
        clear_input_script();
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::reset_tracing();
        testkit::clear_captures();
    }

    static cl_global_variable_array& globals() { return get_global_variables(); }
    static cl_quimbelorn_app& app() { return get_quimbelorn_app(); }
    // Whether the button's command list ran to its end.
    bool click(const char* sid) {
        // Reset before the click, so that a 1 left by an earlier button cannot pass for success.
        // The button's list sets the variable at its end, and a command that fails stops the list
        // before it gets there.
        globals().set_global_int("iquimb_setup_after", 0);
        user_click(dialog->m_hWnd, dialog->get_control(sid)->id);
        return globals().get_global_int("iquimb_setup_after", false) == 1;
    }
    void answer(const char* title, int button) {
        // The button is captured by value because the step runs long after this function has
        // returned.
        add_input_step(title, [button](HWND w) { user_click(w, button); });
    }
    void choose_project_folder() {
        add_input_step("Browse For Folder", [](HWND w) { user_click(w, IDOK); });
    }
    bool reported(const char* text) const {
        // Looks for a part of the message in the reports captured since SetUp, not only in those
        // of the last click.
        for (const error_report& report : testkit::error_reports())
            if (report.message.Find(text) >= 0) return true;
        return false;
    }
    // Stores the definitions as the model's own.
    static void store(std::vector<cl_report_field> fields) {
        cl_report_data list;
        list.fields = std::move(fields);
        // Goes straight to the model and leaves the application's own list as it is.
        app().save_report_fields_in_sketchup(list);
    }
    static std::vector<CString> lines_of(VALUE text) {
        std::vector<CString> lines;
        // A Ruby error becomes a line of its own, so that the comparison fails with a readable
        // text instead of looking like an empty result.
        CString rest = text == Qundef ? CString("ruby error") : CString(RSTRING_PTR(text), int(RSTRING_LEN(text)));
        while (!rest.IsEmpty()) {
            lines.push_back(rest.SpanExcluding("\n"));
            // Skips the line and its newline: "a\nb" gives "a", then leaves "b". Behind the last
            // line nothing is left, which ends the loop.
            rest = rest.Mid(lines.back().GetLength() + 1);
        }
        return lines;
    }
    // The names of the definitions the model holds, sorted.
    static std::vector<CString> stored_names() {
        // The names are the values under the numbered keys; the other keys, of the form "name;
        // property", are left out. A model without the dictionary gives an empty list.
        return lines_of(ruby_eval("(Sketchup.active_model.attribute_dictionaries['kvs_attribute_definitions'] || {})"
                                  ".to_h.select { |k, _| k =~ /\\Akvs_attr_def_\\d+\\z/ }.values.sort.join(\"\\n\")"));
    }
    // Every stored property of every definition, one "name; property=value" line each,
    // but the properties named.
    static std::vector<CString> stored_properties(const std::string& left_out = "(?!)") {
        // Drops the numbered keys and those ending in a named property: "ipos|just" leaves out
        // "cost; ipos" and "cost; just". The default pattern "(?!)" matches nothing, so then no
        // property is left out.
        return lines_of(ruby_eval("(Sketchup.active_model.attribute_dictionaries['kvs_attribute_definitions'] || {})"
                                  ".to_h.reject { |k, _| k =~ /\\Akvs_attr_def_\\d+\\z|; (" + left_out +
                                  ")\\z/ }.map { |k, v| \"#{k}=#{v.inspect}\" }.sort.join(\"\\n\")"));
    }
    // The names of the definitions in the project's default attribute file, sorted.
    std::vector<CString> default_file_names() const {
        std::vector<CString> names;
        cl_input_file file;
        // A file that cannot be opened gives no names, so a comparison with expected names fails.
        if (!file.open((project / "Attributes/default.qba").c_str())) return names;
        CString line;
        while (file.ReadString(line)) {
            // Reading a field also takes it off the front of the line, so the second call gets the
            // name that follows START_ATT.
            if (cl_input_file::read_field_csv(line) == "START_ATT")
                names.push_back(cl_input_file::read_field_csv(line));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool exists(const char* relative) const { return std::filesystem::exists(project / relative); }

    temp_folder project;
    cl_dynamic_dialog* dialog = nullptr;
    CString saved_folder_;
};

}  // namespace

TEST_F(ReportSetup, ANewProjectGetsItsFoldersAndFilesAndAnExistingOneLoadsThem) {
    store({definition("name", true, false), definition("cost", true, true)});
    // Variables set with 3 as their last argument go into the settings file. This word shows later
    // whether the file was loaded.
    globals().set_global_String("squimb_setup_word", "saved", 3);
    // The folder dialog comes before the question, so the answers are queued in that order.
    choose_project_folder();
    answer("New Project", IDYES);
    EXPECT_TRUE(click("project"));
    for (const char* sub : {"Settings", "Attributes", "Components", "Models", "Settings/default.qbs",
                            "Attributes/default.qba"})
        EXPECT_TRUE(exists(sub)) << sub;
    EXPECT_EQ(globals().get_global_String("squimb_last_settings_file", false),
              CString((project / "Settings/default.qbs").c_str()));

    // Loading brings back the stored settings and merges the definitions into a model's.
    globals().set_global_String("squimb_setup_word", "changed", 3);
    // An empty model, so that definitions can come only from the project's file or from the
    // built-in ones.
    ruby_eval("Sketchup.active_model = Sketchup::Model.new");
    choose_project_folder();
    answer("Load Project", IDYES);
    EXPECT_TRUE(click("project"));
    EXPECT_EQ(globals().get_global_String("squimb_setup_word", false), "saved");
    EXPECT_EQ(stored_names(),
              (std::vector<CString>{"$count", "$name", "cost", "description", "extended_cost", "name"}));
    // "cost" is also a built-in name, as the next test gets it without storing it. Its name alone
    // would not show that the file was read, so a flag stored with it is checked as well.
    EXPECT_EQ(ruby_eval("Sketchup.active_model.get_attribute('kvs_attribute_definitions', 'cost; on_instance')"),
              Qtrue);

    // No keeps the chosen folder but loads nothing and fails.
    globals().set_global_String("squimb_setup_word", "changed", 3);
    choose_project_folder();
    answer("Load Project", IDNO);
    EXPECT_FALSE(click("project"));
    // The folder is stored before the question is asked, so No does not take it back.
    EXPECT_EQ(globals().get_global_String("scomm_project_folder", false), CString(project.path.c_str()));
    EXPECT_EQ(globals().get_global_String("squimb_setup_word", false), "changed");
}

TEST_F(ReportSetup, DefaultsAreSavedAndLoadedOnlyWithAProjectFolder) {
    store({definition("name", true, false), definition("area", true, false)});
    globals().set_global_String("squimb_setup_word", "saved", 3);
    answer("Save Defaults", IDOK);
    EXPECT_TRUE(click("save"));
    EXPECT_TRUE(exists("Settings/default.qbs"));
    EXPECT_TRUE(exists("Attributes/default.qba"));
    // Saving defaults makes only the folders it writes to, unlike setting up a new project.
    EXPECT_FALSE(exists("Models"));

    globals().set_global_String("squimb_setup_word", "changed", 3);
    ruby_eval("Sketchup.active_model = Sketchup::Model.new");
    answer("Load Defaults", IDOK);
    EXPECT_TRUE(click("load"));
    EXPECT_EQ(globals().get_global_String("squimb_setup_word", false), "saved");
    // Only "name" and "area" were stored; the other five are built-in definitions added on
    // loading.
    EXPECT_EQ(stored_names(),
              (std::vector<CString>{"$count", "$name", "area", "cost", "description", "extended_cost", "name"}));

    // A file in place of the folder, or a missing folder, writes and reads nothing.
    std::string file = project / "Settings/default.qbs";
    // The path exists but is a file, which brings a message naming it; a path that does not exist
    // brings a different one below.
    globals().set_global_String("scomm_project_folder", file.c_str());
    EXPECT_FALSE(click("save"));
    EXPECT_TRUE(reported(("Please use Browse to select a Project Folder: " + file).c_str()));
    EXPECT_FALSE(std::filesystem::exists(file + "/Settings"));
    globals().set_global_String("scomm_project_folder", (project / "missing").c_str());
    EXPECT_FALSE(click("load"));
    EXPECT_TRUE(reported("Please use Browse to define a Project Folder"));
}

// A session that has built nothing yet saves, loads and formats what the model holds: no
// empty default file, no definition lost, no setting of a built-in dropped.
TEST_F(ReportSetup, AFreshSessionSavesLoadsAndFormatsTheDefinitionsTheModelHolds) {
    // The format dialog keeps its window rectangle in the registry.
    temp_registry registry;
    cl_report_field cost = definition("cost", true, false);
    cost.stitle = "Price";
    cl_report_field finish = definition("finish", false, false);
    // Viewed but not reported: the definition stays in the model without getting a column in the
    // format dialog.
    finish.allow_view = true;
    store({cost, finish, definition("width", true, false)});
    // The model as the first rebuild of a session leaves it.
    cl_report_data complete;
    // Filling the list adds the built-in definitions. Saving it makes the model complete
    // beforehand, so that any later difference comes from the commands under test.
    app().fill_report_fields_array(complete);
    app().save_report_fields_in_sketchup(complete);
    const std::vector<CString> names = stored_names();
    const std::vector<CString> before = stored_properties();
    const std::vector<CString> before_but_format = stored_properties("ipos|just");
    // Makes sure that real properties were read. Two empty lists would also compare equal, and the
    // checks below would pass for nothing.
    ASSERT_NE(std::find(before.begin(), before.end(), "cost; title=\"Price\""), before.end());
    ASSERT_EQ(names, (std::vector<CString>{"$count", "$name", "cost", "description", "extended_cost", "finish",
                                           "width"}));

    // Drops the list held in memory, as in a session that has not built it yet. The command must
    // then build it from the model before writing, or the default file would come out empty.
    app().forget_attribute_list();
    answer("Save Defaults", IDOK);
    EXPECT_TRUE(click("save"));
    EXPECT_EQ(default_file_names(), names);
    EXPECT_EQ(stored_properties(), before);

    app().forget_attribute_list();
    answer("Load Defaults", IDOK);
    EXPECT_TRUE(click("load"));
    EXPECT_EQ(stored_properties(), before);

    // The format dialog shows the reported definitions; OK stores them with the positions
    // and alignment texts it gives, and keeps everything else.
    app().forget_attribute_list();
    int columns = 0;
    add_input_step("Report Format", [&](HWND w) {
        // The command creates the dialog itself, so the test reaches the object through its window
        // handle.
        auto* format = dynamic_cast<cl_report_format_dlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_NE(format, nullptr);
        columns = format->grid.get_column_count();
        user_click(w, IDOK);
    });
    EXPECT_TRUE(click("format"));
    // The hidden first column and five attributes. Of the seven names finish is not reported, and
    // so one more of them has no column.
    EXPECT_EQ(columns, 6);
    EXPECT_EQ(stored_properties("ipos|just"), before_but_format);
}

TEST_F(ReportSetup, TheFormatSetsTheGlobalsAndEnablesItsControls) {
    // A format code and the decimals set beforehand, then what the command must leave: decimals,
    // "just" and the enabled state of four controls.
    struct format_case {
        int code, decimals_before, decimals, just;
        bool multi_line, decimals_on, blank, total;
    };
    // Starting from 5 shows what a code does to the decimals. Codes 1 and 2 keep the 5, though 2
    // locks the field; 3 sets 2, and 0 and 4 set -1. The unknown code 9 sets 0 and otherwise acts
    // like 0.
    const format_case cases[] = {
        {0, 5, -1, 0, true, false, false, false}, {1, 5, 5, 1, false, true, true, true},
        {2, 5, 5, 1, false, false, true, true},   {3, 5, 2, 1, false, true, true, true},
        {4, 5, -1, 0, false, false, false, false}, {9, 5, 0, 0, true, false, false, false},
    };
    for (const format_case& c : cases) {
        // Names the format code in a failure, as the same checks run for each of them.
        SCOPED_TRACE(c.code);
        globals().set_global_int("ikv_add_attr_format", c.code);
        globals().set_global_int("ikv_add_attr_idecimals", c.decimals_before);
        EXPECT_TRUE(click("formats"));
        EXPECT_EQ(globals().get_global_int("ikv_add_attr_idecimals", false), c.decimals);
        EXPECT_EQ(globals().get_global_int("ikv_add_attr_just", false), c.just);
        EXPECT_EQ(dialog->get_control("multi_line")->IsWindowEnabled() != FALSE, c.multi_line);
        EXPECT_EQ(dialog->get_control("decimals")->IsWindowEnabled() != FALSE, c.decimals_on);
        EXPECT_EQ(dialog->get_control("blank_if_zero")->IsWindowEnabled() != FALSE, c.blank);
        EXPECT_EQ(dialog->get_control("show_total")->IsWindowEnabled() != FALSE, c.total);
    }
}

TEST_F(ReportSetup, TheComboOffersReportedOrInstanceNamesAndTheCalculationGrows) {
    // Set in the application's list directly, not in the model. Neither button offers "first", the
    // leading entry, "$count", or "area", which extends another attribute. "owner" is held back
    // from the first list by the exclude variable but appears in the second.
    app().attribute_list().fields = {definition("first", true, true),   definition(" cost ", true, false),
                                     definition("$count", true, true),  definition("area", true, true, "cost"),
                                     definition("hidden", false, true), definition("owner", true, true)};
    globals().set_global_String("squimb_setup_exclude", "owner");
    EXPECT_TRUE(click("combo"));
    std::vector<CString> texts;
    for (const cl_dcl_value& value : dialog->get_control("attr_combo")->values) texts.push_back(value.text);
    // An empty entry leads the list, and the blanks around " cost " are gone.
    EXPECT_EQ(texts, (std::vector<CString>{"", "cost"}));
    // The control's own values and the entries of its window are separate, so both are checked.
    EXPECT_EQ(SendMessage(dialog->get_control("attr_combo")->m_hWnd, CB_GETCOUNT), 2);

    EXPECT_TRUE(click("instances"));
    texts.clear();
    for (const cl_dcl_value& value : dialog->get_control("attr_combo")->values) texts.push_back(value.text);
    EXPECT_EQ(texts, (std::vector<CString>{"", "hidden", "owner"}));

    globals().set_global_String("skv_add_attr_calculation", "1 +");
    dialog->set_item_text("attr_name", " cost ");
    EXPECT_TRUE(click("add"));
    // The name is trimmed, put between percent signs and appended with a blank on either side, so
    // "1 +" grows to "1 + %cost% ".
    EXPECT_EQ(globals().get_global_String("skv_add_attr_calculation", false), "1 + %cost% ");
    // A name of blanks only is empty after trimming, so nothing can be added and the command
    // fails.
    dialog->set_item_text("attr_name", "  ");
    EXPECT_FALSE(click("add"));
}

TEST_F(ReportSetup, TheLogoShowsTheChosenFileOrTheBlankImage) {
    temp_folder images;
    std::string logo = images / "logo.png";
    // Works on a copy, because the test deletes the file later.
    std::filesystem::copy_file(source_path("tests/fixtures/setup/logo.png"), logo);
    globals().set_global_String("squimb_logo_image_file", logo.c_str());
    dialog->set_item_text("image_height", "0");
    EXPECT_TRUE(click("init"));
    auto* box = get_image_box_control(dialog, "attribute_logo_file");
    ASSERT_NE(box, nullptr);
    // The width tells the pictures apart: the logo is 12 pixels wide, the blank image 16.
    EXPECT_EQ(box->shown_image.GetWidth(), 12);
    // The height of "0" set above was replaced by the default.
    EXPECT_EQ(dialog->get_item_text("image_height"), "1.0");

    // A logo deleted meanwhile shows the application's blank image, as does clearing it.
    std::filesystem::remove(logo);
    globals().set_global_String("squimb_logo_image_file", "");
    // Emptied so that the width checked next can come only from the new run of the command.
    box->shown_image = cl_ximage();
    globals().set_global_String("squimb_logo_image_file", logo.c_str());
    EXPECT_TRUE(click("init"));
    EXPECT_EQ(box->shown_image.GetWidth(), 16);
    // The file named here is copied only after the step is queued. That is early enough, as the
    // step runs during the click on "logo".
    add_input_step("Logo", [&](HWND w) {
        user_set_text(w, IDC_PICKER_NAME, (images / "chosen.png").c_str());
        user_click(w, IDOK);
    });
    std::filesystem::copy_file(source_path("tests/fixtures/setup/logo.png"), images / "chosen.png");
    EXPECT_TRUE(click("logo"));
    EXPECT_EQ(globals().get_global_String("squimb_logo_image_file", false), CString((images / "chosen.png").c_str()));
    EXPECT_EQ(box->shown_image.GetWidth(), 12);
    EXPECT_TRUE(click("clear"));
    // Clearing stores this word, not an empty text.
    EXPECT_EQ(globals().get_global_String("squimb_logo_image_file", false), "no_logo_image");
    EXPECT_EQ(box->shown_image.GetWidth(), 16);
}

TEST_F(ReportSetup, AFontIsEditedInTheFontDialogAndATextInTheTextBox) {
    // Holds the real font arrays while the test works on its own, until the second round of swaps
    // returns them. The fixture does not do this, so no ASSERT may leave the test in between.
    cl_quimbelorn_app saved_fonts;
    cl_quimbelorn_app& fonts = app();
    std::swap(saved_fonts.font_faces, fonts.font_faces);
    std::swap(saved_fonts.font_heights, fonts.font_heights);
    std::swap(saved_fonts.font_weights, fonts.font_weights);
    std::swap(saved_fonts.font_italics, fonts.font_italics);
    std::swap(saved_fonts.font_underlines, fonts.font_underlines);
    std::swap(saved_fonts.font_strikeouts, fonts.font_strikeouts);
    std::swap(saved_fonts.font_colours, fonts.font_colours);
    fonts.font_faces.assign(8, "Arial");
    fonts.font_heights.assign(8, "12");
    fonts.font_weights.assign(8, 400);
    fonts.font_italics.assign(8, 0);
    fonts.font_underlines.assign(8, 1);
    fonts.font_strikeouts.assign(8, 0);
    fonts.font_colours.assign(8, 0);
    // The button edits font 6. A colour unlike the other entries shows that the dialog was filled
    // from this one.
    fonts.font_colours[6] = 255;
    CString shown_size, shown_colour;
    add_input_step("Font", [&](HWND w) {
        char text[64] = {};
        GetDlgItemText(w, IDC_FONT_SIZE, text, sizeof text);
        shown_size = text;
        GetDlgItemText(w, IDC_FONT_COLOUR, text, sizeof text);
        shown_colour = text;
        user_set_text(w, IDC_FONT_FACE, "Courier New");
        user_set_text(w, IDC_FONT_SIZE, "18");
        // 65280 is 255 * 256, the green byte alone, so RGB(0, 255, 0).
        user_set_text(w, IDC_FONT_COLOUR, "65280");
        // The clicks switch bold and italic on, from the weight 400 and the italic value 0 set
        // above.
        user_click(w, IDC_FONT_BOLD);
        user_click(w, IDC_FONT_ITALIC);
        user_click(w, IDOK);
    });
    EXPECT_TRUE(click("font"));
    EXPECT_EQ(shown_size, "12");
    EXPECT_EQ(shown_colour, "255");
    EXPECT_EQ(fonts.font_faces[6], "Courier New");
    EXPECT_EQ(fonts.font_heights[6], "18");
    EXPECT_EQ(fonts.font_weights[6], 700);
    EXPECT_EQ(fonts.font_italics[6], 1);
    EXPECT_EQ(fonts.font_colours[6], COLORREF(65280));
    // The step did not touch underlining, so the value from before must survive OK.
    EXPECT_EQ(fonts.font_underlines[6], 1);
    // The neighbouring font keeps its face, as only one entry is written back.
    EXPECT_EQ(fonts.font_faces[5], "Arial");
    std::swap(saved_fonts.font_faces, fonts.font_faces);
    std::swap(saved_fonts.font_heights, fonts.font_heights);
    std::swap(saved_fonts.font_weights, fonts.font_weights);
    std::swap(saved_fonts.font_italics, fonts.font_italics);
    std::swap(saved_fonts.font_underlines, fonts.font_underlines);
    std::swap(saved_fonts.font_strikeouts, fonts.font_strikeouts);
    std::swap(saved_fonts.font_colours, fonts.font_colours);

    dialog->set_item_text("body_text", "old words");
    CString shown;
    add_input_step("Body Text", [&](HWND w) {
        char text[64] = {};
        // Copied out here because the text box is gone once the click returns.
        GetDlgItemText(w, IDC_TEXT_BOX_TEXT, text, sizeof text);
        shown = text;
        user_set_text(w, IDC_TEXT_BOX_TEXT, "new words");
        user_click(w, IDOK);
    });
    EXPECT_TRUE(click("edit"));
    EXPECT_EQ(shown, "old words");
    EXPECT_EQ(dialog->get_item_text("body_text"), "new words");
}

TEST_F(ReportSetup, TheDocumentPropertiesOpenOverTheDialog) {
    globals().set_global_String("skv_add_attr_extend_from", "cost");
    // Leaving with Escape does not count as a failure: the button's list still runs to its end.
    add_input_step("Doc Tab", [](HWND w) { user_press_key(w, VK_ESCAPE); });
    EXPECT_TRUE(click("pdf"));
    EXPECT_EQ(globals().get_global_String("skv_add_attr_extend_from", false), "");
}

TEST_F(ReportSetup, AnUnknownActionIsReported) {
    // The unknown action stops the command list, so the variable set at its end stays 0.
    EXPECT_FALSE(click("bogus"));
    EXPECT_TRUE(reported("dc_report_setup command not known: bogus"));
}
