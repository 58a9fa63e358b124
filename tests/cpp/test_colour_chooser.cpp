// The colour dialog on its own (typed parts, swatches, Cancel, its rendered face) and the
// colour boxes of definition-file dialogs that open it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"
#include "platform/colour_dialog.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "png_compare.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// The buffer takes 31 characters and the closing zero; a longer text is cut. It starts zeroed, so
// a field that gives nothing reads as an empty text.
CString field_text(HWND window, int id) {
    char text[32] = {};
    GetDlgItemText(window, id, text, sizeof text);
    return text;
}

// Joins the three fields as typed, for example "10,20,30", so one comparison covers all parts.
CString shown_parts(HWND window) {
    return field_text(window, COLOR_RED) + "," + field_text(window, COLOR_GREEN) + "," +
           field_text(window, COLOR_BLUE);
}

// The record may still hold choosers from before, so a caller compares the count with an earlier
// one instead of expecting 0. Each comparison adds 1 or 0.
int choosers_shown() {
    int count = 0;
    for (const shown_window& shown : shown_windows()) count += shown.title == "Color";
    return count;
}

// The script is cleared on both sides, so that a step left over from one case cannot answer a
// dialog of the next.
class ColourChooser : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::clear_captures();
        clear_input_script();
    }
    void TearDown() override {
        clear_input_script();
        testkit::clear_captures();
    }
};

// The handler is a plain function without access to the fixture, so it leaves what it saw here.
COLORREF colour_at_command = 0;

// Reads the global at the moment the box's command runs. That is how the cases tell that the
// colour was stored before the commands and not after them.
int note_colour(cl_dialog_command&) {
    colour_at_command = get_global_variables().get_global_COLORREF("cquimb_t_face");
    return 0;
}

class ColourBoxes : public ColourChooser {
protected:
    // Writes a small definition file with an ordinary box, a read-only one and a colour button,
    // each tied to its own global. The command is registered under the name the file uses before
    // any case loads the dialog.
    void SetUp() override {
        ColourChooser::SetUp();
        add_dialog_commands();
        get_dialog_command_table().add_command(2, "dc_t_note_colour", note_colour, 0, "");
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/dialogs").c_str();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete when it is loaded.
        std::ofstream(std::string(get_temporary_directory().c_str()) + "tmp_colours.dcl") << R"(
            tmp_colours : dialog { label = "Colours";
                column {
                    color_box { sid = "face"; label = "Face"; global = "cquimb_t_face"; command = dc_t_note_colour(); }
                    color_box { sid = "fixed"; label = "Fixed"; global = "cquimb_t_fixed"; read_only = true; }
                    color_button { sid = "edge_inactive_color_box"; label = "Edge"; global = "cquimb_t_edge"; }
                }
                ok_cancel;
            })";
        cl_global_variable_array& globals = get_global_variables();
        // Three different colours, so that a box reading or writing another box's global would
        // show.
        globals.set_global_COLORREF("cquimb_t_face", RGB(10, 20, 30), 1);
        globals.set_global_COLORREF("cquimb_t_fixed", RGB(1, 2, 3), 1);
        globals.set_global_COLORREF("cquimb_t_edge", RGB(4, 5, 6), 1);
        // Black is none of the colours the cases expect, so it also reveals a command that never
        // ran.
        colour_at_command = 0;
    }
    void TearDown() override {
        get_skp_dll_app().application_folder = saved_folder_;
        ColourChooser::TearDown();
    }

    // Clicks the control with the sid in the open "Colours" dialog.
    static void click(const char* sid) {
        // This queues the click instead of making it: the dialog opens later, inside
        // dlg_load_dialog, and its steps are taken in the order they were added. The sid is
        // captured by value because the step outlives this call. Another kind of dialog or an
        // unknown sid gets no click.
        add_input_step("Colours", [sid](HWND w) {
            auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(w));
            if (cl_dialog_item* item = dialog ? dialog->get_control(sid) : nullptr) user_click(w, item->id);
        });
    }

    temp_registry registry_;
    CString saved_folder_;
};

}  // namespace

// The swatch fills the fields with 255,0,0. Then 300 typed for green is clamped to 255 and -4 for
// blue to 0, while red keeps its 255, which gives RGB(255, 255, 0).
TEST_F(ColourChooser, OkGivesTheTypedPartsClampedAndSwatchesFillThem) {
    CColorDialog chooser(RGB(10, 20, 30), CC_FULLOPEN);
    CString initial, after_swatch;
    // The fields are read inside the step, as they are gone once the chooser has closed.
    add_input_step("Color", [&](HWND w) {
        initial = shown_parts(w);
        user_click(w, COLOR_BOX1 + 2);
        after_swatch = shown_parts(w);
        user_set_text(w, COLOR_GREEN, "300");
        user_set_text(w, COLOR_BLUE, "-4");
        user_click(w, IDOK);
    });
    EXPECT_EQ(chooser.DoModal(), IDOK);
    EXPECT_EQ(initial, "10,20,30");
    EXPECT_EQ(after_swatch, "255,0,0");
    EXPECT_EQ(chooser.GetColor(), RGB(255, 255, 0));
    EXPECT_EQ(pending_input_steps(), 0);
}

