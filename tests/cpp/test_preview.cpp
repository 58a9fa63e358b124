// The component preview: the off-screen imager drawing a fed mesh, the camera fitted to
// the geometry, the preview window's orbit and painting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "globals/global_array.h"
#include "library/library_display.h"
#include "library/opengl_imager.h"
#include "library/preview_camera.h"
#include "library/window_box.h"
#include "platform/input_script.h"
#include "platform/window.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"

namespace {

// Draws small meshes off screen and checks chosen pixels, the camera and the preview window built
// on top. The imager tests feed triangles and lines, render, and read the bitmap back; the first
// render fixes the geometry, so everything to be drawn must be fed before it. View angles live in
// the shared application object and are read when a view direction is set, so they have to be
// written first. The window tests hand an imager to that object, drive the window with mouse
// messages or direct paint calls, and look at the angles and the picture. A last test checks when
// a script call runs the display step.
constexpr COLORREF red = RGB(200, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

COLORREF pixel(HBITMAP bitmap, int x, int y) {
    BITMAP_PIXELS pixels;
    get_bitmap_pixels(bitmap, &pixels);
    // A pixel takes four bytes in the order blue, green, red, so red is read from the third.
    const BYTE* p = pixels.bits + y * pixels.stride + x * 4;
    return RGB(p[2], p[1], p[0]);
}

// How many pixels of the box from (x0, y0) to (x1, y1), ends excluded, satisfy the test.
template <class Test>
int count_pixels(HBITMAP bitmap, int x0, int y0, int x1, int y1, Test test) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) count += test(pixel(bitmap, x, y));
    return count;
}

void add_triangle(cl_opengl_imager& imager, fpt a, fpt b, fpt c, COLORREF colour, int edge_flags = 0) {
    const fpt positions[3] = {a, b, c};
    const fpt normals[3] = {fpt(0, 0, 2), fpt(0, 0, 2), fpt(0, 0, 2)};
    imager.add_triangle(positions, normals, colour, edge_flags);
}

// A square of side 10 in the plane z = 3, centred on (20, 30), its outline flagged as edges.
void add_square(cl_opengl_imager& imager, COLORREF colour) {
    // Bit 0 flags the edge from the first point to the second, bit 1 second to third, bit 2 third
    // to first. The triangles share the diagonal from (15, 25) to (25, 35), which is the third
    // edge here and the first edge in the next call, so 0b011 and 0b110 both leave it out.
    add_triangle(imager, fpt(15, 25, 3), fpt(25, 25, 3), fpt(25, 35, 3), colour, 0b011);
    add_triangle(imager, fpt(15, 25, 3), fpt(25, 35, 3), fpt(15, 35, 3), colour, 0b110);
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        cl_quimbelorn_app& app = get_quimbelorn_app();
        // These angles match the straight-down direction (0, 0, -1) that make_imager sets; at that
        // direction the up vector depends on the azimuth.
        app.azimuth = 0;
        app.elevation = -90;
        get_global_variables().set_global_bool("b_show_skp_edges", false);
        shown_windows().clear();
    }
    void TearDown() override {
        cl_quimbelorn_app& app = get_quimbelorn_app();
        app.azimuth = app.elevation = -45;
        delete app.preview_image;
        app.preview_image = nullptr;
        // A message window that a test causes on purpose must be cleared before the test ends. The
        // text is read from the list only when the check fails, so an empty list is never asked
        // for its front.
        EXPECT_TRUE(shown_windows().empty()) << shown_windows().front().text.c_str();
    }

    // An imager of the size, set up as the library browser does but with lighting off so
    // that faces keep their colours, looking straight down.
    std::unique_ptr<cl_opengl_imager> make_imager(int size = 64) {
        auto imager = std::make_unique<cl_opengl_imager>();
        imager->set_size(size, size);
        imager->set_view_direction(fpt(0, 0, -1));
        // A fatal gtest assertion needs a function that returns void, so the helper uses EXPECT
        // and hands the imager back even after a failure.
        EXPECT_TRUE(imager->reset(false));
        return imager;
    }
};

