// Specialised controls (value boxes, sliders, tab boxes) named by INCLUDE items: the
// dialog builds them exactly as it builds the same definitions written in place, with
// the value box's edit field, up-down buttons and slider bar and the tab box's tabs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/tab_box.h"
#include "dialog/value_box.h"
#include "globals/global_array.h"
#include "platform/common_controls.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "png_compare.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// The definition starts at the control's type, without a name. That lets the same text be written
// straight into a column or be given a name by putting "size_def : " in front, so both dialogs are
// sure to use identical attributes.
const char* const size_box = R"(value_box { sid = "v"; label = "Size"; global = "rquimb_t_size"; format = "F";
    increment = 0.5; sliders = 2; slider_bar_width = 10; min_value = 0; max_value = 20; })";
const char* const level_slider = R"(slider { sid = "s"; label = "Level"; global = "iquimb_t_level"; })";
// The tabs come from a command run while the dialog is built, not from attributes. The test counts
// them and does not look at their contents.
const char* const tabs = R"(tab_ctrl { sid = "t"; width = 40; height = 3;
    init_command { dc_add_tab("One", "quimb_nowhere"); dc_add_tab("Two", "quimb_nowhere"); } })";

class IncludedControls : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        // The init_command of the tab box calls dc_add_tab, so the dialog commands are added
        // before a dialog is opened.
        add_dialog_commands();
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/dialogs").c_str();
    }
    // The dialogs are looked up by name rather than through pointers kept by the test, so they are
    // also closed when an assertion has ended the test early. This happens before the application
    // folder is put back.
    void TearDown() override {
        for (const char* name : {"tmp_parts_in_place", "tmp_parts_included"})
            if (cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(name)) dialog->OnCancel();
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::clear_captures();
    }

    // Opens a modeless dialog of the definitions and the dialog's own column.
    cl_dynamic_dialog* open(const std::string& name, const std::string& definitions, const std::string& column) {
        // The stream is a temporary: it is closed at the end of this statement, so the file is
        // complete when dlg_load_dialog reads it.
        std::ofstream(std::string(get_temporary_directory().c_str()) + name + ".dcl")
            << definitions << name << " : dialog { label = \"Parts\"; modeless = true; column { " << column
            << " } ok_cancel; }";
        // Starts as null so that the caller's ASSERT_TRUE can stop the test when nothing was
        // opened; the EXPECT_EQ below does not stop it.
        cl_dynamic_dialog* dialog = nullptr;
        EXPECT_EQ(dlg_load_dialog(name.c_str(), "", 0, true, &dialog), DIALOG_LOAD_OPEN);
        return dialog;
    }

    static std::string rendered(cl_dynamic_dialog* dialog, const char* name) {
        std::string path = std::string(get_temporary_directory().c_str()) + name + ".png";
        EXPECT_TRUE(render_window_to_png(dialog->m_hWnd, path.c_str()));
        return path;
    }

    // A member is destroyed after TearDown, so the dialogs are closed while this object still
    // exists.
    temp_registry registry_;
    CString saved_folder_;
};

}  // namespace

TEST_F(IncludedControls, BuiltAsWhenWrittenInPlace) {
    cl_global_variable_array& globals = get_global_variables();
    // Set before the dialogs are opened, because the boxes take their first texts, 2.50 and 40,
    // from these variables.
    globals.set_global_double("rquimb_t_size", 2.5, 1);
    globals.set_global_int("iquimb_t_level", 40, 1);
    cl_dynamic_dialog* in_place = open("tmp_parts_in_place", "", std::string(size_box) + level_slider + tabs);
    // The same three texts become named definitions ahead of the dialog, and its column holds
    // nothing but their names.
    cl_dynamic_dialog* included =
        open("tmp_parts_included",
             std::string("size_def : ") + size_box + "\nlevel_def : " + level_slider + "\ntabs_def : " + tabs + "\n",
             "size_def; level_def; tabs_def;");
    ASSERT_TRUE(in_place && included);
    // The streamed part is evaluated only when the check fails, which is when a first report
    // exists to be shown.
    EXPECT_TRUE(testkit::error_reports().empty()) << testkit::error_reports()[0].message.c_str();

    for (cl_dynamic_dialog* dialog : {in_place, included}) {
        SCOPED_TRACE(dialog->name.c_str());
        auto* size = dynamic_cast<cl_value_box*>(dialog->get_control("v"));
        // The slider is built as a value box too, so the cast to cl_value_box must succeed for
        // both. It gives null for a missing control or one of another class.
        auto* level = dynamic_cast<cl_value_box*>(dialog->get_control("s"));
        auto* tab_box = dynamic_cast<cl_tab_ctrl_box*>(dialog->get_control("t"));
        ASSERT_TRUE(size && level && tab_box);
        EXPECT_EQ(size->get_item_text(), "2.50");
        EXPECT_NE(size->updowns[0].m_hWnd, nullptr);
        EXPECT_NE(size->updowns[1].m_hWnd, nullptr);
        EXPECT_NE(GetDlgItem(size->m_hWnd, size->id + 5), nullptr);
        EXPECT_EQ(level->get_item_text(), "40");
        EXPECT_EQ(tab_box->get_tab_count(), 2);
        // The up-down steps the value into its variable.
        globals.set_global_double("rquimb_t_size", 2.5, 1);
        // Both dialogs share the variable, and the pass for the first one leaves 3.0 in it.
        // Variable and box start again from 2.5, so one step of 0.5 gives 3.0 in each pass.
        size->set_item_value(2.5);
        EXPECT_TRUE(user_click_updown(size->updowns[0].m_hWnd, true));
        // The click changes the box; do_getvals then carries its value into the variable that is
        // checked.
        dialog->do_getvals(DO_DIALOG_ONLY);
        EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_size"), 3.0);
    }
    // The focus (the selected number field of the dialog opened last) is no part of the build.
    SetFocus(nullptr);
    // The pictures must agree completely: the expected share of differences is 0.0, with no
    // margin.
    EXPECT_EQ(differing_share(rendered(in_place, "tmp_parts_in_place"), rendered(included, "tmp_parts_included"), 0),
              0.0);
}
