// The browser's placement commands besides Place: Component Spray, the Place Adjacent
// direction, the preview's view presets, the vertical modes and the display toggle.
#include <cmath>
#include <iterator>

#include "bridge/ruby_commands.h"
#include "bridge/ruby_values.h"
#include "core/message_box.h"
#include "core/windows.h"
#include "globals/global_array.h"
#include "platform/cursor.h"
#include "library/lib_select_dlg.h"
#include "library/opengl_imager.h"
#include "library/window_box.h"
#include "reports/quimbelorn_app.h"

namespace {

struct view_preset {
    int id;
    int azimuth;
    int elevation;
};

// Angles are in the form view_direction_from_angles takes: 0, 0 looks along +Y, and 0, -90 looks
// straight down with +Y at the top of the picture.
const view_preset view_presets[] = {
    {31046, 45, -45}, {31045, -45, -45}, {31047, 0, -90}, {31050, 90, 0},
    {31048, -90, 0},  {31042, 0, 0},     {31049, 180, 0},
};

// Indexed by the Place Adjacent direction, so the order must match the sector numbers from
// compass_sector (0 to 7) and the cases of side_for_direction; index 8 is on top.
const char* const direction_commands[] = {"place-l-yn", "place-r-yn", "place-l-xp", "place-r-xp", "place-l-yp",
                                          "place-r-yp", "place-l-xn", "place-r-xn", "place-top"};

constexpr double degrees_per_radian = 57.29577951308232;

// Brings an angle into 0 up to but not including 360. The order of the loops matters: a tiny
// negative angle can round to exactly 360 in the first, and the second then turns it into 0.
double into_full_turn(double angle) {
    while (angle < 0) angle += 360;
    while (angle >= 360) angle -= 360;
    return angle;
}

}  // namespace

// Gives half sizes in pixels with the proportions my / mx, the shorter side starting at a third of
// the radius. Radius 60 gives u = 20, s = 8 and cap = 35, so mx = 40, my = 60 yields hx = 20, hy =
// 30.
void compass_footprint_for(int radius, double mx, double my, double& hx, double& hy) {
    const int u = radius / 3, s = 2 * u / 5, cap = 7 * u / 4;
    // A zero mx would divide by zero, so such a model counts as three times as deep as wide.
    const double k = mx == 0 ? 3 : my / mx;
    if (k > 1) {
        hx = u, hy = k * u;
    } else {
        hx = u / k, hy = u;
    }
    // Capping one side scales the other to keep the proportions, but the minimums below may break
    // them: with radius 60 and k = 4, hy drops from 80 to 35, hx becomes 8.75 and is then raised
    // to 19.
    if (hx > cap) hx = cap, hy = k * cap;
    if (hy > cap) hy = cap, hx = cap / k;
    if (hx < 2 * s + 3) hx = 2 * s + 3;
    if (hy < 2 * s + 3) hy = 2 * s + 5;
}

// Maps an offset from the compass centre to a direction from 0 to 7. The box corners and side
// middles divide the circle, so each side of the footprint has two sectors even when it is long
// and narrow.
int compass_sector(double dx, double dy, double axis_angle, double hx, double hy) {
    // Screen y grows downwards, hence the negated atan2: the angle runs counterclockwise from the
    // left, with 90 at the bottom and 180 at the right. Subtracting axis_angle then ties the
    // sectors to the model's X axis.
    const double a = 180 - std::atan2(dy, dx) * degrees_per_radian;
    // Without a footprint the circle falls into eight equal sectors, sector 0 starting 45 degrees
    // after the left.
    if (hx == 0 || hy == 0) return int(into_full_turn(a - axis_angle - 45) / 45);
    const double phi = std::atan2(hy, hx) * degrees_per_radian;
    const double g = into_full_turn(a - axis_angle);
    // For hx = 20, hy = 30, phi is about 56.3. With axis_angle 0, a click at dx = 10, dy = 30
    // gives g = 108.4, which lies between 90 and 123.7 and so is sector 1.
    const double bounds[] = {phi, 90, 180 - phi, 180, 180 + phi, 270, 360 - phi};
    const int sectors[] = {7, 0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 7; ++i)
        if (g < bounds[i]) return sectors[i];
    return 6;
}

void cl_skp_lib_select_dlg::spray() {
    if (cl_ruby::get_sketchup_version().Left(1) == "8") {
        do_message_box("Component Spray tool not yet implemented for SketchUp 8", "Component Spray", MB_OK, m_hWnd);
        return;
    }
    set_part_globals();
    run_ruby_command("rb_lib_select_spray");
    set_focus_to_app_window();
}

// Does nothing without a preview imager. Otherwise it keeps the application's direction and the
// scripts' command in step, so callers should change the direction here; the redraw is left to
// them.
void cl_skp_lib_select_dlg::set_place_adjacent_direction(int direction) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    if (!app.preview_imager) return;
    app.place_adjacent_direction = direction;
    const bool known = direction >= 0 && direction < int(std::size(direction_commands));
    get_global_variables().set_global_String("sff_adjacent_cmd", direction_commands[known ? direction : 0], 0);
}

