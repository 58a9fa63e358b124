// GIF through giflib: the first frame, read record by record so that the rest of
// an animation is never decoded. A transparent colour index gives a 32-bit image.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/image_kit.h"

namespace {

struct gif_memory {
    const uint8_t* data;
    size_t size;
    size_t position;
};

int read_bytes(GifFileType* gif, GifByteType* target, int length) {
    auto* memory = static_cast<gif_memory*>(gif->UserData);
    if (length <= 0) return 0;
    size_t count = std::min(size_t(length), memory->size - memory->position);
    if (count) memcpy(target, memory->data + memory->position, count);
    memory->position += count;
    return int(count);
}

void fill_palette(const ColorMapObject* map, kit_bitmap& image) {
    image.palette.assign(256, kit_rgbquad{});
    if (!map) {
        image.set_grey_palette();
        return;
    }
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType& entry = map->Colors[i];
        image.palette[size_t(i)] = kit_rgbquad{entry.Blue, entry.Green, entry.Red, 255};
    }
}

bool read_frame(GifFileType* gif, int transparent, kit_bitmap& image) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    int width = gif->Image.Width;
    int height = gif->Image.Height;
    if (!image.create(width, height, transparent >= 0 ? 32 : 8)) return false;
    image.alpha = transparent >= 0;
    fill_palette(gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap, image);
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    static const int first_rows[] = {0, 4, 2, 1};
    static const int row_steps[] = {8, 8, 4, 2};
    int passes = gif->Image.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        int first = passes == 1 ? 0 : first_rows[pass];
        int step = passes == 1 ? 1 : row_steps[pass];
        for (int y = first; y < height; y += step) {
            if (DGifGetLine(gif, line.data(), width) == GIF_ERROR) return false;
            uint8_t* target = image.row(y);
            if (transparent < 0) {
                memcpy(target, line.data(), size_t(width));
                continue;
            }
            for (int x = 0; x < width; ++x, target += 4) {
                const kit_rgbquad& colour = image.palette[line[size_t(x)]];
                target[0] = colour.blue;
                target[1] = colour.green;
                target[2] = colour.red;
                target[3] = line[size_t(x)] == transparent ? 0 : 255;
            }
        }
    }
    if (transparent >= 0) image.palette.clear();
    return true;
}

// Skips an extension; a graphics control block may name the transparent index.
bool read_extension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
    while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

}  // namespace

bool decode_gif(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    gif_memory memory{data, size, 0};
    int code = 0;
    GifFileType* gif = DGifOpen(&memory, read_bytes, &code);
    if (!gif) {
        error = format_text("GIF: %s", GifErrorString(code));
        return false;
    }
    int transparent = -1;
    bool done = false;
    bool failed = false;
    while (!done && !failed) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) failed = true;
        else if (record == IMAGE_DESC_RECORD_TYPE) {
            done = read_frame(gif, transparent, image);
            failed = !done;
        } else if (record == EXTENSION_RECORD_TYPE) failed = !read_extension(gif, transparent);
        else if (record == TERMINATE_RECORD_TYPE) failed = true;
    }
    if (failed) {
        const char* reason = gif->Error ? GifErrorString(gif->Error) : "no image of a supported size in the file";
        error = format_text("GIF: %s", reason ? reason : "damaged file");
        image.clear();
    }
    DGifCloseFile(gif, &code);
    return done;
}
