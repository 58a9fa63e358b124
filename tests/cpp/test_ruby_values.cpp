/*
 * Checks the conversions between Ruby values and the library's C++ types, then the host queries
 * and member setters that work beside them. The tests build their input with ruby_eval, convert it
 * and compare the result, using tables where one rule has many cases. A refused conversion reaches
 * C++ as a ruby_error holding the Ruby exception, whereas a value that is not a point gives a zero
 * point. Captured reports and the host's Ruby state outlive a single check, so the tests clear or
 * set them first.
 */
#include <gtest/gtest.h>

#include "bridge/ruby_protect.h"
#include "bridge/ruby_values.h"
#include "ruby_test_support.h"
#include "testkit.h"

namespace {

// Runs a conversion and gives "error: Class" when the interpreter refused it.
template <class F>
std::string converted(F&& convert) {
    // Turns a refusal into text, so that one table column can hold results and errors alike; true
    // as a double gives 'error: TypeError'.
    try {
        return convert();
    } catch (const ruby_error& error) {
        return std::string("error: ") + rb_obj_classname(error.error());
    }
}

struct conversion_case {
    const char* ruby;
    const char* text;
    const char* as_int;
    const char* as_double;
    const char* as_bool;
};

}  // namespace

TEST(RubyValues, ConversionsOfEachKind) {
    // In these rows the bool follows the truncated integer: 0.5 gives 0 and false, 2.5 gives 2 and
    // true. The int keeps the low 32 bits, so 2**32 + 7 gives 7, and the text keeps 64, so 2**70 +
    // 7 gives 7 there too.
    const conversion_case cases[] = {
        {"nil", "", "0", "0", "false"},
        {"false", "false", "0", "error: TypeError", "false"},
        {"true", "true", "1", "error: TypeError", "true"},
        {"'12abc'", "12abc", "12", "12", "true"},
        {"'0'", "0", "0", "0", "false"},
        {"42", "42", "42", "42", "true"},
        {"3.9", "3.9", "3", "3.9", "true"},
        {"0.5", "0.5", "0", "0.5", "false"},
        {"2.5", "2.5", "2", "2.5", "true"},
        {"1e-8", "0", "0", "1e-08", "false"},
        {"-2.25e-9", "0", "0", "-2.25e-09", "false"},
        {"2**32 + 7", "4294967303", "7", "4294967303", "true"},
        {"2**70 + 7", "7", "7", "1.18059162072e+21", "true"},
        {":sym", "sym", "error: TypeError", "error: TypeError", "error: TypeError"},
        {"[1, 2]", "[1, 2]", "error: TypeError", "error: TypeError", "error: TypeError"},
    };
    for (const conversion_case& c : cases) {
        SCOPED_TRACE(c.ruby);
        VALUE value = ruby_eval(c.ruby);
        ASSERT_NE(value, Qundef);
        EXPECT_EQ(converted([&] { return std::string(cl_ruby::value_to_CString(value)); }), c.text);
        EXPECT_EQ(converted([&] { return std::to_string(cl_ruby::value_to_int(value)); }), c.as_int);
        // Twelve significant digits hide the rounding of a double, so 2**70 + 7 has one fixed
        // expected text.
        EXPECT_EQ(converted([&] { return std::string(format_text("%.12g", cl_ruby::value_to_double(value))); }),
                  c.as_double);
        EXPECT_EQ(converted([&] { return std::string(cl_ruby::value_to_bool(value) ? "true" : "false"); }), c.as_bool);
    }
}

