// The library browser opened from Ruby over a small component tree: choosing a category
// and a part, the names handed to the scripts, placing, and the window's remembered place.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/application_data.h"
#include "bridge/ruby_commands.h"
#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "image_test_support.h"
#include "core/registry_values.h"
#include "globals/global_array.h"
#include "library/component_data.h"
#include "library/component_list_file.h"
#include "library/lib_select_dlg.h"
#include "library/opengl_imager.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/input_script.h"
#include "platform/opengl_library.h"
#include "platform/registry.h"
#include "platform/processes.h"
#include "platform/gdi.h"
#include "platform/render_png.h"
#include "png_compare.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"
#include "long_category.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// Ends in a backslash because the tests append the value name directly, as in "X" or "Thumbnails".
// It is the key that SetUp deletes.
const char* const position_key = "HKEY_CURRENT_USER\\Software\\Korvath Systems\\SkpLibSelectDlg\\";

// The scripts' geometry walk for every part: one triangle.
const char* const geometry_script = R"(
def QuimbScripts.rb_get_component_geometry
  @calls << ['rb_get_component_geometry']
  q = Quimbelorn.new
  q.dll_call_start_new_mesh
  q.dll_call_start_new_face(0)
  q.dll_call_add_vertex_full(0, 0, 0, 0, 0, 1)
  q.dll_call_add_vertex_full(10, 0, 0, 0, 0, 1)
  q.dll_call_add_vertex_full(0, 10, 0, 0, 0, 1)
  q.dll_call_add_face(0x3060c0)
  nil
end
)";

// Builds a small library in a temporary home and directs the browser's script calls to
// QuimbScripts, which records them. The tests act on the window as a user would, then read the
// outcome from the dialog's fields, the global store and the recorded calls.
class library_browser : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::clear_captures();
        home.use_as_home();
        // Each test meets the browser as a new user does: list view, no remembered place.
        RegDeleteKey(HKEY_CURRENT_USER, "Software\\Korvath Systems\\SkpLibSelectDlg");
        // The canonical path has its symbolic links resolved, so paths built from root can be
        // compared as plain text with those the browser reports.
        root = std::filesystem::canonical(home.path).string();
        // Empty files are enough, since the geometry comes from geometry_script. The browser shows
        // the two chairs in a category "Chair" below "Lib" and leaves the table in "Lib" itself.
        for (const char* file : {"Lib/table.skp", "Lib/chair_oak.skp", "Lib/chair_pine.skp"}) {
            std::filesystem::create_directories(std::filesystem::path(root + "/" + file).parent_path());
            write_text(root + "/" + file, "");
        }
        std::filesystem::create_directories(root + "/Components");
        // The application's own folder, where the browser's button pictures are looked for.
        std::filesystem::create_directories(root + "/appl/comm/images");
        // The application object outlives the test, so its folder is kept here and put back in
        // TearDown.
        saved_application_folder = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = root.c_str();
        store.set_global_String("sff_skp_component_path", (root + "/Components").c_str());
        store.set_global_String("skvreports_selection_folder", (root + "/Lib").c_str());
        store.set_global_bool("bkvreports_use_sketchup_components", false);
        store.set_global_String("skvreports_selection_title", "");
        store.set_global_String("sff_skp_spartno", "");
        store.set_global_String("sff_skp_fullpath", "");
        // The component data belongs to the application object and would otherwise carry one
        // test's tree into the next.
        get_quimbelorn_app().component_data.reset();
        // With this prefix the browser's procedure calls reach QuimbScripts, whose calls list the
        // tests read.
        get_skp_dll_app().ruby_command_prefix = "QuimbScripts.";
        ruby_eval("QuimbScripts.reset");
        ruby_eval(geometry_script);
        // The host looks down at the model from the front left: preview angles -45, -45.
        ruby_eval("Sketchup.active_model.active_view.camera.direction = Geom::Vector3d.new(1, 0.99, -1.43)");
    }
    // Closes browsers until library_dialog is null, reading the pointer afresh each time. The loop
    // ends because OnCancel clears that pointer. The script procedure goes after the windows, so
    // it still exists while they close.
    void TearDown() override {
        while (cl_skp_lib_select_dlg* dialog = get_quimbelorn_app().library_dialog) dialog->OnCancel();
        // Ruby raises an error when the method to remove is not defined, so this pairs with the
        // one evaluation of geometry_script in SetUp.
        ruby_eval("class << QuimbScripts; remove_method :rb_get_component_geometry; end");
        ruby_eval("Sketchup.active_model.active_view.camera.direction = Geom::Vector3d.new(0, 1, 0)");
        get_quimbelorn_app().component_data.reset();
        get_skp_dll_app().ruby_command_prefix.Empty();
        get_skp_dll_app().application_folder = saved_application_folder;
    }

    // Opens the browser by the same Ruby command the scripts use. A fatal ASSERT cannot be used in
    // a function that returns a value, so a failure may come back as a null pointer and callers
    // check it before use.
    static cl_skp_lib_select_dlg* open_browser() {
        EXPECT_EQ(ruby_eval("Quimbelorn.new.dll_call_select_component"), Qtrue);
        return get_quimbelorn_app().library_dialog;
    }

    // Looks at direct children only and returns the first match, or null when there is none, which
    // callers must check.
    static HTREEITEM child_named(CTreeCtrl& tree, HTREEITEM parent, const char* name) {
        for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
            if (tree.GetItemText(item) == name) return item;
        return nullptr;
    }

    // The user picks the "Chair" category below the library's root.
    static bool show_chairs(cl_skp_lib_select_dlg* dialog) {
        HTREEITEM chair = child_named(dialog->tree, dialog->tree.GetRootItem(), "Chair");
        // The null test comes first, so a missing category gives false and no click is sent.
        return chair && user_click_tree_item(dialog->tree.m_hWnd, chair, false);
    }

    // Joins the names of the recorded calls in call order and leaves out their arguments. "a,b"
    // therefore checks order and number at once, and an empty string means nothing was called.
    static std::string calls() {
        VALUE text = ruby_eval("QuimbScripts.calls.map(&:first).join(',')");
        return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
    }

    std::string global(const char* name) { return store.get_global_String(name).str(); }

    temp_folder home;
    std::string root;
    CString saved_application_folder;
    cl_global_variable_array& store = get_global_variables();
};

