/*
 * Carries out the image operations on files: each loads its input, reads it pixel by pixel, fills
 * a newly created image and saves that. The cropping operations first get a box from
 * find_content_box, which sets both the size of the output and the offset subtracted from source
 * coordinates. The alpha operations share one way of writing a pixel, and levelling goes through
 * the colour conversions and a line fitted to column averages. The one piece of state that
 * outlives a call is the recorded size, which trim_image sets after a successful save.
 */
#include "image/image_operations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/folders.h"
#include "core/trace.h"
#include "image/colour_conversions.h"
#include "image/fast_image.h"
#include "image/ximage.h"

namespace {

const COLORREF white = 0xFFFFFF;
// The colour stored under alpha 0 in place of the key, so the key colour itself does not survive
// in the output.
const COLORREF transparent_fill = RGB(150, 255, 150);
const BYTE opaque = 255;
// The alpha of a pixel whose colour differs between the two renderings; it is partly transparent,
// 100 of 255.
const BYTE different = 100;

// The smallest rectangle holding every pixel that passed a test. It starts inverted,
// so an image without such pixels keeps min above max (for more than one pixel).
struct content_box {
    content_box(int width, int height) : min_x(width - 1), min_y(height - 1) {}
    void add(int x, int y) {
        min_x = std::min(min_x, x);
        min_y = std::min(min_y, y);
        max_x = std::max(max_x, x);
        max_y = std::max(max_y, y);
    }
    // Both edges are inclusive, hence the + 1: columns 3 to 7 are 5 wide. The result is meaningful
    // only after a pixel was added; an untouched box of a 10-pixel width gives 0 - 9 + 1 = -8.
    int width() const { return max_x - min_x + 1; }
    int height() const { return max_y - min_y + 1; }

    int min_x;
    int min_y;
    int max_x = 0;
    int max_y = 0;
};

// The box around every pixel that passes the test, the same as testing every pixel but
// found from the edges inwards: whole rows from the top and from the bottom up to the
// first that holds such a pixel, then in each row between them only the columns outside
// the box found so far, from either side. For a picture on a plain border that is the
// border and little more.
template <class Test>
content_box find_content_box(int width, int height, Test passes) {
    // The test may run more than once for the same pixel, so it must give the same answer each
    // time and have no side effects.
    content_box box(width, height);
    auto row_passes = [&](int y) {
        for (int x = 0; x < width; ++x)
            if (passes(x, y)) return true;
        return false;
    };
    int top = 0;
    while (top < height && !row_passes(top)) ++top;
    if (top == height) return box;
    // This loop needs no lower bound: row top is known to pass, so it stops there at the latest.
    int bottom = height - 1;
    while (!row_passes(bottom)) --bottom;
    // Starting outside the image makes the first row scan in full from both sides. If that row
    // passes at columns 4 and 6 of 10, later rows test just columns 0 to 3 and 9 down to 7, since
    // a hit between them could not widen the box.
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < left; ++x)
            if (passes(x, y)) {
                left = x;
                break;
            }
        for (int x = width - 1; x > right; --x)
            if (passes(x, y)) {
                right = x;
                break;
            }
    }
    // Two opposite corners are enough to replace all four of the inverted starting values.
    box.add(left, top);
    box.add(right, bottom);
    return box;
}

// At 24 and 32 bits the pixels are read straight from the rows: white is 255 in each of
// blue, green and red, whatever the alpha.
content_box non_white_box(cl_fast_image& image) {
    int width = image.GetWidth(), height = image.GetHeight();
    if (image.GetBPP() < 24)
        return find_content_box(width, height, [&](int x, int y) { return image.get_pixel(x, y) != white; });
    const uint8_t* bits = image.GetBits();
    const ptrdiff_t pitch = image.GetPitch();
    const int bytes_per_pixel = image.GetBPP() / 8;
    return find_content_box(width, height, [&](int x, int y) {
        const uint8_t* p = bits + y * pitch + x * bytes_per_pixel;
        // The AND of the three bytes is 0xff only if each of them is: 255, 254, 255 gives 254 and
        // counts as not white.
        return (p[0] & p[1] & p[2]) != 0xff;
    });
}

// Loads an image for the alpha and levelling operations.
bool load_source(cl_fast_image& image, const char* path) {
    if (image.load(path) >= 0 && image.GetWidth() > 0) return true;
    TRACE(TRACE_ERROR, "Could not create load image : %s", path);
    return false;
}

