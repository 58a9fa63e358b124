// Lists and trees scrolled by the user: their own scroll bars' requests and the mouse wheel
// move the rows (and a wide report's columns with its header), the scroll bar records follow,
// and a bar shows, taking its strip beside the client area, only while the content overflows.
#include <gtest/gtest.h>

#include "core/folders.h"
#include "platform/afx_listctrl.h"
#include "platform/controls.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/render_png.h"
#include "platform/tree_view.h"
#include "png_compare.h"
#include "testkit.h"

namespace {

// Feeds simulated wheel, scroll and pointer input to a list and a tree, then checks that scroll
// records, item rectangles, hit tests and painted pixels agree on where the rows lie. The fixture
// makes a popup parent before each test, and the test fills a child control through make_list or
// make_tree. Steps in a table build on one another: a step starts from the position the previous
// one left, so reordering them changes the expected numbers. Vertical positions count rows, the
// report's horizontal ones count pixels.
constexpr int control_id = 4200;
// Width in pixels of a shown vertical bar and length of its arrow buttons. Half of it, 8 pixels in
// from the right edge, gives the bar's middle line.
constexpr int bar = 16;

class ControlScrolling : public ::testing::Test {
protected:
    void SetUp() override {
        // The static result makes registration happen once per process. A second RegisterClass
        // with the same name would fail, so later tests read the stored answer.
        static bool registered = [] {
            WNDCLASS window_class;
            window_class.lpfnWndProc = DefWindowProc;
            window_class.lpszClassName = "TestScrollingParent";
            return RegisterClass(window_class);
        }();
        ASSERT_TRUE(registered);
        ASSERT_TRUE(parent.CreateEx(0, "TestScrollingParent", "scrolling", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 300, 260), nullptr, 0));
    }
    void TearDown() override {
        // Either control may be absent here: a test creates just what it needs, and the strip test
        // destroys its controls itself.
        if (list.m_hWnd) list.DestroyWindow();
        if (tree.m_hWnd) tree.DestroyWindow();
        parent.DestroyWindow();
    }

    // A failed ASSERT leaves this helper but not the test that called it. The list is 250 by 200
    // pixels, so the column widths and row count passed in decide what overflows.
    void make_list(DWORD style, int columns, int column_width, int rows) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(0, 0, 250, 200), &parent,
                                control_id));
        for (int column = 0; column < columns; ++column) {
            CString title;
            title.Format("Column %d", column);
            list.InsertColumn(column, title, LVCFMT_LEFT, column_width);
        }
        // Rows go in at the end, so a row's index equals the number in its text.
        for (int row = 0; row < rows; ++row) {
            CString text;
            text.Format("row %d", row);
            list.InsertItem(row, text);
        }
    }
    // All items are roots, so an item's number is also its row and the scroll position that puts
    // it on top.
    void make_tree(DWORD style, int items) {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 200, 150), &parent, control_id + 1));
        for (int item = 0; item < items; ++item) {
            CString text;
            text.Format("item %d", item);
            tree.InsertItem(text, TVI_ROOT, TVI_LAST);
        }
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a window
    // without a scroll record is reported as a failure here.
    static int position(HWND hwnd, int which) {
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(hwnd, which, &info));
        return info.nPos;
    }
    static int page(HWND hwnd, int which) {
        SCROLLINFO info;
        info.fMask = SIF_PAGE;
        GetScrollInfo(hwnd, which, &info);
        return int(info.nPage);
    }
    RECT row_rect(int row) {
        RECT r;
        EXPECT_TRUE(list.GetItemRect(row, &r, LVIR_BOUNDS));
        return r;
    }
    RECT cell_rect(int row, int column) {
        RECT r;
        EXPECT_TRUE(list.GetSubItemRect(row, column, LVIR_LABEL, &r));
        return r;
    }
    int hit_row(POINT point) {
        LVHITTESTINFO info;
        info.pt = point;
        return list.SubItemHitTest(&info);
    }
    // Turns the header's screen rectangle into list client coordinates, so a report scrolled
    // sideways gives a negative left edge.
    RECT header_rect() {
        RECT r;
        list.GetHeaderCtrl()->GetWindowRect(&r);
        list.ScreenToClient(&r);
        return r;
    }
    RECT client(CWnd& window) {
        RECT r;
        window.GetClientRect(&r);
        return r;
    }

    CWnd parent;
    CListCtrl list;
    CTreeCtrl tree;
};

}  // namespace

