// GIF through giflib. Reading takes the first frame, record by record, so the rest of
// an animation is never decoded; a transparent colour index gives a 32-bit image.
// Writing gives one GIF89a frame: the image's own palette, its colours when there are
// few enough, else a median cut of them.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "platform/image_kit.h"

namespace {

// The read state behind giflib's callback; it borrows the data. position never exceeds size, which
// keeps the subtraction in read_bytes from wrapping.
struct gif_memory {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// At the end of the data it returns fewer bytes than asked, or 0, and giflib takes the short count
// as a read error.
int read_bytes(GifFileType* gif, GifByteType* target, int length) {
    auto* memory = static_cast<gif_memory*>(gif->UserData);
    if (length <= 0) return 0;
    size_t count = std::min(size_t(length), memory->size - memory->position);
    if (count) memcpy(target, memory->data + memory->position, count);
    memory->position += count;
    return int(count);
}

// Closes the reader on every way out of decode_gif. The result is dropped because the outcome is
// already settled by then.
struct gif_reader_closer {
    void operator()(GifFileType* gif) const {
        int code = 0;
        DGifCloseFile(gif, &code);
    }
};
using gif_reader = std::unique_ptr<GifFileType, gif_reader_closer>;

void fill_palette(const ColorMapObject* map, kit_bitmap& image) {
    // All 256 entries exist whatever the size of the colour map, because read_frame looks up index
    // bytes without a range check. A file with neither a local nor a global map gets greys.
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

// The image rows in the order an interlaced frame stores them.
std::vector<int> stored_row_order(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    // Four passes visit each row exactly once. For a height of 10 the order is 0, 8, then 4, then
    // 2, 6, then 1, 3, 5, 7, 9. In a low image a pass may begin past the end and add nothing.
    static const int first_rows[] = {0, 4, 2, 1};
    static const int row_steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = first_rows[pass]; y < height; y += row_steps[pass]) order.push_back(y);
    return order;
}

// The colour indexes are read first, into memory that grows with the data; the bitmap
// is made only once every line has decoded.
bool read_frame(GifFileType* gif, int transparent, kit_bitmap& image) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    int width = gif->Image.Width;
    int height = gif->Image.Height;
    // The header alone can claim a huge frame, so the size is checked before any pixel memory is
    // taken. A transparent index leads to a larger bitmap and so to a higher cost per pixel.
    if (!kit_image_size_allowed(width, height, transparent >= 0 ? 5 : 2)) return false;
    std::vector<GifPixelType> indexes;
    for (int line = 0; line < height; ++line) {
        // Growing line by line means that a cut-off file costs only the lines it holds. The
        // address is taken after the resize, since growing may move the buffer.
        indexes.resize(indexes.size() + size_t(width));
        if (DGifGetLine(gif, indexes.data() + size_t(line) * size_t(width), width) == GIF_ERROR) return false;
    }
    if (!image.create(width, height, transparent >= 0 ? 32 : 8)) return false;
    image.alpha = transparent >= 0;
    // The frame's own colour map wins over the one shared by the whole file.
    fill_palette(gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap, image);
    std::vector<int> order = stored_row_order(height, gif->Image.Interlace);
    for (int line = 0; line < height; ++line) {
        const GifPixelType* source = indexes.data() + size_t(line) * size_t(width);
        // Lines come in stored order, so the target row is looked up; for an interlaced frame of
        // 10 rows the second line belongs to row 8.
        uint8_t* target = image.row(order[size_t(line)]);
        if (transparent < 0) {
            memcpy(target, source, size_t(width));
            continue;
        }
        for (int x = 0; x < width; ++x, target += 4) {
            const kit_rgbquad& colour = image.palette[source[x]];
            target[0] = colour.blue;
            target[1] = colour.green;
            target[2] = colour.red;
            // The transparent pixel keeps its palette colour and only its alpha is zero.
            target[3] = source[x] == transparent ? 0 : 255;
        }
    }
    // The palette served to look up the colours; the 32-bit pixels now hold them directly.
    if (transparent >= 0) image.palette.clear();
    return true;
}

// Skips an extension; a graphics control block may name the transparent index.
bool read_extension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    // The first byte of the block is its length, which must cover the index in byte 4. Bit 0 of
    // the flags tells whether that index counts; a later control block with the bit clear cancels
    // an earlier one.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
    // The remaining sub-blocks have to be read up to the null block, or the next record would be
    // looked for in the middle of this extension.
    while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

// ---- Writing --------------------------------------------------------------------------

// Pixels with alpha below this are written as the transparent index.
const int opaque_from = 128;

struct gif_colour {
    uint8_t red, green, blue;
};

// The key for the colour tables. Alpha is left out, so pixels that differ only in alpha share one
// palette entry. Red 255, green 128, blue 0 gives 0xff8000.
uint32_t packed(const kit_rgbquad& c) { return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; }

// A median cut over a histogram of 6 bits per channel: the box whose pixels times its
// longest side is largest is cut at the median of that side; each palette colour is the
// mean of the pixels in its box.
class median_cut {
public:
    static const int levels = 64;

