/*
 * Carries values between Ruby and C++ in both directions and makes the host calls that the library
 * needs. Conversions test a value's built-in kind first and call the object's own methods only
 * when that does not settle it. Calls whose Ruby errors should go on to the script run in
 * ruby_protect; those whose failure becomes an ordinary result run in ruby_try. Texts and numbers
 * returned as pointers may lie in buffers shared by later conversions, so a caller that needs two
 * at once must copy the first. The class cache has to be built before points, Color objects or
 * host queries can be handled, because its slots start as nil.
 */
#include "bridge/ruby_values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ruby/encoding.h>

#include "bridge/ruby_protect.h"
#include "core/trace.h"
#include "platform/utf8_text.h"

namespace {

// Number texts share one buffer: a text stays valid until the next number conversion.
char number_buffer[1024];

// The low 32 bits of any Integer, wrapping as the 32-bit interpreter did.
uint32_t integer_low_word(VALUE value) {
    if (FIXNUM_P(value)) return uint32_t(FIX2LONG(value));
    uint32_t word = 0;
    // Two's complement packing keeps the low bits of a negative number: -1 gives 0xffffffff, and
    // 2**64 + 5 gives 5. The higher bits are dropped without an error.
    rb_integer_pack(value, &word, 1, sizeof word, 0, INTEGER_PACK_LSWORD_FIRST | INTEGER_PACK_NATIVE_BYTE_ORDER | INTEGER_PACK_2COMP);
    return word;
}

bool is_near_zero_value(double value) { return std::fabs(value) < 1e-7; }

// Nine significant digits hide binary rounding noise, so 0.1 + 0.2 prints as "0.3". Values closer
// to zero than 1e-7 print as "0", which also avoids "-0" and tiny exponents.
const char* print_double(double value) {
    snprintf(number_buffer, sizeof number_buffer, "%.9g", is_near_zero_value(value) ? 0.0 : value);
    return number_buffer;
}

// The bytes of a string as Ruby holds them, for diagnostics.
CString string_bytes(VALUE string) { return CString(RSTRING_PTR(string), int(RSTRING_LEN(string))); }

// Binary strings count as UTF-8 here because Ruby has no mapping from their high bytes to
// characters, and encoding them would replace each such byte. Their bytes are checked later by
// valid_utf8 or is_valid_utf8 instead.
bool holds_utf8(VALUE string) {
    int encoding = rb_enc_get_index(string);
    return encoding == rb_utf8_encindex() || encoding == rb_usascii_encindex() || encoding == rb_ascii8bit_encindex();
}

// The name of the library method running now, for messages.
CString current_method_name() {
    // Ruby reports no method ID when no method is running, and an ID may have no printable name;
    // both cases end in the placeholder text.
    ID method = rb_frame_this_func();
    const char* name = method ? rb_id2name(method) : nullptr;
    return name ? name : "(no method)";
}

// A text that cannot end where a C string ends is refused: the call stops with an
// error rather than going on with a shorter text.
void refuse_nul_character(const CString& text) {
    CString method = current_method_name();
    TRACE(TRACE_ERROR, "%s: a text holds a NUL character after '%s'; the call is not carried out", method.c_str(),
          text.c_str());
    ruby_protect([&] {
        rb_raise(rb_eArgError, "%s: text with a NUL character", method.c_str());
        return Qnil;
    });
}

// The text of a String as the library holds it: valid UTF-8. A string in another
// encoding is converted by Ruby; bytes that are not UTF-8 are replaced.
CString string_text(VALUE string) {
    VALUE utf8 = string;
    if (!holds_utf8(string)) {
        utf8 = ruby_protect([&] {
            return rb_str_encode(string, rb_enc_from_encoding(rb_utf8_encoding()),
                                 ECONV_INVALID_REPLACE | ECONV_UNDEF_REPLACE, Qnil);
        });
    }
    CString text = string_bytes(utf8);
    // Keeps the converted string alive until its bytes are copied into text. Without it the
    // compiler may drop the last reference while string_bytes still reads from the raw pointer.
    RB_GC_GUARD(utf8);
    int nul = text.Find('\0');
    // For "ab\0cd" the NUL is found at index 2, and "ab" goes into the message so that the
    // script's author can find the text.
    if (nul >= 0) refuse_nul_character(valid_utf8(text.Left(nul)));
    return valid_utf8(text);
}

// String characters for the C-string conversions: Ruby's own bytes when they are
// already the text, else a converted copy that stays valid until the next conversion.
const char* string_chars(VALUE string) {
    static CString converted;
    const char* bytes = RSTRING_PTR(string);
    long length = RSTRING_LEN(string);
    // A strlen shorter than the Ruby length reveals an embedded NUL. Such a string takes the
    // string_text path, which refuses it, so a shortened text is not handed out.
    if (holds_utf8(string) && is_valid_utf8(bytes, int(length)) && long(strlen(bytes)) == length) return bytes;
    converted = string_text(string);
    return converted.c_str();
}

// A class that find_class could not find is nil, and Ruby raises a TypeError when asked about a
// kind that is not a class or module. Testing for nil first turns that case into a plain false.
bool kind_of(VALUE value, VALUE klass) { return !NIL_P(klass) && RTEST(rb_obj_is_kind_of(value, klass)); }

// Texts with this marker get a full byte dump when they cross the boundary in value_to_CString and
// CString_to_value.
bool contains_marker(const CString& text) { return text.Find("XXX") >= 0; }

// respond_to? may be the object's own method, which can raise or jump.
bool responds_to(VALUE object, ID method) {
    return RTEST(ruby_protect([&] { return rb_respond_to(object, method) ? Qtrue : Qfalse; }));
}

}  // namespace

