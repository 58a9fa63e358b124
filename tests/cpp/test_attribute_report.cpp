// The attribute report dialog driven by its buttons: the check list built from the model's
// definitions, toggling, checking and clearing rows, the report columns handed to the
// scripts, the definitions stored back to the model, and settings files saved and loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/ruby_commands.h"
#include "bridge/skp_dll_app.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/selection_list_box.h"
#include "globals/global_array.h"
#include "platform/file_dialogs.h"
#include "platform/input_script.h"
#include "png_compare.h"
#include "reports/attribute_report.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"
#include "temp_folder.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// The two flags are independent: reported decides whether a definition gets a row at all,
// suppressed whether that row starts unchecked.
cl_report_field definition(const char* name, const char* title, bool reported, bool suppressed) {
    cl_report_field field(name);
    field.stitle = title;
    field.allow_report = reported;
    field.suppress_from_report = suppressed;
    return field;
}

// Opens the report dialog over a model with known definitions and keeps it open, so a test can
// press buttons and inspect the list box between them. The project folder and the registry are
// temporary members, which outlive TearDown and so are still there while the dialog closes.
class AttributeReport : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        add_dialog_commands();
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/attribute_report").c_str();
        get_global_variables().set_global_String("scomm_project_folder", project_.path.c_str());
        // Globals outlast a test, so the last settings file is cleared. Otherwise the file picker
        // could start at a path from a folder already removed.
        get_global_variables().set_global_String("squimb_last_settings_file", "");
        ruby_eval("Sketchup.active_model = Sketchup::Model.new");
        // "code" may be viewed but not reported, so it gets no row. Its suppress flag starts as
        // true and shows whether a button touches definitions outside the list.
        cl_report_field code = definition("code", "Code", false, true);
        code.allow_view = true;
        cl_report_data stored;
        stored.fields = {definition("cost", "Cost", true, true), definition("depth", "Depth", true, true),
                         definition("finish", "Finish", true, false), definition("height", "Height", true, true),
                         definition("price", "Price", true, false), code,
                         definition("   ", "Blank", true, false)};
        get_quimbelorn_app().save_report_fields_in_sketchup(stored);
        dialog_ = nullptr;
        // The dialog is opened without blocking, so the call returns at once and fills dialog_.
        // DIALOG_LOAD_OPEN is the only result with which the rest of the fixture can work.
        ASSERT_EQ(dlg_load_dialog("quimb_attribute_report", "", 0, true, &dialog_), DIALOG_LOAD_OPEN);
        box_ = dynamic_cast<dlg_selection_list_box*>(dialog_->get_control("fields"));
        ASSERT_NE(box_, nullptr);
    }
    void TearDown() override {
        // Looks the dialog up by name and does not use dialog_, which is still null if SetUp
        // failed before opening it. TearDown runs in that case too.
        if (cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open("quimb_attribute_report")) dialog->OnCancel();
        clear_input_script();
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::clear_captures();
    }

    void press(const char* sid) { user_click(*dialog_, dialog_->get_control(sid)->id); }

    // Each row as the name of the definition its item data points to and its image.
    std::vector<std::string> rows() const {
        const std::vector<cl_report_field>& fields = get_quimbelorn_app().attribute_list().fields;
        std::vector<std::string> result;
        // An item's data is an index into the application's attribute list, not a pointer, so a
        // list reordered after filling would show here as wrong names, and an index past its end
        // makes at() throw. Image 1 is a checked row, 2 an unchecked one.
        for (int row = 0; row < box_->list.GetItemCount(); ++row)
            result.push_back(std::string(fields.at(box_->list.GetItemData(row)).sname.c_str()) + ":" +
                             std::to_string(box_->list.row_image(row)));
        return result;
    }
    // The suppress_from_report flag of each named definition the model holds.
    static std::vector<bool> stored_flags(const std::vector<const char*>& names) {
        // Asks for the definitions anew, so the flags are those stored in the model. Each name
        // must exist, because the result of find is used without a check.
        cl_report_data stored;
        get_quimbelorn_app().fill_report_fields_array(stored);
        std::vector<bool> flags;
        for (const char* name : names) flags.push_back(stored.find(name)->suppress_from_report);
        return flags;
    }

    temp_folder project_;
    temp_registry registry_;
    CString saved_folder_;
    cl_dynamic_dialog* dialog_ = nullptr;
    dlg_selection_list_box* box_ = nullptr;
};

}  // namespace

