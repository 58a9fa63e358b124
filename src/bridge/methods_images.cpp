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

// The kind of the result decides the Ruby class the script receives. For an image 800 wide and 600
// high, "width" gives the Integer 800 and "height_to_width" the Float 0.75.
VALUE dll_call_get_image_data(VALUE, VALUE path, VALUE query) {
    return dll_frame(SEXT_PLACE(dll_call_get_image_data), [&] {
        image_data_result result = get_image_data(text_of(path), text_of(query));
        if (result.kind == image_data_result::integer) return cl_ruby::int_to_value(result.integer_value);
        if (result.kind == image_data_result::real) return cl_ruby::double_to_value(result.real_value);
        // One nil covers both an unknown query and an unreadable image. A script that must tell
        // them apart has to rely on the reported message.
        return Qnil;
    });
}

// Hands six numbers back by calling writer methods on an object that the script supplies. The
// receiver is checked before the image is read, so an unsuitable one raises an error without any
// file access and without being half filled.
VALUE dll_call_get_image_size(VALUE, VALUE path, VALUE receiver) {
    // The order must match the values array below, because the loop pairs the two by index. A
    // further member also means changing the count 6 in the check and in the loop.
    static const char* const members[] = {"width", "height", "xmin", "ymin", "xmax", "ymax"};
    return dll_frame(SEXT_PLACE(dll_call_get_image_size), [&] {
        // nil receives nothing; any other receiver must take every member.
        if (!NIL_P(receiver)) cl_ruby::require_writers(receiver, members, 6);
        image_size_result size;
        // Returns before any writer is called, so a receiver keeps its old values when the image
        // cannot be read.
        if (!get_image_size(text_of(path), size)) return Qfalse;
        // A wholly white image of 100 x 50 gives width 100, height 50, xmin 99, ymin 49, xmax 0
        // and ymax 0. A script can therefore recognise an image without content by xmin being
        // greater than xmax.
        const int values[] = {size.width, size.height, size.min_x, size.min_y, size.max_x, size.max_y};
        // The loop also runs for a nil receiver, which skipped the check above.
        for (int i = 0; i < 6; ++i) cl_ruby::set_class_member_int(receiver, members[i], values[i]);
        return Qtrue;
    });
}

VALUE dll_call_adjust_illumination(VALUE, VALUE source, VALUE destination) {
    return dll_frame(SEXT_PLACE(dll_call_adjust_illumination), [&] {
        // Both conversions may stand in one argument list because each text_of call finishes its
        // copy before the other begins. With plain value_to_charp, two numbers such as 12 and 34
        // could end up as two pointers to the same buffer, both reading the later text.
        return cl_ruby::bool_to_value(adjust_illumination(text_of(source), text_of(destination)));
    });
}

VALUE dll_call_trim_alpha(VALUE, VALUE source, VALUE destination) {
    // The false result does not separate its causes: an unreadable source, a failed write and an
    // image without transparent pixels look alike to the script.
    return dll_frame(SEXT_PLACE(dll_call_trim_alpha),
                     [&] { return cl_ruby::bool_to_value(trim_alpha(text_of(source), text_of(destination))); });
}

VALUE dll_call_make_alpha(VALUE, VALUE source, VALUE destination, VALUE crop, VALUE key) {
    return dll_frame(SEXT_PLACE(dll_call_make_alpha), [&] {
        // All arguments are converted before the image work starts, so a bad crop or key value
        // fails before a file is read or written.
        CString source_path = text_of(source);
        CString destination_path = text_of(destination);
        bool crop_flag = cl_ruby::value_to_bool(crop);
        // A COLORREF holds red in the low byte, the reverse of the written form. The text
        // "#ff8000" becomes 0x0080ff, so a script that passes a number must give 33023 for the
        // same orange.
        COLORREF key_colour = cl_ruby::value_to_COLORREF(key);
        return cl_ruby::bool_to_value(make_alpha(source_path, destination_path, crop_flag, key_colour));
    });
}

// The two sources are not interchangeable. The first is searched for the key colour and the second
// supplies the pixels where they differ, so swapping them changes the result.
VALUE dll_call_make_alpha2(VALUE, VALUE first, VALUE second, VALUE destination, VALUE crop, VALUE key) {
    return dll_frame(SEXT_PLACE(dll_call_make_alpha2), [&] {
        CString first_path = text_of(first);
        CString second_path = text_of(second);
        CString destination_path = text_of(destination);
        bool crop_flag = cl_ruby::value_to_bool(crop);
        COLORREF key_colour = cl_ruby::value_to_COLORREF(key);
        // The size comparison happens inside this call, so two renderings of different size give
        // false and not a Ruby error.
        return cl_ruby::bool_to_value(make_alpha2(first_path, second_path, destination_path, crop_flag, key_colour));
    });
}

// The mode is passed on as text and not checked here; a misspelt mode is not refused but blends
// linearly. The result can be smaller than the source: 257 x 256 becomes 256 x 256, since an odd
// last column is dropped.
VALUE dll_call_make_tileable(VALUE, VALUE source, VALUE destination, VALUE mode) {
    return dll_frame(SEXT_PLACE(dll_call_make_tileable), [&] {
        CString source_path = text_of(source);
        CString destination_path = text_of(destination);
        CString mode_text = text_of(mode);
        return cl_ruby::bool_to_value(make_tileable(source_path, destination_path, mode_text));
    });
}

