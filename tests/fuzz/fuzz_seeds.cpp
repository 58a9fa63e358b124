// Writes the seed inputs of every fuzz target, one folder per target, from the library's
// own writers, a few hand-made files and the test fixtures:
//   fuzz_seeds <seed folder> <fixtures folder>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_inputs.h"
#include "globals/global_array.h"
#include "globals/settings_file.h"
#include "platform/image_kit.h"
#include "reports/attribute_definitions.h"

namespace {

namespace fs = std::filesystem;

std::string seed_root;
// One count runs through all the targets, so the numbers in a folder need not be consecutive: if
// every encode succeeds, png gets seed0 to seed2 and jpeg starts at seed3.
int seed_count = 0;

// Makes the target's folder on demand. A file that cannot be opened is skipped without a message,
// but its number is used up.
void write_seed(const char* target, const void* data, size_t size) {
    fs::create_directories(seed_root + "/" + target);
    std::string path = seed_root + "/" + target + "/seed" + std::to_string(seed_count++);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return;
    fwrite(data, 1, size, file);
    fclose(file);
}

void write_seed(const char* target, const std::vector<uint8_t>& bytes) {
    write_seed(target, bytes.data(), bytes.size());
}
void write_seed(const char* target, const std::string& text) { write_seed(target, text.data(), text.size()); }

// Takes files from the folder and its subfolders whose extension equals the ending, dot and case
// included. A missing folder gives no seeds and no exception. Seeds have no extension, so a walk
// over the seed root does not copy them again.
void copy_seeds(const char* target, const fs::path& folder, const char* ending) {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        if (!entry.is_regular_file() || entry.path().extension() != ending) continue;
        std::vector<uint8_t> bytes(size_t(entry.file_size()));
        FILE* file = fopen(entry.path().c_str(), "rb");
        if (!file) continue;
        size_t count = fread(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        bytes.resize(count);
        write_seed(target, bytes);
    }
}

// Nine pixels a row is not a multiple of four, so a format such as BMP must pad: 27 bytes become
// 28 at 24 bits.
kit_bitmap sample_image(int bit_count) {
    kit_bitmap image;
    image.create(9, 7, bit_count);
    image.alpha = bit_count == 32;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            image.set_pixel(x, y, kit_rgbquad{uint8_t(x * 20), uint8_t(y * 30), 77, uint8_t(x * y * 5)});
    return image;
}

void image_seeds() {
    const struct {
        const char* target;
        int type;
    } formats[] = {{"png", KIT_TYPE_PNG}, {"jpeg", KIT_TYPE_JPG}, {"gif", KIT_TYPE_GIF}, {"bmp", KIT_TYPE_BMP},
                   {"tga", KIT_TYPE_TGA}, {"tiff", KIT_TYPE_TIF}, {"jp2", KIT_TYPE_JP2}, {"jp2", KIT_TYPE_JPC}};
    for (const auto& format : formats)
        for (int bits : {8, 24, 32}) {
            std::vector<uint8_t> bytes;
            CString error;
            // A depth the encoder refuses for a format just leaves that seed out; the error text
            // is dropped.
            if (kit_encode(sample_image(bits), format.type, bytes, error)) write_seed(format.target, bytes);
        }
    // Run-length TGA, 3 x 2, 32 bits, top-down.
    write_seed("tga", std::vector<uint8_t>{0,    0, 10, 0,   0,   0,    0,   0, 0, 0,   0, 0,   3, 0, 2, 0, 32, 0x28,
                                           0x82, 0, 0,  255, 128, 0x02, 255, 0, 0, 255, 0, 255, 0, 0, 1, 2, 3,  4});
    // Run-length BMP, 4 x 2 at 8 bits: a run, an end of line, a skip, three literal pixels.
    write_seed("bmp", std::vector<uint8_t>{'B', 'M', 82, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,  40, 0, 0, 0, 4,   0, 0,
                                           0,   2,   0,  0, 0, 1, 0, 8, 0, 1, 0,  0, 0, 16, 0,  0, 0, 0, 0,   0, 0,
                                           0,   0,   0,  0, 3, 0, 0, 0, 0, 0, 0,  0, 0, 0,  0,  0, 0, 0, 255, 0, 0,
                                           255, 0,   0,  2, 1, 0, 0, 0, 2, 1, 0,  0, 3, 2,  2,  1, 0, 0, 1});
}

// TIFF layouts the kit does not write: tiles, planes, palettes, 16 bits, premultiplied alpha.
void tiff_seed(int bits, int samples, int photometric, bool tiled, bool planes, int extra) {
    // Each layout passes through this one scratch file: the TIFF library writes it, then it is
    // read back as bytes and removed.
    std::string path = seed_root + "/tiff_layout.tif";
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return;
    // Neither side is a multiple of the block size: 16 x 16 tiles make 2 x 2, the edge ones partly
    // outside the image, and strips of 5 rows make 4, the last with 3 rows.
    const uint32_t width = 20, height = 18;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    // Depth and sample count come before the colour map and the extra samples, because the library
    // sizes or checks those by them.
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Zero leaves the tag out. Otherwise the one extra sample is already counted in samples, as in
    // 4 for RGB with alpha.
    if (extra) {
        uint16_t kind = uint16_t(extra);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (photometric == PHOTOMETRIC_PALETTE) {
        // One entry per possible pixel value: 16 at 4 bits, the last 15 * 4099 = 61485. Passing
        // the same array three times makes greys.
        std::vector<uint16_t> map(size_t(1) << bits);
        for (size_t i = 0; i < map.size(); ++i) map[i] = uint16_t(i * 4099);
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    }
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
    }
    int planes_count = planes ? samples : 1;
    for (int plane = 0; plane < planes_count; ++plane) {
        tmsize_t size = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
        std::vector<uint8_t> block(static_cast<size_t>(size));
        for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7 + plane);
        // The library counts the blocks of all planes together, so the division gives those of
        // one. Four 8-bit planes in strips count 16, which is 4 each, and plane 2 starts at index
        // 8.
        uint32_t blocks = tiled ? TIFFNumberOfTiles(tiff) / uint32_t(planes_count)
                                : TIFFNumberOfStrips(tiff) / uint32_t(planes_count);
        for (uint32_t b = 0; b < blocks; ++b) {
            uint32_t index = b + uint32_t(plane) * blocks;
            if (tiled)
                TIFFWriteEncodedTile(tiff, index, block.data(), size);
            else
                TIFFWriteEncodedStrip(tiff, index, block.data(), size);
        }
    }
    // Closing writes the directory and what is still buffered, so the file can be read only after
    // this.
    TIFFClose(tiff);
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return;
    // The largest layout, four tiles of 2048 bytes, has 8192 bytes before compression; a file
    // beyond this buffer would be cut.
    std::vector<uint8_t> bytes(65536);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), file));
    fclose(file);
    fs::remove(path);
    write_seed("tiff", bytes);
}

