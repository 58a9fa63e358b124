// libFuzzer target: any text as the main definition file of a dialog load. Includes
// resolve in the same folder (the file itself among them), and the common-controls
// file is present, so every part of the scanner, parser and loader is reached.
#include <cstdint>
#include <cstdio>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/error_report.h"
#include "core/folders.h"
#include "core/trace.h"
#include "dialog/dcl_dump.h"
#include "dialog/dcl_loader.h"
#include "dialog/dialog_commands.h"
#include "platform/debug_output.h"

namespace {

void write_file(const CString& path, const char* text) {
    FILE* file = fopen(path, "wb");
    if (!file) return;
    fputs(text, file);
    fclose(file);
}

CString prepare_folders() {
    CString root = get_temporary_directory() + "dcl_fuzz";
    make_directory_path(root + "/appl/comm/dcl");
    make_directory_path(root + "/appl/fz/dcl");
    write_file(root + "/appl/comm/dcl/comm_ulvo_common.dcl",
               "ok_button : push_button { label = \"OK\"; sid = \"IDOK\"; }\n"
               "ok_cancel : button_row { ok_button; cancel_button; }\n");
    write_file(root + "/appl/fz/dcl/fz_part.dcl", "fz_part : row { text { label = \"part\"; } }\n#include \"fz_main\"\n");
    get_skp_dll_app().application_folder = root;
    set_debug_output_sink([](const char*) {});
    set_error_display([](const error_report&) { return true; });
    set_tracing_enabled(true);
    trace_settings().show_traces_in_release = true;
    return root + "/appl/fz/dcl/fz_main.dcl";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CString main_path = prepare_folders();
    FILE* file = fopen(main_path, "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);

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
    return 0;
}