// Strings from Ruby come into the library as valid UTF-8, whatever their encoding.
TEST(RubyValues, TextsArriveAsUtf8) {
    // ISO-8859-1 and UTF-16LE texts are transcoded, and binary bytes that already form UTF-8 are
    // kept. A byte that fits nowhere becomes U+FFFD, the bytes ef bf bd, while its neighbours
    // stay: the lone e9 before '!' is replaced and '!' is not.
    struct {
        const char* ruby;
        const char* text;
    } cases[] = {
        {"'plain'", "plain"},
        {"\"Caf\\u00e9\"", "Caf\xc3\xa9"},
        {"\"\\u4e2d\\u6587\"", "\xe4\xb8\xad\xe6\x96\x87"},
        {"\"\\u{1F642}\"", "\xf0\x9f\x99\x82"},
        {"\"Gr\\u00f6\\u00dfe\".encode('ISO-8859-1')", "Gr\xc3\xb6\xc3\x9f" "e"},
        {"\"\\u00c6r\\u00f8\".encode('UTF-16LE')", "\xc3\x86r\xc3\xb8"},
        {"\"Caf\\u00e9\".b", "Caf\xc3\xa9"},
        {"\"Caf\\xe9!\".b", "Caf\xef\xbf\xbd!"},
        {"\"a\\xff\".force_encoding('UTF-8')", "a\xef\xbf\xbd"},
        {":\"\\u00e9t\\u00e9\"", "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ruby);
        VALUE value = ruby_eval(c.ruby);
        ASSERT_NE(value, Qundef);
        EXPECT_EQ(cl_ruby::value_to_CString(value), c.text);
        EXPECT_STREQ(cl_ruby::value_to_charp(value), c.text);
    }
}

TEST(RubyValues, TextsGoBackAsUtf8Strings) {
    VALUE back = cl_ruby::CString_to_value("Caf\xc3\xa9 \xe4\xb8\xad \xff");
    VALUE encoding = rb_funcall(rb_funcall(back, rb_intern("encoding"), 0), rb_intern("to_s"), 0);
    EXPECT_EQ(std::string(RSTRING_PTR(encoding)), "UTF-8");
    EXPECT_EQ(rb_funcall(back, rb_intern("valid_encoding?"), 0), Qtrue);
    EXPECT_EQ(std::string(RSTRING_PTR(back), RSTRING_LEN(back)), "Caf\xc3\xa9 \xe4\xb8\xad \xef\xbf\xbd");
}

// A NUL character would end the text early wherever it becomes a C string, so the
// conversion refuses it instead of passing a shorter text on.
TEST(RubyValues, NulCharacterStopsTheConversion) {
    testkit::install_capture();
    testkit::clear_captures();
    VALUE value = ruby_eval("\"ab\\0cd\"");
    try {
        cl_ruby::value_to_CString(value);
        ADD_FAILURE() << "no error";
    } catch (const ruby_error& error) {
        EXPECT_STREQ(rb_obj_classname(error.error()), "ArgumentError");
    }
    EXPECT_THROW(cl_ruby::value_to_charp(value), ruby_error);
    // One report from each of the two refused conversions above; the count holds because the
    // captures were cleared first.
    ASSERT_EQ(testkit::error_reports().size(), 2u);
    EXPECT_EQ(testkit::error_reports()[0].type, 4);
    EXPECT_NE(testkit::error_reports()[0].message.Find("NUL character after 'ab'"), -1);
}

TEST(RubyValues, Colours) {
    // A COLORREF keeps red in its low byte, the reverse of the hash text: '#0000ff' is blue, 255 *
    // 65536 = 16711680. A number or a text without a hash is taken as the COLORREF itself.
    struct {
        const char* ruby;
        COLORREF expected;
    } cases[] = {
        {"'#ff0000'", 255},
        {"'#0000ff'", 16711680},
        {"'#00ff00'", 65280},
        {"'255'", 255},
        {"'#ff'", 255},  // a short hash text stops at its end
        {"'#'", 0},
        {"nil", 0},
        {"65280", 65280},
        {"Sketchup::Color.new(1, 2, 3)", 1 + 2 * 256 + 3 * 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ruby);
        EXPECT_EQ(cl_ruby::value_to_COLORREF(ruby_eval(c.ruby)), c.expected);
    }
    EXPECT_THROW(cl_ruby::value_to_COLORREF(Qtrue), ruby_error);
}

TEST(RubyValues, Points) {
    testkit::reset_tracing();
    fpt point = cl_ruby::value_to_fpt32(ruby_eval("Geom::Point3d.new(1.5, -2, 1e-9)"));
    EXPECT_DOUBLE_EQ(point.x, 1.5);
    EXPECT_DOUBLE_EQ(point.y, -2);
    EXPECT_DOUBLE_EQ(point.z, 1e-9);
    fpt vector = cl_ruby::value_to_fpt32(ruby_eval("Geom::Vector3d.new(0, 0, 1)"));
    EXPECT_DOUBLE_EQ(vector.z, 1);

    testkit::clear_captures();
    fpt none = cl_ruby::value_to_fpt32(ruby_eval("'not a point'"));
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.z, 0);
    // The refusal is recorded as a debug-only error and shown nowhere.
    EXPECT_TRUE(testkit::error_reports().empty());
}

