// Tab boxes on a wizard definition: pages loaded on first display and hidden when left,
// the values of the page left, Back and Next following the tab, the finish command of
// the last page, tabs filtered by the rendering modes, and the rendered first page.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <fstream>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/tab_box.h"
#include "dialog/value_box.h"
#include "globals/global_array.h"
#include "platform/common_controls.h"
#include "platform/controls.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "platform/screen.h"
#include "temp_registry.h"
#include "png_compare.h"
#include "testkit.h"

namespace {

// Lives outside the fixture because the command is a plain function without access to it; SetUp
// sets it back to 0 for each test.
int command_runs = 0;
// The comma counts the run first and then returns 0.
int count_run(cl_dialog_command&) { return ++command_runs, 0; }

// Gives null for a window that has no permanent object or whose object is of another class.
cl_dynamic_dialog* dialog_of(HWND window) {
    return dynamic_cast<cl_dynamic_dialog*>(CWnd::FromHandlePermanent(window));
}

// Dialog definitions name their controls by sid, while a click needs the numeric id, so the name
// is looked up in the window's own dialog.
void click(HWND window, const char* sid) { user_click(window, dialog_of(window)->get_control(sid)->id); }

// False both for a page that has not been loaded and for one that is loaded but hidden.
bool page_visible(const char* name) {
    cl_dynamic_dialog* page = cl_dynamic_dialog::find_open(name);
    return page && page->IsWindowVisible();
}

class TabBox : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        add_dialog_commands();
        // The counting command joins the table before a dialog is loaded, so that the definitions
        // can call it by name.
        get_dialog_command_table().add_command(2, "dc_t_count", count_run, 0, "");
        command_runs = 0;
        // The folder belongs to the application object, which outlives the test; TearDown puts it
        // back.
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/dialogs").c_str();
        cl_global_variable_array& globals = get_global_variables();
        globals.set_global_int("iquimb_t_first", 1, 1);
        // The start state is the first tab and a size of 2.5, so a later 2 or 7.5 must have come
        // from the dialog.
        globals.set_global_int("iquimb_t_tab", 0, 1);
        globals.set_global_double("rquimb_t_size", 2.5, 1);
    }
    void TearDown() override {
        clear_input_script();
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::clear_captures();
    }

    temp_registry registry_;
    CString saved_folder_;
};

}  // namespace

TEST_F(TabBox, WizardStepsThroughItsPagesAndFinishes) {
    cl_global_variable_array& globals = get_global_variables();
    struct seen {
        CString current, next_text;
        bool back_enabled = false, next_enabled = false, first_visible = false;
    };
    std::vector<seen> views;
    // Takes a snapshot while the wizard is open. The expectations run after it has closed, when
    // its controls can no longer be asked.
    auto look = [&](HWND w) {
        cl_dynamic_dialog* wizard = dialog_of(w);
        seen view;
        view.current = globals.get_global_String("stab_current_tab");
        wizard->get_control("next")->GetWindowText(view.next_text);
        view.back_enabled = wizard->get_control("back")->IsWindowEnabled();
        view.next_enabled = wizard->get_control("next")->IsWindowEnabled();
        view.first_visible = page_visible("quimb_wpage1");
        views.push_back(view);
    };
    // The three steps answer the same window in the order in which they were added. Their
    // snapshots number 1 + 1 + 2, as the third step looks before and after its click on the tab.
    add_input_step("Quimb Wizard", [&](HWND w) {
        look(w);
        // The value box sits on the page, which is a dialog of its own, so it is looked up there
        // and not in the wizard.
        auto* size = dynamic_cast<cl_value_box*>(cl_dynamic_dialog::find_open("quimb_wpage1")->get_control("size"));
        // The text goes to the control whose id is one above that of the value box.
        user_set_text(size->m_hWnd, size->id + 1, "7.5");
        click(w, "next");
    });
    add_input_step("Quimb Wizard", [&](HWND w) {
        look(w);
        click(w, "next");
    });
    add_input_step("Quimb Wizard", [&](HWND w) {
        look(w);
        // A click on the first tab goes back through the tab control's command.
        EXPECT_TRUE(user_click_tab(dialog_of(w)->get_control("tabs")->m_hWnd, 0));
        look(w);
        click(w, "back");
        click(w, "next");
        click(w, "next");
        click(w, "next");
        click(w, "next");
    });
    EXPECT_EQ(dlg_load_dialog("quimb_wizard", "", 0, true), DIALOG_LOAD_OK);
    // Stops here if a step did not run, since the lines below index the snapshots.
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0].current, "quimb_wpage1");
    EXPECT_FALSE(views[0].back_enabled);
    EXPECT_TRUE(views[0].next_enabled);
    EXPECT_TRUE(views[0].first_visible);
    EXPECT_EQ(views[1].current, "quimb_wpage2");
    EXPECT_TRUE(views[1].back_enabled);
    EXPECT_FALSE(views[1].first_visible);
    EXPECT_EQ(views[2].current, "quimb_wpage3");
    EXPECT_EQ(views[2].next_text, "Finish");
    EXPECT_TRUE(views[2].next_enabled);
    EXPECT_EQ(views[3].current, "quimb_wpage1");
    EXPECT_TRUE(views[3].first_visible);
    // The page's values went to their variables when it was left; the tab index on OK.
    EXPECT_DOUBLE_EQ(globals.get_global_double("rquimb_t_size"), 7.5);
    // The index counts from 0, so 2 is the third page, the one that carries the finish command.
    EXPECT_EQ(globals.get_global_int("iquimb_t_tab"), 2);
    // Three shows of the first page ran its tab_command; then the finish command ran.
    EXPECT_EQ(command_runs, 4);
    // Closing the wizard must take its pages along, even those that were hidden at the time.
    EXPECT_EQ(cl_dynamic_dialog::find_open("quimb_wpage1"), nullptr);
    EXPECT_EQ(pending_input_steps(), 0);
}

