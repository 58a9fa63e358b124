// The grid kit in a plain window, driven as the user drives it: cell check boxes and the
// header's check-all image, drop-down choices on the manual clock, in-place editing, and
// the picture of a small grid.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <vector>

#include "../../testkit/testkit.h"
#include "core/trace.h"
#include "dialog/list_control_kit.h"
#include "platform/afx_dialog.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "temp_folder.h"

namespace {

using notice = std::tuple<UINT, int, int>;  // message, row, column

// Parent window of the grid that keeps the grid's three notices in the order they arrive. A test
// compares the whole list, so an extra, missing or reordered notice fails it.
class grid_parent : public CWnd {
public:
    std::vector<notice> notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
        // These notices carry the row in wparam and the column in lparam. Recording does not
        // consume a message: it still goes on to CWnd below.
        if (message == WM_XLISTCTRL_CHECKBOX_CLICKED || message == WM_XLISTCTRL_COMBO_SELECTION ||
            message == WM_XLISTCTRL_CELL_EDITED)
            notices.emplace_back(message, int(wparam), int(lparam));
        return CWnd::WindowProc(message, wparam, lparam);
    }
};

// Empties the message queue without blocking, so posted notices and due timers reach their
// windows. A test that skips it sees only what was sent directly.
void pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Looks for the text anywhere within a captured trace line. SetUp clears the captures, so a match
// comes from the running test.
bool traced(const char* text) {
    for (const CString& line : testkit::debug_lines())
        if (line.Find(text) >= 0) return true;
    return false;
}

