// Length units: conversion through feet, the display texts and typed lengths.
#include <gtest/gtest.h>

#include <cmath>

#include "core/numbers.h"
#include "core/units.h"

namespace {

// The units object is shared and tests change its display unit, so TearDown goes back to inches.
// The default locale keeps the number signs the same on every machine.
class units_test : public ::testing::Test {
protected:
    void SetUp() override { set_user_locale(cl_locale_info{}); }
    void TearDown() override { get_units().unit_kind = UNIT_INCHES; }
};

TEST_F(units_test, converts_through_feet_with_the_double_millimetres_per_foot) {
    // Compared exactly: the constant is the double just below 304.8, and the next check repeats
    // the same division and multiplication to get identical bits.
    EXPECT_EQ(millimetres_per_foot, 304.79999999999995);
    EXPECT_EQ(convert_length(UNIT_MILLIMETRES, UNIT_INCHES, 25.4), 25.4 / millimetres_per_foot * 12);
    EXPECT_DOUBLE_EQ(convert_length(UNIT_MILLIMETRES, UNIT_INCHES, 25.4), 1.0);
    EXPECT_DOUBLE_EQ(convert_length(UNIT_INCHES, UNIT_MILLIMETRES, 1), 25.4);
    EXPECT_DOUBLE_EQ(convert_length(UNIT_METRES, UNIT_CENTIMETRES, 2), 200);
    EXPECT_DOUBLE_EQ(convert_length(UNIT_FEET, UNIT_INCHES, 2), 24);
    EXPECT_EQ(convert_length(7, UNIT_FEET, 3.5), 3.5);  // an unknown kind counts as feet

    get_units().unit_kind = UNIT_CENTIMETRES;
    // The same kind on both sides returns the value untouched. Going from centimetres to inches
    // would have given about 2.85.
    EXPECT_EQ(convert_length(UNIT_DATABASE, UNIT_DATABASE, 7.25), 7.25);
    EXPECT_DOUBLE_EQ(convert_length(UNIT_DATABASE, UNIT_MILLIMETRES, 3), 30);  // from the display unit
    EXPECT_DOUBLE_EQ(convert_length(UNIT_MILLIMETRES, UNIT_DATABASE, 25.4), 1);  // into inches
    EXPECT_EQ(convert_length(UNIT_INTERNAL, UNIT_DATABASE, 9), 9);
}

TEST_F(units_test, formats_lengths_in_the_display_unit) {
    // In inches, 30 splits into 2 feet and 6 inches; a zero inch part is dropped, and the sign
    // stands once in front. Inches beside feet keep three significant digits: 150.125 is 144 +
    // 6.125 and shows as 12' 6.12". In the same way 143.996 leaves 11.996, which rounds to 12 and
    // is carried into the feet.
    struct case_t {
        int kind;
        double inches;
        const char* text;
    } cases[] = {
        {UNIT_INCHES, 30, "2' 6\""},          {UNIT_INCHES, 23.999999, "2'"},      {UNIT_INCHES, 12, "1'"},
        {UNIT_INCHES, 11.5, "11.5\""},        {UNIT_INCHES, -30, "-2' 6\""},       {UNIT_INCHES, -5, "-5\""},
        {UNIT_INCHES, 36.000001, "3'"},       {UNIT_INCHES, 12.25, "1' 0.25\""},   {UNIT_INCHES, 0, "0\""},
        {UNIT_INCHES, 150.125, "12' 6.12\""}, {UNIT_FEET, 30, "2.5'"},             {UNIT_MILLIMETRES, 1, "25.4mm"},
        {UNIT_CENTIMETRES, 10, "25.4cm"},     {UNIT_METRES, 100, "2.54m"},
        // What shows as 12 inches is a foot.
        {UNIT_INCHES, 143.996, "12'"},        {UNIT_INCHES, 11.9999999, "1'"},     {UNIT_INCHES, -143.996, "-12'"},
        // Never an exponent: its minus sign would read as feet-inches.
        {UNIT_INCHES, 1e-9, "0\""},           {UNIT_INCHES, -1e-9, "0\""},         {UNIT_INCHES, 96.00002, "8' 0.00002\""},
        {UNIT_INCHES, 0.000123456, "0.000123456\""}, {UNIT_MILLIMETRES, 1e-6, "0.0000254mm"},
        {UNIT_MILLIMETRES, 1e6, "25400000mm"}, {UNIT_FEET, 1.2e7, "1000000'"},    {UNIT_INCHES, 1234.5, "102' 10.5\""},
        {UNIT_INCHES, 1.2e10, "1000000000'"},
    };
    for (const case_t& c : cases) {
        get_units().unit_kind = c.kind;
        EXPECT_EQ(get_units().format_length(c.inches), c.text) << c.kind << " " << c.inches;
    }
}

TEST_F(units_test, parses_typed_lengths_into_inches) {
    // A dash between numbers parts feet from inches, so 5-6 is 66, while a leading one negates the
    // whole: -1'6 is -(12 + 6) = -18. The default kind applies only to a bare number: 7" stays 7
    // inches although the default is feet, but 3 becomes 36.
    struct case_t {
        const char* text;
        int default_kind;
        double inches;
    } cases[] = {
        {"5'6", UNIT_INCHES, 66},     {"5-6", UNIT_INCHES, 66},     {"5'", UNIT_INCHES, 60},
        {"10", UNIT_INCHES, 10},      {"-1'6", UNIT_INCHES, -18},   {"5' 6\"", UNIT_INCHES, 66},
        {"7\"", UNIT_FEET, 7},        {"2'", UNIT_MILLIMETRES, 24}, {"1,234", UNIT_INCHES, 1234},
        {" 3 ", UNIT_FEET, 36},       {"", UNIT_INCHES, 0},         {"-0.5", UNIT_INCHES, -0.5},
    };
    for (const case_t& c : cases)
        EXPECT_DOUBLE_EQ(get_units().parse_length(c.text, c.default_kind), c.inches) << c.text;

    // A metric suffix also wins over the default kind: 2 m is 2000 mm, divided by 25.4.
    EXPECT_DOUBLE_EQ(get_units().parse_length("2m", UNIT_INCHES), 2000 / 25.4);
    EXPECT_DOUBLE_EQ(get_units().parse_length("254mm", UNIT_INCHES), 10);
    EXPECT_DOUBLE_EQ(get_units().parse_length("2.54cm", UNIT_INCHES), 1);
    EXPECT_DOUBLE_EQ(get_units().parse_length("25.4", UNIT_MILLIMETRES), 1);
}

TEST_F(units_test, a_bare_number_in_the_internal_kind_follows_the_display_unit) {
    EXPECT_EQ(get_units().parse_length("10", UNIT_INTERNAL), 10);
    get_units().unit_kind = UNIT_METRES;
    // With a metric display unit the bare number is read as millimetres, even though the display
    // unit here is metres.
    EXPECT_DOUBLE_EQ(get_units().parse_length("10", UNIT_INTERNAL), 10 / 25.4);
    EXPECT_TRUE(get_units().is_metric());
    get_units().unit_kind = UNIT_FEET;
    EXPECT_FALSE(get_units().is_metric());
}

TEST_F(units_test, formatted_lengths_read_back) {
    const int kinds[] = {UNIT_INCHES, UNIT_FEET, UNIT_METRES, UNIT_MILLIMETRES, UNIT_CENTIMETRES};
    // Includes tiny values that a plain short format would write with an exponent, and values that
    // round up to a whole foot.
    const double lengths[] = {0.5,  11.75, 12,   30,      66.5,     150.25, -18,      -0.25,   1200,
                              1e-9, 2e-6,  1e-5, 96.00002, 143.996, 11.9999, 1.5e8,  -3.2e-5, 0.000123};
    for (int kind : kinds) {
        get_units().unit_kind = kind;
        for (double inches : lengths) {
            CString text = get_units().format_length(inches);
            double read = get_units().parse_length(text, UNIT_DATABASE);
            // Six significant digits, and three for the inches beside feet.
            double tolerance = get_units().shows_feet_and_inches() && fabs(inches) >= 12
                                   ? 0.05
                                   : 1e-5 * (fabs(inches) > 1 ? fabs(inches) : 1);
            EXPECT_NEAR(read, inches, tolerance) << kind << " " << text.c_str();
            // Formatting the value read back must give the same text, so repeated showing and
            // reading does not drift.
            EXPECT_EQ(get_units().format_length(read), text) << kind << " " << inches;
        }
    }
}

}  // namespace
