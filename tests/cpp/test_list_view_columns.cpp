// The columns of a list view in their display order: the user drags a title to another
// place, the parent may refuse the drag or the change of an item, the order arrays, and
// the cells painted where their titles stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/afx_listctrl.h"
#include "platform/cursor.h"
#include "platform/input_events.h"
#include "platform/input_script.h"
#include "platform/render_png.h"

namespace {

// The parts of a header notification that the tests compare, copied out because the structures
// behind the message are only borrowed while it is handled.
struct header_notice {
    UINT code;
    int item;
    int order;  // -1 when the notice carries none
    bool operator==(const header_notice& other) const {
        return code == other.code && item == other.item && order == other.order;
    }
};

struct parent_record {
    std::vector<header_notice> notices;
    std::vector<int> painted_columns;  // the first row's cells, in painting order
    std::vector<LONG> painted_lefts;
    // Zero refuses nothing, since none of the recorded codes is zero.
    UINT refused_code = 0;
};

// The window procedure is a plain function and cannot reach the fixture, so the two share this one
// object.
parent_record& record() {
    static parent_record r;
    return r;
}

LRESULT parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != WM_NOTIFY) return DefWindowProc(hwnd, message, wparam, lparam);
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->code == NM_CUSTOMDRAW) {
        auto* draw = reinterpret_cast<const NMLVCUSTOMDRAW*>(lparam);
        // This answer asks for a further notice for what is drawn inside the list. Without it the
        // procedure would see only the start of the painting and record no cells.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw->nmcd.dwItemSpec == 0) {
            record().painted_columns.push_back(draw->iSubItem);
            record().painted_lefts.push_back(draw->nmcd.rc.left);
        }
        return CDRF_DODEFAULT;
    }
    const UINT recorded[] = {HDN_BEGINDRAG, HDN_ENDDRAG,   HDN_ITEMCHANGING,   HDN_ITEMCLICK,
                             HDN_BEGINTRACK, HDN_ENDTRACK, HDN_DIVIDERDBLCLICK};
    // Other notifications get 0, the answer that lets things go on, and leave no trace in the
    // record.
    if (std::find(std::begin(recorded), std::end(recorded), header->code) == std::end(recorded)) return 0;
    const NMHEADER* notice = reinterpret_cast<const NMHEADER*>(lparam);
    // The order field means something only when the mask says so, and a notice may come without an
    // item at all. Both cases are recorded as -1.
    bool ordered = notice->pitem && (notice->pitem->mask & HDI_ORDER);
    record().notices.push_back(header_notice{header->code, notice->iItem, ordered ? notice->pitem->iOrder : -1});
    // A nonzero answer refuses the action. The notice is recorded first, so a refused step still
    // shows up in the list.
    return header->code == record().refused_code;
}

constexpr int list_id = 4000;

class ListViewColumns : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = [] {
            WNDCLASS window_class;
            window_class.lpfnWndProc = parent_proc;
            window_class.lpszClassName = "TestColumnParent";
            return RegisterClass(window_class);
        }();
        ASSERT_TRUE(registered);
        // The record outlives each test, so it is emptied before the windows exist and can send
        // anything to it.
        record() = parent_record();
        parent = CreateWindowEx(0, "TestColumnParent", "columns", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, 0,
                                nullptr, nullptr);
        list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 400, 200, parent,
                              UINT_PTR(list_id), nullptr, nullptr);
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_HEADERDRAGDROP);
        // The widths all differ, so the left edges alone tell the columns' order apart.
        const int widths[] = {50, 60, 70, 80};
        for (int column = 0; column < 4; ++column) {
            LVCOLUMN entry;
            entry.mask = LVCF_WIDTH;
            entry.cx = widths[column];
            SendMessage(list, LVM_INSERTCOLUMN, WPARAM(column), LPARAM(&entry));
        }
        // One row is enough: it gives left_of a cell to measure and the painting test a first row
        // to draw.
        LVITEM row;
        SendMessage(list, LVM_INSERTITEM, 0, LPARAM(&row));
        header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER));
    }
    void TearDown() override { DestroyWindow(parent); }

    // The position in the array is the place on screen and the value is the column shown there.
    // The helper asks for exactly four columns; the -1 filling makes an entry that was not written
    // stand out.
    std::vector<int> order() {
        std::vector<int> columns(4, -1);
        EXPECT_TRUE(SendMessage(list, LVM_GETCOLUMNORDERARRAY, 4, LPARAM(columns.data())));
        return columns;
    }
    void set_order(std::vector<int> columns) {
        ASSERT_TRUE(SendMessage(list, LVM_SETCOLUMNORDERARRAY, WPARAM(columns.size()), LPARAM(columns.data())));
    }
    std::vector<header_notice> drag_notices() {
        std::vector<header_notice> drags;
        for (const header_notice& n : record().notices)
            if (n.code == HDN_BEGINDRAG || n.code == HDN_ENDDRAG) drags.push_back(n);
        return drags;
    }
    int left_of(int column) {
        // The message reads its input from the same rectangle it fills: left holds the part that
        // is wanted and top the column.
        RECT r{LVIR_LABEL, column, 0, 0};
        SendMessage(list, LVM_GETSUBITEMRECT, 0, LPARAM(&r));
        return r.left;
    }

    HWND parent = nullptr;
    HWND list = nullptr;
    HWND header = nullptr;
};

}  // namespace

