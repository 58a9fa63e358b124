// The standard controls: state and the notifications their parent receives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input_script.h"
#include "platform/render_png.h"
#include "platform/tree_view.h"

namespace {

using notice = std::pair<int, UINT>;  // control id, notification code

// Notifications in the order the parent received them. The window procedure is a free function and
// cannot reach the fixture, so both share this list; it outlives a test, and SetUp empties it.
std::vector<notice>& notices() {
    static std::vector<notice> list;
    return list;
}

// Horizontal scroll requests, kept in the same way as the notifications.
std::vector<std::pair<int, int>>& scrolls() {  // request, position
    static std::vector<std::pair<int, int>> list;
    return list;
}

// Records what the controls send and still passes it on, so default handling is unchanged.
LRESULT parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The low word of wparam holds the control's id and the high word its notification code.
    if (message == WM_COMMAND) notices().emplace_back(LOWORD(wparam), UINT(HIWORD(wparam)));
    // SB_ENDSCROLL merely closes a scroll action; leaving it out keeps one record per request.
    if (message == WM_HSCROLL && LOWORD(wparam) != SB_ENDSCROLL) scrolls().emplace_back(LOWORD(wparam), HIWORD(wparam));
    return DefWindowProc(hwnd, message, wparam, lparam);
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        // The class stays registered for the whole process, so the static lets the first test
        // register it and the others reuse the result.
        static bool registered = [] {
            WNDCLASS window_class;
            window_class.lpfnWndProc = parent_proc;
            window_class.lpszClassName = "TestControlParent";
            return RegisterClass(window_class);
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowEx(0, "TestControlParent", "controls", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0,
                                nullptr, nullptr);
        notices().clear();
        scrolls().clear();
    }
    // Destroying the parent destroys its child windows too, so tests need not destroy what make
    // returned.
    void TearDown() override { DestroyWindow(parent); }

    // Controls go in columns down the parent, each where the pointer can reach it.
    HWND make(const char* class_name, DWORD style, int id, const char* text = "", int height = 20) {
        // A control that would pass y = 290 starts a new column 130 pixels to the right. After a
        // 200 pixel control the next y is 10 + 200 + 4 = 214, so one of 100 pixels goes to the top
        // of the next column.
        if (next.y + height > 290) next = POINT{next.x + 130, 10};
        HWND control = CreateWindowEx(0, class_name, text, WS_CHILD | WS_VISIBLE | style, next.x, next.y, 120, height,
                                      parent, UINT_PTR(id), nullptr, nullptr);
        next.y += height + 4;
        // Forgets whatever creation sent, for this control and for earlier ones, so a test sees
        // notices from its last make onwards.
        notices().clear();
        return control;
    }

    HWND parent = nullptr;
    // Where the next control goes, in the parent's client coordinates.
    POINT next{10, 10};
};

