// BMP, our own: 1, 4, 8, 16, 24 and 32-bit bitmaps with any of the info header
// versions, bit-field masks for 16 and 32 bits and run-length encoding for 4 and 8
// bits. Every read is checked against the buffer.
#include <cstring>

#include "platform/image_kit.h"
#include "platform/large_memory.h"

namespace {

// The bytes are joined by hand, low byte first, so the result depends neither on the machine's
// byte order nor on how p is aligned. Neither reader checks a length: the caller makes sure the
// four or two bytes exist.
uint32_t read_u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t read_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

// A run of two bytes gives at most 255 pixels; rows a stream skips over count too, so
// the bound is set a little above that, and a bitmap beyond it is refused unread.
const uint64_t pixels_per_run_length_byte = 256;

// One colour channel given by a bit mask, scaled to 8 bits.
struct bmp_channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Finds the lowest set bit and the length of the run of ones above it: 0x03e0 gives shift 5
    // and bits 5. A zero mask returns at once, since the first loop would find no bit to stop at.
    // The limit of 32 - shift keeps the shift count below 32, so 0xff000000 ends at 8 bits.
    explicit bmp_channel(uint32_t mask_ = 0) : mask(mask_) {
        if (!mask) return;
        while (!((mask >> shift) & 1)) ++shift;
        while (bits < 32 - shift && ((mask >> (shift + bits)) & 1)) ++bits;
    }
    // Fewer than 8 bits are stretched so that the largest raw value becomes 255: with 5 bits, 31
    // gives 255 and 16 gives 131. Wider channels keep their top 8 bits, so 1023 in 10 bits gives
    // 255. A channel without a mask gives 0.
    uint8_t value(uint32_t pixel) const {
        if (!bits) return 0;
        uint32_t raw = (pixel & mask) >> shift;
        if (bits >= 8) return uint8_t(raw >> (bits - 8));
        return uint8_t(raw * 255 / ((1u << bits) - 1));
    }
};

struct bmp_header {
    // Both sizes are 64 bits wide so that a negative height can be negated, and width times bit
    // count computed, without overflow.
    int64_t width = 0;
    int64_t height = 0;
    int bit_count = 0;
    uint32_t compression = 0;
    uint32_t colours_used = 0;
    // Red, green, blue, alpha. A zero alpha mask means that the pixels carry no alpha.
    uint32_t masks[4] = {0, 0, 0, 0};
    size_t palette_offset = 0;
    int palette_entry_size = 4;
};

bool fail(CString& error, const char* reason) {
    error = CString("BMP: ") + reason;
    return false;
}

// Reads only what the header states; decode_bmp judges whether the sizes, bit count and
// compression are usable. The fields a short header lacks keep their defaults, so such a file
// counts as uncompressed.
bool read_header(const uint8_t* data, size_t size, bmp_header& header, CString& error) {
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return fail(error, "not a bitmap file");
    uint32_t info_size = read_u32(data + 14);
    // The 26 bytes checked above cover the file header and the shortest info header, so size - 14
    // cannot wrap below zero.
    if (info_size < 12 || size - 14 < info_size) return fail(error, "the file is cut short");
    const uint8_t* info = data + 14;
    header.palette_offset = 14 + size_t(info_size);
    // The short header has 16-bit unsigned sizes, so its bitmap is never top-down, and its palette
    // entries take 3 bytes instead of 4.
    if (info_size < 40) {
        header.width = read_u16(info + 4);
        header.height = read_u16(info + 6);
        header.bit_count = read_u16(info + 10);
        header.palette_entry_size = 3;
        return true;
    }
    header.width = int32_t(read_u32(info + 4));
    header.height = int32_t(read_u32(info + 8));
    header.bit_count = read_u16(info + 14);
    header.compression = read_u32(info + 16);
    header.colours_used = read_u32(info + 32);
    if (header.compression == BI_BITFIELDS) {
        // Headers of 52 bytes or more hold the masks themselves, at offset 54. After a shorter one
        // they follow as 12 extra bytes, and the palette offset moves past them: with a 40-byte
        // header it goes from 54 to 66.
        size_t mask_offset = info_size >= 52 ? 14 + 40 : header.palette_offset;
        if (size < mask_offset + 12) return fail(error, "the file is cut short");
        for (int i = 0; i < 3; ++i) header.masks[i] = read_u32(data + mask_offset + 4 * i);
        if (info_size < 52) header.palette_offset += 12;
    }
    if (info_size >= 56) header.masks[3] = read_u32(info + 52);
    return true;
}