using rows_t = std::vector<std::string>;

// A reported row goes in after the row of the last reported definition's index, suppressed
// rows go last: description comes before the suppressed cost and depth.
const rows_t filled = {"$count:1", "description:1", "cost:2", "depth:2", "extended_cost:1", "finish:1", "height:2",
                       "price:1"};
// The order here is the order of the flags in the expectations below. "code" comes last and is the
// one without a row.
const std::vector<const char*> names = {"cost", "depth", "description", "finish", "height", "price", "code"};

TEST_F(AttributeReport, FillListsReportableDefinitionsWithTheirChecks) {
    press("fill");
    // The definition with a blank name is reportable, yet gets no row.
    EXPECT_EQ(rows(), filled);
    // A row shows the name followed by the quoted title. Only the name identifies the definition.
    EXPECT_EQ(box_->list.GetItemText(1, 0), "description - \"Description\"");
    EXPECT_TRUE(box_->list.check_box_mode);
    EXPECT_TRUE(box_->list.GetStyle() & LVS_NOCOLUMNHEADER);
}

TEST_F(AttributeReport, ClickTogglesARowAndReportStoresColumnsAndRunsTheScripts) {
    press("fill");
    // Row numbers refer to the filled list above, counted from 0: row 5 is finish, row 3 depth and
    // row 6 height.
    ASSERT_TRUE(user_choose(*dialog_, box_->id, 5));  // finish: checked, now unchecked
    EXPECT_EQ(rows()[5], "finish:2");
    // After a toggle the box holds -2, which is no row, as its last selection. The two clicks on
    // height below rely on a repeated click on the same row counting again.
    EXPECT_EQ(box_->list.last_selected, -2);
    ASSERT_TRUE(user_choose(*dialog_, box_->id, 3));  // depth: unchecked, now checked
    EXPECT_EQ(rows()[3], "depth:1");
    ASSERT_TRUE(user_choose(*dialog_, box_->id, 6));  // height twice: unchanged
    ASSERT_TRUE(user_choose(*dialog_, box_->id, 6));
    EXPECT_EQ(rows()[6], "height:2");
    press("report");
    // The report order: $count by its position, then the others in list order.
    cl_global_variable_array& globals = get_global_variables();
    // Eight rows less the unchecked cost, finish and height leave five columns. Their globals are
    // numbered from 1, hence the loop from 1 to 5.
    EXPECT_EQ(globals.get_global_int("iquimb_report_fields"), 5);
    std::vector<std::string> columns;
    for (int i = 1; i <= 5; ++i)
        columns.push_back(
            std::string(globals.get_global_String(("squimb_report_name" + std::to_string(i)).c_str()).c_str()) + "=" +
            globals.get_global_String(("squimb_report_heading" + std::to_string(i)).c_str()).c_str());
    EXPECT_EQ(columns, (rows_t{"$count=Count", "depth=Depth", "description=Description",
                               "extended_cost=Ext. Cost", "price=Price"}));
    // The stored flag is the opposite of the check: cost, finish and height are unchecked and so
    // true, depth is now checked and so false. "code" keeps the true it started with.
    EXPECT_EQ(stored_flags(names), (std::vector<bool>{true, false, false, true, true, false, true}));
    EXPECT_EQ(last_ruby_command(), "rb_eval(\"quimb_create_report\")");
}

