// TIFF through libtiff, over memory streams. Reading takes the first directory as
// RGBA; writing gives RGB or RGBA strips compressed with deflate.
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "platform/image_kit.h"

namespace {

struct tiff_memory {
    const uint8_t* data = nullptr;
    std::vector<uint8_t>* out = nullptr;
    size_t size = 0;
    size_t position = 0;
};

tmsize_t read_proc(thandle_t handle, void* target, tmsize_t length) {
    auto* memory = static_cast<tiff_memory*>(handle);
    if (!memory->data || length < 0 || memory->position > memory->size) return 0;
    size_t count = std::min(size_t(length), memory->size - memory->position);
    memcpy(target, memory->data + memory->position, count);
    memory->position += count;
    return tmsize_t(count);
}

tmsize_t write_proc(thandle_t handle, void* source, tmsize_t length) {
    auto* memory = static_cast<tiff_memory*>(handle);
    if (!memory->out || length < 0) return 0;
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
    int64_t target = base + int64_t(offset);
    if (target < 0) return toff_t(-1);
    memory->position = size_t(target);
    return toff_t(target);
}

int close_proc(thandle_t) { return 0; }

toff_t size_proc(thandle_t handle) {
    auto* memory = static_cast<tiff_memory*>(handle);
    return memory->out ? memory->out->size() : memory->size;
}

int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

// libtiff's messages go nowhere: failures come back as results.
void quiet_handler(const char*, const char*, va_list) {}

void silence_libtiff() {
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

// 8-bit RGB or RGBA strips are read as they are stored, keeping unassociated alpha
// exactly; every other layout goes through libtiff's RGBA reader.
bool is_plain_rgb(TIFF* tiff) {
    uint16_t bits = 0, samples = 0, photometric = 0, planar = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    bool has_photometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    return has_photometric && photometric == PHOTOMETRIC_RGB && bits == 8 && (samples == 3 || samples == 4) &&
           planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT && !TIFFIsTiled(tiff);
}

bool read_plain_rgb(TIFF* tiff, kit_bitmap& image) {
    uint16_t samples = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    tmsize_t line_size = TIFFScanlineSize(tiff);
    if (line_size < tmsize_t(image.width()) * samples) return false;
    std::vector<uint8_t> line(static_cast<size_t>(line_size));
    int bytes = image.bit_count() / 8;
    for (int y = 0; y < image.height(); ++y) {
        if (TIFFReadScanline(tiff, line.data(), uint32_t(y), 0) < 0) return false;
        uint8_t* target = image.row(y);
        for (int x = 0; x < image.width(); ++x, target += bytes) {
            const uint8_t* p = line.data() + size_t(x) * samples;
            target[0] = p[2];
            target[1] = p[1];
            target[2] = p[0];
            if (bytes == 4) target[3] = samples == 4 ? p[3] : 255;
        }
    }
    return true;
}

bool read_through_rgba(TIFF* tiff, kit_bitmap& image) {
    uint32_t width = uint32_t(image.width());
    uint32_t height = uint32_t(image.height());
    std::vector<uint32_t> pixels(size_t(width) * height);
    if (!TIFFReadRGBAImageOriented(tiff, width, height, pixels.data(), ORIENTATION_TOPLEFT, 1)) return false;
    int bytes = image.bit_count() / 8;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* target = image.row(int(y));
        const uint32_t* source = pixels.data() + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x, target += bytes) {
            uint32_t value = source[x];
            target[0] = uint8_t(TIFFGetB(value));
            target[1] = uint8_t(TIFFGetG(value));
            target[2] = uint8_t(TIFFGetR(value));
            if (bytes == 4) target[3] = uint8_t(TIFFGetA(value));
        }
    }
    return true;
}

}  // namespace

bool decode_tiff(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    tiff_memory memory;
    memory.data = data;
    memory.size = size;
    TIFF* tiff = open_memory(memory, "rm");
    if (!tiff) {
        error = "TIFF: not a readable TIFF file";
        return false;
    }
    uint32_t width = 0, height = 0;
    uint16_t extra_count = 0;
    uint16_t* extra_kinds = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    bool alpha = TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra_kinds) && extra_count > 0;
    char message[1024] = "";
    bool done = width > 0 && height > 0 && width <= 0x7fffffff && height <= 0x7fffffff &&
                TIFFRGBAImageOK(tiff, message) && image.create(int(width), int(height), alpha ? 32 : 24);
    if (done) done = is_plain_rgb(tiff) ? read_plain_rgb(tiff, image) : read_through_rgba(tiff, image);
    TIFFClose(tiff);
    if (!done) {
        error = *message ? CString("TIFF: ") + message : CString("TIFF: the image data cannot be read");
        image.clear();
        return false;
    }
    image.alpha = alpha;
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
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    if (alpha) {
        uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    std::vector<uint8_t> line(size_t(width) * size_t(samples));
    bool done = true;
    for (int y = 0; y < image.height() && done; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            kit_rgbquad colour = image.get_pixel(x, y);
            uint8_t* p = line.data() + size_t(x) * size_t(samples);
            p[0] = colour.red;
            p[1] = colour.green;
            p[2] = colour.blue;
            if (alpha) p[3] = colour.alpha;
        }
        done = TIFFWriteScanline(tiff, line.data(), uint32_t(y), 0) >= 0;
    }
    TIFFClose(tiff);
    if (!done) {
        error = "TIFF: cannot write the image data";
        out.clear();
    }
    return done;
}
