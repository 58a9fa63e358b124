// Small hostile image files, made here byte by byte: each claims a large picture and
// holds almost no data. Every decoder must refuse them (or decode what is there) with
// memory in proportion to the file. Each decode runs in a child process whose address
// space is capped, so a regression fails the test instead of taking the machine.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image_test_support.h"

namespace {

const size_t megabyte = size_t(1) << 20;
// Memory a decode of a file below 64 KB may take.
const size_t memory_allowed = 64 * megabyte;

#if defined(__SANITIZE_ADDRESS__)
const bool under_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool under_address_sanitizer = true;
#else
const bool under_address_sanitizer = false;
#endif
#else
const bool under_address_sanitizer = false;
#endif

// A field of /proc/self/status in bytes ("VmSize", "VmHWM", "VmRSS").
size_t status_bytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t length = strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line[length] == ':')
            return size_t(atoll(line.c_str() + length + 1)) * 1024;
    return 0;
}

// Starts the peak of the resident set afresh at its present size.
void reset_resident_peak() {
    FILE* file = fopen("/proc/self/clear_refs", "w");
    if (!file) return;
    fputs("5", file);
    fclose(file);
}

struct decode_outcome {
    bool exited = false;
    bool decoded = false;
    size_t growth = 0;
    std::string error;
};

