// The variable classes: conversions between representations, keywords, save types and
// the registry forms.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "bridge/ruby_values.h"
#include "globals/variables.h"
#include "temp_registry.h"

// Each class has its own way to convert, so the same number can give different results. A double
// of 2.5 reads as the int 2, whereas the int class simply cuts off the fraction.
TEST(variables, conversions_follow_each_class) {
    cl_variable_double real("rvalue", 1);
    // A value this close to zero is written as a plain 0, not with an exponent.
    real.set_variable_value_double(1e-8);
    EXPECT_STREQ("0", real.get_variable_value_String());
    // Exact halves go down, so 2.5 gives 2 and -2.5 gives -3. Values outside the int range stop at
    // its ends, and NaN gives 0.
    struct {
        double value;
        int rounded;
    } rounding[] = {{2.5, 2}, {2.50001, 3}, {-2.5, -3}, {1e300, INT_MAX}, {-1e300, INT_MIN}, {NAN, 0}};
    for (const auto& c : rounding) {
        real.set_variable_value_double(c.value);
        EXPECT_EQ(c.rounded, real.get_variable_value_int()) << c.value;
    }

    cl_variable_int integer("ivalue", 1, 5);
    // The fraction is cut towards zero here: rounding would give -8.
    integer.set_variable_value_double(-7.9);
    EXPECT_EQ(-7, integer.get_variable_value_int());
    integer.set_variable_value_double(1e12);
    EXPECT_EQ(INT_MAX, integer.get_variable_value_int());
    // Reading stops at the first character that is not part of the number, and a text without
    // digits gives 0. Numbers that are too large stop at 4294967295, whose bits are -1 as an int.
    // Keeping only the low 32 bits of 99999999999 would give 1215752191 instead.
    struct {
        const char* text;
        int value;
    } texts[] = {{"-5", -5}, {"12abc", 12}, {"abc", 0}, {"4294967295", -1}, {"99999999999", -1}, {"", 0}};
    for (const auto& c : texts) {
        integer.set_variable_value_String(c.text);
        EXPECT_EQ(c.value, integer.get_variable_value_int()) << c.text;
    }

    cl_variable_COLORREF colour("cvalue", 1, 0);
    // The colour setter drops the top byte. The int setter below keeps it, and then only the
    // colour getter masks it out.
    colour.set_variable_value_COLORREF(0xff123456);
    EXPECT_EQ(0x123456, colour.get_variable_value_int());
    colour.set_variable_value_int(int(0xff123456));
    EXPECT_EQ(int(0xff123456), colour.get_variable_value_int());
    EXPECT_EQ(0x123456u, colour.get_variable_value_COLORREF());
    EXPECT_STREQ("", colour.get_variable_value_String());
    EXPECT_EQ(0.0, colour.get_variable_value_double());
    // The text has red first, while a COLORREF keeps red in its lowest byte, so the result is
    // 0x0080ff.
    colour.set_variable_value_String("#ff8000");
    EXPECT_EQ(RGB(255, 128, 0), colour.get_variable_value_COLORREF());

    cl_variable_fpt point("pvalue", 1, fpt(1, 2.5, 1e-9));
    EXPECT_STREQ("(1, 2.5, 0)", point.get_variable_value_String());
    // Without the parentheses the text is not taken as a point, and the old coordinates give way
    // to zero.
    point.set_variable_value_String("1, 2, 3");
    EXPECT_EQ(0.0, point.get_variable_value_fpt().x);
    // A coordinate missing at the end becomes 0 and does not keep an earlier value.
    point.set_variable_value_String("(4,5)");
    EXPECT_EQ(5.0, point.get_variable_value_fpt().y);
    EXPECT_EQ(0.0, point.get_variable_value_fpt().z);

    cl_variable_string text("svalue", 1, "3.75");
    EXPECT_EQ(3, text.get_variable_value_int());
    EXPECT_EQ(3.75, text.get_variable_value_double());
    text.set_variable_value_double(1e-9);
    EXPECT_STREQ("0", text.get_variable_value_String());
}

