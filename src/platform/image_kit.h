// The image kit: an in-memory bitmap and the codecs that read and write it.
// Pixels are bytes blue, green, red (and alpha at 32 bits); 8-bit images index a
// palette. Decoders take a byte buffer and never read outside it; a file that is
// cut short or damaged gives false with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cstring.h"

// Format codes of the kit, as stored settings and callers give them.
enum kit_image_type : int {
    KIT_TYPE_ANY = 0,
    KIT_TYPE_BMP = 1,
    KIT_TYPE_GIF = 2,
    KIT_TYPE_JPG = 3,
    KIT_TYPE_PNG = 4,
    KIT_TYPE_ICO = 5,
    KIT_TYPE_TIF = 6,
    KIT_TYPE_TGA = 7,
    KIT_TYPE_PCX = 8,
    KIT_TYPE_WBMP = 9,
    KIT_TYPE_WMF = 10,
    KIT_TYPE_JP2 = 11,
    KIT_TYPE_JPC = 12,
    KIT_TYPE_PGX = 13,
    KIT_TYPE_PNM = 14,
    KIT_TYPE_RAS = 15,
};

struct kit_rgbquad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 255;
};

class kit_bitmap {
public:
    kit_bitmap() = default;
    kit_bitmap(const kit_bitmap& other);
    kit_bitmap(kit_bitmap&& other) noexcept;
    kit_bitmap& operator=(const kit_bitmap& other);
    kit_bitmap& operator=(kit_bitmap&& other) noexcept;
    ~kit_bitmap() { clear(); }

    // 8 (palette), 24 or 32 bits per pixel, every pixel 0. Rows are 4-byte aligned; a
    // bottom-up bitmap keeps its last row first in memory and has a negative pitch.
    // False for sizes that are not positive or exceed the pixel limit, and when the
    // memory cannot be had.
    bool create(int width, int height, int bit_count, bool bottom_up = false);
    // A top-down bitmap that a decoder fills row by row: the memory of a row is taken
    // when reach_row first comes to it, so a file that claims a large size and then runs
    // out of data never costs the whole bitmap. When the whole bitmap takes no more than
    // plausible_bytes (what the file's length can fill), it is taken at once.
    bool begin_rows(int width, int height, int bit_count, size_t plausible_bytes);
    // Row y of a bitmap begun with begin_rows, with every row above it; null when the
    // memory cannot be had.
    uint8_t* reach_row(int y);
    // Turns a whole top-down bitmap into a bottom-up one in place.
    void make_bottom_up();
    void clear();

    // A bitmap whose rows are all there.
    bool is_valid() const { return data_ && reached_rows_ == height_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int bit_count() const { return bit_count_; }
    int pitch() const { return pitch_; }
    size_t row_bytes() const { return stride_; }
    uint8_t* row(int y) { return data_ + origin_ + ptrdiff_t(y) * pitch_; }
    const uint8_t* row(int y) const { return data_ + origin_ + ptrdiff_t(y) * pitch_; }

    // Any pixel as a colour; 8-bit pixels through the palette (alpha 255 unless the
    // image carries an alpha channel).
    kit_rgbquad get_pixel(int x, int y) const;
    // 8-bit images take the nearest palette entry.
    void set_pixel(int x, int y, kit_rgbquad colour);
    int nearest_palette_index(kit_rgbquad colour) const;

    // A palette of grey levels 0..255.
    void set_grey_palette();

    std::vector<kit_rgbquad> palette;
    // Whether the fourth byte of a 32-bit pixel is an alpha value.
    bool alpha = false;

private:
    bool set_size(int width, int height, int bit_count);
    // Everything but the pixels and the palette.
    void take_layout(const kit_bitmap& other);

    uint8_t* data_ = nullptr;
    ptrdiff_t origin_ = 0;
    size_t stride_ = 0;
    int reached_rows_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bit_count_ = 0;
    int pitch_ = 0;
};

// A 16-bit sample as an 8-bit one, as ImageMagick reduces them: colours divided by 257
// and rounded down, alpha rounded up.
inline uint8_t narrow_sample(uint32_t value, bool alpha) { return uint8_t(alpha ? (value + 256) / 257 : value / 257); }

// The largest pixel count a decoder accepts (an image header can claim any size).
void set_kit_pixel_limit(int64_t pixels);
int64_t kit_pixel_limit();
// While a file decodes, the memory its pixels may take grows with its length: at most
// kit_bytes_per_file_byte per byte of the file beyond a first kit_small_file_bytes, so a
// few bytes that claim a huge picture are refused before it is decoded.
const size_t kit_small_file_bytes = size_t(64) << 20;
const size_t kit_bytes_per_file_byte = 1024;
// Whether a picture of the size fits both the pixel limit and what the file being decoded
// (if any) can describe.
bool kit_image_size_allowed(int64_t width, int64_t height, int bytes_per_pixel);

// The format a buffer holds, by its signature; KIT_TYPE_ANY when none is known.
int detect_kit_image_type(const uint8_t* data, size_t size);
// The kit type for saving chosen by a file name's extension; KIT_TYPE_ANY when none.
int kit_type_from_path(const char* path);
const char* kit_type_name(int type);

// Decodes a buffer of the given type (KIT_TYPE_ANY: by its signature).
bool kit_decode(const uint8_t* data, size_t size, int type, kit_bitmap& image, CString& error);
// Encodes an image as PNG, BMP, JPEG, TIFF, GIF, TGA or JPEG 2000.
bool kit_encode(const kit_bitmap& image, int type, std::vector<uint8_t>& out, CString& error);

bool kit_load_file(const char* path, int type, kit_bitmap& image, CString& error);
// Encodes in memory first, so a refused format or image leaves an existing file alone.
bool kit_save_file(const char* path, int type, const kit_bitmap& image, CString& error);

// The codecs.
bool decode_png(const uint8_t* data, size_t size, kit_bitmap& image, CString& error);
// The common 8-bit RGB and RGBA files, without libpng; false (and nothing decoded) for
// any other file and any fault, which decode_png then leaves to libpng.
bool decode_png_quickly(const uint8_t* data, size_t size, kit_bitmap& image);
bool encode_png(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error);
bool decode_jpeg(const uint8_t* data, size_t size, kit_bitmap& image, CString& error);
bool encode_jpeg(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error);
bool decode_tiff(const uint8_t* data, size_t size, kit_bitmap& image, CString& error);
bool encode_tiff(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error);
bool decode_gif(const uint8_t* data, size_t size, kit_bitmap& image, CString& error);
// At most 256 colours: an image with more is reduced by a median cut; a pixel with
// alpha below 128 takes the transparent index.
bool encode_gif(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error);
bool decode_jp2(const uint8_t* data, size_t size, kit_bitmap& image, CString& error);
// codestream: a bare JPEG 2000 codestream instead of the JP2 file format.
bool encode_jp2(const kit_bitmap& image, bool codestream, std::vector<uint8_t>& out, CString& error);
bool decode_bmp(const uint8_t* data, size_t size, kit_bitmap& image, CString& error);
bool encode_bmp(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error);
bool decode_tga(const uint8_t* data, size_t size, kit_bitmap& image, CString& error);
bool encode_tga(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error);
