// The specialised dialog controls on open definition-file dialogs: image boxes loading by
// application, by file and by bound variable; progress bars and their ranges; the
// rendered face of a dialog with an image box.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "core/trace.h"
#include "dialog/date_box.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/image_box.h"
#include "dialog/progress_bar.h"
#include "dialog/selection_list_box.h"
#include "dialog/tree_box.h"
#include "globals/global_array.h"
#include "image_test_support.h"
#include "platform/controls.h"
#include "platform/controls_tooltip.h"
#include "platform/gdi.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/render_png.h"
#include "platform/utf8_text.h"
#include "temp_registry.h"
#include "png_compare.h"
#include "testkit.h"

namespace {

// Compares the whole message, unlike has_debug_line, which accepts the text anywhere in a line.
bool has_error(const std::string& text) {
    for (const auto& report : testkit::error_reports())
        if (std::string(report.message.c_str()) == text) return true;
    return false;
}

bool has_debug_line(const std::string& text) {
    for (const auto& line : testkit::debug_lines())
        if (std::string(line.c_str()).find(text) != std::string::npos) return true;
    return false;
}

// The command handlers get no fixture pointer, so they leave their results in these globals; SetUp
// sets both counters back to zero.
int picks = 0;
int menus = 0;
CString selected_at_menu;

// The comma expression counts the call and still returns 0, since a negative result would end the
// command list.
int count_pick(cl_dialog_command&) { return ++picks, 0; }

// Notes the selection at the moment the command runs, which is what proves the order of selecting
// and running. A control that is no tree gives "?", so the comparison fails instead of the cast
// result being followed.
int record_menu(cl_dialog_command& command) {
    ++menus;
    auto* box = dynamic_cast<cl_tree_ctrl_box*>(command.control);
    selected_at_menu = box ? box->tree.GetItemText(box->tree.GetSelectedItem()) : CString("?");
    return 0;
}

class DialogControls : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        // The handlers are registered before a dialog is opened, because the definitions used
        // below name rb_tree_picked as their command.
        add_dialog_commands();
        get_dialog_command_table().add_command(0, "rb_tree_picked", count_pick, 0, "");
        get_dialog_command_table().add_command(0, "rb_tree_menu", record_menu, 0, "");
        picks = menus = 0;
        // The application folder is shared by the whole process. It points at the fixtures during
        // a test, and TearDown puts the saved value back.
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/controls").c_str();
        get_global_variables().set_global_int("iulvo_use_zpl_only", 0, 1);
        // Many checks read trace lines through has_debug_line, so the traces have to appear in
        // release builds too.
        trace_settings().show_traces_in_release = true;
    }
    // Closes whatever a test left open, also after a failed ASSERT. A test that opens a dialog
    // under a new name must add that name here. The dialogs close before the captures are cleared,
    // so their closing traces do not reach the next test.
    void TearDown() override {
        for (const char* name : {"quimb_controls", "tmp_images", "tmp_dates", "tmp_choices", "tmp_buttons"})
            if (cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(name)) dialog->OnCancel();
        clear_input_script();
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::clear_captures();
    }

    // The name is joined straight to the temporary directory, which must therefore end in a
    // separator. The stream is a temporary object that closes at the end of the statement, so the
    // file is complete before a dialog is loaded from it.
    static void write_definition(const char* name, const std::string& text) {
        std::ofstream(std::string(get_temporary_directory().c_str()) + name + ".dcl") << text;
    }

    // ASSERT macros need a function returning void, so a failed load is only noted here and a null
    // pointer may come back. Callers check it with ASSERT_NE before going on.
    static cl_dynamic_dialog* open(const char* name) {
        cl_dynamic_dialog* dialog = nullptr;
        EXPECT_EQ(dlg_load_dialog(name, "", 0, true, &dialog), DIALOG_LOAD_OPEN);
        return dialog;
    }

    temp_registry registry_;
    CString saved_folder_;
};

}  // namespace

