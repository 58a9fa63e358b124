// The mesh feed: the scripts walk a component's faces and edges and hand them, one call
// per face, vertex and edge, to the preview imager that the application object holds.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "library/library_display.h"
#include "library/opengl_imager.h"
#include "reports/quimbelorn_app.h"

namespace {

// The vertices of the face being fed; only a new face empties it.
struct vertex_buffer {
    // Runs from 0 to 3 and is also the index of the next free slot in both arrays.
    int count = 0;
    fpt positions[3];
    fpt normals[3];
};
// Kept between Ruby calls, since one triangle arrives in five: start the face, add three vertices,
// add the face.
vertex_buffer face_vertices;
// Null until a step is set, in which case a display request does nothing.
library_display_step display_step = nullptr;

fpt point_from(VALUE x, VALUE y, VALUE z) {
    return fpt(cl_ruby::value_to_double(x), cl_ruby::value_to_double(y), cl_ruby::value_to_double(z));
}

// Changes no state; the vertex buffer is emptied by dll_call_start_new_face.
VALUE dll_call_start_new_mesh(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_start_new_mesh), [] { return Qtrue; });
}

VALUE dll_call_start_new_face(VALUE, VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_start_new_face), [] {
        // Only the count is reset. Old coordinates stay in the arrays but are overwritten before
        // the count covers them again.
        face_vertices.count = 0;
        return Qtrue;
    });
}

VALUE dll_call_add_vertex_full(VALUE, VALUE x, VALUE y, VALUE z, VALUE nx, VALUE ny, VALUE nz) {
    return dll_frame(PRODUCT_PLACE(dll_call_add_vertex_full), [&] {
        // Keeps the writes below inside the arrays. A four-cornered face would lose its last
        // corner, so the scripts must feed triangles.
        if (face_vertices.count >= 3) return Qnil;
        // Both points are converted before anything is stored, so a bad number leaves the buffer
        // and its count as they were.
        fpt position = point_from(x, y, z);
        fpt normal = point_from(nx, ny, nz);
        face_vertices.positions[face_vertices.count] = position;
        face_vertices.normals[face_vertices.count] = normal;
        ++face_vertices.count;
        return Qnil;
    });
}

VALUE dll_call_add_face(VALUE, VALUE colour) {
    return dll_frame(PRODUCT_PLACE(dll_call_add_face), [&] {
        // Converted first, so a bad colour is noticed even when no preview is open.
        COLORREF rgb = cl_ruby::value_to_COLORREF(colour);
        cl_opengl_imager* imager = get_quimbelorn_app().preview_imager;
        // With fewer than three corners nothing is drawn, yet the call returns true. The buffer is
        // not emptied afterwards, so a second call without a new face adds the same triangle
        // again.
        if (imager && face_vertices.count == 3)
            imager->add_triangle(face_vertices.positions, face_vertices.normals, rgb, 0);
        return Qtrue;
    });
}

VALUE dll_call_add_edge(VALUE, VALUE x1, VALUE y1, VALUE z1, VALUE x2, VALUE y2, VALUE z2) {
    return dll_frame(PRODUCT_PLACE(dll_call_add_edge), [&] {
        fpt p1 = point_from(x1, y1, z1);
        fpt p2 = point_from(x2, y2, z2);
        // Edges go straight to the imager and do not touch the vertex buffer, so they may come
        // between the vertices of a face.
        if (cl_opengl_imager* imager = get_quimbelorn_app().preview_imager) imager->add_line(p1, p2, 0);
        return Qtrue;
    });
}

VALUE dll_call_display_component(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_display_component), [&] {
        run_library_display_step();
        return Qtrue;
    });
}

}  // namespace

// Replaces the earlier step; passing null switches the display off.
void set_library_display_step(library_display_step step) { display_step = step; }

void run_library_display_step() {
    // Tests the browser as well as the step, because a step may still be set when no browser is
    // open.
    if (get_quimbelorn_app().library_dialog && display_step) display_step();
}

REGISTER_DLL_METHOD(dll_call_start_new_mesh, dll_call_start_new_mesh, "", "`true`",
                    "Begins the geometry of the previewed part (called from the scripts' "
                    "`rb_get_component_geometry`).");
REGISTER_DLL_METHOD(dll_call_start_new_face, dll_call_start_new_face, "face", "`true`",
                    "Begins a triangle; the argument is not used.");
REGISTER_DLL_METHOD(dll_call_add_vertex_full, dll_call_add_vertex_full, "x, y, z, nx, ny, nz", "`nil`",
                    "A corner of the current triangle with its normal, in inches; a fourth and later corner is "
                    "ignored.");
REGISTER_DLL_METHOD(dll_call_add_face, dll_call_add_face, "colour", "`true`",
                    "Ends the current triangle in the colour (a colour word, red in the low byte, or a "
                    "Sketchup::Color) and hands it to the preview when it has three corners and the browser is "
                    "open.");
REGISTER_DLL_METHOD(dll_call_add_edge, dll_call_add_edge, "x1, y1, z1, x2, y2, z2", "`true`",
                    "A black edge of the previewed part, in inches; nothing when the browser is closed.");
REGISTER_DLL_METHOD(dll_call_display_component, dll_call_display_component, "", "`true`",
                    "Places and renders the fed geometry in the open browser's preview at once; nothing when it is "
                    "closed.");