TEST_F(ControlScrolling, ALongListScrollsByLinesPagesThumbAndWheelWithinItsRows) {
    make_list(WS_VSCROLL, 2, 100, 40);
    // The header covers the top of the client area, so the first row shown begins at its lower
    // edge and not at 0.
    const int top = header_rect().bottom;
    const int height = row_rect(1).top - row_rect(0).top;
    // Integer division drops a partly visible row at the bottom: the page counts whole rows.
    const int rows_shown = (client(list).bottom - top) / height;
    EXPECT_EQ(page(list.m_hWnd, SB_VERT), rows_shown);

    struct step {
        const char* what;
        int request;  // -1 for the wheel
        int value;    // thumb row or wheel notches
        int first_row;
    };
    // A wheel notch moves three rows: from 22 one notch towards the user gives 25, then two
    // notches away give 19. The last possible first row is 40 - rows_shown, which leaves the final
    // page full, so row 39 as a thumb position is pulled back to it.
    const step steps[] = {
        {"line down", SB_LINEDOWN, 0, 1},
        {"page down", SB_PAGEDOWN, 0, 1 + rows_shown},
        {"line up", SB_LINEUP, 0, rows_shown},
        {"thumb", SB_THUMBTRACK, 20, 20},
        {"thumb let go", SB_THUMBPOSITION, 22, 22},
        {"wheel towards the user", -1, -1, 25},
        {"wheel away", -1, 2, 19},
        {"bottom", SB_BOTTOM, 0, 40 - rows_shown},
        {"past the bottom", SB_PAGEDOWN, 0, 40 - rows_shown},
        {"thumb past the end", SB_THUMBPOSITION, 39, 40 - rows_shown},
        {"wheel past the top", -1, 20, 0},
        {"past the top", SB_LINEUP, 0, 0},
        {"page down from the top", SB_PAGEDOWN, 0, rows_shown},
        {"top again", SB_TOP, 0, 0},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        // Both helpers must report success even for a request that cannot move any further, such
        // as a line up at the top.
        ASSERT_TRUE(s.request < 0 ? user_wheel(list.m_hWnd, s.value)
                                  : user_scroll(list.m_hWnd, SB_VERT, s.request, s.value));
        EXPECT_EQ(position(list.m_hWnd, SB_VERT), s.first_row);
        EXPECT_EQ(row_rect(s.first_row).top, top);
        // Hit testing has to follow the scrolling too: the middle of the top row finds the first
        // row, and the last pixel of the last whole row finds the end of the page.
        EXPECT_EQ(hit_row(POINT{10, top + height / 2}), s.first_row);
        EXPECT_EQ(hit_row(POINT{10, top + rows_shown * height - 1}), s.first_row + rows_shown - 1);
    }
    // A window without the bar is not scrolled through it.
    EXPECT_FALSE(user_scroll(list.m_hWnd, SB_HORZ, SB_LINEDOWN, 0));
}

