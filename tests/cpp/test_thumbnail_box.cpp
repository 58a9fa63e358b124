// The thumbnail box of an open definition-file dialog: a list view in icon view filled with
// pictures from a folder, running its command when the chosen thumbnail changes and its
// right-click command on right clicks; its rendered face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "core/trace.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/thumbnail_box.h"
#include "image/fast_image.h"
#include "image_test_support.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "png_compare.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// Searches for part of a line, so callers can leave out the location prefix and the line end.
bool has_debug_line(const std::string& text) {
    for (const auto& line : testkit::debug_lines())
        if (std::string(line.c_str()).find(text) != std::string::npos) return true;
    return false;
}

// The commands below are plain functions with no link to the test object, so they leave their
// results in these two globals, which SetUp empties before each test.
std::vector<CString> picked;
int menus = 0;

// Starting at -1 makes the search begin at the first row. "?" marks a control of another kind, and
// an empty text means that no row is selected, as can happen while the choice moves.
CString chosen_text(cl_dialog_command& command) {
    auto* box = dynamic_cast<cl_thumbnail_box*>(command.control);
    if (!box) return "?";
    int row = box->list.GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? CString() : box->list.GetItemText(row, 0);
}

// The comma operator lets one expression record the choice and still return 0.
int record_pick(cl_dialog_command& command) { return picked.push_back(chosen_text(command)), 0; }
int record_menu(cl_dialog_command&) { return ++menus, 0; }

// Adds every picture of the folder, in name order, as a thumbnail scaled to the large images.
void fill_from_folder(cl_thumbnail_box& box, const std::string& folder) {
    // A directory iterator gives no fixed order. Sorting the paths makes the row numbers used by
    // the tests stable, with row 1 "slate" and row 2 "straw".
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    SIZE size;
    ASSERT_TRUE(box.large_images.GetImageSize(&size));
    for (const std::string& path : paths) {
        cl_fast_image picture;
        ASSERT_EQ(picture.load(path.c_str()), S_OK) << path;
        HDC hdc = CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.m_hObject = CreateCompatibleBitmap(hdc, size.cx, size.cy);
        HGDIOBJ old = SelectObject(hdc, bitmap);
        // Nearest-point scaling with integer division: in a picture twice as wide as the cell, x =
        // 59 of 60 reads column 118. Since x stays below size.cx, the source column stays inside
        // the picture.
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                SetPixel(hdc, x, y,
                         picture.get_pixel(x * picture.GetWidth() / size.cx, y * picture.GetHeight() / size.cy));
        // The bitmap has to leave the device context before the context is deleted and the image
        // list takes the bitmap's pixels.
        SelectObject(hdc, old);
        DeleteDC(hdc);
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = box.list.GetItemCount();
        // item.pszText points into this string, so it must live until the insert message has been
        // sent. The stem drops the extension from the caption.
        std::string name = std::filesystem::path(path).stem().string();
        item.pszText = const_cast<char*>(name.c_str());
        // Magenta is the mask colour. Add returns the index of the new image, which ties the row
        // to its picture.
        item.iImage = box.large_images.Add(&bitmap, RGB(255, 0, 255));
        box.list.SendMessage(LVM_INSERTITEM, 0, LPARAM(&item));
    }
}

// Opens a modeless dialog with two thumbnail boxes for each test and fills only the first,
// "swatches". The second has no size in the file, so its sid can be tested.
class ThumbnailBox : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        clear_input_script();
        add_dialog_commands();
        get_dialog_command_table().add_command(0, "rb_thumb_picked", record_pick, 0, "");
        get_dialog_command_table().add_command(0, "rb_thumb_menu", record_menu, 0, "");
        picked.clear();
        menus = 0;
        // Plain traces reach the captured debug lines only with this switch on, and the
        // right-click test reads them.
        trace_settings().show_traces_in_release = true;
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = source_path("tests/fixtures/controls").c_str();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the dialog is loaded from it.
        std::ofstream(std::string(get_temporary_directory().c_str()) + "tmp_thumbs.dcl")
            << R"(tmp_thumbs : dialog { label = "Roofing"; modeless = true;
                thumbnail_box { sid = "swatches"; width = 44; height = 8;
                    command = rb_thumb_picked(); right_click_command = rb_thumb_menu(); }
                thumbnail_box { sid = "roof_matl_thumbnail"; }
                ok_cancel; })";
        ASSERT_EQ(dlg_load_dialog("tmp_thumbs", "", 0, true, &dialog_), DIALOG_LOAD_OPEN);
        box_ = dynamic_cast<cl_thumbnail_box*>(dialog_->get_control("swatches"));
        ASSERT_NE(box_, nullptr);
        // Filling must not count as choosing: the first choice in a test is expected to be the
        // first entry in picked.
        fill_from_folder(*box_, source_path("tests/fixtures/controls/thumbs").c_str());
    }
    void TearDown() override {
        // Looks the dialog up by name instead of using dialog_, because TearDown also runs when
        // SetUp stopped early or the dialog has already closed.
        if (cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open("tmp_thumbs")) dialog->OnCancel();
        clear_input_script();
        get_skp_dll_app().application_folder = saved_folder_;
        testkit::clear_captures();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the dialog opens and
    // closes within its lifetime.
    temp_registry registry_;
    CString saved_folder_;

    cl_dynamic_dialog* dialog_ = nullptr;
    cl_thumbnail_box* box_ = nullptr;
};

}  // namespace

