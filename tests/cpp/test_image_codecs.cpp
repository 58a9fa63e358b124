// The codecs against ImageMagick: each layout is written by ImageMagick from one source
// picture and must decode to the pixels ImageMagick itself reads from that file.
#include <cstdlib>

#include "image_test_support.h"
#include "magick_support.h"

namespace {

// Runs the kit's decoders over many file layouts and its GIF and PNG writers over generated
// bitmaps, with ImageMagick as the second opinion in both directions. For decoding, the fixture
// writes one raw source, expect_magick_pixels converts it to each layout, and expect_pixels
// compares the kit's result with the reference. The size is odd on purpose in its effect: 37 by 23
// fills neither whole bytes at one bit per pixel nor whole 16 by 16 tiles, so row padding and
// partly filled tiles are exercised.
const int source_width = 37;
const int source_height = 23;

// 16-bit samples with every alpha level from clear to opaque and colours that are not
// multiples of 257, so that a wrong rounding or a premultiplication shows.
std::vector<uint8_t> source_samples() {
    // Raw RGBA, row by row from the top, eight bytes per pixel and no header.
    std::vector<uint8_t> raw;
    for (int y = 0; y < source_height; ++y)
        for (int x = 0; x < source_width; ++x) {
            // The red sample at x = 1, y = 0 is 1777. Divided by 257 and rounded it is 7 in eight
            // bits, but its high byte alone is 6, so plain truncation shows. Alpha runs from 0 at
            // the first pixel to 65535 at the last, index 850, in steps of about 77, small enough
            // to meet all 256 eight-bit levels.
            unsigned values[4] = {(x * 1777u + y * 31u) & 0xffff, (y * 2857u + x * 7u) & 0xffff,
                                  ((x ^ y) * 1301u + 99u) & 0xffff,
                                  ((x + y * source_width) * 65535u) / (source_width * source_height - 1)};
            for (unsigned v : values) {
                // High byte first: 1777 is 0x06F1 and is written as 06 F1.
                raw.push_back(uint8_t(v >> 8));
                raw.push_back(uint8_t(v));
            }
        }
    return raw;
}

// One file layout: ImageMagick's options and its output format (with the file's ending
// as the format when none is named).
struct layout_case {
    const char* name;
    // Empty leaves the choice to the file's ending; otherwise it becomes a prefix such as "PNG24:"
    // that overrides the ending.
    const char* format;
    const char* ending;
    std::vector<std::string> options;
    // Largest difference allowed in a channel; 0 demands equal pixels.
    int tolerance = 0;
};

// Each test has its own scratch folder with the source in it. The reference is read from the
// converted file, not from the source, so what a layout loses in colours or depth affects both
// sides alike and only decoding differences remain.
class ImageCodecs : public ::testing::Test {
protected:
    void SetUp() override {
        folder = make_scratch_folder();
        source = folder + "source.rgba";
        // A fatal failure in SetUp keeps the test body from running, so no layout is tried without
        // its source.
        ASSERT_TRUE(write_bytes(source, source_samples()));
    }
    void TearDown() override { remove_scratch_folder(folder); }

    // ImageMagick writes the layout from the source; the kit and ImageMagick then read it.
    void expect_magick_pixels(const std::vector<layout_case>& cases) {
        int count = 0;
        for (const layout_case& c : cases) {
            SCOPED_TRACE(c.name);
            // A running number gives each layout its own file, so a conversion that wrote nothing
            // cannot be hidden by an earlier layout's output.
            std::string path = folder + "layout" + std::to_string(count++) + "." + c.ending;
            // Raw input says nothing about itself, so size and depth must come before the file
            // name. The layout's options follow the source and shape the output.
            std::vector<std::string> arguments = {"-size",
                                                  std::to_string(source_width) + "x" + std::to_string(source_height),
                                                  "-depth", "16", "rgba:" + source};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.push_back(*c.format ? std::string(c.format) + ":" + path : path);
            std::string failure;
            // An ASSERT here leaves this helper and skips the remaining layouts. One inside
            // expect_pixels leaves only that function, so the loop goes on to the next layout.
            ASSERT_TRUE(run_convert(arguments, &failure)) << failure;
            std::vector<uint8_t> reference = magick_pixels(path, &failure);
            ASSERT_FALSE(reference.empty()) << failure;
            expect_pixels(path, reference, c.tolerance);
        }
    }