cl_ruby& cl_ruby::get() {
    static cl_ruby instance;
    return instance;
}

void cl_ruby::build_class_cache() {
    if (cache_built_) return;
    // Set before the lookups, so the cache is filled at most once. A class that is missing at that
    // moment stays nil and is not looked up again.
    cache_built_ = true;
    sketchup_module = find_class("Sketchup");
    rb_p_trace("Sketchup class", sketchup_module, __FILE__, __LINE__);
    id_new = rb_intern("new");
    id_to_s = rb_intern("to_s");
    point3d_class = find_class("Geom::Point3d");
    vector3d_class = find_class("Geom::Vector3d");
    face_class = find_class("Sketchup::Face");
    edge_class = find_class("Sketchup::Edge");
    color_class = find_class("Sketchup::Color");
    VALUE* cached[] = {&sketchup_module, &point3d_class, &vector3d_class, &face_class, &edge_class, &color_class};
    // The collector does not scan C++ members by itself, so each slot's address is registered. The
    // slots belong to the static instance, which keeps those addresses valid.
    for (VALUE* slot : cached) rb_gc_register_address(slot);
}

// Depending on the kind, the result is a literal, the shared number buffer or the result of
// string_chars, so copy it before converting another value. Nil gives "", and an Integer too big
// for a Fixnum prints as its signed low 32 bits: 2**64 + 5 gives "5".
const char* cl_ruby::value_to_charp(VALUE value) {
    if (NIL_P(value)) return "";
    if (RB_TYPE_P(value, T_STRING)) return string_chars(value);
    if (value == Qfalse) return "false";
    if (value == Qtrue) return "true";
    if (RB_FLOAT_TYPE_P(value)) return print_double(RFLOAT_VALUE(value));
    if (FIXNUM_P(value)) {
        snprintf(number_buffer, sizeof number_buffer, "%ld", FIX2LONG(value));
        return number_buffer;
    }
    if (RB_TYPE_P(value, T_BIGNUM)) {
        snprintf(number_buffer, sizeof number_buffer, "%d", int(integer_low_word(value)));
        return number_buffer;
    }
    // An object without to_s, or whose to_s does not return a String, ends as an empty text.
    VALUE text = run_func0(value, "to_s");
    return RB_TYPE_P(text, T_STRING) ? string_chars(text) : "";
}