    // The bin is chosen by 6 bits per channel, but the sums take the full 8-bit values, so the
    // means are finer than the bins.
    void add(const kit_rgbquad& c) {
        bin& b = bins_[index_of(c)];
        ++b.count;
        b.red += c.red;
        b.green += c.green;
        b.blue += c.blue;
    }

    // Starts from one box around all pixels and cuts until there are enough boxes or none can be
    // cut, so the result may be shorter than asked. With no pixels added it is a single black.
    std::vector<gif_colour> palette(size_t colours) {
        std::vector<box> boxes{shrunk(box{{0, 0, 0}, {levels - 1, levels - 1, levels - 1}, 0})};
        while (boxes.size() < colours) {
            // Boxes that can be cut rank above those that cannot, whatever their weight. If the
            // largest one still cannot be cut, none can, and the loop ends.
            auto widest = std::max_element(boxes.begin(), boxes.end(), [](const box& a, const box& b) {
                return a.splittable() == b.splittable() ? a.weight() < b.weight() : !a.splittable();
            });
            if (!widest->splittable()) break;
            box low, high;
            split(*widest, low, high);
            *widest = low;
            // The old box is overwritten before this call, because push_back may move the boxes
            // and leave widest pointing at freed memory.
            boxes.push_back(high);
        }
        std::vector<gif_colour> result;
        for (const box& b : boxes) result.push_back(mean(b));
        return result;
    }

private:
    struct bin {
        uint64_t count = 0, red = 0, green = 0, blue = 0;
    };
    struct box {
        std::array<int, 3> low, high;
        uint64_t count;
        // A box of a single bin cannot be cut further, even when the colours inside that bin
        // differ.
        bool splittable() const { return count > 1 && (low[0] < high[0] || low[1] < high[1] || low[2] < high[2]); }
        uint64_t weight() const {
            // The side counts levels, both ends included: 100 pixels over levels 10 to 19 weigh
            // 100 * 10 = 1000.
            int side = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}) + 1;
            return count * uint64_t(side);
        }
    };

    // Six bits for each channel, red highest; at() must use the same layout. Red 255, green 128,
    // blue 3 gives levels 63, 32, 0 and bin 260096.
    static size_t index_of(const kit_rgbquad& c) { return size_t(c.red >> 2) << 12 | size_t(c.green >> 2) << 6 | (c.blue >> 2); }
    const bin& at(int r, int g, int b) const { return bins_[size_t(r) << 12 | size_t(g) << 6 | size_t(b)]; }

    template <class Visit>
    void each_bin(const box& b, Visit visit) const {
        for (int r = b.low[0]; r <= b.high[0]; ++r)
            for (int g = b.low[1]; g <= b.high[1]; ++g)
                for (int bl = b.low[2]; bl <= b.high[2]; ++bl) visit(r, g, bl, at(r, g, bl));
    }

    // The box cut down to the bins that hold pixels.
    box shrunk(box b) const {
        // Low starts above and high below every real level, so the first filled bin sets both. The
        // count is summed afresh and the one in b is not used; a box without pixels comes back
        // unchanged instead of inside out.
        box result{{levels, levels, levels}, {-1, -1, -1}, 0};
        each_bin(b, [&](int r, int g, int bl, const bin& entry) {
            if (!entry.count) return;
            int at_channel[3] = {r, g, bl};
            for (int i = 0; i < 3; ++i) {
                result.low[size_t(i)] = std::min(result.low[size_t(i)], at_channel[i]);
                result.high[size_t(i)] = std::max(result.high[size_t(i)], at_channel[i]);
            }
            result.count += entry.count;
        });
        return result.count ? result : b;
    }

    void split(const box& b, box& low, box& high) const {
        // The longest side is cut; on a tie the earlier channel is taken, red before green before
        // blue.
        size_t axis = 0;
        for (size_t i = 1; i < 3; ++i)
            if (b.high[i] - b.low[i] > b.high[axis] - b.low[axis]) axis = i;
        std::vector<uint64_t> counts(size_t(levels), 0);
        each_bin(b, [&](int r, int g, int bl, const bin& entry) {
            int at_channel[3] = {r, g, bl};
            counts[size_t(at_channel[axis])] += entry.count;
        });
        // The cut leaves at least one level on each side.
        int cut = b.low[axis];
        // Levels are added until half the pixels are reached. Counts of 5, 1, 4 at levels 10 to 12
        // stop at once, as 5 * 2 is not below 10, giving 10 to 10 and 11 to 12. In a shrunk box
        // both end levels hold pixels, so neither part is empty.
        uint64_t below = counts[size_t(cut)];
        while (cut + 1 < b.high[axis] && below * 2 < b.count) below += counts[size_t(++cut)];
        low = b;
        high = b;
        low.high[axis] = cut;
        high.low[axis] = cut + 1;
        // Both parts still carry the count of the whole box; shrinking recounts them and tightens
        // their sides.
        low = shrunk(low);
        high = shrunk(high);
    }

    gif_colour mean(const box& b) const {
        uint64_t count = 0, red = 0, green = 0, blue = 0;
        each_bin(b, [&](int, int, int, const bin& entry) {
            count += entry.count;
            red += entry.red;
            green += entry.green;
            blue += entry.blue;
        });
        if (!count) return gif_colour{0, 0, 0};
        // Adding half the count rounds to the nearest value: a sum of 5 over 2 pixels gives 3.
        return gif_colour{uint8_t((red + count / 2) / count), uint8_t((green + count / 2) / count),
                          uint8_t((blue + count / 2) / count)};
    }

    // The 64 * 64 * 64 = 262144 bins are held on the heap.
    std::vector<bin> bins_ = std::vector<bin>(size_t(levels) * levels * levels);
};

