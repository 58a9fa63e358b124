// Times the image operations on generated images of 1, 4 and 16 megapixels and
// prints the time per megapixel. Input files stay in the work folder so that other
// programs can be timed on the same files:
//   bench_images <work folder> [megapixels ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "image/image_operations.h"
#include "platform/image_kit.h"

namespace {

// A white-bordered gradient with a key-coloured (blue) band, side x side pixels.
kit_bitmap make_input(int side, bool variant) {
    kit_bitmap image;
    image.create(side, side, 24);
    // A sixteenth of the side on each edge: at side 1024 the border is 64 pixels and the inner
    // picture spans 64 to 959.
    int border = side / 16;
    for (int y = 0; y < side; ++y) {
        uint8_t* row = image.row(y);
        for (int x = 0; x < side; ++x, row += 3) {
            bool inside = x >= border && y >= border && x < side - border && y < side - border;
            // The band repeats in the first 8 of every 64 rows, inside the border only; at side
            // 1024 the first one covers rows 64 to 71.
            bool key = inside && y % 64 < 8;
            // Bytes run blue, green, red, so a key pixel is stored as 255, 0, 0. The cast wraps
            // the gradient sums at 256.
            row[0] = !inside || key ? 255 : uint8_t(x * 7 + y);
            // The variant adds 1 to green in every fifth gradient column; border and band stay the
            // same, so make_alpha2 gets two pictures of equal size that differ slightly.
            row[1] = !inside ? 255 : key ? 0 : uint8_t(x + y * 3 + (variant && x % 5 == 0));
            row[2] = !inside ? 255 : key ? 0 : uint8_t(x / 4 + y / 8);
        }
    }
    return image;
}

// As make_input, with alpha 0 in a centred square.
kit_bitmap make_alpha_input(int side) {
    kit_bitmap source = make_input(side, false);
    kit_bitmap image;
    image.create(side, side, 32);
    image.alpha = true;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            kit_rgbquad colour = source.get_pixel(x, y);
            // Both bounds are exclusive: at side 1024 the hole runs from 257 to 767 in x and y,
            // 511 pixels each way.
            bool hole = x > side / 4 && x < side * 3 / 4 && y > side / 4 && y < side * 3 / 4;
            colour.alpha = hole ? 0 : 255;
            image.set_pixel(x, y, colour);
        }
    return image;
}

bool save(const kit_bitmap& image, const std::string& path) {
    CString error;
    if (kit_save_file(path.c_str(), KIT_TYPE_PNG, image, error)) return true;
    fprintf(stderr, "bench_images: %s\n", error.c_str());
    return false;
}

double seconds_of(const std::function<bool()>& work, bool& ok) {
    // A steady clock is unaffected by changes of the system time. The work's own result leaves
    // through ok, since the return value carries the seconds.
    auto start = std::chrono::steady_clock::now();
    ok = work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_images <work folder> [megapixels ...]\n");
        return 2;
    }
    std::string folder = std::string(argv[1]) + "/";
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(atoi(argv[i]));
    if (sizes.empty()) sizes = {1, 4, 16};

    printf("%-22s %6s %10s %10s\n", "operation", "MP", "seconds", "s per MP");
    for (int megapixels : sizes) {
        // Doubling keeps the side a power of two and rounds the request up: 4 gives 2048, but 3
        // gives 2048 as well. The 64-bit product avoids overflow at large sides.
        int side = 1024;
        while (int64_t(side) * side < int64_t(megapixels) << 20) side *= 2;
        std::string tag = std::to_string(megapixels) + "mp";
        std::string in = folder + "in_" + tag + ".png";
        std::string variant = folder + "variant_" + tag + ".png";
        std::string alpha = folder + "alpha_" + tag + ".png";
        // Inputs are generated and saved before any timing starts; the first failed save ends the
        // program.
        if (!save(make_input(side, false), in) || !save(make_input(side, true), variant) ||
            !save(make_alpha_input(side), alpha))
            return 1;
        // Operations that write a result share this file, so each replaces the one before and the
        // inputs stay unchanged for the next.
        std::string out = folder + "out_" + tag + ".png";
        const COLORREF key = 0xFF0000;  // blue
        // The lambdas hold references to this pass's paths and key, so the table must not outlive
        // the loop body.
        const struct {
            const char* name;
            std::function<bool()> work;
        } operations[] = {
            {"get_image_data", [&] { return get_image_data(in.c_str(), "width").kind != image_data_result::none; }},
            {"get_image_size", [&] { image_size_result r; return get_image_size(in.c_str(), r); }},
            {"trim_image", [&] { return trim_image(in.c_str(), out.c_str()); }},
            {"make_alpha", [&] { return make_alpha(in.c_str(), out.c_str(), false, key); }},
            {"make_alpha crop", [&] { return make_alpha(in.c_str(), out.c_str(), true, key); }},
            {"make_alpha2", [&] { return make_alpha2(in.c_str(), variant.c_str(), out.c_str(), false, key); }},
            {"trim_alpha", [&] { return trim_alpha(alpha.c_str(), out.c_str()); }},
            {"make_tileable", [&] { return make_tileable(in.c_str(), out.c_str(), "l"); }},
            {"make_tileable radial", [&] { return make_tileable(in.c_str(), out.c_str(), "r"); }},
            {"adjust_illumination", [&] { return adjust_illumination(in.c_str(), out.c_str()); }},
        };
        // Rates use the pixels actually made, not the request: asking for 3 prints and divides by
        // 4.
        double real_megapixels = double(side) * side / (1 << 20);
        for (const auto& operation : operations) {
            // A failed operation still prints its time, marked FAILED, and the rest run; the exit
            // status stays 0.
            bool ok = false;
            double seconds = seconds_of(operation.work, ok);
            printf("%-22s %6.0f %10.3f %10.3f%s\n", operation.name, real_megapixels, seconds, seconds / real_megapixels,
                   ok ? "" : "  FAILED");
            fflush(stdout);
        }
    }
    return 0;
}