TEST_F(Controls, ButtonsNotifyClicksAndAutoButtonsKeepTheirState) {
    HWND push = make("Button", BS_PUSHBUTTON, 10, "Push");
    HWND check = make("Button", BS_AUTOCHECKBOX, 11, "Check");
    HWND group = make("Button", BS_GROUPBOX, 12, "Group");
    HWND radio1 = make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 13, "One");
    HWND radio2 = make("Button", BS_AUTORADIOBUTTON, 14, "Two");
    HWND after = make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 15, "Other group");
    // Checking the button of the other group first lets the test show that clicks in the group of
    // 13 and 14 leave it alone.
    SendMessage(after, BM_SETCHECK, BST_CHECKED);
    notices().clear();

    user_click(parent, 10);
    user_click(parent, 11);
    user_click(parent, 12);
    user_click(parent, 13);
    user_click(parent, 14);
    // The group box, 12, is clicked as well but sends nothing.
    EXPECT_EQ(notices(), (std::vector<notice>{{10, BN_CLICKED}, {11, BN_CLICKED}, {13, BN_CLICKED}, {14, BN_CLICKED}}));
    EXPECT_EQ(SendMessage(check, BM_GETCHECK), BST_CHECKED);
    // Clicking 14 unchecks 13, as both belong to the group that 13 opens with WS_GROUP. Button 15
    // opens another group and stays checked.
    EXPECT_EQ(SendMessage(radio1, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(radio2, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(SendMessage(after, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(GetFocus(), radio2);

    // A disabled button must ignore the pointer, so the list stays empty after the click.
    EnableWindow(push, FALSE);
    notices().clear();
    user_click(parent, 10);
    EXPECT_TRUE(notices().empty());
    (void)group;
}

TEST_F(Controls, StaticsNotifyClicksOnlyWhenAsked) {
    HWND quiet = make("Static", SS_LEFT, 70, "quiet");
    HWND notifying = make("Static", SS_LEFT | SS_NOTIFY, 71, "notifying");
    // The message goes straight to each control, so the difference in the result comes from
    // SS_NOTIFY alone.
    SendMessage(quiet, WM_LBUTTONDOWN);
    SendMessage(notifying, WM_LBUTTONDOWN);
    EXPECT_EQ(notices(), (std::vector<notice>{{71, STN_CLICKED}}));
    EXPECT_EQ(SendMessage(quiet, WM_GETDLGCODE), LRESULT(DLGC_STATIC));
}

TEST_F(Controls, EditsReportChangesAndKeepTheirLimitAndReadOnlyState) {
    HWND edit = make("Edit", ES_AUTOHSCROLL, 20);
    SetWindowText(edit, "abc");
    // Setting the text of a single-line edit from code notifies too, EN_UPDATE before EN_CHANGE.
    EXPECT_EQ(notices(), (std::vector<notice>{{20, EN_UPDATE}, {20, EN_CHANGE}}));
    // Selects just the "b", from 1 up to but not including 2. The replacement leaves an empty
    // selection behind the new text, at 1 + 3 = 4.
    SendMessage(edit, EM_SETSEL, 1, 2);
    SendMessage(edit, EM_REPLACESEL, 0, LPARAM("XYZ"));
    EXPECT_EQ(get_window_text(edit), "aXYZc");
    DWORD start = 0, end = 0;
    SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 4u);

    SendMessage(edit, EM_LIMITTEXT, 6);
    notices().clear();
    // Seven characters against a limit of six: the first six stay and EN_MAXTEXT is the last
    // notice.
    user_set_text(parent, 20, "1234567");
    EXPECT_EQ(get_window_text(edit), "123456");
    EXPECT_EQ(notices().back(), notice(20, EN_MAXTEXT));

    SendMessage(edit, EM_SETREADONLY, TRUE);
    // Read-only blocks the user's input, so the earlier text remains.
    user_set_text(parent, 20, "changed");
    EXPECT_EQ(get_window_text(edit), "123456");

    HWND multi = make("Edit", ES_MULTILINE | ES_WANTRETURN, 21, "", 60);
    SetWindowText(multi, "one\r\ntwo\r\nthree");
    // Unlike the single-line edit above, a multiline one sends no change notices when its text is
    // set from code.
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT), 3);
    // Line ends count as two characters: "one" and "two" take 5 each, so the third line starts at
    // 10.
    EXPECT_EQ(SendMessage(multi, EM_LINEINDEX, 2), 10);
    // EM_LINELENGTH takes a character index, not a line number; 10 lies in "three", which has 5
    // characters.
    EXPECT_EQ(SendMessage(multi, EM_LINELENGTH, 10), 5);
    // It keeps Enter for its new lines; Tab still moves on in a dialog.
    MSG enter{multi, WM_KEYDOWN, VK_RETURN, 0, 0, POINT{}}, tab{multi, WM_KEYDOWN, VK_TAB, 0, 0, POINT{}};
    EXPECT_NE(SendMessage(multi, WM_GETDLGCODE, VK_RETURN, LPARAM(&enter)) & DLGC_WANTMESSAGE, 0);
    EXPECT_EQ(SendMessage(multi, WM_GETDLGCODE, VK_TAB, LPARAM(&tab)) & DLGC_WANTMESSAGE, 0);
}

TEST_F(Controls, ListBoxesSortKeepItemDataAndNotifyUserSelections) {
    HWND list = make("ListBox", LBS_NOTIFY | LBS_SORT, 30, "", 80);
    // Added out of order; sorting without regard to case gives Apple, banana, pear. A comparison
    // by character code would agree here, since "A" also comes before the small letters.
    for (const char* text : {"pear", "Apple", "banana"}) SendMessage(list, LB_ADDSTRING, 0, LPARAM(text));
    char buffer[32];
    SendMessage(list, LB_GETTEXT, 0, LPARAM(buffer));
    EXPECT_STREQ(buffer, "Apple");
    SendMessage(list, LB_GETTEXT, 2, LPARAM(buffer));
    EXPECT_STREQ(buffer, "pear");
    SendMessage(list, LB_SETITEMDATA, 1, 77);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1), 77);
    // A start of -1 searches from the top, and the match ignores case while still needing the
    // whole string.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("BANANA")), 1);

    // A selection made by code sends no notice; the user's choice below does, after the focus
    // notice.
    SendMessage(list, LB_SETCURSEL, 2);
    EXPECT_TRUE(notices().empty());
    EXPECT_TRUE(user_choose(parent, 30, 1));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL), 1);
    EXPECT_EQ(notices(), (std::vector<notice>{{30, LBN_SETFOCUS}, {30, LBN_SELCHANGE}}));
    // Index 9 does not exist among three items: the call reports an error and also clears the
    // selection, so LB_GETCURSEL gives -1.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 9), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL), -1);

    HWND many = make("ListBox", LBS_NOTIFY | LBS_MULTIPLESEL, 31, "", 80);
    for (const char* text : {"a", "b", "c"}) SendMessage(many, LB_ADDSTRING, 0, LPARAM(text));
    SendMessage(many, LB_SETSEL, TRUE, 0);
    // In a multiple-selection list the user's choice of item 2 adds to item 0 instead of replacing
    // it.
    user_choose(parent, 31, 2);
    int selected[3] = {};
    // Returns how many indexes it wrote into the array, here 2, in ascending order.
    EXPECT_EQ(SendMessage(many, LB_GETSELITEMS, 3, LPARAM(selected)), 2);
    EXPECT_EQ(selected[0], 0);
    EXPECT_EQ(selected[1], 2);
    // LB_SETCURSEL is for single-selection lists and fails on this one.
    EXPECT_EQ(SendMessage(many, LB_SETCURSEL, 1), LB_ERR);
}

