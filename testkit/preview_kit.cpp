// Test hooks for the component preview: an imager in the application object, as the
// library browser makes one for a selected part, and the geometry fed into it.
#include "testkit.h"

#include "bridge/ruby_compat.h"
#include "library/opengl_imager.h"
#include "reports/quimbelorn_app.h"

namespace {

VALUE point_value(const fpt& p) { return rb_ary_new_from_args(3, DBL2NUM(p.x), DBL2NUM(p.y), DBL2NUM(p.z)); }

VALUE delete_preview_imager(VALUE) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    delete app.preview_imager;
    app.preview_imager = nullptr;
    return Qnil;
}

VALUE new_preview_imager(VALUE self) {
    delete_preview_imager(self);
    get_quimbelorn_app().preview_imager = new cl_opengl_imager;
    return Qnil;
}

// [[positions, normals, colour], ...] of the fed triangles, nil without an imager.
VALUE preview_triangles(VALUE) {
    cl_opengl_imager* imager = get_quimbelorn_app().preview_imager;
    if (!imager) return Qnil;
    VALUE triangles = rb_ary_new();
    for (const cl_opengl_image_triangle& t : imager->fed_triangles) {
        VALUE positions = rb_ary_new(), normals = rb_ary_new();
        for (int i = 0; i < 3; ++i) {
            rb_ary_push(positions, point_value(t.positions[i]));
            rb_ary_push(normals, point_value(t.normals[i]));
        }
        rb_ary_push(triangles, rb_ary_new_from_args(3, positions, normals, UINT2NUM(t.colour)));
    }
    return triangles;
}

// [[p1, p2, colour], ...] of the fed lines, nil without an imager.
VALUE preview_lines(VALUE) {
    cl_opengl_imager* imager = get_quimbelorn_app().preview_imager;
    if (!imager) return Qnil;
    VALUE lines = rb_ary_new();
    for (const cl_opengl_image_line& line : imager->fed_lines)
        rb_ary_push(lines, rb_ary_new_from_args(3, point_value(line.p1), point_value(line.p2), UINT2NUM(line.colour)));
    return lines;
}

}  // namespace

namespace testkit {

void define_preview_hooks(VALUE kit) {
    rb_define_module_function(kit, "new_preview_imager", RUBY_METHOD_FUNC(new_preview_imager), 0);
    rb_define_module_function(kit, "delete_preview_imager", RUBY_METHOD_FUNC(delete_preview_imager), 0);
    rb_define_module_function(kit, "preview_triangles", RUBY_METHOD_FUNC(preview_triangles), 0);
    rb_define_module_function(kit, "preview_lines", RUBY_METHOD_FUNC(preview_lines), 0);
}

}  // namespace testkit
