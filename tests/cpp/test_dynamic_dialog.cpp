// Dynamic dialogs driven by input scripts: Cancel vetoed by a cleanup command, positions
// in the registry profile, modal runs disabling open dialogs, template items, and the
// rendered face of a fixture dialog against its reference image.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/registry.h"
#include "platform/render_png.h"
#include "temp_registry.h"
#include "png_compare.h"
#include "testkit.h"

namespace {

// How many more calls of veto_once refuse. It is shared by the whole process, so a test that uses
// the command sets it first.
int vetoes_left = 0;

// The count drops after the comparison: starting from 1, the first call returns -1 and leaves 0,
// the second returns 0 and leaves -1. Any later call also returns 0.
int veto_once(cl_dialog_command&) { return vetoes_left-- > 0 ? -1 : 0; }

// Looks the control up by its sid and clicks it through its numeric id. If the window is no
// cl_dynamic_dialog or has no such control, nothing is clicked and -1 comes back. The callers here
// ignore that result, so a mistyped sid shows up only through the checks that follow.
int click(HWND window, const char* sid) {
    auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(window));
    cl_dialog_item* item = dialog ? dialog->get_control(sid) : nullptr;
    if (item) user_click(window, item->id);
    return item ? item->id : -1;
}

class DynamicDialog : public ::testing::Test {
protected:
    // Leftover input steps and captured messages are dropped first, so that a failed test cannot
    // feed the next one. The veto command joins the table after the regular commands. The
    // application folder is saved before it is pointed at the fixture dialogs.
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        add_dialog_commands();
        get_dialog_command_table().add_command(2, "dc_t_veto", veto_once, 0, "");
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/dialogs").c_str();
    }
    // Steps that a test left unplayed are removed here, since they would otherwise wait for a
    // window with the same title in a later test.
    void TearDown() override {
        clear_input_script();
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::clear_captures();
    }

    // A definition written to the temporary folder and loaded as "tmp_" dialog.
    static void write_definition(const char* name, const std::string& text) {
        std::ofstream(std::string(get_temporary_directory().c_str()) + name + ".dcl") << text;
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so it spans
    // everything that a test reads from or writes to the profile.
    temp_registry registry_;
    CString saved_folder_;
};

}  // namespace

TEST_F(DynamicDialog, VetoedCancelKeepsTheDialogOpenAndClearsTheCancel) {
    write_definition("tmp_veto", R"(tmp_veto : dialog { label = "Veto"; cleanup_command = dc_t_veto(); ok_cancel; })");
    // One refusal is enough: the Cancel click uses it up, and a further call of the cleanup
    // command lets the dialog close.
    vetoes_left = 1;
    bool open_after_veto = false;
    // The steps are queued before the load, because the modal load returns only once the dialog
    // has closed. They play in order: Cancel is refused, the next step records that the dialog is
    // still open, and OK ends the run.
    add_input_step("Veto", [](HWND w) { click(w, "IDCANCEL"); });
    // Capturing a local by reference works because the step runs inside the load call below, while
    // this test's frame is still alive.
    add_input_step("Veto", [&](HWND) { open_after_veto = cl_dynamic_dialog::find_open("tmp_veto") != nullptr; });
    add_input_step("Veto", [](HWND w) { click(w, "IDOK"); });
    // DIALOG_LOAD_OK is what shows that the refused Cancel was forgotten; a remembered one would
    // come back as cancelled.
    EXPECT_EQ(dlg_load_dialog("tmp_veto", "", 0, true), DIALOG_LOAD_OK);
    EXPECT_TRUE(open_after_veto);
    // An empty queue proves that all three steps were played.
    EXPECT_EQ(pending_input_steps(), 0);
}

