// Small images built in code for the image tests, and a scratch folder for their files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/image_kit.h"
#include "platform/win_types.h"

// A fresh folder below /tmp for one test, ending in "/"; remove_scratch_folder deletes it.
inline std::string make_scratch_folder() {
    char pattern[] = "/tmp/quimbelorn-image-test-XXXXXX";
    const char* folder = mkdtemp(pattern);
    return folder ? std::string(folder) + "/" : std::string("/tmp/");
}

inline void remove_scratch_folder(const std::string& folder) {
    if (folder.rfind("/tmp/quimbelorn-image-test-", 0) == 0) std::filesystem::remove_all(folder);
}

// An image whose pixel (x, y) is colour_at(x, y); 32-bit images carry alpha_at(x, y).
template <class Colour, class Alpha>
kit_bitmap make_bitmap(int width, int height, int bit_count, Colour colour_at, Alpha alpha_at) {
    kit_bitmap image;
    image.create(width, height, bit_count);
    image.alpha = bit_count == 32;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF c = colour_at(x, y);
            image.set_pixel(x, y, kit_rgbquad{GetBValue(c), GetGValue(c), GetRValue(c), uint8_t(alpha_at(x, y))});
        }
    return image;
}

template <class Colour>
kit_bitmap make_bitmap(int width, int height, Colour colour_at) {
    return make_bitmap(width, height, 24, colour_at, [](int, int) { return 255; });
}

// A gradient with every pixel different, for round trips.
inline COLORREF gradient(int x, int y) { return RGB(x * 13 + y, y * 17 + 5, (x * y * 7) & 0xff); }

inline void save_bitmap(const kit_bitmap& image, const std::string& path) {
    CString error;
    ASSERT_TRUE(kit_save_file(path.c_str(), KIT_TYPE_ANY == kit_type_from_path(path.c_str()) ? KIT_TYPE_PNG
                                                                                           : kit_type_from_path(path.c_str()),
                              image, error))
        << error.c_str();
}

inline kit_bitmap load_bitmap(const std::string& path) {
    kit_bitmap image;
    CString error;
    EXPECT_TRUE(kit_load_file(path.c_str(), KIT_TYPE_ANY, image, error)) << path << ": " << error.c_str();
    return image;
}

inline COLORREF colour_at(const kit_bitmap& image, int x, int y) {
    kit_rgbquad q = image.get_pixel(x, y);
    return RGB(q.red, q.green, q.blue);
}