// Gives each test a fresh parent and a grid of three rows and three columns, with time standing
// still until the test moves it. Column 1 holds unchecked boxes; column 2 starts plain, for the
// tests to fill.
class ListControlKit : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        // Set after reset_tracing, because the drop-down test searches the trace output for its
        // hit line.
        trace_settings().show_traces_in_release = true;
        clock = &testkit::use_manual_clock();
        // The static runs the registration once per process and keeps its result for later tests;
        // registering the same class name a second time would fail.
        static bool registered = [] {
            WNDCLASS window_class;
            window_class.lpfnWndProc = DefWindowProc;
            window_class.lpszClassName = "TestGridParent";
            window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            return RegisterClass(window_class);
        }();
        ASSERT_TRUE(registered);
        CRect area(0, 0, 320, 160);
        // A popup without caption or border, so a point in the window's client area has the same
        // coordinates in a picture of the window.
        ASSERT_TRUE(parent.CreateEx(0, "TestGridParent", "grid", WS_POPUP | WS_VISIBLE, area, nullptr, 0));
        // The grid's corner at (10, 10) is the offset the picture test adds to cell coordinates;
        // moving it here means changing the sums there.
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 310, 150), &parent, 4000));
        grid.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        grid.InsertColumn(0, "Attribute", LVCFMT_LEFT, 90);
        grid.InsertColumn(1, "Total", LVCFMT_CENTER, 60);
        grid.InsertColumn(2, "Align", LVCFMT_LEFT, 100);
        for (const char* name : {"Width", "Height", "Depth"}) {
            // Inserting at the current count appends, so Width, Height and Depth become rows 0, 1
            // and 2, the numbers the tests use.
            int row = grid.insert_item(grid.GetItemCount(), name);
            grid.set_checkbox(row, 1, 0);
        }
    }
    // The child goes before its parent, and the real clock comes back so that tests outside this
    // fixture are not left with a stopped one.
    void TearDown() override {
        grid.DestroyWindow();
        parent.DestroyWindow();
        testkit::use_real_clock();
        testkit::reset_tracing();
    }

    // The point is in the grid's client coordinates. With the columns unmoved and unscrolled,
    // column 1 spans x 90 to 150, giving x = 120.
    CPoint centre(int row, int column) {
        CRect r;
        grid.GetSubItemRect(row, column, LVIR_BOUNDS, &r);
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Both messages are sent, not queued, so the grid has handled the click when this returns.
    // Whatever it posted or timed still needs wait().
    void click(CPoint point) {
        grid.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(point.x, point.y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }
    // A press on the button square at the right end of a combo cell.
    void press_combo_button(int row, int column) {
        CRect r;
        grid.GetSubItemRect(row, column, LVIR_BOUNDS, &r);
        // The button is taken as a square with the row's height as its side. With a cell ending at
        // x = 250 and a row 18 high, the press lands at x = 241.
        click(CPoint(r.right - r.Height() / 2, (r.top + r.bottom) / 2));
    }
    // The clock moves first, so that timers falling due in the interval are ready when the queue
    // is emptied; the other order would leave them waiting.
    void wait(double seconds) {
        clock->advance(seconds);
        pump();
    }
    // The item rectangle is in the header's own coordinates, so the messages go to the header
    // window and not to the grid.
    void click_header(int column) {
        CHeaderCtrl* header = grid.get_header();
        CRect r;
        header->GetItemRect(column, &r);
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        header->SendMessage(WM_LBUTTONDOWN, 0, at);
        header->SendMessage(WM_LBUTTONUP, 0, at);
    }

    manual_clock* clock = nullptr;
    grid_parent parent;
    CXListCtrl grid;
};

TEST_F(ListControlKit, CheckBoxesToggleTellTheParentAndKeepTheHeaderImageInStep) {
    // Header image 1 stands for a column with a box still unchecked, 2 for a column with all boxes
    // checked, and 0 for no image.
    grid.get_header()->set_item_image(1, 1);
    click(centre(0, 1));
    click(centre(1, 1));
    EXPECT_EQ(grid.get_header()->get_item_image(1), 1);
    click(centre(2, 1));
    EXPECT_EQ(grid.get_header()->get_item_image(1), 2) << "the last unchecked box of the column was checked";
    EXPECT_EQ(grid.count_checked_items(1), 3);
    click(centre(1, 1));
    EXPECT_EQ(grid.get_checkbox(1, 1), 0);
    EXPECT_EQ(grid.get_header()->get_item_image(1), 1);
    // Unchecking row 1 is reported just like checking it, hence the fourth entry. The list is
    // compared before the header clicks, so it says nothing about notices from those.
    std::vector<notice> expected{{WM_XLISTCTRL_CHECKBOX_CLICKED, 0, 1},
                                 {WM_XLISTCTRL_CHECKBOX_CLICKED, 1, 1},
                                 {WM_XLISTCTRL_CHECKBOX_CLICKED, 2, 1},
                                 {WM_XLISTCTRL_CHECKBOX_CLICKED, 1, 1}};
    EXPECT_EQ(parent.notices, expected);
    EXPECT_EQ(grid.get_row_state(1) & CXListCtrl::ROW_SELECT, CXListCtrl::ROW_SELECT) << "the click selected the row";

    click_header(1);  // image 1: every box becomes checked
    EXPECT_EQ(grid.get_header()->get_item_image(1), 2);
    EXPECT_EQ(grid.count_checked_items(1), 3);
    // The image is now 2, so this click goes the other way and clears the whole column.
    click_header(1);
    EXPECT_EQ(grid.count_checked_items(1), 0);
    click_header(0);  // no image: nothing changes
    EXPECT_EQ(grid.get_header()->get_item_image(0), 0);
}

TEST_F(ListControlKit, ARadioCellTurnsTheOtherRadioCellsOfItsRowOff) {
    // The two radio cells lie on either side of the check box in column 1, so the grid has to find
    // the other one across a cell of a different kind.
    grid.set_radio(0, 0, true);
    grid.set_radio(0, 2, false);
    click(centre(0, 2));
    EXPECT_EQ(grid.get_radio(0, 0), 0);
    EXPECT_EQ(grid.get_radio(0, 2), 1);
    EXPECT_TRUE(parent.notices.empty()) << "radio changes are not reported";
}

TEST_F(ListControlKit, AColumnMovedNextToTheFirstIsHitWhereItIsShown) {
    grid.set_checkbox(0, 2, 0);
    // The array lists columns by shown position: column 2 now spans x 90 to 190 and column 1
    // follows it. The click at x = 140 would fall in column 1 if the grid still added up widths in
    // index order.
    int order[] = {0, 2, 1};
    ASSERT_TRUE(grid.SetColumnOrderArray(3, order));
    click(centre(0, 2));
    EXPECT_EQ(grid.get_checkbox(0, 2), 1) << "the first column ends where the column shown second begins";
    EXPECT_EQ(grid.get_checkbox(0, 1), 0);
}

TEST_F(ListControlKit, ADisabledRowIgnoresClicksAndOutOfRangeCellsGiveNeutralResults) {
    // The call names column 0, yet the click below goes to column 1: disabling through the first
    // column shuts off the whole row.
    grid.set_enabled(2, 0, false);
    click(centre(2, 1));
    EXPECT_EQ(grid.get_checkbox(2, 1), 0);
    EXPECT_EQ(grid.get_row_state(2) & CXListCtrl::ROW_SELECT, 0);
    EXPECT_TRUE(parent.notices.empty());

    // Row 3 and column 3 are the first past the end. The answer is -1 because 0 already means an
    // unchecked box.
    EXPECT_EQ(grid.get_checkbox(3, 1), -1);
    EXPECT_EQ(grid.get_checkbox(0, 3), -1);
    EXPECT_FALSE(grid.set_checkbox(-1, 1, 1));
    EXPECT_FALSE(grid.set_item_text(0, 5, "x"));
    EXPECT_EQ(grid.get_item_text(9, 0), "");
    EXPECT_EQ(grid.get_item_text(1, 0), "Height");
}

TEST_F(ListControlKit, ADropDownChoiceBecomesTheCellTextAndEscapeRestoresIt) {
    std::vector<CString> choices{" Left", " Center", " Right"};
    grid.set_combo_box(0, 2, true, &choices, 10, 7);
    EXPECT_EQ(grid.get_item_text(0, 2), " Left") << "an initial index beyond the choices shows the first";

    press_combo_button(0, 2);
    EXPECT_TRUE(traced("HIT Combo box"));
    ASSERT_NE(grid.combo_list(), nullptr);
    wait(0.1);  // the press timer lays the drop-down out
    HWND drop_down = grid.combo_list()->m_hWnd;
    EXPECT_EQ(GetFocus(), drop_down);
    user_press_key(drop_down, VK_DOWN);
    // The preview is checked after the queue has run, unlike the restored text after Escape, which
    // must be there as soon as the key is handled.
    wait(0.05);
    EXPECT_EQ(grid.get_item_text(0, 2), " Center") << "keys preview the choice in the cell";
    user_press_key(drop_down, VK_ESCAPE);
    EXPECT_EQ(grid.get_item_text(0, 2), " Left");
    // The drop-down is checked as gone only after this wait; code holding its pointer or handle
    // must not use them past this point.
    wait(0.05);
    EXPECT_EQ(grid.combo_list(), nullptr);
    EXPECT_FALSE(IsWindow(drop_down));
    // Neither the preview nor the cancelled choice may reach the parent.
    EXPECT_TRUE(parent.notices.empty());

    press_combo_button(0, 2);
    wait(0.1);
    // The first window was destroyed, so the handle has to be fetched again.
    drop_down = grid.combo_list()->m_hWnd;
    // The choices begin with a space, so 'R' can find " Right" only if the search passes over it.
    user_press_key(drop_down, 'R');  // a letter finds the next choice beginning with it
    user_press_key(drop_down, VK_RETURN);
    wait(0.05);
    EXPECT_EQ(grid.get_item_text(0, 2), " Right");
    EXPECT_EQ(grid.combo_list(), nullptr);
    std::vector<notice> expected{{WM_XLISTCTRL_COMBO_SELECTION, 0, 2}, {WM_XLISTCTRL_CHECKBOX_CLICKED, 0, 2}};
    EXPECT_EQ(parent.notices, expected) << "the selection is sent, the check-box notice posted";
}

TEST_F(ListControlKit, AClickOnTheListOfTheDropDownChoosesThatEntry) {
    std::vector<CString> choices{" False", " True"};
    grid.set_combo_box(1, 2, true, &choices, 10, 0);
    press_combo_button(1, 2);
    wait(0.1);
    ASSERT_NE(grid.combo_list(), nullptr);
    // The entry is chosen in the list box inside the drop-down, which is a different window from
    // the drop-down itself.
    ASSERT_TRUE(user_choose_item(grid.combo_list()->list_box().m_hWnd, 1));
    wait(0.05);
    EXPECT_EQ(grid.get_item_text(1, 2), " True");
    EXPECT_EQ(grid.combo_list(), nullptr);
}

TEST_F(ListControlKit, ADoubleClickPreviewsTheDropDownChoiceAndADisabledRowIgnoresIt) {
    std::vector<CString> choices{" False", " True"};
    grid.set_combo_box(1, 2, true, &choices, 10, 0);
    press_combo_button(1, 2);
    wait(0.1);
    ASSERT_NE(grid.combo_list(), nullptr);
    // SetCurSel does not notify the list box's parent, so the cell text changes only through the
    // double click that follows.
    grid.combo_list()->list_box().SetCurSel(1);
    // The double click falls on row 0, while the open drop-down belongs to row 1; the preview must
    // still go to the drop-down's own cell.
    CPoint at = centre(0, 0);
    grid.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
    wait(0.05);
    EXPECT_EQ(grid.get_item_text(1, 2), " True");
    EXPECT_NE(grid.combo_list(), nullptr) << "a preview keeps the drop-down";

    grid.set_enabled(2, 0, false);
    at = centre(2, 0);
    grid.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(grid.get_row_state(2) & CXListCtrl::ROW_SELECT, 0);
}

TEST_F(ListControlKit, TheThirdLossOfFocusClosesTheDropDownAsEscape) {
    std::vector<CString> choices{" False", " True"};
    grid.set_combo_box(1, 2, true, &choices, 10, 1);
    press_combo_button(1, 2);
    wait(0.1);
    ASSERT_NE(grid.combo_list(), nullptr);
    HWND drop_down = grid.combo_list()->m_hWnd;
    // The cell starts at " True" and Home previews " False", so a restored text can be told from a
    // kept preview.
    user_press_key(drop_down, VK_HOME);
    wait(0.05);
    EXPECT_EQ(grid.get_item_text(1, 2), " False");
    // After losses 1 and 2 the drop-down is still there and gets the focus back. The third loss is
    // left standing, and the old text must return before the queue runs.
    for (int loss = 1; loss <= 3; ++loss) {
        SetFocus(grid.m_hWnd);
        if (loss < 3) {
            EXPECT_NE(grid.combo_list(), nullptr);
            SetFocus(drop_down);
        }
    }
    EXPECT_EQ(grid.get_item_text(1, 2), " True");
    wait(0.05);
    EXPECT_EQ(grid.combo_list(), nullptr);
}

TEST_F(ListControlKit, InPlaceEditingCommitsAChangeAndCancelKeepsTheCell) {
    EXPECT_FALSE(grid.start_edit(0, 0)) << "editing is not allowed until the owner allows it";
    grid.editing_allowed = true;
    ASSERT_TRUE(grid.start_edit(1, 0));
    EXPECT_EQ(grid.get_row_state(1) & (CXListCtrl::ROW_SELECT | CXListCtrl::ROW_FOCUS),
              CXListCtrl::ROW_SELECT | CXListCtrl::ROW_FOCUS);
    // The typed text replaces "Height" entirely; the result is not the two joined together.
    user_type(grid.m_hWnd, "Length");
    EXPECT_TRUE(grid.end_edit(true));
    EXPECT_EQ(grid.get_item_text(1, 0), "Length");
    std::vector<notice> expected{{WM_XLISTCTRL_CELL_EDITED, 1, 0}};
    EXPECT_EQ(parent.notices, expected);

    ASSERT_TRUE(grid.start_edit(1, 0));
    user_type(grid.m_hWnd, "Breadth");
    EXPECT_FALSE(grid.end_edit(false));
    EXPECT_EQ(grid.get_item_text(1, 0), "Length");
    ASSERT_TRUE(grid.start_edit(1, 0));
    EXPECT_FALSE(grid.end_edit(true)) << "an unchanged text is no change";
    // Still the one notice from the first commit: neither the cancelled edit nor the unchanged one
    // was reported.
    EXPECT_EQ(parent.notices.size(), 1u);
    EXPECT_FALSE(grid.end_edit(true)) << "no edit in progress";
}

// Three 16-pixel images on magenta: none, clear (green square), checked (red square).
void fill_check_images(CImageList& images, CBitmap& strip) {
    strip.m_hObject = create_bitmap(48, 16);
    BITMAP_PIXELS pixels;
    get_bitmap_pixels(HBITMAP(strip.m_hObject), &pixels);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) {
            // The square covers pixels 4 to 11 of its image, and x >= 16 leaves the first image
            // empty. At y = 6, x = 5 is magenta, x = 21 green and x = 37 red.
            bool square = x % 16 >= 4 && x % 16 < 12 && y >= 4 && y < 12 && x >= 16;
            COLORREF colour = !square ? RGB(255, 0, 255) : x < 32 ? RGB(0, 255, 0) : RGB(255, 0, 0);
            // Pixels take four bytes, stored blue, green, red. Rows are stepped by the stride, and
            // the fourth byte is left as it was.
            BYTE* p = pixels.bits + y * pixels.stride + x * 4;
            p[0] = GetBValue(colour), p[1] = GetGValue(colour), p[2] = GetRValue(colour);
        }
    images.Create(16, 16, ILC_MASK | ILC_COLOR24, 3, 0);
    // Magenta becomes the transparent colour, so the first image draws nothing.
    images.Add(&strip, RGB(255, 0, 255));
}

