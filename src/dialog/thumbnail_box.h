// The thumbnail box item of thumbnail_box: a list view in icon view whose window is the
// item's, with a large and a small image list, running the item's command lists when the
// chosen thumbnail changes and on right clicks.
#pragma once

#include "dialog/dialog_item.h"
#include "platform/afx_listctrl.h"

class cl_thumbnail_box;

class dlg_thumbnail_ctrl : public CListCtrl {
public:
    explicit dlg_thumbnail_ctrl(cl_thumbnail_box* owner_) : owner(owner_) {}
    cl_thumbnail_box* owner;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;

private:
    void on_right_click(UINT code);
};

class cl_thumbnail_box : public cl_dialog_item {
public:
    cl_thumbnail_box(const char* name, int type, cl_dialog_item* parent)
        : cl_dialog_item(name, type, parent), list(this) {}
    ~cl_thumbnail_box() override;

    bool create_thumbnail_box(cl_dynamic_dialog* dialog, const CRect& rect);
    dlg_thumbnail_ctrl list;
    CImageList large_images;
    CImageList small_images;
};
