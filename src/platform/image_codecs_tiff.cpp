// TIFF through libtiff, over memory streams. Reading takes the first directory: grey,
// palette and RGB images sample by sample (alpha kept as stored, premultiplied alpha
// undone), any other layout through libtiff's RGBA reader; rows are taken as they
// decode. Writing gives RGB or RGBA strips compressed with deflate.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/image_kit.h"

namespace {

// The stream behind one TIFF handle: data and size are set for reading, out for writing. libtiff
// keeps a pointer to it, so it must outlive the handle.
struct tiff_memory {
    const uint8_t* data = nullptr;
    std::vector<uint8_t>* out = nullptr;
    size_t size = 0;
    size_t position = 0;
};

tmsize_t read_proc(thandle_t handle, void* target, tmsize_t length) {
    auto* memory = static_cast<tiff_memory*>(handle);
    // A seek may have left the position beyond the end; the subtraction below would wrap there, so
    // such a read gives nothing.
    if (!memory->data || length < 0 || memory->position > memory->size) return 0;
    // Near the end fewer bytes than asked are returned, which libtiff takes as a failed read.
    size_t count = std::min(size_t(length), memory->size - memory->position);
    memcpy(target, memory->data + memory->position, count);
    memory->position += count;
    return tmsize_t(count);
}

tmsize_t write_proc(thandle_t handle, void* source, tmsize_t length) {
    auto* memory = static_cast<tiff_memory*>(handle);
    if (!memory->out || length < 0) return 0;
    // A write may land on bytes already written, as when libtiff goes back to fill in an offset,
    // so the buffer grows only when the end passes its size. Any gap left by a seek is filled with
    // zeros.
    size_t end = memory->position + size_t(length);
    if (end > memory->out->size()) memory->out->resize(end);
    memcpy(memory->out->data() + memory->position, source, size_t(length));
    memory->position = end;
    return length;
}

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
    auto* memory = static_cast<tiff_memory*>(handle);
    size_t size = memory->out ? memory->out->size() : memory->size;
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(memory->position) : int64_t(size);
    // The offset type is unsigned; the cast brings back negative offsets relative to the position
    // or the end. A target past the end is accepted: reads there return nothing and writes fill
    // the gap.
    int64_t target = base + int64_t(offset);
    if (target < 0) return toff_t(-1);
    memory->position = size_t(target);
    return toff_t(target);
}

// There is nothing to close, because the buffers belong to the callers of decode_tiff and
// encode_tiff.
int close_proc(thandle_t) { return 0; }

toff_t size_proc(thandle_t handle) {
    auto* memory = static_cast<tiff_memory*>(handle);
    return memory->out ? memory->out->size() : memory->size;
}

// Zero tells libtiff that the stream cannot be mapped, so it goes through read_proc.
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

// libtiff's messages go nowhere: failures come back as results.
void quiet_handler(const char*, const char*, va_list) {}

void silence_libtiff() {
    // The handlers are global to libtiff, so they are set once for the whole process; the
    // initialization of a static local also holds when several threads arrive together.
    static const bool silenced = [] {
        TIFFSetErrorHandler(quiet_handler);
        TIFFSetWarningHandler(quiet_handler);
        return true;
    }();
    (void)silenced;
}

TIFF* open_memory(tiff_memory& memory, const char* mode) {
    silence_libtiff();
    return TIFFClientOpen("memory", mode, &memory, read_proc, write_proc, seek_proc, close_proc, size_proc, map_proc,
                          unmap_proc);
}

}  // namespace

