// List views by view: the header only in report view, a long list scrolled to bring a row
// into view, icons laid out left to right on the icon spacing, and deleting columns.
#include <gtest/gtest.h>

#include "platform/afx_listctrl.h"
#include "platform/input_script.h"
#include "platform/render_png.h"

namespace {

constexpr int list_id = 4100;

class ListView : public ::testing::Test {
protected:
    // The sizes fixed here carry through the tests: the 250 pixel list width sets how many icons
    // fit on a line, and the 120 pixel first column decides where a colour can be sampled.
    void SetUp() override {
        // A window class name can be registered only once in a process, while SetUp runs for each
        // test. The static keeps the first result, so later tests reuse the class instead of
        // failing on a second registration.
        static bool registered = [] {
            WNDCLASS window_class;
            window_class.lpfnWndProc = DefWindowProc;
            window_class.lpszClassName = "TestListViewParent";
            return RegisterClass(window_class);
        }();
        ASSERT_TRUE(registered);
        ASSERT_TRUE(parent.CreateEx(0, "TestListViewParent", "list", WS_POPUP | WS_VISIBLE, CRect(0, 0, 260, 240),
                                    nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 250, 200), &parent,
                                list_id));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Size", LVCFMT_LEFT, 60);
    }
    void TearDown() override {
        list.DestroyWindow();
        parent.DestroyWindow();
    }

    // Rows go in at their own index, which appends them only when the list starts empty. Row 3
    // reads "row 3" in the first column and "row 3 size" in the second.
    void add_rows(int count) {
        for (int row = 0; row < count; ++row) {
            CString text;
            text.Format("row %d", row);
            list.InsertItem(row, text);
            list.SetItemText(row, 1, text + " size");
        }
    }
    // The rectangle is in the list's client coordinates, so it moves with scrolling.
    RECT item_rect(int row) {
        RECT r;
        EXPECT_TRUE(list.GetItemRect(row, &r, LVIR_BOUNDS));
        return r;
    }
    void set_view(DWORD view) { list.ModifyStyle(LVS_TYPEMASK, view); }
    // The header lies at the top of the list, so its height is also the y where the items start.
    // GetWindowRect gives screen coordinates, which is why the height is taken as a difference. A
    // hidden header takes no room and gives 0.
    int header_bottom() {
        CHeaderCtrl* header = list.GetHeaderCtrl();
        if (!header->IsWindowVisible()) return 0;
        RECT r;
        header->GetWindowRect(&r);
        return r.bottom - r.top;
    }
    // The first row wholly inside the item area, and the last.
    std::pair<int, int> shown_rows() {
        RECT client;
        list.GetClientRect(&client);
        // Both stay -1 when no row fits whole.
        int first = -1, last = -1;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            RECT r = item_rect(row);
            // A row cut by the header or by the bottom edge does not count, so a scroll that is
            // off by part of a row changes the result.
            if (r.top < header_bottom() || r.bottom > client.bottom) continue;
            if (first < 0) first = row;
            last = row;
        }
        return {first, last};
    }

    CWnd parent;
    CListCtrl list;
};

}  // namespace

TEST_F(ListView, TheHeaderShowsInReportViewOnlyAndTheItemsStartBelowIt) {
    add_rows(3);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    struct view_case {
        DWORD view;
        bool header_shown;
    };
    for (const view_case& c : {view_case{LVS_ICON, false}, view_case{LVS_REPORT, true}, view_case{LVS_LIST, false},
                               view_case{LVS_REPORT | LVS_NOCOLUMNHEADER, false}}) {
        // The view bits and the no-header bit are cleared together before the new ones are set, so
        // no case inherits a flag from the one before. The last case is a report view too, but
        // with its header turned off.
        list.ModifyStyle(LVS_TYPEMASK | LVS_NOCOLUMNHEADER, c.view);
        EXPECT_EQ(bool(header->IsWindowVisible()), c.header_shown) << c.view;
        RECT header_rect;
        header->GetWindowRect(&header_rect);
        EXPECT_EQ(item_rect(0).top, c.header_shown ? header_rect.bottom - header_rect.top : 0) << c.view;
    }
}

