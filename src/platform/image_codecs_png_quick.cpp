// The quick road for the PNG files most pictures are: 8-bit RGB or RGBA, not
// interlaced, no transparent colour, nothing but the chunks every reader knows. The
// image data is inflated by libdeflate in one go and unfiltered here; any other file,
// and any file this road finds fault with, is left to libpng, whose results and errors
// stand.
#include <libdeflate.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/image_codecs_png.h"
#include "platform/image_kit.h"
#include "platform/large_memory.h"

namespace {

uint32_t read_be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool chunk_is(const uint8_t* type, const char* name) { return memcmp(type, name, 4) == 0; }

// Undoes the row's filter in place; above is the row before, already undone (or zeros).
// The bytes per pixel are fixed for each instance, so the pixel to the left (and the one
// above it) stay in registers.
template <size_t step>
bool unfilter(uint8_t filter, uint8_t* __restrict row, const uint8_t* __restrict above, size_t bytes) {
    uint8_t left[step] = {};
    uint8_t up_left[step] = {};
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = 0; i < bytes; i += step)
                for (size_t k = 0; k < step; ++k) left[k] = row[i + k] = uint8_t(row[i + k] + left[k]);
            return true;
        case 2:
            for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(row[i] + above[i]);
            return true;
        case 3:
            for (size_t i = 0; i < bytes; i += step)
                for (size_t k = 0; k < step; ++k)
                    left[k] = row[i + k] = uint8_t(row[i + k] + (left[k] + above[i + k]) / 2);
            return true;
        case 4:
            for (size_t i = 0; i < bytes; i += step)
                for (size_t k = 0; k < step; ++k) {
                    uint8_t up = above[i + k];
                    left[k] = row[i + k] = uint8_t(row[i + k] + png_paeth(left[k], up, up_left[k]));
                    up_left[k] = up;
                }
            return true;
    }
    return false;
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen bytes at a time by one byte shuffle: five pixels of three bytes (the sixteenth
// byte is written again by the next step) or four of four. Returns the bytes done; the
// last few are left to the caller.
template <size_t step>
__attribute__((target("ssse3"))) size_t swap_red_and_blue_by_shuffles(const uint8_t* from, uint8_t* to, size_t bytes) {
    const __m128i order = step == 3 ? _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15)
                                    : _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const size_t advance = step == 3 ? 15 : 16;
    size_t i = 0;
    for (; i + 16 <= bytes; i += advance) {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_shuffle_epi8(pixels, order));
    }
    return i;
}
#endif

// The file's red, green, blue (and alpha) bytes in the bitmap's order: blue first.
template <size_t step>
void swap_red_and_blue(const uint8_t* __restrict from, uint8_t* __restrict to, size_t bytes) {
    size_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) done = swap_red_and_blue_by_shuffles<step>(from, to, bytes);
#endif
    for (size_t i = done; i < bytes; i += step) {
        to[i] = from[i + 2];
        to[i + 1] = from[i + 1];
        to[i + 2] = from[i];
        if (step == 4) to[i + 3] = from[i + 3];
    }
}

// Unfilters the rows one by one into the bitmap's rows.
template <size_t step>
bool unfilter_rows(uint8_t* raw, size_t line_bytes, uint32_t height, kit_bitmap& image) {
    std::vector<uint8_t> zeros(line_bytes, 0);
    const uint8_t* above = zeros.data();
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = raw + size_t(y) * (line_bytes + 1);
        if (!unfilter<step>(row[0], row + 1, above, line_bytes)) return false;
        above = row + 1;
        swap_red_and_blue<step>(row + 1, image.row(int(y)), line_bytes);
    }
    return true;
}

}  // namespace

bool decode_png_quickly(const uint8_t* data, size_t size, kit_bitmap& image) {
    if (size < 8 + 25 || memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
    size_t position = 8;
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<uint8_t> packed;
    reserve_in_huge_pages(packed, size);
    bool ended = false;
    // The image data must come in one run of chunks.
    bool data_over = false;
    while (!ended && size - position >= 12) {
        uint32_t length = read_be32(data + position);
        const uint8_t* type = data + position + 4;
        if (length > size - position - 12) return false;
        const uint8_t* body = type + 4;
        if (read_be32(body + length) != libdeflate_crc32(0, type, length + 4)) return false;
        bool critical = !(type[0] & 0x20);
        if (chunk_is(type, "IHDR")) {
            if (length != 13 || position != 8) return false;
            width = read_be32(body);
            height = read_be32(body + 4);
            // 8 bits, RGB (2) or RGBA (6), deflate, the one filter method, no interlace.
            if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] || body[11] || body[12]) return false;
            channels = body[9] == 6 ? 4 : 3;
        } else if (chunk_is(type, "IDAT")) {
            if (data_over) return false;
            packed.insert(packed.end(), body, body + length);
        } else if (chunk_is(type, "IEND")) {
            ended = true;
        } else if (critical || chunk_is(type, "tRNS")) {
            return false;
        }
        data_over = data_over || (!packed.empty() && !chunk_is(type, "IDAT"));
        position += size_t(length) + 12;
    }
    if (!ended || !channels || width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return false;
    size_t line_bytes = size_t(width) * size_t(channels);
    // A header claiming more than the data can hold is left to libpng.
    if ((line_bytes + 1) > (packed.size() * png_deflate_ratio + 65536) / height) return false;
    // Every byte is inflated into it, so it is not cleared first.
    const size_t raw_size = size_t(height) * (line_bytes + 1);
    std::unique_ptr<uint8_t[]> raw(new uint8_t[raw_size]);
    advise_huge_pages(raw.get(), raw_size);
    struct freer {
        void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
    };
    std::unique_ptr<libdeflate_decompressor, freer> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor || libdeflate_zlib_decompress(decompressor.get(), packed.data(), packed.size(), raw.get(),
                                                    raw_size, nullptr) != LIBDEFLATE_SUCCESS)
        return false;
    packed = std::vector<uint8_t>();
    // Bottom-up at once, as the platform's images keep their rows.
    if (!image.create(int(width), int(height), channels * 8, true)) return false;
    image.alpha = channels == 4;
    bool unfiltered = channels == 4 ? unfilter_rows<4>(raw.get(), line_bytes, height, image)
                                    : unfilter_rows<3>(raw.get(), line_bytes, height, image);
    if (!unfiltered) image.clear();
    return unfiltered;
}