// Besides writing the file, this leaves the written size behind for dll_call_make_bump_map, so the
// order in which a script calls the two matters.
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

// Depends on an earlier dll_call_trim_image, whose size is handed to the tool. Trimming another
// image in between changes that size, so trim the input last before calling this.
VALUE dll_call_make_bump_map(VALUE, VALUE input, VALUE bump_map) {
    return dll_frame(SEXT_PLACE(dll_call_make_bump_map), [&] {
        // The conversion yields a CString here and not a pointer into the shared number buffer, so
        // text_of is not needed.
        CString input_path = cl_ruby::value_to_CString(input);
        CString bump_map_path = cl_ruby::value_to_CString(bump_map);
        // Blocks the calling script until the tool has ended. True means that it ran to its end,
        // not that it wrote a usable bump map.
        return cl_ruby::bool_to_value(make_bump_map(input_path, bump_map_path));
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_get_image_data, dll_call_get_image_data, "path, query",
                    "Integer for \"width\" and \"height\", Float for \"height_to_width\"; `nil` for another query "
                    "or an image that cannot be read (reported)",
                    "Measures an image file. The query is compared exactly (\"Width\" gives `nil`).");
REGISTER_DLL_METHOD(dll_call_get_image_size, dll_call_get_image_size, "path, receiver",
                    "`true`; `false` when the image cannot be read (reported)",
                    "Calls `width=`, `height=`, `xmin=`, `ymin=`, `xmax=` and `ymax=` of `receiver` with the image's "
                    "size and the box of its pixels that are not pure white (#ffffff). An image without such pixels "
                    "gives xmin = width - 1, ymin = height - 1, xmax = ymax = 0. `receiver` must have all six "
                    "writers (a TypeError names them otherwise); `nil` receives nothing.");
REGISTER_DLL_METHOD(dll_call_adjust_illumination, dll_call_adjust_illumination, "source, destination",
                    "`true`; `false` when the source cannot be read or the result not written (reported)",
                    "Levels a brightness gradient that runs from left to right: fits a straight line to the average "
                    "lightness of each column and shifts every pixel's lightness against it, keeping hue, saturation "
                    "and alpha. Writes a PNG file, whatever the destination's extension.");
REGISTER_DLL_METHOD(dll_call_trim_alpha, dll_call_trim_alpha, "source, destination",
                    "`true`; `false` when the source cannot be read or the result not written (reported)",
                    "Crops a 32-bit image to the box of its fully transparent pixels (alpha 0) and writes it as a "
                    "PNG file with alpha. An image without alpha has no such pixels: nothing is written and the "
                    "result is `false`.");
REGISTER_DLL_METHOD(dll_call_make_alpha, dll_call_make_alpha, "source, destination, crop, key",
                    "`true`; `false` when the source cannot be read or the result not written (reported)",
                    "Makes the key colour transparent: key pixels become (150, 255, 150) with alpha 0, all others "
                    "keep their colour with alpha 255. With `crop` the result is cut to the box of the pixels that "
                    "are not the key. `key` is a colour word (red in the low byte), a \"#rrggbb\" text or a "
                    "Sketchup::Color. Writes a PNG file.");
REGISTER_DLL_METHOD(dll_call_make_alpha2, dll_call_make_alpha2, "first, second, destination, crop, key",
                    "`true`; `false` when an image cannot be read, the two differ in size, or the result is not "
                    "written (reported)",
                    "Cuts an object out of two renderings of one scene: where the first image has the key colour "
                    "the result is transparent (150, 255, 150, alpha 0); where both images agree the pixel is opaque; "
                    "where they differ the second image's pixel is taken with alpha 100. `crop` as for "
                    "`dll_call_make_alpha`. Writes a PNG file.");
REGISTER_DLL_METHOD(dll_call_make_tileable, dll_call_make_tileable, "source, destination, mode",
                    "`true`; `false` when the source cannot be read, is smaller than 2 x 2 or the result is not "
                    "written (reported)",
                    "Makes a texture that repeats without seams by blending the image with a copy shifted by half "
                    "its size; mode \"r\" blends radially, any other text linearly. An odd last row or column is "
                    "dropped. The format follows the destination's extension; the work images go to the temporary "
                    "folder.");
REGISTER_DLL_METHOD(dll_call_trim_image, dll_call_trim_image, "source, destination",
                    "`true`; `false` when the source cannot be read, is all white, or the result is not written "
                    "(reported)",
                    "Crops the image to the box of its pixels that are not pure white (#ffffff; near-white counts "
                    "as content) and writes it without alpha in the format the destination's extension names. The "
                    "size written is kept for `dll_call_make_bump_map`.");
REGISTER_DLL_METHOD(dll_call_get_skp_thumbnail, dll_call_get_skp_thumbnail, "model, image, width, height", "`false`",
                    "Would write the shell's thumbnail of a model file; no thumbnail provider is available here, so "
                    "nothing is written.");
REGISTER_DLL_METHOD(dll_call_make_bump_map, dll_call_make_bump_map, "input, bump_map",
                    "`true` once the tool has ended; `false` when no image was trimmed yet or the tool cannot be "
                    "started (reported)",
                    "Runs the external tool `bumpmap/BumpMapTool.exe` of the install folder on `input` with the size "
                    "of the last `dll_call_trim_image` and waits for it to end; the tool writes `bump_map`.");