// The outline comes from the edge flags and shows although SetUp has turned the loose edges off.
TEST_F(PreviewTest, a_fed_square_is_drawn_with_its_outline_on_the_background) {
    auto imager = make_imager();
    imager->single_edge_colour = true;
    add_square(*imager, red);
    HBITMAP bitmap = imager->render_to_bitmap(true);
    ASSERT_TRUE(bitmap);
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) EXPECT_EQ(white, pixel(bitmap, x, y));
    EXPECT_EQ(red, pixel(bitmap, 32, 32));
    // Along the middle row: background, then the black outline, then the face.
    int x = 0;
    while (x < 32 && pixel(bitmap, x, 32) == white) ++x;
    EXPECT_GT(x, 0);
    EXPECT_EQ(black, pixel(bitmap, x, 32));
    // Two pixels on must be face again, which limits the outline to two pixels in width.
    EXPECT_EQ(red, pixel(bitmap, x + 2, 32));
    DeleteObject(bitmap);
}

TEST_F(PreviewTest, loose_edges_show_only_while_the_edge_switch_is_on) {
    for (bool show : {false, true}) {
        get_global_variables().set_global_bool("b_show_skp_edges", show);
        // The imager is made anew for each setting, since a second render would only repeat the
        // first geometry.
        auto imager = make_imager();
        add_square(*imager, red);
        // The line runs along the unflagged diagonal through the square's centre, so it crosses
        // the small box of pixels counted around the middle. With the switch off that box has no
        // black at all.
        imager->add_line(fpt(15, 25, 3), fpt(25, 35, 3), black);
        HBITMAP bitmap = imager->render_to_bitmap(true);
        ASSERT_TRUE(bitmap);
        int black_pixels = count_pixels(bitmap, 29, 29, 35, 35, [](COLORREF c) { return c == black; });
        EXPECT_EQ(show, black_pixels > 0) << show;
        DeleteObject(bitmap);
    }
}

TEST_F(PreviewTest, later_renders_replay_the_first_geometry_into_fresh_bitmaps) {
    auto imager = make_imager();
    add_square(*imager, red);
    HBITMAP first = imager->render_to_bitmap(true);
    // In the centred coordinates that a rendered square takes, this blue triangle would lie above
    // it and cover pixel (40, 28). Red there shows that it was not drawn.
    add_triangle(*imager, fpt(-5, -5, 1), fpt(5, -5, 1), fpt(5, 5, 1), RGB(0, 0, 200));
    HBITMAP second = imager->render_to_bitmap(true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(red, pixel(second, 40, 28));
    // The caller owns each bitmap it gets from a render, so both are deleted here, and both
    // deletions must succeed.
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
}

TEST_F(PreviewTest, an_empty_imager_renders_white_and_keeps_its_empty_list) {
    auto imager = std::make_unique<cl_opengl_imager>();
    imager->set_view_direction(fpt(0, 0, -1));
    ASSERT_TRUE(imager->reset(false));
    EXPECT_EQ(100, imager->width);  // a size of 0 becomes 100
    // The square added at the end of the first pass is what the second pass tests: it would fill
    // the middle of the picture if the empty list were not kept.
    for (int render = 0; render < 2; ++render) {
        HBITMAP bitmap = imager->render_to_bitmap(true);
        ASSERT_TRUE(bitmap);
        BITMAP_PIXELS pixels;
        get_bitmap_pixels(bitmap, &pixels);
        EXPECT_EQ(100, pixels.width);
        EXPECT_EQ(white, pixel(bitmap, 50, 50)) << "geometry added after the first render stays out";
        DeleteObject(bitmap);
        add_square(*imager, red);
    }
}

TEST_F(PreviewTest, lighting_brightens_faces) {
    auto imager = std::make_unique<cl_opengl_imager>();
    // The 1.5 comes back as 1.0, so the ambient light is capped at full strength.
    imager->set_light(0.7, 1.5);
    EXPECT_EQ(1.0, imager->ambient);
    imager->set_size(32, 32);
    imager->set_view_direction(fpt(0, 0, -1));
    ASSERT_TRUE(imager->reset(false));
    // A middle grey leaves room to grow brighter without reaching 255, where a change could no
    // longer be measured.
    add_square(*imager, RGB(100, 100, 100));
    HBITMAP lit = imager->render_to_bitmap(true);
    ASSERT_TRUE(lit);
    COLORREF centre = pixel(lit, 16, 16);
    EXPECT_GT(GetRValue(centre), 120);
    EXPECT_LT(GetRValue(centre), 255);
    DeleteObject(lit);
}

TEST_F(PreviewTest, resizing_makes_the_next_bitmap_of_the_new_size) {
    auto imager = make_imager(32);
    add_square(*imager, red);
    imager->set_size(48, 40);
    HBITMAP bitmap = imager->render_to_bitmap(true);
    ASSERT_TRUE(bitmap);
    BITMAP_PIXELS pixels;
    get_bitmap_pixels(bitmap, &pixels);
    EXPECT_EQ(48, pixels.width);
    EXPECT_EQ(40, pixels.height);
    EXPECT_EQ(red, pixel(bitmap, 24, 20));
    DeleteObject(bitmap);
}

// A colour changes only when all three channels are above 225: (225, 255, 255) stays as it is,
// (226, 255, 255) does not. The results fit a scale of 225 / 255 with the fraction dropped, as in
// 226 x 225 / 255 = 199.4, giving 199.
TEST(PreviewColours, near_white_is_darkened) {
    EXPECT_EQ(RGB(225, 225, 225), darken_near_white(RGB(255, 255, 255)));
    EXPECT_EQ(RGB(199, 199, 199), darken_near_white(RGB(226, 226, 226)));
    EXPECT_EQ(RGB(199, 225, 225), darken_near_white(RGB(226, 255, 255)));
    EXPECT_EQ(RGB(225, 255, 255), darken_near_white(RGB(225, 255, 255)));
}

void expect_near(const fpt& expected, const fpt& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-9);
    EXPECT_NEAR(expected.y, actual.y, 1e-9);
    EXPECT_NEAR(expected.z, actual.z, 1e-9);
}