TEST_F(DialogControls, ImageBoxLoadsByApplicationByFileAndFromItsVariable) {
    cl_dynamic_dialog* dialog = open("quimb_controls");
    ASSERT_NE(dialog, nullptr);
    cl_image_box* box = get_image_box_control(dialog, "picture");
    ASSERT_NE(box, nullptr);
    // The swatch is 16 pixels wide; later checks use this width to tell that it was this picture
    // that loaded.
    ASSERT_EQ(box->shown_image.GetWidth(), 16);
    // An image box keeps its key colour: it never swaps.
    EXPECT_EQ(box->shown_image.GetPixelColor(0, 0).red, 192);
    EXPECT_EQ(box->shown_image.GetPixelColor(2, 4).red, 220);

    // A colon at position 1 is a drive, not an application: the dialog's application
    // is asked for the whole name, which does not exist.
    EXPECT_FALSE(box->set_image_name("C:/nowhere/swatch.png"));
    // The failed load also drops the picture shown before it, so the box ends up empty and not
    // with the old swatch.
    EXPECT_FALSE(box->shown_image.IsValid());
    // Here the colon stands at position 5, so the part before it is read as an application's name.
    EXPECT_TRUE(box->set_image_name("quimb:swatch.png"));
    EXPECT_TRUE(box->shown_image.IsValid());
    // "::" names a file of the per-user folder; a missing one still succeeds.
    testkit::clear_captures();
    EXPECT_TRUE(box->set_image_name("::missing_picture.png"));
    // The result above does not tell whether a picture was loaded; only IsValid does.
    EXPECT_FALSE(box->shown_image.IsValid());
    EXPECT_TRUE(has_debug_line("Could not load image: " + std::string(get_user_folder().c_str()) +
                               "/missing_picture.png"));

    testkit::clear_captures();
    // The dialog does have a "bar", but it is a progress bar. A control of the wrong type is
    // treated like a missing one: null and a trace line.
    EXPECT_EQ(get_image_box_control(dialog, "bar"), nullptr);
    EXPECT_TRUE(has_debug_line("Cannot process image from this dialog. Image box control not found: quimb_controls "
                               "SID: bar."));
}

TEST_F(DialogControls, ImageBoxNameComesFromTheBoundVariableFirst) {
    write_definition("tmp_images", R"(tmp_images : dialog { label = "Images"; modeless = true;
        image_box { sid = "bound"; global = "squimb_t_image"; image_name = "absent.png"; }
        image_box { sid = "unnamed"; }
        ok_cancel; })");
    // The variable is set before the dialog opens, because the box looks up its picture while it
    // is being created.
    get_global_variables().set_global_String("squimb_t_image", "quimb:swatch.png", 1);
    cl_dynamic_dialog* dialog = open("tmp_images");
    ASSERT_NE(dialog, nullptr);
    // A width of 16 can only come from the swatch named by the variable, as the definition itself
    // names absent.png.
    EXPECT_EQ(get_image_box_control(dialog, "bound")->shown_image.GetWidth(), 16);
    // A box with neither a variable nor an image name stays empty and leaves a trace; the dialog
    // opens all the same.
    EXPECT_FALSE(get_image_box_control(dialog, "unnamed")->shown_image.IsValid());
    EXPECT_TRUE(has_debug_line("No image name: "));
}

TEST_F(DialogControls, ProgressBarRangeValueAndDestruction) {
    cl_dynamic_dialog* dialog = open("quimb_controls");
    ASSERT_NE(dialog, nullptr);
    auto* bar = dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control("bar"));
    ASSERT_NE(bar, nullptr);
    PBRANGE range;
    // The limits come back through the PBRANGE in the last argument; the 0 only selects which
    // limit the message returns directly.
    bar->SendMessage(PBM_GETRANGE, 0, LPARAM(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100);
    bar->set_item_value(40);
    int value = 0;
    bar->get_item_value(value);
    EXPECT_EQ(value, 40);
    // The arguments are low, high and value. 500 lies outside the first range of 0 to 100, so the
    // new range and the value have to take effect together. The low limit of -10 shows that
    // negative limits survive.
    bar->set_progress(-10, 1000, 500);
    bar->SendMessage(PBM_GETRANGE, 0, LPARAM(&range));
    EXPECT_EQ(range.iLow, -10);
    EXPECT_EQ(range.iHigh, 1000);
    bar->get_item_value(value);
    EXPECT_EQ(value, 500);
    testkit::clear_captures();
    // Closing the dialog destroys its controls, so bar must not be used after this. The two trace
    // lines stand for the two stages of its removal.
    dialog->OnCancel();
    EXPECT_TRUE(has_debug_line("Delete progress bar: "));
    EXPECT_TRUE(has_debug_line("Destruct progress: "));
}

