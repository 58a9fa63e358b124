// The image operations for the scripts on small images whose results are worked out by hand.
#include <unistd.h>

#include "core/folders.h"
#include "core/trace.h"
#include "image/colour_conversions.h"
#include "image/image_operations.h"
#include "image_test_support.h"
#include "testkit.h"

namespace {

const COLORREF white = RGB(255, 255, 255);
const COLORREF fill = RGB(150, 255, 150);

// Each test gets a scratch folder of its own, and the operations are judged by three things: what
// they return, the picture files they leave there, and the error reports the testkit has captured.
class ImageOperations : public ::testing::Test {
protected:
    // Captures are emptied before the test body runs because expect_error counts reports: one left
    // by an earlier test would make the first count 2 instead of 1.
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        folder = make_scratch_folder();
    }
    void TearDown() override { remove_scratch_folder(folder); }
    std::string path(const char* name) const { return folder + name; }
    // Returns the full path so that a call can stand directly as the input argument of an
    // operation. Names are reused on purpose: the content cases save each picture as marks.png, so
    // a later put has to replace the earlier picture.
    std::string put(const char* name, const kit_bitmap& image) const {
        save_bitmap(image, path(name));
        return path(name);
    }
    // Checks the type of each report on the way, so a warning in place of an error fails the test
    // even when its text is right. The reports are not cleared here; expect_error does that.
    std::vector<CString> errors() const {
        std::vector<CString> texts;
        for (const error_report& report : testkit::error_reports()) {
            EXPECT_EQ(report.type, TRACE_ERROR);
            texts.push_back(report.message);
        }
        return texts;
    }
    // Exactly one report must have come in since the last clearing, so an operation that reports
    // the same failure twice is caught too. The clearing at the end lets the next call start from
    // zero. When the count is wrong, ASSERT_EQ leaves only this helper: the test goes on and the
    // old reports stay, so a later expect_error in the same test fails as well.
    void expect_error(const std::string& text) const {
        std::vector<CString> texts = errors();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_STREQ(texts[0].c_str(), text.c_str());
        testkit::clear_captures();
    }

    std::string folder;
};

// A white 5 x 4 image with non-white pixels at (1, 1) and (3, 2).
kit_bitmap two_dots() {
    // The box around the two dots is x 1 to 3 and y 1 to 2, that is 3 x 2 pixels. The size test
    // and the trim test both rest on these numbers, so moving a dot changes both.
    return make_bitmap(5, 4, [](int x, int y) {
        return x == 1 && y == 1 ? RGB(10, 20, 30) : x == 3 && y == 2 ? RGB(40, 50, 60) : white;
    });
}

}  // namespace

TEST_F(ImageOperations, ImageSizeAndData) {
    image_size_result size;
    ASSERT_TRUE(get_image_size(put("dots.png", two_dots()).c_str(), size));
    EXPECT_EQ(size.width, 5);
    EXPECT_EQ(size.height, 4);
    EXPECT_EQ(size.min_x, 1);
    EXPECT_EQ(size.min_y, 1);
    EXPECT_EQ(size.max_x, 3);
    EXPECT_EQ(size.max_y, 2);

    ASSERT_TRUE(get_image_size(put("white.png", make_bitmap(5, 4, [](int, int) { return white; })).c_str(), size));
    // An all-white picture has no box. The minimum then stays at the last column and row (5 - 1 =
    // 4, 4 - 1 = 3) and the maximum at 0, so here a minimum above its maximum is the sign of an
    // empty box.
    EXPECT_EQ(size.min_x, 4);
    EXPECT_EQ(size.min_y, 3);
    EXPECT_EQ(size.max_x, 0);
    EXPECT_EQ(size.max_y, 0);

    std::string wide = put("wide.bmp", make_bitmap(200, 100, gradient));
    EXPECT_EQ(get_image_data(wide.c_str(), "width").integer_value, 200);
    EXPECT_EQ(get_image_data(wide.c_str(), "height").integer_value, 100);
    image_data_result ratio = get_image_data(wide.c_str(), "height_to_width");
    // The kind tells which field of the result holds the value: the ratio 100 / 200 = 0.5 is real,
    // whereas width and height are read from integer_value.
    EXPECT_EQ(ratio.kind, image_data_result::real);
    EXPECT_DOUBLE_EQ(ratio.real_value, 0.5);
    // Property names are matched by case. An unknown name gives the kind none without an error
    // report, which the next check confirms; a missing file gives none as well, but with a report.
    EXPECT_EQ(get_image_data(wide.c_str(), "Width").kind, image_data_result::none);
    EXPECT_TRUE(errors().empty());

    EXPECT_EQ(get_image_data(path("missing.png").c_str(), "width").kind, image_data_result::none);
    expect_error("Image not found: " + path("missing.png"));
    // The same missing file is worded differently by the two functions, and both texts are
    // compared in full.
    EXPECT_FALSE(get_image_size(path("missing.png").c_str(), size));
    expect_error("Could not load image: " + path("missing.png"));
}

