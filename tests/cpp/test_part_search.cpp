// The part search dialog opened from the browser's Adv button over a small component tree:
// searching by part number and by description, the accepted match selected in the browser,
// and what is remembered between searches.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "globals/global_array.h"
#include "library/component_list_file.h"
#include "library/lib_select_dlg.h"
#include "library/part_search_dlg.h"
#include "platform/controls.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "png_compare.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"
#include "long_category.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// Drives the part search dialog as a user would, over a small library of empty model files and a
// CSV list, and checks what reaches the browser and the global variables. SetUp writes the files
// and settings and opens the browser through Ruby. A test then queues its step before it clicks
// the Adv button, because the search dialog runs inside that click and the step works it. The
// results are read once the click has returned. The globals, the component data and the input
// script outlive a test, so they are set or cleared around it.
class part_search : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::clear_captures();
        clear_input_script();
        home.use_as_home();
        // Links in the temporary path are resolved here, because this root goes into the settings
        // and the list and is compared with the paths that come back.
        root = std::filesystem::canonical(home.path).string();
        std::filesystem::create_directories(root + "/Lib");
        for (const char* file : {"table.skp", "chair_oak.skp", "chair_pine.skp"}) write_text(root + "/Lib/" + file, "");
        std::filesystem::create_directories(root + "/Components");
        store.set_global_String("sff_skp_component_path", (root + "/Components").c_str());
        store.set_global_String("skvreports_selection_folder", (root + "/Lib").c_str());
        store.set_global_bool("bkvreports_use_sketchup_components", false);
        store.set_global_String("skvreports_selection_title", "");
        store.set_global_String("sff_skp_spartno", "");
        store.set_global_String("sff_skp_fullpath", "");
        store.set_global_String("sff_skp_scomponent", "");
        // Zeros stand for no remembered place, so a width above 0 after a search shows that the
        // dialog stored its own.
        store.set_global_int("i_comm_part_left", 0);
        store.set_global_int("i_comm_part_top", 0);
        store.set_global_int("i_comm_part_width", 0);
        // -1 means that no result was chosen; a test that cancels or finds nothing expects it
        // unchanged.
        store.set_global_int("i_part_search_index", -1);
        // The component data of an earlier test is dropped, so that the tree comes from the list
        // written below.
        get_quimbelorn_app().component_data.reset();
        get_skp_dll_app().ruby_command_prefix = "QuimbScripts.";
        ruby_eval("QuimbScripts.reset");
        // The pine chair is listed twice, in two categories.
        const std::string lib = root + "/Lib";
        // A row with one field opens a category, and the rows that begin with quoted blanks are
        // parts in it. Folder and Name together give the model's path, such as Chairs with
        // chair_oak.skp in the Lib folder.
        write_text(get_skp_files_csv_name().str(),
                   "Lev_1,P/N,Desc,Folder,Name,\r\n"
                   "Tables,\r\n"
                   "\"   \",T-100,Oak table," + lib + ",table.skp,\r\n"
                   "Chairs,\r\n"
                   "\"   \",C-200-1,Oak chair," + lib + ",chair_oak.skp,\r\n"
                   "\"   \",C-300,Pine chair," + lib + ",chair_pine.skp,\r\n"
                   "Spares,\r\n"
                   "\"   \",C-300,Pine chair," + lib + ",chair_pine.skp,\r\n");
        // The browser is opened last, when the settings and the list it shows are in place.
        EXPECT_EQ(ruby_eval("Quimbelorn.new.dll_call_select_component"), Qtrue);
        browser = get_quimbelorn_app().library_dialog;
    }
    void TearDown() override {
        // Steps left over from a failed test go first, so that they can't act on windows opened
        // later. The loop below ends when OnCancel has cleared library_dialog.
        clear_input_script();
        while (cl_skp_lib_select_dlg* dialog = get_quimbelorn_app().library_dialog) dialog->OnCancel();
        get_quimbelorn_app().component_data.reset();
        get_skp_dll_app().ruby_command_prefix.Empty();
    }

    // LB_GETTEXT takes no buffer size, so an entry has to fit into 128 bytes with its ending zero.
    // The index counts rows of the sorted list, not of the search results.
    static std::string list_item(HWND dialog, int index) {
        char text[128] = {};
        SendMessage(GetDlgItem(dialog, IDC_SEARCH_RESULTS), LB_GETTEXT, WPARAM(index), LPARAM(text));
        return text;
    }
    static int list_count(HWND dialog) {
        return int(SendMessage(GetDlgItem(dialog, IDC_SEARCH_RESULTS), LB_GETCOUNT, 0, 0));
    }
    std::string selected_category() { return browser->tree.GetItemText(browser->tree.GetSelectedItem()).str(); }
    std::string global(const char* name) { return store.get_global_String(name).str(); }

    temp_folder home;
    std::string root;
    cl_global_variable_array& store = get_global_variables();
    // Borrowed from the application, not owned. It is stale once the dialog is cancelled, and null
    // if opening failed, so the tests check it first.
    cl_skp_lib_select_dlg* browser = nullptr;
};

