// The colour conversions and the two image classes.
#include <sys/stat.h>

#include "bridge/skp_dll_app.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "image/colour_conversions.h"
#include "image/fast_image.h"
#include "image/ximage.h"
#include "image_test_support.h"
#include "testkit.h"

namespace {

// Checks colour arithmetic against worked numbers, then runs cl_fast_image and cl_ximage on small
// pictures whose pixels are known. Most pictures are built in memory, saved to a scratch folder
// and loaded again, so a test covers decoding as well as the operation after it. The fixture makes
// that folder the application folder, which lets load_from_application search a tree built by
// put_image. Failed lookups and unknown endings are recognised by their debug lines.
struct rgb {
    int red, green, blue;
};

DWORD hls_of(rgb c) { return rgb_to_hls(RGB(c.red, c.green, c.blue)); }

// rgb_to_hls gives hue << 16 | saturation << 8 | lightness; hls_to_rgb takes the bytes
// the other way round.
DWORD round_trip(rgb c) {
    // Swaps the outer bytes and keeps the middle one. For (200, 100, 50) the hue, saturation and
    // lightness are 14, 153 and 125, so 0x0E997D is passed on as 0x7D990E.
    DWORD hls = hls_of(c);
    return hls_to_rgb((hls & 0xff) << 16 | (hls & 0xff00) | (hls >> 16));
}

bool has_debug_line(const char* text) {
    for (const CString& line : testkit::debug_lines())
        if (line.Find(text) >= 0) return true;
    return false;
}

// The application folder and the global variables outlive a test, so SetUp puts both into a known
// state and TearDown puts them back.
class ImageClasses : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        trace_settings().show_traces_in_release = true;
        testkit::clear_captures();
        folder = make_scratch_folder();
        // Saved before the next line overwrites it; TearDown has no other source for the old
        // folder.
        saved_application_folder = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = folder.c_str();
        get_global_variables().set_global_int("iulvo_use_zpl_only", 0, 1);
    }
    void TearDown() override {
        remove_scratch_folder(folder);
        get_skp_dll_app().application_folder = saved_application_folder;
        get_global_variables().set_global_int("iulvo_use_zpl_only", 0, 1);
    }
    // mkdir makes one level at a time, hence the three calls from the top down. Their results are
    // ignored because the upper folders already exist from the second call on.
    void put_image(const char* application, const char* name, COLORREF colour) {
        std::string images = folder + "appl/" + application + "/images/";
        mkdir((folder + "appl").c_str(), 0700);
        mkdir((folder + "appl/" + application).c_str(), 0700);
        mkdir(images.c_str(), 0700);
        save_bitmap(make_bitmap(2, 2, [&](int, int) { return colour; }), images + name);
    }

    // Must end with a slash, because the tests append file names to it directly.
    std::string folder;
    CString saved_application_folder;
};

}  // namespace

