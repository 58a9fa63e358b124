// The product's resizable dialogs: a size grip in the corner, and the window rectangle
// kept as X, Y, W and H under the maker's key once the dialog is set up.
#pragma once

#include "platform/afx_dialog.h"

class cl_resizable_dialog : public CDialog {
public:
    // The key is a current-user key path ending in a backslash.
    cl_resizable_dialog(UINT template_id, CWnd* parent, const char* rect_key)
        : CDialog(template_id, parent), rect_key_(rect_key) {}

    // Set once the dialog is set up; the rectangle is saved only from then on.
    bool initialised = false;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    // Lays the controls out for the new client size.
    virtual void layout_after_resize() = 0;
    // Saves the rectangle unless the dialog is not set up yet or minimised.
    void save_window_rect();

private:
    const char* rect_key_;
    bool minimised_ = false;
};
