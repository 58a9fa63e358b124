// PNG through libpng. libpng reports errors by a long jump back to the setjmp of the
// calling function; no C++ object is created between the setjmp and the library calls.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/image_kit.h"

namespace {

struct png_memory {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    std::vector<uint8_t>* out = nullptr;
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

void write_bytes(png_structp png, png_bytep source, png_size_t length) {
    auto* memory = static_cast<png_memory*>(png_get_io_ptr(png));
    memory->out->insert(memory->out->end(), source, source + length);
}

void flush_bytes(png_structp) {}

// Sets the transformations and creates the bitmap for the image's colour type.
// Palette images without transparency stay 8-bit; everything else becomes 24 or 32 bits.
bool prepare_read(png_structp png, png_infop info, kit_bitmap& image) {
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colour_type = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (width > 0x7fffffff || height > 0x7fffffff) return false;

    if (depth == 16) png_set_strip_16(png);
    png_set_interlace_handling(png);
    if (colour_type == PNG_COLOR_TYPE_PALETTE && !transparency) {
        if (depth < 8) png_set_packing(png);
        png_read_update_info(png, info);
        if (!image.create(int(width), int(height), 8)) return false;
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        image.palette.assign(256, kit_rgbquad{});
        for (int i = 0; i < count && i < 256; ++i)
            image.palette[i] = kit_rgbquad{entries[i].blue, entries[i].green, entries[i].red, 255};
        return true;
    }
    png_set_expand(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    bool alpha = transparency || (colour_type & PNG_COLOR_MASK_ALPHA) != 0;
    png_read_update_info(png, info);
    if (!image.create(int(width), int(height), alpha ? 32 : 24)) return false;
    image.alpha = alpha;
    return png_get_rowbytes(png, info) <= size_t(image.pitch());
}

// The steps that libpng may leave by its long jump: only C calls and functions that
// create no objects with destructors run between each setjmp and its return.
__attribute__((noinline)) bool read_header(png_structp png, png_infop info, png_memory* memory, kit_bitmap* image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, memory, read_bytes);
    png_read_info(png, info);
    if (!prepare_read(png, info, *image)) png_error(png, "the image size is not supported");
    return true;
}

__attribute__((noinline)) bool read_rows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

__attribute__((noinline)) bool write_all(png_structp png, png_infop info, png_memory* memory, const kit_bitmap* image,
                                         png_bytep* rows, png_colorp entries, int entry_count) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, memory, write_bytes, flush_bytes);
    int bits = image->bit_count();
    int colour_type = bits == 8 ? PNG_COLOR_TYPE_PALETTE
                      : bits == 32 && image->alpha ? PNG_COLOR_TYPE_RGB_ALPHA
                                                   : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(image->width()), png_uint_32(image->height()), 8, colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (bits == 8) png_set_PLTE(png, info, entries, entry_count);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    if (bits != 8) png_set_bgr(png);
    if (bits == 32 && !image->alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool decode_png(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    png_memory memory;
    memory.data = data;
    memory.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &memory, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool done = info && read_header(png, info, &memory, &image);
    if (done) {
        std::vector<png_bytep> rows(size_t(image.height()));
        for (int y = 0; y < image.height(); ++y) rows[size_t(y)] = image.row(y);
        done = read_rows(png, rows.data());
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!done) {
        error = CString("PNG: ") + (*memory.message ? memory.message : "out of memory");
        image.clear();
    }
    return done;
}

bool encode_png(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error) {
    png_memory memory;
    memory.out = &out;
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) rows[size_t(y)] = const_cast<png_bytep>(image.row(y));
    std::vector<png_color> entries(image.palette.size() > 256 ? 256 : image.palette.size());
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = png_color{image.palette[i].red, image.palette[i].green, image.palette[i].blue};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &memory, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool done = info && write_all(png, info, &memory, &image, rows.data(), entries.data(), int(entries.size()));
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!done) {
        error = CString("PNG: ") + (*memory.message ? memory.message : "out of memory");
        out.clear();
    }
    return done;
}
