/*
 * Converts lengths between units by way of feet, formats inches as display text and parses typed
 * text back into inches. The display unit sits in the one object that get_units returns;
 * convert_length reads it there for UNIT_DATABASE, while formatting and parsing use the object
 * they are called on. Both rely on convert_length, except that text split into feet and inches is
 * summed directly.
 */
#include "core/units.h"

#include <cmath>

#include "core/numbers.h"

namespace {

// Feet and any kind without a case pass through unchanged, so UNIT_DATABASE and UNIT_INTERNAL must
// be resolved before the call, as convert_length does.
double to_feet(int kind, double value) {
    switch (kind) {
    case UNIT_INCHES: return value / 12;
    case UNIT_METRES: return value * 1000 / millimetres_per_foot;
    case UNIT_MILLIMETRES: return value / millimetres_per_foot;
    case UNIT_CENTIMETRES: return value * 10 / millimetres_per_foot;
    default: return value;
    }
}

double from_feet(int kind, double feet) {
    switch (kind) {
    case UNIT_INCHES: return feet * 12;
    case UNIT_METRES: return feet / 1000 * millimetres_per_foot;
    case UNIT_MILLIMETRES: return feet * millimetres_per_foot;
    case UNIT_CENTIMETRES: return feet / 10 * millimetres_per_foot;
    default: return feet;
    }
}

// Feet and inches written as "feet<mark>inches".
double feet_and_inches(const CString& text, int mark, bool negative) {
    double inches = string_to_double(text.Left(mark)) * 12 + string_to_double(text.Mid(mark + 1));
    // The sign covers the whole sum: -5'6" is -(60 + 6) = -66, not -60 + 6 = -54.
    return negative ? -inches : inches;
}

// The unit named by the end of a length text, or -1 for none.
int unit_of_ending(const CString& text) {
    int length = text.GetLength();
    if (length >= 2 && text[length - 1] == '\'') return UNIT_FEET;
    if (length >= 2 && text[length - 1] == '"') return UNIT_INCHES;
    // The two-letter endings are tested before the single m, which would otherwise claim 5cm and
    // 5mm as metres.
    if (length >= 3 && text.Right(2) == "cm") return UNIT_CENTIMETRES;
    if (length >= 3 && text.Right(2) == "mm") return UNIT_MILLIMETRES;
    if (length >= 2 && text[length - 1] == 'm') return UNIT_METRES;
    return -1;
}

}  // namespace

cl_units& get_units() {
    static cl_units units;
    return units;
}

double convert_length(int from_kind, int to_kind, double value) {
    if (from_kind == to_kind) return value;
    // UNIT_DATABASE is resolved first, so a display unit that is itself UNIT_INTERNAL still
    // becomes inches on the next line.
    if (from_kind == UNIT_DATABASE) from_kind = get_units().unit_kind;
    if (from_kind == UNIT_INTERNAL) from_kind = UNIT_INCHES;
    if (to_kind == UNIT_DATABASE || to_kind == UNIT_INTERNAL) to_kind = UNIT_INCHES;
    if (from_kind == to_kind) return value;
    return from_feet(to_kind, to_feet(from_kind, value));
}

bool cl_units::is_metric() const {
    return unit_kind == UNIT_METRES || unit_kind == UNIT_MILLIMETRES || unit_kind == UNIT_CENTIMETRES;
}

bool cl_units::shows_feet_and_inches() const { return unit_kind != UNIT_FEET && !is_metric(); }

CString cl_units::format_length(double inches) const {
    double x = convert_length(UNIT_INCHES, unit_kind, inches);
    switch (unit_kind) {
    case UNIT_FEET: return plain_number_text(x, 6) + "'";
    case UNIT_METRES: return plain_number_text(x, 6) + "m";
    case UNIT_MILLIMETRES: return plain_number_text(x, 6) + "mm";
    case UNIT_CENTIMETRES: return plain_number_text(x, 6) + "cm";
    default: break;
    }
    // Inches as the text shows them: six digits below a foot, three for the inches
    // beside the feet; what shows as 12 inches is carried into the feet.
    double m = fabs(x);
    CString inch_text = plain_number_text(m, 6);
    CString text;
    if (plain_number_value(inch_text) < 12) {
        text = inch_text + "\"";
    } else {
        double feet = floor(m / 12);
        double rest = m - 12 * feet;
        CString rest_text = plain_number_text(rest, 3);
        // 23.9999 gives 1 foot and a rest of 11.9999, which three digits show as 12, so the text
        // becomes 2' and not 1' 12".
        if (fabs(rest) >= 11.99999 || plain_number_value(rest_text) >= 12) {
            feet += 1;
            rest_text = "0";
        }
        // Whole feet as "%.0f" are the "%d" text for every int and stay defined beyond.
        text = fabs(rest) <= 0.00001 || rest_text == "0" ? format_text("%.0f'", feet)
                                                         : format_text("%.0f' %s\"", feet, rest_text.c_str());
    }
    // A tiny negative length that shows as 0" gets no minus sign.
    return x < 0 && text != "0\"" ? "-" + text : text;
}

double cl_units::parse_length(const char* text, int default_kind) const {
    CString length = text;
    remove_thousands_separator(length);
    bool negative = length.GetLength() > 0 && length[0] == '-';
    if (negative) length = length.Mid(1);
    // The leading sign is already gone, so it is not mistaken for the mark. The dash goes before
    // the apostrophe because 5'-6" split at the apostrophe would leave -6" as the inches.
    int dash = length.Find('-');
    if (dash >= 0) return feet_and_inches(length, dash, negative);
    int apostrophe = length.Find('\'');
    // An apostrophe at the very end is a plain unit, as in 5', and is left to unit_of_ending.
    if (apostrophe >= 0 && apostrophe < length.GetLength() - 1) return feet_and_inches(length, apostrophe, negative);
    double number = string_to_double(length);
    if (negative) number = -number;
    int unit = unit_of_ending(length);
    if (unit < 0) unit = default_kind;
    // A bare number of kind UNIT_INTERNAL means millimetres in a metric model, so 25.4 gives 1
    // inch; convert_length alone would take it as inches.
    if (unit == UNIT_INTERNAL) unit = is_metric() ? UNIT_MILLIMETRES : UNIT_INCHES;
    return convert_length(unit, UNIT_INCHES, number);
}