TEST_F(DynamicDialog, PositionsComeFromTheProfileAndGoBack) {
    // The profile keys are the dialog's name with _x, _y, _w and _h added. They are written before
    // the load, which is when the dialog reads them.
    WriteProfileInt("Dialogs", "quimb_sized_x", 40);
    WriteProfileInt("Dialogs", "quimb_sized_y", 50);
    WriteProfileInt("Dialogs", "quimb_sized_w", 300);
    WriteProfileInt("Dialogs", "quimb_sized_h", 40);
    cl_dynamic_dialog* dialog = nullptr;
    ASSERT_EQ(dlg_load_dialog("quimb_sized", "", 0, true, &dialog), DIALOG_LOAD_OPEN);
    CRect rect;
    dialog->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 300);
    // A height below 50 was not a real size.
    EXPECT_EQ(rect.Height(), 500);
    // The arguments are x, y, width and height, so the new size is 320 by 240, different from both
    // the stored and the opening size.
    dialog->MoveWindow(60, 70, 320, 240);
    // Closing is what writes the place back. The pointer is not used after this, and the dialog is
    // looked up by name instead.
    dialog->OnCancel();
    EXPECT_EQ(cl_dynamic_dialog::find_open("quimb_sized"), nullptr);
    // The fallback of 0 would expose a missing entry. The height is now 240, where the profile
    // held 40 before, so it was really rewritten.
    EXPECT_EQ(GetProfileInt("Dialogs", "quimb_sized_w", 0), 320);
    EXPECT_EQ(GetProfileInt("Dialogs", "quimb_sized_h", 0), 240);
}

TEST_F(DynamicDialog, ModalRunDisablesOpenDialogsAndTemplatesStayPatterns) {
    cl_dynamic_dialog* palette = nullptr;
    // The palette is modeless: the load returns at once with DIALOG_LOAD_OPEN and hands the open
    // dialog out through the last argument.
    ASSERT_EQ(dlg_load_dialog("quimb_palette", "", 0, true, &palette), DIALOG_LOAD_OPEN);
    // Both flags start with the failing value, so the test also fails if the step never runs.
    bool palette_enabled = true;
    bool template_found = true;
    add_input_step("Quimb Setup", [&](HWND w) {
        palette_enabled = palette->IsWindowEnabled();
        auto* setup = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(w));
        cl_dialog_item* ok = setup->get_control("IDOK");
        // A missing OK button, or one that is only a template, counts as a failure. The null test
        // comes first and guards the member access.
        template_found = !ok || ok->is_template;
        // Template items are patterns for other items and must have no window of their own. One
        // with a window handle sets the flag, and later items cannot clear it again.
        for (auto& item : setup->items)
            if (item->is_template) template_found = template_found || item->m_hWnd != nullptr;
        click(w, "IDOK");
    });
    EXPECT_EQ(dlg_load_dialog("quimb_setup", "", 0, true), DIALOG_LOAD_OK);
    EXPECT_FALSE(palette_enabled);
    EXPECT_FALSE(template_found);
    // The modal run must also undo what it did: the palette was disabled during the run and
    // accepts input again afterwards.
    EXPECT_TRUE(palette->IsWindowEnabled());
    palette->OnCancel();
}

TEST_F(DynamicDialog, RenderedSetupMatchesItsReference) {
    // The values are set before the load, so that the picture does not depend on what earlier
    // tests left in these globals.
    get_global_variables().set_global_String("squimb_name", "Bob", 1);
    get_global_variables().set_global_double("rquimb_length", 2.5, 1);
    get_global_variables().set_global_int("iquimb_unit", 10, 1);
    get_global_variables().set_global_int("iquimb_side", 2, 1);
    get_global_variables().set_global_int("iquimb_colour", 2, 1);
    std::string rendered = std::string(get_temporary_directory().c_str()) + "quimb_setup.png";
    std::string reference = source_path("tests/fixtures/dialogs/quimb_setup.png");
    // The window exists only while the modal load runs, so the picture has to be taken inside the
    // step. The focus is cleared first, to keep a caret or focus mark out of it.
    add_input_step("Quimb Setup", [&](HWND w) {
        SetFocus(nullptr);
        render_window_to_png(w, rendered.c_str());
        // In an update run the reference is overwritten from the same window, and the comparison
        // after the load then sees two pictures of one state.
        if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(w, reference.c_str());
        click(w, "IDCANCEL");
    });
    // The comparison needs only the two files, so it can wait until Cancel has closed the dialog.
    EXPECT_EQ(dlg_load_dialog("quimb_setup", "", 0, true), DIALOG_LOAD_CANCELLED);
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
}