TEST_F(ListControlKit, TheGridIsDrawnWithItsCheckMarksAndAnEmptyListSaysSo) {
    // The header is given a pointer to this list, so the list has to live through both drawings
    // below.
    CImageList images;
    CBitmap strip;
    fill_check_images(images, strip);
    grid.get_header()->SetImageList(&images);
    EXPECT_EQ(grid.get_header()->image_width, 16);
    // Deliberately set to "all checked": checking one box of three on the next line must bring it
    // back to 1, which the green pixels confirm later.
    grid.get_header()->set_item_image(1, 2);
    grid.set_checkbox(0, 1, 1);
    grid.set_bold(1, 0, true);
    grid.set_progress(2, 2, 40);
    temp_folder folder;
    std::string path = folder / "grid.png";
    ASSERT_TRUE(render_window_to_png(parent.m_hWnd, path.c_str()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);

    HBITMAP picture = render_window(parent.m_hWnd);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, picture);
    // Counts black pixels in a strip nine pixels wide around the cell's centre. The two-pixel
    // margin keeps the row's edges out, and + 10 turns grid coordinates into picture coordinates.
    auto black_pixels_in = [&](int row, int column) {
        CRect r;
        grid.GetSubItemRect(row, column, LVIR_BOUNDS, &r);
        int count = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + r.Width() / 2 - 4; x <= r.left + r.Width() / 2 + 4; ++x)
                count += GetPixel(dc, x + 10, y + 10) == RGB(0, 0, 0);
        return count;
    };
    EXPECT_GT(black_pixels_in(0, 1), 10) << "the checked box shows its mark";
    EXPECT_EQ(black_pixels_in(1, 1), 0);
    CRect title;
    grid.get_header()->GetItemRect(1, &title);
    int green = 0;
    for (int x = title.left; x < title.right; ++x)
        green += GetPixel(dc, x + 10, title.Height() / 2 + 10) == RGB(0, 255, 0);
    EXPECT_GT(green, 0) << "the header shows its clear-check image: not every row is checked";
    CRect bar;
    grid.GetSubItemRect(2, 2, LVIR_BOUNDS, &bar);
    // At 40 percent of a cell about 100 pixels wide, the bar ends near pixel 40: five pixels from
    // the left is filled, five from the right is not.
    EXPECT_EQ(GetPixel(dc, bar.left + 10 + 5, (bar.top + bar.bottom) / 2 + 10), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, bar.right + 10 - 5, (bar.top + bar.bottom) / 2 + 10), RGB(224, 224, 224));
    // The context goes first, since a bitmap cannot be deleted while it is selected into one.
    DeleteDC(dc);
    DeleteObject(picture);

    grid.delete_all_items();
    picture = render_window(parent.m_hWnd);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, picture);
    int text_pixels = 0;
    // Picture coordinates again: this band lies inside the grid, 30 to 59 pixels below its top.
    // With the rows gone, pixels differing from the window background come from the message.
    for (int y = 40; y < 70; ++y)
        for (int x = 20; x < 300; ++x) text_pixels += GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW);
    EXPECT_GT(text_pixels, 20) << "the empty list's message is drawn below the header";
    render_window_to_png(parent.m_hWnd, (folder / "empty.png").c_str());
    DeleteDC(dc);
    DeleteObject(picture);
}

