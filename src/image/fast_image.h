// cl_fast_image: the platform bitmap with a row cache for fast pixel access. At 24
// and 32 bits per pixel a pixel is reached from the cached row pointer with one
// multiplication, so loops over rows in the outer loop are the fast order. Below 24
// bits pixels go through the platform's per-pixel operations. No bounds are tested:
// callers keep x in 0..width-1 and y in 0..height-1.
#pragma once

#include "platform/cstring.h"
#include "platform/image_kit_images.h"

class cl_fast_image : public platform_image {
public:
    cl_fast_image() = default;
    ~cl_fast_image() override { reset_row_cache(); }

    // flags: platform_image::create_alpha_channel for a 32-bit image with alpha.
    bool create(int width, int height, int bit_count, DWORD flags = 0);
    // Palette images are converted to 24 bits per pixel.
    HRESULT load(const char* path);
    // The image name in the application's "images" folder, else in that of "comm".
    // The pack path is accepted for callers that pass one and not used.
    bool load_from_application(const char* application, const char* name, const char* pack = nullptr);

    COLORREF get_pixel(int x, int y) {
        if (!cached_bit_count_ && GetBPP()) init_row_cache();
        if (cached_bit_count_ < 24) return GetPixel(x, y);
        const uint8_t* p = pixel_address(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    // Writes blue, green and red; alpha stays.
    void set_pixel(int x, int y, COLORREF colour) { set_pixel_rgb(x, y, GetRValue(colour), GetGValue(colour), GetBValue(colour)); }
    void set_pixel_rgb(int x, int y, BYTE red, BYTE green, BYTE blue) {
        if (!cached_bit_count_ && GetBPP()) init_row_cache();
        if (cached_bit_count_ < 24) {
            SetPixel(x, y, RGB(red, green, blue));
            return;
        }
        uint8_t* p = pixel_address(x, y);
        p[0] = blue;
        p[1] = green;
        p[2] = red;
    }
    // The fourth byte of a 32-bit pixel; images of other depths have none and are left alone.
    void set_alpha(int x, int y, BYTE alpha) {
        if (!cached_bit_count_ && GetBPP()) init_row_cache();
        if (bytes_per_pixel_ == 4) pixel_address(x, y)[3] = alpha;
    }
    BYTE get_alpha(int x, int y) {
        if (!cached_bit_count_ && GetBPP()) init_row_cache();
        return bytes_per_pixel_ == 4 ? pixel_address(x, y)[3] : BYTE(255);
    }
    // value: red in bits 16..23, green 8..15, blue 0..7.
    void set_pixel_rgb_packed(int x, int y, DWORD value) {
        set_pixel_rgb(x, y, BYTE(value >> 16), BYTE(value >> 8), BYTE(value));
    }

    void init_row_cache();
    kit_bitmap detach();
    // Makes this image a copy of the source at no fewer than 24 bits per pixel.
    bool copy_high_color(cl_fast_image& source);
    bool make_high_color();
    // Every (192, 192, 192) pixel becomes the button-face colour.
    void swap_key_color(int ignored = 0);
    CString describe() const;

private:
    void reset_row_cache();
    uint8_t* pixel_address(int x, int y) {
        if (y != cached_row_) {
            if (!bits_base_) init_row_cache();
            current_row_ = bits_base_ + ptrdiff_t(y) * pitch_;
            cached_row_ = y;
        }
        current_pixel_ = current_row_ + x * bytes_per_pixel_;
        return current_pixel_;
    }

    uint8_t* bits_base_ = nullptr;
    uint8_t* current_row_ = nullptr;
    uint8_t* current_pixel_ = nullptr;
    int bytes_per_pixel_ = 0;
    int cached_row_ = -1;
    int pitch_ = 0;
    int cached_bit_count_ = 0;
};

// The system colour of button faces, which key-colour images take on.
COLORREF get_button_face_colour();
