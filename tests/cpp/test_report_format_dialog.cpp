// The report format dialog driven by input scripts: editing cells and choosing from the
// drop-downs, dragging columns into the report order, OK storing to the model, Cancel
// storing nothing, its remembered window rectangle and its rendered face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/ruby_values.h"
#include "core/folders.h"
#include "core/registry_values.h"
#include "core/trace.h"
#include "core/windows.h"
#include "platform/controls.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "platform/system_clock.h"
#include "png_compare.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_format_dlg.h"
#include "ruby_test_support.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// Row numbers of the grid from top to bottom, passed to the grid as they are, so their order must
// follow the dialog's rows. The label list beside it has the same seven rows: its row 5,
// ROW_BLANK, reads "Blank if Zero: ".
enum { ROW_TITLE, ROW_WIDTH, ROW_ALIGN, ROW_FORMAT, ROW_DECIMALS, ROW_BLANK, ROW_TOTAL };

cl_report_field reported(const char* name, const char* title, int decimals) {
    cl_report_field field(name);
    field.allow_report = true;
    field.stitle = title;
    field.idecimals = decimals;
    return field;
}

// Finds a column by the attribute name in its header, not by the title in its first row. The
// buffer takes 63 bytes and the terminator, so a longer name cannot be matched here; the long-name
// test looks for the title instead. An unknown name records a failure and gives -1, and the
// calling step runs on.
int column_named(CXListCtrl& grid, const char* name) {
    for (int column = 0; column < grid.get_column_count(); ++column) {
        HDITEM item;
        char title[64] = {};
        item.mask = HDI_TEXT;
        item.pszText = title;
        item.cchTextMax = sizeof title;
        grid.get_header()->GetItem(column, &item);
        if (CString(title) == name) return column;
    }
    ADD_FAILURE() << "no column " << name;
    return -1;
}

// Entry i is the index of the column shown at place i from the left. Dragging changes these
// places, while the column indexes used for cell texts stay the same.
std::vector<int> display_order(CXListCtrl& grid) {
    std::vector<int> order(size_t(grid.get_column_count()));
    EXPECT_TRUE(grid.GetColumnOrderArray(order.data()));
    return order;
}

void press_cell(CXListCtrl& grid, int row, int column, bool button) {
    CRect r;
    grid.GetSubItemRect(row, column, LVIR_BOUNDS, &r);
    // The drop-down button is a square at the right end of the cell, so its middle lies half a row
    // height inside the edge. In a cell from x 100 to 200 and 20 high, the button is pressed at
    // 190 and the cell itself at 150.
    CPoint at(button ? r.right - r.Height() / 2 : (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    grid.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// Ends in a backslash because the value name, such as "W", is appended directly.
const char* const rect_path = "HKEY_CURRENT_USER\\Software\\Korvath Systems\\ReportFormatDlg\\";

// Gives each test a fresh model with width, depth and finish reported at positions 1, 2 and 3. A
// test queues its input steps first and then runs the dialog, whose modal loop carries them out; a
// step queued after that call would come too late.
class ReportFormatDialog : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        // Time moves only when a step advances it, so the drop-down steps do not depend on the
        // speed of the machine.
        clock = &testkit::use_manual_clock();
        ruby_eval("Sketchup.active_model = Sketchup::Model.new");
        cl_report_data stored;
        cl_report_field depth = reported("depth", "Depth of the cabinet carcass", 2);
        depth.alignment = "Right";
        stored.fields = {reported("width", "Width", 2), depth, reported("finish", "Finish", -1)};
        stored.fields[0].ipos = 1;
        stored.fields[1].ipos = 2;
        stored.fields[2].ipos = 3;
        cl_quimbelorn_app& app = get_quimbelorn_app();
        app.save_report_fields_in_sketchup(stored);
        // Rebuilding has to follow the save, so that the application's list comes from the new
        // model and not from the one of an earlier test.
        app.rebuild_attribute_list();
        // Storing the definitions has itself written attributes. Without clearing the record here,
        // model_writes() would count them as the dialog's.
        ruby_eval("Sketchup.active_model.operations.clear");
    }
    void TearDown() override {
        // A step left over means that the window it waited for did not come up, or closed too
        // early, so its checks never ran.
        EXPECT_EQ(pending_input_steps(), 0);
        clear_input_script();
        testkit::use_real_clock();
        testkit::reset_tracing();
    }

    // Reads the definition back from the model, not from the dialog or the application's list. The
    // reference points into a static list that the next call refills, so use it, or copy what is
    // needed, before calling again.
    static const cl_report_field& stored(const char* name) {
        static cl_report_data rebuilt;
        rebuilt = cl_report_data();
        get_quimbelorn_app().fill_report_fields_array(rebuilt);
        for (const cl_report_field& field : rebuilt.fields)
            if (field.sname == name) return field;
        // Static too, so that the reference returned after a failure stays valid.
        static cl_report_field missing("missing");
        ADD_FAILURE() << "no definition " << name;
        return missing;
    }
    static long model_writes() {
        return cl_ruby::value_to_int(
            ruby_eval("Sketchup.active_model.operations.count { |op| op[0] == :set_attribute }"));
    }
    // Steps that open the drop-down of a cell and pick the choice with the index: the
    // drop-down shows when the modal loop has painted the pressed cell.
    void add_choice_steps(CXListCtrl& grid, int row, const int& column, int index) {
        // The column is held by reference because its number is not known when the step is queued:
        // an earlier step finds it once the dialog is up. The caller's variable must therefore
        // live until the modal loop ends.
        add_input_step("Report Format", [&grid, row, &column, this](HWND) {
            press_cell(grid, row, column, true);
            clock->advance(0.1);
        });
        add_input_step("Report Format", [&grid, index, this](HWND) {
            // A failed ASSERT leaves only this step; the steps queued behind it still run.
            ASSERT_NE(grid.combo_list(), nullptr);
            ASSERT_TRUE(user_choose_item(grid.combo_list()->list_box().m_hWnd, index));
            clock->advance(0.05);
        });
    }

    manual_clock* clock = nullptr;
    temp_registry registry;
};

}  // namespace