CString cl_ruby::value_to_CString(VALUE value) {
    // A String is copied straight from string_text; other kinds pass through value_to_charp and
    // are copied at once, so the result does not depend on the shared buffers.
    CString text = RB_TYPE_P(value, T_STRING) ? string_text(value) : CString(value_to_charp(value));
    if (contains_marker(text)) {
        TRACE(TRACE_INFO, "value_to_CString SRET: %#lx %s", (unsigned long)value, text.c_str());
        trace_hex_dump("value_to_CString SRET", text.c_str(), text.GetLength(),
                       cl_trace_source(__FILE__, __LINE__, "cl_ruby::value_to_CString"));
    }
    return text;
}

int cl_ruby::value_to_int(VALUE value) {
    if (NIL_P(value) || value == Qfalse) return 0;
    if (value == Qtrue) return 1;
    // atoi reads only the leading number: "12abc" gives 12, and "abc" gives 0.
    if (RB_TYPE_P(value, T_STRING)) return atoi(string_chars(value));
    if (FIXNUM_P(value)) return int(integer_low_word(value));
    if (RB_TYPE_P(value, T_BIGNUM)) {
        rb_p_trace("parm", value, __FILE__, __LINE__);
        TRACE(TRACE_REPORT, "Trying to convet BIGNUM to int: %#lx", (unsigned long)value);
        return int(integer_low_word(value));
    }
    long result = 0;
    ruby_protect([&] {
        // Ruby truncates a Float toward zero here, 3.9 to 3, and raises for objects that have no
        // number. The result leaves through the captured variable because the protected block
        // itself returns a VALUE.
        result = rb_num2long(value);
        return Qnil;
    });
    return int(result);
}

double cl_ruby::value_to_double(VALUE value) {
    if (NIL_P(value)) return 0.0;
    if (RB_TYPE_P(value, T_STRING)) return atof(string_chars(value));
    if (RB_FLOAT_TYPE_P(value)) return RFLOAT_VALUE(value);
    if (FIXNUM_P(value)) return double(FIX2LONG(value));
    double result = 0.0;
    ruby_protect([&] {
        result = rb_num2dbl(value);
        return Qnil;
    });
    return result;
}

bool cl_ruby::value_to_bool(VALUE value) {
    if (NIL_P(value) || value == Qfalse) return false;
    if (value == Qtrue) return true;
    // The fraction is cut off before the test, so 0.5 counts as false and -1.5 as true.
    if (RB_FLOAT_TYPE_P(value)) return std::trunc(RFLOAT_VALUE(value)) != 0.0;
    if (FIXNUM_P(value)) return FIX2LONG(value) != 0;
    // Answered here because value_to_int keeps only the low 32 bits, and for 2**64 those are all
    // zero.
    if (RB_TYPE_P(value, T_BIGNUM)) return true;
    // Strings are judged by their leading number, so "2" is true while "0" and "yes" are false.
    return value_to_int(value) != 0;
}

COLORREF cl_ruby::value_to_COLORREF(VALUE value) {
    if (NIL_P(value)) return 0;
    if (RB_TYPE_P(value, T_STRING)) return CString_to_COLORREF(string_chars(value));
    // The integer is taken as a finished colour word, with red in the low byte; its bytes are not
    // reordered.
    if (RB_INTEGER_TYPE_P(value)) return integer_low_word(value);
    if (kind_of(value, get().color_class)) {
        VALUE number = run_func0(value, "to_i");
        return RB_INTEGER_TYPE_P(number) ? integer_low_word(number) : 0;
    }
    unsigned long result = 0;
    ruby_protect([&] {
        result = rb_num2ulong(value);
        return Qnil;
    });
    return COLORREF(result);
}

// Nil comes back as a null pointer, unlike in value_to_charp, so callers can tell nil from an
// empty text. Other objects must convert implicitly through to_str: an Integer raises a TypeError
// instead of being printed.
const char* cl_ruby::value_to_string_ptr(VALUE value) {
    if (NIL_P(value)) return nullptr;
    if (RB_TYPE_P(value, T_STRING)) return string_chars(value);
    VALUE text = Qnil;
    ruby_protect([&] {
        text = rb_str_to_str(value);
        return Qnil;
    });
    return string_chars(text);
}