// Decodes in a child process whose address space may grow by no more than the memory
// allowed (AddressSanitizer reserves its own at the start and cannot run under such a
// cap), and reports how far its resident set grew.
decode_outcome decode_in_child(const std::vector<uint8_t>& bytes) {
    int channel[2];
    decode_outcome outcome;
    if (pipe(channel) != 0) return outcome;
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (!under_address_sanitizer) {
            size_t size = status_bytes("VmSize");
            rlimit cap{size + memory_allowed, size + memory_allowed};
            setrlimit(RLIMIT_AS, &cap);
        }
        // Memory the parent freed goes back to the system first, so that taking it
        // again counts as growth.
        malloc_trim(0);
        reset_resident_peak();
        size_t before = status_bytes("VmRSS");
        kit_bitmap image;
        CString error;
        bool decoded = kit_decode(bytes.data(), bytes.size(), KIT_TYPE_ANY, image, error);
        size_t peak = status_bytes("VmHWM");
        std::ostringstream report;
        report << decoded << " " << (peak > before ? peak - before : 0) << " " << error.c_str();
        std::string text = report.str();
        ssize_t written = write(channel[1], text.data(), text.size());
        _exit(written == ssize_t(text.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string text;
    char buffer[512];
    ssize_t count;
    while ((count = read(channel[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
        if (count > 0) text.append(buffer, size_t(count));
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream report(text);
    report >> outcome.decoded >> outcome.growth;
    std::getline(report, outcome.error);
    return outcome;
}

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(value >> shift));
}
void put_le16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
void put_le32(std::vector<uint8_t>& out, uint32_t value) {
    put_le16(out, value & 0xffff);
    put_le16(out, value >> 16);
}

uint32_t crc_of(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void put_png_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    put_be32(out, uint32_t(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_be32(out, crc_of(out.data() + start, out.size() - start));
}

// 16384 x 8192 RGBA claimed, one short deflate stream of zeros.
std::vector<uint8_t> claiming_png() {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put_be32(header, 16384);
    put_be32(header, 8192);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    put_png_chunk(out, "IHDR", header);
    put_png_chunk(out, "IDAT", {0x78, 0x9c, 0x63, 0x60, 0x18, 0x05, 0x00, 0x00, 0x00, 0x00});
    put_png_chunk(out, "IEND", {});
    return out;
}

// 16384 x 8192 with a transparent index, a few codes of data.
std::vector<uint8_t> claiming_gif() {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put_le16(out, 16384);
    put_le16(out, 8192);
    out.insert(out.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    out.insert(out.end(), {0x21, 0xf9, 4, 1, 0, 0, 1, 0});
    out.push_back(0x2c);
    put_le16(out, 0);
    put_le16(out, 0);
    put_le16(out, 16384);
    put_le16(out, 8192);
    out.insert(out.end(), {0, 2, 2, 0x4c, 0x01, 0, 0x3b});
    return out;
}

// A real 16 x 16 JPEG whose frame header is made to claim 16000 x 8000.
std::vector<uint8_t> claiming_jpeg(bool progressive) {
    kit_bitmap small = make_bitmap(16, 16, gradient);
    std::vector<uint8_t> bytes;
    CString error;
    EXPECT_TRUE(kit_encode(small, KIT_TYPE_JPG, bytes, error));
    for (size_t i = 0; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0) {
            if (progressive) bytes[i + 1] = 0xc2;
            bytes[i + 5] = 8000 >> 8, bytes[i + 6] = 8000 & 0xff;
            bytes[i + 7] = 16000 >> 8, bytes[i + 8] = 16000 & 0xff;
            break;
        }
    return bytes;
}

// 12000 x 10000 at 8 bits, run-length encoded, with a kilobyte of runs.
std::vector<uint8_t> claiming_bmp() {
    std::vector<uint8_t> runs;
    for (int i = 0; i < 500; ++i) runs.insert(runs.end(), {255, uint8_t(i)});
    runs.insert(runs.end(), {0, 1});
    std::vector<uint8_t> out = {'B', 'M'};
    uint32_t offset = 14 + 40 + 8;
    put_le32(out, offset + uint32_t(runs.size()));
    put_le32(out, 0);
    put_le32(out, offset);
    put_le32(out, 40);
    put_le32(out, 12000);
    put_le32(out, 10000);
    put_le16(out, 1);
    put_le16(out, 8);
    for (uint32_t value : {1u, uint32_t(runs.size()), 0u, 0u, 2u, 0u}) put_le32(out, value);
    out.insert(out.end(), {0, 0, 0, 0, 255, 255, 255, 0});
    out.insert(out.end(), runs.begin(), runs.end());
    return out;
}

// A palette TIFF of 20000 x 20000 in one deflated strip of a few bytes.
std::vector<uint8_t> claiming_tiff() {
    struct entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint32_t colour_map_at = 8 + 2 + 11 * 12 + 4;
    const uint32_t strip_at = colour_map_at + 3 * 256 * 2;
    const std::vector<uint8_t> strip = {0x78, 0x9c, 0x63, 0x60, 0x00, 0x00};
    const entry entries[] = {
        {256, 4, 1, 20000},
        {257, 4, 1, 20000},
        {258, 3, 1, 8},
        {259, 3, 1, 8},
        {262, 3, 1, 3},
        {273, 4, 1, strip_at},
        {277, 3, 1, 1},
        {278, 4, 1, 20000},
        {279, 4, 1, uint32_t(strip.size())},
        {284, 3, 1, 1},
        {320, 3, 3 * 256, colour_map_at},
    };
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    put_le32(out, 8);
    put_le16(out, 11);
    for (const entry& e : entries) {
        put_le16(out, e.tag);
        put_le16(out, e.type);
        put_le32(out, e.count);
        if (e.type == 3 && e.count == 1) {
            put_le16(out, e.value);
            put_le16(out, 0);
        } else {
            put_le32(out, e.value);
        }
    }
    put_le32(out, 0);
    for (int i = 0; i < 3 * 256; ++i) put_le16(out, uint32_t(i % 256) * 257);
    out.insert(out.end(), strip.begin(), strip.end());
    return out;
}

// A real codestream of one 64 x 48 tile whose size marker is made to claim an image of
// 11000 x 12000 in tiles of that size: every tile but the first is missing.
std::vector<uint8_t> claiming_jpeg2000(int bit_count) {
    kit_bitmap tile = make_bitmap(
        64, 48, bit_count, [](int, int) { return RGB(10, 20, 30); }, [](int, int) { return 255; });
    std::vector<uint8_t> bytes;
    CString error;
    EXPECT_TRUE(kit_encode(tile, KIT_TYPE_JPC, bytes, error));
    // The size marker follows the start of the codestream: FF4F FF51, length, Rsiz, then
    // the image size and offset, the tile size and offset.
    auto put_at = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
    };
    put_at(8, 11000);
    put_at(12, 12000);
    put_at(24, 64);
    put_at(28, 48);
    return bytes;
}

struct hostile_case {
    const char* name;
    std::vector<uint8_t> bytes;
};

}  // namespace

TEST(ImageMemory, SmallFilesClaimingLargeImagesCostLittle) {
    const hostile_case cases[] = {
        {"PNG", claiming_png()},
        {"GIF", claiming_gif()},
        {"JPEG", claiming_jpeg(false)},
        {"progressive JPEG", claiming_jpeg(true)},
        {"run-length BMP", claiming_bmp()},
        {"palette TIFF", claiming_tiff()},
        {"JPEG 2000 grey tiles", claiming_jpeg2000(24)},
        {"JPEG 2000 colour tiles", claiming_jpeg2000(32)},
    };
    for (const hostile_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), size_t(65536));
        decode_outcome outcome = decode_in_child(c.bytes);
        if (!outcome.exited) {
            ADD_FAILURE() << "the decode crashed";
            continue;
        }
        EXPECT_LT(outcome.growth, memory_allowed) << outcome.error;
        // Refused for what the file holds, not for memory the cap denied.
        CString reason = outcome.error.c_str();
        reason.MakeLower();
        EXPECT_EQ(reason.Find("memory"), -1) << outcome.error;
        EXPECT_EQ(reason.Find("alloc"), -1) << outcome.error;
        EXPECT_FALSE(outcome.decoded);
    }
}

// The same measure on files that do hold their picture: they decode under the cap.
TEST(ImageMemory, FilesThatHoldTheirPictureDecodeUnderTheCap) {
    kit_bitmap photo = make_bitmap(1600, 1200, gradient);
    for (int type : {KIT_TYPE_JPG, KIT_TYPE_PNG, KIT_TYPE_GIF}) {
        SCOPED_TRACE(kit_type_name(type));
        std::vector<uint8_t> bytes;
        CString error;
        ASSERT_TRUE(kit_encode(photo, type, bytes, error)) << error.c_str();
        decode_outcome outcome = decode_in_child(bytes);
        EXPECT_TRUE(outcome.exited);
        EXPECT_TRUE(outcome.decoded) << outcome.error;
        // The bitmap itself (1600 x 1200 pixels of one or three bytes) and little besides.
        EXPECT_GT(outcome.growth, megabyte);
        EXPECT_LT(outcome.growth, 16 * megabyte);
    }
}
