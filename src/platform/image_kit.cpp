/*
 * Moves pictures between files, memory and a bitmap kept in one heap block. Loading reads the
 * whole file, picks a decoder from the given type or the leading bytes, and runs it under a memory
 * budget that belongs to the calling thread. Bitmap sizes are checked against that budget and a
 * process-wide pixel limit before any pixels are allocated. A bitmap is either allocated whole or
 * grown row by row as decoding advances. Saving encodes into memory first and touches the target
 * file only once that has succeeded.
 */
#include "platform/image_kit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <strings.h>
#include <sys/stat.h>

#include "platform/file_reading.h"
#include "platform/file_replace.h"
#include "platform/large_memory.h"

namespace {

// Shared by all threads, unlike the budget below. 2^27 is 134,217,728 pixels, so 16384 x 8192 is
// just allowed.
int64_t pixel_limit = int64_t(1) << 27;
// The bytes the pixels of the file being decoded may take; none while nothing decodes.
thread_local uint64_t decode_budget = UINT64_MAX;
// Set when the budget refuses a size, so that kit_decode can report that reason in place of the
// decoder's message. It stays set until the next decode on this thread starts.
thread_local bool decode_budget_exceeded = false;

// Sets the budget for one decode and takes it away again.
struct decode_budget_scope {
    explicit decode_budget_scope(size_t file_size) {
        // The fixed part leaves room for tiny files that compress very well; the rest grows with
        // the file. The sum is made in 64 bits.
        decode_budget = uint64_t(kit_small_file_bytes) + uint64_t(file_size) * kit_bytes_per_file_byte;
        decode_budget_exceeded = false;
    }
    // Goes back to no limit, not to the previous value, so scopes must not be nested on one
    // thread.
    ~decode_budget_scope() { decode_budget = UINT64_MAX; }
};

// The length is passed in because several signatures contain zero bytes, where strlen would stop
// early.
bool starts_with(const uint8_t* data, size_t size, const char* signature, size_t length) {
    return size >= length && memcmp(data, signature, length) == 0;
}

// A TGA file has no signature: its header is tested for values a writer can give.
bool looks_like_tga(const uint8_t* data, size_t size) {
    // A TGA header has 18 bytes; this also covers the read of data[16] below.
    if (size < 18) return false;
    int colour_map = data[1];
    int kind = data[2];
    int depth = data[16];
    bool known_kind = kind == 1 || kind == 2 || kind == 3 || kind == 9 || kind == 10 || kind == 11;
    bool known_depth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return colour_map <= 1 && known_kind && known_depth;
}

// On failure the bytes may hold part of the file, so callers must go by the result.
bool read_whole_file(const char* path, std::vector<uint8_t>& bytes, CString& error) {
    FILE* file = open_file_to_read(path);
    if (!file) {
        error = format_text("cannot open the file %s", path);
        return false;
    }
    bytes.clear();
    bool failed = false;
    // Growing the vector can throw; catching it here lets the file be closed on every path.
    try {
        struct stat status {};
        // The reported size only serves to reserve memory. The loop reads until fread gives
        // nothing, so a missing or outdated size does no harm.
        if (fstat(fileno(file), &status) == 0 && status.st_size > 0)
            reserve_in_huge_pages(bytes, size_t(status.st_size));
        uint8_t buffer[65536];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + count);
        // fread returns 0 both at the end and on an error; only ferror tells them apart, and it
        // must be asked before fclose.
        failed = ferror(file) != 0;
        if (failed) error = format_text("cannot read the file %s", path);
    } catch (const std::bad_alloc&) {
        failed = true;
        error = format_text("the file %s does not fit in memory", path);
    }
    fclose(file);
    return !failed;
}

}  // namespace

// The assignment begins with clear(), which frees data_, so data_ must already be null when this
// body runs.
kit_bitmap::kit_bitmap(const kit_bitmap& other) { *this = other; }

kit_bitmap::kit_bitmap(kit_bitmap&& other) noexcept { *this = std::move(other); }

