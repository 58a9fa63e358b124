/*
 * Creates a progress control as a dialog item, passes position reads and writes to it, and
 * destroys its window together with the item. Calls before creation, or after it failed, do
 * nothing.
 */
#include "dialog/progress_bar.h"

#include "core/trace.h"
#include "dialog/dynamic_dialog.h"

cl_progress_ctrl::~cl_progress_ctrl() { TRACE(TRACE_INFO, "Destruct progress: %#x", unsigned(uintptr_t(this))); }

cl_dlg_progress_bar::~cl_dlg_progress_bar() {
    if (!control) return;
    TRACE(TRACE_INFO, "Delete progress bar: %#x", unsigned(uintptr_t(control.get())));
    control->DestroyWindow();
    control.reset();
    // The handle was a copy of the control's, whose window is now gone.
    m_hWnd = nullptr;
}

bool cl_dlg_progress_bar::create_progress_bar(cl_dynamic_dialog* dialog, const CRect& rect) {
    control = std::make_unique<cl_progress_ctrl>(this);
    if (!control->CreateEx(defaults->extended_style, PROGRESS_CLASS, "", style | 0x100, rect, dialog, UINT(id)))
        return false;
    double& low = attributes.at(ra_min_value);
    double& high = attributes.at(ra_max_value);
    // Both names are references, so the 0 to 100 default is also written back into the item's
    // attributes.
    if (low == high) low = 0, high = 100;
    control->SetRange(short(int(low)), short(int(high)));
    m_hWnd = control->m_hWnd;
    return true;
}

void cl_dlg_progress_bar::get_item_value(int& value) {
    // Without a window the caller's value stays as it was.
    if (control && control->m_hWnd) value = control->GetPos();
}

void cl_dlg_progress_bar::set_item_value(const int& value) {
    if (control && control->m_hWnd) control->SetPos(value);
}

void cl_dlg_progress_bar::set_progress(int minimum, int maximum, int position) {
    if (!control || !control->m_hWnd) return;
    control->SetRange32(minimum, maximum);
    control->SetPos(position);
}