TEST_F(ListViewColumns, DraggingATitleMovesItsColumnToWhereItIsDropped) {
    struct drag_case {
        int from, to;
        std::vector<int> order;
    };
    // The title is taken out first and then put in at its new place. Dragging 1 to 3 leaves 0, 2,
    // 3 and then gives 0, 2, 3, 1. A title dropped on itself changes nothing but still sends both
    // notices.
    const drag_case cases[] = {
        {3, 1, {0, 3, 1, 2}},
        {1, 3, {0, 2, 3, 1}},
        {1, 0, {1, 0, 2, 3}},
        {2, 2, {0, 1, 2, 3}},
    };
    for (const drag_case& c : cases) {
        // Starting from the plain order makes a column's index equal to its place, which is why
        // the same number serves as item and as order in the begin notice.
        set_order({0, 1, 2, 3});
        record().notices.clear();
        ASSERT_TRUE(user_drag_header(parent, list_id, c.from, c.to));
        EXPECT_EQ(order(), c.order) << "from " << c.from << " to " << c.to;
        // The begin notice carries the place the title leaves, the end notice the place where it
        // lands.
        EXPECT_EQ(drag_notices(), (std::vector<header_notice>{{HDN_BEGINDRAG, c.from, c.from},
                                                               {HDN_ENDDRAG, c.from, c.to}}));
        EXPECT_EQ(record().notices.size(), 2u) << "a drag is no click";
        HDITEM item;
        item.mask = HDI_ORDER;
        ASSERT_TRUE(SendMessage(header, HDM_GETITEM, WPARAM(c.from), LPARAM(&item)));
        EXPECT_EQ(item.iOrder, c.to);
        // The reverse lookup, from place to column, has to agree with the item's own order.
        EXPECT_EQ(SendMessage(header, HDM_ORDERTOINDEX, WPARAM(c.to)), c.from);
    }
    set_order({0, 3, 1, 2});
    // In this order the widths are 50, 80, 60 and 70, so the columns start at 0, 50, 130 and 190.
    EXPECT_EQ(std::vector<int>({left_of(0), left_of(3), left_of(1), left_of(2)}), std::vector<int>({0, 50, 130, 190}));
}

TEST_F(ListViewColumns, TheParentRefusesADragOrTheChangeOfAnItem) {
    // A refusal at the end comes after the drag has run, so both notices are sent and only the new
    // order is dropped.
    record().refused_code = HDN_ENDDRAG;
    ASSERT_TRUE(user_drag_header(parent, list_id, 3, 1));
    EXPECT_EQ(order(), std::vector<int>({0, 1, 2, 3})) << "the drop was refused";
    EXPECT_EQ(drag_notices().size(), 2u);

    // A new record clears the notices and the refusal of the step before.
    record() = parent_record();
    record().refused_code = HDN_BEGINDRAG;
    ASSERT_TRUE(user_drag_header(parent, list_id, 3, 1));
    EXPECT_EQ(order(), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(drag_notices(), (std::vector<header_notice>{{HDN_BEGINDRAG, 3, 3}})) << "no drag, so no end of one";

    record() = parent_record();
    record().refused_code = HDN_ITEMCHANGING;
    // A width set by message asks the parent as well. Column 2 keeps its 70 pixels, and the notice
    // has no order because only the width was to change.
    EXPECT_FALSE(SendMessage(list, LVM_SETCOLUMNWIDTH, 2, 120));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 2), 70);
    EXPECT_EQ(record().notices, (std::vector<header_notice>{{HDN_ITEMCHANGING, 2, -1}}));

    record() = parent_record();
    // The first parameter selects the style bit and the second gives its new value, so this turns
    // header dragging off and leaves the other extended styles alone.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, 0);
    ASSERT_TRUE(user_drag_header(parent, list_id, 3, 1));
    EXPECT_EQ(order(), std::vector<int>({0, 1, 2, 3})) << "titles move only with header drag-and-drop";
    EXPECT_TRUE(record().notices.empty());
}

