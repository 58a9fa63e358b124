/*
 * Converts between numbers and text by the separators and currency rules of one shared,
 * replaceable locale. Reading first brings the text to plain form, without thousands separators
 * and with "." as the decimal point, then measures the leading number and converts just that part.
 * Currency goes the other way: a fixed six-decimal text is rounded, grouped and set into a sign
 * pattern digit by digit, with no further floating-point arithmetic.
 */
#include "core/numbers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "platform/utf8_text.h"

namespace {

cl_locale_info& user_locale() {
    // One object for the whole program, overwritten in place by set_user_locale, so references
    // handed out earlier see the new values.
    static cl_locale_info locale;
    return locale;
}

// The length of the decimal number at the start of text (after blanks): sign, digits,
// fraction and exponent; 0 when no digit is there.
int leading_number_length(const char* text, bool with_fraction) {
    // The result counts from the start of text, blanks included: "  -12abc" gives 5.
    const char* p = text;
    while (isspace((unsigned char)*p)) p++;
    if (*p == '+' || *p == '-') p++;
    int digits = 0;
    while (isdigit((unsigned char)*p)) p++, digits++;
    if (with_fraction && *p == '.') {
        p++;
        while (isdigit((unsigned char)*p)) p++, digits++;
    }
    if (digits == 0) return 0;
    // An exponent counts only with a digit after it, so "2e" and "2e+" both end after the 2.
    if (with_fraction && (*p == 'e' || *p == 'E')) {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') exponent++;
        if (isdigit((unsigned char)*exponent)) {
            p = exponent;
            while (isdigit((unsigned char)*p)) p++;
        }
    }
    return int(p - text);
}

// Reads numbers with "." as the decimal point whatever the process locale says.
double read_c_double(const CString& text) {
    // Made once and kept for the life of the program.
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text, nullptr, c_locale);
}

// Puts separator before each group of three digits counted from the right; a leading
// sign is not a digit.
CString group_thousands(const CString& integer, const CString& separator) {
    int first = integer.GetLength() > 0 && (integer[0] == '-' || integer[0] == '+') ? 1 : 0;
    CString grouped = integer;
    // Working from the right keeps the positions still to come valid. For "-123456" a separator
    // goes in at 4, and the loop stops at 1, so none lands right after the sign.
    for (int pos = grouped.GetLength() - 3; pos > first; pos -= 3) grouped.Insert(pos, separator);
    return grouped;
}

// Rounds the digits of "int.frac" to the given number of fraction digits (half away
// from zero, on the decimal text).
void round_decimal(CString& integer, CString& fraction, int digits) {
    bool round_up = fraction.GetLength() > digits && fraction[digits] >= '5';
    fraction = fraction.Left(digits);
    while (fraction.GetLength() < digits) fraction += '0';
    if (!round_up) return;
    // The parts are joined so that a carry can cross the point: "9.99" to one digit gives "99",
    // then "00", then "100", split again into "10" and "0".
    CString all = integer + fraction;
    int pos = all.GetLength() - 1;
    while (pos >= 0 && all[pos] == '9') all.SetAt(pos--, '0');
    if (pos >= 0) all.SetAt(pos, char(all[pos] + 1));
    else all.Insert(0, "1");
    integer = all.Left(all.GetLength() - digits);
    fraction = all.Right(digits);
}

// The locale's order numbers index these two tables, so the entries must keep their places. S
// stands for the symbol and N for the number; other characters are copied as they are.
const char* const positive_orders[] = {"SN", "NS", "S N", "N S"};
const char* const negative_orders[] = {"(SN)", "-SN", "S-N",   "SN-",   "(NS)",  "-NS",    "N-S",   "NS-",
                                       "-N S", "-S N", "N S-", "S N-", "S -N", "N- S", "(S N)", "(N S)"};

// The currency text of a plain number text ("-123.456789"), as the user's locale shows
// it; empty when the text is no such number.
CString currency_text(const CString& number, const cl_locale_info& locale) {
    bool negative = number.GetLength() > 0 && number[0] == '-';
    CString digits_text = negative ? number.Mid(1) : number;
    int point = digits_text.Find('.');
    CString integer = point < 0 ? digits_text : digits_text.Left(point);
    CString fraction = point < 0 ? CString() : digits_text.Mid(point + 1);
    // Also turns away "nan" and "inf", whose letters land in the integer part.
    if (integer.IsEmpty() || integer.SpanIncluding("0123456789") != integer ||
        fraction.SpanIncluding("0123456789") != fraction)
        return "";
    int digits = locale.currency_digits < 0 ? 0 : locale.currency_digits > 9 ? 9 : locale.currency_digits;
    round_decimal(integer, fraction, digits);
    // Decided after rounding: "-0.004" with two digits becomes 0.00 and is shown without a minus
    // or brackets.
    if ((integer + fraction).SpanIncluding("0") == integer + fraction) negative = false;
    CString shown = group_thousands(integer, locale.currency_thousands_separator);
    if (digits > 0) shown += locale.currency_decimal_separator + fraction;
    int order = negative ? locale.currency_negative_order : locale.currency_positive_order;
    // An order outside the table falls back to entry 0. With the default locale "-1234.5" comes
    // out as "($1,234.50)".
    const char* pattern = negative ? negative_orders[order >= 0 && order < 16 ? order : 0]
                                   : positive_orders[order >= 0 && order < 4 ? order : 0];
    CString result;
    for (const char* p = pattern; *p; p++) {
        if (*p == 'S') result += locale.currency_symbol;
        else if (*p == 'N') result += shown;
        else result += *p;
    }
    return result;
}

}  // namespace