TEST_F(Controls, ComboBoxesNotifyChoicesAndEdits) {
    HWND list = make("ComboBox", CBS_DROPDOWNLIST, 40, "", 100);
    RECT rect;
    GetWindowRect(list, &rect);
    // The height given at creation is that of the box with its list dropped; closed, the window is
    // shorter, and the dropped rectangle still gives the full 100.
    EXPECT_LT(rect.bottom - rect.top, 100);
    SendMessage(list, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&rect));
    EXPECT_EQ(rect.bottom - rect.top, 100);
    for (const char* text : {"red", "green"}) SendMessage(list, CB_ADDSTRING, 0, LPARAM(text));
    notices().clear();
    // Choosing goes through the whole drop-down sequence, so the order of the notices matters as
    // much as their codes.
    EXPECT_TRUE(user_choose_text(parent, 40, "green"));
    EXPECT_EQ(notices(),
              (std::vector<notice>{
                  {40, CBN_SETFOCUS}, {40, CBN_DROPDOWN}, {40, CBN_SELCHANGE}, {40, CBN_SELENDOK}, {40, CBN_CLOSEUP}}));
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL), 1);
    EXPECT_EQ(get_window_text(list), "green");
    // A drop-down list has no edit field, so it refuses text.
    EXPECT_EQ(SendMessage(list, WM_SETTEXT, 0, LPARAM("blue")), CB_ERR);

    HWND edit = make("ComboBox", CBS_DROPDOWN, 41, "", 100);
    SendMessage(edit, CB_ADDSTRING, 0, LPARAM("first"));
    user_set_text(parent, 41, "hi");
    EXPECT_EQ(get_window_text(edit), "hi");
    EXPECT_EQ(notices().back(), notice(41, CBN_EDITCHANGE));
    // Typed text leaves no list item selected, even though the list has one.
    EXPECT_EQ(SendMessage(edit, CB_GETCURSEL), -1);
}

TEST_F(Controls, ScrollBarsReportRequestsAndClampTheirPosition) {
    HWND bar = make("ScrollBar", SBS_HORZ, 50);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 100;
    info.nPage = 10;
    info.nPos = 200;
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    // The position stops where the last page begins: 100 - 10 + 1 = 91, not 100.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 91);
    // The bar reports the request with its current position, 91, and leaves moving to the parent.
    // A thumb request carries the asked position, 40, instead.
    user_scroll_bar(parent, 50, SB_LINERIGHT, 0);
    user_scroll_bar(parent, 50, SB_THUMBTRACK, 40);
    EXPECT_EQ(scrolls(), (std::vector<std::pair<int, int>>{{SB_LINERIGHT, 91}, {SB_THUMBTRACK, 40}}));
}