TEST_F(ListViewColumns, OrderArraysAreCheckedAndFollowInsertedAndDeletedColumns) {
    // The first array names column 1 twice and leaves out 2; the second covers three of the four
    // columns. Neither may change the order, not even in part.
    std::vector<int> duplicate{0, 1, 1, 3}, short_array{0, 1, 2};
    EXPECT_FALSE(SendMessage(list, LVM_SETCOLUMNORDERARRAY, 4, LPARAM(duplicate.data())));
    EXPECT_FALSE(SendMessage(list, LVM_SETCOLUMNORDERARRAY, 3, LPARAM(short_array.data())));
    EXPECT_EQ(order(), std::vector<int>({0, 1, 2, 3}));

    set_order({3, 0, 2, 1});
    LVCOLUMN entry;
    entry.mask = LVCF_WIDTH;
    entry.cx = 40;
    // Inserting at 1 raises the old columns 1, 2 and 3 by one, so 3, 0, 2, 1 becomes 4, 0, 3, 2.
    // The new column then goes in at place 1, which gives 4, 1, 0, 3, 2.
    ASSERT_EQ(SendMessage(list, LVM_INSERTCOLUMN, 1, LPARAM(&entry)), 1);
    std::vector<int> five(5, -1);
    ASSERT_TRUE(SendMessage(list, LVM_GETCOLUMNORDERARRAY, 5, LPARAM(five.data())));
    EXPECT_EQ(five, std::vector<int>({4, 1, 0, 3, 2}))
        << "the new column shows at its index; the others keep their order";
    // The column is deleted through the header, not the list, and the list's order must still
    // follow. The indexes above 1 drop by one, which brings back 3, 0, 2, 1.
    ASSERT_TRUE(SendMessage(header, HDM_DELETEITEM, 1));
    EXPECT_EQ(order(), std::vector<int>({3, 0, 2, 1}));
}

TEST_F(ListViewColumns, CellsArePaintedInTheDisplayOrderWhereTheirTitlesStand) {
    set_order({0, 3, 1, 2});
    record().painted_columns.clear();
    // Only the painting matters here, for the notices it sends, so the bitmap is deleted at once.
    DeleteObject(render_window(parent));
    EXPECT_EQ(record().painted_columns, std::vector<int>({0, 3, 1, 2}));
    EXPECT_EQ(record().painted_lefts, std::vector<LONG>({0, 50, 130, 190}));
}

TEST_F(ListViewColumns, ADividerDraggedSizesItsColumnUnlessTheParentRefuses) {
    // Columns of 50, 60, 70 and 80 pixels: the divider after column 1 is at x 110.
    RECT title;
    SendMessage(header, HDM_GETITEMRECT, 1, LPARAM(&title));
    const int y = (title.top + title.bottom) / 2;
    auto at = [&](int x) { return screen_point_of(header, POINT{x, y}); };
    auto width = [&](int column) { return int(SendMessage(list, LVM_GETCOLUMNWIDTH, WPARAM(column))); };
    struct size_case {
        const char* what;
        UINT refused;
        int by;
        int width;
        std::vector<UINT> codes;
    };
    // From 60 pixels, 30 more make 90, while 200 fewer stop at 0. Refusing the start ends the
    // matter with one notice. Refusing the width lets the drag run to its end notice with the
    // width still 60.
    const size_case cases[] = {
        {"wider", 0, 30, 90, {HDN_BEGINTRACK, HDN_ITEMCHANGING, HDN_ENDTRACK}},
        {"narrower, never below nothing", 0, -200, 0, {HDN_BEGINTRACK, HDN_ITEMCHANGING, HDN_ENDTRACK}},
        {"the parent refuses the sizing", HDN_BEGINTRACK, 30, 60, {HDN_BEGINTRACK}},
        {"the parent refuses the width", HDN_ITEMCHANGING, 30, 60, {HDN_BEGINTRACK, HDN_ITEMCHANGING, HDN_ENDTRACK}},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.what);
        // This puts the divider back at 110. It sends a changing notice of its own for column 1,
        // so it has to come before the notices are cleared and the refusal is set.
        SendMessage(list, LVM_SETCOLUMNWIDTH, 1, 60);
        record().notices.clear();
        record().refused_code = c.refused;
        user_drag(at(110), at(110 + c.by), 1);
        // Lifted at once, or the next case could not reset the width.
        record().refused_code = 0;
        EXPECT_EQ(width(1), c.width);
        std::vector<UINT> codes;
        for (const header_notice& n : record().notices)
            if (n.item == 1) codes.push_back(n.code);
        EXPECT_EQ(codes, c.codes);
        // The mouse capture must be given back however the drag ended, refused or not.
        EXPECT_EQ(GetCapture(), nullptr);
    }
    // The last case left column 1 at 60 pixels, so column 2 starts at 50 + 60.
    EXPECT_EQ(left_of(2), 110) << "the next column follows";
    // Over a divider the pointer shows the sizing arrows; a double click there is told.
    SendMessage(list, LVM_SETCOLUMNWIDTH, 1, 60);
    input_pointer_move(at(111));
    EXPECT_EQ(cursor_shape(GetCursor()), IDC_SIZEWE);
    record().notices.clear();
    // The earlier drags pressed at this same point, so they must not count towards the double
    // click made here.
    forget_last_press();
    for (int press = 0; press < 2; ++press) {
        user_pointer_press(at(110));
        user_pointer_release(at(110));
    }
    bool told = false;
    // The presses may send other notices too, so any matching one will do.
    for (const header_notice& n : record().notices) told = told || (n.code == HDN_DIVIDERDBLCLICK && n.item == 1);
    EXPECT_TRUE(told);
}
