// The define attributes dialog driven by input scripts: adding, editing and deleting a
// definition, OK storing the grid to the model and Cancel storing nothing, and an
// attribute file saved and loaded through the pickers.
#include <gtest/gtest.h>

#include <filesystem>

#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "dialog/dialog_commands.h"
#include "dialog/dialog_item.h"
#include "dialog/dynamic_dialog.h"
#include "core/error_report.h"
#include "globals/global_array.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file_dialogs.h"
#include "platform/input_script.h"
#include "png_compare.h"
#include "reports/define_attributes_dlg.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"
#include "temp_folder.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

enum { COL_TITLE = 1, COL_TOTAL = 8, COL_EDIT = 11 };
const char* const title = "Define Quimbelorn Attributes";

cl_report_field reported(const char* name, const char* text) {
    cl_report_field field(name);
    field.allow_report = true;
    field.stitle = text;
    return field;
}

void press_cell(CXListCtrl& grid, int row, int column) {
    CRect r;
    grid.GetSubItemRect(row, column, LVIR_BOUNDS, &r);
    CPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    grid.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// Clicks a control of a definition-file dialog by its sid.
void click_sid(HWND window, const char* sid) {
    auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(window));
    cl_dialog_item* item = dialog ? dialog->get_control(sid) : nullptr;
    ASSERT_NE(item, nullptr) << sid;
    user_click(window, item->id);
}

int row_named(CXListCtrl& grid, const char* name) {
    for (int row = 0; row < grid.GetItemCount(); ++row)
        if (grid.get_item_text(row, 0) == name) return row;
    return -1;
}

class DefineAttributes : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        add_dialog_commands();
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/define_attributes").c_str();
        ruby_eval("Sketchup.active_model = Sketchup::Model.new");
        cl_report_data stored;
        stored.fields = {reported("width", "Width"), reported("finish", "Finish")};
        get_quimbelorn_app().save_report_fields_in_sketchup(stored);
        ruby_eval("Sketchup.active_model.operations.clear");
    }
    void TearDown() override {
        EXPECT_EQ(pending_input_steps(), 0);
        clear_input_script();
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::reset_tracing();
    }

    static cl_report_data stored() {
        cl_report_data rebuilt;
        get_quimbelorn_app().fill_report_fields_array(rebuilt);
        return rebuilt;
    }
    static long model_writes() {
        return cl_ruby::value_to_int(
            ruby_eval("Sketchup.active_model.operations.count { |op| op[0] == :set_attribute }"));
    }
    // The add/edit dialog step: the user types a name and leaves with a navigation request.
    static void name_step(const char* window, const char* name, int navigate, const char* button = "IDOK") {
        add_input_step(window, [=](HWND w) {
            cl_global_variable_array& globals = get_global_variables();
            if (name) globals.set_global_String("skv_add_attr_sname", name, 0);
            globals.set_global_bool("bkv_add_attr_allow_report", true, 0);
            globals.set_global_int("iquimb_navigate", navigate, 0);
            click_sid(w, button);
        });
    }

    temp_registry registry_;
    CString saved_folder_;
};

}  // namespace

