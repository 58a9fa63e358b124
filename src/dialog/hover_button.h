// Owner-drawn image buttons: the hover button, whose face comes from a strip of three
// frames (normal, pressed, hot) with a tooltip, and the two functions that draw the face
// of an image button from an image.
#pragma once

#include "image/fast_image.h"
#include "image/ximage.h"
#include "platform/afx_controls.h"
#include "platform/afx_gdi.h"
#include "platform/afx_tooltip.h"

class CHoverButton : public CButton {
public:
    CHoverButton() = default;

    void set_tooltip_text(const char* text, BOOL activate);
    void init_tooltip();
    // Relays the button's mouse and key input to the tooltip (creating it first); FALSE: not handled.
    BOOL PreTranslateMessage(MSG* msg);
    void DrawItem(DRAWITEMSTRUCT* item) override;

    BOOL hover = FALSE;
    BOOL enabled_look = TRUE;
    int frame_width = 0;
    int frame_height = 0;
    // Three frames side by side: normal, pressed, hot.
    CBitmap frame_strip;
    BOOL tracking = FALSE;
    CToolTipCtrl tooltip;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
};

// The face of an owner-drawn image button; a flat face shows its edge only while pressed
// or hot. Colour changes are made on a copy, except that a flat face with the enabled look
// that is neither pressed nor hot turns the fast image's key grey into the button face.
void draw_ximage_button(CDC* dc, RECT rect, CHoverButton* button, UINT item_state, cl_ximage& image, bool flat,
                        bool keep_size);
void draw_fast_image_button(CDC* dc, RECT rect, CHoverButton* button, UINT item_state, cl_fast_image& image, bool flat,
                            bool keep_size, bool grey_copy);
