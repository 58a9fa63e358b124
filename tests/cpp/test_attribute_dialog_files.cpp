// The sample application's add and edit attribute dialogs run from the define attributes
// dialog: the user types into their fields, and their buttons say where to go next.
#include <gtest/gtest.h>

#include "bridge/skp_dll_app.h"
#include "dialog/dialog_commands.h"
#include "dialog/dialog_item.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"
#include "platform/input_script.h"
#include "reports/define_attributes_dlg.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"
#include "source_path.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// Scripted steps are tied to a dialog by its window title, so this must match the caption exactly.
const char* const title = "Define Quimbelorn Attributes";

// Gives null when the window is not one of the dynamic dialogs, so callers have to check before
// using the result.
cl_dialog_item* control(HWND window, const char* sid) {
    auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(window));
    return dialog ? dialog->get_control(sid) : nullptr;
}

// A failed ASSERT only leaves this helper, not the step that called it. The test is marked as
// failed, but the step goes on without the click.
void click(HWND window, const char* sid) {
    cl_dialog_item* item = control(window, sid);
    ASSERT_NE(item, nullptr) << sid;
    user_click(window, item->id);
}

CString field_text(HWND window, const char* sid) {
    cl_dialog_item* item = control(window, sid);
    // "?" stands for a control that was not found, which makes the later comparison fail with a
    // readable value instead of crashing inside a dialog.
    return item ? item->get_item_text() : CString("?");
}

class AttributeDialogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        clear_input_script();
        add_dialog_commands();
        saved_folder_ = get_skp_dll_app().application_folder;
        // The add and edit dialogs are loaded from files below the application folder, so it is
        // pointed at the examples for the length of the test.
        get_skp_dll_app().application_folder = source_path("examples").c_str();
        ruby_eval("Sketchup.active_model = Sketchup::Model.new");
        // The model starts with a single stored definition, so "depth" can only come from what the
        // test types.
        cl_report_data stored;
        cl_report_field width("width");
        width.allow_report = true;
        width.stitle = "Width";
        stored.fields = {width};
        get_quimbelorn_app().save_report_fields_in_sketchup(stored);
    }
    void TearDown() override {
        // A step left over means that an expected dialog did not open or was skipped.
        EXPECT_EQ(pending_input_steps(), 0);
        clear_input_script();
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::reset_tracing();
    }

    temp_registry registry_;
    CString saved_folder_;
};

}  // namespace

TEST_F(AttributeDialogFiles, AnAttributeTypedIntoTheAddDialogIsStoredAndTheEditButtonsNavigate) {
    cl_define_attributes_dlg dialog(nullptr);
    std::vector<CString> edited;
    // DoModal does not return until the dialog is closed, so the whole script is queued first. Its
    // order is the order in which the dialogs must appear.
    add_input_step(title, [](HWND w) { user_click(w, IDC_DEFINE_ATTRIBUTES_ADD); });
    add_input_step("Add Attribute", [](HWND w) {
        // The capital is deliberate: names are stored in lower case, so the edit dialog must show
        // "depth".
        user_set_text(w, control(w, "sname")->id, "Depth");
        user_set_text(w, control(w, "stitle")->id, "Overall depth");
        user_choose_text(w, control(w, "format")->id, "Numeric");
        user_set_text(w, control(w, "idecimals")->id, "2");
        click(w, "IDOK");
    });
    // The new attribute opens for editing; Apply stays on it, Next goes on to another one.
    add_input_step("Edit Attribute", [&](HWND w) {
        edited.push_back(field_text(w, "sname"));
        click(w, "apply");
    });
    add_input_step("Edit Attribute", [&](HWND w) {
        edited.push_back(field_text(w, "sname"));
        click(w, "next");
    });
    add_input_step("Edit Attribute", [&](HWND w) {
        edited.push_back(field_text(w, "sname"));
        click(w, "IDCANCEL");
    });
    add_input_step(title, [](HWND w) { user_click(w, IDCANCEL); });
    dialog.DoModal();

    ASSERT_EQ(edited.size(), 3u);
    EXPECT_EQ(edited[0], "depth");
    EXPECT_EQ(edited[1], "depth");
    // Which definition follows is left open. The test only requires that Next moved away from
    // "depth".
    EXPECT_NE(edited[2], "depth");
    // Reads the definitions into a new list from the model, so the values checked are the stored
    // ones and not those still held by the dialog.
    cl_report_data rebuilt;
    get_quimbelorn_app().fill_report_fields_array(rebuilt);
    const cl_report_field* depth = rebuilt.find("depth");
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->stitle, "Overall depth");
    EXPECT_EQ(depth->sformat, "Numeric");
    EXPECT_EQ(depth->idecimals, 2);
}
