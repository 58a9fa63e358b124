/*
 * Loads an image for an owner-drawn dialog button and paints it with the frame, caption and focus
 * marks its type asks for. The name comes from a bound global variable or an attribute and leads
 * to a user file or an application image. An application image is held twice, in loaded_image as
 * it came and in shown_image with its colours changed for display. Painting may recolour
 * shown_image for the button's state and then sets it again from loaded_image, so draw_item
 * changes members while it runs.
 */
#include "dialog/image_box.h"

#include <algorithm>

#include "core/application_data.h"
#include "core/folders.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"

namespace {

// Compares the last four characters without regard to case, so "SKY.HDR" matches; a shorter path
// has no room for the ending.
bool ends_with_hdr(const CString& path) {
    int length = path.GetLength();
    if (length < 4) return false;
    CString ending = path.Mid(length - 4);
    ending.MakeLower();
    return ending == ".hdr";
}

}  // namespace

// The result tells whether the window was made. A missing name or a failed load still gives true.
bool cl_image_box::create_image_box(cl_dynamic_dialog* dialog, const CRect& rect) {
    if (!CreateEx(defaults->extended_style, class_name, text, style, rect, dialog, UINT(id))) return false;
    CString image_name;
    CString variable = get_global_name();
    if (!variable.IsEmpty()) image_name = get_global_variables().get_global_String(variable, true);
    // The attribute is the fallback, used when no variable is bound or the variable is empty.
    if (image_name.IsEmpty()) image_name = get_application_data().replace_macros(attributes.at(ta_image_name), true);
    if (image_name.IsEmpty())
        TRACE(TRACE_REPORT, "No image name: %s %s", name.c_str(), sid().c_str());
    else
        set_image_name(image_name);
    return true;
}

bool cl_image_box::set_image_name(const CString& image_name) {
    // The double colon is looked for first because the single-colon search below would match it
    // too. "maps::a.png" gives files = 4, folder "maps" and file "a.png".
    int files = image_name.Find("::");
    if (files >= 0) {
        load_image(get_user_file_path(image_name.Left(files), image_name.Mid(files + 2)));
        repaint();
        return true;
    }
    int colon = image_name.Find(':');
    CString application, image = image_name;
    // Two characters must stand before the colon. "ab:logo" splits into "ab" and "logo", while
    // "C:logo" has its colon at 1 and stays whole as an image of the dialog's application.
    if (colon >= 2) {
        application = image_name.Left(colon);
        image = image_name.Mid(colon + 1);
    } else if (cl_dynamic_dialog* dialog = get_parent_dialog()) {
        application = dialog->application_name;
    }
    if (!load_application_image(application, image)) return false;
    repaint();
    return true;
}

bool cl_image_box::load_application_image(const CString& application, const CString& image_name) {
    // Both images are emptied before loading, so a failed load shows nothing rather than the
    // previous picture.
    shown_image = cl_ximage();
    loaded_image = cl_ximage();
    bool loaded = !image_name.IsEmpty() && loaded_image.load_from_application(application, image_name);
    if (loaded) {
        shown_image = loaded_image;
        if (!attributes.at(ia_nocolor_swap)) shown_image.swap_colors(0);
    }
    repaint();
    return loaded;
}

// Returns true even when the load fails; the trace and an invalid shown_image are the signs of
// failure.
bool cl_image_box::load_image(const CString& path) {
    shown_image = cl_ximage();
    loaded_image = cl_ximage();
    if (!path.IsEmpty()) {
        if (ends_with_hdr(path))
            load_hdr_image(path);
        else
            shown_image.Load(path, 0);
    }
    if (!shown_image.IsValid()) TRACE(TRACE_REPORT, "Could not load image: %s", path.c_str());
    repaint();
    return true;
}

void cl_image_box::repaint() {
    // set_image_name may run before the window exists, when there is nothing to invalidate.
    if (m_hWnd) Invalidate();
}