TEST_F(PreviewTest, view_directions_and_camera_bases_follow_the_angles) {
    double h = std::sqrt(0.5);
    // With both angles at -45 the level part of the direction is h, split again into h x h = 0.5
    // for x and y, and the downward part is h.
    expect_near(fpt(0.5, 0.5, -h), view_direction_from_angles(-45, -45));  // from negative x and y
    expect_near(fpt(0, 0, -1), view_direction_from_angles(0, -90));
    expect_near(fpt(0, -1, 0), view_direction_from_angles(0, 180));

    cl_quimbelorn_app& app = get_quimbelorn_app();
    cl_opengl_imager imager;
    app.azimuth = 90;
    imager.set_view_direction(fpt(0, 0, -5));
    expect_near(fpt(1, 0, 0), imager.right);
    expect_near(fpt(-1, 0, 0), imager.up);  // looking straight down the up vector turns with the azimuth

    app.elevation = 0;
    imager.set_view_direction(fpt(0, 2, 0));
    expect_near(fpt(1, 0, 0), imager.right);
    expect_near(fpt(0, 0, 1), imager.up);
    // The direction passed in is the same as before and only the elevation differs, so the imager
    // must take the sign of its up vector from the application object. An angle past -90 turns it
    // over.
    app.elevation = -100;
    imager.set_view_direction(fpt(0, 2, 0));
    expect_near(fpt(0, 0, -1), imager.up);  // over the top the camera is upside down
}