TEST_F(TabBox, EveryPageLiesInsideThePanelBorder) {
    const char* const pages[] = {"quimb_wpage1", "quimb_wpage2", "quimb_wpage3"};
    std::vector<CString> outside;
    add_input_step("Quimb Wizard", [&](HWND w) {
        HWND tabs = dialog_of(w)->get_control("tabs")->m_hWnd;
        // The wizard opens on tab 0, so going from 2 down to 0 makes every click a change of page.
        for (int tab = 2; tab >= 0; --tab) {
            ASSERT_TRUE(user_click_tab(tabs, tab));
            RECT panel, page;
            GetWindowRect(tabs, &panel);
            RECT inside = panel;
            // With FALSE the message turns the window rectangle into the display area, overwriting
            // it in place; that is why a copy is passed and panel stays available for the
            // comparison.
            SendMessage(tabs, TCM_ADJUSTRECT, FALSE, LPARAM(&inside));
            // The display area lies within the panel's raised edge.
            EXPECT_TRUE(inside.left > panel.left && inside.right < panel.right && inside.bottom < panel.bottom);
            GetWindowRect(cl_dynamic_dialog::find_open(pages[tab])->m_hWnd, &page);
            // The rectangles are in screen coordinates and can be compared directly. A page may
            // touch the border of the display area but not cross it.
            if (page.left < inside.left || page.top < inside.top || page.right > inside.right ||
                page.bottom > inside.bottom)
                outside.push_back(pages[tab]);
        }
        user_close(w);
    });
    dlg_load_dialog("quimb_wizard", "", 0, true);
    // The text after the check is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(outside.empty()) << outside.front().c_str();
}

