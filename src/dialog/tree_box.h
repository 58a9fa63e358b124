// The tree box item of list_tree and list_tree_nochk: a tree view whose window is the
// item's, running the item's command lists on selection changes and right clicks.
#pragma once

#include "dialog/dialog_item.h"
#include "platform/tree_view.h"

class cl_tree_ctrl_box;

class dlg_tree_ctrl : public CTreeCtrl {
public:
    explicit dlg_tree_ctrl(cl_tree_ctrl_box* owner_) : owner(owner_) {}
    cl_tree_ctrl_box* owner;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

private:
    void on_right_click(UINT code);
};

class cl_tree_ctrl_box : public cl_dialog_item {
public:
    cl_tree_ctrl_box(const char* name, int type, cl_dialog_item* parent)
        : cl_dialog_item(name, type, parent), tree(this) {}
    ~cl_tree_ctrl_box() override;

    bool create_tree_box(cl_dynamic_dialog* dialog, const CRect& rect);
    dlg_tree_ctrl tree;
};