TEST_F(ReportFormatDialog, ShowsOneColumnPerReportedAttributeWithItsChoices) {
    cl_report_format_dlg dialog(nullptr);
    add_input_step("Report Format", [&](HWND window) {
        CXListCtrl& grid = dialog.grid;
        EXPECT_EQ(dialog.label_list.GetItemCount(), 7);
        EXPECT_EQ(dialog.label_list.get_item_text(5, 0), "Blank if Zero: ");
        for (CXListCtrl* list : {&dialog.label_list, &dialog.grid}) {
            ASSERT_NE(list->get_header()->GetImageList(), nullptr);
            EXPECT_EQ(list->get_header()->GetImageList()->GetImageCount(), 3) << "the check-box pictures";
        }
        EXPECT_EQ(grid.GetItemCount(), 7);
        // Column 0 is a hidden one without width; the attributes begin at column 1.
        EXPECT_EQ(grid.GetColumnWidth(0), 0);
        int width = column_named(grid, "width"), depth = column_named(grid, "depth");
        int finish = column_named(grid, "finish");
        EXPECT_EQ(grid.GetColumnWidth(width), 100);
        // The title has 28 characters, at 6 pixels each 168. "Width" would come to 30 that way,
        // and its column gets 100 instead.
        EXPECT_EQ(grid.GetColumnWidth(depth), 6 * 28);
        EXPECT_EQ(grid.get_item_text(ROW_TITLE, depth), "Depth of the cabinet carcass");
        // Cells with a drop-down show their choice behind a leading blank, unlike the title cell
        // above.
        EXPECT_EQ(grid.get_item_text(ROW_ALIGN, depth), " Right");
        EXPECT_EQ(grid.get_item_text(ROW_DECIMALS, width), " 2");
        // The stored value -1 is shown as "All".
        EXPECT_EQ(grid.get_item_text(ROW_DECIMALS, finish), " All");
        EXPECT_EQ(grid.get_item_text(ROW_TOTAL, finish), " False");

        // The press decides whether the grid lets the user type, so the flag must be read after
        // each press and tells only about the cell pressed last.
        press_cell(grid, ROW_ALIGN, width, false);
        EXPECT_FALSE(grid.editing_allowed) << "a choice cell is not typed in";
        press_cell(grid, ROW_WIDTH, width, false);
        EXPECT_TRUE(grid.editing_allowed);
        user_click(window, IDCANCEL);
    });
    EXPECT_EQ(do_modal_dialog(dialog, "Report Format"), IDCANCEL);
    EXPECT_EQ(model_writes(), 0) << "Cancel stores nothing";
}

