// The image box item of image boxes, image buttons and icon buttons: an owner-drawn
// button that shows an image loaded by application or from a file.
#pragma once

#include "dialog/dialog_item.h"
#include "image/ximage.h"

class cl_image_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;

    // Creates the window and loads the bound or named image; a missing name is traced.
    bool create_image_box(cl_dynamic_dialog* dialog, const CRect& rect);
    // "folder::file" is a file under the per-user folder; "application:image" an image of
    // that application; anything else an image of the dialog's application.
    bool set_image_name(const CString& name);
    bool load_application_image(const CString& application, const CString& image_name);
    bool load_image(const CString& path);
    void draw_item(DRAWITEMSTRUCT* item) override;

    cl_ximage shown_image;
    cl_ximage loaded_image;

private:
    void repaint();
    // Draws the shown image into the target, mirrored or stretched as the attributes ask.
    void draw_image(HDC hdc, const CRect& target) const;
};

// The image box of an open dialog; none (traced) when the sid names another control.
cl_image_box* get_image_box_control(cl_dynamic_dialog* dialog, const CString& sid);