kit_bitmap& kit_bitmap::operator=(const kit_bitmap& other) {
    if (this == &other) return *this;
    clear();
    if (!other.data_) return *this;
    // Only rows with memory behind them are copied: a bitmap of 100 rows that has reached 8 has a
    // block of just 8 rows.
    size_t bytes = other.stride_ * size_t(other.reached_rows_);
    // malloc(0) may return null, which would be mistaken for a lack of memory.
    data_ = static_cast<uint8_t*>(malloc(bytes ? bytes : 1));
    if (!data_) throw std::bad_alloc();
    advise_huge_pages(data_, bytes);
    memcpy(data_, other.data_, bytes);
    palette = other.palette;
    take_layout(other);
    return *this;
}

// The pointer is taken out of the other bitmap first, so its clear() cannot free the block that
// now belongs here. Its layout must be read before that clear() zeroes it.
kit_bitmap& kit_bitmap::operator=(kit_bitmap&& other) noexcept {
    if (this == &other) return *this;
    clear();
    data_ = std::exchange(other.data_, nullptr);
    palette = std::move(other.palette);
    take_layout(other);
    other.clear();
    return *this;
}

// origin_ is an offset and not a pointer, so it stays right for a copy in a different block.
void kit_bitmap::take_layout(const kit_bitmap& other) {
    alpha = other.alpha;
    origin_ = other.origin_;
    stride_ = other.stride_;
    reached_rows_ = other.reached_rows_;
    width_ = other.width_;
    height_ = other.height_;
    bit_count_ = other.bit_count_;
    pitch_ = other.pitch_;
}

// Sets the layout but allocates no pixels. On refusal the bitmap is left empty, since clear() has
// already run.
bool kit_bitmap::set_size(int width, int height, int bit_count) {
    clear();
    if (width <= 0 || height <= 0 || (bit_count != 8 && bit_count != 24 && bit_count != 32)) return false;
    if (!kit_image_size_allowed(width, height, bit_count / 8)) return false;
    width_ = width;
    height_ = height;
    bit_count_ = bit_count;
    // Rows are padded to a multiple of 4 bytes. Width 3 at 24 bits: (72 + 31) / 32 = 3, times 4
    // gives 12 bytes for 9 bytes of pixels.
    stride_ = ((size_t(width) * size_t(bit_count) + 31) / 32) * 4;
    pitch_ = int(stride_);
    if (bit_count == 8) set_grey_palette();
    return true;
}

bool kit_bitmap::create(int width, int height, int bit_count, bool bottom_up) {
    if (!set_size(width, height, bit_count)) return false;
    data_ = static_cast<uint8_t*>(calloc(size_t(height), stride_));
    if (!data_) {
        clear();
        return false;
    }
    advise_huge_pages(data_, size_t(height) * stride_);
    reached_rows_ = height;
    if (bottom_up) {
        // The top row now lies last in memory and each next row lies before it. With a stride of
        // 12 and 4 rows, the top row starts at byte 36 and the second at 24.
        pitch_ = -pitch_;
        origin_ = ptrdiff_t(stride_) * (height - 1);
    }
    return true;
}

// Allocates everything at once when the picture is no larger than the caller finds plausible.
// Otherwise memory follows the rows that reach_row is asked for, so a huge claimed size costs
// little by itself.
bool kit_bitmap::begin_rows(int width, int height, int bit_count, size_t plausible_bytes) {
    if (!set_size(width, height, bit_count)) return false;
    if (stride_ * size_t(height) <= plausible_bytes) return create(width, height, bit_count);
    // A first block of rows; the rest comes as the decoder reaches it.
    data_ = static_cast<uint8_t*>(calloc(1, stride_));
    if (!data_) {
        clear();
        return false;
    }
    reached_rows_ = 1;
    return true;
}

