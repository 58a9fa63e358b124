// JPEG 2000 (the JP2 file format and bare codestreams) through OpenJPEG, over memory
// streams. Decoding runs in strict mode, so a cut codestream is an error rather than
// a partly decoded picture. Images are written losslessly.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "platform/image_kit.h"

namespace {

struct jp2_memory {
    const uint8_t* data = nullptr;
    std::vector<uint8_t>* out = nullptr;
    size_t size = 0;
    size_t position = 0;
    char message[256] = "";
};

size_t memory_size(const jp2_memory& memory) { return memory.out ? memory.out->size() : memory.size; }

OPJ_SIZE_T read_proc(void* target, OPJ_SIZE_T length, void* user) {
    auto* memory = static_cast<jp2_memory*>(user);
    if (memory->position >= memory->size) return OPJ_SIZE_T(-1);
    size_t count = std::min(size_t(length), memory->size - memory->position);
    memcpy(target, memory->data + memory->position, count);
    memory->position += count;
    return count;
}

OPJ_SIZE_T write_proc(void* source, OPJ_SIZE_T length, void* user) {
    auto* memory = static_cast<jp2_memory*>(user);
    size_t end = memory->position + length;
    if (end > memory->out->size()) memory->out->resize(end);
    memcpy(memory->out->data() + memory->position, source, length);
    memory->position = end;
    return length;
}

OPJ_OFF_T skip_proc(OPJ_OFF_T offset, void* user) {
    auto* memory = static_cast<jp2_memory*>(user);
    int64_t target = int64_t(memory->position) + offset;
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
    if (!*memory->message) snprintf(memory->message, sizeof memory->message, "%s", message);
}

void on_quiet(const char*, void*) {}

opj_stream_t* open_stream(jp2_memory& memory, bool input) {
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE);
    if (!stream) return nullptr;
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

// A component sample scaled to 8 bits.
uint8_t sample_byte(const opj_image_comp_t& component, size_t index) {
    int64_t value = component.data[index];
    int precision = int(component.prec);
    if (component.sgnd) value += int64_t(1) << (precision - 1);
    if (precision > 8) value >>= (precision - 8);
    else if (precision < 8) value = value * 255 / ((int64_t(1) << precision) - 1);
    return uint8_t(std::clamp<int64_t>(value, 0, 255));
}

bool components_usable(const opj_image_t* picture) {
    if (picture->numcomps == 0 || picture->numcomps > 4) return false;
    const opj_image_comp_t& first = picture->comps[0];
    for (OPJ_UINT32 i = 0; i < picture->numcomps; ++i) {
        const opj_image_comp_t& component = picture->comps[i];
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
    bool alpha = picture->numcomps == 2 || picture->numcomps == 4;
    const opj_image_comp_t& alpha_component = comps[picture->numcomps - 1];
    if (!image.create(width, height, alpha ? 32 : 24)) return false;
    image.alpha = alpha;
    int bytes = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        uint8_t* target = image.row(y);
        for (int x = 0; x < width; ++x, target += bytes) {
            size_t index = size_t(y) * size_t(width) + size_t(x);
            uint8_t red = sample_byte(comps[0], index);
            target[2] = red;
            target[1] = colour ? sample_byte(comps[1], index) : red;
            target[0] = colour ? sample_byte(comps[2], index) : red;
            if (alpha) target[3] = sample_byte(alpha_component, index);
        }
    }
    return true;
}

bool header_size_accepted(const opj_image_t* picture) {
    int64_t width = int64_t(picture->x1) - int64_t(picture->x0);
    int64_t height = int64_t(picture->y1) - int64_t(picture->y0);
    return width > 0 && height > 0 && width * height <= kit_pixel_limit();
}

}  // namespace

bool decode_jp2(const uint8_t* data, size_t size, kit_bitmap& image, CString& error) {
    jp2_memory memory;
    memory.data = data;
    memory.size = size;
    bool file_format = detect_kit_image_type(data, size) == KIT_TYPE_JP2;
    opj_codec_t* codec = opj_create_decompress(file_format ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_stream_t* stream = open_stream(memory, true);
    opj_image_t* picture = nullptr;
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    bool done = codec && stream;
    if (done) {
        set_handlers(codec, memory);
        done = opj_setup_decoder(codec, &parameters) && opj_decoder_set_strict_mode(codec, OPJ_TRUE) &&
               opj_read_header(stream, codec, &picture) && header_size_accepted(picture) &&
               opj_decode(codec, stream, picture) && opj_end_decompress(codec, stream) &&
               copy_picture(picture, image);
    }
    if (picture) opj_image_destroy(picture);
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    if (!done) {
        error = *memory.message ? CString("JPEG 2000: ") + memory.message
                                : CString("JPEG 2000: damaged or unsupported image");
        image.clear();
    }
    return done;
}

bool encode_jp2(const kit_bitmap& image, bool codestream, std::vector<uint8_t>& out, CString& error) {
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
    parameters.tcp_rates[0] = 0;
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    int smaller = std::min(image.width(), image.height());
    parameters.numresolution = 1;
    while (parameters.numresolution < 6 && (1 << parameters.numresolution) <= smaller) ++parameters.numresolution;

    jp2_memory memory;
    memory.out = &out;
    opj_codec_t* codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_stream_t* stream = open_stream(memory, false);
    bool done = codec && stream;
    if (done) {
        set_handlers(codec, memory);
        done = opj_setup_encoder(codec, &parameters, picture) && opj_start_compress(codec, picture, stream) &&
               opj_encode(codec, stream) && opj_end_compress(codec, stream);
    }
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    opj_image_destroy(picture);
    if (!done) {
        error = *memory.message ? CString("JPEG 2000: ") + memory.message : CString("JPEG 2000: cannot encode");
        out.clear();
    }
    return done;
}
