/*
 * Both classes pass loading and saving to the kit's file functions, which put the reason for a
 * failure in last_error_; only platform_image reorders the rows after a load.
 */
#include "platform/image_kit_images.h"

namespace {

kit_rgbquad quad_of(COLORREF colour) {
    // COLORREF keeps red in its lowest byte: 0x0000FF gives blue 0, green 0, red 255.
    return kit_rgbquad{GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
}

}  // namespace

bool platform_image::Create(int width, int height, int bit_count, DWORD flags) {
    if (!bitmap_.create(width, height, bit_count, true)) return false;
    bitmap_.alpha = bit_count == 32 && (flags & create_alpha_channel);
    return true;
}

HRESULT platform_image::Load(const char* path) {
    Destroy();
    if (!kit_load_file(path, KIT_TYPE_ANY, bitmap_, last_error_)) return E_FAIL;
    bitmap_.make_bottom_up();
    return S_OK;
}

HRESULT platform_image::Save(const char* path, int type) const {
    // An unknown extension leaves the type at KIT_TYPE_ANY.
    if (type == KIT_TYPE_ANY) type = kit_type_from_path(path);
    return kit_save_file(path, type, bitmap_, last_error_) ? S_OK : E_FAIL;
}

kit_bitmap platform_image::Detach() {
    kit_bitmap handed = std::move(bitmap_);
    bitmap_.clear();
    return handed;
}

COLORREF platform_image::GetPixel(int x, int y) const {
    kit_rgbquad colour = bitmap_.get_pixel(x, y);
    return RGB(colour.red, colour.green, colour.blue);
}

void platform_image::SetPixel(int x, int y, COLORREF colour) {
    kit_rgbquad quad = quad_of(colour);
    // A COLORREF has no alpha, so the pixel's own is kept instead of quad_of's 255; for x = 2 it
    // is byte 11.
    if (bitmap_.bit_count() == 32) quad.alpha = bitmap_.row(y)[4 * x + 3];
    bitmap_.set_pixel(x, y, quad);
}

bool kit_image::Load(const char* path, int type) {
    return kit_load_file(path, type, bitmap_, last_error_);
}

bool kit_image::Save(const char* path, int type) const {
    return kit_save_file(path, type, bitmap_, last_error_);
}
