/*
 * Handles the size, move and erase messages of resizable dialogs. OnSize records the minimised
 * state that save_window_rect tests, then calls the derived layout without testing initialised, so
 * a layout must cope with being called early.
 */
#include "reports/resizable_dialog.h"

#include "core/windows.h"

namespace {

const UINT size_minimised = 1;  // SIZE_MINIMIZED

}  // namespace

void cl_resizable_dialog::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    minimised_ = type == size_minimised;
    invalidate_size_grip(this);
    layout_after_resize();
}

void cl_resizable_dialog::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    save_window_rect();
}

BOOL cl_resizable_dialog::OnEraseBkgnd(CDC* dc) {
    BOOL erased = CDialog::OnEraseBkgnd(dc);
    draw_size_grip(this, dc);
    return erased;
}

void cl_resizable_dialog::save_window_rect() {
    if (!initialised || minimised_) return;
    save_window_rect_values(this, rect_key_);
}