TEST_F(TabBox, RenderModeLeavesOutTabsAndTheStartTabComesFromTheVariable) {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_int("bgm_glimmora_kwo_mode", 1, 1);
    globals.set_global_int("bgm_zezizevid_mode", 1, 1);
    // With the two modes on, two tabs remain. Index 1 is then the last of them, which makes the
    // single click on Next finish the wizard.
    globals.set_global_int("iquimb_t_tab", 1, 1);
    int count = 0;
    CString current;
    add_input_step("Quimb Wizard", [&](HWND w) {
        auto* tabs = dynamic_cast<cl_tabs_box*>(dialog_of(w)->get_control("tabs"));
        count = tabs->get_tab_count();
        current = tabs->get_tab_text();
        click(w, "next");
    });
    EXPECT_EQ(dlg_load_dialog("quimb_wizard", "", 0, true), DIALOG_LOAD_OK);
    // SetUp does not touch the mode variables, so they are switched off here or later tests would
    // also get the shortened wizard.
    globals.set_global_int("bgm_glimmora_kwo_mode", 0, 1);
    globals.set_global_int("bgm_zezizevid_mode", 0, 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(current, "Colour");
    // Next on the last tab ran the finish command of its page and closed the wizard.
    EXPECT_EQ(command_runs, 1);
}

TEST_F(TabBox, StripButtonsSelectPagesByMouseAndArrowKeys) {
    cl_global_variable_array& globals = get_global_variables();
    // Read by the strip when it is built, so it is set before the dialog loads, and cleared again
    // below for the tests that follow.
    globals.set_global_int("buse_small_icons", 1, 1);
    std::vector<CString> pages;
    int pixels = 0, strip_buttons = 0;
    bool page_right_of_strip = false;
    add_input_step("Quimb Strip", [&](HWND w) {
        auto* box = dynamic_cast<cl_button_tab_box*>(dialog_of(w)->get_control("tabs"));
        pixels = box->attributes.at(ia_image_pixels_x);
        strip_buttons = int(box->strip.buttons.size());
        CRect strip_rect, page_rect;
        box->strip.GetWindowRect(&strip_rect);
        cl_dynamic_dialog::find_open("quimb_wpage1")->GetWindowRect(&page_rect);
        page_right_of_strip = page_rect.left > strip_rect.right;
        HWND strip = box->strip.m_hWnd;
        // Two pixels into the second row, counted from the top of the strip, and so on the button
        // of the second tab.
        LPARAM second_row = MAKELPARAM(5, box->strip.row_height + 2);
        // The strip gets the whole sequence a mouse would produce: move, press and release.
        SendMessage(strip, WM_MOUSEMOVE, 0, second_row);
        SendMessage(strip, WM_LBUTTONDOWN, 1, second_row);
        SendMessage(strip, WM_LBUTTONUP, 0, second_row);
        pages.push_back(globals.get_global_String("stab_current_tab"));
        // From the second page the keys lead to 1, 1, 2, 3 and 3: the first and last tabs hold
        // their place instead of wrapping round. The strip answers to the release of a key.
        for (UINT key : {VK_UP, VK_UP, VK_DOWN, VK_DOWN, VK_DOWN}) {
            SendMessage(strip, WM_KEYUP, key, 0);
            pages.push_back(globals.get_global_String("stab_current_tab"));
        }
        click(w, "IDOK");
    });
    EXPECT_EQ(dlg_load_dialog("quimb_strip", "", 0, true), DIALOG_LOAD_OK);
    globals.set_global_int("buse_small_icons", 0, 1);
    EXPECT_EQ(pixels, 30);
    // The tab whose image is missing keeps a button with its text.
    EXPECT_EQ(strip_buttons, 3);
    EXPECT_TRUE(page_right_of_strip);
    // The first entry comes from the mouse and the other five from the arrow keys.
    std::vector<CString> expected = {"quimb_wpage2", "quimb_wpage1", "quimb_wpage1",
                                     "quimb_wpage2", "quimb_wpage3", "quimb_wpage3"};
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(globals.get_global_int("iquimb_t_tab"), 2);
}

TEST_F(TabBox, RenderedFirstPageMatchesItsReference) {
    // The file name is appended directly, so the folder has to end in a separator.
    std::string rendered = std::string(get_temporary_directory().c_str()) + "quimb_wizard.png";
    std::string reference = source_path("tests/fixtures/dialogs/quimb_wizard.png");
    add_input_step("Quimb Wizard", [&](HWND w) {
        // Without the focus, no caret or focus mark can make the picture differ from one run to
        // the next.
        SetFocus(nullptr);
        render_window_to_png(w, rendered.c_str());
        // With the variable set, the reference is drawn anew from the same window before the
        // comparison, so such a run says nothing about a change in appearance.
        if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(w, reference.c_str());
        user_close(w);
    });
    dlg_load_dialog("quimb_wizard", "", 0, true);
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
}

TEST_F(TabBox, AnOverflowingStripScrollsByItsBarAndTheWheelAndKeepsButtonsWithTheirTabs) {
    const char* const texts[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
    std::string tabs;
    // Eight tabs share three pages in turn: i = 4 gives "Five" with quimb_wpage2, since 4 % 3 + 1
    // = 2. The first tab alone names a picture, one that does not exist.
    for (int i = 0; i < 8; ++i)
        tabs += std::string("dc_add_tab(\"") + texts[i] + "\", \"quimb_wpage" + std::to_string(i % 3 + 1) + "\"" +
                (i == 0 ? ", \"missing\"" : "") + ");";
    // The stream is a temporary, closed at the end of the statement, so the definition is
    // completely on disk before it is loaded. A height of 6 is too little for eight buttons.
    std::ofstream(std::string(get_temporary_directory().c_str()) + "tmp_long_strip.dcl")
        << "tmp_long_strip : dialog { label = \"Long Strip\"; column { button_tab_control { sid = \"tabs\"; "
           "global = \"iquimb_t_tab\"; width = 80; height = 6; control_pane_width = 10; init_command { "
        << tabs << " dc_start_tab(); } } ok_cancel; } }";
    std::string rendered = std::string(get_temporary_directory().c_str()) + "long_strip.png";
    std::string reference = source_path("tests/fixtures/dialogs/long_strip.png");
    std::vector<CString> button_texts;
    bool bar_shown = false;
    int after_arrow = -1, after_wheel_down = -1, after_wheel_up = -1, row = 0;
    CString chosen;
    add_input_step("Long Strip", [&](HWND w) {
        auto* box = dynamic_cast<cl_button_tab_box*>(dialog_of(w)->get_control("tabs"));
        cl_tab_strip& strip = box->strip;
        for (const auto& button : strip.buttons) button_texts.push_back(button->text);
        row = strip.row_height;
        // A click on the second button opens the second tab, though the first lost its picture.
        user_click_at(screen_point_of(strip.m_hWnd, POINT{10, row + row / 2}));
        // Had the first button been dropped, the second row would belong to "Three" and open
        // quimb_wpage3.
        chosen = get_global_variables().get_global_String("stab_current_tab");
        // The bar takes a strip at the right of the window, beside the client area.
        CRect window, client;
        strip.GetWindowRect(&window);
        strip.GetClientRect(&client);
        // The difference may exceed the width of the bar, as a window border adds to it.
        bar_shown = window.Width() - client.Width() >= GetSystemMetrics(SM_CXVSCROLL);
        if (bar_shown) {
            POINT client_corner = screen_point_of(strip.m_hWnd, POINT{client.right, client.bottom});
            // Halfway between the client area and the window edge lies the middle of the bar, and
            // 3 pixels above the client's bottom is still on the arrow.
            user_click_at(POINT{(client_corner.x + window.right) / 2, client_corner.y - 3});  // its lower arrow
            after_arrow = strip.scroll_position;
        }
        // One notch down moves by one row and two notches up by two, stopping at 0. If a row were
        // 20 and the arrow had scrolled to 20, the positions would be 40 and then 0.
        user_wheel(strip.m_hWnd, -1);
        after_wheel_down = strip.scroll_position;
        user_wheel(strip.m_hWnd, 2);
        after_wheel_up = strip.scroll_position;
        SetFocus(nullptr);
        render_window_to_png(w, rendered.c_str());
        if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(w, reference.c_str());
        click(w, "IDCANCEL");
    });
    dlg_load_dialog("tmp_long_strip", "", 0, true);
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
    EXPECT_EQ(button_texts, (std::vector<CString>(std::begin(texts), std::end(texts))));
    EXPECT_EQ(chosen, "quimb_wpage2");
    // The scroll checks make sense only with a bar; without one after_arrow is still -1.
    ASSERT_TRUE(bar_shown);
    EXPECT_GT(after_arrow, 0);
    EXPECT_EQ(after_wheel_down, after_arrow + row);
    EXPECT_EQ(after_wheel_up, std::max(0, after_arrow - row));
}
