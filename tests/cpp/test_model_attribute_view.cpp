// "Show Model Attributes" in the system menus of the three attribute dialogs: choosing it
// runs the scripts' procedure and shows its text in the "Query" box, modal over the dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "dialog/text_box.h"
#include "globals/global_array.h"
#include "platform/input_script.h"
#include "reports/define_attributes_dlg.h"
#include "reports/edit_attributes_dlg.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_format_dlg.h"
#include "ruby_test_support.h"
#include "source_path.h"
#include "temp_folder.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

struct attribute_dialog {
    const char* title;
    std::function<void()> run;
};

const attribute_dialog dialogs[] = {
    {"Define Quimbelorn Attributes", [] { cl_define_attributes_dlg(nullptr).DoModal(); }},
    {"Report Format", [] { cl_report_format_dlg(nullptr).DoModal(); }},
    {"Edit  Attributes", [] { cl_kv_edit_attributes_dlg(nullptr).DoModal(); }},
};

class ModelAttributeView : public ::testing::Test {
protected:
    // The model must exist before definitions are saved into it, and the settings globals and
    // house_settings.csv must be in place before rebuild_attribute_list, which copies that file.
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        // Ends in a dot, so a bare procedure name put behind it becomes a call on QuimbScripts,
        // where the procedure is defined below.
        get_skp_dll_app().ruby_command_prefix = "QuimbScripts.";
        // The edit dialog reads the common controls from here and its definition from the temporary folder.
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/dcl").c_str();
        // Set ahead of the next line, whose get_temporary_directory() has to name this test's own
        // folder.
        setenv("QUIMBELORN_TEMP", temporary_.path.c_str(), 1);
        write_text((get_temporary_directory() + "tmp_edit_attributes.dcl").str(),
                   "tmp_edit_attributes : dialog { modeless = true; edit_box { label = \"A\"; global = \"sa\"; } }\n");
        // Rebuilding the definitions copies the project's settings file.
        get_global_variables().set_global_String("skvreports_project_full_path", temporary_.path.c_str(), 0);
        get_global_variables().set_global_String("skvreports_project_base_name", "house", 0);
        write_text(temporary_ / "house_settings.csv", "a,b\r\n");
        ruby_eval("Sketchup.active_model = Sketchup::Model.new");
        cl_report_field width("width");
        width.allow_report = true;
        cl_report_data stored;
        stored.fields = {width};
        get_quimbelorn_app().save_report_fields_in_sketchup(stored);
        get_quimbelorn_app().rebuild_attribute_list();
        // Takes the place of the scripts' procedure. It hands its text back through a global
        // variable, and the test expects that value in the box.
        ruby_eval("def QuimbScripts.show_attributes_for_model\n"
                  "  Quimbelorn.new.dll_call_set_global_String('squimb_model_attributes', 'width = 600')\n"
                  "end");
    }
    // The procedure is taken off QuimbScripts again and the application's folder and prefix are
    // put back, because both outlive the fixture. The temporary folder itself goes later, when the
    // members are destroyed.
    void TearDown() override {
        ruby_eval("QuimbScripts.singleton_class.send(:remove_method, :show_attributes_for_model)");
        clear_input_script();
        unsetenv("QUIMBELORN_TEMP");
        get_global_variables().set_global_String("skvreports_project_full_path", "", 0);
        get_global_variables().set_global_String("skvreports_project_base_name", "", 0);
        get_skp_dll_app().application_folder = saved_folder_;
        get_skp_dll_app().ruby_command_prefix.Empty();
        testkit::reset_tracing();
    }

    temp_folder temporary_;
    temp_registry registry_;
    CString saved_folder_;
};

// DoModal blocks until its dialog closes, so every user action is queued beforehand and the
// results are kept in locals that are checked after run() returns.
TEST_F(ModelAttributeView, TheSystemMenuEntryShowsTheScriptsTextOverTheDialog) {
    for (const attribute_dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.title);
        testkit::clear_captures();
        // Without this reset the second and third dialogs would pass on the text left by the
        // first, even if their menu entry never ran the procedure.
        get_global_variables().set_global_String("squimb_model_attributes", "stale", 0);
        HWND dialog_window = nullptr, owner = nullptr;
        bool owner_enabled = true;
        CString shown;
        // Stores the window before choosing the entry, because the step for the box needs it to
        // ask whether the dialog is disabled.
        add_input_step(dialog.title, [&](HWND w) {
            dialog_window = w;
            EXPECT_TRUE(user_choose_system_menu(w, "Show Model Attributes"));
        });
        // Owner and enabled state can only be read while the box is open, so they are taken before
        // user_close.
        add_input_step("Query", [&](HWND w) {
            shown = get_window_text(GetDlgItem(w, IDC_TEXT_BOX_TEXT));
            owner = GetWindow(w, GW_OWNER);
            owner_enabled = IsWindowEnabled(dialog_window);
            user_close(w);
        });
        // A second step under the same title: it closes the dialog once the box is gone, which
        // lets run() return.
        add_input_step(dialog.title, [](HWND w) { user_close(w); });
        dialog.run();
        // Zero means that all three steps ran. A box that never opened would leave steps behind.
        EXPECT_EQ(pending_input_steps(), 0);
        EXPECT_EQ(shown, "width = 600");
        EXPECT_EQ(owner, dialog_window);
        EXPECT_FALSE(owner_enabled) << "the box is modal over the dialog";
        for (const error_report& report : testkit::error_reports()) ADD_FAILURE() << report.message.c_str();
        // Steps left by a failed round must not act on the next dialog.
        clear_input_script();
    }
}

}  // namespace