void default_masks(bmp_header& header) {
    // Masks read from the file are kept. Otherwise 16-bit pixels are split 5-5-5 and wider ones
    // 8-8-8, blue lowest, which matches the low-byte-first reading in read_row. Palette images get
    // masks too, but read_row never uses them.
    if (header.compression == BI_BITFIELDS) return;
    if (header.bit_count == 16) {
        header.masks[0] = 0x7c00, header.masks[1] = 0x03e0, header.masks[2] = 0x001f;
    } else {
        header.masks[0] = 0xff0000, header.masks[1] = 0x00ff00, header.masks[2] = 0x0000ff;
    }
}

bool read_palette(const uint8_t* data, size_t size, const bmp_header& header, kit_bitmap& image, CString& error) {
    // A colour count of zero stands for a full palette, so 4 bits give 16 entries. The shift stays
    // small because the palette is read only for 1, 4 and 8 bits.
    size_t count = header.colours_used ? header.colours_used : size_t(1) << header.bit_count;
    if (count > 256) count = 256;
    size_t entry = size_t(header.palette_entry_size);
    if (header.palette_offset + count * entry > size) return fail(error, "the palette is cut short");
    // The palette has 256 entries even when the file holds fewer, so any index byte found in the
    // pixels has an entry.
    image.palette.assign(256, kit_rgbquad{});
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + header.palette_offset + i * entry;
        image.palette[i] = kit_rgbquad{p[0], p[1], p[2], 255};
    }
    return true;
}

// Turns one file row into one bitmap row: an index byte per pixel up to 8 bits, else blue, green,
// red and perhaps alpha. It does no bounds check of its own; decode_bmp has compared the row size
// and height with the data beforehand.
void read_row(const uint8_t* source, const bmp_header& header, const bmp_channel* channels, uint8_t* target,
              int width, bool& any_alpha) {
    int bits = header.bit_count;
    if (bits <= 8) {
        int per_byte = 8 / bits;
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bits. With 4 bits, pixel 0 is shifted by 4
            // and pixel 1 by 0; with 1 bit, pixel 0 is shifted by 7.
            int shift = 8 - bits * (x % per_byte + 1);
            target[x] = uint8_t((source[x / per_byte] >> shift) & ((1 << bits) - 1));
        }
        return;
    }
    int out_bytes = channels[3].mask ? 4 : 3;
    for (int x = 0; x < width; ++x, target += out_bytes) {
        uint32_t pixel = 0;
        if (bits == 16) pixel = read_u16(source + 2 * x);
        else if (bits == 24) pixel = uint32_t(source[3 * x]) | uint32_t(source[3 * x + 1]) << 8 | uint32_t(source[3 * x + 2]) << 16;
        else pixel = read_u32(source + 4 * x);
        target[0] = channels[2].value(pixel);
        target[1] = channels[1].value(pixel);
        target[2] = channels[0].value(pixel);
        if (out_bytes == 4) {
            target[3] = channels[3].value(pixel);
            // One pixel with a non-zero alpha in any row is enough for decode_bmp to believe the
            // channel.
            if (target[3]) any_alpha = true;
        }
    }
}