// All three parts are scaled to 0..255. For (200, 100, 50) the lightness is (200 + 50) / 2 = 125,
// the saturation 150 / 250 * 255 = 153, and the hue 20 degrees, 20 / 360 * 255 = 14. Grey has no
// hue of its own and reports 170. A hue just short of the full turn gives 254, not a negative
// number.
TEST(ColourConversions, TableOfWorkedValues) {
    struct case_ {
        rgb colour;
        int hue, saturation, lightness;
    } cases[] = {
        {{255, 0, 0}, 0, 255, 128},   {{0, 255, 0}, 85, 255, 128},    {{0, 0, 255}, 170, 255, 128},
        {{128, 128, 128}, 170, 0, 128}, {{200, 100, 50}, 14, 153, 125}, {{255, 0, 10}, 254, 255, 128},
    };
    for (const case_& c : cases) {
        DWORD hls = hls_of(c.colour);
        EXPECT_EQ(int(hls >> 16), c.hue) << c.colour.red << "," << c.colour.green << "," << c.colour.blue;
        EXPECT_EQ(int((hls >> 8) & 0xff), c.saturation);
        EXPECT_EQ(int(hls & 0xff), c.lightness);
    }
    // Lightness 128 is slightly more than half of 255, so full saturation gives 1 instead of 0 in
    // green and blue.
    EXPECT_EQ(hls_to_rgb(128u << 16 | 255u << 8 | 0u), 0xFF0101u);
    // The 8-bit steps lose a little: (200, 100, 50) returns as (200, 99, 49). Greys, checked next,
    // must return exactly.
    EXPECT_EQ(round_trip({200, 100, 50}), 0xC86331u);
    for (int level = 0; level < 256; ++level)
        EXPECT_EQ(round_trip({level, level, level}), DWORD(level << 16 | level << 8 | level)) << level;
    EXPECT_EQ(swap_red_blue(0x00112233), 0x00332211u);
    // The top byte is cleared, not carried along.
    EXPECT_EQ(swap_red_blue(0xFF112233), 0x00332211u);
    // Hues past 360 wrap, so 390 equals 30. From 180 to 240 degrees the value falls from the upper
    // bound to the lower: 200 leaves 40 of those 60 degrees, which gives 0.6.
    EXPECT_DOUBLE_EQ(hue_to_value(0.2, 0.8, 390), hue_to_value(0.2, 0.8, 30));
    EXPECT_DOUBLE_EQ(hue_to_value(0.2, 0.8, 200), 0.2 + 0.6 * 40 / 60);
}

TEST_F(ImageClasses, FastImageRowCacheOnBottomUpRows) {
    cl_fast_image image;
    ASSERT_TRUE(image.create(3, 2, 24));
    // Rows lie bottom-up in memory, so the pitch is negative and GetBits points at the top row.
    // Adding pitch * y still moves down the picture.
    EXPECT_LT(image.GetPitch(), 0);
    uint8_t* pixel = image.GetBits() + image.GetPitch() * 1 + 3 * 2;
    // Bytes are stored blue, green, red, while a COLORREF has red in its lowest byte; 10, 20, 30
    // therefore reads as red 30.
    pixel[0] = 10, pixel[1] = 20, pixel[2] = 30;
    EXPECT_EQ(image.get_pixel(2, 1), COLORREF(30 + 20 * 256 + 10 * 65536));
    image.set_pixel(0, 0, RGB(1, 2, 3));
    EXPECT_EQ(image.get_pixel(0, 0), RGB(1, 2, 3));
    // The packed form has red in the high byte, the reverse of a COLORREF.
    image.set_pixel_rgb_packed(1, 0, 0x00AABBCC);
    EXPECT_EQ(image.get_pixel(1, 0), RGB(0xAA, 0xBB, 0xCC));
    EXPECT_NE(image.describe().Find("BPP: 24 Size: 3,2"), -1);

    // A 24-bit image has no alpha byte: set_alpha leaves the neighbour alone.
    image.set_alpha(0, 0, 7);
    EXPECT_EQ(image.get_pixel(1, 0), RGB(0xAA, 0xBB, 0xCC));
    cl_fast_image dot;
    ASSERT_TRUE(dot.create(1, 1, 24));
    dot.set_alpha(0, 0, 7);
    EXPECT_EQ(dot.get_pixel(0, 0), RGB(0, 0, 0));

    cl_fast_image with_alpha;
    ASSERT_TRUE(with_alpha.create(1, 1, 32, platform_image::create_alpha_channel));
    with_alpha.set_pixel(0, 0, RGB(5, 6, 7));
    with_alpha.set_alpha(0, 0, 99);
    EXPECT_EQ(with_alpha.get_alpha(0, 0), 99);
    // Setting a colour in a 32-bit image must keep the alpha already there.
    with_alpha.set_pixel(0, 0, RGB(8, 9, 10));
    EXPECT_EQ(with_alpha.get_alpha(0, 0), 99);

    // The bitmap moves out to the caller, and the image is left empty instead of sharing it.
    kit_bitmap handed = image.detach();
    EXPECT_TRUE(image.IsNull());
    EXPECT_EQ(handed.width(), 3);
    EXPECT_NE(image.describe().Find("NOT VALID"), -1);
}

