/*
 * Creates, loads and converts bitmaps while keeping the row cache in step with their pixel
 * storage. Cached pointers are good only for the storage they were taken from, so create, load and
 * detach call reset_row_cache before they touch the bitmap; the bit count of 0 it leaves makes the
 * next pixel access call init_row_cache. load passes images below 24 bits to make_high_color,
 * which builds a deeper copy and takes it back through copy_high_color. load_from_application
 * looks for the file folder by folder and hands it to the loaders.
 */
#include "image/fast_image.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "core/folders.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "image/ximage.h"

namespace {

bool is_readable_file(const char* path) {
    struct stat info {};
    return access(path, R_OK) == 0 && stat(path, &info) == 0;
}

// Compares the last three characters without asking for a dot, in lower case so that HDR matches
// too.
bool has_hdr_ending(const CString& path) {
    CString ending = path.Right(3);
    ending.MakeLower();
    return ending == "hdr";
}

}  // namespace

COLORREF get_button_face_colour() { return RGB(240, 240, 240); }

void cl_fast_image::reset_row_cache() {
    bits_base_ = current_row_ = current_pixel_ = nullptr;
    bytes_per_pixel_ = 0;
    cached_row_ = -1;
    pitch_ = 0;
    cached_bit_count_ = 0;
}

// Below 24 bits just the bit count is stored. After a reset bits_base_ then stays null, and the
// pixel accessors choose the platform's per-pixel operations by that count.
void cl_fast_image::init_row_cache() {
    if (IsNull()) return;
    current_row_ = current_pixel_ = nullptr;
    cached_row_ = -1;
    cached_bit_count_ = GetBPP();
    if (cached_bit_count_ >= 24) {
        bits_base_ = GetBits();
        bytes_per_pixel_ = cached_bit_count_ / 8;
        pitch_ = GetPitch();
    }
}

bool cl_fast_image::create(int width, int height, int bit_count, DWORD flags) {
    reset_row_cache();
    bool created = Create(width, height, bit_count, flags);
    init_row_cache();
    return created;
}

HRESULT cl_fast_image::load(const char* path) {
    reset_row_cache();
    Destroy();
    HRESULT result = Load(find_path_any_case(path));
    if (result < 0) TRACE(TRACE_INFO, "Cannot decode image %s: %s", path, GetLastError());
    if (result >= 0 && GetBPP() < 24) make_high_color();
    return result;
}

bool cl_fast_image::load_from_application(const char* application, const char* name, const char* pack) {
    CString app = application;
    // At most two rounds: the application's own folder, then comm, where a miss ends the loop.
    // Asking for comm directly gives one round. A nonzero iulvo_use_zpl_only skips the disk in a
    // round unless its folder is test.
    for (;;) {
        CString path = find_path_any_case(resolve_file_path("images", app, name));
        int zpl_only = get_global_variables().get_global_int("iulvo_use_zpl_only", false, 1);
        if (app == "test" || zpl_only == 0) {
            if (is_readable_file(path)) {
                bool loaded = has_hdr_ending(path) ? load_hdr_image(path) : load(path) >= 0;
                if (loaded) return true;
                TRACE(TRACE_REPORT, "Cannot load image from disk: %s", path.c_str());
            }
            if (load(path) >= 0) return true;
        }
        if (app == "comm") {
            TRACE(TRACE_REPORT, "Image not found: %s %s", application, name);
            return false;
        }
        app = "comm";
    }
}

kit_bitmap cl_fast_image::detach() {
    reset_row_cache();
    return Detach();
}

bool cl_fast_image::copy_high_color(cl_fast_image& source) {
    if (source.IsNull() || source.GetWidth() <= 0) return false;
    int bit_count = std::max(24, source.GetBPP());
    int width = source.GetWidth();
    int height = source.GetHeight();
    // The size and depth are taken first, and the source must be another object, because this
    // image's pixels are gone from here on.
    Destroy();
    if (!create(width, height, bit_count)) return false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            set_pixel(x, y, source.get_pixel(x, y));
            if (bit_count == 32) set_alpha(x, y, source.get_alpha(x, y));
        }
    }
    return true;
}

bool cl_fast_image::make_high_color() {
    if (IsNull() || GetWidth() <= 0) return false;
    if (GetBPP() >= 24) return true;
    TRACE(TRACE_INFO, "MAKE HIGH COLOR: %s", describe().c_str());
    // copy_high_color destroys this image before it writes, so the converted pixels have to wait
    // in a second one.
    cl_fast_image high;
    if (!high.create(GetWidth(), GetHeight(), 24)) return false;
    for (int y = 0; y < GetHeight(); ++y)
        for (int x = 0; x < GetWidth(); ++x) high.set_pixel(x, y, get_pixel(x, y));
    bool copied = copy_high_color(high);
    TRACE(TRACE_INFO, "AFTER MAKE HIGH COLOR: %s", describe().c_str());
    return copied;
}

// Only an exact match changes; a pixel of (192, 192, 191) stays as it is.
void cl_fast_image::swap_key_color(int) {
    const COLORREF key = RGB(192, 192, 192);
    COLORREF face = get_button_face_colour();
    for (int y = 0; y < GetHeight(); ++y)
        for (int x = 0; x < GetWidth(); ++x)
            if (get_pixel(x, y) == key) set_pixel(x, y, face);
}

CString cl_fast_image::describe() const {
    auto address = [](const void* p) { return (unsigned long)(uintptr_t)p; };
    if (IsNull() || GetWidth() <= 0)
        return format_text("NOT VALID pbase: %#lx pbuf: %#lx BMP: %#x DC: %#x", address(bits_base_),
                           address(current_pixel_), 0, 0);
    return format_text("BPP: %d Size: %d,%d pbase: %#lx pbuf: %#lx BMP: %#x DC: %#x", GetBPP(), GetWidth(), GetHeight(),
                       address(bits_base_), address(current_pixel_), 0, 0);
}
