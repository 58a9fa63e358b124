// The controls' own keys as a person presses them in a dialog, through the input steps:
// combo boxes (opening, choosing, closing the list, the edit field), list boxes, list views,
// trackbars and trees, with the focus, the selection and the notifications they leave, and
// the focus looks of trees and trackbars in the render.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common_controls.h"
#include "platform/controls.h"
#include "platform/controls_listview.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/input_script.h"
#include "platform/modal_loop.h"
#include "platform/render_png.h"
#include "platform/tree_view.h"

#include "key_acts.h"

namespace {

using key_acts::act, key_acts::key, key_acts::type, key_acts::perform_acts;

// The numbers start at 300, clear of the small values of IDOK and IDCANCEL, which the dialog's two
// buttons use in the same notice list.
enum { ID_LIST = 300, ID_COMBO, ID_FIELD_COMBO, ID_LIST_VIEW, ID_TRACK, ID_TREE, ID_EDIT, ID_TABS };

// What the dialog heard: commands with their codes, the keys a list view told of (as codes),
// trackbar moves; focus notices aside.
struct notice {
    int id;
    // Holds whichever number suits the sender: a command's notification code, a virtual key from
    // the list view, a scroll code from the trackbar or a tab notification cast to int. The id
    // beside it tells which meaning applies.
    int code;
    bool operator==(const notice& other) const { return id == other.id && code == other.code; }
};

// The dialog procedure is a free function with no way to the fixture, so the record is one static
// list that outlives each dialog. It has to be cleared before a stretch of input whose notices are
// to be compared.
std::vector<notice>& notices() {
    static std::vector<notice> list;
    return list;
}

INT_PTR recording_proc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        // TRUE leaves the first focus to the dialog manager, so a test that depends on where the
        // focus is sets it itself.
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND: {
            // OK and Cancel arrive here too and are only recorded. Nothing closes the dialog, so
            // its controls can still be read after Enter or Escape.
            int id = LOWORD(wparam), code = HIWORD(wparam);
            bool combo = id == ID_COMBO || id == ID_FIELD_COMBO;
            // The codes must be tested together with the id, because the control classes reuse the
            // same numbers: LBN_KILLFOCUS and CBN_EDITCHANGE are both 5, so a test on the code
            // alone would also drop the edit changes of a combo.
            bool focus_notice = (id == ID_LIST && (code == LBN_SETFOCUS || code == LBN_KILLFOCUS)) ||
                                (combo && (code == CBN_SETFOCUS || code == CBN_KILLFOCUS));
            if (!focus_notice && id != ID_EDIT) notices().push_back(notice{id, code});
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lparam);
            // The key is recorded in place of the notification code, so the expected lists can
            // name it as VK_DOWN or 'F'. NMLVKEYDOWN begins with the NMHDR, which is why the same
            // pointer can be read as either.
            if (header->code == LVN_KEYDOWN)
                notices().push_back(notice{int(header->idFrom), reinterpret_cast<const NMLVKEYDOWN*>(lparam)->wVKey});
            // The tab codes are unsigned values near the top of the range. They are cast to int
            // here and in the expected rows alike, so that the two compare equal.
            if (header->code == TCN_SELCHANGING || header->code == TCN_SELCHANGE)
                notices().push_back(notice{int(header->idFrom), int(header->code)});
            return TRUE;
        }
        // The message brings the control's window handle, not its id, so the trackbar's id is
        // filled in by hand.
        case WM_HSCROLL: notices().push_back(notice{ID_TRACK, int(LOWORD(wparam))}); return TRUE;
        default: return FALSE;
    }
}

// The order and the initials matter to the expected results: a page down from "apple" must land on
// "elder", and the two words with g let a second press of the letter move from "grape" to "guava".
// The list view's row numbers are also used as indexes into this array.
const char* const fruits[] = {"apple", "banana", "cherry", "date", "elder", "fig", "grape", "guava"};

