// Length units. Lengths are kept in inches, the host's internal unit, and shown in
// the model's display unit.
#pragma once

#include "platform/cstring.h"

enum unit_kind_code {
    UNIT_FEET = 0,
    UNIT_INCHES = 1,
    UNIT_METRES = 10,
    UNIT_MILLIMETRES = 11,
    UNIT_CENTIMETRES = 12,
    UNIT_DATABASE = 100,  // the display unit as a source, inches as a target
    UNIT_INTERNAL = 101,  // inches
};

// Millimetres per foot, as 12 x 25.4 comes out in double precision.
constexpr double millimetres_per_foot = 12 * 25.4;

class cl_units {
public:
    int unit_kind = UNIT_INCHES;

    bool is_metric() const;
    // Lengths show as inches, or feet and inches from a foot on: the inch unit and any
    // kind that is neither feet nor metric.
    bool shows_feet_and_inches() const;
    // The length in inches as text in the display unit.
    CString format_length(double inches) const;
    // A typed length in any unit back into inches; a bare number is in default_kind.
    double parse_length(const char* text, int default_kind) const;
};

cl_units& get_units();

// The value in the target kind, converted through feet.
double convert_length(int from_kind, int to_kind, double value);