TEST_F(DialogControls, TreeRunsItsCommandsOnSelectionAndRightClick) {
    cl_dynamic_dialog* dialog = open("quimb_controls");
    ASSERT_NE(dialog, nullptr);
    auto* box = dynamic_cast<cl_tree_ctrl_box*>(dialog->get_control("parts"));
    ASSERT_NE(box, nullptr);
    // The box and its tree share one window handle, so a message sent to either reaches the same
    // window.
    ASSERT_EQ(box->m_hWnd, box->tree.m_hWnd);
    dlg_tree_ctrl& tree = box->tree;
    HTREEITEM walls = tree.InsertItem("Walls");
    HTREEITEM doors = tree.InsertItem("Doors");
    HTREEITEM hinge = tree.InsertItem("Hinge", doors);
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_FALSE(user_click_tree_item(tree, hinge, false));  // hidden inside a closed branch
    // From here on Hinge has a visible row, which the right click further down needs.
    tree.Expand(doors, TVE_EXPAND);

    ASSERT_TRUE(user_click_tree_item(tree, walls, false));
    EXPECT_EQ(tree.GetSelectedItem(), walls);
    EXPECT_EQ(picks, 1);
    ASSERT_TRUE(user_click_tree_item(tree, walls, false));  // no change, no command
    EXPECT_EQ(picks, 1);

    // A right click selects the item under the cursor before its command runs.
    testkit::clear_captures();
    ASSERT_TRUE(user_click_tree_item(tree, hinge, true));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(selected_at_menu, "Hinge");
    // The right click moved the selection from Walls to Hinge, and that change ran the selection
    // command as well: picks goes from 1 to 2.
    EXPECT_EQ(picks, 2);
    // -5 is the value of NM_RCLICK.
    EXPECT_TRUE(has_debug_line("dlg_tree_ctrl::OnNM_RClick code: -5 "));
    // 4 is TVHT_ONITEMLABEL: the click hit the text of the item.
    EXPECT_TRUE(has_debug_line("uFlags 4"));
}

TEST_F(DialogControls, RenderedImageBoxTreeAndSelectionListMatchTheirReference) {
    std::string rendered = std::string(get_temporary_directory().c_str()) + "quimb_controls.png";
    std::string reference = source_path("tests/fixtures/controls/quimb_controls.png");
    cl_dynamic_dialog* dialog = open("quimb_controls");
    ASSERT_NE(dialog, nullptr);
    dlg_tree_ctrl& tree = dynamic_cast<cl_tree_ctrl_box*>(dialog->get_control("parts"))->tree;
    // The tree starts without these items, so the test has to build the same content that the
    // reference picture shows.
    HTREEITEM doors = tree.InsertItem("Doors");
    tree.InsertItem("Hinge", doors);
    tree.InsertItem("Handle", doors);
    tree.InsertItem("Windows");
    tree.Expand(doors, TVE_EXPAND);
    tree.SelectItem(doors);
    dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control("bar"))->set_item_value(60);
    init_selection_list_box(dialog, dialog->get_control("attrs"), "Attribute");
    render_window_to_png(*dialog, rendered.c_str());
    // With this variable set the reference is written anew from the same dialog just before the
    // comparison, so such a run accepts the present look.
    if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(*dialog, reference.c_str());
    // A share of differing pixels below one in a hundred passes, so small drawing differences do
    // not fail the test.
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
}