// The square's centre (20, 30, 3) becomes the origin, which takes its corner (15, 25, 3) to (-5,
// -5, 0) and the line's end (30, 30, 3) to (10, 0, 0). The distance uses the square's side of 10;
// with the line the width would be 15.
TEST_F(PreviewTest, the_camera_centres_and_frames_the_geometry) {
    auto imager = make_imager();
    add_square(*imager, red);
    imager->add_line(fpt(20, 30, 3), fpt(30, 30, 3), black);
    HBITMAP bitmap = imager->render_to_bitmap(true);
    DeleteObject(bitmap);
    cl_extents box = imager->measure_model_extents(true);
    expect_near(fpt(-5, -5, 0), box.minimum);
    expect_near(fpt(10, 5, 0), box.maximum);  // lines move with the faces but do not count
    // The fed copy keeps its original coordinates; only the model geometry is moved.
    expect_near(fpt(15, 25, 3), imager->fed_triangles[0].positions[0]);
    expect_near(fpt(0, 0, 77), imager->eye);  // 7 x (10 + 1) away
    EXPECT_NEAR(0.0, imager->x_axis_screen_angle, 1e-6);

    get_quimbelorn_app().azimuth = 90;
    // The direction is set again although it has not changed, because that is when the new azimuth
    // is taken up.
    imager->set_view_direction(fpt(0, 0, -1));
    DeleteObject(imager->render_to_bitmap(false));
    EXPECT_NEAR(-90.0, imager->x_axis_screen_angle, 1e-6) << "the X axis now points down the picture";
}

// Lines do not count toward the size, so the 50 units here add nothing and the distance is 7 x (0
// + 1) = 7.
TEST_F(PreviewTest, a_component_of_edges_only_is_seen_from_seven_units) {
    auto imager = make_imager();
    imager->add_line(fpt(0, 0, 0), fpt(50, 0, 0), black);
    HBITMAP bitmap = imager->render_to_bitmap(true);
    ASSERT_TRUE(bitmap);
    DeleteObject(bitmap);
    expect_near(fpt(0, 0, 7), imager->eye);
}

// The preview window over a parent window, with an imager holding a square.
class PreviewWindowTest : public PreviewTest {
protected:
    void SetUp() override {
        // The base comes first because it sets the angles that make_imager depends on.
        PreviewTest::SetUp();
        parent = CreateWindowEx(0, "Static", "", WS_VISIBLE, 0, 0, 300, 300, nullptr, 0, nullptr, nullptr);
        ASSERT_TRUE(box.create(CWnd::FromHandle(parent), RECT{10, 10, 54, 74}));
        // The application object holds a plain pointer from here on, and TearDown deletes the
        // imager through it.
        get_quimbelorn_app().preview_imager = make_imager(32).release();
        add_square(*get_quimbelorn_app().preview_imager, red);
    }
    void TearDown() override {
        cl_quimbelorn_app& app = get_quimbelorn_app();
        delete app.preview_imager;
        app.preview_imager = nullptr;
        box.DestroyWindow();
        DestroyWindow(parent);
        // The base goes last: it deletes the picture that the window made and then checks that no
        // message was left.
        PreviewTest::TearDown();
    }
    // The 1 in wparam says that the left button is down; without it the window ends the drag.
    void drag(int x, int y) { SendMessage(box, WM_MOUSEMOVE, 1, MAKELPARAM(x, y)); }

    HWND parent = nullptr;
    cl_d1_window_box box;
};

// Each move is measured from the point before it. After the angles are reset the view is upright
// again, so one pixel left, 60 to 59, raises the azimuth from 179 to 180, which wraps to -180.
// Points outside the 44 x 64 window are fine because the messages are sent to it directly.
TEST_F(PreviewWindowTest, dragging_orbits_the_view_and_renders_at_twice_the_side) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    app.elevation = 0;
    app.azimuth = 10;
    SendMessage(box, WM_LBUTTONDOWN, 1, MAKELPARAM(50, 150));
    drag(50, 50);
    EXPECT_EQ(-260, app.elevation) << "100 up from 0 wraps to -260";
    EXPECT_EQ(10, app.azimuth);
    drag(60, 50);
    EXPECT_EQ(20, app.azimuth) << "upside down, dragging right turns the other way";
    ASSERT_TRUE(app.preview_image);
    EXPECT_EQ(80, app.preview_imager->width) << "2 x (44 - 4)";

    app.elevation = 0;
    app.azimuth = 179;
    drag(59, 50);
    EXPECT_EQ(-180, app.azimuth);
    SendMessage(box, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    drag(0, 300);
    EXPECT_EQ(0, app.elevation) << "a move without buttons ends the drag";
}