TEST_F(DynamicDialog, RadioGroupsAndEnableConditionsOnAnOpenDialog) {
    // Only the first radio button names the global, and the group is addressed through that
    // button's sid. The text after the third button has a sid so that the error message can name
    // it.
    write_definition("tmp_radio", R"(tmp_radio : dialog { label = "Radio"; modeless = true;
        column {
            radio_button { sid = "one"; label = "One"; begin_value = 1; global = "iquimb_t_radio"; }
            radio_button { sid = "two"; label = "Two"; }
            radio_button { sid = "three"; label = "Three"; }
            text { sid = "after"; label = "after"; }
        }
        check_box { sid = "gated"; label = "Gated"; disable_if_radio1 = "iquimb_t_gate"; }
        ok_cancel; })");
    cl_global_variable_array& globals = get_global_variables();
    // Radio values count from 1, so 2 stands for the button "two".
    globals.set_global_int("iquimb_t_radio", 2, 1);
    globals.set_global_int("iquimb_t_gate", 1, 1);
    cl_dynamic_dialog* dialog = nullptr;
    ASSERT_EQ(dlg_load_dialog("tmp_radio", "", 0, true, &dialog), DIALOG_LOAD_OPEN);
    EXPECT_EQ(dialog->get_radio_index("one"), 2);
    // Moving the choice to 3 has to clear "two" as well as check "three", since the buttons of a
    // group exclude each other.
    dialog->set_radio_index("one", 3);
    EXPECT_FALSE(dialog->get_control("two")->is_checked());
    EXPECT_TRUE(dialog->get_control("three")->is_checked());
    EXPECT_EQ(dialog->get_radio_index("one"), 3);
    // Index 0 matches no button, so the whole group ends up unchecked. Captures are cleared
    // afterwards, so that the last error report belongs to the next query.
    dialog->set_radio_index("one", 0);
    testkit::clear_captures();
    // The walk meets the text: no button is checked, and the text is no button.
    EXPECT_EQ(dialog->get_radio_index("one"), -1);
    // The assertion stops the test before back() is called on an empty list, which would be
    // undefined.
    ASSERT_FALSE(testkit::error_reports().empty());
    EXPECT_EQ(testkit::error_reports().back().message, "Cannot use control as a button: after");

    // The gate is still 1, the value that disable_if_radio1 reacts to, so the refresh disables the
    // check box. With 2 in the gate, the next refresh enables it again.
    dialog->refresh_dialog();
    EXPECT_FALSE(dialog->get_control("gated")->IsWindowEnabled());
    globals.set_global_int("iquimb_t_gate", 2, 1);
    dialog->refresh_dialog();
    EXPECT_TRUE(dialog->get_control("gated")->IsWindowEnabled());
    // The global was set to 2 once, and the calls of set_radio_index changed only the buttons. The
    // refresh therefore brings 2 back after the choices 3 and 0.
    EXPECT_EQ(dialog->get_radio_index("one"), 2);
    dialog->OnCancel();
}

TEST_F(DynamicDialog, ArrowKeysRunTheDialogsArrowCommand) {
    write_definition("tmp_arrows", R"(tmp_arrows : dialog { label = "Arrows"; arrow_command = dc_t_arrow();
        edit_box { sid = "field"; global = "squimb_t_field"; } ok_cancel; })");
    // The command is a lambda without captures and can reach only static data. A static outlives
    // the test, so it is emptied before each run.
    static CString seen;
    seen.Empty();
    get_dialog_command_table().add_command(
        2, "dc_t_arrow",
        [](cl_dialog_command&) {
            // The key name is read while the command runs and kept for the check after the dialog
            // has closed.
            seen = last_key_name();
            return 0;
        },
        0, "");
    add_input_step("Arrows", [](HWND w) {
        auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(w));
        // The focus is put into the edit box first, so the arrow key has to reach the dialog's
        // command even while a text field is active.
        SetFocus(dialog->get_control("field")->m_hWnd);
        user_press_key(w, VK_DOWN, key_shift | key_control);
        click(w, "IDOK");
    });
    EXPECT_EQ(dlg_load_dialog("tmp_arrows", "", 0, true), DIALOG_LOAD_OK);
    // The modifiers come out in a fixed order, Ctrl before Shift, although the call names shift
    // first.
    EXPECT_EQ(seen, "Ctrl-Shift-Down");
}