TEST_F(Controls, ProgressBarsKeepRangeAndStepAround) {
    HWND bar = make(PROGRESS_CLASS, 0, 60);
    SendMessage(bar, PBM_SETRANGE32, 0, 50);
    SendMessage(bar, PBM_SETSTEP, 20);
    SendMessage(bar, PBM_SETPOS, 40);
    SendMessage(bar, PBM_STEPIT);
    // 40 + 20 = 60 passes the upper end of 50, and stepping wraps round: 60 - 50 = 10.
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS), 10);
    // Setting a position, unlike stepping, stops at the end of the range.
    SendMessage(bar, PBM_SETPOS, 500);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS), 50);
    PBRANGE range;
    SendMessage(bar, PBM_GETRANGE, 0, LPARAM(&range));
    EXPECT_EQ(range.iHigh, 50);
}

TEST_F(Controls, TreeSelectionOpensCollapsedBranchesAndPicturesGoBeforeLabels) {
    HWND tree = make(WC_TREEVIEW, 0, 70, "", 200);
    // Appends a child with a text and returns its handle. The cast is needed because the
    // structure's text pointer is not const, though inserting just reads it.
    auto insert = [&](HTREEITEM parent, const char* text) {
        TVINSERTSTRUCT item{};
        item.hParent = parent;
        item.hInsertAfter = TVI_LAST;
        item.item.mask = TVIF_TEXT;
        item.item.pszText = const_cast<char*>(text);
        return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, LPARAM(&item)));
    };
    HTREEITEM root = insert(TVI_ROOT, "Library");
    HTREEITEM cabinets = insert(root, "Cabinets");
    HTREEITEM base = insert(cabinets, "Base");
    HTREEITEM worktops = insert(root, "Worktops");
    auto expanded = [&](HTREEITEM item) {
        TVITEM record{};
        record.mask = TVIF_STATE;
        record.hItem = item;
        // The mask limits the query to the expanded bit, which is then tested on its own.
        record.stateMask = TVIS_EXPANDED;
        SendMessage(tree, TVM_GETITEM, 0, LPARAM(&record));
        return (record.state & TVIS_EXPANDED) != 0;
    };
    // Selecting Base opens its ancestors Library and Cabinets so that it can be seen; Base itself
    // and its uncle Worktops stay closed.
    ASSERT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(base)));
    EXPECT_TRUE(expanded(root));
    EXPECT_TRUE(expanded(cabinets));
    EXPECT_FALSE(expanded(base));
    EXPECT_FALSE(expanded(worktops));
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), base);

    // With an image list each label moves right of its picture, which hit testing knows.
    CTreeCtrl wrapper;
    wrapper.Attach(tree);
    RECT before, after;
    // TRUE asks for the label's rectangle rather than the whole row, so the shift caused by the
    // picture shows in its left edge.
    wrapper.GetItemRect(root, &before, TRUE);
    CImageList pictures;
    pictures.Create(16, 16, ILC_COLOR24, 0, 1);
    pictures.SetImageCount(1);
    EXPECT_EQ(wrapper.SetImageList(&pictures, TVSIL_NORMAL), nullptr);
    wrapper.GetItemRect(root, &after, TRUE);
    // The label moves by the 16 pixel picture and 2 pixels more, so a point 8 pixels left of the
    // label falls on the picture.
    EXPECT_EQ(after.left, before.left + 18);
    UINT flags = 0;
    EXPECT_EQ(wrapper.HitTest(POINT{after.left - 8, (after.top + after.bottom) / 2}, &flags), root);
    EXPECT_EQ(flags, UINT(TVHT_ONITEMICON));
    // Returns the list that was set before. Taking it out here means the tree no longer uses
    // pictures when that local object goes.
    EXPECT_EQ(wrapper.SetImageList(nullptr, TVSIL_NORMAL), &pictures);
    // The wrapper lets go of the window, which is left for the parent to destroy.
    wrapper.Detach();
}

