// Reading PNG through libpng (writing: image_codecs_png_writer.cpp). libpng reports
// errors by a long jump back to the setjmp of the calling function; no C++ object is
// created between the setjmp and the library calls.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/image_codecs_png.h"
#include "platform/image_kit.h"

namespace {

struct png_memory {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    char message[256] = "";
};

void on_error(png_structp png, png_const_charp message) {
    auto* memory = static_cast<png_memory*>(png_get_error_ptr(png));
    snprintf(memory->message, sizeof memory->message, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep target, png_size_t length) {
    auto* memory = static_cast<png_memory*>(png_get_io_ptr(png));
    if (length > memory->size - memory->position) png_error(png, "the file is cut short");
    memcpy(target, memory->data + memory->position, length);
    memory->position += length;
}

// The read structure with its info, destroyed on every path.
struct png_handles {
    explicit png_handles(png_memory& memory) {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &memory, on_error, on_warning);
        info = png ? png_create_info_struct(png) : nullptr;
    }
    ~png_handles() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    png_handles(const png_handles&) = delete;
    png_handles& operator=(const png_handles&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool data_can_fill(png_structp png, png_infop info, size_t file_size) {
    size_t row_bytes = png_get_rowbytes(png, info);
    size_t height = png_get_image_height(png, info);
    return (row_bytes + 1) <= (file_size * png_deflate_ratio + 65536) / height;
}

// Sets the transformations and begins the bitmap for the image's colour type. Palette
// images without transparency stay 8-bit; everything else becomes 24 or 32 bits.
// 16-bit samples are read as they are and cut to 8 bits afterwards (see narrow_row).
bool prepare_read(png_structp png, png_infop info, size_t file_size, kit_bitmap& image) {
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colour_type = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (width > 0x7fffffff || height > 0x7fffffff || !data_can_fill(png, info, file_size)) return false;
    bool interlaced = png_set_interlace_handling(png) > 1;
    // Interlaced rows are filled in passes, so the whole bitmap is needed from the start.
    size_t plausible = interlaced ? SIZE_MAX : file_size * 64;

    if (depth == 16) png_set_swap(png);
    if (colour_type == PNG_COLOR_TYPE_PALETTE && !transparency) {
        if (depth < 8) png_set_packing(png);
        png_read_update_info(png, info);
        if (!image.begin_rows(int(width), int(height), 8, plausible)) return false;
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        image.palette.assign(256, kit_rgbquad{});
        for (int i = 0; i < count && i < 256; ++i)
            image.palette[i] = kit_rgbquad{entries[i].blue, entries[i].green, entries[i].red, 255};
        return png_get_rowbytes(png, info) <= image.row_bytes();
    }
    png_set_expand(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    bool alpha = transparency || (colour_type & PNG_COLOR_MASK_ALPHA) != 0;
    png_read_update_info(png, info);
    if (!image.begin_rows(int(width), int(height), alpha ? 32 : 24, plausible)) return false;
    image.alpha = alpha;
    size_t samples = (alpha ? 4 : 3) * size_t(width);
    return png_get_rowbytes(png, info) == samples * (depth == 16 ? 2 : 1);
}

// A row of 16-bit samples as 8-bit ones the way ImageMagick reduces them: a colour is
// divided by 257 and rounded down, an alpha value (the fourth of four samples) rounded up.
void narrow_row(const uint8_t* wide, size_t samples, bool alpha, uint8_t* target) {
    for (size_t i = 0; i < samples; ++i) {
        uint16_t value;
        memcpy(&value, wide + 2 * i, 2);
        target[i] = narrow_sample(value, alpha && i % 4 == 3);
    }
}

// The steps that libpng may leave by its long jump: only C calls and functions that
// create no objects with destructors run between each setjmp and its return.
__attribute__((noinline)) bool read_header(png_structp png, png_infop info, png_memory* memory, kit_bitmap* image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, memory, read_bytes);
    png_read_info(png, info);
    if (!prepare_read(png, info, memory->size, *image)) png_error(png, "the image size is not supported");
    return true;
}

// Rows are reached one by one, so memory grows only with data that decodes. Interlaced
// images make one pass over every row per interlace pass. 16-bit rows decode into wide,
// one row of them, or every row for an interlaced image.
__attribute__((noinline)) bool read_rows(png_structp png, png_infop info, kit_bitmap* image, uint8_t* wide) {
    if (setjmp(png_jmpbuf(png))) return false;
    bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    size_t row_bytes = png_get_rowbytes(png, info);
    int passes = interlaced ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < image->height(); ++y) {
            uint8_t* row = image->reach_row(y);
            if (!row) png_error(png, "out of memory");
            if (!wide) {
                png_read_row(png, row, nullptr);
                continue;
            }
            uint8_t* wide_row = wide + (interlaced ? size_t(y) * row_bytes : 0);
            png_read_row(png, wide_row, nullptr);
            if (pass == passes - 1) narrow_row(wide_row, row_bytes / 2, image->bit_count() == 32, row);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool decode_png(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    if (decode_png_quickly(data, size, image)) return true;
    image.clear();
    png_memory memory;
    memory.data = data;
    memory.size = size;
    bool done = false;
    {
        png_handles handles(memory);
        done = handles.info && read_header(handles.png, handles.info, &memory, &image);
        std::vector<uint8_t> wide;
        if (done && png_get_bit_depth(handles.png, handles.info) == 16) {
            bool interlaced = png_get_interlace_type(handles.png, handles.info) != PNG_INTERLACE_NONE;
            wide.resize(png_get_rowbytes(handles.png, handles.info) * (interlaced ? size_t(image.height()) : 1));
        }
        done = done && read_rows(handles.png, handles.info, &image, wide.empty() ? nullptr : wide.data());
    }
    if (!done) {
        error = CString("PNG: ") + (*memory.message ? memory.message : "out of memory");
        image.clear();
    }
    return done;
}
