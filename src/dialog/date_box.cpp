/*
 * Creates the picker window of a date or time item inside its dialog and fits its size to the
 * text. The item and its date member then share one window handle.
 */
#include "dialog/date_box.h"

#include <algorithm>

#include "dialog/dynamic_dialog.h"

// The window belongs to date, so the item drops its copy of the handle before date and the base
// class are destroyed.
cl_date_ctrl_box::~cl_date_ctrl_box() { m_hWnd = nullptr; }

bool cl_date_ctrl_box::create_date_box(cl_dynamic_dialog* dialog, const CRect& rect) {
    date.kind = type == ct_time_box ? "time" : "date";
    date.owner = this;
    DWORD kind_style = date.kind == "time" ? DTS_TIMEFORMAT : DTS_LONGDATEFORMAT;
    if (!date.Create(style | kind_style, rect, dialog, UINT(id))) return false;
    m_hWnd = date.m_hWnd;
    date.ModifyStyle(0, kind_style);
    // The box shows its longest text whole: it grows to the picker's ideal size, never shrinks.
    date.SetFont(dialog->font_created ? HFONT(dialog->font.m_hObject) : dialog->GetFont(), FALSE);
    SIZE ideal{0, 0};
    CRect placed;
    date.GetWindowRect(&placed);
    // Each side is compared on its own: an ideal 120 by 20 in a box of 100 by 24 gives 120 by 24.
    if (date.GetIdealSize(&ideal) && (ideal.cx > placed.Width() || ideal.cy > placed.Height()))
        date.SetWindowPos(nullptr, 0, 0, std::max(int(ideal.cx), placed.Width()), std::max(int(ideal.cy), placed.Height()),
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}
