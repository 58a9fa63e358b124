// cl_ruby: conversion between Ruby values and the library's types, the cache of the
// host's Ruby classes, and the calls the library makes on the host's objects.
#pragma once

#include "bridge/ruby_compat.h"
#include "core/fpt.h"
#include "platform/cstring.h"
#include "platform/win_types.h"

class cl_ruby {
public:
    // The one instance; its class cache is filled by build_class_cache.
    static cl_ruby& get();
    void build_class_cache();

    // Ruby values to the library's types. Conversions that the interpreter refuses
    // (false to a number, say) raise its own error, which reaches the script. Texts
    // come out as valid UTF-8: a String in another encoding is converted, bytes that
    // are not UTF-8 are replaced, and a NUL character stops the call (an error of
    // type 4 naming the method, then an ArgumentError for the script).
    static const char* value_to_charp(VALUE value);
    static CString value_to_CString(VALUE value);
    static int value_to_int(VALUE value);
    static double value_to_double(VALUE value);
    static bool value_to_bool(VALUE value);
    static COLORREF value_to_COLORREF(VALUE value);
    static const char* value_to_string_ptr(VALUE value);
    static fpt value_to_fpt32(VALUE value);

    // The library's types to Ruby values; texts become valid UTF-8 Strings.
    static VALUE bool_to_value(int value);
    static VALUE int_to_value(int value);
    static VALUE double_to_value(double value);
    static VALUE CString_to_value(const CString& text);

    // Arguments that the library fills: a TypeError (raised by the method frame) for a
    // value of another kind.
    static void require_array(VALUE value);
    static void require_writers(VALUE object, const char* const* members, int count);

    static VALUE find_class(const char* path);
    static VALUE run_func0(VALUE object, const char* method_name);

    static VALUE get_skp_attribute_value(VALUE entity, const char* dictionary, const char* key, VALUE default_value);
    static VALUE set_skp_attribute_value(VALUE entity, const char* dictionary, const char* key, VALUE value);
    static VALUE delete_skp_attribute_dictionary(VALUE entity, const char* dictionary);

    static void set_class_member(VALUE object, const char* member, VALUE value);
    static void set_class_member_int(VALUE object, const char* member, int value);
    static void set_class_member_bool(VALUE object, const char* member, bool value);
    static void set_class_member_CString(VALUE object, const char* member, const CString& value);

    static CString class_name(VALUE value);
    static CString describe_value(VALUE value);
    static void rb_p_trace(const char* label, VALUE value, const char* file, int line);
    // Prints a line on the Ruby console; false when that failed.
    static bool puts(const char* text);
    // The text of an attribute string read from the model. It stays UTF-8: the
    // library's texts are UTF-8 throughout, so nothing of it is cut away.
    static CString to_ansi(VALUE value);

    // Queries on the host's objects, each a chain of calls from the Sketchup module.
    static CString get_sketchup_version();
    static VALUE get_active_model();
    static fpt get_camera_direction();
    static fpt get_camera_up();
    static VALUE get_rendering_options();
    static COLORREF get_rendering_option_COLORREF(const char* key, COLORREF default_value);
    static void get_viewport_size(int& width, int& height);
    static CString get_model_path();

    VALUE sketchup_module = Qnil;
    ID id_new = 0;
    ID id_to_s = 0;
    VALUE point3d_class = Qnil;
    VALUE vector3d_class = Qnil;
    VALUE face_class = Qnil;
    VALUE edge_class = Qnil;
    VALUE color_class = Qnil;

private:
    cl_ruby() = default;
    bool cache_built_ = false;
};

// "#rrggbb" (red first) or a decimal number to a colour word with red in the low byte.
COLORREF CString_to_COLORREF(const char* text);

inline double value_to_double(VALUE value) { return cl_ruby::value_to_double(value); }
inline const char* value_to_string_ptr(VALUE value) { return cl_ruby::value_to_string_ptr(value); }
inline VALUE bool_to_value(int value) { return cl_ruby::bool_to_value(value); }
inline VALUE int_to_value(int value) { return cl_ruby::int_to_value(value); }
inline VALUE double_to_value(double value) { return cl_ruby::double_to_value(value); }