TEST_F(library_browser, choosing_a_category_and_a_part_hands_its_names_to_the_scripts_and_place_runs) {
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->m_hWnd;
    char title[64] = {};
    GetWindowText(window, title, sizeof title);
    EXPECT_STREQ(title, "Select Component to Place");
    EXPECT_EQ(store.get_global_int("istart_with_catalog"), 1);
    // Place stays off until a part has been rendered; the same button is checked again after the
    // first part is shown.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_LIB_PLACE)));
    ASSERT_NE(dialog->tree.GetImageList(TVSIL_NORMAL), nullptr) << "categories show a folder picture";
    EXPECT_EQ(dialog->tree.GetImageList(TVSIL_NORMAL)->GetImageCount(), 1);

    HTREEITEM lib = dialog->tree.GetRootItem();
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(dialog->tree.GetItemText(lib), "Lib");
    HTREEITEM chair = child_named(dialog->tree, lib, "Chair");
    ASSERT_NE(chair, nullptr);

    ASSERT_TRUE(user_click_tree_item(dialog->tree.m_hWnd, chair, false));
    ASSERT_EQ(dialog->parts_list.GetItemCount(), 2);
    EXPECT_EQ(dialog->parts_list.GetItemText(0, 0), "chair_oak");
    EXPECT_EQ(dialog->parts_list.GetItemText(1, 0), "chair_pine");
    EXPECT_EQ(dialog->parts_list.item_texts.size(), 2u);
    // The first part is shown at once.
    EXPECT_EQ(global("sff_skp_scomponent"), "chair_oak");
    EXPECT_EQ(dialog->part_number, "C-1002");
    // One call for a category of two parts: the geometry is fetched for the part shown, not for
    // the whole list.
    EXPECT_EQ(calls(), "rb_get_component_geometry");
    ASSERT_NE(get_quimbelorn_app().preview_imager, nullptr);
    EXPECT_TRUE(get_quimbelorn_app().preview_imager->has_geometry());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_LIB_PLACE))) << "the preview was rendered";

    // State and mask are equal, so both bits are set on row 1. The change of selection alone
    // brings the new part's names, without a mouse click.
    dialog->parts_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(global("sff_skp_scomponent"), "chair_pine");
    EXPECT_EQ(global("sff_skp_fullpath"), root + "/Lib/chair_pine.skp");
    EXPECT_EQ(dialog->remembered_text, "C-1003 - Chair pine");
    EXPECT_EQ(dialog->part_label, " Part No. C-1003");

    // Re-selecting the same category keeps the list; the thumbnail view keeps the part.
    ruby_eval("QuimbScripts.reset");
    ASSERT_TRUE(user_click_tree_item(dialog->tree.m_hWnd, chair, false));
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(dialog->parts_list.GetItemState(1, LVIS_SELECTED), UINT(LVIS_SELECTED));
    user_click(window, IDC_LIB_THUMBNAIL_VIEW);
    EXPECT_EQ(dialog->thumbnail_flag, 1);
    // Thumbnail view leaves the row's text empty, but the row and its selection remain.
    EXPECT_EQ(dialog->parts_list.GetItemText(1, 0), "");
    EXPECT_EQ(dialog->parts_list.GetItemState(1, LVIS_SELECTED), UINT(LVIS_SELECTED));
    // The view is stored when the button is clicked, not when the window closes.
    EXPECT_EQ(get_int_from_registry((std::string(position_key) + "Thumbnails").c_str(), 0), 1);
    user_click(window, IDC_LIB_LIST_VIEW);

    ruby_eval("QuimbScripts.reset");
    // Switching to thumbnails and back has not disabled Place, because the part chosen before is
    // still the current one.
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_LIB_PLACE)));
    user_click(window, IDC_LIB_PLACE);
    EXPECT_EQ(calls(), "rb_lib_select_place");
    // Number and description reach the scripts apart, and the description keeps its leading space:
    // "C-1003" and " Chair pine".
    EXPECT_EQ(global("sff_skp_spartno"), "C-1003");
    EXPECT_EQ(global("sff_skp_desc"), " Chair pine");
    EXPECT_EQ(global("sff_skp_scomponent"), "chair_pine");

    // A category without parts empties the list.
    ASSERT_TRUE(user_click_tree_item(dialog->tree.m_hWnd, lib, false));
    EXPECT_EQ(dialog->parts_list.GetItemCount(), 1) << "Lib holds the table";

    user_click(window, IDCANCEL);
    // Closing clears both pointers in the application object, so code that uses the imager must
    // expect null once the window is gone.
    EXPECT_EQ(get_quimbelorn_app().library_dialog, nullptr);
    EXPECT_EQ(get_quimbelorn_app().preview_imager, nullptr);
}

TEST_F(library_browser, a_double_click_after_moving_to_a_category_without_parts_places_nothing_named) {
    // Lib/Sub holds no part of its own, only the Chair category below it.
    std::filesystem::create_directories(root + "/Lib/Sub");
    write_text(root + "/Lib/Sub/chair_elm.skp", "");
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(show_chairs(dialog));
    // Shows that the globals really hold a part's names first; otherwise the checks for empty
    // names below could pass with nothing having been cleared.
    ASSERT_EQ(global("sff_skp_scomponent"), "chair_oak");
    HTREEITEM sub = child_named(dialog->tree, dialog->tree.GetRootItem(), "Sub");
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(user_click_tree_item(dialog->tree.m_hWnd, sub, false));
    ASSERT_EQ(dialog->parts_list.GetItemCount(), 0);

    ruby_eval("QuimbScripts.reset");
    user_double_click(dialog->m_hWnd, IDC_LIB_PARTS);
    // The double click still runs the place procedure. What protects against placing the wrong
    // part is that its names are empty.
    EXPECT_EQ(calls(), "rb_lib_select_place");
    // All four names have to be emptied. A single leftover would still point the scripts to
    // chair_oak, the part shown before.
    for (const char* name : {"sff_skp_spartno", "sff_skp_desc", "sff_skp_fullpath", "sff_skp_scomponent"})
        EXPECT_EQ(global(name), "") << name;
}

TEST_F(library_browser, the_scripts_last_part_is_selected_and_the_window_place_is_remembered) {
    store.set_global_String("sff_skp_spartno", "C-1003-9");
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    // No part has C-1003-9: it is found without its last dash.
    EXPECT_EQ(dialog->tree.GetItemText(dialog->tree.GetSelectedItem()), "Chair");
    // C-1003 belongs to chair_pine, yet chair_oak is shown: the number picks the category, not the
    // row.
    EXPECT_EQ(global("sff_skp_scomponent"), "chair_oak") << "the category's first part is shown";

    HWND window = dialog->m_hWnd;
    MoveWindow(window, 120, 90, 700, 320, TRUE);
    // The default of -1 tells a value that was never written from a stored 0; none of the expected
    // values is negative.
    auto saved = [](const char* name) { return get_int_from_registry((std::string(position_key) + name).c_str(), -1); };
    EXPECT_EQ(saved("X"), 120);
    EXPECT_EQ(saved("Y"), 90);
    EXPECT_EQ(saved("W"), 700);
    EXPECT_EQ(saved("H"), 320);
    // Moving to (0, 0) leaves the 120 from the move before in the registry.
    MoveWindow(window, 0, 0, 700, 320, TRUE);
    EXPECT_EQ(saved("X"), 120) << "the top-left corner is not saved";

    // Low windows move the tree buttons, then the search controls, below the visible area.
    struct case_ {
        int height;
        bool tree_buttons_shown;
        bool search_shown;
    };
    // The heights are those of the whole window, frame included, so the controls are compared with
    // the client area's bottom rather than with these numbers.
    for (const case_& c : {case_{320, true, true}, case_{190, true, false}, case_{140, false, false}}) {
        MoveWindow(window, 120, 90, 700, c.height, TRUE);
        RECT client, expand, search;
        GetClientRect(window, &client);
        GetWindowRect(GetDlgItem(window, IDC_LIB_EXPAND), &expand);
        GetWindowRect(GetDlgItem(window, IDC_LIB_SEARCH_TEXT), &search);
        // GetWindowRect gives screen coordinates and GetClientRect client ones. Mapping the
        // rectangle as two points makes its top comparable with client.bottom.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&expand), 2);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&search), 2);
        EXPECT_EQ(expand.top < client.bottom, c.tree_buttons_shown) << c.height;
        EXPECT_EQ(search.top < client.bottom, c.search_shown) << c.height;
    }
    // The loop leaves the window 140 high; the reference picture needs the full 320 again.
    MoveWindow(window, 120, 90, 700, 320, TRUE);

    std::string rendered = std::string(get_temporary_directory().c_str()) + "quimb_library_browser.png";
    std::string reference = source_path("tests/fixtures/library/library_browser.png");
    // Taking the focus away keeps focus marks and a caret out of the picture, which would
    // otherwise differ from the reference.
    SetFocus(nullptr);
    render_window_to_png(window, rendered.c_str());
    // With the variable set, the reference is rewritten before the comparison, so that run
    // compares the window with a picture of itself and tells nothing about changes.
    if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(window, reference.c_str());
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;

    // A second browser opens beside the first; the application object names the newer.
    cl_skp_lib_select_dlg* second = open_browser();
    EXPECT_NE(second, dialog);
    // Closing the second browser clears library_dialog although the first is still open. The
    // pointer is set back by hand so that TearDown finds the first one and closes it.
    second->OnCancel();
    get_quimbelorn_app().library_dialog = dialog;
}

