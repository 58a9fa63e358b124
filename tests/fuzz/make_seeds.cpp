// Writes one small valid file per format into the seed folders of the fuzz targets.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/image_kit.h"

namespace {

// Does not create folders: if the target's folder is absent, the open fails and the seed is
// skipped without a message.
void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::string root = argv[1];
    kit_bitmap image;
    image.create(9, 7, 32);
    image.alpha = true;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) image.set_pixel(x, y, kit_rgbquad{uint8_t(x * 20), uint8_t(y * 30), 77, uint8_t(x * y)});
    kit_bitmap paletted;
    // No pixel is set in this one; it is encoded as create leaves it.
    paletted.create(9, 7, 8);
    // GIF and TGA are not in the table; their seeds are written by hand below under the plain name
    // seed, which no numbered file can take.
    const struct {
        const char* name;
        int type;
        const kit_bitmap* source;
    } seeds[] = {{"png", KIT_TYPE_PNG, &image}, {"png", KIT_TYPE_PNG, &paletted}, {"jpeg", KIT_TYPE_JPG, &image},
                 {"bmp", KIT_TYPE_BMP, &image}, {"bmp", KIT_TYPE_BMP, &paletted}, {"tiff", KIT_TYPE_TIF, &image},
                 {"jp2", KIT_TYPE_JP2, &image}, {"jp2", KIT_TYPE_JPC, &image}};
    // Rises only when an encode succeeds, and runs on across folders: with none refused, png gets
    // seed0 and seed1, jpeg seed2.
    int count = 0;
    for (const auto& seed : seeds) {
        std::vector<uint8_t> bytes;
        CString error;
        if (kit_encode(*seed.source, seed.type, bytes, error))
            write(root + "/" + seed.name + "/seed" + std::to_string(count++), bytes);
    }
    // Run-length TGA, 3 x 2, 32 bits, top-down.
    write(root + "/tga/seed", {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0x28, 0x82, 0, 0, 255, 128,
                               0x02, 255, 0, 0, 255, 0, 255, 0, 0, 1, 2, 3, 4});
    // GIF87a, 2 x 2, two colours, LZW minimum code size 2.
    write(root + "/gif/seed", {'G', 'I', 'F', '8', '7', 'a', 2, 0, 2, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 255, 0x2c, 0, 0,
                               0, 0, 2, 0, 2, 0, 0, 2, 3, 0x84, 0x1d, 0x05, 0, 0x3b});
    // Zero is returned even when encodes or writes were skipped.
    return 0;
}