TEST_F(ListView, EnsureVisibleScrollsALongListTheLeastThatShowsTheRow) {
    add_rows(60);
    const std::pair<int, int> first_page = shown_rows();
    ASSERT_EQ(first_page.first, 0);
    // The page is measured, not fixed, because the row height is not set by the test. The first
    // shown row is 0, so the last index plus one is the count of whole rows.
    const int page = first_page.second + 1;
    // A short page keeps the jumps below real: with 20 rows or more, row 10 would already be on
    // the first page and the targets would lie too close together.
    ASSERT_LT(page, 20);

    // Down: the row becomes the last one shown; up: the first one; a shown row stays put.
    struct scroll_case {
        int row;
        BOOL partly;
        std::pair<int, int> shown;
    };
    // The cases run in order, each starting where the last one left the list. With a page of 10,
    // row 40 shows 31 to 40, row 35 is already there and changes nothing, row 10 shows 10 to 19,
    // row 59 shows 50 to 59, and row 0 shows 0 to 9.
    for (const scroll_case& c : {scroll_case{40, FALSE, {41 - page, 40}}, scroll_case{35, FALSE, {41 - page, 40}},
                                 scroll_case{10, FALSE, {10, 9 + page}}, scroll_case{59, TRUE, {60 - page, 59}},
                                 scroll_case{0, FALSE, {0, page - 1}}}) {
        EXPECT_TRUE(list.EnsureVisible(c.row, c.partly));
        EXPECT_EQ(shown_rows(), c.shown) << c.row;
    }
    // Sixty rows end at index 59, so 60 is the first index that must be refused.
    EXPECT_FALSE(list.EnsureVisible(60, FALSE));

    // Five rows and half of the sixth: showing the sixth in part is enough when asked so.
    const int row_height = item_rect(0).bottom - item_rect(0).top;
    list.MoveWindow(0, 0, 250, header_bottom() + 5 * row_height + row_height / 2);
    EXPECT_TRUE(list.EnsureVisible(5, TRUE));
    EXPECT_EQ(shown_rows(), std::make_pair(0, 4));
    EXPECT_TRUE(list.EnsureVisible(5, FALSE));
    EXPECT_EQ(shown_rows(), std::make_pair(1, 5));

    // Clicks land on the rows where they are shown; the user's choice scrolls first.
    ASSERT_TRUE(user_choose(parent.m_hWnd, list_id, 50));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 50);
    EXPECT_EQ(shown_rows().second, 50);
    RECT r = item_rect(50);
    EXPECT_EQ(list.HitTest(POINT{10, (r.top + r.bottom) / 2}), 50);

    // The list is still scrolled down here. The offset must go with the items, or the new row 0
    // would lie above the visible area.
    list.DeleteAllItems();
    add_rows(3);
    EXPECT_EQ(item_rect(0).top, header_bottom()) << "an emptied list starts at its top";
}