// Pictures on white whose box sides come from different rows, or lie at the edges.
struct content_case {
    const char* name;
    int width, height;
    std::vector<std::pair<int, int>> marks;  // the pixels that are not white
    // The bounds are inclusive pixel positions, so a single pixel has equal minimum and maximum,
    // and the last corner of a 6 x 5 picture is 5, 4.
    int min_x, min_y, max_x, max_y;
};

// The rows are chosen against scans that stop too early. In the fourth, the top and bottom come
// from rows 1 and 4, but the left side 0 comes from row 3 and the right side 6 from row 2, so
// finding the first and last marked rows is not enough.
const content_case content_cases[] = {
    {"one pixel in the first corner", 6, 5, {{0, 0}}, 0, 0, 0, 0},
    {"one pixel in the last corner", 6, 5, {{5, 4}}, 5, 4, 5, 4},
    {"a middle row only", 6, 5, {{2, 2}, {3, 2}}, 2, 2, 3, 2},
    {"leftmost and rightmost in rows between the top and bottom", 7, 6, {{3, 1}, {0, 3}, {6, 2}, {4, 4}}, 0, 1, 6, 4},
    {"a later row reaching further out than the first", 8, 6, {{3, 1}, {4, 2}, {1, 3}, {7, 4}}, 1, 1, 7, 4},
    {"a whole column", 5, 4, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}, 2, 0, 2, 3},
    {"a single non-white pixel picture", 1, 1, {{0, 0}}, 0, 0, 0, 0},
};

TEST_F(ImageOperations, ImageSizeFindsTheBoxAroundEveryNonWhitePixel) {
    for (const content_case& c : content_cases) {
        SCOPED_TRACE(c.name);
        // The marks differ from white by one step in blue only, so a comparison with any
        // tolerance, or one that looks at red or green alone, would miss them.
        kit_bitmap picture = make_bitmap(c.width, c.height, [&c](int x, int y) {
            for (auto [mark_x, mark_y] : c.marks)
                if (mark_x == x && mark_y == y) return RGB(255, 255, 254);  // one step from white
            return white;
        });
        image_size_result size;
        ASSERT_TRUE(get_image_size(put("marks.png", picture).c_str(), size));
        EXPECT_EQ(c.min_x, size.min_x);
        EXPECT_EQ(c.min_y, size.min_y);
        EXPECT_EQ(c.max_x, size.max_x);
        EXPECT_EQ(c.max_y, size.max_y);
        std::string out = path("marks_trimmed.png");
        // Trimming goes through the same cases as measuring, so the two must agree on the box.
        ASSERT_TRUE(trim_image(path("marks.png").c_str(), out.c_str()));
        kit_bitmap trimmed = load_bitmap(out);
        // Inclusive bounds need the + 1: the fourth case gives 6 - 0 + 1 = 7 columns and 4 - 1 + 1
        // = 4 rows.
        EXPECT_EQ(c.max_x - c.min_x + 1, trimmed.width());
        EXPECT_EQ(c.max_y - c.min_y + 1, trimmed.height());
    }
}