namespace {

// A buffer that must exist before its data decodes may be at most this many times the
// file's length (beyond a small allowance); a header that asks for more is refused.
const size_t largest_expansion = 4096;

// Both sides are 64-bit. A file of 100 bytes may ask for 409600 + 1048576 = 1458176 bytes.
bool buffer_fits(uint64_t bytes, size_t file_size) { return bytes <= uint64_t(file_size) * largest_expansion + (1 << 20); }

// Lets the handle close the TIFF on every way out of decode_tiff.
struct tiff_closer {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using tiff_handle = std::unique_ptr<TIFF, tiff_closer>;

// How the samples of the first directory are stored.
struct tiff_layout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t photometric = 0;
    uint16_t planar = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    // How many samples make the colour: 1 for grey and palette images, 3 for RGB.
    int colour_samples = 0;
    // The sample that holds alpha, -1 without one; associated alpha is premultiplied.
    int alpha_sample = -1;
    bool associated = false;
    // Palette entries scaled to 16 bits.
    std::vector<uint16_t> red_map, green_map, blue_map;
};

// The layouts read sample by sample here: grey, palette and RGB, 1 to 16 bits, with or
// without alpha, in strips or tiles, contiguous or in planes. Others go through
// libtiff's RGBA reader.
bool read_layout(TIFF* tiff, tiff_layout& layout) {
    // False is not an error: it sends the image to read_through_rgba. The size and orientation are
    // fetched before the first return because decode_tiff uses them in either case.
    uint16_t sample_format = SAMPLEFORMAT_UINT;
    uint16_t extra_count = 0;
    uint16_t* extra_kinds = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &layout.orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sample_format);
    // The array stays libtiff's own. Just the first extra sample is looked at, the one that may
    // become alpha.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra_kinds) && extra_count > 0 && extra_kinds)
        layout.associated = extra_kinds[0] == EXTRASAMPLE_ASSOCALPHA;
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric)) return false;
    switch (layout.photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_PALETTE: layout.colour_samples = 1; break;
        case PHOTOMETRIC_RGB: layout.colour_samples = 3; break;
        default: return false;
    }
    // Palette images stop at 8 bits, which keeps the colour maps at 256 entries or fewer.
    bool known_bits = layout.bits == 1 || layout.bits == 2 || layout.bits == 4 || layout.bits == 8 ||
                      (layout.bits == 16 && layout.photometric != PHOTOMETRIC_PALETTE);
    if (!known_bits || sample_format != SAMPLEFORMAT_UINT || layout.samples < layout.colour_samples) return false;
    // The first sample after the colour is taken as alpha whatever kind it declares: index 3 for
    // RGB, 1 for grey. Samples after it are ignored.
    if (extra_count > 0 && layout.samples > layout.colour_samples) layout.alpha_sample = layout.colour_samples;
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        // Fetches libtiff's own three arrays, each with one entry for every value an index of this
        // depth can have.
        if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
        size_t count = size_t(1) << layout.bits;
        // A map whose values all stay below 256 was written with 8-bit entries.
        bool eight_bit = true;
        // The decision is made over all three maps together: a single value of 256 or more means
        // that the whole map is 16-bit.
        for (size_t i = 0; i < count; ++i) eight_bit = eight_bit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
        for (size_t i = 0; i < count; ++i) {
            // Multiplying by 257 repeats the byte, so 255 becomes 65535 and 0 stays 0.
            layout.red_map.push_back(uint16_t(eight_bit ? red[i] * 257 : red[i]));
            layout.green_map.push_back(uint16_t(eight_bit ? green[i] * 257 : green[i]));
            layout.blue_map.push_back(uint16_t(eight_bit ? blue[i] * 257 : blue[i]));
        }
    }
    return true;
}

// Sample i of a row of samples of the given size, scaled to 16 bits.
uint32_t sample_at(const uint8_t* row, size_t i, int bits) {
    // Repeats the byte in both halves: 0xAB becomes 0xABAB, and 255 reaches 65535.
    if (bits == 8) return uint32_t(row[i]) * 257;
    if (bits == 16) {
        // libtiff has already put 16-bit samples into the machine's byte order. The copy avoids an
        // unaligned read.
        uint16_t value;
        memcpy(&value, row + 2 * i, 2);
        return value;
    }
    // Small samples are packed from the high bits down. With 2 bits, sample 5 starts at bit 10:
    // byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3. A value of 2 then scales to 2 *
    // 65535 / 3 = 43690.
    size_t bit = i * size_t(bits);
    uint32_t value = (row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1u << bits) - 1);
    return value * 65535 / ((1u << bits) - 1);
}

// Palette indexes must stay unscaled to find their entry. There is no 16-bit case because
// read_layout refuses such palettes.
uint32_t raw_sample_at(const uint8_t* row, size_t i, int bits) {
    if (bits == 8) return row[i];
    size_t bit = i * size_t(bits);
    return (row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1u << bits) - 1);
}