TEST_F(ReportFormatDialog, OkStoresTheEditedCellsInTheModel) {
    cl_report_format_dlg dialog(nullptr);
    CXListCtrl& grid = dialog.grid;
    // Filled by the first step and read by the choice steps through their references.
    int width_column = 0, finish_column = 0;
    add_input_step("Report Format", [&](HWND) {
        width_column = column_named(grid, "width");
        finish_column = column_named(grid, "finish");
        press_cell(grid, ROW_TITLE, width_column, false);
        user_type(grid.m_hWnd, "Overall width");
        press_cell(grid, ROW_WIDTH, width_column, false);  // ends the title's edit, keeping it
        // This edit is still open when the step ends. The press on the alignment cell, in the
        // first choice step, must end it and keep the 12.
        user_type(grid.m_hWnd, "12");
    });
    add_choice_steps(grid, ROW_ALIGN, width_column, 1);
    add_choice_steps(grid, ROW_FORMAT, width_column, 1);
    add_choice_steps(grid, ROW_DECIMALS, width_column, 8);  // " " is no number of decimals
    add_choice_steps(grid, ROW_BLANK, width_column, 1);
    // Choices count from 0, and in this list the number of decimals is one less than the index:
    // choice 4 gives the 3 checked below.
    add_choice_steps(grid, ROW_DECIMALS, finish_column, 4);
    add_choice_steps(grid, ROW_TOTAL, finish_column, 1);
    add_input_step("Report Format", [&](HWND window) {
        user_click(window, IDOK);
    });
    EXPECT_EQ(do_modal_dialog(dialog, "Report Format"), IDOK);
    EXPECT_GT(model_writes(), 0);
    const cl_report_field& width = stored("width");
    EXPECT_EQ(width.stitle, "Overall width");
    EXPECT_EQ(width.imin_width, 12);
    EXPECT_EQ(width.alignment, "Right");
    EXPECT_TRUE(width.is_right_aligned());
    EXPECT_EQ(width.sformat, "Numeric");
    // The blank choice is stored as -1, the same value that finish had when its cell read "All".
    EXPECT_EQ(width.idecimals, -1);
    EXPECT_TRUE(width.blank_if_zero);
    // Only finish was given a total; the choice in its column must not spill over to this one.
    EXPECT_FALSE(width.show_total);
    // This call refills the list that the reference to width points into, so width must not be
    // read from here on.
    const cl_report_field& finish = stored("finish");
    EXPECT_EQ(finish.idecimals, 3);
    EXPECT_TRUE(finish.show_total);
    EXPECT_EQ(finish.stitle, "Finish");
}

// A name longer than the dialog's ordinary header buffers, in characters of three bytes.
TEST_F(ReportFormatDialog, OkStoresTheCellsOfAnAttributeWithALongName) {
    std::string long_name;
    // 120 characters of three bytes make a name of 360 bytes.
    for (int i = 0; i < 120; ++i) long_name += "\xE4\xB8\xAD";  // 中
    cl_quimbelorn_app& app = get_quimbelorn_app();
    // Works on a copy of the application's list; the dialog gets the new attribute only through
    // the save and the rebuild below.
    cl_report_data stored_list = app.attribute_list();
    stored_list.fields.push_back(reported(long_name.c_str(), "Long", 2));
    stored_list.fields.back().ipos = 4;
    app.save_report_fields_in_sketchup(stored_list);
    app.rebuild_attribute_list();

    cl_report_format_dlg dialog(nullptr);
    CXListCtrl& grid = dialog.grid;
    add_input_step("Report Format", [&](HWND) {
        // Searches from the last column down to the hidden column 0, which is no attribute. Ending
        // there means that the title was not found.
        int column = grid.get_column_count() - 1;
        while (column > 0 && grid.get_item_text(ROW_TITLE, column) != "Long") --column;
        ASSERT_GT(column, 0);
        press_cell(grid, ROW_TITLE, column, false);
        user_type(grid.m_hWnd, "Edited");
        // Pressing another cell ends the edit of the title and keeps the text; OK follows in a
        // step of its own.
        press_cell(grid, ROW_WIDTH, column, false);
    });
    add_input_step("Report Format", [&](HWND window) { user_click(window, IDOK); });
    EXPECT_EQ(do_modal_dialog(dialog, "Report Format"), IDOK);
    EXPECT_EQ(stored(long_name.c_str()).stitle, "Edited");
}

