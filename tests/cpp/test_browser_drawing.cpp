// The drawing calls behind the library browser's faces: polygon fill modes, rounded
// rectangles and the variable-pitch stock font.
#include <gtest/gtest.h>

#include "platform/gdi.h"

namespace {

// A memory context over a black bitmap of the size, deleted with it.
class scratch_picture {
public:
    // A new memory context holds a one-by-one monochrome bitmap, so nothing larger can be drawn
    // until bitmap_ is selected. The fill then makes the whole picture black, the colour the tests
    // read as "not drawn".
    scratch_picture(int width, int height) : dc(CreateCompatibleDC(nullptr)), bitmap_(create_bitmap(width, height)) {
        old_ = SelectObject(dc, bitmap_);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The old bitmap goes back in first, so bitmap_ is selected nowhere when DeleteObject gets it;
    // GDI does not delete a bitmap that a context still holds.
    ~scratch_picture() {
        SelectObject(dc, old_);
        DeleteDC(dc);
        DeleteObject(bitmap_);
    }
    // A copy would delete the same context and bitmap a second time.
    scratch_picture(const scratch_picture&) = delete;
    scratch_picture& operator=(const scratch_picture&) = delete;

    HDC dc;

private:
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), red = RGB(255, 0, 0);

TEST(browser_drawing_calls, the_fill_mode_decides_whether_a_star_fills_its_middle) {
    // A five-pointed star drawn in one stroke winds twice round its middle.
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    struct case_ {
        int mode;
        COLORREF middle;
    };
    // The edges wind twice round (10, 11): an even count, left out by ALTERNATE, but not zero, so
    // WINDING fills it. They wind once round (10, 4), which both modes fill.
    for (const case_& c : {case_{ALTERNATE, black}, case_{WINDING, red}}) {
        scratch_picture picture(21, 21);
        HBRUSH brush = CreateSolidBrush(red);
        HGDIOBJ old_brush = SelectObject(picture.dc, brush);
        // Without this the default black pen would draw the star's edges over the red.
        SelectObject(picture.dc, GetStockObject(NULL_PEN));
        // The call returns the mode it replaces, so each round needs its own fresh picture to see
        // the starting one.
        EXPECT_EQ(SetPolyFillMode(picture.dc, c.mode), ALTERNATE) << "contexts start with ALTERNATE";
        Polygon(picture.dc, star, 5);
        EXPECT_EQ(GetPixel(picture.dc, 10, 11), c.middle) << c.mode;
        EXPECT_EQ(GetPixel(picture.dc, 10, 4), red) << "a point of the star";
        SelectObject(picture.dc, old_brush);
        DeleteObject(brush);
    }
    scratch_picture picture(2, 2);
    EXPECT_EQ(SetPolyFillMode(picture.dc, 3), 0) << "an unknown mode";
}

// The right and bottom bounds are exclusive: a width of 20 puts the last column at 19. The 8 by 8
// corner ellipse curves in over 4 pixels, which leaves (0, 0) black.
TEST(browser_drawing_calls, a_round_rectangle_leaves_its_corners_out) {
    scratch_picture picture(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, white);
    HBRUSH brush = CreateSolidBrush(red);
    HGDIOBJ old_pen = SelectObject(picture.dc, pen), old_brush = SelectObject(picture.dc, brush);
    EXPECT_TRUE(RoundRect(picture.dc, 0, 0, 20, 20, 8, 8));
    EXPECT_EQ(GetPixel(picture.dc, 0, 0), black);
    EXPECT_EQ(GetPixel(picture.dc, 10, 0), white);
    EXPECT_EQ(GetPixel(picture.dc, 19, 10), white) << "the right edge is the last column inside";
    EXPECT_EQ(GetPixel(picture.dc, 10, 10), red);
    SelectObject(picture.dc, old_pen);
    SelectObject(picture.dc, old_brush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(browser_drawing_calls, the_variable_pitch_stock_font_is_the_small_sans_serif) {
    HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetStockObject(ANSI_VAR_FONT), font);
    EXPECT_FALSE(DeleteObject(font)) << "a stock object";
    LOGFONT log;
    // The font is read after the refused delete, which shows that the handle still works.
    // GetObject returns the number of bytes copied, 0 on failure.
    ASSERT_GT(GetObject(font, sizeof log, &log), 0);
    EXPECT_STREQ(log.lfFaceName, "MS Sans Serif");
    scratch_picture picture(2, 2);
    SelectObject(picture.dc, font);
    TEXTMETRIC metrics;
    GetTextMetrics(picture.dc, &metrics);
    EXPECT_EQ(metrics.tmHeight, 13);
}

}  // namespace