// The frame to write: palette colours and one index per pixel.
struct gif_frame {
    std::vector<gif_colour> colours;
    std::vector<GifPixelType> indexes;
    // The index of the transparent colour, or -1 when every pixel is opaque.
    int transparent = -1;
};

// The indexes of an 8-bit image are copied as they are, so its palette keeps its order and
// repeated colours are not merged.
void index_from_palette(const kit_bitmap& image, gif_frame& frame) {
    for (size_t i = 0; i < image.palette.size() && i < 256; ++i)
        frame.colours.push_back(gif_colour{image.palette[i].red, image.palette[i].green, image.palette[i].blue});
    for (int y = 0; y < image.height(); ++y)
        frame.indexes.insert(frame.indexes.end(), image.row(y), image.row(y) + image.width());
}

// Every pixel's index: the transparent one for alpha below opaque_from, else what
// index_of gives the colour; false when it gives none (below 0).
template <class Index>
bool index_pixels(const kit_bitmap& image, gif_frame& frame, Index index_of) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            kit_rgbquad c = image.get_pixel(x, y);
            int index = c.alpha < opaque_from ? frame.transparent : index_of(c);
            if (index < 0) return false;
            frame.indexes.push_back(GifPixelType(index));
        }
    }
    return true;
}

// Exact colours when there are few enough; false when there are more.
bool index_exactly(const kit_bitmap& image, size_t most, gif_frame& frame) {
    std::unordered_map<uint32_t, int> known;
    return index_pixels(image, frame, [&](const kit_rgbquad& c) {
        auto found = known.find(packed(c));
        if (found != known.end()) return found->second;
        // A new colour with the palette already full gives up through index_pixels. The frame is
        // then half filled, and make_frame empties it before trying the median cut.
        if (frame.colours.size() == most) return -1;
        frame.colours.push_back(gif_colour{c.red, c.green, c.blue});
        return known[packed(c)] = int(frame.colours.size()) - 1;
    });
}