// A premultiplied 16-bit component back to its own value, as an 8-bit one.
uint8_t unpremultiplied(uint32_t colour, uint32_t alpha) {
    // With no alpha there is nothing to divide by: black stays black and any other component
    // becomes full.
    if (alpha == 0) return colour ? 255 : 0;
    // A component of 16384 under an alpha of 32768 gives 32768, about half of the full range. One
    // larger than its alpha would pass 65535 and is held there.
    double value = 65535.0 / alpha * colour + 0.5;
    return narrow_sample(value >= 65535.0 ? 65535u : uint32_t(value), false);
}

// One run of pixels of stored rows into 24 or 32-bit pixels: planes holds one row
// pointer for contiguous samples, else one per sample.
void convert_pixels(const tiff_layout& layout, const uint8_t* const* planes, int count, uint8_t* target) {
    // Called by both read_strips and read_tiles. The target must have room for count pixels of
    // four bytes when the layout has alpha, else three, which matches the depth decode_tiff gives
    // the bitmap.
    bool separate = layout.planar == PLANARCONFIG_SEPARATE;
    int out_bytes = layout.alpha_sample >= 0 ? 4 : 3;
    // Contiguous samples are found by the full sample count, ignored extras included: with four
    // samples, sample 3 of pixel 2 is number 11. In separate planes the pixel number alone is
    // enough.
    auto sample = [&](int x, int s) {
        return separate ? sample_at(planes[s], size_t(x), layout.bits)
                        : sample_at(planes[0], size_t(x) * layout.samples + size_t(s), layout.bits);
    };
    for (int x = 0; x < count; ++x, target += out_bytes) {
        uint32_t red, green, blue;
        if (layout.photometric == PHOTOMETRIC_PALETTE) {
            // An index of n bits is below 2^n, the length of the maps, so the lookups need no
            // test.
            uint32_t index = separate ? raw_sample_at(planes[0], size_t(x), layout.bits)
                                      : raw_sample_at(planes[0], size_t(x) * layout.samples, layout.bits);
            red = layout.red_map[index];
            green = layout.green_map[index];
            blue = layout.blue_map[index];
        } else if (layout.colour_samples == 3) {
            red = sample(x, 0);
            green = sample(x, 1);
            blue = sample(x, 2);
        } else {
            // Where 0 means white the level is turned round, so that larger values are brighter in
            // the bitmap.
            red = green = blue = layout.photometric == PHOTOMETRIC_MINISWHITE ? 65535 - sample(x, 0) : sample(x, 0);
        }
        if (out_bytes == 4) {
            uint32_t alpha = sample(x, layout.alpha_sample);
            target[3] = narrow_sample(alpha, true);
            if (layout.associated) {
                // The colour is divided by the 16-bit alpha before it is narrowed; narrowing first
                // would lose precision where alpha is small.
                target[0] = unpremultiplied(blue, alpha);
                target[1] = unpremultiplied(green, alpha);
                target[2] = unpremultiplied(red, alpha);
                continue;
            }
        }
        target[0] = narrow_sample(blue, false);
        target[1] = narrow_sample(green, false);
        target[2] = narrow_sample(red, false);
    }
}