TEST_F(DialogControls, DateAndTimeBoxesShowTheirKindAndKeepNoVariable) {
    write_definition("tmp_dates", R"(tmp_dates : dialog { label = "Dates"; modeless = true;
        date_box { sid = "day"; global = "squimb_t_day"; }
        time_box { sid = "hour"; }
        ok_cancel; })");
    // A marker that is no date: if the box wrote its value on OK, this text would be replaced.
    get_global_variables().set_global_String("squimb_t_day", "unchanged", 1);
    cl_dynamic_dialog* dialog = open("tmp_dates");
    ASSERT_NE(dialog, nullptr);
    auto* day = dynamic_cast<cl_date_ctrl_box*>(dialog->get_control("day"));
    auto* hour = dynamic_cast<cl_date_ctrl_box*>(dialog->get_control("hour"));
    ASSERT_TRUE(day && hour);
    EXPECT_EQ(day->date.kind, "date");
    EXPECT_EQ(hour->date.kind, "time");
    // Masking with both formats shows that the long date is set and that no time bit is set beside
    // it.
    EXPECT_EQ(day->GetStyle() & (DTS_TIMEFORMAT | DTS_LONGDATEFORMAT), DWORD(DTS_LONGDATEFORMAT));
    // DTS_TIMEFORMAT consists of more than one bit, so the masked style is compared with the whole
    // constant; a test for non-zero would accept a part of it.
    EXPECT_EQ(hour->GetStyle() & DTS_TIMEFORMAT, DWORD(DTS_TIMEFORMAT));
    SYSTEMTIME time;
    // Days of the week count from Sunday as 0, so 3 is Wednesday, which is right for 4 March 2026.
    // Hour 15 is there to show the change to "3:07:00 PM".
    time.wYear = 2026, time.wMonth = 3, time.wDay = 4, time.wDayOfWeek = 3, time.wHour = 15, time.wMinute = 7;
    ASSERT_TRUE(day->date.SetTime(&time));
    SYSTEMTIME read;
    // GDT_VALID is 0, so success is zero here, while SetTime reports it as true.
    EXPECT_EQ(day->date.GetTime(&read), DWORD(GDT_VALID));
    EXPECT_EQ(read.wDay, 4);
    EXPECT_EQ(format_date_time(read, day->GetStyle()), "Wednesday, March 4, 2026");
    EXPECT_EQ(format_date_time(read, hour->GetStyle()), "3:07:00 PM");
    // OK is the moment when a control would store its value in its variable.
    dialog->OnOK();
    EXPECT_EQ(get_global_variables().get_global_String("squimb_t_day"), "unchanged");
}