TEST_F(ControlScrolling, AWideReportScrollsItsColumnsAndHeaderSideways) {
    // The columns add up to 21 * 60 = 1260 pixels. Three rows need no vertical bar, so the client
    // area keeps its full width of 250.
    make_list(WS_HSCROLL | WS_VSCROLL, 21, 60, 3);
    const int width = client(list).right;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list.m_hWnd, SB_HORZ, &info));
    // The range's upper end is inclusive, hence 1259 for 1260 pixels of columns.
    EXPECT_EQ(info.nMax, 21 * 60 - 1);
    EXPECT_EQ(int(info.nPage), width);
    EXPECT_GE(cell_rect(0, 20).left, width);

    struct step {
        const char* what;
        int request;
        int thumb;
        int offset;
    };
    // The largest offset puts the right edge of the last column on the client's right edge: 1260 -
    // 250 = 1010.
    const int last = 21 * 60 - width;
    // A line is 8 pixels and a page is the client width, so the first three steps give 8, 258 and
    // 250. A thumb request of 5000 is clamped to 1010.
    const step steps[] = {
        {"line right", SB_LINERIGHT, 0, 8},
        {"page right", SB_PAGERIGHT, 0, 8 + width},
        {"line left", SB_LINELEFT, 0, width},
        {"thumb", SB_THUMBTRACK, 500, 500},
        {"right end", SB_BOTTOM, 0, last},
        {"past the right end", SB_LINERIGHT, 0, last},
        {"left end", SB_TOP, 0, 0},
        {"past the left end", SB_PAGELEFT, 0, 0},
        {"right end again", SB_THUMBPOSITION, 5000, last},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(user_scroll(list.m_hWnd, SB_HORZ, s.request, s.thumb));
        EXPECT_EQ(position(list.m_hWnd, SB_HORZ), s.offset);
        // Column 20 starts 1200 pixels into the content, so at the far right end its cell begins
        // at 1200 - 1010 = 190.
        EXPECT_EQ(cell_rect(1, 20).left, 20 * 60 - s.offset);
        EXPECT_EQ(row_rect(1).left, -s.offset);
        EXPECT_EQ(header_rect().left, -s.offset);
        // The header window moves left with the columns but must still reach the client's right
        // edge, or a gap would open there.
        EXPECT_EQ(header_rect().right, width);
    }
    // The last column is in view; its header item lies over it and a click there finds the cell.
    RECT cell = cell_rect(1, 20);
    EXPECT_EQ(cell.right, width);
    RECT title;
    ASSERT_TRUE(list.GetHeaderCtrl()->GetItemRect(20, &title));
    // Header item rectangles are relative to the header window, so its own negative left edge is
    // added before comparing with the cell.
    EXPECT_EQ(header_rect().left + title.left, cell.left);
    LVHITTESTINFO hit;
    hit.pt = POINT{cell.left + 5, (cell.top + cell.bottom) / 2};
    EXPECT_EQ(list.SubItemHitTest(&hit), 1);
    EXPECT_EQ(hit.iSubItem, 20);

    // LVM_SCROLL moves by pixels.
    EXPECT_TRUE(list.SendMessage(LVM_SCROLL, WPARAM(-100), 0));
    // From 1010 a move of -100 gives 910, and the header follows to -910.
    EXPECT_EQ(position(list.m_hWnd, SB_HORZ), last - 100);
    EXPECT_EQ(header_rect().left, 100 - last);
}

TEST_F(ControlScrolling, ATreeScrollsByTheWheelAndItsBar) {
    make_tree(WS_VSCROLL | TVS_HASBUTTONS, 30);
    RECT first;
    const int rows_shown = page(tree.m_hWnd, SB_VERT);
    // With a page of one row or none the page and end positions checked below would say little, so
    // the test stops here.
    ASSERT_GT(rows_shown, 1);
    auto first_visible = [&] { return tree.GetItemText(tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE)); };

    // Two notches of three rows put item 6 on top.
    ASSERT_TRUE(user_wheel(tree.m_hWnd, -2));
    EXPECT_EQ(first_visible(), "item 6");
    EXPECT_EQ(position(tree.m_hWnd, SB_VERT), 6);
    HTREEITEM sixth = tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    ASSERT_TRUE(tree.GetItemRect(sixth, &first, FALSE));
    EXPECT_EQ(first.top, 0);
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(POINT{20, 1}, &flags), sixth);

    // A hundred notches ask for 300 rows, far more than there are; the position stops where the
    // last page is full.
    ASSERT_TRUE(user_wheel(tree.m_hWnd, -100));
    EXPECT_EQ(position(tree.m_hWnd, SB_VERT), 30 - rows_shown);
    ASSERT_TRUE(user_scroll(tree.m_hWnd, SB_VERT, SB_PAGEUP, 0));
    EXPECT_EQ(position(tree.m_hWnd, SB_VERT), 30 - 2 * rows_shown);
    ASSERT_TRUE(user_scroll(tree.m_hWnd, SB_VERT, SB_THUMBTRACK, 4));
    EXPECT_EQ(first_visible(), "item 4");
    // Three notches up are nine rows, more than the four above the top row, so the position stops
    // at 0.
    ASSERT_TRUE(user_wheel(tree.m_hWnd, 3));
    EXPECT_EQ(first_visible(), "item 0");
}