TEST_F(part_search, a_match_by_description_or_part_number_is_selected_in_the_browser) {
    ASSERT_NE(browser, nullptr);
    // What is typed in the browser's own search box is carried into the dialog.
    user_set_text(browser->m_hWnd, IDC_LIB_SEARCH_TEXT, "pine");
    // The starting values differ from the expected ones, so a step that never ran can't pass for a
    // good one.
    int first_count = -1;
    bool ok_enabled_before = true;
    std::string after_number_search;
    // Capturing locals by reference works because the step runs inside the click below, while they
    // are still alive.
    add_input_step("Component Search", [&](HWND dialog) {
        // The remembered text was searched at once; the pine chair of two categories is one match.
        first_count = list_count(dialog);
        ok_enabled_before = IsWindowEnabled(GetDlgItem(dialog, IDOK));
        // Part of a number in lower case is enough to find C-200-1.
        user_set_text(dialog, IDC_SEARCH_TEXT, "c-200");
        user_click(dialog, IDC_SEARCH_RUN);
        after_number_search = list_count(dialog) == 1 ? list_item(dialog, 0) : "";
        user_choose(dialog, IDC_SEARCH_RESULTS, 0);
        user_click(dialog, IDOK);
    });
    user_click(browser->m_hWnd, IDC_LIB_ADVANCED_SEARCH);
    // Zero steps left proves that the dialog opened and was worked.
    EXPECT_EQ(pending_input_steps(), 0);
    EXPECT_EQ(first_count, 1);
    EXPECT_FALSE(ok_enabled_before);
    EXPECT_EQ(after_number_search, "C-200-1 - Oak chair");

    EXPECT_EQ(store.get_global_int("i_part_search_index"), 0);
    EXPECT_EQ(global("scomm_search_pattern"), "c-200");
    EXPECT_EQ(browser->search_text, "c-200");
    EXPECT_EQ(selected_category(), "Chairs");
    EXPECT_EQ(global("sff_skp_scomponent"), "chair_oak");
    EXPECT_EQ(global("sff_skp_fullpath"), root + "/Lib/chair_oak.skp");
    EXPECT_EQ(browser->part_number, "C-200-1");
    EXPECT_GT(store.get_global_int("i_comm_part_width"), 0) << "the dialog's place is remembered";
}

TEST_F(part_search, the_list_is_sorted_while_results_keep_their_order_and_no_match_is_reported) {
    ASSERT_NE(browser, nullptr);
    // Something is selected beforehand, so that the last check can tell whether the search left it
    // alone.
    user_click_tree_item(browser->tree.m_hWnd, browser->tree.GetRootItem(), false);
    const std::string category = selected_category();
    std::string first_shown, first_status;
    int no_match_count = -1;
    add_input_step("Component Search", [&](HWND dialog) {
        user_set_text(dialog, IDC_SEARCH_TEXT, "OAK");
        user_click(dialog, IDC_SEARCH_RUN);
        // OAK finds the table and the chair. The table comes first in the file, but the list is
        // sorted by its text, so C-200-1 stands above T-100.
        first_shown = list_item(dialog, 0);
        user_choose(dialog, IDC_SEARCH_RESULTS, 0);
        char status[128] = {};
        GetWindowText(GetDlgItem(dialog, IDC_SEARCH_STATUS), status, sizeof status);
        first_status = status;

        std::string rendered = std::string(get_temporary_directory().c_str()) + "quimb_part_search.png";
        std::string reference = source_path("tests/fixtures/library/part_search.png");
        // The focus is taken away so that a caret or focus frame doesn't make the picture differ.
        SetFocus(nullptr);
        render_window_to_png(dialog, rendered.c_str());
        // With this variable set the reference is rewritten from the same dialog just before the
        // comparison, so such a run renews the picture rather than testing it.
        if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(dialog, reference.c_str());
        EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;

        user_set_text(dialog, IDC_SEARCH_TEXT, "walnut");
        user_click(dialog, IDC_SEARCH_RUN);
        no_match_count = list_count(dialog);
        // OK with nothing chosen hands back no result.
        user_click(dialog, IDOK);
    });
    user_click(browser->m_hWnd, IDC_LIB_ADVANCED_SEARCH);
    EXPECT_EQ(pending_input_steps(), 0);
    EXPECT_EQ(first_shown, "C-200-1 - Oak chair");
    EXPECT_EQ(first_status, "C-200-1 - Oak chair");
    // The results stay in the component data after the dialog has closed. The oak matches of the
    // first search must be gone.
    const std::vector<cl_skp_xref_data>& results = get_quimbelorn_app().component_data.tree_data.search_results;
    EXPECT_TRUE(results.empty()) << "the last search found nothing";
    EXPECT_EQ(no_match_count, 0);
    bool reported = false;
    for (const shown_window& shown : shown_windows())
        reported |= shown.text == "No matches found for: *walnut*" && shown.title == "Item search";
    EXPECT_TRUE(reported);
    EXPECT_EQ(store.get_global_int("i_part_search_index"), -1);
    EXPECT_EQ(selected_category(), category) << "the browser keeps its selection";
}

