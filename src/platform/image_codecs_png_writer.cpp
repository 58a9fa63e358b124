// Writing PNG: the rows are filtered (each by the filter whose bytes add up to the
// least, the choice libpng's adaptive filtering makes) and compressed at zlib level 3 in
// bands, side by side on the machine's cores. Each band is a run of deflate blocks that
// starts from the 32 KB before it and ends on a byte boundary, so the bands join into
// the one zlib stream of the file; the work is done before the call returns.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "platform/image_codecs_png.h"
#include "platform/image_kit.h"
#include "platform/large_memory.h"

namespace {

const int compression_level = 3;
// Below this much data a picture is compressed in one band.
const size_t band_bytes = size_t(1) << 20;
const size_t window_bytes = 32768;

// Runs job(0) to job(count - 1), side by side where threads can be had.
template <class Job>
void run_side_by_side(size_t count, Job job) {
    std::vector<std::thread> workers;
    for (size_t i = 1; i < count; ++i) {
        try {
            workers.emplace_back([&job, i] { job(i); });
        } catch (const std::system_error&) {
            job(i);
        }
    }
    job(0);
    for (std::thread& worker : workers) worker.join();
}

// How many bands a buffer is cut into.
size_t band_count(size_t bytes) {
    size_t cores = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    return std::max<size_t>(1, std::min(cores, bytes / band_bytes));
}

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* body, size_t size) {
    put_be32(out, uint32_t(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), body, body + size);
    put_be32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// The layout of the rows in the file.
struct png_rows {
    const kit_bitmap* image;
    int channels;  // 1 (palette indexes), 3 (RGB) or 4 (RGBA)
    size_t line_bytes;

    // Row y in the file's order of samples: red, green, blue (and alpha).
    void stored_row(int y, uint8_t* target) const {
        const uint8_t* source = image->row(y);
        if (channels == 1) {
            memcpy(target, source, line_bytes);
            return;
        }
        size_t step = size_t(image->bit_count() / 8);
        for (size_t from = 0, to = 0; to < line_bytes; from += step, to += size_t(channels)) {
            target[to] = source[from + 2];
            target[to + 1] = source[from + 1];
            target[to + 2] = source[from];
            if (channels == 4) target[to + 3] = source[from + 3];
        }
    }
};

uint64_t filter_cost(const uint8_t* data, size_t bytes) {
    uint64_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += data[i] < 128 ? data[i] : 256 - data[i];
    return sum;
}

// Rows first to last - 1, each with its filter byte, into target.
void filter_rows(const png_rows& rows, int first, int last, uint8_t* target) {
    size_t bytes = rows.line_bytes;
    size_t step = size_t(rows.channels);
    std::vector<uint8_t> above(bytes, 0), row(bytes), sub(bytes), up(bytes), estimated(bytes);
    if (first > 0) rows.stored_row(first - 1, above.data());
    for (int y = first; y < last; ++y, target += bytes + 1) {
        rows.stored_row(y, row.data());
        if (rows.channels == 1) {
            // Palette indexes are stored unfiltered.
            target[0] = 0;
            memcpy(target + 1, row.data(), bytes);
            continue;
        }
        for (size_t i = 0; i < bytes; ++i) {
            int left = i >= step ? row[i - step] : 0;
            int up_left = i >= step ? above[i - step] : 0;
            sub[i] = uint8_t(row[i] - left);
            up[i] = uint8_t(row[i] - above[i]);
            estimated[i] = uint8_t(row[i] - png_paeth(left, above[i], up_left));
        }
        const uint8_t* choices[4] = {row.data(), sub.data(), up.data(), estimated.data()};
        static const uint8_t codes[4] = {0, 1, 2, 4};
        int best = 0;
        uint64_t best_cost = filter_cost(row.data(), bytes);
        for (int c = 1; c < 4; ++c) {
            uint64_t cost = filter_cost(choices[c], bytes);
            if (cost < best_cost) best_cost = cost, best = c;
        }
        target[0] = codes[best];
        memcpy(target + 1, choices[best], bytes);
        above.swap(row);
    }
}

// One band of the filtered data as raw deflate blocks; the last band ends the stream.
struct deflate_band {
    const uint8_t* data = nullptr;
    size_t size = 0;
    const uint8_t* window = nullptr;
    size_t window_size = 0;
    bool last = false;
    std::vector<uint8_t> packed;
    uLong adler = 1;
    bool done = false;

    void run() {
        z_stream stream{};
        if (deflateInit2(&stream, compression_level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        try {
            packed.resize(deflateBound(&stream, uLong(size)) + 16);
        } catch (const std::bad_alloc&) {
            deflateEnd(&stream);
            return;
        }
        if (window_size) deflateSetDictionary(&stream, window, uInt(window_size));
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = uInt(size);
        stream.next_out = packed.data();
        stream.avail_out = uInt(packed.size());
        int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        done = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
        packed.resize(stream.total_out);
        deflateEnd(&stream);
        adler = adler32(1, data, uInt(size));
    }
};

// The zlib stream of the filtered rows: header, the bands' blocks, the checksum.
bool compress_bands(const std::vector<uint8_t>& filtered, std::vector<uint8_t>& stream) {
    size_t count = band_count(filtered.size());
    std::vector<deflate_band> bands(count);
    size_t each = filtered.size() / count;
    for (size_t i = 0; i < count; ++i) {
        size_t start = i * each;
        bands[i].data = filtered.data() + start;
        bands[i].size = i + 1 == count ? filtered.size() - start : each;
        bands[i].window_size = std::min(start, window_bytes);
        bands[i].window = filtered.data() + start - bands[i].window_size;
        bands[i].last = i + 1 == count;
    }
    run_side_by_side(count, [&bands](size_t i) { bands[i].run(); });
    // The header of a zlib stream of level 3 (a fast level, 32 KB window).
    stream = {0x78, 0x5e};
    uLong adler = 1;
    for (const deflate_band& band : bands) {
        if (!band.done) return false;
        stream.insert(stream.end(), band.packed.begin(), band.packed.end());
        adler = adler32_combine(adler, band.adler, z_off_t(band.size));
    }
    put_be32(stream, uint32_t(adler));
    return true;
}

}  // namespace

bool encode_png(const kit_bitmap& image, std::vector<uint8_t>& out, CString& error) {
    bool alpha = image.bit_count() == 32 && image.alpha;
    png_rows rows{&image, image.bit_count() == 8 ? 1 : alpha ? 4 : 3, 0};
    rows.line_bytes = size_t(image.width()) * size_t(rows.channels);
    int height = image.height();

    std::vector<uint8_t> filtered(size_t(height) * (rows.line_bytes + 1));
    size_t parts = band_count(filtered.size());
    run_side_by_side(parts, [&](size_t part) {
        int first = int(size_t(height) * part / parts), last = int(size_t(height) * (part + 1) / parts);
        filter_rows(rows, first, last, filtered.data() + size_t(first) * (rows.line_bytes + 1));
    });

    std::vector<uint8_t> stream;
    if (!compress_bands(filtered, stream)) {
        error = "PNG: the image data cannot be compressed";
        return false;
    }
    filtered = std::vector<uint8_t>();

    out.clear();
    reserve_in_huge_pages(out, stream.size() + 2048);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), signature, signature + 8);
    std::vector<uint8_t> header;
    put_be32(header, uint32_t(image.width()));
    put_be32(header, uint32_t(height));
    header.insert(header.end(), {8, uint8_t(rows.channels == 1 ? 3 : alpha ? 6 : 2), 0, 0, 0});
    put_chunk(out, "IHDR", header.data(), header.size());
    if (rows.channels == 1) {
        std::vector<uint8_t> entries;
        for (size_t i = 0; i < image.palette.size() && i < 256; ++i)
            entries.insert(entries.end(), {image.palette[i].red, image.palette[i].green, image.palette[i].blue});
        put_chunk(out, "PLTE", entries.data(), entries.size());
    }
    for (size_t at = 0; at < stream.size(); at += band_bytes)
        put_chunk(out, "IDAT", stream.data() + at, std::min(stream.size() - at, band_bytes));
    put_chunk(out, "IEND", nullptr, 0);
    return true;
}
