// JPEG through libjpeg. Errors long-jump back to the setjmp of the calling function;
// a warning that data is missing or damaged counts as an error, so a cut file fails.
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <climits>
#include <csetjmp>

#include "platform/image_kit.h"

namespace {

struct jpeg_failure {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
};

void on_error(j_common_ptr info) {
    auto* failure = reinterpret_cast<jpeg_failure*>(info->err);
    info->err->format_message(info, failure->message);
    longjmp(failure->jump, 1);
}

void on_message(j_common_ptr info, int level) {
    if (level < 0) on_error(info);
}

void install_errors(jpeg_failure& failure) {
    jpeg_std_error(&failure.manager);
    failure.manager.error_exit = on_error;
    failure.manager.emit_message = on_message;
}

[[noreturn]] void refuse(j_common_ptr info, const char* reason) {
    auto* failure = reinterpret_cast<jpeg_failure*>(info->err);
    snprintf(failure->message, sizeof failure->message, "%s", reason);
    longjmp(failure->jump, 1);
}

// Each coded 8 x 8 block takes at least one bit of the file, so the blocks a file can
// describe, and the memory for them, are bounded by its length.
const size_t bytes_per_block_of_memory = 128;
const size_t blocks_per_file_byte = 8;

// The steps that libjpeg may leave by its long jump: only C calls and functions that
// create no objects with destructors run between each setjmp and its return. Rows are
// reached one by one, so a file that ends early costs only the rows it described.
__attribute__((noinline)) bool read_all(jpeg_decompress_struct* info, jpeg_failure* failure, const uint8_t* data,
                                        size_t size, kit_bitmap* image) {
    if (setjmp(failure->jump)) return false;
    jpeg_create_decompress(info);
    if (size == 0) refuse(j_common_ptr(info), "the file is empty");
    // Progressive files keep every block in memory; libjpeg stops with an error rather
    // than take more than the file can describe.
    info->mem->max_memory_to_use = long(std::min<size_t>(size_t(LONG_MAX / 2),
                                                        size * blocks_per_file_byte * bytes_per_block_of_memory + (8 << 20)));
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK)
        refuse(j_common_ptr(info), "CMYK images are not supported");
    info->out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(info);
    if (info->output_components != 3 ||
        !image->begin_rows(int(info->output_width), int(info->output_height), 24, size * 64))
        refuse(j_common_ptr(info), "the image size is not supported");
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image->reach_row(int(info->output_scanline));
        if (!row) refuse(j_common_ptr(info), "out of memory");
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

__attribute__((noinline)) bool write_all(jpeg_compress_struct* info, jpeg_failure* failure, const kit_bitmap* image,
                                         uint8_t* line, unsigned char** buffer, unsigned long* length) {
    if (setjmp(failure->jump)) return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, buffer, length);
    info->image_width = JDIMENSION(image->width());
    info->image_height = JDIMENSION(image->height());
    // 24 and 32-bit rows go to libjpeg as they are; palette rows are looked up first.
    bool palette = image->bit_count() == 8;
    info->input_components = image->bit_count() == 32 ? 4 : 3;
    info->in_color_space = image->bit_count() == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, 90, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        int y = int(info->next_scanline);
        JSAMPROW row = const_cast<JSAMPROW>(image->row(y));
        if (palette) {
            for (int x = 0; x < image->width(); ++x) {
                kit_rgbquad colour = image->get_pixel(x, y);
                line[3 * x] = colour.blue;
                line[3 * x + 1] = colour.green;
                line[3 * x + 2] = colour.red;
            }
            row = line;
        }
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace

bool decode_jpeg(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    jpeg_failure failure;
    install_errors(failure);
    // The structure and its memory go on every path, also when reading fails.
    struct decompressor {
        jpeg_decompress_struct info{};
        ~decompressor() { jpeg_destroy_decompress(&info); }
    } reader;
    reader.info.err = &failure.manager;
    bool done = read_all(&reader.info, &failure, data, size, &image);
    if (!done) {
        error = CString("JPEG: ") + failure.message;
        image.clear();
    }
    return done;
}

bool encode_jpeg(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error) {
    jpeg_failure failure;
    install_errors(failure);
    std::vector<uint8_t> line(size_t(image.width()) * 3);
    struct compressor {
        jpeg_compress_struct info{};
        unsigned char* buffer = nullptr;
        unsigned long length = 0;
        ~compressor() {
            jpeg_destroy_compress(&info);
            free(buffer);
        }
    } writer;
    writer.info.err = &failure.manager;
    bool done = write_all(&writer.info, &failure, &image, line.data(), &writer.buffer, &writer.length);
    if (done) out.assign(writer.buffer, writer.buffer + writer.length);
    else error = CString("JPEG: ") + failure.message;
    return done;
}