// Returns true when the id belonged to one of these commands, false so that the caller can try
// others.
bool cl_skp_lib_select_dlg::placement_command(int id) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    for (const view_preset& preset : view_presets) {
        if (preset.id != id) continue;
        app.azimuth = preset.azimuth;
        app.elevation = preset.elevation;
        refresh_preview();
        return true;
    }
    if (id >= IDC_LIB_VERTICAL_FIRST && id < IDC_LIB_VERTICAL_FIRST + 4) {
        // The four button ids are consecutive, so the distance from the first is the mode, 0 to 3,
        // that vertical_shift reads.
        app.vertical_mode = id - IDC_LIB_VERTICAL_FIRST;
        if (app.preview_imager) display_opengl();
        // All four are repainted because the previously chosen button changes as well as the new
        // one.
        for (int button = IDC_LIB_VERTICAL_FIRST; button < IDC_LIB_VERTICAL_FIRST + 4; ++button)
            repaint_control(button);
        return true;
    }
    if (id == IDC_LIB_DISPLAY_TOGGLE) {
        app.second_preview_switch = !app.second_preview_switch;
        if (app.preview_imager) display_opengl();
        repaint_control(IDC_LIB_SECOND_PREVIEW);
        return true;
    }
    return false;
}

void cl_skp_lib_select_dlg::refresh_preview() {
    if (preview && preview->m_hWnd) preview->refresh(true);
}

void cl_skp_lib_select_dlg::repaint_control(int id) {
    if (CWnd* control = GetDlgItem(id)) control->Invalidate();
}

void cl_skp_lib_select_dlg::compass_click() {
    CWnd* compass = GetDlgItem(IDC_LIB_COMPASS);
    if (!compass) return;
    POINT cursor;
    GetCursorPos(&cursor);
    compass->ScreenToClient(&cursor);
    RECT rect;
    compass->GetClientRect(&rect);
    const int dx = cursor.x - (rect.left + rect.right) / 2, dy = cursor.y - (rect.top + rect.bottom) / 2;
    const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
    cl_quimbelorn_app& app = get_quimbelorn_app();
    // Accepts clicks in a ring: a compass 120 pixels wide takes distances from 13 to 60, which
    // leaves out the centre, where a small movement would jump between sectors.
    if (distance > (rect.right - rect.left) / 2.0 || distance < 13 || !app.preview_imager) return;
    const int sector =
        compass_sector(dx, dy, app.preview_imager->x_axis_screen_angle, compass_footprint[0], compass_footprint[1]);
    // Set even when the sector is already the current one, a case that skips the redraw below.
    compass_used = true;
    if (sector == app.place_adjacent_direction) return;
    set_place_adjacent_direction(sector);
    app.place_adjacent_mode = true;
    display_opengl();
}

// Inverse of view_direction_from_angles, in whole degrees cut towards zero. Direction (1, 1, 0)
// has heading 45 and gives azimuth -45, as azimuth 0 means looking along +Y.
void preview_angles_from_view(const fpt& direction, const fpt& up, int& azimuth, int& elevation) {
    double a, e;
    if (direction.x != 0 || direction.y != 0) {
        a = std::atan2(direction.y, direction.x) * degrees_per_radian - 90;
        e = std::atan2(direction.z, std::sqrt(direction.x * direction.x + direction.y * direction.y)) *
            degrees_per_radian;
    } else {
        // A vertical direction has no heading, so the azimuth comes from the camera's up vector;
        // up (0, 1, 0) gives 0.
        a = std::atan2(up.y, up.x) * degrees_per_radian - 90;
        e = -90;
    }
    // Both angles end in the ranges of wrap_elevation and wrap_azimuth, -270 to 89 and -180 to
    // 179. An azimuth of -225 becomes 135.
    elevation = int(e);
    while (elevation >= 90) elevation -= 360;
    while (elevation < -270) elevation += 360;
    azimuth = int(a);
    while (azimuth >= 180) azimuth -= 360;
    while (azimuth < -180) azimuth += 360;
}

// Stores the angles without redrawing; the picture follows at the next refresh.
void cl_skp_lib_select_dlg::take_view_angles() {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    preview_angles_from_view(cl_ruby::get_camera_direction(), cl_ruby::get_camera_up(), app.azimuth, app.elevation);
}

// Starts the wizard on one click and ends it on a later one in the close box. The selection check
// runs first in both cases.
void cl_skp_lib_select_dlg::wizard_click() {
    run_ruby_command("check_selection_set");
    cl_quimbelorn_app& app = get_quimbelorn_app();
    if (wizard) {
        CWnd* bar = GetDlgItem(IDC_LIB_WIZARD);
        if (!bar) return;
        POINT cursor;
        GetCursorPos(&cursor);
        bar->ScreenToClient(&cursor);
        RECT rect;
        bar->GetClientRect(&rect);
        // Only the close box at the bar's top right ends the wizard.
        if (cursor.y - rect.top > 23 || rect.right - cursor.x > 29) return;
        wizard = false;
        if (app.preview_imager) {
            app.place_adjacent_mode = false;
            display_opengl();
        }
        position_buttons();
        run_ruby_command("clear_place_adjacent_observers");
        return;
    }
    run_ruby_command("rb_lib_select_stop");
    wizard = true;
    position_buttons();
    if (app.preview_imager) {
        // Passing the current direction back in looks redundant, but it publishes the matching
        // command for the scripts before the mode is turned on.
        set_place_adjacent_direction(app.place_adjacent_direction);
        app.place_adjacent_mode = true;
        display_opengl();
    }
    repaint_control(IDC_LIB_SECOND_PREVIEW);
    repaint_control(IDC_LIB_THIRD_PREVIEW);
    run_ruby_command("set_place_adjacent_observers");
}