// Returns null for a row outside the picture, a bottom-up bitmap or a lack of memory. Growing may
// move the block, so row pointers obtained earlier must not be used after this call.
uint8_t* kit_bitmap::reach_row(int y) {
    if (!data_ || y < 0 || y >= height_ || pitch_ < 0) return nullptr;
    if (y >= reached_rows_) {
        // Doubling keeps the number of moves small for a file that does fill its size.
        int64_t wanted = std::max<int64_t>(int64_t(y) + 1, std::min<int64_t>(height_, int64_t(reached_rows_) * 2));
        wanted = std::min<int64_t>(wanted, height_);
        auto* grown = static_cast<uint8_t*>(realloc(data_, size_t(wanted) * stride_));
        // A failed realloc leaves the old block intact, and data_ still owns it.
        if (!grown) return nullptr;
        advise_huge_pages(grown, size_t(wanted) * stride_);
        // realloc does not clear what it adds; zeroing gives skipped rows the same content as in
        // create().
        memset(grown + size_t(reached_rows_) * stride_, 0, size_t(wanted - reached_rows_) * stride_);
        data_ = grown;
        reached_rows_ = int(wanted);
    }
    return row(y);
}

// Reverses the rows in memory and the direction they are read in, so the picture itself looks the
// same. With an odd height the middle row stays where it is.
void kit_bitmap::make_bottom_up() {
    if (!is_valid() || pitch_ < 0) return;
    std::vector<uint8_t> swap(stride_);
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = data_ + size_t(top) * stride_;
        uint8_t* b = data_ + size_t(bottom) * stride_;
        memcpy(swap.data(), a, stride_);
        memcpy(a, b, stride_);
        memcpy(b, swap.data(), stride_);
    }
    pitch_ = -pitch_;
    origin_ = ptrdiff_t(stride_) * (height_ - 1);
}

// Brings the bitmap back to the empty state; failed sizing, allocation and decoding all end here.
void kit_bitmap::clear() {
    free(data_);
    data_ = nullptr;
    palette.clear();
    palette.shrink_to_fit();
    alpha = false;
    origin_ = 0;
    stride_ = 0;
    reached_rows_ = 0;
    width_ = height_ = bit_count_ = pitch_ = 0;
}

// The coordinates are not checked, so the caller must keep them inside the picture. An index
// beyond the palette gives a default colour.
kit_rgbquad kit_bitmap::get_pixel(int x, int y) const {
    const uint8_t* p = row(y);
    if (bit_count_ == 8) {
        size_t index = p[x];
        return index < palette.size() ? palette[index] : kit_rgbquad{};
    }
    p += x * (bit_count_ / 8);
    // Bytes lie in the order blue, green, red. The fourth counts only while the alpha flag is set;
    // otherwise the pixel is reported as opaque.
    return kit_rgbquad{p[0], p[1], p[2], uint8_t(bit_count_ == 32 && alpha ? p[3] : 255)};
}

void kit_bitmap::set_pixel(int x, int y, kit_rgbquad colour) {
    uint8_t* p = row(y);
    if (bit_count_ == 8) {
        // Searches the whole palette for each pixel, which is slow for filling large areas.
        p[x] = uint8_t(nearest_palette_index(colour));
        return;
    }
    p += x * (bit_count_ / 8);
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
    if (bit_count_ == 32) p[3] = colour.alpha;
}

// Compares squared distances and ignores alpha. The largest possible is 3 * 255 * 255 = 195,075,
// well below the starting value. On a tie the lowest index wins, and an empty palette gives 0.
int kit_bitmap::nearest_palette_index(kit_rgbquad colour) const {
    int best = 0;
    int best_distance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        int db = palette[i].blue - colour.blue;
        int dg = palette[i].green - colour.green;
        int dr = palette[i].red - colour.red;
        int distance = db * db + dg * dg + dr * dr;
        if (distance < best_distance) {
            best_distance = distance;
            best = int(i);
        }
    }
    return best;
}

void kit_bitmap::set_grey_palette() {
    palette.resize(256);
    for (int i = 0; i < 256; ++i) palette[i] = kit_rgbquad{uint8_t(i), uint8_t(i), uint8_t(i), 255};
}

// Affects only sizes tested afterwards. Zero or less refuses every picture.
void set_kit_pixel_limit(int64_t pixels) { pixel_limit = pixels; }
int64_t kit_pixel_limit() { return pixel_limit; }