TEST_F(DialogControls, SelectionListFillsTogglesAndClears) {
    cl_dynamic_dialog* dialog = open("quimb_controls");
    ASSERT_NE(dialog, nullptr);
    auto* box = dynamic_cast<dlg_selection_list_box*>(dialog->get_control("attrs"));
    ASSERT_NE(box, nullptr);
    init_selection_list_box(dialog, box, "Attribute");
    EXPECT_TRUE(box->initialised);
    // The definition's list is filled by the init call above, which supplies thirty rows.
    ASSERT_EQ(get_selection_list_box_count(box), 30);
    // The checked samples come first, in their order.
    const char* first_rows[] = {"Item 0", "Item 1", "Item 2", "Item 12", "Item 3"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(get_selection_list_box_text(box, row), first_rows[row]);
        // Rows 0 to 3 hold the checked items, which is why Item 12 stands before Item 3; row 4 is
        // the first unchecked one.
        EXPECT_EQ(get_selection_list_box_check(box, row), row < 4) << row;
    }
    // "Width" is not in the list yet, so it is added at the end. The result is its row: 30, after
    // rows 0 to 29.
    EXPECT_EQ(set_selection_list_box_value(box, "Width", true), 30);
    EXPECT_TRUE(get_selection_list_box_check(box, 30));
    EXPECT_EQ(box->list.row_image(30), selection_image_checked);

    // Choosing a row runs the list's command, which toggles it and forgets the choice,
    // so choosing it again toggles it back.
    ASSERT_TRUE(user_choose(*dialog, box->id, 5));
    EXPECT_TRUE(get_selection_list_box_check(box, 5));
    EXPECT_EQ(box->list.row_image(5), selection_image_checked);
    EXPECT_EQ(box->list.selected_row(), -1);
    // -2 is neither a row nor the -1 of an empty selection, so the next choice counts as new even
    // when it falls on the same row.
    EXPECT_EQ(box->list.last_selected, -2);
    ASSERT_TRUE(user_choose(*dialog, box->id, 5));
    EXPECT_FALSE(get_selection_list_box_check(box, 5));

    testkit::clear_captures();
    // The choices above were forgotten after each toggle, so the button finds no selected row and
    // only says so.
    user_click(*dialog, dialog->get_control("toggle")->id);
    EXPECT_TRUE(has_debug_line("No items were selected!"));

    // Clearing takes away the checks and leaves the rows; state and picture are compared for each
    // row, as the two are kept separately.
    user_click(*dialog, dialog->get_control("clear")->id);
    for (int row = 0; row < get_selection_list_box_count(box); ++row) {
        EXPECT_FALSE(get_selection_list_box_check(box, row)) << row;
        EXPECT_EQ(box->list.row_image(row), selection_image_unchecked) << row;
    }
    EXPECT_EQ(box->list.selected_row(), -1);

    testkit::clear_captures();
    // A control of another type counts as 0 rows, the same answer an empty list would give; only
    // setting a value answers with -1.
    EXPECT_EQ(get_selection_list_box_count(dialog->get_control("bar")), 0);
    EXPECT_EQ(set_selection_list_box_value(dialog->get_control("bar"), "x", true), -1);
    EXPECT_TRUE(has_error("Cannot load selection_list_box control."));
}

TEST_F(DialogControls, SelectionListRunsItsCommandOncePerNewRowOrOnEveryClickWithCheckBoxes) {
    write_definition("tmp_choices", R"(tmp_choices : dialog { label = "Choices"; modeless = true;
        selection_list_box { sid = "attrs"; height = 6; command = rb_tree_picked(); }
        ok_cancel; })");
    cl_dynamic_dialog* dialog = open("tmp_choices");
    ASSERT_NE(dialog, nullptr);
    auto* box = dynamic_cast<dlg_selection_list_box*>(dialog->get_control("attrs"));
    ASSERT_NE(box, nullptr);
    // This list is not passed to init_selection_list_box, so the test makes the column and the
    // rows itself.
    box->list.InsertColumn(0, "Attribute", LVCFMT_LEFT, 100);
    for (const char* text : {"A", "B", "C"}) set_selection_list_box_value(box, text, false);
    // The first choice of row 1 runs the command; the second finds the same row already chosen and
    // does not, so picks stays at 1.
    user_choose(*dialog, box->id, 1);
    user_choose(*dialog, box->id, 1);
    EXPECT_EQ(picks, 1);
    user_choose(*dialog, box->id, 2);
    EXPECT_EQ(picks, 2);
    // With check boxes the click runs it and the selection is not followed.
    box->list.check_box_mode = 1;
    // Both clicks run the command, taking picks from 2 to 4, while last_selected still holds row 2
    // from before.
    user_choose(*dialog, box->id, 0);
    user_choose(*dialog, box->id, 1);
    EXPECT_EQ(picks, 4);
    EXPECT_EQ(box->list.last_selected, 2);
    dialog->OnCancel();
}