TEST_F(part_search, a_match_far_down_a_long_category_is_scrolled_into_view) {
    ASSERT_NE(browser, nullptr);
    // The open browser still shows the short list. It has to be closed, the longer list written
    // and the old data dropped before it is opened again.
    browser->OnCancel();
    write_long_category(root, 40);
    get_quimbelorn_app().component_data.reset();
    EXPECT_EQ(ruby_eval("Quimbelorn.new.dll_call_select_component"), Qtrue);
    browser = get_quimbelorn_app().library_dialog;
    ASSERT_NE(browser, nullptr);

    add_input_step("Component Search", [&](HWND dialog) {
        user_set_text(dialog, IDC_SEARCH_TEXT, "L-033");
        user_click(dialog, IDC_SEARCH_RUN);
        user_choose(dialog, IDC_SEARCH_RESULTS, 0);
        user_click(dialog, IDOK);
    });
    user_click(browser->m_hWnd, IDC_LIB_ADVANCED_SEARCH);
    EXPECT_EQ(pending_input_steps(), 0);
    EXPECT_EQ(global("sff_skp_scomponent"), "long_033");
    CMyListCtrl& list = browser->parts_list;
    // The parts are numbered from 0, so L-033 is in row 33.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 33);
    RECT client, shown, header;
    list.GetClientRect(&client);
    list.GetItemRect(33, &shown, LVIR_BOUNDS);
    list.GetHeaderCtrl()->GetWindowRect(&header);
    // The header covers the top of the client area, so a visible row must end below the header's
    // height and begin above the lower edge. A partly visible row passes.
    EXPECT_GT(shown.bottom, header.bottom - header.top);
    EXPECT_LT(shown.top, client.bottom);
}

TEST_F(part_search, cancel_writes_nothing_and_the_stored_place_is_used) {
    ASSERT_NE(browser, nullptr);
    store.set_global_int("i_comm_part_left", 40);
    store.set_global_int("i_comm_part_top", 30);
    // Left and top are usable, but 10 is narrower than the dialog, so the place is taken and the
    // width is not.
    store.set_global_int("i_comm_part_width", 10);
    RECT placed{};
    add_input_step("Component Search", [&](HWND dialog) {
        GetWindowRect(dialog, &placed);
        user_set_text(dialog, IDC_SEARCH_TEXT, "chair");
        user_click(dialog, IDC_SEARCH_RUN);
        // Row 1 is the pine chair, after the oak one. It is chosen so that Cancel has something to
        // discard.
        user_choose(dialog, IDC_SEARCH_RESULTS, 1);
        user_click(dialog, IDCANCEL);
    });
    user_click(browser->m_hWnd, IDC_LIB_ADVANCED_SEARCH);
    EXPECT_EQ(placed.left, 40);
    EXPECT_EQ(placed.top, 30);
    EXPECT_GT(placed.right - placed.left, 10) << "a narrower stored width keeps the dialog's own";
    EXPECT_EQ(store.get_global_int("i_part_search_index"), -1);
    // The 10 is still stored, so Cancel didn't write the dialog's real width back.
    EXPECT_EQ(store.get_global_int("i_comm_part_width"), 10);
    EXPECT_EQ(global("sff_skp_scomponent"), "");
}

}  // namespace
