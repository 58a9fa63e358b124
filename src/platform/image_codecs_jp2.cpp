// JPEG 2000 (the JP2 file format and bare codestreams) through OpenJPEG, over memory
// streams. Decoding runs in strict mode, so a cut codestream is an error rather than
// a partly decoded picture. Images are written losslessly.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/image_kit.h"

namespace {

// Reads JPEG 2000 bytes into a bitmap and writes a bitmap back as JPEG 2000 bytes. Both directions
// share one memory cursor, which OpenJPEG moves through the read, write, skip and seek callbacks
// and which also carries the error text back to the caller. Decoding first counts tiles in the raw
// bytes, then reads the header, checks the size, decodes, and converts the samples to 8-bit
// pixels. Encoding copies pixels into an OpenJPEG image, picks lossless settings and lets the
// callbacks grow the output vector. A handle struct releases the library objects on success and
// failure alike.
struct jp2_memory {
    const uint8_t* data = nullptr;
    // Doubles as the mode switch: when null, the cursor reads data and is bounded by size; when
    // set, it writes into this vector, which may grow.
    std::vector<uint8_t>* out = nullptr;
    size_t size = 0;
    size_t position = 0;
    char message[256] = "";
};

size_t memory_size(const jp2_memory& memory) { return memory.out ? memory.out->size() : memory.size; }

OPJ_SIZE_T read_proc(void* target, OPJ_SIZE_T length, void* user) {
    auto* memory = static_cast<jp2_memory*>(user);
    // OpenJPEG takes -1, not 0, as the end of the stream. This test also keeps the subtraction
    // below from wrapping.
    if (memory->position >= memory->size) return OPJ_SIZE_T(-1);
    size_t count = std::min(size_t(length), memory->size - memory->position);
    memcpy(target, memory->data + memory->position, count);
    memory->position += count;
    return count;
}

OPJ_SIZE_T write_proc(void* source, OPJ_SIZE_T length, void* user) {
    auto* memory = static_cast<jp2_memory*>(user);
    size_t end = memory->position + length;
    try {
        // Grows but never shrinks: after a seek back to patch earlier bytes, what was written
        // beyond them stays.
        if (end > memory->out->size()) memory->out->resize(end);
    } catch (const std::bad_alloc&) {
        // The caller is C code, so the exception must not leave this callback; -1 reports the
        // failed write instead.
        return OPJ_SIZE_T(-1);
    }
    memcpy(memory->out->data() + memory->position, source, length);
    memory->position = end;
    return length;
}

OPJ_OFF_T skip_proc(OPJ_OFF_T offset, void* user) {
    auto* memory = static_cast<jp2_memory*>(user);
    int64_t target = int64_t(memory->position) + offset;
    // Input may stop exactly at its end but not beyond it. Output may move past its end, and the
    // next write then fills the gap with zeros through resize.
    if (target < 0 || (!memory->out && size_t(target) > memory->size)) return -1;
    memory->position = size_t(target);
    return offset;
}

OPJ_BOOL seek_proc(OPJ_OFF_T offset, void* user) {
    auto* memory = static_cast<jp2_memory*>(user);
    if (offset < 0 || (!memory->out && size_t(offset) > memory->size)) return OPJ_FALSE;
    memory->position = size_t(offset);
    return OPJ_TRUE;
}

void on_error(const char* message, void* user) {
    auto* memory = static_cast<jp2_memory*>(user);
    // Keeps the first message, since later ones tend to be consequences of it.
    if (!*memory->message) snprintf(memory->message, sizeof memory->message, "%s", message);
}

void on_quiet(const char*, void*) {}

opj_stream_t* open_stream(jp2_memory& memory, bool input) {
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE);
    if (!stream) return nullptr;
    // The null argument is the free function: the stream does not own the cursor, so the cursor
    // must outlive the stream. Both callers declare it before their handles, which are therefore
    // destroyed first.
    opj_stream_set_user_data(stream, &memory, nullptr);
    opj_stream_set_user_data_length(stream, memory_size(memory));
    opj_stream_set_read_function(stream, read_proc);
    opj_stream_set_write_function(stream, write_proc);
    opj_stream_set_skip_function(stream, skip_proc);
    opj_stream_set_seek_function(stream, seek_proc);
    return stream;
}

