// The image kit's codecs: round trips with pixel checks, the formats read only, and
// cut or damaged files of each format giving errors.
#include <gif_lib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "image_test_support.h"

namespace {

// An environment variable set at run time wins over the macro of the same name, which is the path
// fixed at compile time. Either way the result is a file below tests/fixtures/image in the source
// tree.
std::string fixture(const char* name) {
    const char* source = getenv("QUIMBELORN_SOURCE_DIR");
    return std::string(source ? source : QUIMBELORN_SOURCE_DIR) + "/tests/fixtures/image/" + name;
}

// A failed encode is only recorded, since the fatal ASSERT macros cannot be used in a function
// that returns a value. The caller then carries on with whatever bytes were written, so its later
// checks may fail as well.
std::vector<uint8_t> encode(const kit_bitmap& image, int type) {
    std::vector<uint8_t> bytes;
    CString error;
    EXPECT_TRUE(kit_encode(image, type, bytes, error)) << kit_type_name(type) << ": " << error.c_str();
    return bytes;
}

// Output callback for giflib. UserData is the vector that make_gif hands to EGifOpen, and each
// call appends to it. Returning the full length tells giflib that the write succeeded; any other
// count is taken as a write error.
int gif_write(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// A 4 x 5 interlaced GIF of palette indexes (x + y) % 4, index 3 transparent.
std::vector<uint8_t> make_gif(bool transparent) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gif_write, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Selects GIF89a, the version that has the graphics control extension. It must precede the
    // screen descriptor, because the version stamp is written along with it.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 4, 5, 2, 0, map);
    if (transparent) {
        // Flag bit 1 says that a transparent index is present, the next two bytes are a zero
        // delay, and 3 is that index. The extension applies to the image that follows, so it is
        // written before the image descriptor.
        GifByteType control[4] = {1, 0, 0, 3};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    EGifPutImageDesc(gif, 0, 0, 4, 5, true, nullptr);
    // giflib writes lines in the order given, so the loop must supply them in interlace order:
    // every eighth row from 0, every eighth from 4, every fourth from 2, then the odd rows. With
    // five rows that gives 0, 4, 2, then 1 and 3.
    const int order[] = {0, 4, 2, 1, 3};
    for (int y : order) {
        GifPixelType line[4];
        for (int x = 0; x < 4; ++x) line[x] = GifPixelType((x + y) % 4);
        EGifPutLine(gif, line, 4);
    }
    // Closing writes the trailer through gif_write, so it must happen before the vector is
    // returned. The colour map is freed separately because giflib keeps its own copy.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// Low byte first, whatever the host's byte order: 0x0102 becomes 02 01. Bits above the sixteenth
// are dropped.
void put_u16(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// A TGA header; the pixel data follows.
std::vector<uint8_t> tga_header(int kind, int width, int height, int depth, int descriptor, int map_length = 0) {
    std::vector<uint8_t> out = {0, uint8_t(map_length ? 1 : 0), uint8_t(kind)};
    put_u16(out, 0);
    put_u16(out, map_length);
    out.push_back(map_length ? 24 : 0);
    put_u16(out, 0);
    put_u16(out, 0);
    put_u16(out, width);
    put_u16(out, height);
    out.push_back(uint8_t(depth));
    out.push_back(uint8_t(descriptor));
    return out;
}

// 2 x 2, bottom-up, 24-bit: rows (blue, white) over (red, green) as seen.
std::vector<uint8_t> make_tga_plain() {
    std::vector<uint8_t> out = tga_header(2, 2, 2, 24, 0);
    // Pixels are stored blue, green, red. The bottom row comes first, so the bytes begin with red
    // and green, and blue and white follow.
    out.insert(out.end(), {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
    return out;
}

// 3 x 2, top-down, run-length encoded 32-bit with alpha: a run of three
// half-transparent red pixels, then three raw pixels.
std::vector<uint8_t> make_tga_packed() {
    std::vector<uint8_t> out = tga_header(10, 3, 2, 32, 0x28);
    // The high bit of 0x82 marks a run and the low seven bits hold the count less one: 2 + 1 = 3
    // pixels, all from the single blue, green, red, alpha value after it.
    out.insert(out.end(), {0x82, 0, 0, 255, 128});
    // With the high bit clear, 0x02 announces three literal pixels. The last, 1, 2, 3, 4, reads
    // back as red 3, green 2, blue 1 and alpha 4.
    out.insert(out.end(), {0x02, 255, 0, 0, 255, 0, 255, 0, 0, 1, 2, 3, 4});
    return out;
}

// 2 x 1 colour-mapped.
std::vector<uint8_t> make_tga_mapped() {
    std::vector<uint8_t> out = tga_header(1, 2, 1, 8, 0x20, 2);
    // Two map entries in blue, green, red order, then the pixel indexes 1 and 0. The indexes run
    // against the map order, so a decoder that ignored them would give the colours swapped.
    out.insert(out.end(), {10, 20, 30, 40, 50, 60, 1, 0});
    return out;
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    put_u16(out, int(value & 0xffff));
    put_u16(out, int(value >> 16));
}

// A run-length encoded bitmap of 4 x 2 pixels with a palette of black, red and green.
// 8 bits: bottom row 1, 1, 0, 0 (a run, then the end of the line); top row 0, 2, 2, 1
// (a skip of one pixel, three literal pixels). 4 bits: bottom row 1, 2, 1, 2.
std::vector<uint8_t> make_rle_bmp(int bits) {
    // At 8 bits: 2, 1 is a run of two; 0, 0 ends the line; 0, 2, 1, 0 moves one pixel right and no
    // rows up; 0, 3 starts three literals, padded with a zero to an even length; 0, 1 ends the
    // bitmap. At 4 bits, 4, 0x12 alternates the two nibbles over four pixels, and the top row gets
    // no data.
    std::vector<uint8_t> pixels = bits == 8 ? std::vector<uint8_t>{2, 1, 0, 0, 0, 2, 1, 0, 0, 3, 2, 2, 1, 0, 0, 1}
                                            : std::vector<uint8_t>{4, 0x12, 0, 1};
    std::vector<uint8_t> out = {'B', 'M'};
    // File header, info header and three palette entries of four bytes: the pixels start at byte
    // 66.
    uint32_t offset = 14 + 40 + 12;
    put_u32(out, offset + uint32_t(pixels.size()));
    put_u32(out, 0);
    put_u32(out, offset);
    // Info header size, width and height. A positive height means the bottom row is stored first.
    for (uint32_t value : {40u, 4u, 2u}) put_u32(out, value);
    put_u16(out, 1);
    put_u16(out, bits);
    // Compression 1 is 8-bit run-length and 2 is 4-bit. The 3 is the number of palette entries,
    // which must agree with the 12 palette bytes counted in the offset.
    for (uint32_t value : {bits == 8 ? 1u : 2u, uint32_t(pixels.size()), 0u, 0u, 3u, 0u}) put_u32(out, value);
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0});
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// One row of the round trip table. A bit_count of 8 swaps in a paletted image, and lossless picks
// both the test picture and the tolerance.
struct round_trip_case {
    int type;
    int bit_count;
    bool lossless;
};

}  // namespace

TEST(ImageKit, RoundTripKeepsPixelsAndAlpha) {
    const round_trip_case cases[] = {
        {KIT_TYPE_PNG, 24, true}, {KIT_TYPE_PNG, 32, true}, {KIT_TYPE_PNG, 8, true},  {KIT_TYPE_BMP, 24, true},
        {KIT_TYPE_BMP, 32, true}, {KIT_TYPE_BMP, 8, true},  {KIT_TYPE_TIF, 24, true}, {KIT_TYPE_TIF, 32, true},
        {KIT_TYPE_JP2, 24, true}, {KIT_TYPE_JP2, 32, true}, {KIT_TYPE_JPC, 24, true}, {KIT_TYPE_JPG, 24, false},
        {KIT_TYPE_TGA, 24, true}, {KIT_TYPE_TGA, 32, true}, {KIT_TYPE_TGA, 8, true},  {KIT_TYPE_GIF, 8, true},
    };
    for (const round_trip_case& c : cases) {
        SCOPED_TRACE(std::string(kit_type_name(c.type)) + " " + std::to_string(c.bit_count));
        // An odd width leaves rows of 7 or 21 bytes, which BMP has to pad to a multiple of four.
        // The lossy case uses one flat colour, so that compression error stays within the
        // tolerance.
        kit_bitmap image = c.lossless ? make_bitmap(7, 5, c.bit_count == 8 ? 24 : c.bit_count, gradient,
                                                    [](int x, int y) { return x * 30 + y; })
                                      : make_bitmap(16, 16, [](int x, int y) { return RGB(200, 100, 50); });
        if (c.bit_count == 8) {
            kit_bitmap paletted;
            paletted.create(7, 5, 8);
            paletted.palette[3] = kit_rgbquad{1, 2, 3, 255};
            // Indexes run from 0 to 34, a different one for each pixel, except that pixel (2, 2),
            // which would be 12, takes 3. The entry coloured above is therefore used there and at
            // (0, 3).
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x) paletted.row(y)[x] = uint8_t(x * 5 + y == 12 ? 3 : x * 5 + y);
            image = paletted;
        }
        std::vector<uint8_t> bytes = encode(image, c.type);
        EXPECT_EQ(detect_kit_image_type(bytes.data(), bytes.size()), c.type);
        kit_bitmap back;
        CString error;
        ASSERT_TRUE(kit_decode(bytes.data(), bytes.size(), c.type, back, error)) << error.c_str();
        // A wrong size ends the whole test here, before the loops read pixels outside the decoded
        // image.
        ASSERT_EQ(back.width(), image.width());
        ASSERT_EQ(back.height(), image.height());
        EXPECT_EQ(back.alpha, image.alpha);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Colours are compared rather than stored bytes, so a paletted image is judged by
                // what its indexes look up.
                kit_rgbquad want = image.get_pixel(x, y);
                kit_rgbquad got = back.get_pixel(x, y);
                int tolerance = c.lossless ? 0 : 3;
                EXPECT_NEAR(got.red, want.red, tolerance) << x << "," << y;
                EXPECT_NEAR(got.green, want.green, tolerance) << x << "," << y;
                EXPECT_NEAR(got.blue, want.blue, tolerance) << x << "," << y;
                EXPECT_EQ(got.alpha, want.alpha) << x << "," << y;
            }
        }
    }
}

TEST(ImageKit, ReadsFormatsAndVariantsItDoesNotWrite) {
    CString error;
    kit_bitmap image;
    std::vector<uint8_t> gif = make_gif(false);
    ASSERT_TRUE(kit_decode(gif.data(), gif.size(), KIT_TYPE_ANY, image, error)) << error.c_str();
    EXPECT_EQ(image.bit_count(), 8);
    // Index (0 + 1) % 4 = 1 is green. Left in file order, row 1 would hold the data of row 4 and
    // show red here.
    EXPECT_EQ(colour_at(image, 0, 1), RGB(0, 255, 0));  // rows back in order after interlacing
    EXPECT_EQ(colour_at(image, 0, 4), RGB(255, 0, 0));
    EXPECT_EQ(colour_at(image, 3, 3), RGB(0, 0, 255));

    gif = make_gif(true);
    ASSERT_TRUE(kit_decode(gif.data(), gif.size(), KIT_TYPE_ANY, image, error)) << error.c_str();
    EXPECT_TRUE(image.alpha);
    EXPECT_EQ(image.get_pixel(3, 0).alpha, 0);
    EXPECT_EQ(image.get_pixel(2, 0).alpha, 255);

    std::vector<uint8_t> tga = make_tga_plain();
    ASSERT_TRUE(kit_decode(tga.data(), tga.size(), KIT_TYPE_TGA, image, error)) << error.c_str();
    EXPECT_EQ(colour_at(image, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(colour_at(image, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(colour_at(image, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(colour_at(image, 1, 1), RGB(0, 255, 0));

    tga = make_tga_packed();
    ASSERT_TRUE(kit_decode(tga.data(), tga.size(), KIT_TYPE_TGA, image, error)) << error.c_str();
    EXPECT_TRUE(image.alpha);
    EXPECT_EQ(colour_at(image, 2, 0), RGB(255, 0, 0));
    EXPECT_EQ(image.get_pixel(2, 0).alpha, 128);
    EXPECT_EQ(colour_at(image, 2, 1), RGB(3, 2, 1));
    EXPECT_EQ(image.get_pixel(2, 1).alpha, 4);

    tga = make_tga_mapped();
    ASSERT_TRUE(kit_decode(tga.data(), tga.size(), KIT_TYPE_TGA, image, error)) << error.c_str();
    EXPECT_EQ(colour_at(image, 0, 0), RGB(60, 50, 40));
    EXPECT_EQ(colour_at(image, 1, 0), RGB(30, 20, 10));

    std::vector<uint8_t> bmp = make_rle_bmp(8);
    ASSERT_TRUE(kit_decode(bmp.data(), bmp.size(), KIT_TYPE_ANY, image, error)) << error.c_str();
    const COLORREF black = RGB(0, 0, 0), red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    // Rows are listed top first, the reverse of their order in the file. The black pixels at the
    // end of the bottom row and at the start of the top one are those the data skips.
    const COLORREF rle8[2][4] = {{black, green, green, red}, {red, red, black, black}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(colour_at(image, x, y), rle8[y][x]) << x << "," << y;
    bmp = make_rle_bmp(4);
    ASSERT_TRUE(kit_decode(bmp.data(), bmp.size(), KIT_TYPE_ANY, image, error)) << error.c_str();
    EXPECT_EQ(colour_at(image, 0, 1), red);
    EXPECT_EQ(colour_at(image, 1, 1), green);
    EXPECT_EQ(colour_at(image, 3, 1), green);
    // The 4-bit data ends after the bottom row, so the top row must come out as index 0.
    EXPECT_EQ(colour_at(image, 3, 0), black);

    image = load_bitmap(fixture("grey.png"));
    EXPECT_EQ(image.bit_count(), 24);
    EXPECT_EQ(colour_at(image, 1, 0), RGB(100, 100, 100));
    EXPECT_EQ(colour_at(image, 2, 1), RGB(200, 200, 200));

    image = load_bitmap(fixture("palette_trns.png"));
    EXPECT_EQ(image.bit_count(), 32);
    EXPECT_EQ(image.get_pixel(0, 0).alpha, 0);
    EXPECT_EQ(colour_at(image, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(image.get_pixel(1, 0).alpha, 255);
}

TEST(ImageKit, CutAndDamagedFilesGiveErrors) {
    kit_bitmap sample = make_bitmap(40, 30, 32, gradient, [](int x, int) { return x * 6; });
    struct format_bytes {
        const char* name;
        int type;
        std::vector<uint8_t> bytes;
    } formats[] = {
        {"PNG", KIT_TYPE_PNG, encode(sample, KIT_TYPE_PNG)},  {"BMP", KIT_TYPE_BMP, encode(sample, KIT_TYPE_BMP)},
        {"JPEG", KIT_TYPE_JPG, encode(sample, KIT_TYPE_JPG)}, {"TIFF", KIT_TYPE_TIF, encode(sample, KIT_TYPE_TIF)},
        {"JP2", KIT_TYPE_JP2, encode(sample, KIT_TYPE_JP2)},  {"JPC", KIT_TYPE_JPC, encode(sample, KIT_TYPE_JPC)},
        {"GIF", KIT_TYPE_GIF, make_gif(false)},              {"TGA", KIT_TYPE_TGA, make_tga_packed()},
        {"BMP RLE", KIT_TYPE_BMP, make_rle_bmp(8)},
    };
    for (const format_bytes& format : formats) {
        SCOPED_TRACE(format.name);
        kit_bitmap image;
        CString error;
        // From nothing at all to just two bytes short. The 82-byte run-length bitmap is cut at 0,
        // 1, 27, 54 and 80, the last losing only its end marker.
        for (size_t cut : {size_t(0), size_t(1), format.bytes.size() / 3, format.bytes.size() * 2 / 3,
                           format.bytes.size() - 2}) {
            std::vector<uint8_t> part(format.bytes.begin(), format.bytes.begin() + long(cut));
            // Cleared so that the message checked below must come from this decode and not from
            // the one before.
            error.Empty();
            EXPECT_FALSE(kit_decode(part.data(), part.size(), format.type, image, error)) << "cut at " << cut;
            EXPECT_FALSE(error.IsEmpty());
            EXPECT_FALSE(image.is_valid());
        }
        std::vector<uint8_t> damaged = format.bytes;
        for (size_t i = 0; i < 4 && i < damaged.size(); ++i) damaged[i] ^= 0x5a;
        // Set after the loop, which would otherwise change it again. Byte 2 is the image kind in a
        // TGA header, and 77 is not a kind that TGA defines.
        damaged[2] = 77;
        // The type is passed explicitly, so the format's own decoder has to refuse the file, not
        // the detection.
        EXPECT_FALSE(kit_decode(damaged.data(), damaged.size(), format.type, image, error));
    }
}

TEST(ImageKit, RefusesFormatsItDoesNotHave) {
    // An icon directory header: reserved 0, type 1, one image, then the 16 x 16 size. Taking
    // sizeof adds the terminating zero, making 9 bytes.
    const char ico[] = "\0\0\1\0\1\0\x10\x10";
    kit_bitmap image;
    CString error;
    EXPECT_FALSE(kit_decode(reinterpret_cast<const uint8_t*>(ico), sizeof ico, KIT_TYPE_ICO, image, error));
    EXPECT_STREQ(error.c_str(), "the ICO format is not supported");
    EXPECT_FALSE(kit_decode(reinterpret_cast<const uint8_t*>(ico), sizeof ico, KIT_TYPE_ANY, image, error));
    EXPECT_STREQ(error.c_str(), "the ICO format is not supported");
    const char text[] = "just some text";
    EXPECT_FALSE(kit_decode(reinterpret_cast<const uint8_t*>(text), sizeof text, KIT_TYPE_ANY, image, error));
    EXPECT_STREQ(error.c_str(), "unknown image format");

    // File names are appended with no separator, so the folder path has to end in a slash.
    std::string folder = make_scratch_folder();
    kit_bitmap sample = make_bitmap(2, 2, gradient);
    EXPECT_FALSE(kit_save_file((folder + "a.ico").c_str(), KIT_TYPE_ICO, sample, error));
    EXPECT_STREQ(error.c_str(), "saving as ICO is not supported");
    EXPECT_FALSE(kit_save_file((folder + "missing/a.png").c_str(), KIT_TYPE_PNG, sample, error));
    EXPECT_FALSE(kit_save_file((folder + "empty.png").c_str(), KIT_TYPE_PNG, kit_bitmap(), error));
    // The checks above are all non-fatal, so this cleanup is reached even when one fails.
    remove_scratch_folder(folder);
}

TEST(ImageKit, OnePixelImagesInEveryWrittenFormat) {
    // Only the size is compared after decoding, since JPEG keeps neither exact colours nor alpha.
    kit_bitmap dot = make_bitmap(1, 1, 32, [](int, int) { return RGB(1, 2, 3); }, [](int, int) { return 9; });
    for (int type : {KIT_TYPE_PNG, KIT_TYPE_BMP, KIT_TYPE_TIF, KIT_TYPE_JP2, KIT_TYPE_JPG, KIT_TYPE_GIF, KIT_TYPE_TGA}) {
        SCOPED_TRACE(kit_type_name(type));
        std::vector<uint8_t> bytes = encode(dot, type);
        kit_bitmap back;
        CString error;
        ASSERT_TRUE(kit_decode(bytes.data(), bytes.size(), KIT_TYPE_ANY, back, error)) << error.c_str();
        EXPECT_EQ(back.width(), 1);
        EXPECT_EQ(back.height(), 1);
    }
}