namespace {

// Draws the item's face into a 40 by 40 bitmap and returns the colour at the point.
COLORREF face_pixel(cl_dialog_item* item, UINT state, int x, int y) {
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, 40, 40);
    HGDIOBJ old = SelectObject(hdc, bitmap);
    DRAWITEMSTRUCT draw;
    draw.itemState = state;
    draw.hDC = hdc;
    draw.rcItem = RECT{0, 0, 40, 40};
    item->draw_item(&draw);
    // The pixel is read while the bitmap is still selected; after the next line the context no
    // longer draws on it.
    COLORREF colour = GetPixel(hdc, x, y);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(hdc, old);
    DeleteObject(bitmap);
    DeleteDC(hdc);
    return colour;
}

}  // namespace

TEST_F(DialogControls, IconButtonsShowTheFocusColourOnlyWithACommandAndFacesRestoreTheirImage) {
    write_definition("tmp_buttons", R"(tmp_buttons : dialog { label = "Buttons"; modeless = true;
        icon_button { sid = "with"; image_name = "quimb:swatch.png"; command = rb_tree_picked(); }
        icon_button { sid = "without"; image_name = "quimb:swatch.png"; }
        image_button { sid = "plain"; image_name = "quimb:swatch.png"; }
        ok_cancel; })");
    cl_dynamic_dialog* dialog = open("tmp_buttons");
    ASSERT_NE(dialog, nullptr);
    // The point (3, 3) lies on the background of the face and not on the picture: the button
    // without a command shows the plain button colour there.
    EXPECT_EQ(face_pixel(dialog->get_control("with"), ODS_FOCUS, 3, 3), RGB(249, 199, 100));
    EXPECT_EQ(face_pixel(dialog->get_control("without"), ODS_FOCUS, 3, 3), GetSysColor(COLOR_BTNFACE));

    // A disabled image button draws its image greyed and keeps the image itself.
    auto* plain = get_image_box_control(dialog, "plain");
    COLORREF greyed = face_pixel(plain, ODS_DISABLED, 10, 20);
    // Equal red and blue stand for grey here; the same point is clearly red when the button is
    // enabled, as the last check shows.
    EXPECT_EQ(GetRValue(greyed), GetBValue(greyed));
    EXPECT_EQ(plain->shown_image.GetPixelColor(2, 4).red, 220);
    COLORREF shown = face_pixel(plain, 0, 10, 20);
    EXPECT_GT(GetRValue(shown), 200);
}

