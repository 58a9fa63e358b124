// The progress bar item: a progress control owned by the item, whose window is the item's.
#pragma once

#include <memory>

#include "dialog/dialog_item.h"

class cl_dlg_progress_bar;

class cl_progress_ctrl : public CProgressCtrl {
public:
    explicit cl_progress_ctrl(cl_dlg_progress_bar* owner_) : owner(owner_) {}
    ~cl_progress_ctrl() override;
    cl_dlg_progress_bar* owner;
};

class cl_dlg_progress_bar : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    ~cl_dlg_progress_bar() override;

    // The range comes from min_value and max_value, 0 to 100 when they are equal.
    bool create_progress_bar(cl_dynamic_dialog* dialog, const CRect& rect);
    using cl_dialog_item::get_item_value;
    using cl_dialog_item::set_item_value;
    void get_item_value(int& value) override;
    void set_item_value(const int& value) override;
    // The full 32-bit range and the position, as the scripts set them.
    void set_progress(int minimum, int maximum, int position);

private:
    std::unique_ptr<cl_progress_ctrl> control;
};