TEST_F(library_browser, a_parts_list_created_directly_accepts_dropped_files) {
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    CMyListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 100, 100}, dialog, 4001));
    // The two lists come about differently: this one through Create, which sets bit 0x10 of the
    // extended style, the dialog's by attaching to an existing control, which leaves the bit
    // unset.
    EXPECT_TRUE(GetWindowLong(list.m_hWnd, GWL_EXSTYLE) & 0x10);
    EXPECT_FALSE(GetWindowLong(dialog->parts_list.m_hWnd, GWL_EXSTYLE) & 0x10) << "the browser's list is subclassed";
    // The window is destroyed while its C++ object still exists and before the parent dialog
    // closes.
    list.DestroyWindow();
}

TEST_F(library_browser, thumbnails_of_model_parts_come_from_the_file_the_scripts_save) {
    // The list file is written before the browser opens, so its rows are used instead of a folder
    // scan. "Model" starts a category, and rows whose first cell is a quoted blank belong to it.
    // The bench has "(in SKP Model)" where the table has a folder, which is what marks it as
    // having no file.
    write_text(get_skp_files_csv_name().str(),
               "Lev_1,P/N,Desc,Folder,Name,\r\n"
               "Model,\r\n"
               "\"   \",M-1,Bench,(in SKP Model),bench.skp,\r\n"
               "\"   \",T-1,Table," + root + "/Lib,table.skp,\r\n");
    const std::string picture = source_path("tests/fixtures/library/library_browser.png");
    // The procedure records the component it was asked for and answers through the global
    // sff_skp_temp_thumbnail with the path of a finished picture. Recording the name lets the end
    // of the test see which part asked.
    ruby_eval("def QuimbScripts.rb_lib_select_save_thumbnail; @calls << ['rb_lib_select_save_thumbnail', "
              "Quimbelorn.new.dll_call_get_global_String('sff_skp_scomponent')]; "
              "Quimbelorn.new.dll_call_set_global_String('sff_skp_temp_thumbnail', '" + picture + "'); nil; end");
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    user_click(dialog->m_hWnd, IDC_LIB_THUMBNAIL_VIEW);
    // Drops whatever opening the browser and changing the view have recorded, so the list read at
    // the end covers the click on the category alone.
    ruby_eval("QuimbScripts.reset");
    ASSERT_TRUE(user_click_tree_item(dialog->tree.m_hWnd, dialog->tree.GetRootItem(), false));
    ASSERT_EQ(dialog->parts_list.GetItemCount(), 2);
    EXPECT_EQ(dialog->thumbnail_images.GetImageCount(), 2) << "a white square for the file without a picture";
    // Each part shows its own picture: the bench its saved one, the table a white square.
    const std::string rendered = std::string(get_temporary_directory().c_str()) + "thumbnails.png";
    SetFocus(nullptr);
    ASSERT_TRUE(render_window_to_png(dialog->parts_list.m_hWnd, rendered.c_str()));
    const kit_bitmap shown = load_bitmap(rendered);
    for (int row = 0; row < 2; ++row) {
        LVITEM item;
        // The mask asks for the image index alone; iItem and iSubItem say which cell is meant.
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = 0;
        ASSERT_TRUE(dialog->parts_list.SendMessage(LVM_GETITEM, 0, LPARAM(&item)));
        // Images are added in row order, so row 0 uses image 0 and row 1 image 1. A part without a
        // picture still needs its white square, or the indexes after it would shift.
        EXPECT_EQ(item.iImage, row);
        RECT r;
        dialog->parts_list.GetItemRect(row, &r, LVIR_BOUNDS);
        int coloured = 0;
        // Samples 66 by 66 pixels about the row's middle: from top + 4 to top + 69, and from 33
        // left of the centre to 32 right of it. White and the grey of an unfocused selection are
        // left out, so a white square scores about 0 of 4356 even when selected, well below the
        // limit of 200.
        for (int y = r.top + 4; y < r.top + 70; ++y)
            for (int x = (r.left + r.right) / 2 - 33; x < (r.left + r.right) / 2 + 33; ++x)
                coloured += colour_at(shown, x, y) != RGB(255, 255, 255) &&
                            colour_at(shown, x, y) != GetSysColor(COLOR_BTNFACE);  // the unfocused selection
        EXPECT_EQ(coloured > 200, row == 0) << "row " << row << ": " << coloured << " coloured pixels";
    }
    // Keeps the thumbnail calls with their arguments. A single entry for "bench" shows that the
    // table, which has a file, was not asked of the scripts.
    VALUE saved = ruby_eval("QuimbScripts.calls.select { |c| c[0] == 'rb_lib_select_save_thumbnail' }.inspect");
    EXPECT_EQ(std::string(RSTRING_PTR(saved), RSTRING_LEN(saved)), "[[\"rb_lib_select_save_thumbnail\", \"bench\"]]");
    // The model part has no file to check and an empty path.
    EXPECT_EQ(dialog->full_path, "");
    EXPECT_EQ(global("sff_skp_fullpath"), "");
    // TearDown removes the geometry procedure alone, so a test that defines another one removes it
    // itself.
    ruby_eval("class << QuimbScripts; remove_method :rb_lib_select_save_thumbnail; end");
}

