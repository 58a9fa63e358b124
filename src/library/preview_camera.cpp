// The imager's automatic camera: the basis from the view direction, and the fit that
// centres the geometry and frames it before every render.
#include "library/preview_camera.h"

#include <algorithm>
#include <cmath>

#include "library/opengl_imager.h"
#include "platform/opengl_library.h"
#include "reports/quimbelorn_app.h"

namespace {

constexpr double degrees_per_radian = 57.29577951308232;

// Minimum and maximum along the right vector, the up vector and the view direction, of the
// last fit that measured them; shared by every imager.
struct camera_extents {
    double minimum[3] = {0, 0, 0};
    double maximum[3] = {0, 0, 0};
};
// Outlives a fit so that fit_camera(false) can frame the model without measuring it again.
camera_extents last_camera_extents;

double dot(const fpt& a, const fpt& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

fpt unit(fpt vector) {
    vector.set_length(1.0);
    return vector;
}

// Elevations past straight down, where the view has tipped over backwards.
bool turned_over(int elevation) { return elevation >= -270 && elevation <= -91; }

}  // namespace

fpt view_direction_from_angles(int azimuth, int elevation) {
    // The remainder keeps the sign of the elevation, so -45 stays -45 here and becomes 315 below.
    int angle = elevation % 360;
    if (angle < 0) angle += 360;
    double radians = angle / degrees_per_radian;
    // Exact zeros matter: cos of 270 degrees would leave a tiny remainder, and set_view_direction
    // compares x and y with 0 to recognise a vertical view.
    double c = angle == 90 || angle == 270 ? 0.0 : cos(radians);
    double s = angle == 0 || angle == 180 ? 0.0 : sin(radians);
    return fpt(0, c, s).rotate_z(azimuth);
}

// Builds the camera basis. The application's elevation and azimuth must already belong to this
// direction, since they decide which way is up.
void cl_opengl_imager::set_view_direction(const fpt& direction) {
    view_direction = unit(direction);
    const cl_quimbelorn_app& app = get_quimbelorn_app();
    if (view_direction.x != 0 || view_direction.y != 0) {
        right = unit(cross_product(view_direction, fpt(0, 0, 1)));
        up = unit(cross_product(right, view_direction));
        // The cross products give an up vector that never points below the horizon, which would
        // flip the picture at -90. Negating it keeps the turn smooth: with azimuth 0, up is about
        // (0, 1, 0.02) at -89 and (0, 1, -0.02) at -91.
        if (turned_over(app.elevation)) up = fpt(-up.x, -up.y, -up.z);
    } else {
        // A vertical direction is parallel to the Z axis, so its cross product would have no
        // length; a fixed right vector stands in and the azimuth turns up instead.
        right = fpt(1, 0, 0);
        up = unit(cross_product(right, view_direction)).rotate_z(app.azimuth);
    }
}

// With recompute the model itself is moved and measured along the current basis, so
// set_view_direction must come first. Without geometry the camera stays as it was.
void cl_opengl_imager::fit_camera(bool recompute) {
    double aspect = width < 1 || height < 1 ? 1.0 : double(width) / height;
    if (!has_geometry()) return;
    camera_extents& extents = last_camera_extents;
    if (recompute) {
        cl_extents box = measure_model_extents(false);
        fpt centre = box.center();
        // gluLookAt below aims at the origin, so the model's centre has to lie there.
        move_model(fpt(-centre.x, -centre.y, -centre.z));
        extents = camera_extents();
        const fpt axes[3] = {right, up, view_direction};
        bool first = true;
        for (const cl_opengl_image_triangle& triangle : model_triangles)
            for (const fpt& p : triangle.positions) {
                for (int axis = 0; axis < 3; ++axis) {
                    double along = dot(p, axes[axis]);
                    // The first vertex replaces the starting zeros, which would otherwise count
                    // the origin as a point of the model.
                    extents.minimum[axis] = first ? along : std::min(extents.minimum[axis], along);
                    extents.maximum[axis] = first ? along : std::max(extents.maximum[axis], along);
                }
                first = false;
            }
    }
    double size = 0;
    // The added 1 keeps size at 1 or more, so even a flat model leaves the eye away from the
    // origin.
    for (int axis = 0; axis < 3; ++axis)
        size = std::max(size, std::fabs(std::max(extents.maximum[axis], 0.0) - extents.minimum[axis]) + 1);
    // Half the span plus a tenth as margin: a span of 100 gives 55.
    double half_width = (extents.maximum[0] - extents.minimum[0]) * 0.55;
    double half_height = (extents.maximum[1] - extents.minimum[1]) * 0.55;
    int quotient = height ? width / height : 1;
    // In a square picture this picks the larger half: 22 by 55 becomes 55 wide, so a tall model
    // fits.
    if (quotient > half_width / half_height) half_width = half_height * quotient;

    eye = fpt(-7 * size * view_direction.x, -7 * size * view_direction.y, -7 * size * view_direction.z);
    if (!gl_) return;
    gl_->glMatrixMode(GL_MODELVIEW);
    gl_->glLoadIdentity();
    gl_->gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, up.x, up.y, up.z);
    gl_->glMatrixMode(GL_PROJECTION);
    gl_->glLoadIdentity();
    // The eye is 7 * size away, so a half width of 55 with size 101 gives a full angle of about
    // 8.9 degrees.
    gl_->gluPerspective(2 * atan2(half_width, 7 * size) * degrees_per_radian, aspect, 1.0, 1000 * size);
    gl_->glMatrixMode(GL_MODELVIEW);

    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    gl_->glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    gl_->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    gl_->glGetIntegerv(GL_VIEWPORT, viewport);
    double* o = projected_origin;
    double* x = projected_x_point;
    gl_->gluProject(0, 0, 0, modelview, projection, viewport, &o[0], &o[1], &o[2]);
    gl_->gluProject(100, 0, 0, modelview, projection, viewport, &x[0], &x[1], &x[2]);
    // Window y grows upwards in gluProject, so this angle is counterclockwise; compass_click uses
    // it to line up its sectors with the preview.
    x_axis_screen_angle = atan2(x[1] - o[1], x[0] - o[0]) * degrees_per_radian;
}
