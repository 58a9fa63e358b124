// The selection list box: a one-column list view of rows, each with a check state and a
// checked or unchecked image, filled and read by the scripts and the dialog commands.
#pragma once

#include "dialog/dialog_item.h"
#include "platform/afx_listctrl.h"

class dlg_selection_list_box;

// Row images: 1 checked, 2 unchecked.
enum : int { selection_image_checked = 1, selection_image_unchecked = 2 };

class dlg_selection_ctrl : public CListCtrl {
public:
    explicit dlg_selection_ctrl(dlg_selection_list_box* owner_) : owner(owner_) {}

    // Inserts a row at the index (appended beyond the end); returns its index.
    int insert_row(int index, const CString& text, int image, bool checked);
    // Rewrites the row's text and image.
    void set_row(int index, const CString& text, int image);
    bool row_check(int index) const { return GetItemData(index) != 0; }
    void set_row_check(int index, bool checked) { SetItemData(index, checked ? 1 : 0); }
    int row_image(int index) const;
    // The first selected row, -1 when none; deselect clears the selection.
    int selected_row() const { return GetNextItem(-1, LVNI_SELECTED); }
    void deselect() { SetItemState(-1, 0, LVIS_SELECTED); }
    bool valid_row(int index) const { return index >= 0 && index < GetItemCount(); }

    dlg_selection_list_box* owner;
    // The last selected row: -1 at first, -2 after the list was refilled (no row equals it).
    int last_selected = -1;
    // Set by the commands that turn the list into a list of check boxes.
    BYTE check_box_mode = 0;
    CImageList images;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

private:
    void on_item_changed();
};

class dlg_selection_list_box : public cl_dialog_item {
public:
    dlg_selection_list_box(const char* name, int type, cl_dialog_item* parent)
        : cl_dialog_item(name, type, parent), list(this) {}
    ~dlg_selection_list_box() override;

    bool create_selection_list(cl_dynamic_dialog* dialog, const CRect& rect);
    dlg_selection_ctrl list;
    bool initialised = false;
};

// The row images, 16 by 16 pixels on magenta: none, a ticked box and an empty box.
void load_selection_row_images(CImageList& images);
// Row operations on an item; another kind of item is traced and gives the neutral result.
int set_selection_list_box_value(cl_dialog_item* item, const CString& text, bool checked);
bool get_selection_list_box_check(cl_dialog_item* item, int row);
void set_selection_list_box_check(cl_dialog_item* item, int row, bool checked);
CString get_selection_list_box_text(cl_dialog_item* item, int row);
int get_selection_list_box_count(cl_dialog_item* item);
// Marks the list initialised, gives it its images and its column and fills it with thirty
// sample rows, the checked ones first.
void init_selection_list_box(cl_dynamic_dialog* dialog, cl_dialog_item* item, const CString& title);
// The dialog command on a list: "init", "click_list_box" (toggles the selected row) and
// "clear_list_box"; 1, or 0 when the list is missing or no row is selected.
int dc_selection_list_box(cl_dialog_command& command);