TEST_F(library_browser, thumbnails_lie_on_a_grid_and_a_part_chosen_by_number_far_down_is_scrolled_into_view) {
    // One long category: L-000 to L-039.
    write_long_category(root, 40);
    // Numbering starts at L-000, so L-035 is row 35 of the 40, which the checks below use as the
    // row to be seen.
    store.set_global_String("sff_skp_spartno", "L-035");
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    CMyListCtrl& list = dialog->parts_list;
    ASSERT_EQ(list.GetItemCount(), 40);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0) << "the number only scrolls";
    RECT client, shown;
    list.GetClientRect(&client);
    list.GetItemRect(35, &shown, LVIR_BOUNDS);
    RECT header;
    list.GetHeaderCtrl()->GetWindowRect(&header);
    // The header covers the top of the list's client area. A row is in full view only when it
    // starts below the header's height, not merely at 0 or more.
    EXPECT_GE(shown.top, header.bottom - header.top);
    EXPECT_LE(shown.bottom, client.bottom);
    // The rows need more than the list's height: the column left room for the scroll bar
    // they brought.
    EXPECT_TRUE(list.GetStyle() & WS_VSCROLL);
    // The client width already leaves out the scroll bar, so a column one pixel narrower than it
    // brings no horizontal bar.
    EXPECT_EQ(list.GetColumnWidth(0), client.right - 1);
    // Track select chooses the item the cursor rests on once the hover time is over. 3600000
    // milliseconds are an hour, so in practice resting on a row does not change the part.
    EXPECT_EQ(list.GetHoverTime(), 3600000u);
    // The mask names the border style too, so its absence in list view is checked along with the
    // two styles that must be set. Thumbnail view adds it, as seen below.
    EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT | LVS_EX_BORDERSELECT),
              DWORD(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT));

    // The thumbnails lie side by side on the 68-pixel grid, without the list's header.
    user_click(dialog->m_hWnd, IDC_LIB_THUMBNAIL_VIEW);
    EXPECT_FALSE(list.GetHeaderCtrl()->IsWindowVisible());
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_BORDERSELECT);
    // Whole thumbnails per line. With a client width of 300 this is 300 / 68 = 4, so row 5 lies at
    // left 5 % 4 * 68 = 68 and top 5 / 4 * 68 = 68.
    const int per_line = client.right / 68;
    // With fewer than two per line, row 1 would already wrap and nothing would show that the
    // pictures lie side by side.
    ASSERT_GE(per_line, 2);
    // The first two places of the first line and the first two of the second, which covers a step
    // to the right and the wrap.
    for (int row : {0, 1, per_line, per_line + 1}) {
        RECT r;
        list.GetItemRect(row, &r, LVIR_BOUNDS);
        EXPECT_EQ(r.left, row % per_line * 68) << row;
        EXPECT_EQ(r.top, row / per_line * 68) << row;
        EXPECT_EQ(r.right - r.left, 68) << row;
    }
    user_click(dialog->m_hWnd, IDC_LIB_LIST_VIEW);
    EXPECT_TRUE(list.GetHeaderCtrl()->IsWindowVisible());
    EXPECT_FALSE(list.GetExtendedStyle() & LVS_EX_BORDERSELECT);
}

TEST_F(library_browser, a_category_far_down_is_shown_when_selected_and_again_after_expand) {
    // Thirty categories under one root, each with the table.
    std::string csv = "Lev_1,Lev_2,P/N,Desc,Folder,Name,\r\nAll,,\r\n";
    // Each pass adds a second-level category and one part in it: i = 7 gives ",Cat07," and then a
    // row with T-07. Two digits keep the names equally long, and the part's blank first cells
    // place it in the category above.
    for (int i = 0; i < 30; ++i) {
        char number[8];
        snprintf(number, sizeof number, "%02d", i);
        csv += std::string(",Cat") + number + ",\r\n\"   \",,T-" + number + ",Table," + root + "/Lib,table.skp,\r\n";
    }
    write_text(get_skp_files_csv_name().str(), csv);
    store.set_global_String("sff_skp_spartno", "T-27");
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    CTreeCtrl& tree = dialog->tree;
    HTREEITEM all = tree.GetRootItem();
    RECT client, shown;
    tree.GetClientRect(&client);
    // The part number's category is selected and shown.
    HTREEITEM numbered = child_named(tree, all, "Cat27");
    EXPECT_EQ(tree.GetSelectedItem(), numbered);
    // TRUE asks for the rectangle of the item's text instead of the whole line.
    tree.GetItemRect(numbered, &shown, TRUE);
    EXPECT_GE(shown.top, 0);
    EXPECT_LE(shown.bottom, client.bottom);

    // Another category than the part number's Cat27, so the check after Expand can tell the user's
    // own choice from a return to the number.
    HTREEITEM far = child_named(tree, all, "Cat25");
    ASSERT_NE(far, nullptr);
    ASSERT_TRUE(user_click_tree_item(tree.m_hWnd, far, false));
    EXPECT_EQ(global("sff_skp_scomponent"), "table");
    tree.EnsureVisible(all);  // the tree is scrolled back to its top
    tree.GetItemRect(far, &shown, TRUE);
    // A precondition for the rest: were the whole tree visible, the last checks would pass without
    // any scrolling.
    ASSERT_GE(shown.top, client.bottom) << "the tree is taller than its window";

    user_click(dialog->m_hWnd, IDC_LIB_EXPAND);
    EXPECT_EQ(tree.GetSelectedItem(), far);
    tree.GetItemRect(far, &shown, TRUE);
    EXPECT_GE(shown.top, 0);
    EXPECT_LE(shown.bottom, client.bottom);
}

// Records what would be opened.
class recording_opener : public shell_opener {
public:
    // Reports success without starting anything and leaves the process handle untouched, so the
    // browser carries on as if the page had opened.
    bool open(const CString& target, process_handle*) override {
        opened.push_back(target.str());
        return true;
    }
    std::vector<std::string> opened;
};

TEST_F(library_browser, messages_for_an_unknown_part_and_an_empty_search_and_the_rebuilt_list) {
    store.set_global_String("sff_skp_spartno", "Z-9");
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->m_hWnd;
    bool reported = false;
    // Looks through all recorded windows, since the message need not be the last one. Its text
    // shows the pattern searched for, the number followed by a star.
    for (const shown_window& shown : shown_windows())
        reported |= shown.text == "No Part No. matches found for: Z-9*" && shown.title == "Item search";
    EXPECT_TRUE(reported);

    recording_opener opener;
    set_shell_opener(&opener);
    // Three blanks count as no text: a message appears and nothing is opened.
    user_set_text(window, IDC_LIB_SEARCH_TEXT, "   ");
    user_click(window, IDC_LIB_WEB_SEARCH);
    EXPECT_EQ(shown_windows().back().text, "No Search Field entered.");
    EXPECT_TRUE(opener.opened.empty());
    user_set_text(window, IDC_LIB_SEARCH_TEXT, " oak chair ");
    user_click(window, IDC_LIB_WEB_SEARCH);
    // The opener is a local object, so it is taken out before the checks, any of which may leave
    // the test and destroy it.
    set_shell_opener(nullptr);
    ASSERT_EQ(opener.opened.size(), 1u);
    // The blanks around the text are trimmed and the one between the words is kept: " oak chair "
    // becomes "oak chair".
    EXPECT_NE(opener.opened[0].find("/3dwarehouse/search?q=oak chair&btnG=Search&styp=m"), std::string::npos);

    // A refresh (answered OK) scans the folders again and shows the new part.
    write_text(root + "/Lib/chair_teak.skp", "");
    user_click(window, IDC_LIB_REFRESH);
    EXPECT_EQ(shown_windows().back().title, "Refresh List");
    // The item is looked up after the refresh because rebuilding the tree replaces its items; a
    // handle taken before would no longer be valid.
    HTREEITEM chair = child_named(dialog->tree, dialog->tree.GetRootItem(), "Chair");
    ASSERT_NE(chair, nullptr);
    ASSERT_TRUE(user_click_tree_item(dialog->tree.m_hWnd, chair, false));
    EXPECT_EQ(dialog->parts_list.GetItemCount(), 3);
}