// Loads an image for the measuring and trimming operations.
bool load_measured(cl_fast_image& image, const char* path) {
    if (image.load(path) < 0) {
        TRACE(TRACE_ERROR, "Could not load image: %s", path);
        return false;
    }
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0) {
        TRACE(TRACE_ERROR, "Could not load image : %s", path);
        return false;
    }
    return true;
}

// Saves a result; type KIT_TYPE_ANY chooses the format by the path's extension.
bool save_result(const cl_fast_image& image, const char* path, int type) {
    if (image.Save(path, type) >= 0) return true;
    TRACE(TRACE_ERROR, "Could not save image: %s", path);
    return false;
}

// A work file of the tileable operation in the private temporary folder; a failure
// to write it does not stop the operation.
void save_work_file(const cl_fast_image& image, const char* name) {
    CString path = get_temporary_directory() + name;
    if (image.Save(path, KIT_TYPE_PNG) < 0) TRACE(TRACE_INFO, "Cannot write work image: %s", path.c_str());
}

// The depth has to be 32, because set_alpha leaves images of other depths alone and write_keyed
// would lose its alpha.
bool create_alpha_image(cl_fast_image& image, int width, int height) {
    return image.create(width, height, 32, platform_image::create_alpha_channel);
}

// The pixel rule of the alpha operations.
void write_keyed(cl_fast_image& target, int x, int y, COLORREF colour, BYTE alpha) {
    // Setting the colour leaves the alpha byte as it was, so both calls are needed for a fully
    // defined pixel.
    target.set_pixel(x, y, colour);
    target.set_alpha(x, y, alpha);
}

void write_alpha_pixel(cl_fast_image& target, int x, int y, COLORREF colour, COLORREF key) {
    if (colour == key) write_keyed(target, x, y, transparent_fill, 0);
    else write_keyed(target, x, y, colour, opaque);
}

// The order of the tests matters. The key in the first rendering wins whatever the second holds;
// equal colours are then opaque, and where the two differ the second one's colour is kept at
// reduced alpha. The second image is not compared with the key.
void write_alpha2_pixel(cl_fast_image& target, int x, int y, COLORREF a, COLORREF b, COLORREF key) {
    if (a == key) write_keyed(target, x, y, transparent_fill, 0);
    else if (a == b) write_keyed(target, x, y, a, opaque);
    else write_keyed(target, x, y, b, different);
}

BYTE lightness_of(COLORREF colour) { return BYTE(rgb_to_hls(colour) & 0xff); }

// The least-squares slope of the column averages over the column index; 0 for a
// single column.
double fit_slope(const std::vector<double>& averages) {
    int width = int(averages.size());
    double sx = 0.0;
    double sy = 0.0;
    for (int x = 0; x < width; ++x) {
        sx += x;
        sy += averages[size_t(x)];
    }
    double mean = sx / width;
    double numerator = 0.0;
    double denominator = 0.0;
    for (int x = 0; x < width; ++x) {
        double d = x - mean;
        // The deviations d add up to 0, so the mean of the averages drops out and need not be
        // subtracted. Averages 100, 102, 104 give (-100 + 104) / 2 = 2 per column. The intercept,
        // here 100, is only traced.
        numerator += d * averages[size_t(x)];
        denominator += d * d;
    }
    double slope = denominator > 0.0 ? numerator / denominator : 0.0;
    double intercept = (sy - slope * sx) / width;
    TRACE(TRACE_INFO, "sx_horz: %g sy_horz: %g slope: %g intercept: %g", sx, sy, slope, intercept);
    return slope;
}

// Keeps the steps of one conversion beside the final colour, so that the trace in
// adjust_illumination can show them; the pixel loop uses packed alone.
struct levelled_colour {
    int hue;
    int saturation;
    int lightness;
    int new_lightness;
    DWORD packed;
};

levelled_colour level_colour(COLORREF colour, double xadd) {
    DWORD hls = rgb_to_hls(colour);
    levelled_colour result;
    result.lightness = int(hls & 0xff);
    result.saturation = int((hls >> 8) & 0xff);
    result.hue = int((hls >> 16) & 0xff);
    // Rounds to the nearest whole number, with an exact half going down: 100 + 2.5 gives 102, 100
    // + 2.6 gives 103. The clamp keeps the value within its byte, as an overflow would spill into
    // neighbouring fields when packed.
    double lightness = std::floor(result.lightness + xadd + 0.49999);
    result.new_lightness = int(std::clamp(lightness, 0.0, 255.0));
    // The fields are put together in the reverse order of rgb_to_hls, because hls_to_rgb reads
    // lightness from the third byte and hue from the lowest.
    result.packed = hls_to_rgb(DWORD(result.new_lightness) << 16 | DWORD(result.saturation) << 8 | DWORD(result.hue));
    return result;
}