void set_handlers(opj_codec_t* codec, jp2_memory& memory) {
    opj_set_error_handler(codec, on_error, &memory);
    opj_set_warning_handler(codec, on_quiet, nullptr);
    opj_set_info_handler(codec, on_quiet, nullptr);
}

// A component sample scaled to 16 bits, then reduced to 8 as ImageMagick reduces it.
uint8_t sample_byte(const opj_image_comp_t& component, size_t index, bool alpha) {
    int64_t value = component.data[index];
    int precision = int(component.prec);
    // Signed samples are shifted to start at zero: with 8 bits, -128 becomes 0 and 0 becomes 128.
    if (component.sgnd) value += int64_t(1) << (precision - 1);
    int64_t range = (int64_t(1) << precision) - 1;
    // Decoded values can fall outside the nominal range, so they are clamped before scaling.
    value = std::clamp<int64_t>(value, 0, range);
    // Adding 0.5 rounds to nearest. An 8-bit 128 gives 65535 * 128 / 255 = 32896. The division
    // needs a range above zero, which the precision check in components_usable ensures.
    uint32_t wide = precision == 16 ? uint32_t(value) : uint32_t((65535.0 * double(value)) / double(range) + 0.5);
    return narrow_sample(wide, alpha);
}

bool components_usable(const opj_image_t* picture) {
    if (picture->numcomps == 0 || picture->numcomps > 4) return false;
    const opj_image_comp_t& first = picture->comps[0];
    for (OPJ_UINT32 i = 0; i < picture->numcomps; ++i) {
        const opj_image_comp_t& component = picture->comps[i];
        // One index, computed from the first component's width, addresses every component, so
        // subsampled ones are refused. The precision limits keep the shifts and the divisor in
        // sample_byte valid.
        if (!component.data || component.w != first.w || component.h != first.h || component.prec < 1 ||
            component.prec > 31)
            return false;
    }
    return true;
}

bool copy_picture(const opj_image_t* picture, kit_bitmap& image) {
    if (!components_usable(picture)) return false;
    const opj_image_comp_t* comps = picture->comps;
    int width = int(comps[0].w);
    int height = int(comps[0].h);
    bool colour = picture->numcomps >= 3;
    // The component count alone decides the layout: 1 is grey, 2 grey with alpha, 3 colour, 4
    // colour with alpha. Alpha is the last component.
    bool alpha = picture->numcomps == 2 || picture->numcomps == 4;
    const opj_image_comp_t& alpha_component = comps[picture->numcomps - 1];
    if (!image.create(width, height, alpha ? 32 : 24)) return false;
    image.alpha = alpha;
    int bytes = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        uint8_t* target = image.row(y);
        for (int x = 0; x < width; ++x, target += bytes) {
            size_t index = size_t(y) * size_t(width) + size_t(x);
            uint8_t red = sample_byte(comps[0], index, false);
            // Pixels are stored blue, green, red; a grey sample is repeated in the three places.
            target[2] = red;
            target[1] = colour ? sample_byte(comps[1], index, false) : red;
            target[0] = colour ? sample_byte(comps[2], index, false) : red;
            if (alpha) target[3] = sample_byte(alpha_component, index, true);
        }
    }
    return true;
}

// The codec, stream and image handles, released on every path.
struct jp2_handles {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* picture = nullptr;
    jp2_handles() = default;
    // A copy would release the same library objects twice.
    jp2_handles(const jp2_handles&) = delete;
    jp2_handles& operator=(const jp2_handles&) = delete;
    ~jp2_handles() {
        if (picture) opj_image_destroy(picture);
        if (stream) opj_stream_destroy(stream);
        if (codec) opj_destroy_codec(codec);
    }
};