// Missing digits count as zero. In "#ff" only red is given, which is the lowest byte, so the
// result is 0xff. A text without the # is read as a decimal number.
TEST(variables, short_colour_texts_are_not_read_past_their_end) {
    EXPECT_EQ(0u, CString_to_COLORREF("#"));
    EXPECT_EQ(0xffu, CString_to_COLORREF("#ff"));
    EXPECT_EQ(0x00ffu, CString_to_COLORREF("#ff0"));
    EXPECT_EQ(255u, CString_to_COLORREF("255"));
    // Each part is padded to two digits, since "#abc" could not be split into its parts again.
    EXPECT_STREQ("#0a0b0c", COLORREF_to_CString(RGB(10, 11, 12)));
}

TEST(variables, keywords_and_save_types) {
    cl_variable_double margin("rkvreports_top_margin", 3);
    // The field is still empty here, so get_keyword forms its text from the variable's name: the
    // part up to the first underscore goes, the other underscore becomes a space and the first
    // letter a capital.
    EXPECT_TRUE(margin.keyword.IsEmpty());
    EXPECT_STREQ("Top margin", margin.get_keyword());
    cl_variable_int plain("ivalue", 1, 0);
    EXPECT_STREQ("Ivalue", plain.get_keyword());

    // The save type can only rise: 2 leaves the 3 in place, 5 replaces it, and 1 is ignored
    // afterwards.
    margin.set_save_type(2);
    EXPECT_EQ(3, margin.save_type);
    margin.set_save_type(5);
    EXPECT_EQ(5, margin.save_type);
    margin.set_save_type(1);
    EXPECT_EQ(5, margin.save_type);
}

TEST(variables, registry_forms_and_their_sizes) {
    temp_registry registry;
    cl_variable_double real("rsaved", 2);
    real.set_variable_value_double(0.125);
    real.save_global();
    cl_variable_fpt point("psaved", 2, fpt(1, 2, 3));
    point.save_global();
    cl_variable_COLORREF colour("csaved", 2, RGB(1, 2, 3));
    colour.save_global();
    // Save type 3 is not written to the registry, unlike the type 2 variables above, so the read
    // further down returns its default of -1.
    cl_variable_int unsaved("iunsaved", 3, 9);
    unsaved.save_global();
    EXPECT_STREQ("#010203", GetProfileString("Globals", "csaved", ""));
    EXPECT_EQ(-1, GetProfileInt("Globals", "iunsaved", -1));

    // A second object with the same name holds none of the saved value, so 0.125 can only come
    // from the registry.
    cl_variable_double real_again("rsaved", 1);
    real_again.load_global();
    EXPECT_EQ(0.125, real_again.value);
    cl_variable_fpt point_again("psaved", 1, fpt());
    point_again.load_global();
    EXPECT_EQ(3.0, point_again.value.z);
    cl_variable_COLORREF colour_again("csaved", 1, 0);
    colour_again.load_global();
    EXPECT_EQ(RGB(1, 2, 3), colour_again.value);

    // Stored under another size, they load as zero.
    const BYTE four[4] = {1, 2, 3, 4};
    // Four bytes are too few for a double, which takes eight, and for a point. Both objects still
    // hold the values loaded above, so a zero shows that the load replaced them.
    WriteProfileBinary("Globals", "rsaved", four, 4);
    WriteProfileBinary("Globals", "psaved", four, 4);
    real_again.load_global();
    point_again.load_global();
    EXPECT_EQ(0.0, real_again.value);
    EXPECT_EQ(0.0, point_again.value.z);
}

// The classes differ in what they take as preset. The int returns to its constructor value 4, the
// point goes to zero although it was built with ones, and the string takes the preset given to it
// separately.
TEST(variables, reset_to_preset) {
    cl_variable_fpt point("ppoint", 1, fpt(1, 1, 1));
    point.reset_to_preset();
    EXPECT_EQ(0.0, point.value.x);
    cl_variable_int integer("ivalue", 1, 4);
    integer.set_variable_value_int(9);
    integer.reset_to_preset();
    EXPECT_EQ(4, integer.value);
    cl_variable_string text("stext", 1, "start");
    text.set_preset_value_String("preset");
    text.reset_to_preset();
    EXPECT_STREQ("preset", text.value);
}
