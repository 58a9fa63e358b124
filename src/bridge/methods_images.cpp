// The image methods for the scripts: conversions of the arguments and results around
// the image operations.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "image/bump_map.h"
#include "image/image_operations.h"
#include "image/model_thumbnails.h"
#include "platform/cstring.h"

namespace {

// Paths are copied at once: the conversions of numbers share one text buffer.
CString text_of(VALUE value) { return cl_ruby::value_to_charp(value); }

VALUE dll_call_get_image_data(VALUE, VALUE path, VALUE query) {
    return dll_frame(SEXT_PLACE(dll_call_get_image_data), [&] {
        image_data_result result = get_image_data(text_of(path), text_of(query));
        if (result.kind == image_data_result::integer) return cl_ruby::int_to_value(result.integer_value);
        if (result.kind == image_data_result::real) return cl_ruby::double_to_value(result.real_value);
        return Qnil;
    });
}

VALUE dll_call_get_image_size(VALUE, VALUE path, VALUE receiver) {
    static const char* const members[] = {"width", "height", "xmin", "ymin", "xmax", "ymax"};
    return dll_frame(SEXT_PLACE(dll_call_get_image_size), [&] {
        // nil receives nothing; any other receiver must take every member.
        if (!NIL_P(receiver)) cl_ruby::require_writers(receiver, members, 6);
        image_size_result size;
        if (!get_image_size(text_of(path), size)) return Qfalse;
        const int values[] = {size.width, size.height, size.min_x, size.min_y, size.max_x, size.max_y};
        for (int i = 0; i < 6; ++i) cl_ruby::set_class_member_int(receiver, members[i], values[i]);
        return Qtrue;
    });
}

VALUE dll_call_adjust_illumination(VALUE, VALUE source, VALUE destination) {
    return dll_frame(SEXT_PLACE(dll_call_adjust_illumination), [&] {
        return cl_ruby::bool_to_value(adjust_illumination(text_of(source), text_of(destination)));
    });
}

VALUE dll_call_trim_alpha(VALUE, VALUE source, VALUE destination) {
    return dll_frame(SEXT_PLACE(dll_call_trim_alpha),
                     [&] { return cl_ruby::bool_to_value(trim_alpha(text_of(source), text_of(destination))); });
}

VALUE dll_call_make_alpha(VALUE, VALUE source, VALUE destination, VALUE crop, VALUE key) {
    return dll_frame(SEXT_PLACE(dll_call_make_alpha), [&] {
        CString source_path = text_of(source);
        CString destination_path = text_of(destination);
        bool crop_flag = cl_ruby::value_to_bool(crop);
        COLORREF key_colour = cl_ruby::value_to_COLORREF(key);
        return cl_ruby::bool_to_value(make_alpha(source_path, destination_path, crop_flag, key_colour));
    });
}

VALUE dll_call_make_alpha2(VALUE, VALUE first, VALUE second, VALUE destination, VALUE crop, VALUE key) {
    return dll_frame(SEXT_PLACE(dll_call_make_alpha2), [&] {
        CString first_path = text_of(first);
        CString second_path = text_of(second);
        CString destination_path = text_of(destination);
        bool crop_flag = cl_ruby::value_to_bool(crop);
        COLORREF key_colour = cl_ruby::value_to_COLORREF(key);
        return cl_ruby::bool_to_value(make_alpha2(first_path, second_path, destination_path, crop_flag, key_colour));
    });
}

VALUE dll_call_make_tileable(VALUE, VALUE source, VALUE destination, VALUE mode) {
    return dll_frame(SEXT_PLACE(dll_call_make_tileable), [&] {
        CString source_path = text_of(source);
        CString destination_path = text_of(destination);
        CString mode_text = text_of(mode);
        return cl_ruby::bool_to_value(make_tileable(source_path, destination_path, mode_text));
    });
}

VALUE dll_call_trim_image(VALUE, VALUE source, VALUE destination) {
    return dll_frame(SEXT_PLACE(dll_call_trim_image),
                     [&] { return cl_ruby::bool_to_value(trim_image(text_of(source), text_of(destination))); });
}

VALUE dll_call_get_skp_thumbnail(VALUE, VALUE model_path, VALUE image_path, VALUE width, VALUE height) {
    return dll_frame(SEXT_PLACE(dll_call_get_skp_thumbnail), [&] {
        CString model = cl_ruby::value_to_CString(model_path);
        CString image = cl_ruby::value_to_CString(image_path);
        write_skp_thumbnail(model, image, cl_ruby::value_to_int(width), cl_ruby::value_to_int(height));
        return Qfalse;
    });
}

VALUE dll_call_make_bump_map(VALUE, VALUE input, VALUE bump_map) {
    return dll_frame(SEXT_PLACE(dll_call_make_bump_map), [&] {
        CString input_path = cl_ruby::value_to_CString(input);
        CString bump_map_path = cl_ruby::value_to_CString(bump_map);
        return cl_ruby::bool_to_value(make_bump_map(input_path, bump_map_path));
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_get_image_data, dll_call_get_image_data);
REGISTER_DLL_METHOD(dll_call_get_image_size, dll_call_get_image_size);
REGISTER_DLL_METHOD(dll_call_adjust_illumination, dll_call_adjust_illumination);
REGISTER_DLL_METHOD(dll_call_trim_alpha, dll_call_trim_alpha);
REGISTER_DLL_METHOD(dll_call_make_alpha, dll_call_make_alpha);
REGISTER_DLL_METHOD(dll_call_make_alpha2, dll_call_make_alpha2);
REGISTER_DLL_METHOD(dll_call_make_tileable, dll_call_make_tileable);
REGISTER_DLL_METHOD(dll_call_trim_image, dll_call_trim_image);
REGISTER_DLL_METHOD(dll_call_get_skp_thumbnail, dll_call_get_skp_thumbnail);
REGISTER_DLL_METHOD(dll_call_make_bump_map, dll_call_make_bump_map);
