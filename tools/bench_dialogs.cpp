// Times the stages of building generated dialogs of 10, 100 and 1,000 controls: loading
// the definition, laying it out, and creating its window with every control.
//
//   bench_dialogs [repetitions]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "dialog/dcl_loader.h"
#include "dialog/dialog_layout.h"
#include "dialog/dynamic_dialog.h"
#include "generated_dialog.h"

namespace {

// Adds the stage's time to the total.
void timed(double& total_ms, const std::function<void()>& stage) {
    auto start = std::chrono::steady_clock::now();
    stage();
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    total_ms += elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? atoi(argv[1]) : 5;
    if (repetitions < 1) repetitions = 1;
    add_dialog_commands();
    // An application folder of its own with an empty common-controls file.
    CString folder = get_temporary_directory() + format_text("bench_dialogs_%d", int(getpid()));
    CString common = folder + "/appl/comm/dcl";
    std::filesystem::create_directories(common.c_str());
    std::ofstream((common + "/comm_ulvo_common.dcl").c_str()) << "// none\n";
    get_skp_dll_app().application_folder = folder;
    printf("%8s %10s %10s %10s %16s\n", "controls", "load ms", "layout ms", "create ms", "per control us");
    for (int controls : {10, 100, 1000, 5000, 10000}) {
        CString name = format_text("bench_%d", controls);
        CString path = get_temporary_directory() + format_text("%s_%d.dcl", name.c_str(), int(getpid()));
        std::ofstream(path.c_str()) << generated_definition(name, controls).c_str();
        auto load = [&](cl_dcl_dialog& dialog) {
            cl_dcl_loader loader;
            loader.dialog = &dialog;
            if (loader.load_from_dcl("bench", name, path, true) != 0) {
                fputs(loader.error_list, stderr);
                exit(1);
            }
        };
        double load_ms = 0, layout_ms = 0, create_ms = 0;
        for (int i = 0; i < repetitions; ++i) {
            // Shown modeless, so the window with every control exists until it is deleted.
            auto* dialog = new cl_dynamic_dialog(nullptr, "bench", name);
            dialog->modeless = true;
            timed(load_ms, [&] { load(*dialog); });
            timed(layout_ms, [&] { layout_dialog(*dialog); });
            timed(create_ms, [&] { dialog->load_dialog(); });
            if (!dialog->m_hWnd) {
                fprintf(stderr, "dialog %s not created\n", name.c_str());
                return 1;
            }
            delete dialog;
        }
        load_ms /= repetitions;
        layout_ms /= repetitions;
        create_ms /= repetitions;
        printf("%8d %10.3f %10.3f %10.3f %16.3f\n", controls, load_ms, layout_ms, create_ms,
               (load_ms + layout_ms + create_ms) * 1000 / controls);
        unlink(path.c_str());
    }
    std::filesystem::remove_all(folder.c_str());
    return 0;
}