TEST_F(ReportFormatDialog, DraggedColumnsGiveTheReportOrder) {
    cl_report_format_dlg dialog(nullptr);
    std::vector<int> before;
    add_input_step("Report Format", [&](HWND window) {
        before = display_order(dialog.grid);
        EXPECT_EQ(dialog.grid.GetItemText(ROW_TITLE, before[3]), "Depth of the cabinet carcass");
        // Both numbers are places on the screen, not column indexes. Place 0 is the hidden column,
        // so $count, width, depth and finish stand at 1 to 4. Moving place 3 to 1 puts depth first
        // and pushes $count and width one place on, which OK stores as positions 1, 2 and 3.
        EXPECT_TRUE(user_drag_header(window, IDC_REPORT_FORMAT_GRID, 3, 1));
        std::vector<int> after = display_order(dialog.grid);
        EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 4),
                  std::vector<int>({before[0], before[3], before[1], before[2]}));
        user_click(window, IDOK);
    });
    EXPECT_EQ(do_modal_dialog(dialog, "Report Format"), IDOK);
    EXPECT_EQ(stored("depth").ipos, 1) << "the third attribute was dragged to the first place";
    EXPECT_EQ(stored("$count").ipos, 2);
    EXPECT_EQ(stored("width").ipos, 3);
    EXPECT_EQ(stored("finish").ipos, 4) << "the columns behind keep their places";
}

TEST_F(ReportFormatDialog, TheHiddenFirstColumnStaysFirstAndUnchanged) {
    cl_report_format_dlg dialog(nullptr);
    std::vector<int> positions;
    add_input_step("Report Format", [&](HWND window) {
        CXListCtrl& grid = dialog.grid;
        std::vector<int> before = display_order(grid);
        // The drag itself goes through as mouse input, but the order compared further down shows
        // that it moved nothing.
        EXPECT_TRUE(user_drag_header(window, IDC_REPORT_FORMAT_GRID, 2, 0)) << "dropped before the hidden column";
        EXPECT_FALSE(grid.SetColumnWidth(0, 40)) << "the hidden column keeps its zero width";
        EXPECT_EQ(grid.GetColumnWidth(0), 0);
        EXPECT_FALSE(user_drag_header(window, IDC_REPORT_FORMAT_GRID, 0, 2))
            << "a column without width cannot be grabbed";
        // The end of a drag of the hidden column itself, as the header asks it.
        HDITEM target;
        // The notice is built by hand because the mouse cannot grab a column without width, as the
        // check above shows.
        target.mask = HDI_ORDER;
        target.iOrder = 2;
        NMHEADER notice;
        notice.hdr.hwndFrom = grid.get_header()->m_hWnd;
        notice.hdr.code = HDN_ENDDRAG;
        notice.iItem = 0;
        notice.pitem = &target;
        // TRUE as the answer to HDN_ENDDRAG forbids the move, FALSE allows it. Here the notice
        // only asks the question, so even the allowed one leaves the order as it was.
        EXPECT_TRUE(grid.SendMessage(WM_NOTIFY, 0, LPARAM(&notice)));
        notice.iItem = 2;
        EXPECT_FALSE(grid.SendMessage(WM_NOTIFY, 0, LPARAM(&notice))) << "an attribute column may go anywhere else";
        EXPECT_EQ(display_order(grid), before);
        EXPECT_TRUE(grid.SetColumnWidth(2, 120)) << "attribute columns are resized freely";
        user_click(window, IDOK);
    });
    EXPECT_EQ(do_modal_dialog(dialog, "Report Format"), IDOK);
    // Each position is copied into the list before the next call refills the storage behind the
    // reference. The braces keep the calls in this order.
    EXPECT_EQ(std::vector<int>({stored("$count").ipos, stored("width").ipos, stored("depth").ipos}),
              std::vector<int>({1, 2, 3}));
}