// Run-length encoded 4 or 8-bit pixels, bottom-up; pixels the stream skips stay index 0.
// The stream must reach its end-of-bitmap mark or fill every row.
bool read_run_length(const uint8_t* data, size_t size, size_t offset, int bits, kit_bitmap& image) {
    int width = image.width();
    int height = image.height();
    int x = 0;
    int y = 0;
    // Pixels past the right edge are dropped but still move x, so an overlong run does not spill
    // into the next row. y counts from the bottom, hence the flipped row number.
    auto put = [&](int index) {
        if (x < width && y < height) image.row(height - 1 - y)[x] = uint8_t(index);
        ++x;
    };
    size_t p = offset;
    while (y < height) {
        // p never passes size, so the subtraction cannot wrap; each step that moves p checks the
        // remaining length first.
        if (size - p < 2) return false;
        int count = data[p];
        int value = data[p + 1];
        p += 2;
        if (count > 0) {
            // A 4-bit run alternates the two halves of its byte, high half first: count 3 with
            // value 0x12 gives 1, 2, 1.
            for (int i = 0; i < count; ++i) put(bits == 8 ? value : (i % 2 ? value & 0x0f : value >> 4));
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            // A jump moves right and up from the current place without writing anything; x is not
            // reset.
            if (size - p < 2) return false;
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {
            // Literal pixels are padded to an even number of bytes, and the padding must be
            // stepped over to stay in line with the codes. Five 4-bit pixels take 3 bytes, padded
            // to 4.
            size_t bytes = bits == 8 ? size_t(value) : (size_t(value) + 1) / 2;
            size_t padded = (bytes + 1) & ~size_t(1);
            if (size - p < padded) return false;
            for (int i = 0; i < value; ++i) {
                int byte = data[p + (bits == 8 ? size_t(i) : size_t(i) / 2)];
                put(bits == 8 ? byte : (i % 2 ? byte & 0x0f : byte >> 4));
            }
            p += padded;
        }
    }
    return true;
}

}  // namespace

bool decode_bmp(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    bmp_header header;
    if (!read_header(data, size, header, error)) return false;
    int bits = header.bit_count;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fail(error, "the bit count is not supported");
    // Each run-length kind is accepted only with its own bit count; any other pairing falls
    // through to the refusal below.
    bool run_length = (header.compression == BI_RLE8 && bits == 8) || (header.compression == BI_RLE4 && bits == 4);
    if (header.compression != BI_RGB && !run_length &&
        !(header.compression == BI_BITFIELDS && (bits == 16 || bits == 32)))
        return fail(error, "the compression is not supported");
    bool top_down = header.height < 0;
    int64_t width = header.width;
    // A height of -2147483648 becomes 2147483648 here and is then refused by the upper limit.
    int64_t height = top_down ? -header.height : header.height;
    if (width <= 0 || height <= 0 || width > 0x7fffffff || height > 0x7fffffff)
        return fail(error, "the image size is not valid");
    // File rows are padded to whole groups of 4 bytes: 3 pixels of 24 bits need 9 bytes and take
    // 12. The width is at least 1, so the stride is never zero and can be divided by below.
    size_t stride = size_t(((width * bits + 31) / 32) * 4);
    uint32_t offset = read_u32(data + 10);
    if (offset > size) return fail(error, "the pixel data is cut short");
    if (run_length) {
        if (top_down) return fail(error, "a top-down bitmap cannot be run-length encoded");
        // Checked before the bitmap is created, so a tiny file cannot ask for a huge one. With 100
        // bytes of data the limit is 25600 + 65536 = 91136 pixels. Both sizes are below 2^31, so
        // the product fits in 64 bits.
        if (uint64_t(width) * uint64_t(height) > uint64_t(size - offset) * pixels_per_run_length_byte + 65536)
            return fail(error, "the run-length data is too short for the image size");
        if (!image.create(int(width), int(height), 8)) return fail(error, "the image size is not supported");
        if (!read_palette(data, size, header, image, error)) return false;
        if (!read_run_length(data, size, offset, bits, image)) return fail(error, "the pixel data is cut short");
        return true;
    }
    // Dividing instead of multiplying stride by height avoids an overflow. This one check covers
    // every row read in the loop below.
    if ((size - offset) / stride < size_t(height)) return fail(error, "the pixel data is cut short");

    default_masks(header);
    // 32-bit pixels keep the fourth byte as alpha; an image whose alpha is zero
    // everywhere was written without one.
    if (bits == 32 && !header.masks[3] && header.compression == BI_RGB) header.masks[3] = 0xff000000u;
    // Only 32-bit pixels keep alpha; an alpha mask given with 16-bit pixels is ignored and the
    // image becomes a 24-bit one.
    bool four_bytes = bits == 32 && header.masks[3];
    if (!image.create(int(width), int(height), bits <= 8 ? 8 : four_bytes ? 32 : 24))
        return fail(error, "the image size is not supported");
    if (bits <= 8 && !read_palette(data, size, header, image, error)) return false;
    bmp_channel channels[4] = {bmp_channel(header.masks[0]), bmp_channel(header.masks[1]),
                               bmp_channel(header.masks[2]), bmp_channel(four_bytes ? header.masks[3] : 0)};
    bool any_alpha = false;
    for (int64_t y = 0; y < height; ++y) {
        int64_t file_row = top_down ? y : height - 1 - y;
        read_row(data + offset + size_t(file_row) * stride, header, channels, image.row(int(y)), int(width), any_alpha);
    }
    // Left at zero, the fourth byte would make the whole image transparent, so it is set to opaque
    // and the alpha flag stays off.
    if (four_bytes && !any_alpha)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.row(y)[4 * x + 3] = 255;
    image.alpha = four_bytes && any_alpha;
    return true;
}