uint32_t read_u32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t read_u16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The codestream: the whole buffer, or the contiguous-codestream box of a JP2 file.
bool find_codestream(const uint8_t* data, size_t size, const uint8_t*& start, size_t& length) {
    if (detect_kit_image_type(data, size) != KIT_TYPE_JP2) {
        start = data;
        length = size;
        return true;
    }
    size_t position = 0;
    // position never passes size, because a box is accepted only if it fits in the rest; the
    // subtraction therefore cannot wrap.
    while (size - position >= 8) {
        uint64_t box = read_u32(data + position);
        size_t header = 8;
        // A length of 1 means the real length follows as 64 bits, making the header 16 bytes; 0
        // means the box runs to the end of the file.
        if (box == 1) {
            if (size - position < 16) return false;
            box = uint64_t(read_u32(data + position + 8)) << 32 | read_u32(data + position + 12);
            header = 16;
        } else if (box == 0) {
            box = size - position;
        }
        // A box shorter than its own header is refused, which also guarantees that the walk moves
        // forward.
        if (box < header || box > size - position) return false;
        if (memcmp(data + position + 4, "jp2c", 4) == 0) {
            start = data + position + header;
            length = size_t(box) - header;
            return true;
        }
        position += size_t(box);
    }
    return false;
}

// Every tile of a codestream has at least one tile-part. The main header's size marker
// gives the number of tiles; the tile-part headers that follow it are walked, without
// decoding, and a codestream that lacks a tile is refused before the image is allocated.
bool has_every_tile(const uint8_t* data, size_t size) {
    const uint8_t* stream = nullptr;
    size_t length = 0;
    if (!find_codestream(data, size, stream, length) || length < 4 || read_u16(stream) != 0xff4f) return false;
    size_t position = 2;
    uint64_t tiles = 0;
    // Walks the marker segments of the main header until the first tile-part marker, 0xff90.
    while (length - position >= 4 && read_u16(stream + position) != 0xff90) {
        uint16_t marker = read_u16(stream + position);
        size_t segment = read_u16(stream + position + 2);
        // The segment length counts its own two bytes but not the two of the marker, hence the 2
        // here and in the step forward.
        if (segment < 2 || segment > length - position - 2) return false;
        // The last field used below ends 34 bytes into siz, and the length itself takes 2 more, so
        // 38 bytes cover the reads.
        if (marker == 0xff51 && segment >= 38) {
            const uint8_t* siz = stream + position + 4;
            uint64_t width = read_u32(siz + 2), height = read_u32(siz + 6);
            uint64_t tile_width = read_u32(siz + 18), tile_height = read_u32(siz + 22);
            uint64_t tile_x = read_u32(siz + 26), tile_y = read_u32(siz + 30);
            if (!tile_width || !tile_height || tile_x >= width || tile_y >= height) return false;
            // Rounds up in both directions, in 64 bits so that nothing overflows. With no tile
            // offset, 1000 x 600 in tiles of 256 x 256 gives 1255 / 256 = 4 columns and 855 / 256
            // = 3 rows, so 12 tiles.
            tiles = ((width - tile_x + tile_width - 1) / tile_width) * ((height - tile_y + tile_height - 1) / tile_height);
        }
        position += 2 + segment;
    }
    // A tile index has 16 bits, so no codestream holds more tiles.
    if (tiles == 0 || tiles > 65535) return false;
    std::vector<bool> present(size_t(tiles), false);
    size_t found = 0;
    while (length - position >= 12 && read_u16(stream + position) == 0xff90) {
        size_t tile = read_u16(stream + position + 4);
        uint32_t part_length = read_u32(stream + position + 6);
        // A tile may be split into several tile-parts, so it is counted once; indexes beyond the
        // tile count are ignored.
        if (tile < present.size() && !present[tile]) {
            present[tile] = true;
            ++found;
        }
        // A length of 0 marks the last tile-part, which runs to the end of the codestream.
        if (part_length == 0) break;
        // The length counts from the marker: 12 bytes of tile-part header plus the 2-byte
        // start-of-data marker make 14 the minimum. A length that does not fit ends the walk,
        // though its tile is already counted.
        if (part_length < 14 || part_length > length - position) break;
        position += part_length;
    }
    return found == present.size();
}

bool header_size_accepted(const opj_image_t* picture) {
    // Subtracting as signed 64-bit values makes reversed corners give a negative size instead of a
    // huge unsigned one.
    int64_t width = int64_t(picture->x1) - int64_t(picture->x0);
    int64_t height = int64_t(picture->y1) - int64_t(picture->y0);
    return kit_image_size_allowed(width, height, 4);
}

}  // namespace