TEST_F(DynamicDialog, TooltipsComeFromToolTipOrHelpLabel) {
    // The three boxes cover the cases: tool_tip wins over help_label, help_label serves when it
    // stands alone, and with neither the tip is empty.
    write_definition("tmp_tips", R"(tmp_tips : dialog { label = "Tips"; modeless = true;
        check_box { sid = "tip"; label = "A"; tool_tip = "From the tool tip"; help_label = "not this"; }
        check_box { sid = "help"; label = "B"; help_label = "From the help label"; }
        check_box { sid = "none"; label = "C"; } ok_cancel; })");
    cl_dynamic_dialog* dialog = nullptr;
    ASSERT_EQ(dlg_load_dialog("tmp_tips", "", 0, true, &dialog), DIALOG_LOAD_OPEN);
    // Plays the part of the tooltip control: it sends the request for a text, in the narrow or the
    // wide form, and returns the answer as a plain string.
    auto ask = [&](const char* sid, bool wide) {
        NMTTDISPINFOW w_info;
        NMTTDISPINFOA a_info;
        // Both structures start with the same NMHDR type, so one reference can fill in whichever
        // of them is sent.
        NMHDR& header = wide ? w_info.hdr : a_info.hdr;
        // The sender is identified by the control's window handle, not by its numeric id, as for
        // tooltip tools registered by window.
        header.idFrom = UINT_PTR(dialog->get_control(sid)->m_hWnd);
        header.code = wide ? TTN_GETDISPINFOW : TTN_GETDISPINFOA;
        dialog->SendMessage(WM_NOTIFY, 0, wide ? LPARAM(&w_info) : LPARAM(&a_info));
        if (!wide) return std::string(a_info.lpszText ? a_info.lpszText : "");
        std::string text;
        // Each unit is cast down to one char, which is enough for the ASCII tips of this test
        // only.
        for (const WCHAR* c = w_info.lpszText; c && *c; ++c) text += char(*c);
        return text;
    };
    EXPECT_EQ(ask("tip", false), "From the tool tip");
    EXPECT_EQ(ask("help", true), "From the help label");
    EXPECT_EQ(ask("none", false), "");
    dialog->OnCancel();
}

// Long tips are cut to 79 characters, and never inside one: the narrow request
// takes the whole characters that fit its 80 bytes, the wide one its 80 units.
TEST_F(DynamicDialog, TooltipsAreCutToWholeCharacters) {
    // One byte or unit of the 80 goes to the terminator, which leaves 79. Narrow: 79 / 2 = 39
    // characters of two bytes, 79 / 3 = 26 of three, 79 / 4 = 19 of four. Wide: characters of one
    // unit fit 79 times, but pairs only 39 times, because the 79th unit could hold just half of
    // one.
    const struct {
        const char* character;
        int narrow;  // characters in the narrow answer
        int wide;    // characters in the wide answer
        int units;   // UTF-16 units per character
    } cases[] = {{"e", 79, 79, 1}, {"\xc3\xa9", 39, 79, 1}, {"\xe4\xb8\xad", 26, 79, 1}, {"\xf0\x9f\x99\x82", 19, 39, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        CString tip;
        // A hundred characters exceed every limit in the table, so each case is really cut.
        for (int i = 0; i < 100; ++i) tip += c.character;
        write_definition("tmp_long_tip", ("tmp_long_tip : dialog { label = \"Tips\"; modeless = true;\n"
                                          "check_box { sid = \"tip\"; label = \"A\"; tool_tip = \"" + tip.str() +
                                          "\"; } ok_cancel; }"));
        cl_dynamic_dialog* dialog = nullptr;
        ASSERT_EQ(dlg_load_dialog("tmp_long_tip", "", 0, true, &dialog), DIALOG_LOAD_OPEN);
        NMTTDISPINFOA narrow;
        narrow.hdr.idFrom = UINT_PTR(dialog->get_control("tip")->m_hWnd);
        narrow.hdr.code = TTN_GETDISPINFOA;
        dialog->SendMessage(WM_NOTIFY, 0, LPARAM(&narrow));
        NMTTDISPINFOW wide;
        wide.hdr.idFrom = narrow.hdr.idFrom;
        wide.hdr.code = TTN_GETDISPINFOW;
        dialog->SendMessage(WM_NOTIFY, 0, LPARAM(&wide));
        // Closing here lets the next round load the rewritten definition under the same name. It
        // also means that both answers are read after the dialog is gone, so they must not point
        // into it.
        dialog->OnCancel();
        CString expected_narrow;
        for (int i = 0; i < c.narrow; ++i) expected_narrow += c.character;
        EXPECT_STREQ(narrow.lpszText, expected_narrow.c_str());
        std::u16string units(wide.lpszText);
        // The length is counted in units: 39 characters of two units make 78, one less than the
        // limit allows.
        EXPECT_EQ(int(units.size()), c.wide * c.units);
        if (c.units == 2) {
            // The first two units must form the whole surrogate pair in the right order; the
            // length alone would not show swapped or broken halves.
            EXPECT_EQ(units.substr(0, 2), u"\U0001F642");
        }
    }
}

TEST_F(DynamicDialog, RetirementButtonRunsItsCommandsThenCloses) {
    static int runs = 0;
    // The counter is static because the command lambda cannot capture, and it is reset so that a
    // repeated run of the test starts from 0.
    runs = 0;
    get_dialog_command_table().add_command(
        2, "dc_t_count",
        [](cl_dialog_command&) {
            ++runs;
            return 0;
        },
        0, "");
    // The button has no IDOK or IDCANCEL as its sid, yet a click on it must close the dialog with
    // DIALOG_LOAD_OK once its command has run.
    write_definition("tmp_retire", R"(tmp_retire : dialog { label = "Retire";
        combo_box { sid = "kind"; global = "squimb_t_kind"; value_table "Oak" = 1; value_table "Pine" = 2; }
        retirement_button { sid = "done"; label = "Done"; command = dc_t_count(); } })");
    cl_global_variable_array& globals = get_global_variables();
    // The combo box is tied to a text global, so its row is chosen by the label "Pine" and not by
    // the number 2 beside it.
    globals.set_global_String("squimb_t_kind", "Pine", 1);
    CString shown;
    add_input_step("Retire", [&](HWND w) {
        auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(w));
        // The text is read before the click, because the control is gone once the dialog closes.
        shown = dialog->get_control("kind")->get_text_from_combo_box();
        click(w, "done");
    });
    EXPECT_EQ(dlg_load_dialog("tmp_retire", "", 0, true), DIALOG_LOAD_OK);
    // Checked before the second run below, which clicks the same button and counts again.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shown, "Pine");
    EXPECT_EQ(globals.get_global_String("squimb_t_kind"), "Pine");

    // A text that no row has clears the selection, and the empty text is stored back.
    globals.set_global_String("squimb_t_kind", "Birch", 1);
    add_input_step("Retire", [&](HWND w) {
        auto* dialog = dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(w));
        shown = dialog->get_control("kind")->get_text_from_combo_box();
        click(w, "done");
    });
    EXPECT_EQ(dlg_load_dialog("tmp_retire", "", 0, true), DIALOG_LOAD_OK);
    EXPECT_EQ(shown, "");
}