TEST_F(library_browser, spray_view_presets_vertical_modes_and_the_adjacent_direction) {
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->m_hWnd;
    cl_quimbelorn_app& app = get_quimbelorn_app();
    // Sends the command straight to the dialog, which also reaches buttons hidden while the wizard
    // is closed. SendMessage returns after the handler has run, so results can be checked at once.
    auto command = [&](int id) { SendMessage(window, WM_COMMAND, WPARAM(id), 0); };

    // Without an imager the direction is not even stored.
    store.set_global_String("sff_adjacent_cmd", "unchanged");
    ASSERT_EQ(app.preview_imager, nullptr);
    dialog->set_place_adjacent_direction(3);
    EXPECT_EQ(global("sff_adjacent_cmd"), "unchanged");

    ASSERT_TRUE(show_chairs(dialog));
    ASSERT_NE(app.preview_imager, nullptr);
    // Directions 3, 8 and 0 have texts of their own. 12 is above the 8 used for the top and falls
    // back to the text of direction 0.
    for (auto [direction, text] : {std::pair{3, "place-r-xp"}, std::pair{8, "place-top"}, std::pair{0, "place-l-yn"},
                                   std::pair{12, "place-l-yn"}}) {
        dialog->set_place_adjacent_direction(direction);
        EXPECT_EQ(global("sff_adjacent_cmd"), text) << direction;
    }

    // A host of version 8 refuses the spray; later ones run it with the part's names.
    ruby_eval("QuimbScripts.reset; Sketchup.version = '8.0.1'");
    command(IDC_LIB_SPRAY);
    EXPECT_EQ(shown_windows().back().text, "Component Spray tool not yet implemented for SketchUp 8");
    EXPECT_EQ(shown_windows().back().title, "Component Spray");
    EXPECT_EQ(calls(), "");
    // Emptied so that the checks after the spray show the number was written by the spray command
    // and not left from earlier.
    store.set_global_String("sff_skp_spartno", "");
    ruby_eval("Sketchup.version = '18.0.1'");
    command(IDC_LIB_SPRAY);
    // The version is put back straight after the command, before the checks, because the Ruby side
    // is shared with later tests.
    ruby_eval("Sketchup.version = '8.0.16846'");
    EXPECT_EQ(calls(), "rb_lib_select_spray");
    EXPECT_EQ(global("sff_skp_spartno"), "C-1002");
    EXPECT_EQ(global("sff_skp_scomponent"), "chair_oak");

    struct preset {
        int id, azimuth, elevation;
    };
    // Each preset differs from the one before it in at least one angle, so a command without
    // effect is noticed. The list starts with 31046 because the camera set in SetUp already gives
    // -45, -45, the angles of 31045.
    for (const preset& p : {preset{31046, 45, -45}, preset{31045, -45, -45}, preset{31047, 0, -90},
                            preset{31050, 90, 0}, preset{31048, -90, 0}, preset{31042, 0, 0}, preset{31049, 180, 0}}) {
        command(p.id);
        EXPECT_EQ(app.azimuth, p.azimuth) << p.id;
        EXPECT_EQ(app.elevation, p.elevation) << p.id;
    }
    // The four buttons have consecutive identifiers, so the distance from the first is the mode, 0
    // to 3.
    for (int mode = 0; mode < 4; ++mode) {
        command(IDC_LIB_VERTICAL_FIRST + mode);
        EXPECT_EQ(app.vertical_mode, mode);
    }
    const bool second = app.second_preview_switch;
    command(IDC_LIB_DISPLAY_TOGGLE);
    EXPECT_NE(app.second_preview_switch, second);
    command(IDC_LIB_DISPLAY_TOGGLE);
    EXPECT_EQ(app.second_preview_switch, second);
    // These values live in the application object and outlast the window, so they are put back for
    // the tests that follow.
    app.azimuth = -45, app.elevation = -45, app.vertical_mode = 2, app.place_adjacent_direction = 0;
}

// Offsets run from the centre with y growing downwards. With the axis at 0, (0, -20) lies above
// and gives 5, (20, 0) to the right gives 3 and (0, 20) below gives 1. Turning the axis by 90
// degrees makes the right side give 1. On the left a border lies at the centre line: (-20, 0) is
// still 7, while one pixel higher is 6.
TEST(compass, a_click_picks_the_side_of_the_footprint_it_lies_in) {
    struct case_ {
        double dx, dy, axis, hx, hy;
        int sector;
    };
    // Above, right and below the centre, with and without a drawn footprint; a turned axis.
    for (const case_& c : {case_{0, -20, 0, 0, 0, 5}, case_{0, -20, 0, 11, 13, 5}, case_{20, 0, 0, 0, 0, 3},
                           case_{20, 0, 0, 11, 13, 3}, case_{0, 20, 0, 0, 0, 1}, case_{0, 20, 0, 11, 17, 1},
                           case_{-20, 0, 0, 11, 13, 7}, case_{-20, -1, 0, 11, 13, 6}, case_{-10, 17, 0, 11, 13, 0},
                           case_{20, 0, 90, 0, 0, 1}})
        EXPECT_EQ(compass_sector(c.dx, c.dy, c.axis, c.hx, c.hy), c.sector) << c.dx << "," << c.dy << " " << c.axis;
}

// hx and hy are half the footprint's width and height. A model without width, (0, 5), still gets
// 11, while its height stops at 17. The square (4, 4) gives 11 by 13, so the result is not square,
// and (10, 1) gives 17 by 13.
TEST(compass, the_footprint_is_capped_and_floored_for_a_circle_of_radius_30) {
    struct case_ {
        double mx, my, hx, hy;
    };
    for (const case_& c : {case_{0, 5, 11, 17}, case_{4, 4, 11, 13}, case_{10, 1, 17, 13}}) {
        double hx = 0, hy = 0;
        compass_footprint_for(30, c.mx, c.my, hx, hy);
        EXPECT_DOUBLE_EQ(hx, c.hx) << c.mx << "," << c.my;
        EXPECT_DOUBLE_EQ(hy, c.hy) << c.mx << "," << c.my;
    }
}

