// fpt: a 3D point or vector of three doubles, with its text forms and the few vector
// operations the preview and placement code use.
#pragma once

#include "platform/cstring.h"

struct fpt {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    fpt() = default;
    fpt(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    // "(%.9g, %.9g, %.9g)", components below the zero tolerance written as 0.
    CString to_string() const;
    // "(%.4g, %.4g, %.4g)", components below 1e-4 written as 0.
    CString to_short_string() const;
    // Each coordinate within the tolerance, or within 2^-15 of its magnitude.
    bool is_equal(const fpt& other, double tolerance) const;
    // A copy rotated about the Z axis by the angle in degrees; quarter turns are exact.
    fpt rotate_z(double degrees) const;
    // Scales the vector to the length; a vector of length 0 stays as it is.
    void set_length(double length);
    // (-y, x, 0) scaled to the length.
    fpt perpendicular_xy(double length) const;
    double length() const;
};

// Reads "(x,y,z)"; components that do not parse stay 0.
fpt string_to_fpt(const char* text);
fpt cross_product(const fpt& a, const fpt& b);
