// fpt: a 3D point or vector of three doubles.
#pragma once

struct fpt {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    fpt() = default;
    fpt(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
};
