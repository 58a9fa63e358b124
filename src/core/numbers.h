// Numbers as text in the user's locale: thousands and decimal separators, currency
// texts, and the library's zero tolerance.
#pragma once

#include <exception>

#include "platform/cstring.h"

// Below this magnitude a number counts as zero.
constexpr double zero_tolerance = 1e-7;

bool is_near_zero(double value);

// The parts of the user's locale that number texts use. Replaceable, so a caller can
// show numbers as another user would see them.
struct cl_locale_info {
    CString thousands_separator = ",";
    CString decimal_separator = ".";
    // Currency: symbol, digits after the decimal separator, separators, and the
    // positive (0 to 3) and negative (0 to 15) orders of sign, symbol and number.
    CString currency_symbol = "$";
    int currency_digits = 2;
    CString currency_decimal_separator = ".";
    CString currency_thousands_separator = ",";
    int currency_positive_order = 0;
    int currency_negative_order = 0;
    // strftime pattern of the long date.
    CString long_date_format = "%A, %B %-d, %Y";
};

const cl_locale_info& get_user_locale();
void set_user_locale(const cl_locale_info& locale);

// Trims blanks at both ends and removes every thousands separator.
void remove_thousands_separator(CString& text);
// The leading number of the text in the user's locale; 0 when there is none.
double string_to_double(const char* text);
int string_to_int(const char* text);
// Takes a currency symbol off the front of a number text: a "$", or the first
// character (a whole one, "€" say) of the locale's symbol.
void remove_currency_symbol(CString& text);
// Puts the locale's separators into a number text for display.
void add_thousands_separators(CString& text);
// Only the locale's decimal separator in place of each "." (texts whose digit groups are
// no single number, such as feet and inches).
void use_locale_decimal_separator(CString& text);
// The value with at most the given significant digits (all digits before the point are
// kept), never in exponent form and without trailing zeros; "0" within the zero
// tolerance. The library's parsers read such a text back to the value it shows.
CString plain_number_text(double value, int significant_digits);
// The number of such a text ("." as the decimal point whatever the locale says).
double plain_number_value(const CString& text);
// The value in the user's currency format; empty when it cannot be formatted.
CString format_currency(double value);

// The message of a caught exception, at most 2047 characters.
CString get_exception_text(const std::exception& error);