void cl_image_box::draw_item(DRAWITEMSTRUCT* item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rect(item->rcItem);
    bool disabled = (item->itemState & ODS_DISABLED) != 0;
    bool focused = (item->itemState & ODS_FOCUS) != 0;
    bool has_command = !command_lists[list_command].empty();
    bool restore = false;
    if (type == ct_image_button) {
        if (disabled) shown_image.swap_colors(3), restore = true;
        if (!attributes.at(ia_noframe)) {
            CRect frame = rect;
            dc->DrawEdge(&frame, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
            CRect inside(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
            dc->FillSolidRect(&inside, GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        }
    } else if (type == ct_icon_button) {
        if (disabled) {
            shown_image.swap_colors(3), restore = true;
        } else if (!has_command || !focused) {
            dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
        } else {
            dc->FillSolidRect(&rect, RGB(249, 199, 100));
            if (!attributes.at(ia_nocolor_swap)) {
                // Starts again from loaded_image because shown_image may already carry the colour
                // change made at load time.
                shown_image = loaded_image;
                shown_image.swap_colors(1);
                rect = CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
                restore = true;
            }
        }
    }
    if (shown_image.IsValid()) {
        CRect target = rect;
        if (type == ct_icon_button) {
            // Limits the icon to 24 by 24 pixels, centred: a width of 40 moves left by 8 and sets
            // right 24 further on. A smaller side is kept.
            if (target.Width() > 24) target.left += (target.Width() - 24) / 2, target.right = target.left + 24;
            if (target.Height() > 24) target.top += (target.Height() - 24) / 2, target.bottom = target.top + 24;
        }
        double stretch = attributes.at(ra_stretch);
        // A stretch factor overrides aspect fitting and takes its size from the image, not the
        // button: 0.5 on a width of 64 gives 32.
        if (stretch != 0) {
            target.right = target.left + int(shown_image.GetWidth() * stretch);
            target.bottom = target.top + int(shown_image.GetHeight() * stretch);
        } else if (!attributes.at(ia_distort)) {
            fit_rect_to_aspect(target, CRect(0, 0, shown_image.GetWidth(), shown_image.GetHeight()),
                               attributes.at(ta_align));
        }
        int alpha = attributes.at(ia_show_alpha);
        if (alpha != 0) shown_image.swap_colors(alpha == 2 ? 5 : alpha == 255 ? 6 : 4), restore = true;
        draw_image(item->hDC, target);
    }
    if (type == ct_image_button || type == ct_icon_button) draw_caption(dc, rect, disabled, GetSysColor(COLOR_BTNTEXT));
    // Undoes the recolouring made for this paint, so the next one does not start from altered
    // colours.
    if (restore) {
        shown_image = loaded_image;
        if (!attributes.at(ia_nocolor_swap)) shown_image.swap_colors(0);
    }
    if (type == ct_icon_button && has_command && focused) {
        // Uses the item's own rectangle, since rect may have been shrunk by a pixel on each side
        // above.
        CRect focus_rect(item->rcItem);
        dc->DrawFocusRect(&focus_rect);
    }
}

void cl_image_box::draw_image(HDC hdc, const CRect& target) const {
    int width = shown_image.GetWidth(), height = shown_image.GetHeight();
    int target_width = std::max(1, target.Width()), target_height = std::max(1, target.Height());
    bool mirrored = attributes.at(ia_reverse_image) != 0;
    for (int y = 0; y < target_height; ++y) {
        // Nearest-neighbour scaling: with height 100 and target height 40, y = 39 reads row 97.
        // The 64-bit product cannot overflow for int operands.
        int source_y = std::min(height - 1, int(int64_t(y) * height / target_height));
        for (int x = 0; x < target_width; ++x) {
            int source_x = std::min(width - 1, int(int64_t(x) * width / target_width));
            if (mirrored) source_x = width - 1 - source_x;
            kit_rgbquad colour = shown_image.GetPixelColor(source_x, source_y);
            SetPixel(hdc, target.left + x, target.top + y, RGB(colour.red, colour.green, colour.blue));
        }
    }
}

cl_image_box* get_image_box_control(cl_dynamic_dialog* dialog, const CString& sid) {
    if (!dialog || sid.IsEmpty()) return nullptr;
    // The cast gives null both for an unknown sid and for a control of another type, so one check
    // covers the two.
    auto* box = dynamic_cast<cl_image_box*>(dialog->get_control(sid));
    if (!box)
        TRACE(TRACE_REPORT, "Cannot process image from this dialog. Image box control not found: %s SID: %s.",
              dialog->name.c_str(), sid.c_str());
    return box;
}