// Strips are read a row at a time; planes are stored as they decode, then combined.
bool read_strips(TIFF* tiff, const tiff_layout& layout, size_t file_size, kit_bitmap& image) {
    // For separate planes this is the length of one plane's row, otherwise that of a row with all
    // samples.
    tmsize_t line_size = TIFFScanlineSize(tiff);
    if (line_size <= 0 || !buffer_fits(uint64_t(line_size), file_size)) return false;
    int height = int(layout.height);
    if (layout.planar != PLANARCONFIG_SEPARATE) {
        std::vector<uint8_t> line(static_cast<size_t>(line_size));
        const uint8_t* planes[1] = {line.data()};
        // Rows are asked for in rising order, as compressed strips can only be decoded from their
        // start onwards.
        for (int y = 0; y < height; ++y) {
            uint8_t* target = image.reach_row(y);
            if (!target || TIFFReadScanline(tiff, line.data(), uint32_t(y), 0) < 0) return false;
            convert_pixels(layout, planes, int(layout.width), target);
        }
        return true;
    }
    // Planes after the alpha one are not read. RGB with alpha needs 4, grey without alpha 1.
    int plane_count = layout.alpha_sample >= 0 ? layout.alpha_sample + 1 : layout.colour_samples;
    std::vector<std::vector<uint8_t>> stored(static_cast<size_t>(plane_count));
    for (int s = 0; s < plane_count; ++s) {
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t>& plane = stored[size_t(s)];
            // Each plane grows by one row just before that row decodes, so memory follows the data
            // really found and not the height the header claims. Growing may move the buffer, so
            // row pointers are taken only once all planes are complete.
            plane.resize(plane.size() + size_t(line_size));
            if (TIFFReadScanline(tiff, plane.data() + size_t(y) * size_t(line_size), uint32_t(y), uint16_t(s)) < 0)
                return false;
        }
    }
    std::vector<const uint8_t*> planes(static_cast<size_t>(plane_count));
    for (int y = 0; y < height; ++y) {
        uint8_t* target = image.reach_row(y);
        if (!target) return false;
        for (int s = 0; s < plane_count; ++s) planes[size_t(s)] = stored[size_t(s)].data() + size_t(y) * size_t(line_size);
        convert_pixels(layout, planes.data(), int(layout.width), target);
    }
    return true;
}

// Tiles are read one row of tiles at a time.
bool read_tiles(TIFF* tiff, const tiff_layout& layout, size_t file_size, kit_bitmap& image) {
    // Both stay zero when the tags are missing, which the test below refuses; a zero step would
    // keep the loops from ending.
    uint32_t tile_width = 0, tile_length = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tile_width);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tile_length);
    tmsize_t tile_size = TIFFTileSize(tiff);
    tmsize_t tile_row_size = TIFFTileRowSize(tiff);
    if (tile_width == 0 || tile_length == 0 || tile_size <= 0 || tile_row_size <= 0 ||
        !buffer_fits(uint64_t(tile_size), file_size))
        return false;
    bool separate = layout.planar == PLANARCONFIG_SEPARATE;
    // Contiguous tiles hold all samples in one buffer; separate ones need a buffer per plane, up
    // to the alpha plane.
    int plane_count = !separate ? 1 : layout.alpha_sample >= 0 ? layout.alpha_sample + 1 : layout.colour_samples;
    std::vector<std::vector<uint8_t>> tiles(static_cast<size_t>(plane_count), std::vector<uint8_t>(static_cast<size_t>(tile_size)));
    std::vector<const uint8_t*> planes(static_cast<size_t>(plane_count));
    int out_bytes = image.bit_count() / 8;
    for (uint32_t top = 0; top < layout.height; top += tile_length) {
        // Tiles at the edges are stored in full, but only the part inside the image is used: with
        // a height of 100 and tiles of 64, the second row of tiles gives 36 rows.
        uint32_t rows = std::min(tile_length, layout.height - top);
        for (uint32_t left = 0; left < layout.width; left += tile_width) {
            // The buffers are reused for every tile, so all planes of one tile are loaded before
            // any of its rows is converted.
            for (int s = 0; s < plane_count; ++s)
                if (TIFFReadTile(tiff, tiles[size_t(s)].data(), left, top, 0, uint16_t(s)) < 0) return false;
            int count = int(std::min(tile_width, layout.width - left));
            for (uint32_t r = 0; r < rows; ++r) {
                uint8_t* target = image.reach_row(int(top + r));
                if (!target) return false;
                // Rows within a tile are a full tile row apart, even where the image ends inside
                // the tile.
                for (int s = 0; s < plane_count; ++s)
                    planes[size_t(s)] = tiles[size_t(s)].data() + size_t(r) * size_t(tile_row_size);
                convert_pixels(layout, planes.data(), count, target + size_t(left) * size_t(out_bytes));
            }
        }
    }
    return true;
}

// A premultiplied 8-bit component back to its own value.
uint8_t unpremultiplied_byte(uint32_t colour, uint32_t alpha) {
    if (alpha == 0) return colour ? 255 : 0;
    // The division rounds down: 64 under an alpha of 128 gives 127. The limit of 255 catches a
    // component larger than its alpha.
    return uint8_t(std::min<uint32_t>(255, colour * 255 / alpha));
}

