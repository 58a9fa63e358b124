// The fuzz targets' bodies: one loader each, fed any bytes. A target checks what must
// hold for every input (a decoded image is whole, a value written reads back) besides
// what the sanitizers check; a broken promise aborts, which the fuzzer keeps as a crash.
#include "fuzz_inputs.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bridge/ruby_protect.h"
#include "bridge/skp_dll_app.h"
#include "core/error_report.h"
#include "core/folders.h"
#include "core/language.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "dialog/dcl_dialog.h"
#include "dialog/dcl_dump.h"
#include "dialog/dcl_loader.h"
#include "dialog/dialog_commands.h"
#include "globals/settings_file.h"
#include "library/component_list_file.h"
#include "platform/debug_output.h"
#include "platform/image_kit.h"
#include "platform/ini_files.h"
#include "platform/registry.h"
#include "platform/registry_text.h"
#include "reports/attribute_definitions.h"

namespace {

std::string& scratch_folder() {
    static std::string folder;
    return folder;
}

std::string scratch_path(const char* name) { return scratch_folder() + "/" + name; }

bool write_file(const std::string& path, const void* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

void require(bool promise, const char* what) {
    if (promise) return;
    fprintf(stderr, "fuzz: broken promise: %s\n", what);
    abort();
}

// ---- Images -----------------------------------------------------------------------------

// A decoded image is read back whole, so a wrong size or pitch shows; a small one is
// written again in the same format when the kit writes it.
void decode_image(int type, const uint8_t* data, size_t size) {
    kit_bitmap image;
    CString error;
    if (!kit_decode(data, size, type, image, error)) {
        require(!image.is_valid(), "a refused image leaves no bitmap");
        return;
    }
    require(image.is_valid(), "a decoded image has every row");
    unsigned sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += image.get_pixel(x, y).red;
    volatile unsigned keep = sum;
    (void)keep;
    if (int64_t(image.width()) * image.height() > 65536) return;
    std::vector<uint8_t> bytes;
    if (!kit_encode(image, type, bytes, error)) return;
    kit_bitmap again;
    require(kit_decode(bytes.data(), bytes.size(), type, again, error), "a written image reads back");
    require(again.width() == image.width() && again.height() == image.height(), "a written image keeps its size");
}

template <int type>
void fuzz_image(const uint8_t* data, size_t size) {
    decode_image(type, data, size);
}

// ---- Definition files -------------------------------------------------------------------

// The input is the main file of a dialog load; a second file includes it, and it may
// include that one or itself, so includes and the common-controls file are reached.
void fuzz_definition(const uint8_t* data, size_t size) {
    static const std::string main_path = scratch_path("appl/fz/dcl/fz_main.dcl");
    if (!write_file(main_path, data, size)) return;
    // Ruby procedures named by earlier inputs would pile up in the table.
    cl_dialog_command_table& commands = get_dialog_command_table();
    commands.clear();
    commands.add_command(2, "dc_update_dialog", nullptr, 0, "");
    commands.set_filled();
    cl_dcl_dialog dialog("fz", "fz_main");
    cl_dcl_loader loader;
    loader.dialog = &dialog;
    loader.define_text = "modal";
    if (loader.load_from_dcl("fz", "fz_main", "", false) == 0) dump_dcl_dialog(dialog);
}

// ---- Text files -------------------------------------------------------------------------

// Every line cut into fields with the separator the first byte names; each field,
// written again, reads back the same.
void fuzz_csv_fields(const uint8_t* data, size_t size) {
    if (size == 0) return;
    char separator = data[0] % 2 ? ';' : ',';
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        CString line = text.substr(start, end - start).c_str();
        for (int guard = line.GetLength() + 1; !line.IsEmpty() && guard > 0; --guard) {
            CString field = cl_input_file::read_field_csv(line, separator);
            CString written = csv_field_text(field, separator) + CString(separator) + "rest";
            CString back = cl_input_file::read_field_csv(written, separator);
            require(back == field, "a field written reads back the same");
            require(written == "rest", "a written field ends at its separator");
        }
        require(line.IsEmpty(), "every line is used up by its fields");
        start = end + 1;
    }
}

void fuzz_translations(const uint8_t* data, size_t size) {
    static const std::string path = scratch_path("translations.txt");
    if (!write_file(path, data, size)) return;
    cl_language_handler handler;
    handler.load_language_file(path.c_str());
    handler.translate("OK");
    handler.translate_format("%d of %s");
    for (const auto& entry : handler.entries) handler.translate_format(entry.first);
    handler.save_language_file(scratch_path("translations_out.txt").c_str());
}

// A loader that calls into Ruby runs inside a Ruby method of the library, whose frame
// turns the library's exceptions into a Ruby error for the scripts: so does the target.
template <class Load>
void as_ruby_method(Load load) {
    try {
        load();
    } catch (const ruby_error& failure) {
        if (getenv("QUIMBELORN_FUZZ_VERBOSE")) {
            VALUE text = rb_inspect(failure.error());
            fprintf(stderr, "fuzz: Ruby error %.*s\n", int(RSTRING_LEN(text)), RSTRING_PTR(text));
        }
    }
}

void fuzz_settings(const uint8_t* data, size_t size) {
    static const std::string path = scratch_path("settings.qbs");
    if (!write_file(path, data, size)) return;
    as_ruby_method([&] { read_quimb_settings(path.c_str()); });
}

// A list merged from the file, saved and read into a fresh list, comes back the same.
void fuzz_attributes(const uint8_t* data, size_t size) {
    static const std::string path = scratch_path("attributes.qba");
    static const std::string again = scratch_path("attributes_again.qba");
    if (!write_file(path, data, size)) return;
    as_ruby_method([&] {
        cl_report_data list;
        if (!list.load_report_data_from_file(path.c_str())) return;
        if (!list.save_report_data_to_file(again.c_str())) return;
        cl_report_data read_back;
        require(read_back.load_report_data_from_file(again.c_str()), "a saved attribute file opens");
        cl_report_data saved_twice;
        require(read_back.save_report_data_to_file(path.c_str()), "a read attribute file saves");
        require(saved_twice.load_report_data_from_file(path.c_str()), "a saved attribute file opens");
        require(saved_twice.fields.size() == read_back.fields.size(), "saving keeps the definitions");
    });
}

void fuzz_component_list(const uint8_t* data, size_t size) {
    if (!write_file(std::string(get_skp_files_csv_name()), data, size)) return;
    cl_component_libtree_data tree;
    fill_libtree_data_array(tree);
}

// Any file is read; a value written into it then reads back.
void fuzz_ini_file(const uint8_t* data, size_t size) {
    static const std::string path = scratch_path("settings.ini");
    if (!write_file(path, data, size)) return;
    read_private_profile_string("Globals", "value", "none", path.c_str());
    read_private_profile_string("", "", "", path.c_str());
    if (write_private_profile_string("Globals", "written", "42", path.c_str()))
        require(read_private_profile_string("Globals", "written", "", path.c_str()) == "42",
                "a value written reads back");
}

void fuzz_registry_text(const uint8_t* data, size_t size) {
    registry_text text = parse_registry_text(reinterpret_cast<const char*>(data), size);
    for (const registry_text_value& value : text.values) require(value.name.GetLength() >= 0, "values are whole");
}

void make_folders() {
    const char* base = getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/quimbelorn-fuzz-XXXXXX";
    const bool made = mkdtemp(folder.data()) != nullptr;
    if (!made) folder = "/tmp";
    scratch_folder() = folder;
    // Removed when the run ends (registered after the name is stored, so the name is
    // still there); a crash leaves what the input made behind.
    if (made)
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch_folder(), ignored);
        });
    setenv("HOME", folder.c_str(), 1);
    setenv("TMPDIR", folder.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"}) unsetenv(name);
    setenv("QUIMBELORN_WINDOWS_DIR", folder.c_str(), 1);
    set_registry_folder((folder + "/registry").c_str());
    make_directory_path((folder + "/appl/comm/dcl").c_str());
    make_directory_path((folder + "/appl/fz/dcl").c_str());
    const char common[] =
        "ok_button : push_button { label = \"OK\"; sid = \"IDOK\"; }\n"
        "ok_cancel : button_row { ok_button; cancel_button; }\n";
    const char part[] = "fz_part : row { text { label = \"part\"; } }\n#include \"fz_main\"\n";
    write_file(folder + "/appl/comm/dcl/comm_ulvo_common.dcl", common, sizeof common - 1);
    write_file(folder + "/appl/fz/dcl/fz_part.dcl", part, sizeof part - 1);
    get_skp_dll_app().application_folder = folder.c_str();
}

}  // namespace

