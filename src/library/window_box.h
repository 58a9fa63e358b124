// cl_d1_window_box: the library browser's preview window. It shows the imager's picture in
// a sunken frame and turns the view while the user drags with the left button.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"

class cl_d1_window_box : public CWnd {
public:
    // An owner-drawn button over the rectangle (parent's client coordinates).
    BOOL create(CWnd* parent, const RECT& rect);
    // Renders a new picture from the application object's angles and repaints.
    void refresh(bool recompute_camera);
    // Draws the frame and the picture; called from the parent's owner-draw handler.
    void paint(CDC* dc);

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
};

// Brings the preview angles into their ranges: elevation -270..89, azimuth -180..179.
int wrap_elevation(int elevation);
int wrap_azimuth(int azimuth);