TEST_F(library_browser, a_compass_click_sets_the_direction_beyond_thirteen_pixels) {
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(show_chairs(dialog));
    cl_quimbelorn_app& app = get_quimbelorn_app();
    ASSERT_NE(app.preview_imager, nullptr);
    // With the axis at 0 the sides lie as in the first compass cases, so a click straight above
    // the centre means side 5.
    app.preview_imager->x_axis_screen_angle = 0;
    HWND compass = GetDlgItem(dialog->m_hWnd, IDC_LIB_COMPASS);
    MoveWindow(compass, 10, 10, 60, 60, FALSE);
    // The command message carries no position, so the handler goes by the cursor. The cursor is
    // therefore moved first, in the screen coordinates SetCursorPos expects, and the command sent
    // afterwards.
    auto click_at = [&](int x, int y) {
        POINT point{x, y};
        ClientToScreen(compass, &point);
        SetCursorPos(point.x, point.y);
        SendMessage(dialog->m_hWnd, WM_COMMAND, WPARAM(IDC_LIB_COMPASS), 0);
    };
    ShowWindow(compass, SW_SHOW);
    const std::string painted = std::string(get_temporary_directory().c_str()) + "quimb_compass.png";
    // The picture is not compared. Rendering makes the compass paint itself, and painting is what
    // fills compass_footprint, which the clicks then use.
    render_window_to_png(dialog->m_hWnd, painted.c_str());
    EXPECT_GT(dialog->compass_footprint[0], 0) << "the drawn compass measured the footprint";
    EXPECT_GT(dialog->compass_footprint[1], 0);
    // The control is 60 by 60, so its centre is (30, 30) and this point lies 12 pixels above it.
    // Such a click changes nothing; the next one, a single pixel further out, is the first to
    // count.
    click_at(30, 30 - 12);
    EXPECT_FALSE(dialog->compass_used) << "12 pixels from the centre";
    EXPECT_EQ(app.place_adjacent_direction, 0);
    click_at(30, 30 - 13);
    EXPECT_TRUE(dialog->compass_used);
    EXPECT_EQ(app.place_adjacent_direction, 5);
    EXPECT_TRUE(app.place_adjacent_mode);
    EXPECT_EQ(global("sff_adjacent_cmd"), "place-r-yp");
    app.place_adjacent_direction = 0, app.place_adjacent_mode = false;
}

TEST(preview_angles, come_from_the_host_view_in_whole_degrees) {
    struct case_ {
        fpt direction, up;
        int azimuth, elevation;
    };
    // For (1, 0.99, -1.43) the horizontal part is turned by about 45.3 degrees and the drop of
    // 1.43 over a run of 1.407 is about 45.46, giving -45 and -45 in whole degrees. Looking
    // straight down leaves no horizontal part, so the up vector decides the azimuth: (0, 1, 0)
    // gives 0 and (-1, 0, 0) gives 90.
    for (const case_& c : {case_{fpt(0, 1, 0), fpt(0, 0, 1), 0, 0}, case_{fpt(1, 0.99, -1.43), fpt(0, 0, 1), -45, -45},
                           case_{fpt(0, -1, 0), fpt(0, 0, 1), -180, 0}, case_{fpt(-1, 0, 0), fpt(0, 0, 1), 90, 0},
                           case_{fpt(0, 0, -1), fpt(0, 1, 0), 0, -90}, case_{fpt(0, 0, -1), fpt(-1, 0, 0), 90, -90}}) {
        // None of the expected angles is 1, so a result that was never written shows up.
        int azimuth = 1, elevation = 1;
        preview_angles_from_view(c.direction, c.up, azimuth, elevation);
        EXPECT_EQ(azimuth, c.azimuth) << c.direction.x << "," << c.direction.y << "," << c.direction.z;
        EXPECT_EQ(elevation, c.elevation) << c.direction.x << "," << c.direction.y << "," << c.direction.z;
    }
}

TEST_F(library_browser, the_wizard_bar_opens_the_wizard_and_its_close_box_ends_it) {
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(show_chairs(dialog));
    cl_quimbelorn_app& app = get_quimbelorn_app();
    ASSERT_FALSE(dialog->wizard);
    CWnd* bar = dialog->GetDlgItem(IDC_LIB_WIZARD);
    ASSERT_NE(bar, nullptr);
    auto client_width_of = [](HWND window) {
        RECT r;
        GetClientRect(window, &r);
        return int(r.right);
    };
    // As with the compass, the handler tells the close box from the rest of the bar by the cursor
    // position, so the cursor has to be in place before the command is sent.
    auto click_at = [&](int x, int y) {
        POINT point{x, y};
        ClientToScreen(bar->m_hWnd, &point);
        SetCursorPos(point.x, point.y);
        SendMessage(dialog->m_hWnd, WM_COMMAND, WPARAM(IDC_LIB_WIZARD), 0);
    };

    const char* const procedures[] = {"check_selection_set", "set_place_adjacent_observers",
                                      "clear_place_adjacent_observers"};
    for (const char* name : procedures)
        ruby_eval((std::string("def QuimbScripts.") + name + "; @calls << ['" + name + "']; nil; end").c_str());
    ruby_eval("QuimbScripts.reset");
    click_at(10, 10);
    EXPECT_TRUE(dialog->wizard);
    EXPECT_TRUE(app.place_adjacent_mode);
    // The order matters to the scripts: the selection is checked, the running tool is stopped, and
    // the observers are set last.
    EXPECT_EQ(calls(), "check_selection_set,rb_lib_select_stop,set_place_adjacent_observers");

    ruby_eval("QuimbScripts.reset");
    // 40 pixels from the right edge is still left of the close box, so the open wizard stays open.
    click_at(client_width_of(bar->m_hWnd) - 40, 10);
    EXPECT_TRUE(dialog->wizard) << "outside the close box";
    RECT client;
    GetClientRect(bar->m_hWnd, &client);
    click_at(client.right - 10, 10);
    EXPECT_FALSE(dialog->wizard);
    EXPECT_FALSE(app.place_adjacent_mode);
    // Two clicks since the reset, the one beside the close box and the one in it, account for the
    // two selection checks. The observers are cleared once, by the click that closes the wizard.
    EXPECT_EQ(calls(), "check_selection_set,check_selection_set,clear_place_adjacent_observers");
    for (const char* name : procedures)
        ruby_eval((std::string("class << QuimbScripts; remove_method :") + name + "; end").c_str());
}

