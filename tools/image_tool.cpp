// The image operations of the scripts as a command, one operation a run, so that they
// can be timed as whole processes beside other programs (scripts/bench.sh), and the
// benchmark's input pictures:
//   image_tool photo <out.png> <width> <height>   a photo-like picture with a white border
//   image_tool keyed <out.png> <width> <height>   the same framed in the key colour (blue)
//   image_tool size <in>                           get_image_size
//   image_tool trim <in> <out>                     trim_image
//   image_tool alpha <in> <out> [crop]             make_alpha with the key colour blue
//   image_tool convert <in> <out>                  load, then save by the out file's ending
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image/fast_image.h"
#include "image/image_operations.h"
#include "platform/image_kit.h"

namespace {

const COLORREF key_colour = RGB(0, 0, 255);

// Smooth shading with fine grain, like a photograph, inside a white border; framed
// pictures have a key-coloured border around that.
bool make_picture(const char* path, int width, int height, bool framed) {
    kit_bitmap image;
    if (!image.create(width, height, 24)) return false;
    int border = std::max(1, width / 40);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.row(y);
        for (int x = 0; x < width; ++x, row += 3) {
            noise = noise * 1103515245u + 12345u;
            int grain = int((noise >> 16) & 15) - 8;
            bool frame = framed && (x < border || y < border || x >= width - border || y >= height - border);
            bool white = x < 2 * border || y < 2 * border || x >= width - 2 * border || y >= height - 2 * border;
            double u = double(x) / width, v = double(y) / height;
            int red = int(128 + 100 * std::sin(6.0 * u + 2.0 * v)) + grain;
            int green = int(128 + 90 * std::cos(4.0 * v - 3.0 * u)) + grain;
            int blue = int(110 + 80 * std::sin(5.0 * (u + v))) + grain;
            auto clamp = [](int value) { return uint8_t(std::min(254, std::max(0, value))); };
            if (frame)
                red = 0, green = 0, blue = 255;
            else if (white)
                red = green = blue = 255;
            row[0] = frame || white ? uint8_t(blue) : clamp(blue);
            row[1] = frame || white ? uint8_t(green) : clamp(green);
            row[2] = frame || white ? uint8_t(red) : clamp(red);
        }
    }
    CString error;
    if (kit_save_file(path, KIT_TYPE_PNG, image, error)) return true;
    fprintf(stderr, "image_tool: %s\n", error.c_str());
    return false;
}

bool convert_file(const char* in, const char* out) {
    cl_fast_image image;
    if (image.load(in) < 0) {
        fprintf(stderr, "image_tool: cannot load %s: %s\n", in, image.GetLastError());
        return false;
    }
    if (image.Save(out) >= 0) return true;
    fprintf(stderr, "image_tool: cannot save %s: %s\n", out, image.GetLastError());
    return false;
}

int usage() {
    fprintf(stderr,
            "usage: image_tool photo|keyed <out.png> <width> <height>\n"
            "       image_tool size <in> | trim <in> <out> | alpha <in> <out> [crop] | convert <in> <out>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string command = argv[1];
    if ((command == "photo" || command == "keyed") && argc == 5)
        return make_picture(argv[2], atoi(argv[3]), atoi(argv[4]), command == "keyed") ? 0 : 1;
    if (command == "size") {
        image_size_result size;
        if (!get_image_size(argv[2], size)) return 1;
        printf("%d %d %d %d %d %d\n", size.width, size.height, size.min_x, size.min_y, size.max_x, size.max_y);
        return 0;
    }
    if (argc < 4) return usage();
    if (command == "trim") return trim_image(argv[2], argv[3]) ? 0 : 1;
    if (command == "alpha")
        return make_alpha(argv[2], argv[3], argc > 4 && strcmp(argv[4], "crop") == 0, key_colour) ? 0 : 1;
    if (command == "convert") return convert_file(argv[2], argv[3]) ? 0 : 1;
    return usage();
}