// The grey value of the tileable blend mask at (x, y) of the upper left quarter.
int mask_value(bool radial, int x, int y, int width, int height) {
    double half_width = width / 2;
    double half_height = height / 2;
    // t grows with the distance from the centre. The linear form takes the larger of the two
    // relative distances, reaching 1 on the outer edge. The radial form reaches only about 0.354
    // at the corner, which gives 164.
    double t = radial ? 0.5 * std::sqrt(std::pow((x - half_width) / width, 2) + std::pow((y - half_height) / height, 2))
                      : std::max((half_width - x) / half_width, (half_height - y) / half_height);
    // The lower limit of 1 keeps every mask value above 0, so make_tileable never divides by a
    // zero sum of weights.
    double v = std::clamp(255.0 - 255.0 * t, 1.0, 255.0);
    return int(v);
}

}  // namespace

// Returns a reference to the single stored size, so a write through it is seen by all later
// callers.
recorded_image_size& get_recorded_image_size() {
    static recorded_image_size size;
    return size;
}

// The kind tells the caller which value field to read. It stays none both when the image is not
// valid and when the query is not one of the three known words.
image_data_result get_image_data(const char* path, const char* query) {
    TRACE(TRACE_INFO, "image name: %s", path);
    cl_ximage image(path);
    image_data_result result;
    if (!image.IsValid()) {
        TRACE(TRACE_ERROR, "Image not found: %s", path);
        return result;
    }
    if (strcmp(query, "width") == 0) {
        result.kind = image_data_result::integer;
        result.integer_value = image.GetWidth();
    } else if (strcmp(query, "height") == 0) {
        result.kind = image_data_result::integer;
        result.integer_value = image.GetHeight();
    } else if (strcmp(query, "height_to_width") == 0) {
        result.kind = image_data_result::real;
        // The cast comes before the division, so 100 high by 400 wide gives 0.25 and not 0.
        result.real_value = double(image.GetHeight()) / image.GetWidth();
    }
    return result;
}

bool get_image_size(const char* path, image_size_result& result) {
    cl_fast_image image;
    if (!load_measured(image, path)) return false;
    int width = image.GetWidth();
    int height = image.GetHeight();
    content_box box = non_white_box(image);
    TRACE(TRACE_INFO, "SIZE: %d, %d MIN: %d, %d MAX: %d, %d", width, height, box.min_x, box.min_y, box.max_x, box.max_y);
    // An image of white alone reports the inverted box, for example min 639, 479 and max 0, 0 at
    // 640 by 480, so a caller can recognise it by min above max. When loading fails, result is
    // left untouched.
    result = image_size_result{width, height, box.min_x, box.min_y, box.max_x, box.max_y};
    return true;
}