    void expect_pixels(const std::string& path, const std::vector<uint8_t>& reference, int tolerance) {
        std::vector<uint8_t> bytes = read_bytes(path);
        kit_bitmap image;
        CString error;
        // KIT_TYPE_ANY gives no hint of the format, so the decoder has to recognise it from the
        // bytes.
        ASSERT_TRUE(kit_decode(bytes.data(), bytes.size(), KIT_TYPE_ANY, image, error)) << error.c_str();
        // The reference has four bytes per pixel, red, green, blue, alpha. The size must agree
        // before the loops index into it.
        ASSERT_EQ(size_t(image.width()) * size_t(image.height()) * 4, reference.size());
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                kit_rgbquad got = image.get_pixel(x, y);
                const uint8_t* want = reference.data() + (size_t(y) * size_t(image.width()) + size_t(x)) * 4;
                int pairs[4][2] = {{got.red, want[0]}, {got.green, want[1]}, {got.blue, want[2]}, {got.alpha, want[3]}};
                bool same = true;
                for (auto& pair : pairs) same = same && std::abs(pair[0] - pair[1]) <= tolerance;
                // Every differing pixel is counted, but only the first three are described, so a
                // wholly wrong picture does not flood the output.
                if (!same && differing++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " reads " << pairs[0][0] << " " << pairs[1][0] << " "
                                  << pairs[2][0] << " " << pairs[3][0] << ", ImageMagick " << pairs[0][1] << " "
                                  << pairs[1][1] << " " << pairs[2][1] << " " << pairs[3][1];
            }
        EXPECT_EQ(differing, 0) << "pixels that differ";
    }