bool kit_image_size_allowed(int64_t width, int64_t height, int bytes_per_pixel) {
    // The product is taken in 64 bits, so two int sizes cannot overflow it. A refusal here leaves
    // the budget flag alone.
    if (width <= 0 || height <= 0 || width * height > pixel_limit) return false;
    if (uint64_t(width) * uint64_t(height) * uint64_t(bytes_per_pixel) <= decode_budget) return true;
    decode_budget_exceeded = true;
    return false;
}

// Tests run from firm signatures to weaker ones, with TGA last because its header values could
// turn up in other data. Empty input matches nothing.
int detect_kit_image_type(const uint8_t* data, size_t size) {
    if (starts_with(data, size, "\x89PNG\r\n\x1a\n", 8)) return KIT_TYPE_PNG;
    if (starts_with(data, size, "\xff\xd8\xff", 3)) return KIT_TYPE_JPG;
    if (starts_with(data, size, "GIF87a", 6) || starts_with(data, size, "GIF89a", 6)) return KIT_TYPE_GIF;
    if (starts_with(data, size, "BM", 2)) return KIT_TYPE_BMP;
    // TIFF comes in both byte orders, little-endian "II" and big-endian "MM".
    if (starts_with(data, size, "II*\0", 4) || starts_with(data, size, "MM\0*", 4)) return KIT_TYPE_TIF;
    if (starts_with(data, size, "\0\0\0\x0cjP  \r\n\x87\n", 12)) return KIT_TYPE_JP2;
    if (starts_with(data, size, "\xff\x4f\xff\x51", 4)) return KIT_TYPE_JPC;
    // Formats the kit knows by their signature but does not read.
    if (starts_with(data, size, "\0\0\1\0", 4)) return KIT_TYPE_ICO;
    if (starts_with(data, size, "\xd7\xcd\xc6\x9a", 4)) return KIT_TYPE_WMF;
    if (starts_with(data, size, "\x59\xa6\x6a\x95", 4)) return KIT_TYPE_RAS;
    if (size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6') return KIT_TYPE_PNM;
    if (size >= 128 && data[0] == 0x0a && data[1] <= 5 && data[2] == 1) return KIT_TYPE_PCX;
    if (looks_like_tga(data, size)) return KIT_TYPE_TGA;
    return KIT_TYPE_ANY;
}

int kit_type_from_path(const char* path) {
    const char* dot = strrchr(path, '.');
    const char* slash = strrchr(path, '/');
    const char* backslash = strrchr(path, '\\');
    // A dot before the last separator belongs to a directory: "a.b/picture" has no extension.
    if (!dot || (slash && slash > dot) || (backslash && backslash > dot)) return KIT_TYPE_ANY;
    static const struct {
        const char* extension;
        int type;
    } types[] = {{"bmp", KIT_TYPE_BMP}, {"dib", KIT_TYPE_BMP}, {"gif", KIT_TYPE_GIF},  {"jpg", KIT_TYPE_JPG},
                 {"jpeg", KIT_TYPE_JPG}, {"jpe", KIT_TYPE_JPG}, {"png", KIT_TYPE_PNG},  {"tif", KIT_TYPE_TIF},
                 {"tiff", KIT_TYPE_TIF}, {"tga", KIT_TYPE_TGA}, {"jp2", KIT_TYPE_JP2},  {"j2k", KIT_TYPE_JPC},
                 {"jpc", KIT_TYPE_JPC},  {"ico", KIT_TYPE_ICO}, {"pcx", KIT_TYPE_PCX}, {"wbmp", KIT_TYPE_WBMP},
                 {"wmf", KIT_TYPE_WMF},  {"pgx", KIT_TYPE_PGX}, {"pnm", KIT_TYPE_PNM}, {"ras", KIT_TYPE_RAS}};
    for (const auto& entry : types)
        if (strcasecmp(dot + 1, entry.extension) == 0) return entry.type;
    return KIT_TYPE_ANY;
}

const char* kit_type_name(int type) {
    // Indexed by the type value, so the order must follow the numbering of the KIT_TYPE constants.
    static const char* const names[] = {"unknown", "BMP", "GIF", "JPEG", "PNG", "ICO", "TIFF", "TGA",
                                        "PCX",     "WBMP", "WMF", "JP2",  "JPC", "PGX", "PNM",  "RAS"};
    return type >= 0 && type < int(sizeof names / sizeof names[0]) ? names[type] : "unknown";
}

bool kit_decode(const uint8_t* data, size_t size, int type, kit_bitmap& image, CString& error) {
    image.clear();
    if (type == KIT_TYPE_ANY) type = detect_kit_image_type(data, size);
    bool done = false;
    // Must live until the return, as decoders allocate under it and its constructor resets the
    // flag read below.
    decode_budget_scope budget(size);
    try {
        switch (type) {
            case KIT_TYPE_BMP: done = decode_bmp(data, size, image, error); break;
            case KIT_TYPE_GIF: done = decode_gif(data, size, image, error); break;
            case KIT_TYPE_JPG: done = decode_jpeg(data, size, image, error); break;
            case KIT_TYPE_PNG: done = decode_png(data, size, image, error); break;
            case KIT_TYPE_TIF: done = decode_tiff(data, size, image, error); break;
            case KIT_TYPE_TGA: done = decode_tga(data, size, image, error); break;
            case KIT_TYPE_JP2:
            case KIT_TYPE_JPC: done = decode_jp2(data, size, image, error); break;
            case KIT_TYPE_ANY: error = "unknown image format"; break;
            default: error = format_text("the %s format is not supported", kit_type_name(type)); break;
        }
        // A decoder that stops early leaves rows it never reached.
        if (done && !image.is_valid()) {
            done = false;
            error = format_text("%s: the image data is incomplete", kit_type_name(type));
        }
    } catch (const std::bad_alloc&) {
        done = false;
        error = format_text("%s: out of memory", kit_type_name(type));
    }
    // Replaces whatever the decoder said, as the refused size is the more useful cause.
    if (!done && decode_budget_exceeded)
        error = format_text("%s: the file is too short for the picture size it claims", kit_type_name(type));
    // Callers never get a half-decoded picture along with a failure.
    if (!done) image.clear();
    return done;
}

bool kit_encode(const kit_bitmap& image, int type, std::vector<uint8_t>& out, CString& error) {
    out.clear();
    if (!image.is_valid()) {
        error = "no image to save";
        return false;
    }
    bool done = false;
    try {
        switch (type) {
            case KIT_TYPE_BMP: done = encode_bmp(image, out, error); break;
            case KIT_TYPE_GIF: done = encode_gif(image, out, error); break;
            case KIT_TYPE_JPG: done = encode_jpeg(image, out, error); break;
            case KIT_TYPE_PNG: done = encode_png(image, out, error); break;
            case KIT_TYPE_TIF: done = encode_tiff(image, out, error); break;
            case KIT_TYPE_TGA: done = encode_tga(image, out, error); break;
            case KIT_TYPE_JP2: done = encode_jp2(image, false, out, error); break;
            case KIT_TYPE_JPC: done = encode_jp2(image, true, out, error); break;
            case KIT_TYPE_ANY: error = "unknown image format for saving"; break;
            default: error = format_text("saving as %s is not supported", kit_type_name(type)); break;
        }
    } catch (const std::bad_alloc&) {
        done = false;
        error = format_text("%s: out of memory", kit_type_name(type));
    }
    // Drops output written before the encoder failed.
    if (!done) out.clear();
    return done;
}

bool kit_load_file(const char* path, int type, kit_bitmap& image, CString& error) {
    // Cleared before reading, so an unreadable file does not leave the previous picture in place.
    image.clear();
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes, error)) return false;
    return kit_decode(bytes.data(), bytes.size(), type, image, error);
}

// The type is not derived from the path; KIT_TYPE_ANY makes the encoding fail, and the file is
// then not touched.
bool kit_save_file(const char* path, int type, const kit_bitmap& image, CString& error) {
    std::vector<uint8_t> bytes;
    if (!kit_encode(image, type, bytes, error)) return false;
    // A failed save leaves an image that was there before as it was.
    return replace_file_contents(path, bytes.data(), bytes.size(), &error);
}