class ControlKeys : public ::testing::Test {
protected:
    // Builds a complete dialog from nothing, so it can run again in the middle of a test once
    // TearDown has run. The key table does this between its rows.
    void SetUp() override {
        notices().clear();
        const DWORD child = WS_VISIBLE | WS_TABSTOP;
        // The order of the items below is the Tab order, and tests count on it: from the edit
        // control, Shift+Tab passes the tree, the trackbar and the list view before it reaches the
        // combo with a field. An item put in between would change how many presses are needed.
        dialog_template t(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 300, 220, "Controls", 8, "MS Shell Dlg");
        t.add_item(child | WS_BORDER | LBS_NOTIFY, 0, 5, 5, 60, 40, ID_LIST, "ListBox", "");
        t.add_item(child | CBS_DROPDOWNLIST, 0, 70, 5, 60, 80, ID_COMBO, "ComboBox", "");
        t.add_item(child | CBS_DROPDOWN, 0, 135, 5, 60, 80, ID_FIELD_COMBO, "ComboBox", "");
        t.add_item(child | WS_BORDER | LVS_REPORT, 0, 5, 50, 120, 60, ID_LIST_VIEW, WC_LISTVIEW, "");
        t.add_item(child, 0, 130, 50, 100, 20, ID_TRACK, TRACKBAR_CLASS, "");
        t.add_item(child | WS_BORDER | TVS_HASBUTTONS, 0, 130, 75, 100, 60, ID_TREE, WC_TREEVIEW, "");
        t.add_item(child | WS_BORDER, 0, 5, 150, 60, 12, ID_EDIT, "Edit", "");
        // Without WS_TABSTOP the tab control is passed over by Tab, so its row in the key table
        // gives it the focus directly.
        t.add_item(WS_VISIBLE, 0, 5, 170, 150, 40, ID_TABS, WC_TABCONTROL, "");
        t.add_item(child | BS_DEFPUSHBUTTON, 0, 200, 190, 40, 14, IDOK, "Button", "OK");
        t.add_item(child | BS_PUSHBUTTON, 0, 245, 190, 40, 14, IDCANCEL, "Button", "Cancel");
        dialog = CreateDialogIndirectParam(nullptr, t.data(), nullptr, recording_proc, 0);
        ASSERT_TRUE(dialog);
        for (const char* fruit : fruits) {
            SendMessage(item(ID_LIST), LB_ADDSTRING, 0, LPARAM(fruit));
            SendMessage(item(ID_COMBO), CB_ADDSTRING, 0, LPARAM(fruit));
            SendMessage(item(ID_FIELD_COMBO), CB_ADDSTRING, 0, LPARAM(fruit));
        }
        HWND view = item(ID_LIST_VIEW);
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 100;
        column.pszText = const_cast<char*>("Fruit");
        SendMessage(view, LVM_INSERTCOLUMN, 0, LPARAM(&column));
        for (int i = 0; i < 8; ++i) {
            LVITEM row;
            row.mask = LVIF_TEXT;
            row.iItem = i;
            row.pszText = const_cast<char*>(fruits[i]);
            SendMessage(view, LVM_INSERTITEM, 0, LPARAM(&row));
        }
        // The range is 0 to 50 with a page of 10, so two pages down reach 20, End goes to 50 and
        // Home returns to 0.
        SendMessage(item(ID_TRACK), TBM_SETRANGE, FALSE, MAKELPARAM(0, 50));
        SendMessage(item(ID_TRACK), TBM_SETPAGESIZE, 0, 10);
        tree.Attach(item(ID_TREE));
        // Fruit holds Apple and Pear, and Nuts is its sibling. Fruit starts selected and closed,
        // so the first Right only opens it, the second goes to Apple, and Down then reaches Pear.
        HTREEITEM fruit = tree.InsertItem("Fruit");
        tree.InsertItem("Apple", fruit);
        tree.InsertItem("Pear", fruit);
        tree.InsertItem("Nuts");
        tree.SelectItem(fruit);
        // "plum" is not among the entries, so the field has text while the list has no choice. The
        // first Down therefore chooses "apple" and the second "banana".
        SetWindowText(item(ID_FIELD_COMBO), "plum");
        for (const char* page : {"One", "Two", "Three"}) {
            TCITEMA tab;
            tab.mask = TCIF_TEXT;
            tab.pszText = const_cast<char*>(page);
            // The index 9 lies past the end at each insertion, so the pages keep the order of the
            // list, with "Three" last.
            SendMessage(item(ID_TABS), TCM_INSERTITEMA, 9, LPARAM(&tab));
        }
        // Filling the controls and setting text can send notices of their own, which must not
        // count as answers to keys.
        notices().clear();
    }
    void TearDown() override {
        // The wrapper lets go of the tree's handle while the window still exists, and so does not
        // hold a destroyed window when SetUp attaches it to the next one.
        tree.Detach();
        DestroyWindow(dialog);
        pump_messages();
    }
    HWND item(int id) const { return GetDlgItem(dialog, id); }
    // What a control shows as chosen: a list's current entry, a view's selected rows, a
    // trackbar's position, a tree's selected item.
    CString chosen(int id) const {
        HWND control = item(id);
        // Starts empty, so a list box with no current entry yields an empty string.
        char buffer[64] = "";
        switch (id) {
            case ID_LIST: {
                // LB_GETCURSEL answers LB_ERR, which is negative, when nothing is selected, and
                // that must not be passed on as an index.
                int current = int(SendMessage(control, LB_GETCURSEL));
                if (current >= 0) SendMessage(control, LB_GETTEXT, WPARAM(current), LPARAM(buffer));
                return buffer;
            }
            case ID_COMBO:
            // For a combo with a field this is the text in the field, whether or not it matches an
            // entry, which is how "kiwi" and "aé" can be checked.
            case ID_FIELD_COMBO: return get_window_text(control);
            case ID_LIST_VIEW: {
                CString rows;
                // The search starts after the row it is given, so -1 begins at the first row and
                // each hit becomes the next start, until a negative answer ends the loop. With
                // rows 0 and 2 selected the result is "apple,cherry".
                for (int row = -1; (row = int(SendMessage(control, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) >= 0;)
                    rows += CString(rows.IsEmpty() ? "" : ",") + fruits[row];
                return rows;
            }
            case ID_TRACK: return format_text("%d", int(SendMessage(control, TBM_GETPOS)));
            case ID_TABS: {
                TCITEMA tab;
                tab.mask = TCIF_TEXT;
                tab.pszText = buffer;
                tab.cchTextMax = int(sizeof buffer);
                SendMessage(control, TCM_GETITEMA, WPARAM(SendMessage(control, TCM_GETCURSEL)), LPARAM(&tab));
                return buffer;
            }
            // The tree is handled here, together with any id not named above. A row that starts on
            // the edit control must therefore ask about another control.
            default: return tree.GetItemText(tree.GetSelectedItem());
        }
    }
    HWND dialog = nullptr;
    CTreeCtrl tree;
};

TEST_F(ControlKeys, EachControlTakesItsKeysAndTheDialogTheRest) {
    const int ok = IDOK, cancel = IDCANCEL;
    struct row {
        const char* what;
        int control;
        std::vector<act> acts;
        const char* chosen_after;
        int focus_after;
        // The whole sequence is compared, so an extra, missing or reordered notice fails the row.
        std::vector<notice> heard;
        // Checked only for rows that start on the drop-down list combo; elsewhere the value has no
        // effect.
        bool list_open;
    };
    // Some rows need tracing. In the Escape row, Down picks "apple", Alt+Down opens the list, Down
    // moves to "banana" and Escape goes back, which costs a third CBN_SELCHANGE before the cancel
    // and close notices. In the "café" row, four letters, Backspace over the f and Delete of the c
    // make six edits, each an update and change pair. In the tree's Left row, the final Down
    // reaches Nuts only because the second Left closed Fruit.
    const row rows[] = {
        {"a list box steps down and to its ends", ID_LIST, {key(VK_DOWN), key(VK_DOWN), key(VK_END), key(VK_HOME)},
         "apple", ID_LIST, {{ID_LIST, LBN_SELCHANGE}, {ID_LIST, LBN_SELCHANGE}, {ID_LIST, LBN_SELCHANGE},
                            {ID_LIST, LBN_SELCHANGE}}, false},
        {"a list box goes to the next entry with a letter", ID_LIST, {type("g"), type("g")}, "guava", ID_LIST,
         {{ID_LIST, LBN_SELCHANGE}, {ID_LIST, LBN_SELCHANGE}}, false},
        {"a list box pages down by the entries it shows", ID_LIST, {key(VK_HOME), key(VK_NEXT)}, "elder", ID_LIST,
         {{ID_LIST, LBN_SELCHANGE}, {ID_LIST, LBN_SELCHANGE}}, false},
        {"F4 opens a combo's list and Enter closes it, keeping the choice", ID_COMBO,
         {key(VK_F4), key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)}, "banana", ID_COMBO,
         {{ID_COMBO, CBN_DROPDOWN}, {ID_COMBO, CBN_SELCHANGE}, {ID_COMBO, CBN_SELCHANGE}, {ID_COMBO, CBN_SELENDOK},
          {ID_COMBO, CBN_CLOSEUP}}, false},
        {"Escape with the list open closes it, going back, and leaves the dialog open", ID_COMBO,
         {key(VK_DOWN), key(VK_DOWN, key_alt), key(VK_DOWN), key(VK_ESCAPE)}, "apple", ID_COMBO,
         {{ID_COMBO, CBN_SELCHANGE}, {ID_COMBO, CBN_DROPDOWN}, {ID_COMBO, CBN_SELCHANGE}, {ID_COMBO, CBN_SELCHANGE},
          {ID_COMBO, CBN_SELENDCANCEL}, {ID_COMBO, CBN_CLOSEUP}}, false},
        {"Escape with the list closed cancels the dialog", ID_COMBO, {key(VK_ESCAPE)}, "", ID_COMBO,
         {{cancel, BN_CLICKED}}, false},
        {"Enter with the list closed presses the default button", ID_COMBO, {key(VK_END), key(VK_RETURN)}, "guava",
         ID_COMBO, {{ID_COMBO, CBN_SELCHANGE}, {ok, BN_CLICKED}}, false},
        {"Alt+Down leaves the list open", ID_COMBO, {key(VK_DOWN, key_alt)}, "", ID_COMBO,
         {{ID_COMBO, CBN_DROPDOWN}}, true},
        {"a letter chooses in a drop-down list", ID_COMBO, {type("d")}, "date", ID_COMBO, {{ID_COMBO, CBN_SELCHANGE}},
         false},
        {"Tab into a combo's field selects its text, so typing replaces it", ID_EDIT,
         {key(VK_TAB, key_shift), key(VK_TAB, key_shift), key(VK_TAB, key_shift), key(VK_TAB, key_shift),
          type("kiwi")},
         "kiwi", ID_FIELD_COMBO,
         {{ID_LIST_VIEW, VK_SHIFT}, {ID_FIELD_COMBO, CBN_EDITUPDATE}, {ID_FIELD_COMBO, CBN_EDITCHANGE},
          {ID_FIELD_COMBO, CBN_EDITUPDATE}, {ID_FIELD_COMBO, CBN_EDITCHANGE},
          {ID_FIELD_COMBO, CBN_EDITUPDATE}, {ID_FIELD_COMBO, CBN_EDITCHANGE},
          {ID_FIELD_COMBO, CBN_EDITUPDATE}, {ID_FIELD_COMBO, CBN_EDITCHANGE}}, false},
        {"a combo's field edits by characters", ID_FIELD_COMBO,
         {key('A', key_control), type("café"), key(VK_LEFT), key(VK_BACK), key(VK_HOME), key(VK_DELETE)}, "aé",
         ID_FIELD_COMBO,
         {{ID_FIELD_COMBO, CBN_EDITUPDATE}, {ID_FIELD_COMBO, CBN_EDITCHANGE}, {ID_FIELD_COMBO, CBN_EDITUPDATE},
          {ID_FIELD_COMBO, CBN_EDITCHANGE}, {ID_FIELD_COMBO, CBN_EDITUPDATE}, {ID_FIELD_COMBO, CBN_EDITCHANGE},
          {ID_FIELD_COMBO, CBN_EDITUPDATE}, {ID_FIELD_COMBO, CBN_EDITCHANGE}, {ID_FIELD_COMBO, CBN_EDITUPDATE},
          {ID_FIELD_COMBO, CBN_EDITCHANGE}, {ID_FIELD_COMBO, CBN_EDITUPDATE}, {ID_FIELD_COMBO, CBN_EDITCHANGE}},
         false},
        {"Down in a combo's field chooses the next entry", ID_FIELD_COMBO, {key(VK_DOWN), key(VK_DOWN)}, "banana",
         ID_FIELD_COMBO, {{ID_FIELD_COMBO, CBN_SELCHANGE}, {ID_FIELD_COMBO, CBN_SELCHANGE}}, false},
        {"a list view keeps its arrows and tells of each key", ID_LIST_VIEW, {key(VK_DOWN), key(VK_DOWN)}, "banana",
         ID_LIST_VIEW, {{ID_LIST_VIEW, VK_DOWN}, {ID_LIST_VIEW, VK_DOWN}}, false},
        {"Shift extends a list view's selection", ID_LIST_VIEW,
         {key(VK_DOWN), key(VK_DOWN, key_shift), key(VK_DOWN, key_shift)}, "apple,banana,cherry", ID_LIST_VIEW,
         {{ID_LIST_VIEW, VK_DOWN}, {ID_LIST_VIEW, VK_SHIFT}, {ID_LIST_VIEW, VK_DOWN}, {ID_LIST_VIEW, VK_SHIFT},
          {ID_LIST_VIEW, VK_DOWN}}, false},
        {"Ctrl moves a list view's focus and Ctrl+Space adds the row", ID_LIST_VIEW,
         {key(VK_HOME), key(VK_DOWN, key_control), key(VK_DOWN, key_control), key(VK_SPACE, key_control)},
         "apple,cherry", ID_LIST_VIEW,
         {{ID_LIST_VIEW, VK_HOME}, {ID_LIST_VIEW, VK_CONTROL}, {ID_LIST_VIEW, VK_DOWN}, {ID_LIST_VIEW, VK_CONTROL},
          {ID_LIST_VIEW, VK_DOWN}, {ID_LIST_VIEW, VK_CONTROL}, {ID_LIST_VIEW, VK_SPACE}}, false},
        {"a letter moves a list view to the row beginning with it", ID_LIST_VIEW, {type("f")}, "fig", ID_LIST_VIEW,
         {{ID_LIST_VIEW, 'F'}}, false},
        {"a trackbar takes its arrows and ends each move on the key's release", ID_TRACK,
         {key(VK_RIGHT), key(VK_RIGHT), key(VK_LEFT)}, "1", ID_TRACK,
         {{ID_TRACK, TB_LINEDOWN}, {ID_TRACK, TB_ENDTRACK}, {ID_TRACK, TB_LINEDOWN}, {ID_TRACK, TB_ENDTRACK},
          {ID_TRACK, TB_LINEUP}, {ID_TRACK, TB_ENDTRACK}}, false},
        {"a trackbar pages and goes to its ends", ID_TRACK, {key(VK_NEXT), key(VK_NEXT), key(VK_END), key(VK_HOME)},
         "0", ID_TRACK,
         {{ID_TRACK, TB_PAGEDOWN}, {ID_TRACK, TB_ENDTRACK}, {ID_TRACK, TB_PAGEDOWN}, {ID_TRACK, TB_ENDTRACK},
          {ID_TRACK, TB_BOTTOM}, {ID_TRACK, TB_ENDTRACK}, {ID_TRACK, TB_TOP}, {ID_TRACK, TB_ENDTRACK}}, false},
        {"Right opens a tree item and goes into it, Down steps on", ID_TREE,
         {key(VK_RIGHT), key(VK_RIGHT), key(VK_DOWN)}, "Pear", ID_TREE, {}, false},
        {"Left goes to the parent and then closes it", ID_TREE,
         {key(VK_RIGHT), key(VK_RIGHT), key(VK_LEFT), key(VK_LEFT), key(VK_DOWN)}, "Nuts", ID_TREE, {}, false},
        {"a letter selects the tree item beginning with it", ID_TREE, {type("n")}, "Nuts", ID_TREE, {}, false},
        {"Right and End switch tabs, asking the parent first", ID_TABS, {key(VK_RIGHT), key(VK_END), key(VK_RIGHT)},
         "Three", ID_TABS,
         {{ID_TABS, int(TCN_SELCHANGING)}, {ID_TABS, int(TCN_SELCHANGE)}, {ID_TABS, int(TCN_SELCHANGING)},
          {ID_TABS, int(TCN_SELCHANGE)}}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SetFocus(item(r.control));
        // Cleared after the focus is set, so that only what the keys cause is compared.
        notices().clear();
        // The keys go to the dialog, not straight to the control, so Tab, Enter and Escape can act
        // on the dialog when the control does not take them.
        perform_acts(dialog, r.acts);
        // The row that starts on the edit control tabs away into the combo's field, and it is that
        // field's text which is checked.
        EXPECT_EQ(chosen(r.control == ID_EDIT ? ID_FIELD_COMBO : r.control), r.chosen_after);
        EXPECT_EQ(GetFocus(), item(r.focus_after));
        EXPECT_EQ(notices(), r.heard);
        if (r.control == ID_COMBO) {
            EXPECT_EQ(SendMessage(item(ID_COMBO), CB_GETDROPPEDSTATE) != 0, r.list_open);
        }
        // Each row gets a fresh dialog, so no selection, open list or expanded item carries over.
        // The loop ends with SetUp, which leaves a live dialog for the fixture's own final
        // TearDown.
        TearDown();
        SetUp();
    }
}

// The render's pixel of a control's client area (its top-left, one in) in the dialog.
bool dotted_frame_at(HWND dialog, HWND control, const RECT& client_part) {
    RECT window, dialog_rect;
    GetWindowRect(control, &window);
    GetWindowRect(dialog, &dialog_rect);
    // Starts one pixel below the top, so the six pixels read run down the left edge without the
    // corner itself.
    POINT corner{client_part.left, client_part.top + 1};
    ClientToScreen(control, &corner);
    HBITMAP picture = render_window(dialog);
    BITMAP_PIXELS pixels;
    EXPECT_TRUE(get_bitmap_pixels(picture, &pixels));
    // A dotted frame leaves dark and light pixels alternating along its left edge.
    int dark = 0, x = corner.x - dialog_rect.left;
    for (int y = corner.y - dialog_rect.top; y < corner.y - dialog_rect.top + 6; ++y) {
        const BYTE* p = pixels.bits + y * pixels.stride + x * 4;
        // All three colour bytes must be low, so a strong colour such as a blue highlight does not
        // count as dark.
        if (p[0] < 80 && p[1] < 80 && p[2] < 80) ++dark;
    }
    // Released only after the last read through the pixel pointer.
    DeleteObject(picture);
    return dark >= 2 && dark <= 4;
}

// A list box that has the focus with nothing selected frames the entry its caret is on, the
// first, so the person sees where the focus went.
TEST_F(ControlKeys, AFocusedListBoxWithNothingSelectedFramesItsFirstEntry) {
    HWND list = item(ID_LIST);
    SendMessage(list, LB_SETCURSEL, WPARAM(-1), 0);
    RECT first;
    GetClientRect(list, &first);
    // Narrows the client rectangle to the height of one entry, giving the area of the first one.
    first.bottom = first.top + LONG(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Cancel is the last tab stop, so a single Tab wraps round to the list box, the first. The
    // check without focus comes first, to show that the frame seen later is brought by the focus.
    SetFocus(item(IDCANCEL));
    EXPECT_FALSE(dotted_frame_at(dialog, list, first));
    user_press_key(dialog, VK_TAB);
    ASSERT_EQ(GetFocus(), list);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR) << "the focus selects nothing";
    EXPECT_TRUE(dotted_frame_at(dialog, list, first));
}

TEST_F(ControlKeys, TreesAndTrackbarsShowTheirFocusInTheRender) {
    HWND track = item(ID_TRACK);
    RECT client;
    GetClientRect(track, &client);
    SetFocus(item(ID_EDIT));
    EXPECT_FALSE(dotted_frame_at(dialog, track, client));
    // Two steps back from the edit control: the first lands on the tree, the second on the
    // trackbar.
    user_press_key(dialog, VK_TAB, key_shift);
    user_press_key(dialog, VK_TAB, key_shift);
    ASSERT_EQ(GetFocus(), track);
    EXPECT_TRUE(dotted_frame_at(dialog, track, client));

    // The selected item of a focused tree is highlighted inside a focus frame; without the
    // focus its selection is not shown (the tree does not ask to show it always).
    HWND tree_window = item(ID_TREE);
    RECT label;
    // TRUE asks for the rectangle of the item's text alone, in the tree's client coordinates. It
    // is measured once and used both before and after the focus arrives.
    ASSERT_TRUE(tree.GetItemRect(tree.GetSelectedItem(), &label, TRUE));
    auto highlighted = [&] {
        RECT dialog_rect;
        GetWindowRect(dialog, &dialog_rect);
        // One pixel in from the label's left edge and halfway down, which is inside the column
        // where the focus frame is drawn, so a dot of the frame is not mistaken for the
        // background.
        POINT middle{label.left + 1, (label.top + label.bottom) / 2};
        ClientToScreen(tree_window, &middle);
        HBITMAP picture = render_window(dialog);
        BITMAP_PIXELS pixels;
        EXPECT_TRUE(get_bitmap_pixels(picture, &pixels));
        const BYTE* p = pixels.bits + (middle.y - dialog_rect.top) * pixels.stride + (middle.x - dialog_rect.left) * 4;
        // The pixel bytes lie in the order blue, green, red, so they are turned round to form a
        // colour comparable with the system's.
        bool result = RGB(p[2], p[1], p[0]) == GetSysColor(COLOR_HIGHLIGHT);
        DeleteObject(picture);
        return result;
    };
    // The trackbar still has the focus here, so the tree has a selected item but must show neither
    // highlight nor frame.
    EXPECT_FALSE(highlighted());
    EXPECT_FALSE(dotted_frame_at(dialog, tree_window, label));
    // The tree follows the trackbar in the Tab order, so one press moves the focus on to it.
    user_press_key(dialog, VK_TAB);
    ASSERT_EQ(GetFocus(), tree_window);
    EXPECT_TRUE(highlighted());
    EXPECT_TRUE(dotted_frame_at(dialog, tree_window, label));
}

}  // namespace