TEST_F(ImageClasses, FastImageLoadsPalettesAsHighColour) {
    kit_bitmap paletted;
    paletted.create(2, 1, 8);
    // The quad's order is blue, green, red, so this entry is the colour (10, 20, 30). Pixel 0
    // keeps index 0; only pixel 1 is given another.
    paletted.palette[0] = kit_rgbquad{30, 20, 10, 255};
    paletted.palette[1] = kit_rgbquad{192, 192, 192, 255};
    paletted.row(0)[1] = 1;
    std::string path = folder + "palette.png";
    save_bitmap(paletted, path);
    cl_fast_image image;
    ASSERT_GE(image.load(path.c_str()), 0);
    EXPECT_EQ(image.GetBPP(), 24);
    EXPECT_EQ(image.get_pixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(image.get_pixel(1, 0), RGB(192, 192, 192));
    // Replaces the grey (192, 192, 192) by the button face colour.
    image.swap_key_color();
    EXPECT_EQ(image.get_pixel(1, 0), get_button_face_colour());
    // A failed load returns a negative number and drops the picture held before, so no stale image
    // remains.
    EXPECT_LT(image.load((folder + "missing.png").c_str()), 0);
    EXPECT_TRUE(image.IsNull());
}

TEST_F(ImageClasses, LoadFromApplicationFallsBackToCommon) {
    put_image("comm", "shared.png", RGB(1, 1, 1));
    put_image("kvr", "own.png", RGB(2, 2, 2));
    cl_fast_image fast;
    EXPECT_TRUE(fast.load_from_application("kvr", "own.png"));
    EXPECT_EQ(fast.get_pixel(0, 0), RGB(2, 2, 2));
    // "shared.png" exists only under "comm", which is searched when the application's own folder
    // lacks the file.
    EXPECT_TRUE(fast.load_from_application("kvr", "shared.png"));
    EXPECT_EQ(fast.get_pixel(0, 0), RGB(1, 1, 1));
    cl_ximage kit;
    EXPECT_TRUE(kit.load_from_application("kvr", "shared.png"));
    EXPECT_EQ(kit.GetWidth(), 2);

    testkit::clear_captures();
    EXPECT_FALSE(fast.load_from_application("kvr", "nowhere.png"));
    // The two classes word the message differently, one with a dash, so neither line can satisfy
    // the other's check.
    EXPECT_TRUE(has_debug_line("Image not found: kvr nowhere.png"));
    EXPECT_FALSE(kit.load_from_application("kvr", "nowhere.png"));
    EXPECT_TRUE(has_debug_line("Image not found: kvr - nowhere.png"));

    put_image("test", "t.png", RGB(3, 3, 3));
    // With this variable at 1, "own.png" is refused although it loaded above, while the "test"
    // application still loads.
    get_global_variables().set_global_int("iulvo_use_zpl_only", 1, 1);
    EXPECT_FALSE(fast.load_from_application("kvr", "own.png"));
    EXPECT_FALSE(kit.load_from_application("kvr", "own.png"));
    EXPECT_TRUE(fast.load_from_application("test", "t.png"));
    EXPECT_TRUE(kit.load_from_application("test", "t.png"));
}

TEST_F(ImageClasses, XimageChoosesTheDecoderByEndingAndKeepsThePath) {
    mkdir((folder + "Mixed").c_str(), 0700);
    kit_bitmap sample = make_bitmap(3, 2, gradient);
    // The three files hold the same PNG data and differ only in their ending. The capital in
    // "Mixed" matters too: a path put into lower case to compare endings could no longer be opened
    // where file names are case sensitive.
    std::string png_named_jpeg = folder + "Mixed/Picture.JPEG";
    std::string png_named_xyz = folder + "Mixed/Picture.xyz";
    std::string png_named_png = folder + "Mixed/Picture.PNG";
    CString error;
    for (const std::string& path : {png_named_jpeg, png_named_xyz, png_named_png})
        ASSERT_TRUE(kit_save_file(path.c_str(), KIT_TYPE_PNG, sample, error));

    EXPECT_FALSE(cl_ximage(png_named_jpeg.c_str()).IsValid());  // read as a JPEG
    testkit::clear_captures();
    // An unknown ending is traced, and the format is then found from the contents.
    cl_ximage detected(png_named_xyz.c_str());
    EXPECT_TRUE(detected.IsValid());
    EXPECT_TRUE(has_debug_line("ximage.unknown image file type:"));
    EXPECT_TRUE(cl_ximage(png_named_png.c_str()).IsValid());
    EXPECT_FALSE(cl_ximage((folder + "x.hdr").c_str()).IsValid());

    // Takes the ending without its dot, in either case; 0 means unknown.
    EXPECT_EQ(get_ximage_type("JPEG"), 3);
    EXPECT_EQ(get_ximage_type("tiff"), 6);
    EXPECT_EQ(get_ximage_type("jp2"), 11);
    EXPECT_EQ(get_ximage_type("xyz"), 0);
}

TEST_F(ImageClasses, XimageSwapColors) {
    std::string path = folder + "key.png";
    save_bitmap(make_bitmap(3, 1, [](int x, int) { return x == 0 ? RGB(0, 0, 0) : x == 1 ? RGB(200, 100, 50) : RGB(192, 192, 192); }),
                path);
    cl_ximage image(path.c_str());
    auto colour = [&](int x) {
        kit_rgbquad q = image.GetPixelColor(x, 0);
        return RGB(q.red, q.green, q.blue);
    };
    // swap_colors changes the picture in place, so each mode needs its own copy loaded from the
    // file.
    cl_ximage unchanged(path.c_str());
    save_bitmap(make_bitmap(2, 1, [](int, int) { return RGB(5, 5, 5); }), folder + "plain.png");
    cl_ximage plain((folder + "plain.png").c_str());
    plain.swap_colors(0);
    EXPECT_EQ(plain.GetPixelColor(1, 0).red, 5);

    // Mode 1 replaces only the key grey (192, 192, 192); the other pixels keep their colours.
    image.swap_colors(1);
    EXPECT_EQ(colour(2), RGB(249, 199, 100));
    EXPECT_EQ(colour(1), RGB(200, 100, 50));
    // Mode 3 turns black into mid grey 127 and gives the orange pixel equal red and blue, 152,
    // while the key grey takes the button face colour.
    unchanged.swap_colors(3);
    EXPECT_EQ(RGB(unchanged.GetPixelColor(0, 0).red, unchanged.GetPixelColor(0, 0).green, unchanged.GetPixelColor(0, 0).blue),
              RGB(127, 127, 127));
    EXPECT_EQ(unchanged.GetPixelColor(1, 0).red, 152);
    EXPECT_EQ(unchanged.GetPixelColor(1, 0).blue, 152);
    EXPECT_EQ(unchanged.GetPixelColor(2, 0).red, GetRValue(get_button_face_colour()));

    // Blending modes work on the alpha channel.
    get_global_variables().set_global_COLORREF("calpha_display_color", RGB(0, 0, 255), 0);
    kit_bitmap translucent = make_bitmap(3, 1, 32, [](int, int) { return RGB(255, 0, 0); },
                                         [](int x, int) { return x == 0 ? 0 : x == 1 ? 51 : 255; });
    save_bitmap(translucent, folder + "alpha.png");
    cl_ximage blended((folder + "alpha.png").c_str());
    blended.swap_colors(4);
    EXPECT_EQ(blended.GetPixelColor(0, 0).blue, 255);
    EXPECT_EQ(blended.GetPixelColor(1, 0).red, 51);    // 255 * 51 / 255
    EXPECT_EQ(blended.GetPixelColor(1, 0).blue, 204);  // 255 * 204 / 255
    EXPECT_EQ(blended.GetPixelColor(2, 0).red, 255);
}