TEST_F(library_browser, a_person_reaches_every_placement_command_through_the_wizard) {
    for (const char* name : {"check_selection_set", "set_place_adjacent_observers", "clear_place_adjacent_observers",
                             "rb_lib_select_spray"})
        ruby_eval((std::string("def QuimbScripts.") + name + "; @calls << ['" + name + "']; nil; end").c_str());
    // A host of version 8 refuses the spray, which is clicked further down.
    ruby_eval("Sketchup.version = '18.0.1'");
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->m_hWnd;
    // Higher than in the other picture test, to make room for the wizard's controls once it is
    // open.
    MoveWindow(window, 120, 90, 700, 420, TRUE);
    ASSERT_TRUE(show_chairs(dialog));
    cl_quimbelorn_app& app = get_quimbelorn_app();
    const int wizard_controls[] = {IDC_LIB_PLACE_ADJACENT, IDC_LIB_DISPLAY_TOGGLE, IDC_LIB_COMPASS, 31056, 31057,
                                   31052, 31053, 31054, 31068, 31069, 31070, 31071};
    // Visible is not enough: a control of no width or height could not be clicked, so its
    // rectangle must hold some area too.
    auto shown = [&](int id) {
        RECT r;
        GetWindowRect(GetDlgItem(window, id), &r);
        return IsWindowVisible(GetDlgItem(window, id)) && r.right > r.left && r.bottom > r.top;
    };
    // Closed, the wizard shows only its caption bar; Spray stands beside Place.
    EXPECT_TRUE(shown(IDC_LIB_WIZARD));
    EXPECT_TRUE(shown(IDC_LIB_SPRAY));
    for (int id : wizard_controls) EXPECT_FALSE(shown(id)) << id;

    ruby_eval("QuimbScripts.reset");
    user_click(window, IDC_LIB_WIZARD);
    ASSERT_TRUE(dialog->wizard);
    EXPECT_EQ(calls(), "check_selection_set,rb_lib_select_stop,set_place_adjacent_observers");
    // Open, every control of the wizard lies inside the window, clear of the others.
    RECT client;
    GetClientRect(window, &client);
    std::vector<std::pair<int, RECT>> placed;
    // Each control is compared with those placed before it, so each of the 66 pairs among the 12
    // controls is tested once. The comparisons are strict, so controls may touch but not overlap.
    for (int id : wizard_controls) {
        ASSERT_TRUE(shown(id)) << id;
        RECT r;
        GetWindowRect(GetDlgItem(window, id), &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom) << id;
        for (const auto& [other, o] : placed)
            EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)
                << id << " overlaps " << other;
        placed.emplace_back(id, r);
    }

    // Counts down so that mode 0 is the current one when the picture is taken below.
    for (int mode = 3; mode >= 0; --mode) {
        user_click(window, IDC_LIB_VERTICAL_FIRST + mode);
        EXPECT_EQ(app.vertical_mode, mode);
    }
    const bool switched = app.second_preview_switch;
    user_click(window, IDC_LIB_DISPLAY_TOGGLE);
    EXPECT_NE(app.second_preview_switch, switched);
    // The second click undoes the first, which keeps the switch out of the picture comparison and
    // of later tests.
    user_click(window, IDC_LIB_DISPLAY_TOGGLE);
    ruby_eval("QuimbScripts.reset");
    user_click(window, IDC_LIB_SPRAY);
    user_click(window, IDC_LIB_PLACE_ADJACENT);
    // Place Adjacent runs the same script procedure as Place; what sets it apart is the mode and
    // the observers put in place when the wizard opened.
    EXPECT_EQ(calls(), "rb_lib_select_spray,rb_lib_select_place");
    EXPECT_EQ(global("sff_skp_scomponent"), "chair_oak");

    SetFocus(nullptr);
    std::string rendered = std::string(get_temporary_directory().c_str()) + "library_browser_wizard.png";
    std::string reference = source_path("tests/fixtures/library/library_browser_wizard.png");
    render_window_to_png(window, rendered.c_str());
    if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(window, reference.c_str());
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;

    // The close box at the bar's top right ends the wizard.
    RECT bar;
    GetClientRect(GetDlgItem(window, IDC_LIB_WIZARD), &bar);
    // A real mouse click this time. The box spans 19 to 4 pixels from the right edge and 5 to 20
    // from the top, so 11 from the right and 12 down is close to its middle.
    user_click_at(screen_point_of(GetDlgItem(window, IDC_LIB_WIZARD), POINT{bar.right - 11, 12}));
    EXPECT_FALSE(dialog->wizard);
    for (int id : wizard_controls) EXPECT_FALSE(shown(id)) << id;
    app.vertical_mode = 0, app.place_adjacent_mode = false;
    for (const char* name : {"check_selection_set", "set_place_adjacent_observers", "clear_place_adjacent_observers",
                             "rb_lib_select_spray"})
        ruby_eval((std::string("class << QuimbScripts; remove_method :") + name + "; end").c_str());
}

// The picture of one control as the dialog draws it, and its comparison with a reference
// face under tests/fixtures/library/.
class control_picture {
public:
    // Renders once, on construction, so the picture does not follow later changes: a test makes a
    // new object after each change it wants to see.
    explicit control_picture(HWND control) : bitmap_(render_window(control)) { get_bitmap_pixels(bitmap_, &pixels_); }
    ~control_picture() { DeleteObject(bitmap_); }
    // The object owns its bitmap and deletes it, so a copy would lead to the same bitmap being
    // deleted twice.
    control_picture(const control_picture&) = delete;
    control_picture& operator=(const control_picture&) = delete;

    // Pixels take four bytes, stored as blue, green, red, while RGB expects red first. The
    // coordinates are not checked, so they must lie inside the picture.
    COLORREF at(int x, int y) const {
        const BYTE* p = pixels_.bits + ptrdiff_t(y) * pixels_.stride + 4 * x;
        return RGB(p[2], p[1], p[0]);
    }
    // The right and bottom edges are not counted, as usual for a RECT: {40, 6, 160, 18} covers 120
    // by 12 pixels.
    int count(const RECT& area, COLORREF colour) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) n += at(x, y) == colour;
        return n;
    }
    void expect_like(const char* reference_name) const {
        const std::string rendered = std::string(get_temporary_directory().c_str()) + reference_name;
        const std::string reference = source_path((std::string("tests/fixtures/library/") + reference_name).c_str());
        // A failed ASSERT leaves this method only; the calling test goes on with its own checks.
        ASSERT_TRUE(save_bitmap_png(bitmap_, rendered.c_str()));
        if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) save_bitmap_png(bitmap_, reference.c_str());
        EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
    }

private:
    HBITMAP bitmap_;
    BITMAP_PIXELS pixels_;
};

const COLORREF white = RGB(255, 255, 255), dark_grey = RGB(128, 128, 128);

TEST_F(library_browser, the_compass_shows_the_footprint_its_sides_and_the_current_side_sunken) {
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(show_chairs(dialog));
    cl_quimbelorn_app& app = get_quimbelorn_app();
    ASSERT_NE(app.preview_imager, nullptr);
    ASSERT_TRUE(app.preview_imager->has_geometry());
    // A compass circle of radius 30 about (36, 36).
    HWND compass = GetDlgItem(dialog->m_hWnd, IDC_LIB_COMPASS);
    MoveWindow(compass, 10, 10, 72, 72, FALSE);
    ShowWindow(compass, SW_SHOW);

    app.preview_imager->x_axis_screen_angle = 30, app.place_adjacent_direction = 3, app.rotation = 180;
    control_picture(compass).expect_like("compass.png");
    // The triangle from geometry_script reaches 10 units along both axes, so it counts as square
    // and gets the 11 by 13 footprint.
    EXPECT_DOUBLE_EQ(dialog->compass_footprint[0], 11) << "a square model";
    EXPECT_DOUBLE_EQ(dialog->compass_footprint[1], 13);

    // With the X axis to the right, side 0's square spans (25, 49) to (33, 57) below the footprint.
    app.preview_imager->x_axis_screen_angle = 0;
    const RECT inside_circle{8, 8, 64, 64};
    struct case_ {
        int direction;
        double rotation;
        COLORREF towards_q2_q3, towards_q3_q4;
    };
    // Side 0's square follows from the footprint: 36 - 11 = 25 on the left and 36 + 13 = 49 at the
    // top. Of the two points read, (31, 53) lies right of its middle and (29, 55) below it. At
    // rotations 0 and 45 the right one is grey, at 89.2 the lower one, so the shaded edge changes
    // in between. Direction 8 is the top and has no square, so both points show the background.
    for (const case_& c : {case_{0, 89.2, white, dark_grey}, case_{0, 45, dark_grey, white},
                           case_{0, 0, dark_grey, white}, case_{8, 89.2, GetSysColor(COLOR_BTNFACE),
                                                              GetSysColor(COLOR_BTNFACE)}}) {
        app.place_adjacent_direction = c.direction, app.rotation = c.rotation;
        control_picture face(compass);
        EXPECT_EQ(face.at(31, 53), c.towards_q2_q3) << c.direction << " " << c.rotation;
        EXPECT_EQ(face.at(29, 55), c.towards_q3_q4) << c.direction << " " << c.rotation;
        // Compares two truth values: grey must be missing for direction 8 and present for the
        // sides.
        EXPECT_EQ(face.count(inside_circle, dark_grey) == 0, c.direction == 8) << "no side is sunken for the top";
        EXPECT_EQ(face.at(36, 12), RGB(0, 255, 0)) << "the green axis points up";
        EXPECT_EQ(face.at(60, 36), RGB(255, 0, 0)) << "the red axis points right";
    }
    // The red axis turns with the preview's X axis.
    app.preview_imager->x_axis_screen_angle = 90;
    EXPECT_EQ(control_picture(compass).at(36, 12), RGB(255, 0, 0));
    app.place_adjacent_direction = 0, app.rotation = 0;
}