TEST_F(ColourChooser, CancelAndTheAbsentUserKeepTheColour) {
    CColorDialog chooser(RGB(10, 20, 30), CC_FULLOPEN);
    add_input_step("Color", [](HWND w) {
        user_set_text(w, COLOR_RED, "99");
        user_click(w, IDCANCEL);
    });
    EXPECT_EQ(chooser.DoModal(), IDCANCEL);
    EXPECT_EQ(chooser.GetColor(), RGB(10, 20, 30));
    // No step is queued for this second run, which stands for an absent user: the chooser cancels
    // itself and does not wait.
    EXPECT_EQ(chooser.DoModal(), IDCANCEL);
    EXPECT_EQ(chooser.GetColor(), RGB(10, 20, 30));
}

TEST_F(ColourChooser, RenderedFaceMatchesItsReference) {
    CColorDialog chooser(RGB(40, 160, 90), CC_FULLOPEN);
    std::string rendered = std::string(get_temporary_directory().c_str()) + "colour_dialog.png";
    std::string reference = source_path("tests/fixtures/dialogs/colour_dialog.png");
    add_input_step("Color", [&](HWND w) {
        // Without the focus, no caret or focus mark can get into the picture and vary between
        // runs.
        SetFocus(nullptr);
        render_window_to_png(w, rendered.c_str());
        // With the variable set, the reference is drawn anew from the same window, and the
        // comparison below then matches it against itself.
        if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(w, reference.c_str());
        user_click(w, IDCANCEL);
    });
    chooser.DoModal();
    // Fewer than one pixel in a hundred may differ, which leaves room for small drawing
    // differences.
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
}

TEST_F(ColourBoxes, ChosenColourIsShownAndStoredBeforeTheBoxCommandsRun) {
    CString offered;
    COLORREF shown_in_box = 0;
    // The steps follow the user's path: click the box, answer the chooser, look at the box, press
    // OK. The chooser opens while the first click is still being handled, so its step comes
    // second.
    click("face");
    add_input_step("Color", [&](HWND w) {
        offered = shown_parts(w);
        user_set_text(w, COLOR_RED, "200");
        user_set_text(w, COLOR_GREEN, "100");
        user_set_text(w, COLOR_BLUE, "50");
        user_click(w, IDOK);
    });
    bool focus_on_box = false;
    // This runs between the chooser's closing and OK, so the box must show the new colour before
    // the dialog is confirmed.
    add_input_step("Colours", [&](HWND w) {
        auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(w));
        shown_in_box = dialog->get_control("face")->attributes.colour;
        focus_on_box = GetFocus() == dialog->get_control("face")->m_hWnd;
    });
    click("IDOK");
    EXPECT_EQ(dlg_load_dialog("tmp_colours", "", 0, true), DIALOG_LOAD_OK);
    EXPECT_EQ(pending_input_steps(), 0);
    EXPECT_TRUE(focus_on_box) << "the keys go again to the box once the chooser has closed";
    EXPECT_EQ(offered, "10,20,30");
    EXPECT_EQ(shown_in_box, RGB(200, 100, 50));
    EXPECT_EQ(colour_at_command, RGB(200, 100, 50));
    EXPECT_EQ(get_global_variables().get_global_COLORREF("cquimb_t_face"), RGB(200, 100, 50));
}

// The red typed before Cancel is dropped. The command runs all the same, which shows as
// colour_at_command going from 0 to the old colour.
TEST_F(ColourBoxes, CancelInTheChooserKeepsTheColourAndStillRunsTheCommands) {
    click("face");
    add_input_step("Color", [](HWND w) {
        user_set_text(w, COLOR_RED, "200");
        user_click(w, IDCANCEL);
    });
    click("IDOK");
    EXPECT_EQ(dlg_load_dialog("tmp_colours", "", 0, true), DIALOG_LOAD_OK);
    EXPECT_EQ(pending_input_steps(), 0);
    EXPECT_EQ(colour_at_command, RGB(10, 20, 30));
    EXPECT_EQ(get_global_variables().get_global_COLORREF("cquimb_t_face"), RGB(10, 20, 30));
}

// The edge box has no read_only in its definition, yet the click on it must open no chooser
// either. No step is queued for a chooser, and the count of those shown must stay as it was.
TEST_F(ColourBoxes, ReadOnlyAndInactiveBoxesOpenNoChooser) {
    int before = choosers_shown();
    click("fixed");
    click("edge_inactive_color_box");
    click("IDOK");
    EXPECT_EQ(dlg_load_dialog("tmp_colours", "", 0, true), DIALOG_LOAD_OK);
    EXPECT_EQ(pending_input_steps(), 0);
    EXPECT_EQ(choosers_shown(), before);
    cl_global_variable_array& globals = get_global_variables();
    EXPECT_EQ(globals.get_global_COLORREF("cquimb_t_fixed"), RGB(1, 2, 3));
    EXPECT_EQ(globals.get_global_COLORREF("cquimb_t_edge"), RGB(4, 5, 6));
}