TEST_F(ControlScrolling, TheBarStripIsTakenOnlyWhileTheContentOverflows) {
    struct bar_case {
        const char* what;
        bool tree;
        DWORD style;
        int count;
        bool shown;
    };
    // Overflow decides, not the creation style: a long list made without WS_VSCROLL still gets its
    // bar, and a short one made with it has none. The no-scroll styles keep the bar away even when
    // the rows overflow.
    const bar_case cases[] = {
        {"long list", false, WS_VSCROLL, 40, true},
        {"short list", false, WS_VSCROLL, 3, false},
        {"long list without scrolling", false, WS_VSCROLL | LVS_NOSCROLL, 40, false},
        {"long list without the style", false, 0, 40, true},
        {"long tree", true, WS_VSCROLL, 40, true},
        {"short tree", true, WS_VSCROLL, 3, false},
        {"long tree without scrolling", true, WS_VSCROLL | TVS_NOSCROLL, 40, false},
    };
    for (const bar_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two arms have different types, so one is cast to the common base and the other
        // converts to it.
        CWnd& control = c.tree ? static_cast<CWnd&>(tree) : list;
        if (c.tree)
            make_tree(c.style, c.count);
        else
            make_list(c.style, 1, 250, c.count);
        RECT window;
        control.GetWindowRect(&window);
        const int width = window.right - window.left, height = window.bottom - window.top;
        // The window's style bit itself follows the bar, so it can differ from the style passed at
        // creation.
        EXPECT_EQ(bool(control.GetStyle() & WS_VSCROLL), c.shown);
        // For the list this is 250 - 16 = 234 with a bar and 250 without, for the tree 184 or 200.
        EXPECT_EQ(client(control).right, width - (c.shown ? bar : 0));
        if (c.tree) {
            RECT row;
            ASSERT_TRUE(tree.GetItemRect(tree.GetNextItem(nullptr, TVGN_ROOT), &row, FALSE));
            EXPECT_EQ(row.right, client(tree).right);
        } else {
            EXPECT_EQ(header_rect().right, client(list).right);
            EXPECT_EQ(hit_row(POINT{client(list).right - 1, header_rect().bottom + 2}), 0)
                << "the list's one column spans what it shows";
        }
        // A point on the bar is the bar's, not a row's.
        POINT on_bar{window.right - bar / 2, window.top + height / 2};
        // WM_NCHITTEST takes screen coordinates, which is why the point is built from the window
        // rectangle.
        EXPECT_EQ(control.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(on_bar.x, on_bar.y)), c.shown ? HTVSCROLL : HTCLIENT);
        HBITMAP shown = render_window(control.m_hWnd);
        BITMAP_PIXELS pixels;
        ASSERT_TRUE(get_bitmap_pixels(shown, &pixels));
        // The lower arrow button's face, just inside its edge.
        const BYTE* p = pixels.bits + (height - 4) * pixels.stride + (width - bar / 2) * 4;
        // Pixels are stored blue, green, red, so the bytes are turned round for RGB. Without a bar
        // the same spot shows content, which must not have the button colour.
        EXPECT_EQ(RGB(p[2], p[1], p[0]) == GetSysColor(COLOR_BTNFACE), c.shown);
        DeleteObject(shown);
        // The same wrapper object and control id serve the next case, so the window has to go
        // first.
        control.DestroyWindow();
    }
}