// Point3d and Vector3d are both accepted, and their coordinates are read through x, y and z.
// Anything else, nil included, is traced and yields a default fpt; this does not raise, so a
// broken chain of host calls can end here.
fpt cl_ruby::value_to_fpt32(VALUE value) {
    cl_ruby& ruby = get();
    if (!kind_of(value, ruby.point3d_class) && !kind_of(value, ruby.vector3d_class)) {
        TRACE(TRACE_DEBUG_ERROR, "pt is not a SketchUp point: %s", class_name(value).c_str());
        return fpt();
    }
    return fpt(value_to_double(run_func0(value, "x")), value_to_double(run_func0(value, "y")),
               value_to_double(run_func0(value, "z")));
}

// Only the low byte decides: 1 and 257 give true, 256 gives false.
VALUE cl_ruby::bool_to_value(int value) { return (value & 0xff) ? Qtrue : Qfalse; }
VALUE cl_ruby::int_to_value(int value) { return INT2NUM(value); }
VALUE cl_ruby::double_to_value(double value) {
    return ruby_protect([&] { return rb_float_new(value); });
}

// The text is made valid UTF-8 first and its length is passed along, so Ruby does not search for a
// terminator. The local copy owns the bytes until Ruby has built its string.
VALUE cl_ruby::CString_to_value(const CString& text) {
    CString valid = valid_utf8(text);
    const char* bytes = valid.c_str();
    long length = valid.GetLength();
    VALUE string = ruby_protect([&] { return rb_utf8_str_new(bytes, length); });
    if (contains_marker(text)) {
        // Reads the bytes back from the new Ruby string, so that the two dumps can be compared.
        CString back = string_bytes(string);
        TRACE(TRACE_INFO, "CString_to_value: %s --> %s", text.c_str(), back.c_str());
        cl_trace_source here(__FILE__, __LINE__, "cl_ruby::CString_to_value");
        trace_hex_dump("CString_to_value SVAL", text.c_str(), text.GetLength(), here);
        trace_hex_dump("CString_to_value SCHK", back.c_str(), back.GetLength(), here);
    }
    return string;
}

void cl_ruby::require_array(VALUE value) {
    if (RB_TYPE_P(value, T_ARRAY)) return;
    throw_ruby_exception(rb_eTypeError,
                         format_text("wrong argument type %s (expected Array)", class_name(value).c_str()));
}

void cl_ruby::require_writers(VALUE object, const char* const* members, int count) {
    CString writers;
    bool complete = true;
    for (int i = 0; i < count; ++i) {
        // The list is completed even after a missing writer, because the message names them all;
        // members x and y give "x=, y=". Only the respond_to? questions stop at the first miss.
        writers += format_text("%s%s=", i ? ", " : "", members[i]);
        if (complete) complete = responds_to(object, rb_intern(format_text("%s=", members[i])));
    }
    if (complete) return;
    throw_ruby_exception(rb_eTypeError, format_text("wrong argument type %s (expected an object with the writers %s)",
                                                    class_name(object).c_str(), writers.c_str()));
}

// A failed lookup becomes nil with a trace rather than a Ruby error, so the library can go on
// without that class.
VALUE cl_ruby::find_class(const char* path) {
    VALUE found = Qnil;
    if (!ruby_try([&] { return rb_path2class(path); }, &found)) {
        TRACE(TRACE_REPORT, "RUBY ERROR: %s", path);
        found = Qnil;
    }
    if (NIL_P(found)) TRACE(TRACE_ERROR, "class_name not found: %s", path);
    return found;
}

// Nil in gives nil out, and so does a method the object lacks, with a trace. This lets callers
// nest calls and test only the final value.
VALUE cl_ruby::run_func0(VALUE object, const char* method_name) {
    if (NIL_P(object)) return Qnil;
    ID method = rb_intern(method_name);
    if (responds_to(object, method)) return ruby_protect([&] { return rb_funcall(object, method, 0); });
    TRACE(TRACE_ERROR, "Cannot run function - not defined: '%s' for %s", method_name, class_name(object).c_str());
    return Qnil;
}

