// The image operations the scripts call: measuring, trimming, keying, levelling and
// tiling image files. Each reads its images from disk and writes its result to disk;
// failures are reported as error messages and give false.
#pragma once

#include "platform/win_types.h"

struct image_size_result {
    int width = 0;
    int height = 0;
    int min_x = 0;
    int min_y = 0;
    int max_x = 0;
    int max_y = 0;
};

// The answer to an image data query: nothing, an integer or a real number.
struct image_data_result {
    enum kind_type { none, integer, real } kind = none;
    int integer_value = 0;
    double real_value = 0.0;
};

// The size of the last image trim_image wrote (both 0 until then).
struct recorded_image_size {
    int width = 0;
    int height = 0;
};
recorded_image_size& get_recorded_image_size();

// "width", "height" or "height_to_width".
image_data_result get_image_data(const char* path, const char* query);
// The size and the box of the pixels that are not white.
bool get_image_size(const char* path, image_size_result& result);
// Levels a brightness gradient that runs from left to right.
bool adjust_illumination(const char* source, const char* destination);
// Cuts the image down to its fully transparent pixels.
bool trim_alpha(const char* source, const char* destination);
// The key colour becomes transparent; crop cuts the result to the other pixels.
bool make_alpha(const char* source, const char* destination, bool crop, COLORREF key);
// An object cut out of two renderings of one scene.
bool make_alpha2(const char* first, const char* second, const char* destination, bool crop, COLORREF key);
// Blends the image with a copy shifted by half its size; mode "r" blends radially.
bool make_tileable(const char* source, const char* destination, const char* mode);
// Cuts away the white border.
bool trim_image(const char* source, const char* destination);
