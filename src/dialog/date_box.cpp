#include "dialog/date_box.h"

#include "dialog/dynamic_dialog.h"

cl_date_ctrl_box::~cl_date_ctrl_box() { m_hWnd = nullptr; }

bool cl_date_ctrl_box::create_date_box(cl_dynamic_dialog* dialog, const CRect& rect) {
    date.kind = type == ct_time_box ? "time" : "date";
    date.owner = this;
    DWORD kind_style = date.kind == "time" ? DTS_TIMEFORMAT : DTS_LONGDATEFORMAT;
    if (!date.Create(style | kind_style, rect, dialog, UINT(id))) return false;
    m_hWnd = date.m_hWnd;
    date.ModifyStyle(0, kind_style);
    return true;
}