TEST_F(ControlScrolling, ThePointerWorksAListsOwnScrollBar) {
    make_list(WS_VSCROLL, 1, 200, 40);
    const int rows_shown = page(list.m_hWnd, SB_VERT);
    RECT window;
    list.GetWindowRect(&window);
    // The bar runs down the right edge: arrows of 16 pixels at both ends, the thumb at the top.
    const int x = window.right - bar / 2;
    auto first_row = [&] { return position(list.m_hWnd, SB_VERT); };
    struct press_case {
        const char* what;
        POINT at;
        int first_row;
    };
    // The clicks run in order: one line down, one back, a page down, a page back. The last point
    // lies 4 pixels below the upper arrow, which is track once the page down has moved the thumb
    // away.
    const press_case cases[] = {
        {"the lower arrow", POINT{x, window.bottom - 4}, 1},
        {"the upper arrow", POINT{x, window.top + 4}, 0},
        {"the track below the thumb", POINT{x, window.bottom - 30}, rows_shown},
        {"the track above the thumb", POINT{x, window.top + 20}, 0},
    };
    for (const press_case& c : cases) {
        SCOPED_TRACE(c.what);
        user_click_at(c.at);
        EXPECT_EQ(first_row(), c.first_row);
        EXPECT_EQ(row_rect(c.first_row).top, header_rect().bottom);
        // A click must give up the mouse capture when the button comes up, or later pointer input
        // would still go to the list.
        EXPECT_EQ(GetCapture(), nullptr);
    }
    // Dragging the thumb to the bottom shows the last rows; back to the top the first.
    user_drag(POINT{x, window.top + bar + 2}, POINT{x, window.bottom + 40});
    EXPECT_EQ(first_row(), 40 - rows_shown);
    // At the end of the range the thumb rests on the lower arrow, so 2 pixels above that arrow
    // grabs it.
    user_drag(POINT{x, window.bottom - bar - 2}, POINT{x, window.top - 40});
    EXPECT_EQ(first_row(), 0);
    // Holding the lower arrow scrolls on by itself, on the clock.
    manual_clock& clock = testkit::use_manual_clock();
    // The press itself scrolls one row at once; the 0.3 seconds and then the 0.05 that follow add
    // one repeat each, giving 3.
    user_pointer_press(POINT{x, window.bottom - 4});
    EXPECT_EQ(first_row(), 1);
    clock.advance(0.3);
    pump_messages();
    clock.advance(0.05);
    pump_messages();
    EXPECT_EQ(first_row(), 3);
    user_pointer_release(POINT{x, window.bottom - 4});
    // A whole second after the release brings no further repeat, so the timer has stopped.
    clock.advance(1);
    pump_messages();
    EXPECT_EQ(first_row(), 3);
    // The clock is shared with other tests, so the real one is put back.
    testkit::use_real_clock();
    // A click under the header picks the first row shown.
    user_click_at(POINT{window.left + 50, window.top + header_rect().bottom + 3});
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
}

TEST_F(ControlScrolling, APressedArrowLooksPressedUntilLetGo) {
    make_list(WS_VSCROLL, 1, 200, 40);
    RECT window;
    list.GetWindowRect(&window);
    POINT arrow{window.right - bar / 2, window.bottom - 4};
    user_pointer_press(arrow);
    const std::string rendered = std::string(get_temporary_directory().c_str()) + "pressed_scroll_arrow.png";
    const std::string reference = source_path("tests/fixtures/controls/pressed_scroll_arrow.png");
    ASSERT_TRUE(render_window_to_png(list.m_hWnd, rendered.c_str()));
    // With the variable set, the fresh picture replaces the reference, and the comparison below
    // then passes against itself.
    if (getenv("QUIMBELORN_UPDATE_REFERENCE_IMAGES")) render_window_to_png(list.m_hWnd, reference.c_str());
    EXPECT_LT(differing_share(rendered, reference, 40), 0.01) << "rendered: " << rendered;
    // Let go beside it: the arrow comes up and nothing more scrolls.
    user_pointer_release(POINT{window.left + 5, window.bottom - 4});
    ASSERT_TRUE(render_window_to_png(list.m_hWnd, rendered.c_str()));
    // The released arrow must look different from the pressed reference, by however small a share.
    EXPECT_GT(differing_share(rendered, reference, 40), 0.0);
    // The single row comes from the press; the release adds nothing.
    EXPECT_EQ(position(list.m_hWnd, SB_VERT), 1);
}

TEST_F(ControlScrolling, ATreeScrollsByItsBarUnderThePointer) {
    make_tree(TVS_HASBUTTONS, 30);
    RECT window;
    tree.GetWindowRect(&window);
    ASSERT_TRUE(tree.GetStyle() & WS_VSCROLL) << "a standard tree shows its bar when the rows overflow";
    const int rows_shown = page(tree.m_hWnd, SB_VERT);
    // Thirty pixels above the bottom is track between thumb and arrow, so the click moves one
    // page.
    user_click_at(POINT{window.right - bar / 2, window.bottom - 30});
    EXPECT_EQ(position(tree.m_hWnd, SB_VERT), rows_shown);
    CString expected;
    expected.Format("item %d", rows_shown);
    EXPECT_EQ(tree.GetItemText(tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE)), expected);
}