TEST_F(DialogControls, HoveringOverAControlWithATipShowsItAfterTheDelayAndItGoesAfterThePopDelay) {
    // A tip of 100 characters outside ASCII: 79 of them show.
    std::string long_tip;
    // Each character takes two bytes, so the text is 200 bytes long. The limit has to count
    // characters: 79 of them are 158 bytes, and a cut at byte 79 would split one.
    for (int i = 0; i < 100; ++i) long_tip += "\xC3\xA9";  // é
    write_definition("tmp_buttons", R"(tmp_buttons : dialog { label = "Tips"; modeless = true;
        row { push_button { sid = "tipped"; label = "Tipped"; tool_tip = "Saves the model"; }
              push_button { sid = "helped"; label = "Helped"; help_label = "Help text"; }
              push_button { sid = "long"; label = "Long"; tool_tip = ")" + long_tip + R"("; }
              push_button { sid = "plain"; label = "Plain"; } }
        ok_cancel; })");
    cl_dynamic_dialog* dialog = open("tmp_buttons");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->tooltips.m_hWnd);
    // The button "plain" and those of ok_cancel have neither a tool tip nor a help label, so no
    // tool is registered for them.
    EXPECT_EQ(dialog->tooltips.GetToolCount(), 3) << "the controls with a text";
    // From here time moves only through advance. Each step is followed by pump_messages, because
    // timers do their work when messages are handled.
    manual_clock& clock = testkit::use_manual_clock();
    const HWND tip = dialog->tooltips.m_hWnd;
    // A point of the dialog's own background, off every control.
    RECT window;
    dialog->GetWindowRect(&window);
    const POINT away{window.right - 3, window.bottom - 3};
    struct hover_case {
        const char* sid;
        CString shown;
    };
    const hover_case cases[] = {
        {"tipped", "Saves the model"},
        {"helped", "Help text"},
        {"long", utf8_left(long_tip.c_str(), 79)},
        {"plain", ""},
    };
    for (const hover_case& c : cases) {
        SCOPED_TRACE(c.sid);
        // Leaving every control and letting two seconds pass gives each case the same start: no
        // tip on screen and the full initial delay ahead.
        user_pointer_move(away);
        clock.advance(2);
        pump_messages();
        user_hover(*dialog, dialog->get_control(c.sid)->id);
        // The steps of 0.4 and 0.2 seconds close in on the initial delay: nothing may show at 0.4,
        // and the tip must be there at 0.6.
        clock.advance(0.4);
        pump_messages();
        EXPECT_EQ(tooltip_shown_text(tip), "") << "not before the initial delay";
        clock.advance(0.2);
        pump_messages();
        EXPECT_EQ(tooltip_shown_text(tip), c.shown);
        // For "plain" an empty text is not enough; the tip window itself has to stay hidden.
        EXPECT_EQ(bool(IsWindowVisible(tip)), !c.shown.IsEmpty());
    }
    // The tip is drawn below the pointer and goes after the pop delay.
    user_pointer_move(away);
    clock.advance(2);
    pump_messages();
    cl_dialog_item* tipped = dialog->get_control("tipped");
    user_hover(*dialog, tipped->id);
    clock.advance(0.6);
    pump_messages();
    ASSERT_EQ(tooltip_shown_text(tip), "Saves the model");
    RECT button, shown;
    GetWindowRect(tipped->m_hWnd, &button);
    GetWindowRect(tip, &shown);
    EXPECT_GT(shown.top, button.top);
    EXPECT_GT(shown.right - shown.left, 40);
    {
        // Framed in the text's colour, filled with the tip's own.
        HBITMAP face = render_window(tip);
        BITMAP_PIXELS pixels;
        ASSERT_TRUE(get_bitmap_pixels(face, &pixels));
        auto at = [&](int x, int y) {
            // A pixel is four bytes with blue first, so red is p[2]. The row offset is computed as
            // ptrdiff_t, which keeps it signed and wide.
            const BYTE* p = pixels.bits + ptrdiff_t(y) * pixels.stride + 4 * x;
            return RGB(p[2], p[1], p[0]);
        };
        const int w = shown.right - shown.left, h = shown.bottom - shown.top;
        // Takes the middle of each side; w - 1 and h - 1 are the last column and row inside the
        // picture.
        for (POINT edge : {POINT{0, h / 2}, POINT{w - 1, h / 2}, POINT{w / 2, 0}, POINT{w / 2, h - 1}})
            EXPECT_EQ(at(edge.x, edge.y), GetSysColor(COLOR_INFOTEXT)) << edge.x << "," << edge.y;
        // One pixel in from the corner is already the filling, so the frame is one pixel thick.
        EXPECT_EQ(at(1, 1), GetSysColor(COLOR_INFOBK));
        DeleteObject(face);
    }
    const std::string rendered = std::string(get_temporary_directory().c_str()) + "tooltip.png";
    const std::string reference = source_path("tests/fixtures/controls/tooltip.png");
    ASSERT_TRUE(render_window_to_png(tip, rendered.c_str()));
    if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(tip, reference.c_str());
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
    // The pointer stays where it is, so only the passing of time can take the tip down.
    clock.advance(5.1);
    pump_messages();
    EXPECT_EQ(tooltip_shown_text(tip), "");
    // Moving off the control takes it away at once; a click does too.
    user_pointer_move(away);
    clock.advance(2);
    pump_messages();
    user_hover(*dialog, tipped->id);
    clock.advance(0.6);
    pump_messages();
    ASSERT_EQ(tooltip_shown_text(tip), "Saves the model");
    // The clock does not advance between this move and the check, so no delay can account for the
    // tip going away.
    user_pointer_move(away);
    pump_messages();
    EXPECT_EQ(tooltip_shown_text(tip), "");
    // The manual clock replaces the one the whole process uses, so the real one is put back for
    // later tests.
    testkit::use_real_clock();
}
