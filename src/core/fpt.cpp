/*
 * Turns 3D vectors into text and back, compares them within a tolerance, and rotates or rescales
 * them, with components near zero written as a plain 0.
 */
#include "core/fpt.h"

#include <cmath>
#include <cstdio>

#include "core/numbers.h"

namespace {

double shown(double value, double tolerance) { return fabs(value) < tolerance ? 0.0 : value; }

bool is_close(double a, double b, double tolerance) {
    // Either test is enough: 1000 and 1000.05 differ by 0.05, below 2000.05 / 32768 (about 0.061),
    // so they match however small the tolerance.
    double difference = fabs(a - b);
    return difference < tolerance || difference < fabs(a + b) / 32768.0;
}

}  // namespace

CString fpt::to_string() const {
    return format_text("(%.9g, %.9g, %.9g)", shown(x, zero_tolerance), shown(y, zero_tolerance),
                       shown(z, zero_tolerance));
}

CString fpt::to_short_string() const {
    return format_text("(%.4g, %.4g, %.4g)", shown(x, 1e-4), shown(y, 1e-4), shown(z, 1e-4));
}

bool fpt::is_equal(const fpt& other, double tolerance) const {
    return is_close(x, other.x, tolerance) && is_close(y, other.y, tolerance) && is_close(z, other.z, tolerance);
}

fpt fpt::rotate_z(double degrees) const {
    // fmod keeps huge angles exact and quick; an infinite angle gives NaN, not a hang.
    double angle = fmod(degrees, 360.0);
    // fmod keeps the sign of the angle, so -90 arrives here as -90 and becomes 270.
    if (angle < 0.0) angle += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which the tests for 0 below would
    // miss.
    if (angle >= 360.0) angle -= 360.0;
    double radians = angle * 0.017453292519943295;
    // The rounded radians would leave a residue near 6e-17 instead of 0.
    double c = angle == 90.0 || angle == 270.0 ? 0.0 : cos(radians);
    double s = angle == 0.0 || angle == 180.0 ? 0.0 : sin(radians);
    return fpt(c * x - s * y, c * y + s * x, z);
}

double fpt::length() const { return sqrt(x * x + y * y + z * z); }

void fpt::set_length(double new_length) {
    double current = length();
    if (current == 0.0) return;
    double factor = new_length / current;
    x *= factor;
    y *= factor;
    z *= factor;
}

fpt fpt::perpendicular_xy(double new_length) const {
    fpt perpendicular(-y, x, 0.0);
    perpendicular.set_length(new_length);
    return perpendicular;
}

fpt string_to_fpt(const char* text) {
    fpt point;
    // sscanf stops at the first mismatch, so "(1,2" leaves z at 0.
    if (text) sscanf(text, "(%lg,%lg,%lg)", &point.x, &point.y, &point.z);
    return point;
}

fpt cross_product(const fpt& a, const fpt& b) {
    return fpt(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
