/*
 * Converts each typed variable between its own value and the other representations, and moves it
 * to and from the registry profile. The number helpers here fix how out-of-range, fractional and
 * unreadable values come out, so the classes share one set of rules. Saving runs only for save
 * type 2 and passes its result to one shared failure flag, while loading overwrites the value
 * without looking at the save type. Presets are neither saved nor loaded.
 */
#include "globals/variables.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bridge/ruby_values.h"
#include "core/trace.h"
#include "platform/app_services.h"
#include "platform/registry.h"
#include "platform/utf8_text.h"

namespace {

const char* const globals_section = "Globals";

// Tiny values, and negative zero, would otherwise appear as "3e-08" or "-0" in texts. Only the
// text changes; the stored double keeps its value.
double shown_as_number(double value) { return std::fabs(value) < 1e-7 ? 0.0 : value; }

CString double_text(double value) { return format_text("%.9g", shown_as_number(value)); }

// The byte count is the only check on an entry's form. On failure the target is left untouched, so
// the callers supply the zeros.
template <class T>
bool load_binary(const char* name, T& value) {
    std::vector<BYTE> data;
    if (!GetProfileBinary(globals_section, name, data) || data.size() != sizeof(T)) return false;
    memcpy(&value, data.data(), sizeof(T));
    return true;
}

// A registry variable that cannot be saved (a full disk, a damaged database) is reported
// once, not once per variable; the next save that succeeds ends the failure. Before the
// application has its registry key nothing is saved, and nothing is reported.
void note_registry_save(const CString& name, bool saved) {
    static bool failing = false;
    if (saved || platform_profile_key().IsEmpty()) {
        // A successful save clears the flag. A call made before the registry key exists leaves it
        // as it was, so an ongoing failure is not reported twice.
        failing = failing && !saved;
        return;
    }
    if (failing) return;
    failing = true;
    TRACE(TRACE_ERROR, "Cannot save the variable %s in the registry: the registry cannot be written.", name.c_str());
}

}  // namespace

int double_to_int_truncated(double value) {
    // NaN fails every comparison and would reach the cast below. Casting it or an out-of-range
    // double to int is undefined in C++, hence the checks first.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return int(value);
}

// Exact halves go down: 2.5 becomes floor(2.99999) = 2 and -2.5 becomes floor(-2.00001) = -3,
// while 2.6 gives 3.
int double_to_int_rounded(double value) { return double_to_int_truncated(std::floor(value + 0.49999)); }

// Reading stops at the first character that is not a digit, so "12abc" gives 12 and a text without
// digits gives 0. Values above INT_MAX wrap: "3000000000" gives -1294967296.
int text_to_int_unsigned(const char* text) {
    const char* at = text ? text : "";
    while (isspace((unsigned char)*at)) ++at;
    bool negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    unsigned long long magnitude = 0;
    for (; isdigit((unsigned char)*at); ++at) {
        magnitude = magnitude * 10 + unsigned(*at - '0');
        // Testing after each digit also keeps the 64-bit sum from overflowing on long texts. The
        // sign no longer matters here.
        if (magnitude > 0xffffffffull) return -1;  // out of range reads as the largest word
    }
    uint32_t word = uint32_t(magnitude);
    return int(negative ? uint32_t(0u - word) : word);
}