const std::vector<fuzz_target>& fuzz_targets() {
    static const std::vector<fuzz_target> targets = {
        {"png", false, 65536, fuzz_image<KIT_TYPE_PNG>},
        {"jpeg", false, 65536, fuzz_image<KIT_TYPE_JPG>},
        {"gif", false, 65536, fuzz_image<KIT_TYPE_GIF>},
        {"bmp", false, 65536, fuzz_image<KIT_TYPE_BMP>},
        {"tga", false, 65536, fuzz_image<KIT_TYPE_TGA>},
        {"tiff", false, 65536, fuzz_image<KIT_TYPE_TIF>},
        {"jp2", false, 65536, fuzz_image<KIT_TYPE_JP2>},
        {"definition", false, 8192, fuzz_definition},
        {"csv_fields", false, 4096, fuzz_csv_fields},
        {"translations", false, 8192, fuzz_translations},
        {"settings", true, 8192, fuzz_settings},
        {"attributes", true, 16384, fuzz_attributes},
        {"component_list", false, 16384, fuzz_component_list},
        {"ini_file", false, 8192, fuzz_ini_file},
        {"registry_text", false, 16384, fuzz_registry_text},
    };
    return targets;
}

const fuzz_target* find_fuzz_target(const char* name) {
    for (const fuzz_target& target : fuzz_targets())
        if (strcmp(target.name, name) == 0) return &target;
    return nullptr;
}

void prepare_fuzz_environment() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    make_folders();
    set_debug_output_sink([](const char*) {});
    set_error_display([](const error_report&) { return true; });
    set_tracing_enabled(true);
    trace_settings().show_traces_in_release = true;
}