TEST_F(ThumbnailBox, IsAnIconListWithImageListsSizedByItsSid) {
    EXPECT_EQ(box_->m_hWnd, box_->list.m_hWnd);
    // The whole style word is compared, so one bit more or less fails the test.
    EXPECT_EQ(DWORD(box_->list.GetStyle()), 0x5081010Cu);
    EXPECT_EQ(box_->list.GetImageList(LVSIL_NORMAL), &box_->large_images);
    EXPECT_EQ(box_->list.GetImageList(LVSIL_SMALL), &box_->small_images);
    auto* roof = dynamic_cast<cl_thumbnail_box*>(dialog_->get_control("roof_matl_thumbnail"));
    ASSERT_NE(roof, nullptr);
    // The large images are 60 wide for "swatches" and 200 for "roof_matl_thumbnail", with the same
    // height of 60. The small ones are 16 wide in both.
    for (auto [box, width] : {std::pair{box_, 60}, std::pair{roof, 200}}) {
        SIZE large, small;
        ASSERT_TRUE(box->large_images.GetImageSize(&large));
        ASSERT_TRUE(box->small_images.GetImageSize(&small));
        EXPECT_EQ(large.cx, width);
        EXPECT_EQ(large.cy, 60);
        EXPECT_EQ(small.cx, 16);
    }
    EXPECT_EQ(box_->list.GetItemCount(), 3);
}

TEST_F(ThumbnailBox, ChoosingAThumbnailRunsItsCommandWithTheNewChoice) {
    add_input_step("Roofing", [&](HWND w) { user_choose(w, box_->id, 1); });
    ASSERT_TRUE(run_next_input_step(dialog_->m_hWnd));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked.back(), "slate");
    // Choosing another one deselects the first and selects the second, one change each.
    add_input_step("Roofing", [&](HWND w) { user_choose(w, box_->id, 2); });
    ASSERT_TRUE(run_next_input_step(dialog_->m_hWnd));
    EXPECT_EQ(picked.back(), "straw");
    // One run for the first choice, then two for the move from row 1 to row 2, makes three.
    EXPECT_EQ(picked.size(), 3u);
    EXPECT_EQ(menus, 0);
}

TEST_F(ThumbnailBox, RightClickRunsItsCommandAfterHitTesting) {
    CRect cell;
    ASSERT_TRUE(box_->list.GetItemRect(2, &cell, LVIR_BOUNDS));
    POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    POINT screen = centre;
    box_->list.ClientToScreen(&screen);
    // The cursor and the message name the same point, the cursor in screen coordinates and the
    // message in those of the list.
    SetCursorPos(screen.x, screen.y);
    box_->list.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(centre.x, centre.y));
    EXPECT_EQ(menus, 1);
    // The space at the end closes the number, so a code such as -50 would not match.
    EXPECT_TRUE(has_debug_line("dlg_thumbnail_ctrl::OnNM_RClick code: -5 "));
    EXPECT_TRUE(has_debug_line("dlg_thumbnail_ctrl::OnNM_RClick hItem: 2 uFlags 14"));
}

TEST_F(ThumbnailBox, RenderedFaceMatchesItsReference) {
    std::string rendered = std::string(get_temporary_directory().c_str()) + "tmp_thumbs.png";
    std::string reference = source_path("tests/fixtures/controls/thumbnail_box.png");
    // A row is chosen first so that the picture also covers how a selected thumbnail is drawn.
    user_choose(dialog_->m_hWnd, box_->id, 0);
    render_window_to_png(*dialog_, rendered.c_str());
    // With the variable set, the reference is rewritten before the comparison, so that run
    // compares the new face with itself.
    if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(*dialog_, reference.c_str());
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
}