// The default is handed to get_attribute, so the host decides when it applies. For a nil entity
// the result is nil, not the default.
VALUE cl_ruby::get_skp_attribute_value(VALUE entity, const char* dictionary, const char* key, VALUE default_value) {
    if (NIL_P(entity)) {
        TRACE(TRACE_DEBUG_ERROR, "Cannot get attribute from nil VALUE: %s %s", dictionary, key);
        return Qnil;
    }
    static ID get_attribute = rb_intern("get_attribute");
    VALUE dictionary_value = CString_to_value(dictionary);
    VALUE key_value = CString_to_value(key);
    return ruby_protect([&] { return rb_funcall(entity, get_attribute, 3, dictionary_value, key_value, default_value); });
}

VALUE cl_ruby::set_skp_attribute_value(VALUE entity, const char* dictionary, const char* key, VALUE value) {
    if (NIL_P(entity)) {
        TRACE(TRACE_DEBUG_ERROR, "Cannot set attribute on nil VALUE: %s %s", dictionary, key);
        return Qnil;
    }
    static ID set_attribute = rb_intern("set_attribute");
    VALUE dictionary_value = CString_to_value(dictionary);
    VALUE key_value = CString_to_value(key);
    return ruby_protect([&] { return rb_funcall(entity, set_attribute, 3, dictionary_value, key_value, value); });
}

VALUE cl_ruby::delete_skp_attribute_dictionary(VALUE entity, const char* dictionary) {
    static ID attribute_dictionaries = rb_intern("attribute_dictionaries");
    static ID delete_id = rb_intern("delete");
    VALUE name = CString_to_value(dictionary);
    return ruby_protect([&] {
        VALUE dictionaries = rb_funcall(entity, attribute_dictionaries, 0);
        // An entity with no attributes can have nil instead of a dictionary collection; then there
        // is nothing to delete. The caller receives the collection or that nil, not the result of
        // the deletion.
        if (!NIL_P(dictionaries)) rb_funcall(dictionaries, delete_id, 1, name);
        return dictionaries;
    });
}

// The member name becomes a writer call: "width" calls width=. A nil object is skipped silently. A
// missing writer is traced, but the call still goes ahead, leaving the outcome to Ruby's
// method_missing.
void cl_ruby::set_class_member(VALUE object, const char* member, VALUE value) {
    if (NIL_P(object)) return;
    ID writer = rb_intern(format_text("%s=", member));
    if (!responds_to(object, writer)) TRACE(TRACE_REPORT, "Member not found: %s", member);
    ruby_protect([&] { return rb_funcall(object, writer, 1, value); });
}

void cl_ruby::set_class_member_int(VALUE object, const char* member, int value) {
    set_class_member(object, member, int_to_value(value));
}

void cl_ruby::set_class_member_bool(VALUE object, const char* member, bool value) {
    set_class_member(object, member, bool_to_value(value));
}

void cl_ruby::set_class_member_CString(VALUE object, const char* member, const CString& value) {
    set_class_member(object, member, CString_to_value(value));
}

// Uses ruby_try because the name mostly serves messages about other errors; a failure here gives
// "" and does not replace the error being reported.
CString cl_ruby::class_name(VALUE value) {
    VALUE name = Qnil;
    if (!ruby_try([&] { return rb_class_name(rb_obj_class(value)); }, &name) || !RB_TYPE_P(name, T_STRING))
        return "";
    return string_bytes(name);
}

CString cl_ruby::describe_value(VALUE value) {
    CString text;
    VALUE shown = Qnil;
    if (ruby_try([&] { return rb_obj_as_string(value); }, &shown) && RB_TYPE_P(shown, T_STRING))
        text = string_bytes(shown);
    // Shows the text, the class and the raw VALUE in hex and decimal. The Integer 5 is stored as 2
    // * 5 + 1, so it reads "'5' (Integer 0xb 11)".
    return format_text("'%s' (%s %#lx %ld)", text.c_str(), class_name(value).c_str(), (unsigned long)value,
                       (long)value);
}