TEST(RubyValues, ToAnsiKeepsTheText) {
    EXPECT_EQ(cl_ruby::to_ansi(ruby_eval("\"\\u00e9\"")), "\xc3\xa9");
    EXPECT_EQ(cl_ruby::to_ansi(ruby_eval("\"\\u4e2d\\u6587\"")), "\xe4\xb8\xad\xe6\x96\x87");
    EXPECT_EQ(cl_ruby::to_ansi(ruby_eval("''")), "");
    // Each invalid byte gets its own replacement character, so two bytes become six.
    EXPECT_EQ(cl_ruby::to_ansi(ruby_eval("\"\\xff\\xfe\".b")), "\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(RubyValues, HostQueries) {
    ruby_eval("Sketchup.version = '8.0.1'; Sketchup.pro = true; Sketchup.active_model = Sketchup::Model.new('/m/a.skp')");
    EXPECT_EQ(cl_ruby::get_sketchup_version(), "8.0.1 Pro");
    EXPECT_EQ(cl_ruby::get_model_path(), "/m/a.skp");
    int width = 0, height = 0;
    cl_ruby::get_viewport_size(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_DOUBLE_EQ(cl_ruby::get_camera_up().z, 1);
    EXPECT_EQ(cl_ruby::get_rendering_option_COLORREF("BackgroundColor", 7), RGB(255, 255, 255));
    // The second argument is the fallback for an option that is not there; the existing option
    // above ignores it.
    EXPECT_EQ(cl_ruby::get_rendering_option_COLORREF("Missing", 7), 7u);

    ruby_eval("Sketchup.pro = false; Sketchup.active_model = nil");
    EXPECT_EQ(cl_ruby::get_sketchup_version(), "8.0.1");
    EXPECT_EQ(cl_ruby::get_model_path(), "");
    cl_ruby::get_viewport_size(width, height);
    // The variable still held 800 from the query above, so a zero shows that the width is written
    // even without a model.
    EXPECT_EQ(width, 0);
    // Later tests share this interpreter, so a model is put back.
    ruby_eval("Sketchup.active_model = Sketchup::Model.new");
}

TEST(RubyValues, ClassMembers) {
    // A Struct supplies a reader and a writer for each named member, so the values set from C++
    // can be read back through Ruby.
    VALUE object = ruby_eval("Struct.new(:count, :name, :flag).new");
    cl_ruby::set_class_member_int(object, "count", 3);
    cl_ruby::set_class_member_CString(object, "name", "abc");
    cl_ruby::set_class_member_bool(object, "flag", true);
    EXPECT_EQ(NUM2INT(rb_funcall(object, rb_intern("count"), 0)), 3);
    EXPECT_EQ(rb_funcall(object, rb_intern("flag"), 0), Qtrue);
    // A missing writer ends in the interpreter's own error.
    EXPECT_THROW(cl_ruby::set_class_member_int(object, "missing", 1), ruby_error);
}
