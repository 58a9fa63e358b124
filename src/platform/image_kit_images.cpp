#include "platform/image_kit_images.h"

#include <cstring>

namespace {

// A bitmap with its rows stored bottom-up, as device-independent bitmaps keep them.
bool make_bottom_up(kit_bitmap& image) {
    if (image.pitch() < 0) return true;
    kit_bitmap flipped;
    if (!flipped.create(image.width(), image.height(), image.bit_count(), true)) return false;
    size_t row_bytes = size_t(image.pitch());
    for (int y = 0; y < image.height(); ++y) memcpy(flipped.row(y), image.row(y), row_bytes);
    flipped.palette = image.palette;
    flipped.alpha = image.alpha;
    image = std::move(flipped);
    return true;
}

kit_rgbquad quad_of(COLORREF colour) {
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
    if (!make_bottom_up(bitmap_)) {
        last_error_ = "out of memory";
        Destroy();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT platform_image::Save(const char* path, int type) const {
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
    if (bitmap_.bit_count() == 32) quad.alpha = bitmap_.row(y)[4 * x + 3];
    bitmap_.set_pixel(x, y, quad);
}

bool kit_image::Load(const char* path, int type) {
    return kit_load_file(path, type, bitmap_, last_error_);
}

bool kit_image::Save(const char* path, int type) const {
    return kit_save_file(path, type, bitmap_, last_error_);
}