void cl_ruby::rb_p_trace(const char* label, VALUE value, const char* file, int line) {
    // Leaving early matters because describing a value can run the object's own to_s.
    if (!tracing_enabled()) return;
    cl_trace(file, line, "cl_ruby::rb_p_trace", TRACE_INFO).print("RB_P: %s: %s", label, describe_value(value).c_str());
}

bool cl_ruby::puts(const char* text) {
    static ID puts_id = rb_intern("puts");
    CString line = valid_utf8(text);
    const char* bytes = line.c_str();
    long length = line.GetLength();
    // The Ruby string is created inside the guarded block, so an error while allocating it also
    // ends as false.
    return ruby_try([&] { return rb_funcall(rb_mKernel, puts_id, 1, rb_utf8_str_new(bytes, length)); });
}

CString cl_ruby::to_ansi(VALUE value) { return value_to_CString(value); }

CString cl_ruby::get_sketchup_version() {
    VALUE sketchup = get().sketchup_module;
    CString version = value_to_CString(run_func0(sketchup, "version"));
    // Asking responds_to first avoids the error trace that run_func0 writes for a missing method.
    // Only a real true adds the suffix.
    if (!NIL_P(sketchup) && responds_to(sketchup, rb_intern("is_pro?")) && run_func0(sketchup, "is_pro?") == Qtrue)
        version += " Pro";
    return version;
}

VALUE cl_ruby::get_active_model() { return run_func0(get().sketchup_module, "active_model"); }

// Without a model, view or camera, nil runs down the chain and value_to_fpt32 returns its default.
fpt cl_ruby::get_camera_direction() {
    VALUE camera = run_func0(run_func0(get_active_model(), "active_view"), "camera");
    return value_to_fpt32(run_func0(camera, "direction"));
}

fpt cl_ruby::get_camera_up() {
    VALUE camera = run_func0(run_func0(get_active_model(), "active_view"), "camera");
    return value_to_fpt32(run_func0(camera, "up"));
}

VALUE cl_ruby::get_rendering_options() {
    VALUE model = get_active_model();
    if (NIL_P(model)) return Qnil;
    static ID rendering_options = rb_intern("rendering_options");
    return ruby_protect([&] { return rb_funcall(model, rendering_options, 0); });
}

COLORREF cl_ruby::get_rendering_option_COLORREF(const char* key, COLORREF default_value) {
    VALUE options = get_rendering_options();
    if (NIL_P(options)) return default_value;
    static ID element = rb_intern("[]");
    VALUE key_value = CString_to_value(key);
    VALUE colour = ruby_protect([&] { return rb_funcall(options, element, 1, key_value); });
    // Nil must be caught before the conversion, which would turn it into 0, that is black, and
    // hide the default.
    return NIL_P(colour) ? default_value : value_to_COLORREF(colour);
}

void cl_ruby::get_viewport_size(int& width, int& height) {
    // Zeroed first, so both outputs are defined when there is no view to ask.
    width = height = 0;
    VALUE view = run_func0(get_active_model(), "active_view");
    if (NIL_P(view)) return;
    width = value_to_int(run_func0(view, "vpwidth"));
    height = value_to_int(run_func0(view, "vpheight"));
}

CString cl_ruby::get_model_path() {
    VALUE path = run_func0(get_active_model(), "path");
    return NIL_P(path) ? CString() : value_to_CString(path);
}

COLORREF CString_to_COLORREF(const char* text) {
    if (!text) return 0;
    if (text[0] != '#') return COLORREF(strtoul(text, nullptr, 10));
    size_t length = strlen(text);
    auto byte_at = [&](size_t at) -> COLORREF {
        // A pair that runs past the end counts as 0, so "#ff" is pure red and "#f" is black.
        if (at + 2 > length) return 0;
        char pair[3] = {text[at], text[at + 1], 0};
        return COLORREF(strtoul(pair, nullptr, 16) & 0xff);
    };
    // Red comes first in the text but goes into the low byte: "#ff8000" gives 255 + 128 * 256 + 0
    // = 33023, or 0x0080ff.
    return byte_at(1) + byte_at(3) * 256 + byte_at(5) * 65536;
}