bool encode_bmp(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error) {
    // The fourth byte is written only when the image really uses it. No alpha mask goes into the
    // 40-byte header, so decode_bmp gets the channel back through its rule for uncompressed 32-bit
    // pixels.
    int bits = image.bit_count() == 8 ? 8 : image.bit_count() == 32 && image.alpha ? 32 : 24;
    int width = image.width();
    int height = image.height();
    size_t stride = size_t(((int64_t(width) * bits + 31) / 32) * 4);
    size_t palette_bytes = bits == 8 ? 256 * 4 : 0;
    // The pixels start at 54, or at 54 + 1024 = 1078 with a palette.
    size_t offset = 14 + 40 + palette_bytes;
    size_t total = offset + stride * size_t(height);
    // The file stores its total size in 32 bits. This runs before out is touched, so a refused
    // image leaves it as it was.
    if (total > 0xffffffffu) return fail(error, "the image is too large for a bitmap file");
    out.clear();
    reserve_in_huge_pages(out, total);
    out.push_back('B');
    out.push_back('M');
    put_u32(out, uint32_t(total));
    put_u32(out, 0);
    put_u32(out, uint32_t(offset));
    put_u32(out, 40);
    put_u32(out, uint32_t(width));
    // A positive height marks the rows as bottom-up, which the loop at the end has to match.
    put_u32(out, uint32_t(height));
    put_u16(out, 1);
    put_u16(out, uint16_t(bits));
    put_u32(out, BI_RGB);
    put_u32(out, uint32_t(stride * size_t(height)));
    put_u32(out, 3780);
    put_u32(out, 3780);
    put_u32(out, bits == 8 ? 256 : 0);
    put_u32(out, 0);
    for (size_t i = 0; bits == 8 && i < 256; ++i) {
        // A shorter palette is filled up to the 256 entries that the header and the pixel offset
        // promise.
        kit_rgbquad entry = i < image.palette.size() ? image.palette[i] : kit_rgbquad{};
        out.insert(out.end(), {entry.blue, entry.green, entry.red, 0});
    }
    // Rows go bottom-up; the bitmap's own rows are already blue, green, red (and alpha)
    // unless a 32-bit one is written without its alpha.
    size_t start = out.size();
    // The remaining bytes are zeroed at once, so the row loop copies pixels only and the padding
    // at each row end is already zero.
    out.resize(total, 0);
    for (int y = height - 1; y >= 0; --y, start += stride) {
        const uint8_t* source = image.row(y);
        uint8_t* target = out.data() + start;
        if (bits == 8 || bits == image.bit_count()) {
            memcpy(target, source, size_t(width) * size_t(bits / 8));
            continue;
        }
        for (int x = 0; x < width; ++x, source += 4, target += 3) memcpy(target, source, 3);
    }
    return true;
}
