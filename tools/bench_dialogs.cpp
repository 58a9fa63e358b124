// Times the stages of building generated dialogs of 10 to 10,000 controls: loading the
// definition, laying it out, and creating its window with every control.
//
//   bench_dialogs [repetitions]
//   bench_dialogs --controls N [repetitions]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Milliseconds of each stage for one dialog of the given size, averaged over the repetitions.
struct stage_times {
    double load_ms = 0, layout_ms = 0, create_ms = 0;
    double total_ms() const { return load_ms + layout_ms + create_ms; }
};

stage_times time_dialog(int controls, int repetitions) {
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
    stage_times times;
    for (int i = 0; i < repetitions; ++i) {
        // Shown modeless, so the window with every control exists until it is deleted.
        auto* dialog = new cl_dynamic_dialog(nullptr, "bench", name);
        dialog->modeless = true;
        timed(times.load_ms, [&] { load(*dialog); });
        timed(times.layout_ms, [&] { layout_dialog(*dialog); });
        timed(times.create_ms, [&] { dialog->load_dialog(); });
        if (!dialog->m_hWnd) {
            fprintf(stderr, "dialog %s not created\n", name.c_str());
            exit(1);
        }
        delete dialog;
    }
    times.load_ms /= repetitions;
    times.layout_ms /= repetitions;
    times.create_ms /= repetitions;
    unlink(path.c_str());
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    // With --controls N only that size is timed, once after a first dialog has set up
    // the fonts, and its seconds from load to shown are printed (for scripts/bench.sh).
    int only = 0;
    if (argc > 2 && strcmp(argv[1], "--controls") == 0) {
        only = atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    int repetitions = argc > 1 ? atoi(argv[1]) : 5;
    if (repetitions < 1) repetitions = 1;
    add_dialog_commands();
    // An application folder of its own with an empty common-controls file.
    CString folder = get_temporary_directory() + format_text("bench_dialogs_%d", int(getpid()));
    CString common = folder + "/appl/comm/dcl";
    std::filesystem::create_directories(common.c_str());
    std::ofstream((common + "/comm_ulvo_common.dcl").c_str()) << "// none\n";
    get_skp_dll_app().application_folder = folder;
    if (only > 0) {
        time_dialog(10, 1);
        printf("%.4f\n", time_dialog(only, repetitions).total_ms() / 1000);
    } else {
        printf("%8s %10s %10s %10s %16s\n", "controls", "load ms", "layout ms", "create ms", "per control us");
        for (int controls : {10, 100, 1000, 5000, 10000}) {
            stage_times times = time_dialog(controls, repetitions);
            printf("%8d %10.3f %10.3f %10.3f %16.3f\n", controls, times.load_ms, times.layout_ms, times.create_ms,
                   times.total_ms() * 1000 / controls);
        }
    }
    std::filesystem::remove_all(folder.c_str());
    return 0;
}