TEST_F(ListView, IconsLieLeftToRightOnTheSpacingGridAndWrap) {
    CImageList images;
    images.Create(66, 66, ILC_COLOR24, 0, 1);
    images.SetImageCount(20);
    list.SetImageList(&images, LVSIL_NORMAL);
    set_view(LVS_ICON);
    for (int row = 0; row < 20; ++row) list.InsertItem(row, "");
    // The call returns the spacing it replaces: 66 pixels of image and 8 of margin make 74.
    const CSize before = list.SetIconSpacing(68, 68);
    EXPECT_EQ(before.cx, 74) << "the images' size and a margin";

    // 250 pixels hold three cells of 68.
    struct place {
        int row, left, top;
    };
    for (const place& p : {place{0, 0, 0}, place{1, 68, 0}, place{2, 136, 0}, place{3, 0, 68}, place{7, 68, 136}}) {
        RECT r = item_rect(p.row);
        EXPECT_EQ(r.left, p.left) << p.row;
        EXPECT_EQ(r.top, p.top) << p.row;
        EXPECT_EQ(r.right - r.left, 68) << p.row;
        EXPECT_EQ(r.bottom - r.top, 68) << p.row;
    }
    // Twenty icons, three to a line, need seven lines, the last holding two.
    const CSize needed = list.ApproximateViewRect();
    EXPECT_EQ(needed.cx, 3 * 68);
    EXPECT_EQ(needed.cy, 7 * 68);

    // The last line of a long icon list scrolls into view.
    EXPECT_TRUE(list.EnsureVisible(19, FALSE));
    RECT client;
    list.GetClientRect(&client);
    // Scrolling down stops as soon as the last line touches the bottom edge. Item 19 is the second
    // on its line, hence the left of 68.
    EXPECT_EQ(item_rect(19).bottom, client.bottom);
    EXPECT_EQ(item_rect(19).left, 68);

    // With border select the selected picture is framed in the highlight colour.
    list.SetExtendedStyle(LVS_EX_BORDERSELECT);
    // Items 3 and 4 are on the second line, so the list must be back at its top for their pixels
    // to be in the picture.
    list.EnsureVisible(0, FALSE);
    list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    list.SetFocus();
    HBITMAP shown = render_window(list.m_hWnd);
    BITMAP_PIXELS pixels;
    ASSERT_TRUE(get_bitmap_pixels(shown, &pixels));
    // Each pixel takes four bytes, stored blue, green, red, so the bytes are turned round for RGB.
    auto colour = [&](int x, int y) {
        const BYTE* p = pixels.bits + y * pixels.stride + x * 4;
        return RGB(p[2], p[1], p[0]);
    };
    const RECT selected = item_rect(4);
    // The samples lie on the left and bottom edges of the cell, where the frame is drawn, not
    // inside the picture. The unselected item 3 gives the contrast at the same place on its own
    // edge.
    EXPECT_EQ(colour(selected.left, selected.top + 30), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(colour(selected.left + 30, selected.bottom - 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_NE(colour(item_rect(3).left, item_rect(3).top + 30), GetSysColor(COLOR_HIGHLIGHT));
    DeleteObject(shown);
    // The image list is local to this test while the control lives until TearDown, so the control
    // lets go of it before it is destroyed.
    list.SetImageList(nullptr, LVSIL_NORMAL);
}

TEST_F(ListView, DeletingAColumnTakesItsTextsAndKeepsTheItems) {
    list.InsertColumn(2, "Kind", LVCFMT_LEFT, 50);
    add_rows(2);
    // Only row 1 has a text in the third column. It serves as the marker that is followed through
    // the deletions.
    list.SetItemText(1, 2, "kind");
    // With "Size" gone, "Kind" moves from index 2 to index 1 and its texts must move along. Two
    // columns are left, so index 2 is out of range below.
    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 0), "row 1");
    EXPECT_EQ(list.GetItemText(1, 1), "kind");
    EXPECT_FALSE(list.DeleteColumn(2));
    // The first call removes "Name", which makes "kind" the first text of row 1. The second
    // removes the last column, and that text stays readable at index 0 although no column shows
    // it.
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_FALSE(list.DeleteColumn(0));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 0), "kind") << "the first text stays with the last column gone";
}

TEST_F(ListView, AReportViewShowsItsSelectionWithoutTheFocusWhenItsStyleAsks) {
    struct focus_case {
        bool show_always;
        bool focused;
        int colour_index;  // -1: the window colour, nothing marked
    } cases[] = {
        {true, true, COLOR_HIGHLIGHT},
        {true, false, COLOR_BTNFACE},
        {false, true, COLOR_HIGHLIGHT},
        {false, false, -1},
    };
    add_rows(3);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    for (const focus_case& c : cases) {
        // The first argument is removed and the second added. One of them is 0 in each case, so
        // the style is set outright whatever the case before left.
        list.ModifyStyle(c.show_always ? 0 : DWORD(LVS_SHOWSELALWAYS), c.show_always ? DWORD(LVS_SHOWSELALWAYS) : 0);
        if (c.focused)
            list.SetFocus();
        else
            parent.SetFocus();
        HBITMAP shown = render_window(list.m_hWnd);
        BITMAP_PIXELS pixels;
        ASSERT_TRUE(get_bitmap_pixels(shown, &pixels));
        const RECT row = item_rect(1);
        // The sample is 100 pixels in, still within the 120 pixel first column but to the right of
        // the short text "row 1", so it reads the background and not a letter.
        const BYTE* p = pixels.bits + ((row.top + row.bottom) / 2) * pixels.stride + (row.left + 100) * 4;
        COLORREF expected = GetSysColor(c.colour_index < 0 ? COLOR_WINDOW : c.colour_index);
        EXPECT_EQ(RGB(p[2], p[1], p[0]), expected) << c.show_always << c.focused;
        DeleteObject(shown);
    }
}