// Two branches of twenty items each in a tree whose window shows a few rows.
class TreeScrolling : public Controls {
protected:
    void build(DWORD style) {
        tree.Attach(make(WC_TREEVIEW, style, 71, "", 100));
        for (const char* name : {"A", "B"}) {
            HTREEITEM branch = tree.InsertItem(name);
            for (int i = 0; i < 20; ++i) tree.InsertItem((CString(name) + CString(std::to_string(i).c_str())), branch);
        }
        a = tree.GetRootItem();
        b = tree.GetNextSiblingItem(a);
        // With A open and B closed there are 22 rows: A, its twenty children, and B. An item with
        // index i under A lies in row i + 1.
        tree.Expand(a, TVE_EXPAND);
        height = rect_of(a).bottom - rect_of(a).top;
        // Whole rows that fit in the 100 pixel window; a remainder is dropped.
        page = 100 / height;
    }
    void TearDown() override {
        // The wrapper must release the window before the base class destroys it along with the
        // parent.
        tree.Detach();
        Controls::TearDown();
    }
    // Walks the sibling links from the first child, so index 0 is the first. It works for closed
    // branches too, as it does not depend on what is visible.
    HTREEITEM child(HTREEITEM branch, int index) {
        HTREEITEM item = tree.GetChildItem(branch);
        while (index-- > 0) item = tree.GetNextSiblingItem(item);
        return item;
    }
    // The label's rectangle in client coordinates; it stays all zero if the tree has none to give.
    RECT rect_of(HTREEITEM item) {
        RECT rect{0, 0, 0, 0};
        EXPECT_TRUE(tree.GetItemRect(item, &rect, TRUE));
        return rect;
    }
    // The item's row lies whole in the client area, where hit testing finds it.
    void expect_shown(HTREEITEM item) {
        RECT rect = rect_of(item);
        EXPECT_GE(rect.top, 0);
        EXPECT_LE(rect.bottom, 100);
        EXPECT_EQ(tree.HitTest(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}), item);
    }

    CTreeCtrl tree;
    HTREEITEM a = nullptr, b = nullptr;
    int height = 0, page = 0;
};

TEST_F(TreeScrolling, EnsureVisibleOpensBranchesAndScrollsTheLeast) {
    build(0);
    ASSERT_GT(page, 2);
    EXPECT_EQ(tree.GetFirstVisibleItem(), a);
    HTREEITEM last = child(b, 19);
    // The result is false because a branch had to open, although the tree scrolled as well.
    EXPECT_FALSE(tree.EnsureVisible(last));  // it opened B
    EXPECT_TRUE(tree.GetItemState(b, TVIS_EXPANDED));
    expect_shown(last);
    EXPECT_EQ(rect_of(last).top, (page - 1) * height);  // the bottom row
    // The page ends with child 19, so it begins with child 20 - page; with a page of 5 that would
    // be children 15 to 19.
    EXPECT_EQ(tree.GetFirstVisibleItem(), child(b, 20 - page));
    EXPECT_EQ(tree.HitTest(POINT{30, height / 2}), child(b, 20 - page));
    EXPECT_EQ(tree.HitTest(POINT{30, 100 + height / 2}), nullptr);  // below the client area

    HTREEITEM a5 = child(a, 5);
    EXPECT_TRUE(tree.EnsureVisible(a5));
    EXPECT_EQ(rect_of(a5).top, 0);  // the top row
    EXPECT_EQ(tree.GetFirstVisibleItem(), a5);
    // With child 5 on top, the last whole row is child 5 + page - 1 = 4 + page, so nothing needs
    // to move.
    EXPECT_FALSE(tree.EnsureVisible(child(a, 4 + page)));  // already shown: no scrolling
    EXPECT_EQ(tree.GetFirstVisibleItem(), a5);
    EXPECT_FALSE(tree.EnsureVisible(nullptr));

    // Rows opening above the top leave the shown items where they are.
    tree.Expand(a, TVE_COLLAPSE);
    // The top row, a child of A, has just been hidden, and A itself takes its place.
    EXPECT_EQ(tree.GetFirstVisibleItem(), a);
    tree.EnsureVisible(child(b, 10));
    HTREEITEM top = tree.GetFirstVisibleItem();
    // Opening A puts twenty rows above the view, so the scroll position has to grow by as much to
    // keep the same item on top.
    tree.Expand(a, TVE_EXPAND);
    EXPECT_EQ(tree.GetFirstVisibleItem(), top);
}