    std::string folder;
    std::string source;
};

// Drops the alpha channel, so the file is written without one.
const std::vector<std::string> opaque = {"-alpha", "off"};
const std::vector<std::string> eight = {"-depth", "8"};

// Takes the first list by value, so the shared lists above stay unchanged. An operator cannot take
// a bare brace list as operand, which is why the tables below spell out the vector type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// The numbered PNG prefixes hold ImageMagick to one pixel layout; with no prefix it picks the
// layout from the picture. Rows without a depth option keep 16-bit samples, so the kit has to
// reduce them to eight bits exactly as ImageMagick does.
TEST_F(ImageCodecs, PngLayouts) {
    expect_magick_pixels({
        {"RGB 8", "PNG24", "png", eight},
        {"RGBA 8", "PNG32", "png", eight},
        {"RGB 16", "PNG48", "png", {}},
        {"RGBA 16", "PNG64", "png", {}},
        {"grey 8", "", "png", opaque + std::vector<std::string>{"-colorspace", "Gray"} + eight},
        {"grey and alpha 16", "", "png", {"-colorspace", "Gray"}},
        {"grey 1", "", "png",
         opaque + std::vector<std::string>{"-colorspace", "Gray", "-threshold", "50%", "-depth", "1"}},
        {"palette", "PNG8", "png", opaque + std::vector<std::string>{"-colors", "256"}},
        {"palette with transparency", "PNG8", "png", {"-colors", "256"}},
        {"interlaced", "PNG32", "png", eight + std::vector<std::string>{"-interlace", "PNG"}},
    });
}

// Decoders may round the inverse transform, the chroma upsampling and the colour conversion
// differently, so a difference of 2 is allowed even though both read the same file.
TEST_F(ImageCodecs, JpegLayouts) {
    expect_magick_pixels({
        {"baseline 4:2:0", "", "jpg", {"-quality", "90"}, 2},
        {"baseline 4:4:4", "", "jpg", {"-sampling-factor", "1x1", "-quality", "95"}, 2},
        {"progressive", "", "jpg", {"-interlace", "JPEG"}, 2},
        {"grey", "", "jpg", {"-colorspace", "Gray"}, 2},
    });
}

// BMP rows are padded to four bytes, and a width of 37 needs that at each depth: 111 bytes become
// 112 at 24 bits, 19 become 20 at 4 bits, and 5 become 8 at 1 bit.
TEST_F(ImageCodecs, GifBmpAndTgaLayouts) {
    expect_magick_pixels({
        {"GIF", "", "gif", {}},
        {"GIF interlaced", "", "gif", {"-interlace", "GIF"}},
        {"BMP 24", "BMP3", "bmp", opaque + eight},
        {"BMP 32 with alpha", "BMP", "bmp", eight},
        {"BMP palette", "BMP3", "bmp", opaque + std::vector<std::string>{"-type", "Palette"}},
        {"BMP 16 colours", "BMP3", "bmp", opaque + std::vector<std::string>{"-colors", "16", "-type", "Palette"}},
        {"BMP two colours", "BMP3", "bmp", opaque + std::vector<std::string>{"-monochrome"}},
        {"BMP run-length", "BMP3", "bmp", opaque + std::vector<std::string>{"-type", "Palette", "-compress", "RLE"}},
        {"TGA 24", "", "tga", opaque + eight},
        {"TGA 32", "", "tga", eight},
        {"TGA run-length", "", "tga", eight + std::vector<std::string>{"-compress", "RLE"}},
        {"TGA colour-mapped", "", "tga", opaque + std::vector<std::string>{"-type", "Palette"}},
    });
}

TEST_F(ImageCodecs, TiffLayouts) {
    // Associated alpha stores colours already multiplied by alpha: 200 at alpha 51 is stored as
    // 40, and decoding has to divide it back to 200. With tolerance 0 the rounding must match too.
    const std::vector<std::string> associated = {"-define", "tiff:alpha=associated"};
    // A picture of 37 by 23 takes three tiles across and two down; those at the right and bottom
    // edges are only partly picture.
    const std::vector<std::string> tiles = {"-define", "tiff:tile-geometry=16x16"};
    // Stores each channel in a plane of its own instead of side by side. It is combined with tiles
    // and associated alpha below because the samples of one pixel then have to be gathered before
    // they can be divided.
    const std::vector<std::string> planes = {"-interlace", "Plane"};
    expect_magick_pixels({
        {"RGB 8", "", "tif", opaque + eight},
        {"RGB 16", "", "tif", opaque},
        {"RGBA 8", "", "tif", eight},
        {"RGBA 16", "", "tif", {}},
        {"RGBA 8 associated", "", "tif", eight + associated},
        {"RGBA 16 associated", "", "tif", associated},
        {"RGBA 8 tiles", "", "tif", eight + tiles},
        {"RGBA 16 tiles", "", "tif", tiles},
        {"RGBA 8 associated tiles", "", "tif", eight + associated + tiles},
        {"RGBA 16 associated tiles", "", "tif", associated + tiles},
        {"RGBA 8 planes", "", "tif", eight + planes},
        {"RGBA 16 associated planes", "", "tif", associated + planes},
        {"RGBA 8 planes in tiles", "", "tif", eight + planes + tiles},
        {"LZW", "", "tif", eight + std::vector<std::string>{"-compress", "LZW"}},
        {"deflate with predictor", "", "tif",
         std::vector<std::string>{"-compress", "Zip", "-define", "tiff:predictor=2"}},
        {"PackBits", "", "tif", opaque + eight + std::vector<std::string>{"-compress", "RLE"}},
        {"JPEG", "", "tif", opaque + eight + std::vector<std::string>{"-compress", "JPEG"}, 2},
        {"palette", "", "tif", opaque + std::vector<std::string>{"-type", "Palette"}},
        {"grey 8", "", "tif", opaque + eight + std::vector<std::string>{"-colorspace", "Gray"}},
        {"grey 16", "", "tif", opaque + std::vector<std::string>{"-colorspace", "Gray"}},
        {"grey 4", "", "tif", opaque + std::vector<std::string>{"-colorspace", "Gray", "-depth", "4"}},
        {"grey and alpha 8", "", "tif", eight + std::vector<std::string>{"-colorspace", "Gray"}},
        {"bilevel", "", "tif", opaque + std::vector<std::string>{"-monochrome"}},
        {"bilevel fax", "", "tif", opaque + std::vector<std::string>{"-monochrome", "-compress", "Group4"}},
        {"min-is-white", "", "tif",
         opaque + eight + std::vector<std::string>{"-colorspace", "Gray", "-define", "quantum:polarity=min-is-white"}},
    });
}

// Covers the JP2 container and the bare codestream, which start with different bytes and must both
// be recognised. No tolerance is given, so the pixels must be equal.
TEST_F(ImageCodecs, Jpeg2000Layouts) {
    expect_magick_pixels({
        {"JP2 RGB", "", "jp2", opaque + eight},
        {"JP2 RGBA", "", "jp2", eight},
        {"codestream", "J2K", "j2k", opaque + eight},
        {"grey", "", "jp2", opaque + eight + std::vector<std::string>{"-colorspace", "Gray"}},
        {"16 bits", "", "jp2", opaque},
        {"16 bits with alpha", "", "jp2", {}},
    });
}

// GIF files the kit writes, as ImageMagick reads them.
TEST_F(ImageCodecs, GifWrittenForImageMagick) {
    const COLORREF key = RGB(150, 255, 150);
    // The first picture has 15 colours and the second at most 196 with the key, so both fit a GIF
    // palette of 256 and must be exact. The third has 64 * 48 = 3072 and has to be reduced.
    struct gif_case {
        const char* name;
        kit_bitmap image;
        // Largest difference of a colour channel; below 0 the palette must be exact.
        int tolerance;
    } cases[] = {
        {"few colours", make_bitmap(23, 11, [](int x, int y) { return RGB((x % 5) * 60, (y % 3) * 100, 7); }), -1},
        {"key colour transparent",
         make_bitmap(
             19, 13, 32, [&](int x, int y) { return x < 4 ? key : RGB(x * 10, y * 10, 99); },
             [](int x, int y) { return x < 4    ? 0
                                       : y == 5 ? 100
                                                : 255; }),
         -1},
        {"many colours", make_bitmap(64, 48, [](int x, int y) { return RGB(x * 4, y * 5, (x + y) * 2); }), 12},
    };
    for (const gif_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder + "written.gif";
        CString error;
        ASSERT_TRUE(kit_save_file(path.c_str(), KIT_TYPE_GIF, c.image, error)) << error.c_str();
        std::string failure;
        std::vector<uint8_t> seen = magick_pixels(path, &failure);
        // Also catches a failed read, whose result would be too short for the indexing below.
        ASSERT_EQ(seen.size(), size_t(c.image.width()) * size_t(c.image.height()) * 4) << failure;
        double total_error = 0;
        for (int y = 0; y < c.image.height(); ++y)
            for (int x = 0; x < c.image.width(); ++x) {
                kit_rgbquad want = c.image.get_pixel(x, y);
                const uint8_t* got = seen.data() + (size_t(y) * size_t(c.image.width()) + size_t(x)) * 4;
                // A GIF pixel is either clear or opaque, with the cut at 128. Row 5 of the second
                // picture, with alpha 100, therefore becomes clear.
                EXPECT_EQ(got[3], want.alpha < 128 ? 0 : 255) << x << "," << y;
                // Transparent pixels show the key colour, the colour of the first of them.
                if (want.alpha < 128) want = c.image.get_pixel(0, 0);
                int worst = std::max(
                    {std::abs(got[0] - want.red), std::abs(got[1] - want.green), std::abs(got[2] - want.blue)});
                // A tolerance of -1 turns into 0 here, so the exact cases allow no difference.
                EXPECT_LE(worst, std::max(c.tolerance, 0)) << x << "," << y;
                total_error += worst;
            }
        // Single pixels may be off by up to 12, but the average of the worst channels must stay
        // below 6, so a palette that is poor everywhere fails.
        if (c.tolerance > 0) {
            EXPECT_LT(total_error / (c.image.width() * c.image.height()), 6.0);
        }
    }
}

// A picture large enough to be compressed in several bands reads back the same, in the
// kit and in ImageMagick (a second decoder checks that the bands join into one stream).
TEST_F(ImageCodecs, PngWrittenInBandsReadsBack) {
    // Both pixel sizes are written, as the 32-bit picture adds an alpha channel to the stream.
    for (int bit_count : {24, 32}) {
        SCOPED_TRACE(bit_count);
        // About 1.65 million pixels. The sums and products run far past 255 and RGB keeps their
        // low bytes, so neighbouring rows differ and a misplaced band would show.
        kit_bitmap image = make_bitmap(
            1500, 1100, bit_count, [](int x, int y) { return RGB(x * 7 + y, (x ^ y) & 0xff, (x * y) >> 4); },
            [](int x, int y) { return (x + y) & 0xff; });
        std::string path = folder + "bands.png";
        CString error;
        ASSERT_TRUE(kit_save_file(path.c_str(), KIT_TYPE_PNG, image, error)) << error.c_str();
        // Built from the bitmap itself in the order expect_pixels reads, so here the original, not
        // ImageMagick, is the standard for both decoders.
        std::vector<uint8_t> reference(size_t(image.width()) * size_t(image.height()) * 4);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                kit_rgbquad c = image.get_pixel(x, y);
                uint8_t* p = reference.data() + (size_t(y) * size_t(image.width()) + size_t(x)) * 4;
                p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = c.alpha;
            }
        // PNG is lossless, so nothing may differ.
        expect_pixels(path, reference, 0);
        std::string failure;
        EXPECT_EQ(magick_pixels(path, &failure), reference) << failure;
    }
}
