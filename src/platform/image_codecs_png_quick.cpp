// The quick road for the PNG files most pictures are: 8-bit RGB or RGBA, not
// interlaced, no transparent colour, nothing but the chunks every reader knows. The
// image data is inflated by libdeflate in one go and unfiltered here; any other file,
// and any file this road finds fault with, is left to libpng, whose results and errors
// stand.
#include <libdeflate.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/image_codecs_png.h"
#include "platform/image_kit.h"

namespace {

uint32_t read_be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool chunk_is(const uint8_t* type, const char* name) { return memcmp(type, name, 4) == 0; }

// Undoes the row's filter in place; above is the row before, already undone (or zeros).
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* above, size_t bytes, size_t step) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = step; i < bytes; ++i) row[i] = uint8_t(row[i] + row[i - step]);
            return true;
        case 2:
            for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(row[i] + above[i]);
            return true;
        case 3:
            for (size_t i = 0; i < bytes; ++i)
                row[i] = uint8_t(row[i] + ((i >= step ? row[i - step] : 0) + above[i]) / 2);
            return true;
        case 4:
            for (size_t i = 0; i < bytes; ++i)
                row[i] = uint8_t(row[i] +
                                 png_paeth(i >= step ? row[i - step] : 0, above[i], i >= step ? above[i - step] : 0));
            return true;
    }
    return false;
}

}  // namespace

bool decode_png_quickly(const uint8_t* data, size_t size, kit_bitmap& image) {
    if (size < 8 + 25 || memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
    size_t position = 8;
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<uint8_t> packed;
    bool ended = false;
    // The image data must come in one run of chunks.
    bool data_over = false;
    while (!ended && size - position >= 12) {
        uint32_t length = read_be32(data + position);
        const uint8_t* type = data + position + 4;
        if (length > size - position - 12) return false;
        const uint8_t* body = type + 4;
        if (read_be32(body + length) != uint32_t(crc32(0, type, uInt(length + 4)))) return false;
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
    std::vector<uint8_t> raw(size_t(height) * (line_bytes + 1));
    struct freer {
        void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
    };
    std::unique_ptr<libdeflate_decompressor, freer> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor || libdeflate_zlib_decompress(decompressor.get(), packed.data(), packed.size(), raw.data(),
                                                    raw.size(), nullptr) != LIBDEFLATE_SUCCESS)
        return false;
    packed = std::vector<uint8_t>();
    // Bottom-up at once, as the platform's images keep their rows.
    if (!image.create(int(width), int(height), channels * 8, true)) return false;
    image.alpha = channels == 4;
    std::vector<uint8_t> zeros(line_bytes, 0);
    const uint8_t* above = zeros.data();
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = raw.data() + size_t(y) * (line_bytes + 1);
        if (!unfilter(row[0], row + 1, above, line_bytes, size_t(channels))) {
            image.clear();
            return false;
        }
        above = row + 1;
        uint8_t* target = image.row(int(y));
        for (size_t from = 1, to = 0; from <= line_bytes; from += size_t(channels), to += size_t(channels)) {
            target[to] = row[from + 2];
            target[to + 1] = row[from + 1];
            target[to + 2] = row[from];
            if (channels == 4) target[to + 3] = row[from + 3];
        }
    }
    return true;
}