// A dialog holding a grid bound to 4000, as the attribute dialogs hold theirs.
class grid_dialog : public CDialog {
public:
    CXListCtrl grid;
    // A member and not a local, because set_combo_box receives its address and the dialog outlives
    // OnInitDialog.
    std::vector<CString> choices{" Left", " Center", " Right"};
    // Remains -1 if OnOK never runs, which a count of zero checked boxes could not show.
    int checked_on_ok = -1;
    CString align_on_ok;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The control made from the template exists by now, and the grid must be attached to it
        // before columns and rows can be added.
        grid.SubclassDlgItem(4000, this);
        grid.InsertColumn(0, "Attribute", LVCFMT_LEFT, 80);
        grid.InsertColumn(1, "Total", LVCFMT_CENTER, 50);
        grid.InsertColumn(2, "Align", LVCFMT_LEFT, 90);
        for (const char* name : {"Width", "Height"}) {
            int row = grid.insert_item(grid.GetItemCount(), name);
            grid.set_checkbox(row, 1, 0);
            grid.set_combo_box(row, 2, true, &choices, 10, 0);
        }
        return TRUE;
    }
    void OnOK() override {
        // Read before the base OnOK ends the dialog; once DoModal returns, the grid window is
        // gone.
        checked_on_ok = grid.count_checked_items(1);
        align_on_ok = grid.get_item_text(1, 2);
        CDialog::OnOK();
    }
};