TEST_F(TreeScrolling, SelectingAndTheUsersClickScrollTheItemIntoView) {
    build(0);
    // B is still closed, so selecting this child must both open the branch and scroll.
    HTREEITEM far = child(b, 12);
    ASSERT_TRUE(tree.SelectItem(far));
    expect_shown(far);
    // The painted rows follow: the selected label is highlighted where its row now lies (in the
    // focused tree: without the focus a tree that does not show its selection always hides it).
    SetFocus(tree.m_hWnd);
    HBITMAP picture = render_window(tree.m_hWnd);
    BITMAP_PIXELS pixels;
    ASSERT_TRUE(get_bitmap_pixels(picture, &pixels));
    RECT label = rect_of(far);
    // Samples one pixel in from the label's left edge at half its height, likely clear of the
    // text; the bytes are blue, green, red.
    const BYTE* pixel = pixels.bits + (label.top + label.bottom) / 2 * pixels.stride + (label.left + 1) * 4;
    EXPECT_EQ(RGB(pixel[2], pixel[1], pixel[0]), GetSysColor(COLOR_HIGHLIGHT));
    DeleteObject(picture);
    // This item lies far above the rows now shown, so the click depends on it being scrolled into
    // view.
    HTREEITEM near = child(a, 2);
    ASSERT_TRUE(user_click_tree_item(tree.m_hWnd, near, false));
    EXPECT_EQ(tree.GetSelectedItem(), near);
    expect_shown(near);
    user_press_key(tree.m_hWnd, VK_UP);
    user_press_key(tree.m_hWnd, VK_UP);
    user_press_key(tree.m_hWnd, VK_UP);
    // Three steps up from child 2 pass children 1 and 0 and reach A, which scrolls back to the
    // top.
    EXPECT_EQ(tree.GetSelectedItem(), a);
    EXPECT_EQ(tree.GetFirstVisibleItem(), a);
}

TEST_F(TreeScrolling, CollapsingOrDeletingKeepsThePositionInRange) {
    build(0);
    const HTREEITEM a19 = child(a, 19);
    tree.EnsureVisible(child(b, 19));
    tree.Expand(b, TVE_COLLAPSE);
    // Twenty-two rows remain; the last page of them shows, ending with B.
    EXPECT_EQ(rect_of(b).top, (page - 1) * height);
    // Row 22 - page is on top, and since A is row 0 that is child 21 - page.
    EXPECT_EQ(tree.GetFirstVisibleItem(), child(a, 21 - page));
    tree.Expand(b, TVE_EXPAND);
    // The rows added by opening B lie below the view, so the position does not change.
    EXPECT_EQ(tree.GetFirstVisibleItem(), child(a, 21 - page));

    tree.EnsureVisible(child(b, 19));
    ASSERT_TRUE(tree.DeleteItem(b));  // the top row goes with B
    // Without B there are 21 rows left, and child 19 of A is the last, so it moves to the bottom
    // row.
    EXPECT_EQ(rect_of(a19).top, (page - 1) * height);
    expect_shown(a19);
    tree.DeleteAllItems();
    HTREEITEM only = tree.InsertItem("Only");
    // Emptying the tree must also reset the scroll position, or the new single item would lie out
    // of view.
    EXPECT_EQ(tree.GetFirstVisibleItem(), only);
    EXPECT_EQ(rect_of(only).top, 0);
}

TEST_F(TreeScrolling, NoScrollStyleKeepsTheTop) {
    build(TVS_NOSCROLL);
    HTREEITEM far = child(a, 19);
    // Nothing can scroll with this style, so the call reports false although the item is not
    // shown.
    EXPECT_FALSE(tree.EnsureVisible(far));
    ASSERT_TRUE(tree.SelectItem(far));
    EXPECT_EQ(tree.GetFirstVisibleItem(), a);
    // Child 19 is in row 20, and with the position fixed at 0 its top stays at 20 rows down, below
    // the 100 pixel window. Selecting it still works.
    EXPECT_EQ(rect_of(far).top, 20 * height);
    EXPECT_FALSE(user_click_tree_item(tree.m_hWnd, far, false));  // out of sight
}

}  // namespace