// Every other layout libtiff can turn into RGBA (YCbCr, CMYK, CIE L*a*b*, ...), a band
// of rows at a time. libtiff premultiplies alpha, which is undone.
bool read_through_rgba(TIFF* tiff, const tiff_layout& layout, size_t file_size, kit_bitmap& image, char* message) {
    TIFFRGBAImage reader;
    // The 0 lets libtiff carry on after a decoding error where it can. On failure the reason is
    // left in message, which decode_tiff shows.
    if (!TIFFRGBAImageBegin(&reader, tiff, 0, message)) return false;
    // Releases the reader on each return below; it is declared after Begin has succeeded, so
    // nothing is ended that was not begun.
    struct ender {
        TIFFRGBAImage* reader;
        ~ender() { TIFFRGBAImageEnd(reader); }
    } end{&reader};
    // Rows come in the stored order; the orientation is applied afterwards.
    reader.req_orientation = reader.orientation;
    // Taken from the reader, not from the bitmap's depth: the bitmap has 32 bits whenever extra
    // samples exist, even if libtiff does not treat them as alpha.
    bool alpha = reader.alpha == EXTRASAMPLE_ASSOCALPHA || reader.alpha == EXTRASAMPLE_UNASSALPHA;
    uint32_t band = 0;
    // A band the height of a strip or tile lets each be decoded once; smaller bands make libtiff
    // decode the same strip again for later rows.
    if (TIFFIsTiled(tiff)) TIFFGetField(tiff, TIFFTAG_TILELENGTH, &band);
    else TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &band);
    // A file without strip heights reports a huge default, which is cut to the image height here.
    // The lower limit of 1 keeps the row loop moving.
    band = std::max<uint32_t>(1, std::min(band, layout.height));
    while (band > 1 && !buffer_fits(uint64_t(band) * layout.width * 4, file_size)) band /= 2;
    // The halving above stops at one row without testing it, so a single row is checked on its
    // own.
    if (!buffer_fits(uint64_t(layout.width) * 4, file_size)) return false;
    std::vector<uint32_t> raster(size_t(band) * layout.width);
    int bytes = image.bit_count() / 8;
    for (uint32_t top = 0; top < layout.height; top += band) {
        uint32_t rows = std::min(band, layout.height - top);
        // Tells the reader at which stored row this band begins; the raster is filled from its
        // start again each time.
        reader.row_offset = int(top);
        reader.col_offset = 0;
        if (!TIFFRGBAImageGet(&reader, raster.data(), layout.width, rows)) return false;
        for (uint32_t r = 0; r < rows; ++r) {
            uint8_t* target = image.reach_row(int(top + r));
            if (!target) return false;
            const uint32_t* source = raster.data() + size_t(r) * layout.width;
            for (uint32_t x = 0; x < layout.width; ++x, target += bytes) {
                // libtiff packs a pixel into one 32-bit number, and its macros take the parts out
                // regardless of the machine's byte order.
                uint32_t value = source[x];
                uint32_t a = TIFFGetA(value);
                target[0] = uint8_t(TIFFGetB(value));
                target[1] = uint8_t(TIFFGetG(value));
                target[2] = uint8_t(TIFFGetR(value));
                if (bytes < 4) continue;
                target[3] = uint8_t(a);
                if (!alpha) continue;
                for (int c = 0; c < 3; ++c) target[c] = unpremultiplied_byte(target[c], a);
            }
        }
    }
    return true;
}

// The stored orientations as flips of the rows read top-down: mirrored left to right,
// upside down (orientations 5 to 8 are read as 1 to 4, without turning).
void apply_orientation(uint16_t orientation, kit_bitmap& image) {
    static const struct {
        bool mirror, upside_down;
    } flips[9] = {{false, false}, {false, false}, {true, false}, {true, true}, {false, true},
                  {false, false}, {true, false}, {true, true},  {false, true}};
    // The table ends at 8, so a larger value from the file leaves the image as it is.
    if (orientation > 8) return;
    int bytes = image.bit_count() / 8;
    // Swaps whole pixels from both ends towards the middle; with an odd width the middle column
    // stays in place.
    if (flips[orientation].mirror)
        for (int y = 0; y < image.height(); ++y)
            for (int left = 0, right = image.width() - 1; left < right; ++left, --right)
                std::swap_ranges(image.row(y) + left * bytes, image.row(y) + (left + 1) * bytes, image.row(y) + right * bytes);
    if (flips[orientation].upside_down)
        for (int top = 0, bottom = image.height() - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(image.row(top), image.row(top) + image.row_bytes(), image.row(bottom));
}

}  // namespace

