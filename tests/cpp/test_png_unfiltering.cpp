// The quick PNG road's row filters: files made here with every row in one filter, of RGB
// and RGBA pixels, at widths around the sixteen bytes the red-blue swap takes at a time,
// must decode by that road to exactly the pixels they were made from.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/image_codecs_png.h"
#include "platform/image_kit.h"

namespace {

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    put_be32(out, uint32_t(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_be32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// The pixel bytes of row y as a PNG file keeps them: red, green, blue (and alpha).
std::vector<uint8_t> file_row(int width, int channels, int y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c) row.push_back(uint8_t((x * 71 + y * 113 + c * 59) ^ (x * y * 7 + c)));
    return row;
}

// The row as the filter leaves it in the file.
std::vector<uint8_t> filtered(int filter, const std::vector<uint8_t>& row, const std::vector<uint8_t>& above,
                              int step) {
    std::vector<uint8_t> out(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        int left = i >= size_t(step) ? row[i - size_t(step)] : 0;
        int up = above[i];
        int up_left = i >= size_t(step) ? above[i - size_t(step)] : 0;
        int predicted = filter == 1   ? left
                        : filter == 2 ? up
                        : filter == 3 ? (left + up) / 2
                        : filter == 4 ? png_paeth(left, up, up_left)
                                      : 0;
        out[i] = uint8_t(row[i] - predicted);
    }
    return out;
}

std::vector<uint8_t> png_file(int width, int height, int channels, int filter) {
    std::vector<uint8_t> data;
    std::vector<uint8_t> above(size_t(width * channels), 0);
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row = file_row(width, channels, y);
        data.push_back(uint8_t(filter));
        std::vector<uint8_t> stored = filtered(filter, row, above, channels);
        data.insert(data.end(), stored.begin(), stored.end());
        above = row;
    }
    std::vector<uint8_t> packed(compressBound(uLong(data.size())));
    uLongf packed_size = uLongf(packed.size());
    compress(packed.data(), &packed_size, data.data(), uLong(data.size()));
    packed.resize(packed_size);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put_be32(header, uint32_t(width));
    put_be32(header, uint32_t(height));
    header.insert(header.end(), {8, uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", packed);
    put_chunk(file, "IEND", {});
    return file;
}

TEST(PngUnfiltering, every_filter_of_rgb_and_rgba_rows_gives_the_pixels_back) {
    const char* const filter_names[] = {"none", "sub", "up", "average", "paeth"};
    for (int channels : {3, 4})
        for (int filter = 0; filter <= 4; ++filter)
            // One pixel, a row that ends inside the first sixteen bytes, one that ends just
            // after them, and longer rows ending at every place within sixteen bytes.
            for (int width : {1, 4, 5, 6, 7, 21, 22, 23, 24, 25, 26, 27}) {
                SCOPED_TRACE(std::string(filter_names[filter]) + ", " + std::to_string(channels) + " channels, width " +
                             std::to_string(width));
                const int height = 4;
                std::vector<uint8_t> file = png_file(width, height, channels, filter);
                kit_bitmap image;
                ASSERT_TRUE(decode_png_quickly(file.data(), file.size(), image));
                ASSERT_EQ(width, image.width());
                ASSERT_EQ(channels * 8, image.bit_count());
                EXPECT_EQ(channels == 4, image.alpha);
                EXPECT_LT(image.pitch(), 0) << "rows bottom-up";
                for (int y = 0; y < height; ++y) {
                    std::vector<uint8_t> expected = file_row(width, channels, y);
                    for (size_t at = 0; at < expected.size(); at += size_t(channels))
                        std::swap(expected[at], expected[at + 2]);
                    std::vector<uint8_t> decoded(image.row(y), image.row(y) + width * channels);
                    EXPECT_EQ(expected, decoded) << "row " << y;
                }
            }
}

}  // namespace