TEST_F(DefineAttributes, GridEditsAreStoredByOkAndNotByCancel) {
    {
        cl_define_attributes_dlg dialog(nullptr);
        add_input_step(title, [&](HWND w) {
            int row = row_named(dialog.grid, "width");
            ASSERT_GE(row, 0);
            EXPECT_EQ(dialog.grid.get_item_text(row, COL_TITLE), " Width");
            EXPECT_EQ(dialog.grid.get_checkbox(row, COL_TOTAL), 0);
            EXPECT_NE(dialog.grid.get_header()->GetImageList(), nullptr);
            dialog.grid.set_checkbox(row, COL_TOTAL, 1);
            user_click(w, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(model_writes(), 0) << "Cancel stores nothing";
    }
    cl_define_attributes_dlg dialog(nullptr);
    add_input_step(title, [&](HWND w) {
        int row = row_named(dialog.grid, "width");
        press_cell(dialog.grid, row, COL_TITLE);
        user_type(dialog.grid.m_hWnd, "Overall width");
        dialog.grid.set_checkbox(row, COL_TOTAL, 1);
        user_click(w, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    cl_report_data list = stored();
    cl_report_field* width = list.find("width");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->stitle, "Overall width");
    EXPECT_TRUE(width->show_total);
    EXPECT_FALSE(stored().find("finish")->show_total);
}

TEST_F(DefineAttributes, TheAttributeColumnStaysFirst) {
    cl_define_attributes_dlg dialog(nullptr);
    add_input_step(title, [&](HWND w) {
        CXListCtrl& grid = dialog.grid;
        struct drop_case {
            int item, order;
            bool refused;
        };
        for (drop_case c : {drop_case{0, 3, true}, drop_case{3, 0, true}, drop_case{3, 2, false}}) {
            HDITEM target;
            target.mask = HDI_ORDER;
            target.iOrder = c.order;
            NMHEADER notice;
            notice.hdr.hwndFrom = grid.get_header()->m_hWnd;
            notice.hdr.code = HDN_ENDDRAG;
            notice.iItem = c.item;
            notice.pitem = &target;
            EXPECT_EQ(grid.SendMessage(WM_NOTIFY, 0, LPARAM(&notice)) != 0, c.refused) << c.item << " to " << c.order;
        }
        EXPECT_TRUE(user_drag_header(w, IDC_DEFINE_ATTRIBUTES_GRID, 3, 1));
        EXPECT_EQ(grid.get_header()->OrderToIndex(1), 1) << "this grid's titles are not dragged";
        EXPECT_TRUE(grid.SetColumnWidth(0, 120)) << "the attribute column may change";
        user_click(w, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DefineAttributes, AnAddedNameIsLowerCasedStoredAndOpenedForEditing) {
    cl_define_attributes_dlg dialog(nullptr);
    CString edited;
    add_input_step(title, [](HWND w) { user_click(w, IDC_DEFINE_ATTRIBUTES_ADD); });
    name_step("Add Attribute", "Price", 0);
    add_input_step("Edit Attribute", [&](HWND w) {
        edited = get_global_variables().get_global_String("skv_add_attr_sname", true, 0);
        click_sid(w, "IDCANCEL");
    });
    // A second one of the same name, whatever its case, is refused and the add dialog shown again.
    add_input_step(title, [](HWND w) { user_click(w, IDC_DEFINE_ATTRIBUTES_ADD); });
    name_step("Add Attribute", "PRICE", 0);
    add_input_step("Report Attribute", [](HWND w) { user_click(w, IDOK); });
    name_step("Add Attribute", nullptr, 0, "IDCANCEL");
    add_input_step(title, [&](HWND w) {
        EXPECT_GE(row_named(dialog.grid, "price"), 0);
        user_click(w, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(edited, "price");
    cl_report_data list = stored();
    ASSERT_NE(list.find("price"), nullptr);
    EXPECT_EQ(list.find("PRICE"), nullptr);
    int prices = 0;
    for (const cl_report_field& field : list.fields) prices += field.sname.CompareNoCase("price") == 0;
    EXPECT_EQ(prices, 1);
    bool refused = false;
    for (const shown_window& shown : shown_windows())
        if (shown.title == "Report Attribute" && shown.text.Find("has already been defined.") >= 0) refused = true;
    EXPECT_TRUE(refused);
}

TEST_F(DefineAttributes, EditingTheLastDefinitionAndAskingForTheNextWrapsToTheFirst) {
    cl_define_attributes_dlg dialog(nullptr);
    std::vector<CString> names;
    CString last, first;
    add_input_step(title, [&](HWND w) {
        const cl_report_data& list = get_quimbelorn_app().attribute_list();
        for (const cl_report_field& field : list.fields)
            if (!CString(field.sname).Trim().IsEmpty()) last = field.sname;
        for (const cl_report_field& field : list.fields)
            if (!CString(field.sname).Trim().IsEmpty()) {
                first = field.sname;
                break;
            }
        press_cell(dialog.grid, row_named(dialog.grid, last), 0);
        user_click(w, IDC_DEFINE_ATTRIBUTES_EDIT);
    });
    for (int step = 0; step < 2; ++step)
        add_input_step("Edit Attribute", [&, step](HWND w) {
            names.push_back(get_global_variables().get_global_String("skv_add_attr_sname", true, 0));
            get_global_variables().set_global_int("iquimb_navigate", step == 0 ? 1 : 0, 0);
            click_sid(w, "IDOK");
        });
    add_input_step(title, [](HWND w) { user_click(w, IDCANCEL); });
    dialog.DoModal();
    EXPECT_EQ(names, (std::vector<CString>{last, first}));
}

TEST_F(DefineAttributes, DeleteAsksAndRemovesTheDefinitionFromTheModel) {
    cl_define_attributes_dlg dialog(nullptr);
    add_input_step(title, [&](HWND w) {
        press_cell(dialog.grid, row_named(dialog.grid, "finish"), 0);
        user_click(w, IDC_DEFINE_ATTRIBUTES_DELETE);
    });
    add_input_step("Delete Attribute", [](HWND w) { user_click(w, IDOK); });
    add_input_step(title, [&](HWND w) {
        EXPECT_EQ(row_named(dialog.grid, "finish"), -1);
        user_click(w, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(stored().find("finish"), nullptr);
    EXPECT_NE(stored().find("width"), nullptr);
}

TEST_F(DefineAttributes, AnAttributeFileSavedAndLoadedThroughThePickers) {
    temp_folder folder;
    std::string file = folder / "mine.qba";
    {
        cl_define_attributes_dlg dialog(nullptr);
        add_input_step(title, [](HWND w) { user_click(w, IDC_DEFINE_ATTRIBUTES_SAVE); });
        add_input_step("Save Attributes File", [&](HWND w) {
            user_set_text(w, IDC_PICKER_NAME, file.c_str());
            user_click(w, IDOK);
        });
        add_input_step(title, [](HWND w) { user_click(w, IDCANCEL); });
        dialog.DoModal();
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(get_global_variables().get_global_String("squimb_last_attributes_file", true, 0), CString(file.c_str()));

    ruby_eval("Sketchup.active_model = Sketchup::Model.new");
    cl_define_attributes_dlg dialog(nullptr);
    bool before = true;
    add_input_step(title, [&](HWND w) {
        before = row_named(dialog.grid, "finish") >= 0;
        user_click(w, IDC_DEFINE_ATTRIBUTES_LOAD);
    });
    add_input_step("Load Attributes File", [&](HWND w) {
        user_set_text(w, IDC_PICKER_NAME, file.c_str());
        user_click(w, IDOK);
    });
    add_input_step(title, [&](HWND w) {
        EXPECT_GE(row_named(dialog.grid, "finish"), 0);
        user_click(w, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_FALSE(before) << "a new model has no finish";
    ASSERT_NE(stored().find("finish"), nullptr);
    EXPECT_EQ(stored().find("finish")->stitle, "Finish");
}

TEST_F(DefineAttributes, ADynamicComponentRowHasNoEditCheckAndStaysUnedited) {
    cl_report_data list = stored();
    cl_report_field dc = reported("DC: lenx", "Length");
    dc.allow_edit = true;
    list.fields.push_back(dc);
    get_quimbelorn_app().save_report_fields_in_sketchup(list);
    cl_define_attributes_dlg dialog(nullptr);
    int check = 0;
    add_input_step(title, [&](HWND w) {
        int row = row_named(dialog.grid, "DC: lenx");
        ASSERT_GE(row, 0);
        check = dialog.grid.get_checkbox(row, COL_EDIT);
        EXPECT_EQ(dialog.grid.get_item_text(row, COL_EDIT), " ");
        user_click(w, IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(check, -1) << "a greyed cell has no check box";
    ASSERT_NE(stored().find("DC: lenx"), nullptr);
    EXPECT_FALSE(stored().find("DC: lenx")->allow_edit);
}

TEST_F(DefineAttributes, TheRubyMethodRunsTheDialogAndAnswersTrue) {
    add_input_step(title, [](HWND w) { user_click(w, IDCANCEL); });
    EXPECT_EQ(ruby_eval("Quimbelorn.new.dll_call_quimb_define_attributes"), Qtrue);
}

TEST_F(DefineAttributes, WhatCannotBeDeletedOrEditedIsRefusedWithItsMessage) {
    cl_define_attributes_dlg dialog(nullptr);
    add_input_step(title, [&](HWND w) {
        user_click(w, IDC_DEFINE_ATTRIBUTES_EDIT);  // nothing selected yet
        press_cell(dialog.grid, row_named(dialog.grid, "$count"), 0);
        user_click(w, IDC_DEFINE_ATTRIBUTES_DELETE);
    });
    add_input_step("Delete Attribute", [](HWND w) { user_click(w, IDOK); });
    add_input_step(title, [](HWND w) { user_click(w, IDCANCEL); });
    dialog.DoModal();
    bool refused_edit = false;
    for (const error_report& report : testkit::error_reports())
        refused_edit |= report.message.Find("No item to edit was selected. Please select an attribute.") >= 0;
    EXPECT_TRUE(refused_edit);
    CString box;
    for (const shown_window& shown : shown_windows())
        if (shown.title == "Delete Attribute") box = shown.text;
    EXPECT_EQ(box, "Cannot delete Count attribute: $count");
    EXPECT_NE(stored().find("$count"), nullptr);
}