TEST_F(ImageOperations, TrimImageCutsTheWhiteBorder) {
    std::string out = path("trimmed.png");
    ASSERT_TRUE(trim_image(put("dots.png", two_dots()).c_str(), out.c_str()));
    kit_bitmap trimmed = load_bitmap(out);
    ASSERT_EQ(trimmed.width(), 3);
    ASSERT_EQ(trimmed.height(), 2);
    // Pixel (0, 0) of the result is (1, 1) of the source and (2, 1) is (3, 2): the box's upper
    // left corner is taken off each position. White inside the box, as at (1, 0), is kept.
    EXPECT_EQ(colour_at(trimmed, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(colour_at(trimmed, 2, 1), RGB(40, 50, 60));
    EXPECT_EQ(colour_at(trimmed, 1, 0), white);
    // The recorded size is state that outlives the call. It holds the size of the last picture
    // trimmed successfully, here 3 x 2.
    EXPECT_EQ(get_recorded_image_size().width, 3);
    EXPECT_EQ(get_recorded_image_size().height, 2);

    // A source with transparency gives a result without an alpha channel.
    kit_bitmap translucent = make_bitmap(2, 2, 32, [](int, int) { return RGB(1, 2, 3); }, [](int, int) { return 7; });
    // This picture has no white, so it stays 2 x 2, and the recorded width becomes 2. The check
    // after the failed saves depends on that number.
    ASSERT_TRUE(trim_image(put("alpha.png", translucent).c_str(), out.c_str()));
    EXPECT_FALSE(load_bitmap(out).alpha);

    // A failed save is reported and leaves the recorded size alone.
    std::string nowhere = path("no/such/folder/out.png");
    // The source loads and has a box, so only the missing folder can make this fail. Folders are
    // not created for the output.
    EXPECT_FALSE(trim_image(path("dots.png").c_str(), nowhere.c_str()));
    expect_error("Could not save image: " + nowhere);
    // The folder exists this time; the extension is what the save refuses.
    EXPECT_FALSE(trim_image(path("dots.png").c_str(), path("out.xyz").c_str()));
    expect_error("Could not save image: " + path("out.xyz"));
    // The width is still 2 from alpha.png. Had a failed save of dots.png recorded its size, it
    // would be 3.
    EXPECT_EQ(get_recorded_image_size().width, 2);
    EXPECT_FALSE(trim_image(path("missing.png").c_str(), out.c_str()));
    expect_error("Could not load image: " + path("missing.png"));
}

TEST_F(ImageOperations, MakeAlphaKeysOutAColour) {
    const COLORREF key = RGB(0, 0, 255);
    // One pixel at (2, 1) differs from the key, so the uncropped result keeps 4 x 3 and the
    // cropped one must shrink to that single pixel.
    kit_bitmap source = make_bitmap(4, 3, [&](int x, int y) { return x == 2 && y == 1 ? RGB(9, 8, 7) : key; });
    std::string in = put("keyed.png", source);
    std::string out = path("alpha.png");

    ASSERT_TRUE(make_alpha(in.c_str(), out.c_str(), false, key));
    kit_bitmap full = load_bitmap(out);
    ASSERT_EQ(full.width(), 4);
    EXPECT_TRUE(full.alpha);
    // Keyed pixels lose their colour as well as their alpha: they take the fill colour, so the
    // blue of the key does not remain in the file. The other pixels keep their colour with alpha
    // 255.
    EXPECT_EQ(colour_at(full, 0, 0), fill);
    EXPECT_EQ(full.get_pixel(0, 0).alpha, 0);
    EXPECT_EQ(colour_at(full, 2, 1), RGB(9, 8, 7));
    EXPECT_EQ(full.get_pixel(2, 1).alpha, 255);

    ASSERT_TRUE(make_alpha(in.c_str(), out.c_str(), true, key));
    kit_bitmap cropped = load_bitmap(out);
    ASSERT_EQ(cropped.width(), 1);
    ASSERT_EQ(cropped.height(), 1);
    EXPECT_EQ(colour_at(cropped, 0, 0), RGB(9, 8, 7));

    // Nothing but the key: without crop the image is all fill; with crop there is nothing to write.
    std::string all_key = put("all_key.png", make_bitmap(3, 2, [&](int, int) { return key; }));
    ASSERT_TRUE(make_alpha(all_key.c_str(), out.c_str(), false, key));
    kit_bitmap filled = load_bitmap(out);
    EXPECT_EQ(filled.width(), 3);
    EXPECT_EQ(colour_at(filled, 2, 1), fill);
    EXPECT_EQ(filled.get_pixel(2, 1).alpha, 0);
    // Without a pixel to keep, the crop has no box. The failure is reported as a failed save,
    // although the source was loaded without trouble.
    EXPECT_FALSE(make_alpha(all_key.c_str(), out.c_str(), true, key));
    expect_error("Could not save image: " + out);

    EXPECT_FALSE(make_alpha(path("missing.png").c_str(), out.c_str(), false, key));
    // The space before the colon belongs to this operation's message; trim_image has none in its
    // own. The texts are compared character by character.
    expect_error("Could not create load image : " + path("missing.png"));
}

TEST_F(ImageOperations, MakeAlpha2ComparesTwoRenderings) {
    const COLORREF key = RGB(1, 1, 1);
    // Column 0 is the key in the first rendering only, and (2, 1) has another colour in the second
    // only. That gives the three kinds of pixel checked below: key in the first, equal in both,
    // and different without the key.
    kit_bitmap first = make_bitmap(3, 2, [&](int x, int y) { return x == 0 ? key : RGB(50, 60, 70); });
    kit_bitmap second = make_bitmap(3, 2, [&](int x, int y) { return x == 2 && y == 1 ? RGB(7, 7, 7) : RGB(50, 60, 70); });
    std::string a = put("a.png", first);
    std::string b = put("b.png", second);
    std::string out = path("cut.png");
    ASSERT_TRUE(make_alpha2(a.c_str(), b.c_str(), out.c_str(), false, key));
    kit_bitmap cut = load_bitmap(out);
    EXPECT_EQ(colour_at(cut, 0, 0), fill);
    EXPECT_EQ(cut.get_pixel(0, 0).alpha, 0);
    EXPECT_EQ(colour_at(cut, 1, 0), RGB(50, 60, 70));
    EXPECT_EQ(cut.get_pixel(1, 0).alpha, 255);
    // Where the renderings differ and the first does not show the key, the second one's colour is
    // taken with the partial alpha 100.
    EXPECT_EQ(colour_at(cut, 2, 1), RGB(7, 7, 7));
    EXPECT_EQ(cut.get_pixel(2, 1).alpha, 100);

    ASSERT_TRUE(make_alpha2(a.c_str(), b.c_str(), out.c_str(), true, key));
    // Column 0 is fully transparent and falls away, leaving columns 1 and 2. The pixel with alpha
    // 100 counts as content.
    EXPECT_EQ(load_bitmap(out).width(), 2);

    // A picture compared with itself has no differences, and this one does not contain the key, so
    // no pixel may turn transparent.
    ASSERT_TRUE(make_alpha2(b.c_str(), b.c_str(), out.c_str(), false, key));
    kit_bitmap copy = load_bitmap(out);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(copy.get_pixel(x, y).alpha, 255);

    // 3 x 3 against 3 x 2: the widths agree, so the heights must be compared too.
    std::string taller = put("taller.png", make_bitmap(3, 3, gradient));
    EXPECT_FALSE(make_alpha2(a.c_str(), taller.c_str(), out.c_str(), false, key));
    expect_error("Cannot create alpha image. Input images are not the same size");
    EXPECT_FALSE(make_alpha2(a.c_str(), path("missing.png").c_str(), out.c_str(), false, key));
    expect_error("Could not create load image : " + path("missing.png"));
}

TEST_F(ImageOperations, TrimAlphaKeepsTheTransparentRectangle) {
    // Alpha is 0 at (1, 2) and (2, 2) only. The result is the box around the transparent pixels, 2
    // x 1, the reverse of cropping to what is visible.
    kit_bitmap source = make_bitmap(5, 4, 32, gradient, [](int x, int y) { return x >= 1 && x <= 2 && y == 2 ? 0 : 255; });
    std::string out = path("rect.png");
    ASSERT_TRUE(trim_alpha(put("rect_in.png", source).c_str(), out.c_str()));
    kit_bitmap rect = load_bitmap(out);
    ASSERT_EQ(rect.width(), 2);
    ASSERT_EQ(rect.height(), 1);
    // Pixel (1, 0) of the result is (2, 2) of the source. Its colour survives although the pixel
    // is fully transparent.
    EXPECT_EQ(colour_at(rect, 1, 0), gradient(2, 2));
    EXPECT_EQ(rect.get_pixel(1, 0).alpha, 0);

    // A 24-bit source has no transparent pixel, so there is nothing to write.
    EXPECT_FALSE(trim_alpha(put("opaque.png", make_bitmap(3, 3, gradient)).c_str(), out.c_str()));
    expect_error("Could not save image: " + out);
    // A single pixel is its own box.
    ASSERT_TRUE(trim_alpha(put("dot.png", make_bitmap(1, 1, gradient)).c_str(), out.c_str()));
    // This picture is as opaque as the 3 x 3 one just refused, yet it is written, with its alpha
    // unchanged.
    EXPECT_EQ(load_bitmap(out).get_pixel(0, 0).alpha, 255);
}

TEST_F(ImageOperations, MakeTileableBlendsWithTheShiftedCopy) {
    // The colours carry the position, red = 40x and green = 100y, so a result pixel shows which
    // source pixels it was made from. The largest values, 160 and 200, still fit a byte.
    kit_bitmap source = make_bitmap(5, 3, [](int x, int y) { return RGB(x * 40, y * 100, 7); });
    std::string in = put("tile_in.png", source);
    std::string out = path("tile.png");
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    // The current folder is moved to the scratch folder so that a work file written to it by
    // mistake would be found there. It is set back before the result is asserted; otherwise a
    // failure would leave the process in a folder that TearDown removes.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // The capital R leads to the linear mask read below; the radial one is asked for with a small
    // r further down.
    bool made = make_tileable(in.c_str(), out.c_str(), "R");
    ASSERT_EQ(chdir(before), 0);
    ASSERT_TRUE(made);
    EXPECT_NE(access(path("linear_merge1.png").c_str(), F_OK), 0) << "work files stay out of the current folder";

    // W = 4, H = 2. Linear mask at (x, y) of the upper left quarter: t = max((2 - x) / 2, (1 - y) / 1).
    CString temp = get_temporary_directory();
    kit_bitmap mask = load_bitmap(std::string(temp) + "linear_mask.png");
    ASSERT_EQ(mask.width(), 4);
    // The 5 x 3 source is cut to even sides, 4 x 2. At (0, 0) t = max(2 / 2, 1 / 1) = 1, which
    // would give 255 - 255 = 0, but the lowest mask value is 1. The other quarters mirror this
    // one, so (3, 1) equals (0, 0).
    EXPECT_EQ(GetRValue(colour_at(mask, 0, 0)), 1);
    EXPECT_EQ(GetRValue(colour_at(mask, 1, 0)), 1);
    EXPECT_EQ(GetRValue(colour_at(mask, 3, 1)), 1);
    kit_bitmap shifted = load_bitmap(std::string(temp) + "diagonal.png");
    // The copy is shifted by half of each side, (2, 1), and wraps around within 4 x 2. Source
    // column 4 and row 2 take no part.
    EXPECT_EQ(colour_at(shifted, 2, 1), colour_at(source, 0, 0));
    EXPECT_EQ(colour_at(shifted, 0, 0), colour_at(source, 2, 1));
    EXPECT_EQ(load_bitmap(std::string(temp) + "linear_merge2.png").width(), 4);

    // Every mask value is 1, so each result pixel is the mean of source and shifted copy.
    kit_bitmap tile = load_bitmap(out);
    ASSERT_EQ(tile.width(), 4);
    ASSERT_EQ(tile.height(), 2);
    // Source (0, 0) has red 0 and green 0, and the shifted copy has source (2, 1) there, with 80
    // and 100. The mean is 40 and 50.
    EXPECT_EQ(colour_at(tile, 0, 0), RGB((0 + 80) / 2, (0 + 100) / 2, 7));
    EXPECT_EQ(colour_at(tile, 3, 1), RGB((120 + 40) / 2, (100 + 0) / 2, 7));

    // 8 x 6: next to the centre, (3, 2), t = max(1 / 4, 1 / 3), so 255 - 85.
    kit_bitmap big = make_bitmap(8, 6, gradient);
    ASSERT_TRUE(make_tileable(put("big.png", big).c_str(), out.c_str(), "linear"));
    EXPECT_EQ(GetRValue(colour_at(load_bitmap(std::string(temp) + "linear_mask.png"), 3, 2)), 170);
    // The mirror of (3, 2) in 8 x 6 is (7 - 3, 5 - 2) = (4, 3), so both hold 170.
    EXPECT_EQ(GetRValue(colour_at(load_bitmap(std::string(temp) + "linear_mask.png"), 4, 3)), 170);
    // Radial mask: the corner value is 164.
    ASSERT_TRUE(make_tileable(put("big.png", big).c_str(), out.c_str(), "r"));
    EXPECT_EQ(GetRValue(colour_at(load_bitmap(std::string(temp) + "radial_mask.png"), 0, 0)), 164);
    EXPECT_EQ(GetRValue(colour_at(load_bitmap(std::string(temp) + "radial_mask.png"), 7, 5)), 164);

    // One pixel wide: nothing to shift.
    EXPECT_FALSE(make_tileable(put("thin.png", make_bitmap(1, 6, gradient)).c_str(), out.c_str(), "r"));
    // A width of 1 cut to an even number is 0. The message differs from the one for a missing file
    // just by the space before its colon.
    expect_error("Could not load image : " + path("thin.png"));
    EXPECT_FALSE(make_tileable(path("missing.png").c_str(), out.c_str(), "r"));
    expect_error("Could not load image: " + path("missing.png"));
}

TEST_F(ImageOperations, AdjustIlluminationLevelsTheGradient) {
    // Column 0 has lightness 100, column 1 lightness 140: slope 40, column 0 is raised by
    // (1 - 0) * 40 and column 1 by (1 - 1) * 40.
    kit_bitmap source = make_bitmap(2, 3, [](int x, int) { return x == 0 ? RGB(100, 100, 100) : RGB(140, 140, 140); });
    std::string out = path("level.png");
    ASSERT_TRUE(adjust_illumination(put("level_in.png", source).c_str(), out.c_str()));
    kit_bitmap level = load_bitmap(out);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(colour_at(level, x, y), RGB(140, 140, 140)) << x << "," << y;

    // Without a gradient every pixel only makes the HLS round trip; one column has none.
    for (int width : {4, 1}) {
        // Alpha runs 30, 31, 32, 33 across the columns, so alpha that is lost, levelled or taken
        // from another column shows up.
        kit_bitmap even = make_bitmap(width, 2, 32, [](int, int) { return RGB(200, 100, 50); }, [](int x, int) { return 30 + x; });
        ASSERT_TRUE(adjust_illumination(put("even.png", even).c_str(), out.c_str()));
        kit_bitmap same = load_bitmap(out);
        ASSERT_EQ(same.width(), width);
        EXPECT_TRUE(same.alpha);
        for (int x = 0; x < width; ++x) {
            // The way through HLS and back is not exact: green goes from 100 to 99 and blue from
            // 50 to 49. These are the expected values, not a tolerance.
            EXPECT_EQ(colour_at(same, x, 1), RGB(200, 99, 49));
            EXPECT_EQ(same.get_pixel(x, 1).alpha, 30 + x);
        }
    }
    EXPECT_FALSE(adjust_illumination(path("missing.png").c_str(), out.c_str()));
    expect_error("Could not create load image : " + path("missing.png"));
    // The file even.png is still there from the last pass of the loop, so the load succeeds and
    // only the save can fail.
    EXPECT_FALSE(adjust_illumination(path("even.png").c_str(), path("no/folder/x.png").c_str()));
    expect_error("Could not save image: " + path("no/folder/x.png"));
}
