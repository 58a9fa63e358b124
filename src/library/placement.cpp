// Placing the previewed component beside, on top of or below the selection: the model
// geometry is rebuilt from the fed copies, turned, centred and moved, and the rotation and
// the component's centre are published for the scripts.
#include <cmath>

#include "core/trace.h"
#include "globals/global_array.h"
#include "library/opengl_imager.h"
#include "reports/quimbelorn_app.h"

namespace {

struct placement_side {
    fpt position;  // where the component's centre goes, relative to the selection
    fpt gap;       // gap g, offset o and vertical offset z laid along that side
};

// The offsets of one Place Adjacent direction for selection size s and model size m.
placement_side side_for_direction(int direction, const fpt& s, const fpt& m, double g, double o, double z) {
    switch (direction) {
        case 1: return {fpt((s.x - m.x) / 2, -(s.y + m.y) / 2, 0), fpt(o, -g, z)};
        case 2: return {fpt((s.x + m.x) / 2, (m.y - s.y) / 2, 0), fpt(g, -o, z)};
        case 3: return {fpt((s.x + m.x) / 2, (s.y - m.y) / 2, 0), fpt(g, o, z)};
        case 4: return {fpt((s.x - m.x) / 2, (s.y + m.y) / 2, 0), fpt(o, g, z)};
        case 5: return {fpt((m.x - s.x) / 2, (s.y + m.y) / 2, 0), fpt(-o, g, z)};
        case 6: return {fpt(-(s.x + m.x) / 2, (s.y - m.y) / 2, 0), fpt(-g, o, z)};
        case 7: return {fpt(-(s.x + m.x) / 2, (m.y - s.y) / 2, 0), fpt(-g, -o, z)};
        case 8: return {fpt(0, 0, s.z), fpt(g, o, z)};
        case 9: return {fpt(0, 0, -s.z), fpt(g, o, z)};
        default: return {fpt((m.x - s.x) / 2, -(s.y + m.y) / 2, 0), fpt(-o, -g, z)};
    }
}

// What the vertical mode adds to the height: standing on the selection's top, top level
// with its top, standing on its bottom level, top level with its bottom.
double vertical_shift(int mode, double selection_height, double model_height) {
    switch (mode) {
        case 0: return selection_height;
        case 1: return selection_height - model_height;
        case 3: return -model_height;
        default: return 0;
    }
}

fpt plus(const fpt& a, const fpt& b) { return fpt(a.x + b.x, a.y + b.y, a.z + b.z); }

}  // namespace

void cl_opengl_imager::position_component_around_selection_set() {
    model_triangles = fed_triangles;
    model_lines = fed_lines;
    const cl_quimbelorn_app& app = get_quimbelorn_app();
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_double("rkvtools_place_rotation", app.rotation);

    double angle = std::fmod(app.rotation, 360.0);
    if (angle < 0) angle += 360.0;
    if (app.place_adjacent_mode) {
        fpt centre = selection_extents.center();
        auto turn = [&](fpt& p) {
            p = plus(fpt(p.x - centre.x, p.y - centre.y, p.z - centre.z).rotate_z(angle), centre);
        };
        for (cl_opengl_image_triangle& triangle : model_triangles)
            for (fpt& p : triangle.positions) turn(p);
        for (cl_opengl_image_line& line : model_lines) {
            turn(line.p1);
            turn(line.p2);
        }
    }

    model_extents = measure_model_extents(true);
    selection_size = selection_extents.size();
    model_size = model_extents.size();
    fpt model_centre = model_extents.center();
    globals.set_global_fpt("ppw_pnew_component_center", model_centre);
    fpt selection_centre = selection_extents.center();
    double selection_bottom = selection_extents.minimum.z;

    move_model(fpt(-model_centre.x, -model_centre.y, -model_centre.z));
    cl_extents centred = measure_model_extents(true);
    model_size = centred.size();
    model_base = fpt(-centred.minimum.x, -centred.minimum.y, -centred.minimum.z);

    double gap = globals.get_global_double("rkvtools_place_gap");
    double offset = globals.get_global_double("rkvtools_place_offset");
    double z_offset = globals.get_global_double("rkvtools_place_z_offset");
    int direction = app.place_adjacent_direction;
    placement_side side = side_for_direction(direction, selection_size, model_size, gap, offset, z_offset);
    TRACE(TRACE_INFO, "icomponent_pos: %d poffset: %s pgap: %s", direction, side.position.to_short_string().c_str(),
          side.gap.to_short_string().c_str());
    fpt position = plus(side.position, side.gap);
    TRACE(TRACE_INFO, "  --> new poffset  %s", position.to_string().c_str());
    position.z += vertical_shift(app.vertical_mode, selection_size.z, model_size.z);
    TRACE(TRACE_INFO, "  --> new poffset  %s", position.to_string().c_str());

    move_model(fpt(selection_centre.x + position.x, selection_centre.y + position.y,
                   selection_bottom + position.z + model_size.z / 2));
    model_extents = measure_model_extents(true);
}