CString COLORREF_to_CString(COLORREF colour) {
    // A COLORREF keeps red in its lowest byte, so 0x0000ff gives "#ff0000". The highest byte is
    // dropped.
    return format_text("#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

cl_variable_base::cl_variable_base(const char* name_, int save_type_, int kind_)
    : name(name_ ? name_ : ""), kind(kind_), save_type(save_type_) {}

// A variable that moves from 2 to one of these types is no longer written by save_global.
void cl_variable_base::set_save_type(int requested) {
    if (requested < 3 || requested > 5 || requested == save_type) return;
    cl_trace trace(__FILE__, __LINE__, "cl_variable_base::set_save_type", TRACE_REPORT);
    if (requested == 3) trace.print("Setting save type to SAVE_DATABASE: %s", name.c_str());
    if (requested == 4) trace.print("Setting save type to OPTION_GLOBAL: %s", name.c_str());
    save_type = requested;
}

// For example, "b_show_all_edges" gives "Show all edges". A name without an underscore is used
// whole.
const CString& cl_variable_base::get_keyword() {
    if (!keyword.IsEmpty()) return keyword;
    CString text = name;
    int underscore = text.Find('_');
    if (underscore >= 0) text = text.Mid(underscore + 1);
    text.Replace('_', ' ');
    keyword = utf8_upper_first(text);
    return keyword;
}

// Integers and booleans.

cl_variable_int::cl_variable_int(const char* name_, int save_type_, int initial)
    : cl_variable_base(name_, save_type_, DATA_TYPE_int), value(initial), preset(initial) {}

CString cl_variable_int::get_variable_value_String() { return format_text("%d", value); }
void cl_variable_int::set_variable_value_String(const char* text) { value = text_to_int_unsigned(text); }
// Drops the fraction, unlike reading a double variable as int: 2.7 becomes 2 here but 3 there.
void cl_variable_int::set_variable_value_double(double v) { value = double_to_int_truncated(v); }

void cl_variable_int::save_global() {
    if (save_type == 2) note_registry_save(name, WriteProfileInt(globals_section, name, value));
}

// A missing entry gives 0, not the preset.
void cl_variable_int::load_global() { value = GetProfileInt(globals_section, name, 0); }

// Texts.

cl_variable_string::cl_variable_string(const char* name_, int save_type_, const char* initial)
    : cl_variable_base(name_, save_type_, DATA_TYPE_String), value(initial) {}

int cl_variable_string::get_variable_value_int() { return text_to_int_unsigned(value); }
double cl_variable_string::get_variable_value_double() { return atof(value); }
void cl_variable_string::set_variable_value_int(int v) { value = format_text("%d", v); }
// Nine significant digits survive, so 1234567.8912 is kept as "1234567.89".
void cl_variable_string::set_variable_value_double(double v) { value = double_text(v); }

void cl_variable_string::save_global() {
    if (save_type == 2) note_registry_save(name, WriteProfileString(globals_section, name, value));
}

void cl_variable_string::load_global() { value = GetProfileString(globals_section, name, ""); }

// Doubles.

cl_variable_double::cl_variable_double(const char* name_, int save_type_)
    : cl_variable_base(name_, save_type_, DATA_TYPE_double) {}

int cl_variable_double::get_variable_value_int() { return double_to_int_rounded(value); }
CString cl_variable_double::get_variable_value_String() { return double_text(value); }
void cl_variable_double::set_variable_value_String(const char* text) { value = atof(text ? text : ""); }

void cl_variable_double::save_global() {
    // The raw bytes keep full precision, which the nine-digit text form would lose.
    if (save_type == 2) note_registry_save(name, WriteProfileBinary(globals_section, name, &value, sizeof value));
}

void cl_variable_double::load_global() {
    if (!load_binary(name, value)) value = 0.0;
}

// Colours.

cl_variable_COLORREF::cl_variable_COLORREF(const char* name_, int save_type_, COLORREF initial)
    : cl_variable_base(name_, save_type_, DATA_TYPE_COLORREF), value(initial) {}

void cl_variable_COLORREF::set_variable_value_String(const char* text) { value = CString_to_COLORREF(text); }

void cl_variable_COLORREF::save_global() {
    if (save_type == 2) note_registry_save(name, WriteProfileString(globals_section, name, COLORREF_to_CString(value)));
}

void cl_variable_COLORREF::load_global() {
    value = CString_to_COLORREF(GetProfileString(globals_section, name, ""));
}

// Points.

cl_variable_fpt::cl_variable_fpt(const char* name_, int save_type_, const fpt& initial)
    : cl_variable_base(name_, save_type_, DATA_TYPE_fpt), value(initial) {}

CString cl_variable_fpt::get_variable_value_String() { return value.to_string(); }
void cl_variable_fpt::set_variable_value_String(const char* text) { value = string_to_fpt(text); }

void cl_variable_fpt::save_global() {
    if (save_type != 2) return;
    // The order x, y, z is the stored format and must match load_global.
    double coordinates[3] = {value.x, value.y, value.z};
    note_registry_save(name, WriteProfileBinary(globals_section, name, coordinates, sizeof coordinates));
}

void cl_variable_fpt::load_global() {
    double coordinates[3] = {0.0, 0.0, 0.0};
    if (!load_binary(name, coordinates)) coordinates[0] = coordinates[1] = coordinates[2] = 0.0;
    value = fpt(coordinates[0], coordinates[1], coordinates[2]);
}

void cl_variable_fpt::reset_to_preset() {
    // A value within the tolerance keeps its own coordinates instead of taking the preset's.
    if (!value.is_equal(preset, 1e-7)) value = preset;
}
