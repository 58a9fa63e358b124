// TGA, our own: the reader takes colour-mapped, true-colour and grey images, plain or
// run-length encoded, at 8, 15, 16, 24 and 32 bits, in any of the four origins.
// Every read is checked against the buffer. The writer gives uncompressed files.
#include <cstring>

#include "platform/image_kit.h"

namespace {

// The low byte comes first: 0x34 0x12 reads as 0x1234. Nothing is checked here, so the caller must
// know that two bytes are there.
uint16_t read_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Keeps the low 16 bits, low byte first; encode_tga refuses larger sides before it gets here.
void put_u16(std::vector<uint8_t>& out, int value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// The result is always false, so a caller can set the message and leave in one return statement.
bool fail(CString& error, const char* reason) {
    error = CString("TGA: ") + reason;
    return false;
}

// A 15 or 16-bit pixel as bytes blue, green, red.
kit_rgbquad colour_of_16(uint16_t value) {
    // The top bits are repeated at the bottom, so the range ends at full brightness: 31 gives 248
    // | 7 = 255, 16 gives 128 | 4 = 132, and 0 stays 0.
    auto scale = [](int five) { return uint8_t((five << 3) | (five >> 2)); };
    // The topmost bit of the value is ignored and the pixel is opaque.
    return kit_rgbquad{scale(value & 0x1f), scale((value >> 5) & 0x1f), scale((value >> 10) & 0x1f), 255};
}

// Serves both pixels and colour map entries. One byte is a grey level, two are a packed 5-5-5
// colour, three or four are blue, green, red (and alpha); without a stored alpha the colour is
// opaque.
kit_rgbquad colour_of(const uint8_t* p, int bytes) {
    if (bytes == 2) return colour_of_16(read_u16(p));
    if (bytes == 1) return kit_rgbquad{p[0], p[0], p[0], 255};
    return kit_rgbquad{p[0], p[1], p[2], uint8_t(bytes == 4 ? p[3] : 255)};
}

// Unpacks the pixel stream (plain or run-length) into count pixels of the given size.
bool read_pixels(const uint8_t* data, size_t size, size_t position, bool packed, int bytes, size_t count,
                 std::vector<uint8_t>& pixels) {
    size_t bytes_total = count * size_t(bytes);
    // The position may already lie past the end of the data, after a long ID field for instance,
    // and a plain subtraction would then wrap to a huge number.
    size_t available = position < size ? size - position : 0;
    // A packet of at least two bytes gives at most 128 pixels.
    if (packed ? available < count / 64 : available < bytes_total) return false;
    // Allocated only after the test above, so a short file with a large claimed size costs no
    // memory.
    pixels.resize(bytes_total);
    if (!packed) {
        memcpy(pixels.data(), data + position, bytes_total);
        return true;
    }
    size_t filled = 0;
    while (filled < bytes_total) {
        if (position >= size) return false;
        uint8_t packet = data[position++];
        // The low seven bits hold the run length less one, the top bit the kind: 0x83 repeats the
        // one pixel that follows four times, 0x03 is followed by four pixels of their own.
        size_t run = size_t(packet & 0x7f) + 1;
        size_t run_bytes = run * size_t(bytes);
        // A packet may run on from one row into the next, since the image is filled as a single
        // stream, but not past the last pixel.
        if (run_bytes > bytes_total - filled) return false;
        if (packet & 0x80) {
            // The position is at most size here, because a byte was there to be read as the
            // packet, so this subtraction cannot wrap.
            if (size - position < size_t(bytes)) return false;
            for (size_t i = 0; i < run; ++i) memcpy(pixels.data() + filled + i * size_t(bytes), data + position, size_t(bytes));
            position += size_t(bytes);
        } else {
            if (size - position < run_bytes) return false;
            memcpy(pixels.data() + filled, data + position, run_bytes);
            position += run_bytes;
        }
        filled += run_bytes;
    }
    return true;
}

}  // namespace

bool decode_tga(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    if (size < 18) return fail(error, "the header is cut short");
    int id_length = data[0];
    int map_type = data[1];
    int kind = data[2];
    int map_first = read_u16(data + 3);
    int map_length = read_u16(data + 5);
    int map_entry_bits = data[7];
    int width = read_u16(data + 12);
    int height = read_u16(data + 14);
    int depth = data[16];
    int descriptor = data[17];
    // Kinds 9, 10 and 11 are the run-length forms of 1, 2 and 3 (mapped, true-colour, grey). Kind
    // 8 is not taken as packed and falls to the range test below, as does 0.
    bool packed = kind >= 9;
    int base_kind = packed ? kind - 8 : kind;
    if (base_kind < 1 || base_kind > 3 || map_type > 1) return fail(error, "not a supported TGA image");
    bool mapped = base_kind == 1;
    bool grey = base_kind == 3;
    if ((mapped || grey) ? depth != 8 : (depth != 15 && depth != 16 && depth != 24 && depth != 32))
        return fail(error, "the bit depth is not supported");
    if (mapped && map_type != 1) return fail(error, "the colour map is missing");
    if (width == 0 || height == 0) return fail(error, "the image size is not valid");

    size_t position = 18 + size_t(id_length);
    std::vector<kit_rgbquad> palette;
    if (map_type == 1) {
        // Rounded up to whole bytes, so 15-bit entries take two.
        int entry_bytes = (map_entry_bits + 7) / 8;
        // The entry size matters only when the map is used; a map that comes with a true-colour or
        // grey image is merely skipped.
        if (mapped && entry_bytes != 2 && entry_bytes != 3 && entry_bytes != 4)
            return fail(error, "the colour map entry size is not supported");
        size_t map_bytes = size_t(map_length) * size_t(entry_bytes);
        if (position > size || size - position < map_bytes) return fail(error, "the colour map is cut short");
        if (mapped) {
            // All 256 entries exist whatever the map's length, so every 8-bit index finds one. A
            // map with first index 16 and length 16 fills entries 16 to 31; entries that would
            // land beyond 255 are dropped.
            palette.assign(256, kit_rgbquad{});
            for (int i = 0; i < map_length; ++i)
                if (map_first + i < 256) palette[size_t(map_first + i)] = colour_of(data + position + size_t(i) * size_t(entry_bytes), entry_bytes);
        }
        // The pixels follow the map, so its bytes are stepped over even when no palette was taken
        // from it.
        position += map_bytes;
    }

    int bytes = (depth + 7) / 8;
    // Asked before the pixel buffer is allocated. The size per pixel covers the unpacked pixels
    // and up to four bytes in the bitmap, as both are held at once.
    if (!kit_image_size_allowed(width, height, bytes + 4)) return fail(error, "the image size is not supported");
    std::vector<uint8_t> pixels;
    if (!read_pixels(data, size, position, packed, bytes, size_t(width) * size_t(height), pixels))
        return fail(error, "the pixel data is cut short");

    // The low four bits of the descriptor count the alpha bits. A 32-bit image that declares none
    // has its fourth byte dropped and becomes a 24-bit bitmap.
    bool alpha = depth == 32 && (descriptor & 0x0f) != 0;
    int bit_count = mapped || grey ? 8 : alpha ? 32 : 24;
    if (!image.create(width, height, bit_count)) return fail(error, "the image size is not supported");
    image.alpha = alpha;
    if (mapped) image.palette = palette;
    bool top_down = (descriptor & 0x20) != 0;
    bool right_to_left = (descriptor & 0x10) != 0;
    int out_bytes = bit_count / 8;
    for (int row = 0; row < height; ++row) {
        // Without the top-down bit the first stored row is the lowest: with a height of 3, row 0
        // goes to bitmap row 2.
        uint8_t* target = image.row(top_down ? row : height - 1 - row);
        const uint8_t* source = pixels.data() + size_t(row) * size_t(width) * size_t(bytes);
        for (int column = 0; column < width; ++column) {
            int x = right_to_left ? width - 1 - column : column;
            const uint8_t* p = source + size_t(column) * size_t(bytes);
            if (out_bytes == 1) {
                // Mapped and grey pixels are copied as they are; only a mapped image gets its
                // palette from this function.
                target[x] = p[0];
                continue;
            }
            kit_rgbquad colour = colour_of(p, bytes);
            uint8_t* q = target + x * out_bytes;
            q[0] = colour.blue;
            q[1] = colour.green;
            q[2] = colour.red;
            if (out_bytes == 4) q[3] = colour.alpha;
        }
    }
    return true;
}

// Uncompressed, rows from the top: colour-mapped for palette images, else 24 bits, or
// 32 bits with eight alpha bits.
bool encode_tga(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error) {
    int width = image.width();
    int height = image.height();
    if (width > 0xffff || height > 0xffff) return fail(error, "the image is too large for a TGA file");
    bool mapped = image.bit_count() == 8;
    bool alpha = image.bit_count() == 32 && image.alpha;
    int bytes = mapped ? 1 : alpha ? 4 : 3;
    out.clear();
    out.reserve(18 + (mapped ? 768 : 0) + size_t(width) * size_t(height) * size_t(bytes));
    // No ID field, then the map type, then kind 1 (mapped) or 2 (true-colour), then a first map
    // index of 0.
    out.insert(out.end(), {0, uint8_t(mapped ? 1 : 0), uint8_t(mapped ? 1 : 2), 0, 0});
    put_u16(out, mapped ? 256 : 0);
    out.push_back(mapped ? 24 : 0);
    put_u16(out, 0);
    put_u16(out, 0);
    put_u16(out, width);
    put_u16(out, height);
    out.push_back(uint8_t(bytes * 8));
    // 0x20 marks the rows as running from the top, 8 is the number of alpha bits. Without that
    // count decode_tga would drop the alpha again.
    out.push_back(uint8_t(0x20 | (alpha ? 8 : 0)));
    // The header promises 256 entries, so a shorter palette is filled up with default ones;
    // otherwise the pixels would start too early.
    for (size_t i = 0; mapped && i < 256; ++i) {
        kit_rgbquad entry = i < image.palette.size() ? image.palette[i] : kit_rgbquad{};
        out.insert(out.end(), {entry.blue, entry.green, entry.red});
    }
    for (int y = 0; y < height; ++y) {
        if (mapped) {
            // Exactly width bytes are taken, since the file has no padding between rows.
            out.insert(out.end(), image.row(y), image.row(y) + width);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            kit_rgbquad colour = image.get_pixel(x, y);
            out.insert(out.end(), {colour.blue, colour.green, colour.red});
            if (alpha) out.push_back(colour.alpha);
        }
    }
    return true;
}