void index_by_median_cut(const kit_bitmap& image, size_t most, gif_frame& frame) {
    auto cut = std::make_unique<median_cut>();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            kit_rgbquad c = image.get_pixel(x, y);
            // Pixels that will be transparent are left out, so their hidden colours neither take
            // up palette entries nor shift the means.
            if (c.alpha >= opaque_from) cut->add(c);
        }
    frame.colours = cut->palette(most);
    // Each pixel takes the nearest palette colour, remembered per colour.
    std::unordered_map<uint32_t, int> nearest;
    index_pixels(image, frame, [&](const kit_rgbquad& c) {
        auto found = nearest.find(packed(c));
        if (found != nearest.end()) return found->second;
        // The starting distance is above any real one, which is at most 3 * 255 * 255 = 195075, so
        // the first colour is always taken. On a tie the lower index stays.
        int best = 0, best_distance = 1 << 30;
        for (size_t i = 0; i < frame.colours.size(); ++i) {
            int dr = frame.colours[i].red - c.red, dg = frame.colours[i].green - c.green,
                db = frame.colours[i].blue - c.blue;
            int distance = dr * dr + dg * dg + db * db;
            if (distance < best_distance) best_distance = distance, best = int(i);
        }
        return nearest[packed(c)] = best;
    });
}

gif_frame make_frame(const kit_bitmap& image) {
    gif_frame frame;
    frame.indexes.reserve(size_t(image.width()) * size_t(image.height()));
    if (image.bit_count() == 8) {
        index_from_palette(image, frame);
        return frame;
    }
    // The transparent index comes last and shows the colour of the first transparent pixel.
    kit_rgbquad hidden{};
    bool any_transparent = false;
    // Both loops stop at the first transparent pixel, so hidden still holds its colour afterwards.
    // An image without the alpha flag is not searched at all.
    for (int y = 0; y < image.height() && !any_transparent && image.alpha; ++y)
        for (int x = 0; x < image.width() && !any_transparent; ++x) {
            hidden = image.get_pixel(x, y);
            any_transparent = hidden.alpha < opaque_from;
        }
    // Index 255 is set aside when it is needed for transparency, which leaves 255 colours for the
    // opaque pixels.
    size_t most = any_transparent ? 255 : 256;
    frame.transparent = any_transparent ? 255 : -1;
    if (!index_exactly(image, most, frame)) {
        frame.colours.clear();
        frame.indexes.clear();
        index_by_median_cut(image, most, frame);
    }
    if (any_transparent) {
        // Padding with black up to 255 entries puts the hidden colour exactly at index 255, the
        // value the transparent pixels already carry.
        frame.colours.resize(255, gif_colour{0, 0, 0});
        frame.colours.push_back(gif_colour{hidden.red, hidden.green, hidden.blue});
    }
    return frame;
}

int write_bytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    // giflib is C code that an exception must not pass through, so running out of memory becomes a
    // short count, which it reports as a failed write.
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return length;
}