TEST_F(DynamicDialog, ASubDialogTakesThePlaceOfItsHostsControl) {
    // The host names "holder" as the control whose place a sub-dialog takes. The text above it
    // pushes the holder down, so a panel put at the host's corner would fail the checks.
    write_definition("tmp_host", R"(tmp_host : dialog { label = "Host"; modeless = true;
        sub_dialog_control = "holder";
        text { label = "Above the panel"; }
        text { sid = "holder"; label = "holder"; width = 30; height = 4; }
        ok_cancel; })");
    write_definition("tmp_panel", R"(tmp_panel : dialog { label = "Panel"; modeless = true; fixed_location = true;
        text { label = "Inside"; } })");
    cl_dynamic_dialog* host = nullptr;
    ASSERT_EQ(dlg_load_dialog("tmp_host", "", 0, true, &host), DIALOG_LOAD_OPEN);
    // The host is moved before the panel is loaded. Away from the screen's origin, a mix-up of
    // client and screen coordinates would show in the position checks.
    host->MoveWindow(300, 200, 400, 300);
    cl_dynamic_dialog* panel = nullptr;
    ASSERT_EQ(dlg_load_dialog_or_sub("tmp_panel", host, "", 0, 0, 0, true, &panel), DIALOG_LOAD_OPEN);
    ASSERT_NE(panel, nullptr);
    // The panel has to be a real child window of the host, not just a window placed on top of it.
    EXPECT_EQ(GetParent(panel->m_hWnd), host->m_hWnd);
    CRect holder, placed;
    // Both rectangles come from GetWindowRect and are in screen coordinates, so they can be
    // compared without conversion.
    host->get_control("holder")->GetWindowRect(&holder);
    panel->GetWindowRect(&placed);
    EXPECT_EQ(placed.left, holder.left);
    EXPECT_EQ(placed.top, holder.top);
    EXPECT_EQ(placed.Width(), holder.Width());
    EXPECT_EQ(placed.Height(), holder.Height());
    // The panel closes first: destroying the host would take its child windows along, and the
    // panel pointer could no longer be used.
    panel->OnCancel();
    host->OnCancel();
}
