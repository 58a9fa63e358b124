// Comparing rendered pictures with the reference images stored beside the tests.
#pragma once

#include <cairo.h>

#include <cstdlib>
#include <string>

#include "source_path.h"

// The share of pixels whose colour differs by more than the tolerance in any channel;
// 1 when the pictures cannot be compared.
inline double differing_share(const std::string& a, const std::string& b, int tolerance) {
    cairo_surface_t* first = cairo_image_surface_create_from_png(a.c_str());
    cairo_surface_t* second = cairo_image_surface_create_from_png(b.c_str());
    double share = 1;
    int w = cairo_image_surface_get_width(first), h = cairo_image_surface_get_height(first);
    if (cairo_surface_status(first) == CAIRO_STATUS_SUCCESS && cairo_surface_status(second) == CAIRO_STATUS_SUCCESS &&
        w == cairo_image_surface_get_width(second) && h == cairo_image_surface_get_height(second)) {
        long differing = 0;
        for (int y = 0; y < h; ++y) {
            const unsigned char* p = cairo_image_surface_get_data(first) + y * cairo_image_surface_get_stride(first);
            const unsigned char* q = cairo_image_surface_get_data(second) + y * cairo_image_surface_get_stride(second);
            for (int x = 0; x < w * 4; x += 4)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(p[x + c] - q[x + c]) > tolerance) {
                        ++differing;
                        break;
                    }
        }
        share = double(differing) / (double(w) * h);
    }
    cairo_surface_destroy(first);
    cairo_surface_destroy(second);
    return share;
}