// Covers only the ways out where writing failed or stopped early; on success encode_gif takes the
// file back and closes it itself, to see the result.
struct gif_writer_closer {
    void operator()(GifFileType* gif) const {
        int code = 0;
        EGifCloseFile(gif, &code);
    }
};

struct colour_map_freer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

bool decode_gif(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    // Declared before the reader, so it is destroyed after it; giflib keeps a pointer to it while
    // the file is open.
    gif_memory memory{data, size, 0};
    int code = 0;
    gif_reader gif(DGifOpen(&memory, read_bytes, &code));
    if (!gif) {
        error = format_text("GIF: %s", GifErrorString(code));
        return false;
    }
    // Lives across the records, because the control block that names the transparent index comes
    // before the frame it applies to.
    int transparent = -1;
    bool done = false;
    bool failed = false;
    // Ends at the first frame, decoded or not. Reaching the trailer before any frame counts as a
    // failure.
    while (!done && !failed) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) failed = true;
        else if (record == IMAGE_DESC_RECORD_TYPE) {
            done = read_frame(gif.get(), transparent, image);
            failed = !done;
        } else if (record == EXTENSION_RECORD_TYPE) failed = !read_extension(gif.get(), transparent);
        else if (record == TERMINATE_RECORD_TYPE) failed = true;
    }
    if (failed) {
        // giflib's error is zero when the stop came from this code, as with a refused size or a
        // file without a frame. It must be read while the file is still open.
        const char* reason = gif->Error ? GifErrorString(gif->Error) : "no image of a supported size in the file";
        error = format_text("GIF: %s", reason ? reason : "damaged file");
        image.clear();
    }
    return done;
}

bool encode_gif(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error) {
    // GIF stores width and height in 16 bits.
    if (image.width() > 0xffff || image.height() > 0xffff) {
        error = "GIF: the image is too large for a GIF file";
        return false;
    }
    gif_frame frame = make_frame(image);
    // A GIF colour map has a power of two entries, at least 2: 5 colours take 8, and 256 stay 256.
    // The entries beyond the real colours are black.
    int map_size = 2;
    while (map_size < int(frame.colours.size())) map_size *= 2;
    std::vector<GifColorType> entries(size_t(map_size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < frame.colours.size(); ++i)
        entries[i] = GifColorType{frame.colours[i].red, frame.colours[i].green, frame.colours[i].blue};
    std::unique_ptr<ColorMapObject, colour_map_freer> map(GifMakeMapObject(map_size, entries.data()));
    int code = 0;
    std::unique_ptr<GifFileType, gif_writer_closer> gif(EGifOpen(&out, write_bytes, &code));
    bool done = map && gif;
    if (done) {
        // Set before the screen descriptor, because the version goes out with it; the transparency
        // block below belongs to GIF89a.
        EGifSetGifVersion(gif.get(), true);
        done = EGifPutScreenDesc(gif.get(), image.width(), image.height(), GifBitSize(map_size), 0, map.get()) == GIF_OK;
    }
    if (done && frame.transparent >= 0) {
        // Bit 0 of the first byte switches transparency on, the same bit that read_extension
        // tests. The block has to come before the image descriptor it applies to.
        GifByteType control[4] = {1, 0, 0, GifByteType(frame.transparent)};
        done = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    }
    // No local colour map is given, so the frame uses the one written with the screen descriptor.
    done = done && EGifPutImageDesc(gif.get(), 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; done && y < image.height(); ++y)
        done = EGifPutLine(gif.get(), frame.indexes.data() + size_t(y) * size_t(image.width()), image.width()) == GIF_OK;
    if (done) {
        // Closing writes the trailer; its result is the last word on the file.
        GifFileType* file = gif.release();
        done = EGifCloseFile(file, &code) == GIF_OK;
    }
    if (!done) {
        error = "GIF: cannot write the image";
        // A failure may leave part of a file behind, so the caller gets an empty buffer instead.
        out.clear();
    }
    return done;
}