TEST_F(ReportFormatDialog, TheWindowRectangleIsRememberedButNotAtTheOrigin) {
    cl_report_format_dlg first(nullptr);
    add_input_step("Report Format", [&](HWND window) {
        MoveWindow(window, 0, 0, 500, 300, TRUE);
        // The default -1 coming back means that the value does not exist yet, so moving to the
        // origin wrote nothing.
        EXPECT_EQ(get_int_from_registry(CString(rect_path) + "W", -1), -1) << "a rectangle at 0,0 is not saved";
        MoveWindow(window, 120, 80, 640, 360, TRUE);
        user_click(window, IDCANCEL);
    });
    do_modal_dialog(first, "Report Format");
    EXPECT_EQ(get_int_from_registry(CString(rect_path) + "W", -1), 640);

    // A second dialog object, so the rectangle can only come from the registry and not from
    // members of the first.
    cl_report_format_dlg again(nullptr);
    CRect restored;
    add_input_step("Report Format", [&](HWND window) {
        // Taken inside the step, while the window still exists.
        GetWindowRect(window, &restored);
        CRect grid = [&] {
            CRect r;
            again.grid.GetWindowRect(&r);
            return r;
        }();
        EXPECT_GT(grid.Width(), 400) << "the grid fills the widened window";
        user_click(window, IDCANCEL);
    });
    do_modal_dialog(again, "Report Format");
    // Left 120 plus width 640 is 760, and top 80 plus height 360 is 440.
    EXPECT_EQ(std::vector<LONG>({restored.left, restored.top, restored.right, restored.bottom}),
              std::vector<LONG>({120, 80, 760, 440}));
}

TEST_F(ReportFormatDialog, RenderedFaceMatchesItsReference) {
    std::string rendered = std::string(get_temporary_directory().c_str()) + "report_format.png";
    std::string reference = source_path("tests/fixtures/report_format/report_format.png");
    cl_report_format_dlg dialog(nullptr);
    add_input_step("Report Format", [&](HWND window) {
        // A fixed size keeps the picture comparable with the reference, whatever rectangle the
        // dialog opened with.
        MoveWindow(window, 40, 30, 640, 260, TRUE);
        // With the focus taken away, the picture does not depend on which control had it.
        SetFocus(nullptr);
        render_window_to_png(window, rendered.c_str());
        // With this variable set the reference is replaced by the present rendering before the two
        // are compared, so such a run says nothing about changes in the look. Set it only when a
        // new look is intended.
        if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(window, reference.c_str());
        user_click(window, IDCANCEL);
    });
    do_modal_dialog(dialog, "Report Format");
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
}

TEST_F(ReportFormatDialog, WithNothingReportedOkStoresTheListUnchanged) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    // Changes the application's list in place, without saving. The model still says that the
    // attributes are reported until OK stores the list.
    for (cl_report_field& field : app.attribute_list().fields) {
        field.allow_report = false;
        field.allow_view = true;  // still kept in the model
    }
    size_t count = app.attribute_list().fields.size();
    cl_report_format_dlg dialog(nullptr);
    add_input_step("Report Format", [&](HWND window) {
        // Only the hidden column is left, yet the grid keeps its seven rows.
        EXPECT_EQ(dialog.grid.get_column_count(), 1);
        EXPECT_EQ(dialog.grid.GetItemCount(), 7);
        user_click(window, IDOK);
    });
    EXPECT_EQ(do_modal_dialog(dialog, "Report Format"), IDOK);
    // OK writes the definitions even though the grid had no attribute to change.
    EXPECT_GT(model_writes(), 0);
    EXPECT_EQ(app.attribute_list().fields.size(), count);
    EXPECT_EQ(stored("width").stitle, "Width");
    EXPECT_FALSE(stored("width").allow_report);
    EXPECT_EQ(stored("width").ipos, 1) << "an unreported definition keeps its position";
}