// Serves a grid other than the fixture's own, which click() and press_combo_button() are tied to.
// With button true it aims at the combo square, otherwise at the middle of the cell.
void press_cell(CXListCtrl& grid, int row, int column, bool button) {
    CRect r;
    grid.GetSubItemRect(row, column, LVIR_BOUNDS, &r);
    CPoint at(button ? r.right - r.Height() / 2 : (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    grid.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

TEST_F(ListControlKit, AGridInAModalDialogFollowsTheInputScript) {
    dialog_template t(WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 160, 90, "Grid test", 8, "MS Shell Dlg");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 0, 5, 5, 150, 60, 4000, WC_LISTVIEW, "");
    t.add_item(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 105, 70, 50, 14, IDOK, "Button", "OK");
    grid_dialog dialog;
    // The dialog keeps the template's address until DoModal, so t must stay alive until then.
    dialog.InitModalIndirect(t.data());
    clear_input_script();
    // The steps are queued beforehand because DoModal does not return until the dialog closes.
    // They find their window by its title, "Grid test".
    add_input_step("Grid test", [&](HWND) { press_cell(dialog.grid, 0, 1, false); });
    add_input_step("Grid test", [&](HWND) {
        press_cell(dialog.grid, 1, 2, true);
        // Only the clock moves here; the dialog's own message loop delivers the timer, so the
        // drop-down is used in the next step and not in this one.
        clock->advance(0.1);
    });
    add_input_step("Grid test", [&](HWND) {
        ASSERT_NE(dialog.grid.combo_list(), nullptr);
        HWND drop_down = dialog.grid.combo_list()->m_hWnd;
        user_press_key(drop_down, VK_END);
        user_press_key(drop_down, VK_RETURN);
        clock->advance(0.05);
    });
    add_input_step("Grid test", [](HWND window) { user_click(window, IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Zero left over shows that no step was skipped, for instance by the dialog closing early.
    EXPECT_EQ(pending_input_steps(), 0);
    EXPECT_EQ(dialog.checked_on_ok, 1);
    EXPECT_EQ(dialog.align_on_ok, " Right");
    clear_input_script();
}

}  // namespace