void tiff_seeds() {
    tiff_seed(16, 4, PHOTOMETRIC_RGB, true, false, EXTRASAMPLE_ASSOCALPHA);
    tiff_seed(8, 4, PHOTOMETRIC_RGB, false, true, EXTRASAMPLE_UNASSALPHA);
    tiff_seed(4, 1, PHOTOMETRIC_PALETTE, false, false, 0);
    tiff_seed(1, 1, PHOTOMETRIC_MINISWHITE, true, false, 0);
    tiff_seed(16, 2, PHOTOMETRIC_MINISBLACK, false, true, EXTRASAMPLE_ASSOCALPHA);
}

void text_seeds(const fs::path& fixtures) {
    copy_seeds("definition", fixtures / "dcl", ".dcl");
    copy_seeds("translations", fixtures / "language", ".txt");
    copy_seeds("settings", fixtures / "settings", ".qbs");
    write_seed("csv_fields",
               std::string("\x01plain,\"quoted, with comma\",\"a \"\"quote\"\"\",  blanks  ,\"line\\nbreak\"\n"
                           "\"unclosed,x\n;semi;\"\\r\";last"));
    write_seed("translations", std::string("// comment\n\"Cancel\" = \"Abbrechen\";\n/* block\nstill\nOK=Gut\nnone\n"));
    write_seed("component_list",
               std::string("Lev_1,Lev_2,P/N,Desc,Folder,Name,\r\n\"   \",Furniture,\r\n\"   \",\"   \",T-1001,Table,"
                           "Furniture,table.skp,\r\n\"   \",Chair,\r\n\"   \",\"   \",C-1002,Chair oak,Furniture,"
                           "chair_oak.skp,\r\n"));
    write_seed("ini_file", std::string("[Globals]\r\nvalue = \"quoted\" \r\nother=1\r\n\r\n[Second]\nkey=x\n"));
    write_seed("registry_text",
               std::string("Quimbelorn registry 1\n[\"Software\\\\Korvath\"]\n\"Name\"=sz:\"text \\\"quoted\\\"\\n\"\n"
                           "\"Count\"=dword:0000002a\n\"Data\"=hex:01,02,ff\n\"Other\"=hex(7):61,00\n[\"\"]\n"));
}

void store_seeds() {
    cl_global_variable_array& store = get_global_variables();
    store.set_global_int("iseed_count", 12, 3);
    // The value holds a backslash followed by n after the colon and a real line feed further on,
    // so the writer has to keep the two apart.
    store.set_global_String("sseed_folder", "C:\\nfolder\nsecond line", 3);
    store.set_global_double("rseed_width", 2.5, 4);
    store.set_global_COLORREF("cseed_colour", 255, 4);
    // Made in the seed root, picked up again by its ending, then removed so that only the numbered
    // copy stays.
    std::string settings = seed_root + "/settings.qbs";
    write_quimb_settings(settings.c_str());
    copy_seeds("settings", seed_root, ".qbs");
    fs::remove(settings);

    cl_report_data list;
    cl_report_field cost("cost");
    cost.stitle = " Cost, \"net\"";
    cost.allow_report = true;
    cost.idecimals = 2;
    list.fields.push_back(cost);
    cl_report_field description("description");
    description.allow_view = description.allow_edit = true;
    description.calculation = "DEF:%n%";
    list.fields.push_back(description);
    std::string attributes = seed_root + "/seed.qba";
    list.save_report_data_to_file(attributes.c_str());
    copy_seeds("attributes", seed_root, ".qba");
    fs::remove(attributes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: fuzz_seeds <seed folder> <fixtures folder>\n");
        return 2;
    }
    seed_root = argv[1];
    // tiff_seed and store_seeds write straight into the root, so it must exist before them.
    fs::create_directories(seed_root);
    // Moves the registry and the user's folders to a scratch place before store_seeds changes the
    // global variables.
    prepare_fuzz_environment();
    image_seeds();
    tiff_seeds();
    text_seeds(argv[2]);
    store_seeds();
    // Targets without a seed still get their folder, empty.
    for (const fuzz_target& target : fuzz_targets()) fs::create_directories(seed_root + "/" + target.name);
    return 0;
}
