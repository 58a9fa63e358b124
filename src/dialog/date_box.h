// The date and time box of date_box and time_box: a date-time picker whose window is the
// item's. It takes no part in the exchange and runs no commands.
#pragma once

#include "dialog/dialog_item.h"
#include "platform/date_time_picker.h"

class cl_date_ctrl_box;

class dlg_date_ctrl : public CDateTimeCtrl {
public:
    cl_date_ctrl_box* owner = nullptr;
    // "date" or "time".
    CString kind;
};

class cl_date_ctrl_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;
    ~cl_date_ctrl_box() override;

    bool create_date_box(cl_dynamic_dialog* dialog, const CRect& rect);
    dlg_date_ctrl date;
};