// Works in two passes over the source: the first averages the lightness of each column and fits a
// line through the averages, the second takes that line's slope out of every pixel. Hue and
// saturation are carried through the conversion, and a source deeper than 24 bits keeps its alpha.
bool adjust_illumination(const char* source_path, const char* destination) {
    cl_fast_image source;
    if (!load_source(source, source_path)) return false;
    int width = source.GetWidth();
    int height = source.GetHeight();
    bool alpha = source.GetBPP() > 24;

    std::vector<double> sums(size_t(width), 0.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sums[size_t(x)] += lightness_of(source.get_pixel(x, y));
    std::vector<double> averages(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Row 5 is a sample for the trace and does not enter the averages. The height test is
        // needed because get_pixel does not check its coordinates.
        if (height > 5) {
            COLORREF colour = source.get_pixel(x, 5);
            TRACE(TRACE_INFO, "%d, %d col: %#x lum: %d", x, 5, colour, lightness_of(colour));
        }
        averages[size_t(x)] = sums[size_t(x)] / height;
        TRACE(TRACE_INFO, "%d ave: %g", x, averages[size_t(x)]);
    }
    double slope = fit_slope(averages);

    cl_fast_image output;
    output.create(width, height, alpha ? 32 : 24, alpha ? DWORD(platform_image::create_alpha_channel) : DWORD(0));
    std::vector<double> xadds(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // The correction turns about the middle column, so the overall brightness stays roughly
        // the same. With a width of 100 and a slope of 0.2, column 0 gains 10, column 50 gains
        // nothing and column 99 loses 9.8.
        xadds[size_t(x)] = (width * 0.5 - x) * slope;
        TRACE(TRACE_INFO, "IX: %d xadd: %g", x, xadds[size_t(x)]);
        if (height > 5) {
            COLORREF colour = source.get_pixel(x, 5);
            levelled_colour level = level_colour(colour, xadds[size_t(x)]);
            TRACE(TRACE_INFO, "%d, %d col: %#x HSL: %d, %d, %d xadd: %.1f LUM2: %d col2: %#x", x, 5, colour, level.hue,
                  level.saturation, level.lightness, xadds[size_t(x)], level.new_lightness, level.packed);
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            output.set_pixel_rgb_packed(x, y, level_colour(source.get_pixel(x, y), xadds[size_t(x)]).packed);
            if (alpha) output.set_alpha(x, y, source.get_alpha(x, y));
        }
    }
    // The result is written as PNG whatever extension the destination has, which also holds for
    // the alpha operations.
    return save_result(output, destination, KIT_TYPE_PNG);
}

bool trim_alpha(const char* source_path, const char* destination) {
    cl_fast_image source;
    if (!load_source(source, source_path)) return false;
    content_box box(source.GetWidth(), source.GetHeight());
    if (source.GetBPP() == 32)
        box = find_content_box(source.GetWidth(), source.GetHeight(),
                               [&](int x, int y) { return source.get_alpha(x, y) == 0; });
    cl_fast_image output;
    create_alpha_image(output, box.width(), box.height());
    for (int y = box.min_y; y <= box.max_y; ++y)
        for (int x = box.min_x; x <= box.max_x; ++x)
            write_keyed(output, x - box.min_x, y - box.min_y, source.get_pixel(x, y), source.get_alpha(x, y));
    return save_result(output, destination, KIT_TYPE_PNG);
}

// The key has to match exactly and is a COLORREF, with red in the low byte. Cropping only removes
// the margin; key pixels inside the box still become transparent.
bool make_alpha(const char* source_path, const char* destination, bool crop, COLORREF key) {
    cl_fast_image source;
    if (!load_source(source, source_path)) return false;
    int width = source.GetWidth();
    int height = source.GetHeight();
    cl_fast_image output;
    if (!crop) {
        create_alpha_image(output, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) write_alpha_pixel(output, x, y, source.get_pixel(x, y), key);
    } else {
        content_box box =
            find_content_box(width, height, [&](int x, int y) { return source.get_pixel(x, y) != key; });
        create_alpha_image(output, box.width(), box.height());
        for (int y = box.min_y; y <= box.max_y; ++y)
            for (int x = box.min_x; x <= box.max_x; ++x)
                write_alpha_pixel(output, x - box.min_x, y - box.min_y, source.get_pixel(x, y), key);
    }
    return save_result(output, destination, KIT_TYPE_PNG);
}

bool make_alpha2(const char* first_path, const char* second_path, const char* destination, bool crop, COLORREF key) {
    cl_fast_image first;
    cl_fast_image second;
    if (!load_source(first, first_path) || !load_source(second, second_path)) return false;
    int width = first.GetWidth();
    int height = first.GetHeight();
    // The second image is read at the first one's coordinates with no bounds test, so differing
    // sizes must be refused here.
    if (second.GetWidth() != width || second.GetHeight() != height) {
        TRACE(TRACE_ERROR, "Cannot create alpha image. Input images are not the same size");
        return false;
    }
    cl_fast_image output;
    if (!crop) {
        create_alpha_image(output, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                write_alpha2_pixel(output, x, y, first.get_pixel(x, y), second.get_pixel(x, y), key);
    } else {
        content_box box =
            find_content_box(width, height, [&](int x, int y) { return first.get_pixel(x, y) != key; });
        create_alpha_image(output, box.width(), box.height());
        for (int y = box.min_y; y <= box.max_y; ++y)
            for (int x = box.min_x; x <= box.max_x; ++x)
                write_alpha2_pixel(output, x - box.min_x, y - box.min_y, first.get_pixel(x, y), second.get_pixel(x, y),
                                   key);
    }
    return save_result(output, destination, KIT_TYPE_PNG);
}

// Halves of the source that met in its middle meet at the outer edges of the shifted copy, so that
// copy continues across a tile border. The mask favours the source near the middle and the copy
// near the corners, where the source itself would show a seam. Any mode other than "r" blends
// linearly.
bool make_tileable(const char* source_path, const char* destination, const char* mode) {
    bool radial = strcmp(mode, "r") == 0;
    cl_fast_image source;
    if (source.load(source_path) < 0) {
        TRACE(TRACE_ERROR, "Could not load image: %s", source_path);
        return false;
    }
    // The shift is by half the even size; the last column or row of an odd size is dropped.
    int width = source.GetWidth() / 2 * 2;
    int height = source.GetHeight() / 2 * 2;
    // A side of one pixel rounds down to 0 and is refused here, before it is used as a divisor.
    if (width <= 0 || height <= 0) {
        TRACE(TRACE_ERROR, "Could not load image : %s", source_path);
        return false;
    }
    int half_width = width / 2;
    int half_height = height / 2;
    cl_fast_image shifted, mask, first_merge, second_merge, result;
    // All five share the even size, so one pair of coordinates fits each of them. At 24 bits none
    // has alpha, and transparency in the source is not carried over.
    for (cl_fast_image* image : {&shifted, &mask, &first_merge, &second_merge, &result})
        image->create(width, height, 24);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shifted.set_pixel((x + half_width) % width, (y + half_height) % height, source.get_pixel(x, y));
    save_work_file(shifted, "diagonal.png");

    for (int y = 0; y < half_height; ++y) {
        for (int x = 0; x < half_width; ++x) {
            // Only the upper left quarter is computed; the other three are its mirror images,
            // which makes the mask symmetric about both axes.
            BYTE v = BYTE(mask_value(radial, x, y, width, height));
            mask.set_pixel_rgb(x, y, v, v, v);
            mask.set_pixel_rgb(x, height - 1 - y, v, v, v);
            mask.set_pixel_rgb(width - 1 - x, y, v, v, v);
            mask.set_pixel_rgb(width - 1 - x, height - 1 - y, v, v, v);
        }
    }
    save_work_file(mask, radial ? "radial_mask.png" : "linear_mask.png");

    for (int y = 0; y < height; ++y) {
        int opposite_y = (y + half_height) % height;
        for (int x = 0; x < width; ++x) {
            double a = GetRValue(mask.get_pixel(x, y));
            // The copy's weight is the mask half a size away. In a linear blend at 100 by 80, the
            // corner (0, 0) has a = 1 and b = 248, and the middle (50, 40) has them the other way
            // round. The mask is grey, so reading red is enough.
            double b = GetRValue(mask.get_pixel((x + half_width) % width, opposite_y));
            COLORREF s = source.get_pixel(x, y);
            COLORREF o = shifted.get_pixel(x, y);
            double sum = a + b;
            // Dividing by the sum makes the two weights add up to 1, although a and b do not add
            // up to a fixed value.
            auto blend = [&](BYTE sc, BYTE oc) { return BYTE(a * sc / sum + b * oc / sum); };
            result.set_pixel_rgb(x, y, blend(GetRValue(s), GetRValue(o)), blend(GetGValue(s), GetGValue(o)),
                                 blend(GetBValue(s), GetBValue(o)));
            // The two shares of the red component are kept only for the work files below; the
            // result does not depend on them.
            BYTE grey1 = BYTE(a * GetRValue(s) / sum);
            BYTE grey2 = BYTE(b * GetRValue(o) / sum);
            first_merge.set_pixel_rgb(x, y, grey1, grey1, grey1);
            second_merge.set_pixel_rgb(x, y, grey2, grey2, grey2);
        }
    }
    save_work_file(first_merge, radial ? "radial_merge1.png" : "linear_merge1.png");
    save_work_file(second_merge, radial ? "radial_merge2.png" : "linear_merge2.png");
    return save_result(result, destination, KIT_TYPE_ANY);
}

bool trim_image(const char* source_path, const char* destination) {
    cl_fast_image source;
    if (!load_measured(source, source_path)) return false;
    content_box box = non_white_box(source);
    cl_fast_image output;
    output.create(box.width(), box.height(), source.GetBPP());
    for (int y = box.min_y; y <= box.max_y; ++y)
        for (int x = box.min_x; x <= box.max_x; ++x) output.set_pixel(x - box.min_x, y - box.min_y, source.get_pixel(x, y));
    if (!save_result(output, destination, KIT_TYPE_ANY)) return false;
    // Recorded only once the file is saved, so a failed trim leaves the previous size in place.
    get_recorded_image_size() = recorded_image_size{output.GetWidth(), output.GetHeight()};
    return true;
}
