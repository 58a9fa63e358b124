#include "platform/image_kit.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/file_replace.h"

namespace {

int64_t pixel_limit = int64_t(1) << 27;

bool starts_with(const uint8_t* data, size_t size, const char* signature, size_t length) {
    return size >= length && memcmp(data, signature, length) == 0;
}

// A TGA file has no signature: its header is tested for values a writer can give.
bool looks_like_tga(const uint8_t* data, size_t size) {
    if (size < 18) return false;
    int colour_map = data[1];
    int kind = data[2];
    int depth = data[16];
    bool known_kind = kind == 1 || kind == 2 || kind == 3 || kind == 9 || kind == 10 || kind == 11;
    bool known_depth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return colour_map <= 1 && known_kind && known_depth;
}

bool read_whole_file(const char* path, std::vector<uint8_t>& bytes, CString& error) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        error = format_text("cannot open the file %s", path);
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + count);
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) error = format_text("cannot read the file %s", path);
    return !failed;
}

}  // namespace

bool kit_bitmap::create(int width, int height, int bit_count, bool bottom_up) {
    clear();
    if (width <= 0 || height <= 0 || (bit_count != 8 && bit_count != 24 && bit_count != 32)) return false;
    if (int64_t(width) * height > pixel_limit) return false;
    int stride = ((width * bit_count + 31) / 32) * 4;
    data_.assign(size_t(stride) * size_t(height), 0);
    width_ = width;
    height_ = height;
    bit_count_ = bit_count;
    pitch_ = bottom_up ? -stride : stride;
    origin_ = bottom_up ? ptrdiff_t(stride) * (height - 1) : 0;
    if (bit_count == 8) set_grey_palette();
    return true;
}

void kit_bitmap::clear() {
    data_.clear();
    data_.shrink_to_fit();
    palette.clear();
    alpha = false;
    origin_ = 0;
    width_ = height_ = bit_count_ = pitch_ = 0;
}

kit_rgbquad kit_bitmap::get_pixel(int x, int y) const {
    const uint8_t* p = row(y);
    if (bit_count_ == 8) {
        size_t index = p[x];
        return index < palette.size() ? palette[index] : kit_rgbquad{};
    }
    p += x * (bit_count_ / 8);
    return kit_rgbquad{p[0], p[1], p[2], uint8_t(bit_count_ == 32 && alpha ? p[3] : 255)};
}

void kit_bitmap::set_pixel(int x, int y, kit_rgbquad colour) {
    uint8_t* p = row(y);
    if (bit_count_ == 8) {
        p[x] = uint8_t(nearest_palette_index(colour));
        return;
    }
    p += x * (bit_count_ / 8);
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
    if (bit_count_ == 32) p[3] = colour.alpha;
}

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

void set_kit_pixel_limit(int64_t pixels) { pixel_limit = pixels; }
int64_t kit_pixel_limit() { return pixel_limit; }

int detect_kit_image_type(const uint8_t* data, size_t size) {
    if (starts_with(data, size, "\x89PNG\r\n\x1a\n", 8)) return KIT_TYPE_PNG;
    if (starts_with(data, size, "\xff\xd8\xff", 3)) return KIT_TYPE_JPG;
    if (starts_with(data, size, "GIF87a", 6) || starts_with(data, size, "GIF89a", 6)) return KIT_TYPE_GIF;
    if (starts_with(data, size, "BM", 2)) return KIT_TYPE_BMP;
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
    static const char* const names[] = {"unknown", "BMP", "GIF", "JPEG", "PNG", "ICO", "TIFF", "TGA",
                                        "PCX",     "WBMP", "WMF", "JP2",  "JPC", "PGX", "PNM",  "RAS"};
    return type >= 0 && type < int(sizeof names / sizeof names[0]) ? names[type] : "unknown";
}

bool kit_decode(const uint8_t* data, size_t size, int type, kit_bitmap& image, CString& error) {
    image.clear();
    if (type == KIT_TYPE_ANY) type = detect_kit_image_type(data, size);
    bool done = false;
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
    if (!done) image.clear();
    return done;
}

bool kit_encode(const kit_bitmap& image, int type, std::vector<uint8_t>& out, CString& error) {
    out.clear();
    if (!image.is_valid()) {
        error = "no image to save";
        return false;
    }
    switch (type) {
        case KIT_TYPE_BMP: return encode_bmp(image, out, error);
        case KIT_TYPE_JPG: return encode_jpeg(image, out, error);
        case KIT_TYPE_PNG: return encode_png(image, out, error);
        case KIT_TYPE_TIF: return encode_tiff(image, out, error);
        case KIT_TYPE_JP2: return encode_jp2(image, false, out, error);
        case KIT_TYPE_JPC: return encode_jp2(image, true, out, error);
        case KIT_TYPE_ANY: error = "unknown image format for saving"; return false;
        default: error = format_text("saving as %s is not supported", kit_type_name(type)); return false;
    }
}

bool kit_load_file(const char* path, int type, kit_bitmap& image, CString& error) {
    image.clear();
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes, error)) return false;
    return kit_decode(bytes.data(), bytes.size(), type, image, error);
}

bool kit_save_file(const char* path, int type, const kit_bitmap& image, CString& error) {
    std::vector<uint8_t> bytes;
    if (!kit_encode(image, type, bytes, error)) return false;
    // A failed save leaves an image that was there before as it was.
    return replace_file_contents(path, std::string(bytes.begin(), bytes.end()), &error);
}