bool decode_tiff(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    // Declared before the handle, and so destroyed after it: closing the TIFF may still use the
    // stream.
    tiff_memory memory;
    memory.data = data;
    memory.size = size;
    // The m in the mode turns off memory mapping, in keeping with map_proc.
    tiff_handle tiff(open_memory(memory, "rm"));
    if (!tiff) {
        error = "TIFF: not a readable TIFF file";
        return false;
    }
    tiff_layout layout;
    // Run even for layouts it refuses, since it also fills in the size and orientation used below.
    bool own_layout = read_layout(tiff.get(), layout);
    uint16_t extra_count = 0;
    uint16_t* extra_kinds = nullptr;
    // Decides between 24 and 32 bits before any row is read. The readers take their pixel step
    // from this choice, so it has to agree with alpha_sample.
    bool alpha = own_layout ? layout.alpha_sample >= 0
                            : TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &extra_count, &extra_kinds) && extra_count > 0;
    // Only the RGBA reader writes here. Empty after a failure, it leads to the general error text.
    char message[1024] = "";
    // The limits come before the casts, so both sides are positive as int when begin_rows gets
    // them.
    bool done = layout.width > 0 && layout.height > 0 && layout.width <= 0x7fffffff && layout.height <= 0x7fffffff &&
                image.begin_rows(int(layout.width), int(layout.height), alpha ? 32 : 24, size * 64);
    if (done && own_layout)
        done = TIFFIsTiled(tiff.get()) ? read_tiles(tiff.get(), layout, size, image)
                                       : read_strips(tiff.get(), layout, size, image);
    else if (done)
        done = read_through_rgba(tiff.get(), layout, size, image, message);
    if (!done) {
        error = *message ? CString("TIFF: ") + message : CString("TIFF: the image data cannot be read");
        // Rows decoded before the failure are thrown away, so the caller never gets half an image.
        image.clear();
        return false;
    }
    image.alpha = alpha;
    // Comes last because the flips exchange rows and need the whole image in place.
    apply_orientation(layout.orientation, image);
    return true;
}

bool encode_tiff(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error) {
    tiff_memory memory;
    memory.out = &out;
    TIFF* tiff = open_memory(memory, "w");
    if (!tiff) {
        error = "TIFF: cannot start the file";
        return false;
    }
    // A 32-bit bitmap whose alpha flag is off is written as plain RGB.
    bool alpha = image.bit_count() == 32 && image.alpha;
    int samples = alpha ? 4 : 3;
    uint32_t width = uint32_t(image.width());
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // The default is worked out from the length of a row, so the width, sample count and depth
    // have to be set before this.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    if (alpha) {
        // Declares the colours as not multiplied by alpha, so decode_tiff gives them back without
        // dividing.
        uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    std::vector<uint8_t> line(size_t(width) * size_t(samples));
    bool done = true;
    // The first failed row ends the loop; the handle is still closed below.
    for (int y = 0; y < image.height() && done; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            kit_rgbquad colour = image.get_pixel(x, y);
            uint8_t* p = line.data() + size_t(x) * size_t(samples);
            // The file wants red first, the reverse of the bitmap's own byte order.
            p[0] = colour.red;
            p[1] = colour.green;
            p[2] = colour.blue;
            if (alpha) p[3] = colour.alpha;
        }
        done = TIFFWriteScanline(tiff, line.data(), uint32_t(y), 0) >= 0;
    }
    // Closing writes what is still pending, the directory included, through write_proc into out.
    // It must come before out is cleared or returned.
    TIFFClose(tiff);
    if (!done) {
        error = "TIFF: cannot write the image data";
        out.clear();
    }
    return done;
}