TEST_F(AttributeReport, CheckAllLeavesUnreportableAloneAndClearThenCloseReportsNothing) {
    // Leaves a known command as the last one. Finding it still there after closing proves that
    // Close stores the columns without running the report script.
    run_ruby_command("quimb_other");
    press("fill");
    press("all");
    EXPECT_EQ(rows(), (rows_t{"$count:1", "description:1", "cost:1", "depth:1", "extended_cost:1", "finish:1",
                              "height:1", "price:1"}));
    press("close");
    EXPECT_EQ(get_global_variables().get_global_int("iquimb_report_fields"), 8);
    // The definitions with rows are now checked, so their flags are false, while "code" has no row
    // and remains true.
    EXPECT_EQ(stored_flags(names), (std::vector<bool>{false, false, false, false, false, false, true}));
    EXPECT_EQ(last_ruby_command(), "rb_eval(\"quimb_other\")");

    press("lost");  // a list box that is not there changes nothing
    EXPECT_EQ(rows()[0], "$count:1");
    press("none");
    EXPECT_EQ(rows(), (rows_t{"$count:2", "description:2", "cost:2", "depth:2", "extended_cost:2", "finish:2",
                              "height:2", "price:2"}));
    press("close");
    // Only the count is reset. The numbered names from the earlier close stay behind, so a reader
    // of the columns has to go by the count and not by which names are filled.
    EXPECT_EQ(get_global_variables().get_global_int("iquimb_report_fields"), 0);
    EXPECT_EQ(get_global_variables().get_global_String("squimb_report_name1"), "$count");  // kept from before
    EXPECT_EQ(stored_flags(names), (std::vector<bool>{true, true, true, true, true, true, true}));
}

TEST_F(AttributeReport, SettingsAreSavedToTheSettingsFolderAndLoadedBack) {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("squimb_job_name", "Kitchen", 3);
    // The picker blocks until it is closed, so its step must be queued before the button is
    // pressed.
    add_input_step("Settings File", [](HWND w) {
        user_set_text(w, IDC_PICKER_NAME, "job.qbs");
        user_click(w, IDOK);
    });
    press("save");
    // Only a bare file name was typed, so the folder must come from the project folder with
    // "Settings" below it. The project folder is new and empty for this test, so Settings has to
    // be created on the way.
    std::string file = project_ / "Settings/job.qbs";
    EXPECT_EQ(std::string(globals.get_global_String("squimb_last_settings_file").c_str()), file);
    EXPECT_NE(read_text(file).find("squimb_job_name;Kitchen"), std::string::npos);

    // The value is changed after saving so that a load can be seen. Cancelling must leave
    // "Bathroom", and only the confirmed load may bring "Kitchen" back.
    globals.set_global_String("squimb_job_name", "Bathroom", 3);
    add_input_step("Settings File", [](HWND w) { user_click(w, IDCANCEL); });
    press("load");
    EXPECT_EQ(globals.get_global_String("squimb_job_name"), "Bathroom");
    add_input_step("Settings File", [](HWND w) { user_click(w, IDOK); });  // starts at the last file
    press("load");
    EXPECT_EQ(globals.get_global_String("squimb_job_name"), "Kitchen");
    EXPECT_EQ(pending_input_steps(), 0);
}

TEST_F(AttributeReport, TestDialogScrollsItsSubDialogAndOpensTheReportFormat) {
    cl_test_dialog dialog(nullptr);
    bool format_seen = false;
    // The sub-dialog exists only while the dialog runs, so it is checked from inside a step. If an
    // ASSERT fails, it leaves just this lambda, before the click that opens the format dialog.
    add_input_step("Test Dialog", [&](HWND) {
        ASSERT_NE(dialog.scroll_dialog, nullptr);
        ASSERT_NE(dialog.test_subdlg, nullptr);
        EXPECT_EQ(dialog.scroll_dialog->sub_dialog, dialog.test_subdlg.get());
        // The content must be wider than the part in view, or there would be nothing to scroll.
        EXPECT_GT(dialog.full_width, dialog.scroll_dialog->visible_width);
        user_click(*dialog.test_subdlg, IDC_TEST_FORMAT);
    });
    add_input_step("Report Format", [&](HWND w) {
        format_seen = true;
        user_click(w, IDCANCEL);
    });
    // The format dialog is closed first and control returns to the outer one, which needs a step
    // of its own to end DoModal.
    add_input_step("Test Dialog", [](HWND w) { user_click(w, IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(format_seen);
    EXPECT_EQ(pending_input_steps(), 0);
}
