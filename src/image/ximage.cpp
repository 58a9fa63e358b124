/*
 * Loads images by file name or by application, and replaces the grey key colour in them. Load
 * picks the decoder from the path's ending, while load_from_application looks in the given
 * application's folder and then in "comm", going straight to the base class with types of its own
 * choosing. swap_colors works on whatever has been loaded, so it has to come after a successful
 * load; it edits the palette when there is one and the pixels otherwise.
 */
#include "image/ximage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>

#include "core/folders.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "image/fast_image.h"

namespace {

const kit_rgbquad key_colour{192, 192, 192, 255};

bool same_colour(const kit_rgbquad& a, const kit_rgbquad& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The fields of kit_rgbquad start with blue, the reverse of RGB's arguments: RGB(249, 199, 100)
// becomes {100, 199, 249, 255}.
kit_rgbquad quad_of(COLORREF colour) { return kit_rgbquad{GetBValue(colour), GetGValue(colour), GetRValue(colour), 255}; }

CString lower_ending(const CString& path, int count) {
    CString ending = path.Right(count);
    ending.MakeLower();
    return ending;
}

int type_of_ending(const CString& path) {
    // Five characters are enough for ".jpeg"; the shorter endings are compared with the last four
    // of them.
    CString ending = lower_ending(path, 5);
    if (ending.Right(4) == ".tga") return KIT_TYPE_TGA;
    if (ending.Right(4) == ".jpg" || ending == ".jpeg") return KIT_TYPE_JPG;
    if (ending.Right(4) == ".bmp") return KIT_TYPE_BMP;
    if (ending.Right(4) == ".gif") return KIT_TYPE_GIF;
    if (ending.Right(4) == ".png") return KIT_TYPE_PNG;
    return KIT_TYPE_ANY;
}

// Grey-out: the smallest component, brightened halfway to white.
kit_rgbquad greyed(const kit_rgbquad& colour) {
    int smallest = std::min({int(colour.red), int(colour.green), int(colour.blue)});
    // For (200, 100, 50) the smallest component is 50, and 255 - 205 * 0.5 = 152.5 is cut to 152.
    // Black becomes 127 and white stays 255, so a greyed picture has no level below 127.
    uint8_t level = uint8_t(255 - (255 - smallest) * 0.5);
    return kit_rgbquad{level, level, level, colour.alpha};
}

kit_rgbquad replacement_for_mode(int mode) {
    switch (mode) {
        case 1: return quad_of(RGB(249, 199, 100));
        case 2: return quad_of(RGB(248, 210, 150));
        case 4:
        case 5:
        case 6: return quad_of(get_global_variables().get_global_COLORREF("calpha_display_color", true, 0));
        default: return quad_of(get_button_face_colour());
    }
}

bool file_status(const char* path, struct stat& info) { return stat(path, &info) == 0; }

}  // namespace

bool cl_ximage::Load(const char* path, int type) {
    CString name = find_path_any_case(path);
    // An explicit type skips the look at the name. An unknown ending is reported but not refused:
    // the kit still gets to try the file with KIT_TYPE_ANY.
    if (type == KIT_TYPE_ANY) {
        if (lower_ending(name, 4) == ".hdr") return load_hdr_image(name);
        type = type_of_ending(name);
        if (type == KIT_TYPE_ANY) TRACE(TRACE_REPORT, "ximage.unknown image file type: %s", path);
    }
    if (kit_image::Load(name, type)) return true;
    TRACE(TRACE_INFO, "Cannot decode image %s: %s", path, GetLastError());
    return false;
}

void cl_ximage::swap_colors(int mode) {
    kit_rgbquad replacement = replacement_for_mode(mode);
    bool blend_mode = mode == 4 || mode == 5 || mode == 6;
    // Swapping the key colour for itself would change nothing. Mode 3 must still grey the other
    // colours and the blend modes must still treat transparent pixels, so they go on.
    if (mode != 3 && same_colour(replacement, key_colour) && !blend_mode) return;
    if (IsPalette()) {
        // Changing an entry recolours all pixels that use it. The blend modes do no blending here:
        // they swap the key colour and nothing else.
        for (int i = 0; i < GetPaletteSize(); ++i) {
            kit_rgbquad entry = GetPaletteColor(i);
            if (same_colour(entry, key_colour)) SetPaletteColor(i, kit_rgbquad{replacement.blue, replacement.green, replacement.red, entry.alpha});
            else if (mode == 3) SetPaletteColor(i, greyed(entry));
        }
        return;
    }
    for (int x = 0; x < GetWidth(); ++x) {
        for (int y = 0; y < GetHeight(); ++y) {
            kit_rgbquad colour = GetPixelColor(x, y);
            if (blend_mode && x == 10 && y == 10)
                TRACE(TRACE_INFO, "%d, %d: AlphaIsValid: %d AlphaGet(xx,yy): %d rgb.rgbReserved: %d RGBQ: %#x", x, y,
                      int(AlphaIsValid()), int(AlphaGet(x, y)), int(colour.alpha),
                      unsigned(colour.blue | colour.green << 8 | colour.red << 16 | colour.alpha << 24));
            kit_rgbquad result = colour;
            if (mode == 3) {
                result = same_colour(colour, key_colour) ? replacement : greyed(colour);
            } else if (blend_mode && AlphaIsValid() && colour.alpha < 255 && (colour.alpha == 0 || mode != 5)) {
                int a = colour.alpha;
                if (a == 0 || mode == 6) {
                    result = replacement;
                } else {
                    // With red 200, alpha 51 and a replacement red of 100 this gives (200 * 51 +
                    // 100 * 204) / 255 = 120.
                    result.red = uint8_t((colour.red * a + replacement.red * (255 - a)) / 255);
                    result.green = uint8_t((colour.green * a + replacement.green * (255 - a)) / 255);
                    result.blue = uint8_t((colour.blue * a + replacement.blue * (255 - a)) / 255);
                }
            } else if (same_colour(colour, key_colour)) {
                result = replacement;
            }
            // The alpha survives the recolouring, so a transparent pixel stays transparent under
            // its new colour.
            result.alpha = colour.alpha;
            SetPixelColor(x, y, result);
        }
    }
}

bool cl_ximage::load_from_application(const char* application, const char* name, const char* pack) {
    CString app = application;
    // Runs at most twice: with the application's own name, then with "comm". Starting with "comm"
    // gives a single round.
    for (;;) {
        CString path = find_path_any_case(resolve_file_path("images", app, name));
        CString pack_path = pack && *pack ? CString(pack)
                                          : get_application_folder() + "/appl/" + app + "/" + app + "_images.zpl";
        int zpl_only = get_global_variables().get_global_int("iulvo_use_zpl_only", false, 1);
        bool from_disk = app == "test" || zpl_only == 0;
        if (from_disk) {
            struct stat file_info {};
            struct stat pack_info {};
            bool readable = access(path, R_OK) == 0 && file_status(path, file_info);
            // This branch needs a file newer than the pack, or no pack at all. The type from the
            // ending is tried first, then KIT_TYPE_ANY, which helps when the ending does not match
            // the contents.
            if (readable && (!file_status(pack_path, pack_info) || file_info.st_mtime > pack_info.st_mtime)) {
                CString ending = lower_ending(path, 3);
                int type = ending == "bmp" ? KIT_TYPE_BMP : ending == "png" ? KIT_TYPE_PNG
                                                        : ending == "jpg" ? KIT_TYPE_JPG
                                                                          : KIT_TYPE_ANY;
                if (kit_image::Load(path, type) || kit_image::Load(path, KIT_TYPE_ANY)) return true;
                TRACE(TRACE_REPORT, "Cannot load image from disk: %s", path.c_str());
            }
            if (does_file_exist(path, "", true)) {
                if (kit_image::Load(path, KIT_TYPE_ANY)) return true;
            } else {
                TRACE(TRACE_INFO, "IMAGE DOES NOT EXIST: %s", path.c_str());
            }
        } else {
            TRACE(TRACE_INFO, "IMAGE DOES NOT EXIST: %s", path.c_str());
        }
        if (app == "comm") {
            TRACE(TRACE_REPORT, "Image not found: %s - %s", application, name);
            return false;
        }
        app = "comm";
    }
}

int get_ximage_type(const char* extension) {
    static const struct {
        const char* extension;
        int type;
    } types[] = {{"bmp", 1},  {"gif", 2},  {"jpg", 3},   {"jpeg", 3}, {"png", 4},  {"ico", 5},
                 {"tif", 6},  {"tiff", 6}, {"tga", 7},   {"pcx", 8},  {"wbmp", 9}, {"wmf", 10},
                 {"jp2", 11}, {"jpc", 12}, {"pgx", 13},  {"pnm", 14}, {"ras", 15}};
    // Case is ignored, so "JPG" and "jpg" both give 3.
    for (const auto& entry : types)
        if (strcasecmp(extension, entry.extension) == 0) return entry.type;
    return 0;
}

bool load_hdr_image(const char*) { return false; }