bool decode_jp2(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    jp2_memory memory;
    memory.data = data;
    memory.size = size;
    bool file_format = detect_kit_image_type(data, size) == KIT_TYPE_JP2;
    jp2_handles handles;
    handles.codec = opj_create_decompress(file_format ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    handles.stream = open_stream(memory, true);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // OpenJPEG sets up every tile as it reads the header, so the tiles are counted first.
    bool done = has_every_tile(data, size);
    // No handlers are installed when the tile check fails, so the message is set by hand. It also
    // covers a file in which no codestream was found.
    if (!done) snprintf(memory.message, sizeof memory.message, "tiles are missing from the codestream");
    done = done && handles.codec && handles.stream;
    if (done) {
        set_handlers(handles.codec, memory);
        // The order matters: the decoder is configured before the header is read, and the size is
        // judged before opj_decode produces samples.
        done = opj_setup_decoder(handles.codec, &parameters) && opj_decoder_set_strict_mode(handles.codec, OPJ_TRUE) &&
               opj_read_header(handles.stream, handles.codec, &handles.picture) && header_size_accepted(handles.picture);
    }
    done = done && opj_decode(handles.codec, handles.stream, handles.picture) &&
           opj_end_decompress(handles.codec, handles.stream) && copy_picture(handles.picture, image);
    if (!done) {
        error = *memory.message ? CString("JPEG 2000: ") + memory.message
                                : CString("JPEG 2000: damaged or unsupported image");
        // A failed decode leaves the bitmap empty, whatever it held before.
        image.clear();
    }
    return done;
}

bool encode_jp2(const kit_bitmap& image, bool codestream, std::vector<uint8_t>& out, CString& error) {
    // A 32-bit bitmap whose alpha flag is off is written with three components, dropping its
    // fourth channel.
    bool alpha = image.bit_count() == 32 && image.alpha;
    OPJ_UINT32 count = alpha ? 4 : 3;
    opj_image_cmptparm_t layout[4];
    memset(layout, 0, sizeof layout);
    for (OPJ_UINT32 i = 0; i < count; ++i) {
        layout[i].dx = layout[i].dy = 1;
        layout[i].w = OPJ_UINT32(image.width());
        layout[i].h = OPJ_UINT32(image.height());
        layout[i].prec = 8;
        layout[i].sgnd = 0;
    }
    opj_image_t* picture = opj_image_create(count, layout, OPJ_CLRSPC_SRGB);
    if (!picture) {
        error = "JPEG 2000: out of memory";
        return false;
    }
    // opj_image_create sizes the components but leaves the image's extent on the reference grid to
    // the caller.
    picture->x1 = OPJ_UINT32(image.width());
    picture->y1 = OPJ_UINT32(image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            kit_rgbquad colour = image.get_pixel(x, y);
            size_t index = size_t(y) * size_t(image.width()) + size_t(x);
            picture->comps[0].data[index] = colour.red;
            picture->comps[1].data[index] = colour.green;
            picture->comps[2].data[index] = colour.blue;
            if (alpha) picture->comps[3].data[index] = colour.alpha;
        }
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // With one layer, rate 0 means no compression target; together with the reversible transform
    // below this keeps the samples exact.
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    int smaller = std::min(image.width(), image.height());
    // Adds resolutions while the shorter side is at least 2 to the current count, up to 6. A side
    // of 20 stops at 5, since 16 fits and 32 does not; a side of 1 keeps 1.
    parameters.numresolution = 1;
    while (parameters.numresolution < 6 && (1 << parameters.numresolution) <= smaller) ++parameters.numresolution;

    jp2_memory memory;
    memory.out = &out;
    jp2_handles handles;
    // The handles own the picture from here on, so it must not be destroyed separately.
    handles.picture = picture;
    handles.codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    handles.stream = open_stream(memory, false);
    bool done = handles.codec && handles.stream;
    if (done) {
        set_handlers(handles.codec, memory);
        // opj_end_compress finishes the stream, so the output counts as complete only once it
        // succeeds.
        done = opj_setup_encoder(handles.codec, &parameters, picture) &&
               opj_start_compress(handles.codec, picture, handles.stream) && opj_encode(handles.codec, handles.stream) &&
               opj_end_compress(handles.codec, handles.stream);
    }
    if (!done) {
        error = *memory.message ? CString("JPEG 2000: ") + memory.message : CString("JPEG 2000: cannot encode");
        // The callbacks may already have written part of a file, which is discarded.
        out.clear();
    }
    return done;
}