bool is_near_zero(double value) { return fabs(value) <= zero_tolerance; }

const cl_locale_info& get_user_locale() { return user_locale(); }

void set_user_locale(const cl_locale_info& locale) { user_locale() = locale; }

void remove_thousands_separator(CString& text) {
    text.Trim();
    const CString& separator = get_user_locale().thousands_separator;
    if (!separator.IsEmpty()) text.Replace(separator, "");
}

double string_to_double(const char* text) {
    CString number = text;
    remove_thousands_separator(number);
    const CString& decimal = get_user_locale().decimal_separator;
    // Must follow the removal of thousands separators: where "." groups and "," is the decimal
    // sign, "1.234,5" becomes "1234,5" and then "1234.5". The other way round, the new point would
    // be removed as well.
    if (!decimal.IsEmpty() && decimal != ".") number.Replace(decimal, ".");
    int length = leading_number_length(number, true);
    // Just the measured part is converted, so "12 mm" gives 12, and forms strtod would accept,
    // such as "inf" or hexadecimal, are not read as such.
    return length == 0 ? 0.0 : read_c_double(number.Left(length));
}

int string_to_int(const char* text) {
    CString number = text;
    remove_thousands_separator(number);
    // The fraction is left out, so "3.9" gives 3, cut off and not rounded.
    int length = leading_number_length(number, false);
    if (length == 0) return 0;
    long long value = strtoll(number.Left(length), nullptr, 10);
    // strtoll stops at the limits of long long, and this narrows to those of int: "99999999999"
    // gives INT_MAX.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

void remove_currency_symbol(CString& text) {
    CString symbol = utf8_left(get_user_locale().currency_symbol, 1);
    // Takes off one symbol at most, and only at the very start; a blank or sign before it leaves
    // the text unchanged.
    if (text.Left(1) == "$")
        text = text.Mid(1);
    else if (!symbol.IsEmpty() && text.Left(symbol.GetLength()) == symbol)
        text = text.Mid(symbol.GetLength());
}

void add_thousands_separators(CString& text) {
    const cl_locale_info& locale = get_user_locale();
    CString integer, fraction, suffix;
    int point = text.Find('.');
    if (point >= 0) {
        integer = text.Left(point);
        fraction = locale.decimal_separator + text.Mid(point + 1);
    } else {
        // Without a point, what follows the last digit is kept out of the grouping: "12345 mm"
        // becomes "12,345 mm". A text without digits ends up unchanged.
        int last_digit = text.GetLength() - 1;
        while (last_digit >= 0 && !isdigit((unsigned char)text[last_digit])) last_digit--;
        integer = text.Left(last_digit + 1);
        suffix = text.Mid(last_digit + 1);
    }
    text = group_thousands(integer, locale.thousands_separator) + fraction + suffix;
}

void use_locale_decimal_separator(CString& text) {
    const CString& decimal = get_user_locale().decimal_separator;
    if (decimal != ".") text.Replace(".", decimal);
}

CString plain_number_text(double value, int significant_digits) {
    // Infinity, NaN and zero must leave before the logarithm, whose result could not be converted
    // to an int.
    if (!std::isfinite(value)) return format_text("%g", value);
    if (is_near_zero(value)) return "0";
    int exponent = int(std::floor(std::log10(std::fabs(value))));
    // For 0.001234567 and 4 digits the exponent is -3, so 6 decimals give "0.001235". For 123456
    // and 3 digits the count would be negative, and 0 keeps the whole integer part.
    int decimals = std::max(0, significant_digits - 1 - exponent);
    CString text = format_text("%.*f", decimals, value);
    // Without a point the zeros belong to the number: "1200" would shrink to "12".
    if (text.Find('.') >= 0) {
        text.TrimRight("0");
        text.TrimRight(".");
    }
    return text == "-0" ? CString("0") : text;
}

double plain_number_value(const CString& text) { return read_c_double(text); }

CString format_currency(double value) {
    // The number goes to the formatter with "." as its decimal point in every locale.
    CString result = currency_text(format_text("%.6f", value), get_user_locale());
    // Longer results are given up whole, not cut, since a shortened amount would read as another
    // number.
    return result.GetLength() > 99 ? CString() : result;
}

CString get_exception_text(const std::exception& error) { return utf8_left(error.what(), 2047); }
