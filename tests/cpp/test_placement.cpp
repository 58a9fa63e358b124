// Placement of the previewed component beside the selection, computed by hand for a
// component of size 10 x 4 x 6 and the empty selection of this library.
#include <gtest/gtest.h>

#include "globals/global_array.h"
#include "library/opengl_imager.h"
#include "reports/quimbelorn_app.h"

namespace {

// Feeds one small component to an imager, sets placement options on the application object and in
// the global variables, and checks where the component lands against worked numbers. The fixture
// fills a fresh imager for each test. The helper place() writes direction, vertical mode and
// rotation to the shared application object before it asks for the placement, since that call
// takes no arguments. Results are read back from the measured extents, the imager's size fields
// and the published centre.
struct placement_case {
    int direction;
    int vertical_mode;
    fpt centre;     // x and y of the placed component's centre
    double lowest;  // its lowest point
};

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Extents (20, 30, 40) to (30, 34, 46): one triangle and one loose edge.
        const fpt positions[3] = {fpt(20, 30, 40), fpt(30, 32, 46), fpt(25, 34, 43)};
        const fpt normals[3] = {fpt(0, 0, 1), fpt(0, 0, 1), fpt(0, 0, 1)};
        imager.add_triangle(positions, normals, RGB(1, 2, 3), 0);
        // The edge stays inside the triangle's box, so the extents are the same whether or not
        // lines are measured.
        imager.add_line(fpt(22, 31, 41), fpt(28, 33, 45), 0);
        cl_global_variable_array& globals = get_global_variables();
        globals.set_global_double("rkvtools_place_gap", 2);
        globals.set_global_double("rkvtools_place_offset", 1);
        globals.set_global_double("rkvtools_place_z_offset", 0.5);
    }
    void TearDown() override {
        // The application object outlives the test, so its options go back to fixed values here;
        // the three globals are written anew by SetUp.
        cl_quimbelorn_app& app = get_quimbelorn_app();
        app.rotation = 0;
        app.place_adjacent_direction = 0;
        app.place_adjacent_mode = false;
        app.vertical_mode = 2;
    }
    void place(int direction, int vertical_mode, double rotation = 0, bool adjacent_mode = false) {
        cl_quimbelorn_app& app = get_quimbelorn_app();
        app.place_adjacent_direction = direction;
        app.vertical_mode = vertical_mode;
        app.rotation = rotation;
        app.place_adjacent_mode = adjacent_mode;
        imager.position_component_around_selection_set();
    }

    cl_opengl_imager imager;
};

// Direction 1 gives x = -10 / 2 + 1 = -4 and y = -4 / 2 - 2 = -4, while direction 2 gives x = 5 +
// 2 = 7 and y = 2 - 1 = 1. Directions 12 and -1 land where 0 does. Vertical modes 1 and 3 lower
// the component by its height, 0.5 - 6 = -5.5, and mode 7 acts like mode 2.
TEST_F(PlacementTest, each_side_and_vertical_mode_places_the_component) {
    // Gap 2, offset 1, z offset 0.5; with an empty selection only the component's size counts.
    const placement_case cases[] = {
        {0, 2, fpt(4, -4, 0), 0.5},  {1, 2, fpt(-4, -4, 0), 0.5},  {2, 2, fpt(7, 1, 0), 0.5},
        {3, 2, fpt(7, -1, 0), 0.5},  {4, 2, fpt(-4, 4, 0), 0.5},   {5, 2, fpt(4, 4, 0), 0.5},
        {6, 2, fpt(-7, -1, 0), 0.5}, {7, 2, fpt(-7, 1, 0), 0.5},   {8, 2, fpt(2, 1, 0), 0.5},
        {9, 2, fpt(2, 1, 0), 0.5},   {12, 2, fpt(4, -4, 0), 0.5},  {-1, 2, fpt(4, -4, 0), 0.5},
        {1, 0, fpt(-4, -4, 0), 0.5}, {1, 1, fpt(-4, -4, 0), -5.5}, {1, 3, fpt(-4, -4, 0), -5.5},
        {1, 7, fpt(-4, -4, 0), 0.5},
    };
    for (const placement_case& c : cases) {
        place(c.direction, c.vertical_mode);
        cl_extents placed = imager.measure_model_extents(true);
        fpt centre = placed.center();
        EXPECT_DOUBLE_EQ(c.centre.x, centre.x) << c.direction << " " << c.vertical_mode;
        EXPECT_DOUBLE_EQ(c.centre.y, centre.y) << c.direction << " " << c.vertical_mode;
        EXPECT_DOUBLE_EQ(c.lowest, placed.minimum.z) << c.direction << " " << c.vertical_mode;
    }
    EXPECT_DOUBLE_EQ(10, imager.model_size.x);
    EXPECT_DOUBLE_EQ(6, imager.model_size.z);
    EXPECT_DOUBLE_EQ(5, imager.model_base.x);
    EXPECT_DOUBLE_EQ(0, imager.selection_size.x);
    fpt published = get_global_variables().get_global_fpt("ppw_pnew_component_center");
    EXPECT_TRUE(published.is_equal(fpt(25, 32, 43), 1e-9)) << published.to_string().c_str();
    // The fed points are unchanged after sixteen placements, so each one starts from the original
    // geometry and the moves do not add up.
    EXPECT_TRUE(imager.fed_triangles[0].positions[0].is_equal(fpt(20, 30, 40), 1e-9));
}

TEST_F(PlacementTest, the_documented_example_without_offset) {
    get_global_variables().set_global_double("rkvtools_place_offset", 0);
    get_global_variables().set_global_double("rkvtools_place_z_offset", 0);
    place(1, 2);
    cl_extents placed = imager.measure_model_extents(true);
    EXPECT_DOUBLE_EQ(-5, placed.center().x);
    EXPECT_DOUBLE_EQ(-4, placed.center().y);
    EXPECT_DOUBLE_EQ(0, placed.minimum.z);
}

TEST_F(PlacementTest, the_rotation_turns_the_component_only_in_place_adjacent_mode) {
    cl_global_variable_array& globals = get_global_variables();
    // All three angles are the same quarter turn. It swaps width and depth and turns the centre
    // (25, 32) about the origin to (-32, 25), while the global keeps the angle as given, 450
    // included.
    for (double rotation : {90.0, 450.0, -270.0}) {
        place(8, 2, rotation, true);
        EXPECT_DOUBLE_EQ(rotation, globals.get_global_double("rkvtools_place_rotation"));
        EXPECT_DOUBLE_EQ(4, imager.model_size.x) << rotation;
        EXPECT_DOUBLE_EQ(10, imager.model_size.y) << rotation;
        fpt published = globals.get_global_fpt("ppw_pnew_component_center");
        EXPECT_TRUE(published.is_equal(fpt(-32, 25, 43), 1e-9)) << published.to_string().c_str();
    }
    place(8, 2, 90, false);
    EXPECT_DOUBLE_EQ(10, imager.model_size.x);
    place(8, 2, -90, true);
    EXPECT_TRUE(globals.get_global_fpt("ppw_pnew_component_center").is_equal(fpt(32, -25, 43), 1e-9));
}

}  // namespace