TEST_F(PreviewWindowTest, painting_shows_the_picture_as_a_centred_square) {
    box.refresh(true);
    ASSERT_TRUE(get_quimbelorn_app().preview_image);
    HBITMAP target = create_bitmap(44, 64);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all = {0, 0, 44, 64};
    HBRUSH grey = CreateSolidBrush(RGB(1, 2, 3));
    // The fill is a colour that the painting does not use, so a pixel that still has it was left
    // alone.
    FillRect(dc, &all, grey);
    box.paint(CDC::FromHandle(dc));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(old);
    DeleteObject(grey);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), pixel(target, 20, 0));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), pixel(target, 43, 30));
    EXPECT_EQ(RGB(1, 2, 3), pixel(target, 20, 10)) << "the square of side 40 starts at y = 12";
    // The square has side 44 - 4 = 40 and starts at x = 2 and y = (64 - 40) / 2 = 12, so this is
    // the picture's first pixel and shows its background.
    EXPECT_EQ(white, pixel(target, 2, 12));
    EXPECT_EQ(red, pixel(target, 22, 32));
    DeleteObject(target);
}

TEST_F(PreviewWindowTest, a_component_without_geometry_is_named_in_blue) {
    get_global_variables().set_global_String("sff_skp_scomponent", "Chair.skp");
    cl_quimbelorn_app& app = get_quimbelorn_app();
    box.refresh(true);
    // Cleared after the refresh, so a picture exists and only the missing triangles can lead the
    // painting to the name.
    app.preview_imager->model_triangles.clear();
    HBITMAP target = create_bitmap(44, 64);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    box.paint(CDC::FromHandle(dc));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(old);
    // Asks for blue well above the other two channels and not for an exact colour, so softened
    // letter edges may count too.
    auto bluish = [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 100 && GetBValue(c) > GetGValue(c) + 100; };
    EXPECT_GT(count_pixels(target, 10, 10, 34, 54, bluish), 0);
    // The picture square would end at y = 52, so this point lies below it.
    EXPECT_EQ(white, pixel(target, 5, 60));
    DeleteObject(target);
}

// At 3 x 3 the side would be 3 - 4 = -1, so no bitmap can be made. The picture from the first
// refresh must go too and not stay on show, and a later refresh at the old size works again.
TEST_F(PreviewWindowTest, a_window_too_small_for_a_picture_reports_the_bitmap_and_shows_none) {
    box.refresh(true);
    box.MoveWindow(10, 10, 3, 3);
    box.refresh(true);
    EXPECT_FALSE(get_quimbelorn_app().preview_image);
    ASSERT_EQ(1u, shown_windows().size());
    EXPECT_STREQ("Error creating bitmap.", shown_windows()[0].text.c_str());
    EXPECT_STREQ("ERROR", shown_windows()[0].title.c_str());
    // The expected message is removed here, or the check in TearDown would fail.
    shown_windows().clear();
    box.MoveWindow(10, 10, 44, 64);
    box.refresh(true);
    EXPECT_TRUE(get_quimbelorn_app().preview_image);
}

}  // namespace

namespace {

// Kept outside the test because the step is a lambda without captures.
int display_steps = 0;

TEST(PreviewDisplayStep, runs_from_the_scripts_only_while_the_library_browser_is_open) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    set_library_display_step([] { ++display_steps; });
    EXPECT_EQ(Qtrue, ruby_eval("Quimbelorn.new.dll_call_display_component"));
    EXPECT_EQ(0, display_steps);
    alignas(8) static char browser_stand_in[8];
    // No dialog object lies behind this pointer, so the test relies on the call checking only that
    // it is set. It is put back to null before the final check.
    app.library_dialog = reinterpret_cast<cl_skp_lib_select_dlg*>(browser_stand_in);
    EXPECT_EQ(Qtrue, ruby_eval("Quimbelorn.new.dll_call_display_component"));
    app.library_dialog = nullptr;
    set_library_display_step(nullptr);
    EXPECT_EQ(1, display_steps);
}

}  // namespace
