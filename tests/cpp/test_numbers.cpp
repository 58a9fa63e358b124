// Points and vectors, and numbers as text in the user's locale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/fpt.h"
#include "core/numbers.h"
#include "platform/utf8_text.h"

namespace {

// Checks how points, numbers, currency and exception messages become text and are read back, with
// some vector arithmetic beside them. The separators and currency rules are state shared by the
// process: formatting and reading take no locale argument, so a test calls set_user_locale before
// it converts. The German locale built here swaps point and comma against the default one, and its
// currency orders 3 and 8 give texts such as "1.234.567,89 EUR" and "-3,00 EUR".
cl_locale_info german_locale() {
    cl_locale_info locale;
    locale.thousands_separator = ".";
    locale.decimal_separator = ",";
    locale.currency_symbol = "EUR";
    locale.currency_decimal_separator = ",";
    locale.currency_thousands_separator = ".";
    locale.currency_positive_order = 3;
    locale.currency_negative_order = 8;
    return locale;
}

// The default locale is set on both sides of a test, so that it neither inherits separators from
// the one before nor leaves its own behind.
class numbers_test : public ::testing::Test {
protected:
    void SetUp() override { set_user_locale(cl_locale_info{}); }
    void TearDown() override { set_user_locale(cl_locale_info{}); }
};

// The comparison is exact, with no tolerance, so a rounding error in the last bit fails. A
// negative zero still equals zero.
void expect_point(const fpt& point, double x, double y, double z) {
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
    EXPECT_EQ(point.z, z);
}

TEST(fpt_test, text_forms_write_small_components_as_zero_and_read_back) {
    // A component too small for the form is written as plain 0, without a minus sign for -1e-8.
    // The short form has the coarser limit, so 5e-5 vanishes there too.
    EXPECT_EQ(fpt(1e-8, 2, -3.5).to_string(), "(0, 2, -3.5)");
    EXPECT_EQ(fpt(-1e-8, 1.0 / 3, 1e20).to_string(), "(0, 0.333333333, 1e+20)");
    EXPECT_EQ(fpt(5e-5, 1.0 / 3, -2).to_short_string(), "(0, 0.3333, -2)");

    fpt point(1.25, -0.000123456789, 1e10);
    fpt read = string_to_fpt(point.to_string());
    EXPECT_TRUE(read.is_equal(point, 1e-7));
    // A missing third component reads as 0. Without the opening parenthesis nothing is read, and
    // an unreadable component ends the reading, so the 3 after x is lost.
    expect_point(string_to_fpt("(1,2)"), 1, 2, 0);
    expect_point(string_to_fpt("1,2,3"), 0, 0, 0);
    expect_point(string_to_fpt("(1, x, 3)"), 1, 0, 0);
}

TEST(fpt_test, equality_is_absolute_or_relative) {
    // The difference is 1, far above 1e-7, but relative to 1e12 it is 1e-12, so the points are
    // equal. Next to zero the relative measure gives no help, and 2e-7 counts as different.
    EXPECT_TRUE(fpt(1e12, 0, 0).is_equal(fpt(1e12 + 1, 0, 0), 1e-7));
    EXPECT_FALSE(fpt(0, 0, 0).is_equal(fpt(2e-7, 0, 0), 1e-7));
    EXPECT_TRUE(fpt(1, 2, 3).is_equal(fpt(1, 2, 3 + 5e-8), 1e-7));
    EXPECT_FALSE(fpt(1, 2, 3).is_equal(fpt(1, 2.001, 3), 1e-7));
    // The limit itself still counts as near zero.
    EXPECT_TRUE(is_near_zero(1e-7));
    EXPECT_FALSE(is_near_zero(-1.1e-7));
}

TEST(fpt_test, rotation_about_z_is_exact_at_quarter_turns) {
    fpt x_axis(1, 0, 0);
    // In floating point the cosine of 90 degrees comes out near 6e-17, so the exact zeros expected
    // here rule out plain sine and cosine. 450 is one full turn plus 90.
    expect_point(x_axis.rotate_z(90), 0, 1, 0);
    expect_point(x_axis.rotate_z(450), 0, 1, 0);
    expect_point(x_axis.rotate_z(-90), 0, -1, 0);
    expect_point(x_axis.rotate_z(180), -1, 0, 0);
    expect_point(fpt(2, 3, 4).rotate_z(-720), 2, 3, 4);
    fpt turned = x_axis.rotate_z(30);
    EXPECT_DOUBLE_EQ(turned.x, sqrt(3.0) / 2);
    EXPECT_DOUBLE_EQ(turned.y, 0.5);
    // Huge and infinite angles end at once.
    EXPECT_TRUE(x_axis.rotate_z(1e300).is_equal(x_axis.rotate_z(fmod(1e300, 360.0)), 1e-12));
    EXPECT_TRUE(std::isnan(x_axis.rotate_z(std::numeric_limits<double>::infinity()).x));
}

TEST(fpt_test, vector_helpers) {
    // A zero vector has no direction to stretch along, so it must stay zero instead of becoming
    // NaN by a division by its length.
    fpt zero;
    zero.set_length(5);
    expect_point(zero, 0, 0, 0);
    fpt vector(3, 0, 4);
    // The length is 5, so each component is doubled.
    vector.set_length(10);
    expect_point(vector, 6, 0, 8);
    // The z part is dropped. (3, 4) has length 5, turns a quarter counter-clockwise to (-4, 3) and
    // is doubled to length 10.
    expect_point(fpt(3, 4, 9).perpendicular_xy(10), -8, 6, 0);
    expect_point(cross_product(fpt(1, 0, 0), fpt(0, 1, 0)), 0, 0, 1);
    expect_point(cross_product(fpt(1, 2, 3), fpt(4, 5, 6)), -3, 6, -3);
}

TEST_F(numbers_test, thousands_separators_go_in_for_display) {
    struct case_t {
        const char* text;
        const char* shown;
    } cases[] = {
        {"1234567.891", "1,234,567.891"}, {"12345 abc", "12,345 abc"}, {"999", "999"},   {"1000", "1,000"},
        {"-123", "-123"},                 {"-1234.5", "-1,234.5"},     {"abc", "abc"},   {"", ""},
    };
    // The text is changed in place, so a copy is passed. In "-123" the sign must not count as a
    // digit, or a separator would follow it.
    for (const case_t& c : cases) {
        CString text = c.text;
        add_thousands_separators(text);
        EXPECT_EQ(text, c.shown) << c.text;
    }
    set_user_locale(german_locale());
    // The input keeps the point as its decimal sign under the German locale too; the separators
    // change on the way out.
    CString text = "1234567.891";
    add_thousands_separators(text);
    EXPECT_EQ(text, "1.234.567,891");
}

TEST_F(numbers_test, numbers_are_read_with_the_locale_separators) {
    EXPECT_EQ(string_to_double(" 1,234.5 "), 1234.5);
    // Reading stops at the unit, after the exponent has been taken in.
    EXPECT_EQ(string_to_double("2.5e3mm"), 2500);
    EXPECT_EQ(string_to_double("x1"), 0);
    EXPECT_EQ(string_to_int("1,234,567 pieces"), 1234567);
    // The fraction is cut towards zero, giving -42 and not -43. A value too large for an int, as
    // in the next check, stops at the largest int.
    EXPECT_EQ(string_to_int("-42.9"), -42);
    EXPECT_EQ(string_to_int("99999999999"), 2147483647);

    set_user_locale(german_locale());
    EXPECT_EQ(string_to_double("1.234,5"), 1234.5);
    EXPECT_EQ(string_to_double("-0,25"), -0.25);
    EXPECT_EQ(string_to_int("1.234"), 1234);
}

TEST_F(numbers_test, currency_texts_follow_the_locale) {
    EXPECT_EQ(format_currency(1234.5), "$1,234.50");
    EXPECT_EQ(format_currency(-1234.5), "($1,234.50)");
    EXPECT_EQ(format_currency(0.005), "$0.01");
    // Rounding comes before grouping: 999.996 becomes 1000.00 and only then gets its comma.
    // Likewise -0.001 rounds to zero and loses its parentheses.
    EXPECT_EQ(format_currency(999.996), "$1,000.00");
    EXPECT_EQ(format_currency(-0.001), "$0.00");
    EXPECT_EQ(format_currency(1e120), "");
    EXPECT_EQ(format_currency(std::numeric_limits<double>::infinity()), "");

    set_user_locale(german_locale());
    EXPECT_EQ(format_currency(1234567.891), "1.234.567,89 EUR");
    EXPECT_EQ(format_currency(-3), "-3,00 EUR");
    EXPECT_EQ(string_to_double("1.234.567,89"), 1234567.89);

    // With no decimals 1234.5 rounds away from zero to 1,235, and negative order 1 puts the minus
    // before the symbol.
    cl_locale_info yen;
    yen.currency_symbol = "Y";
    yen.currency_digits = 0;
    yen.currency_negative_order = 1;
    set_user_locale(yen);
    EXPECT_EQ(format_currency(-1234.5), "-Y1,235");
}

TEST(exception_text_test, is_the_message_cut_to_2047_characters) {
    EXPECT_EQ(get_exception_text(std::runtime_error("disk full")), "disk full");
    EXPECT_EQ(get_exception_text(std::runtime_error(std::string(3000, 'x'))).GetLength(), 2047);
    std::string wide;
    // Three bytes make one character here. A cut at 2047 bytes would leave 682 whole characters
    // and one stray byte, so the limit has to count characters.
    for (int i = 0; i < 3000; ++i) wide += "\xe4\xb8\xad";
    CString cut = get_exception_text(std::runtime_error(wide));
    EXPECT_EQ(utf8_character_count(cut), 2047);
    EXPECT_TRUE(is_valid_utf8(cut));
}

}  // namespace

// The symbol in front of a currency text goes whole, however many bytes it takes.
TEST_F(numbers_test, currency_symbols_come_off_whole) {
    // The literals are split before the digits because a hex escape would swallow them. A dollar
    // sign comes off under a euro locale too, and "k" is enough for the symbol "kr". The last
    // symbol but one shares its first two bytes with the euro and must stay untouched.
    const struct {
        const char* symbol;
        const char* text;
        const char* rest;
    } cases[] = {
        {"$", "$12", "12"},
        {"\xe2\x82\xac", "\xe2\x82\xac" "12", "12"},
        {"\xe2\x82\xac", "$12", "12"},
        {"\xc2\xa5", "\xc2\xa5" "300", "300"},
        {"kr", "k12", "12"},
        {"\xe2\x82\xac", "\xe2\x82\xa9" "12", "\xe2\x82\xa9" "12"},
        {"", "12", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        cl_locale_info locale;
        locale.currency_symbol = c.symbol;
        set_user_locale(locale);
        CString text = c.text;
        remove_currency_symbol(text);
        EXPECT_EQ(text, c.rest);
    }
}