TEST_F(library_browser, the_wizard_bar_shows_its_close_box_while_the_wizard_is_open) {
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    CWnd& bar = *dialog->GetDlgItem(IDC_LIB_WIZARD);
    bar.MoveWindow(0, 0, 200, 24, FALSE);
    // The close box spans (181, 5) to (196, 20), its cross from 4 pixels inside.
    dialog->wizard = false;
    {
        control_picture face(bar.m_hWnd);
        face.expect_like("wizard_bar.png");
        // This point lies within the close box when the wizard is open; closed, the plain caption
        // colour shows there.
        EXPECT_EQ(face.at(188, 7), GetSysColor(COLOR_ACTIVECAPTION));
        EXPECT_GT(face.count(RECT{40, 6, 160, 18}, GetSysColor(COLOR_CAPTIONTEXT)), 20) << "the caption";
    }
    // Setting the flag directly changes what is drawn without the script calls a click on the bar
    // would make.
    dialog->wizard = true;
    {
        control_picture face(bar.m_hWnd);
        face.expect_like("wizard_bar_open.png");
        EXPECT_EQ(face.at(188, 7), RGB(255, 0, 0));
        EXPECT_EQ(face.at(188, 12), white) << "the cross";
        EXPECT_EQ(face.at(181, 12), white) << "the frame";
    }
    dialog->wizard = false;
}

TEST_F(library_browser, place_adjacent_and_the_vertical_modes_show_their_pictures) {
    // The common application's pictures: the component blue, a vertical mode red, selected green.
    const std::string images = root + "/appl/comm/images/";
    const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    // The three files are written before the browser opens, so they are there when it looks for
    // its pictures. The colour is copied into the lambda under a new name because C++17 does not
    // let a lambda capture a structured binding directly.
    for (auto [name, colour] : {std::pair{"component.bmp", blue}, std::pair{"z-bb.png", red},
                                std::pair{"z-bbs.png", green}})
        save_bitmap(make_bitmap(16, 16, [c = colour](int, int) { return c; }), images + name);
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);

    // The browser's own buttons, shown at sizes of their own.
    HWND adjacent = GetDlgItem(dialog->m_hWnd, IDC_LIB_PLACE_ADJACENT);
    HWND mode = GetDlgItem(dialog->m_hWnd, IDC_LIB_VERTICAL_FIRST + 2);
    ASSERT_TRUE(adjacent && mode);
    // At the size the open wizard gives it, the caption ends before the picture begins.
    dialog->wizard = true;
    // Lays the controls out for the flag just set; changing the flag alone moves nothing.
    dialog->position_buttons();
    RECT laid_out;
    GetClientRect(adjacent, &laid_out);
    // The picture is a square as high as the button that ends 4 pixels from its right edge, so its
    // place follows from the button's size.
    const RECT picture{laid_out.right - 4 - laid_out.bottom, 0, laid_out.right - 4, laid_out.bottom};
    {
        control_picture face(adjacent);
        EXPECT_EQ(face.at((picture.left + picture.right) / 2, laid_out.bottom / 2), blue);
        EXPECT_EQ(face.count(picture, GetSysColor(COLOR_BTNTEXT)), 0) << "the caption runs into the picture";
    }
    dialog->wizard = false;
    // Must come before the buttons are moved by hand, since laying them out again would overwrite
    // those sizes.
    dialog->position_buttons();
    MoveWindow(adjacent, 0, 0, 130, 24, FALSE);
    MoveWindow(mode, 0, 30, 24, 24, FALSE);
    ShowWindow(adjacent, SW_SHOW);
    ShowWindow(mode, SW_SHOW);
    {
        // The picture sits in a square ending 4 pixels from the right: (102, 0) to (126, 24).
        control_picture face(adjacent);
        face.expect_like("place_adjacent.png");
        EXPECT_EQ(face.at(114, 12), blue);
        // The last pixel at the bottom right tells the edge apart: dark shadow when raised,
        // highlight when pressed.
        EXPECT_EQ(face.at(129, 23), GetSysColor(COLOR_3DDKSHADOW)) << "raised";
        EXPECT_GT(face.count(RECT{6, 4, 100, 20}, GetSysColor(COLOR_BTNTEXT)), 20) << "the caption";
    }
    // BM_SETSTATE changes the pressed look alone and sends no command, so nothing is placed.
    SendMessage(adjacent, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(control_picture(adjacent).at(129, 23), GetSysColor(COLOR_3DHIGHLIGHT)) << "sunken";

    cl_quimbelorn_app& app = get_quimbelorn_app();
    // The button looks at vertical_mode when it draws: as the current mode it uses z-bbs.png,
    // otherwise z-bb.png.
    app.vertical_mode = 2;
    EXPECT_EQ(control_picture(mode).at(12, 12), green) << "the current mode";
    app.vertical_mode = 0;
    EXPECT_EQ(control_picture(mode).at(12, 12), red);
    app.vertical_mode = 2;
}

TEST_F(library_browser, without_the_opengl_libraries_a_chosen_part_is_reported_and_place_stays_off) {
    opengl_library_names missing;
    // A single library name is replaced by one that cannot be found; the others keep their
    // defaults.
    missing.glu = "libQuimbNoGLU.so.1";
    set_opengl_library_names(missing);
    // The destructor puts the default names back on every way out of the test, a failed ASSERT
    // included, so later tests can render again.
    struct real_names_after {
        ~real_names_after() { set_opengl_library_names(opengl_library_names()); }
    } restore;
    // Emptied so that the message found below comes from this browser and not from an earlier
    // test.
    shown_windows().clear();
    cl_skp_lib_select_dlg* dialog = open_browser();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(show_chairs(dialog));
    // The names are handed over even though rendering failed; what holds the user back is the
    // disabled Place button.
    EXPECT_EQ(global("sff_skp_scomponent"), "chair_oak");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, IDC_LIB_PLACE)));
    EXPECT_EQ(get_quimbelorn_app().preview_image, nullptr);
    bool told = false, reported = false;
    for (const shown_window& shown : shown_windows())
        told |= shown.text == "Can't Create A GL Rendering Context." && shown.title == "ERROR";
    // The failure is told twice: to the user in a window and, with other words, in the error
    // reports. Both are searched, since either may hold further entries.
    for (const error_report& report : testkit::error_reports())
        reported |= report.message.Find("Could not make opengl bitmap") >= 0;
    EXPECT_TRUE(told);
    EXPECT_TRUE(reported);
}

}  // namespace
