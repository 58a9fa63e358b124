// The component list over a folder tree, for scripts/bench.sh: makes the tree of
// component files it runs on, and times the scan that writes the list file and the
// reading of the list back into the category tree, inside this process (the seconds of
// one run of the stage are printed).
//
//   bench_components tree folder   makes 100,000 component files in 2,000 folders
//   bench_components scan folder   the scan of the folder and the list file (made anew)
//   bench_components read folder   the list file read into the category tree
// The list file goes to the documents folder of the environment (XDG_DOCUMENTS_DIR).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/application_data.h"
#include "globals/global_array.h"
#include "library/component_data.h"
#include "library/component_list_file.h"
#include "reports/quimbelorn_app.h"

namespace {

// 50 groups of 40 folders; each folder holds 50 component files under a few prefixes
// (some without one, some with the extension in capitals) and 5 other files.
bool make_tree(const std::string& root) {
    const char* const prefixes[] = {"chair", "table", "Lamp", "shelf", "desk", "sofa", "_misc", "cabinet"};
    char name[64];
    for (int group = 0; group < 50; ++group) {
        for (int folder = 0; folder < 40; ++folder) {
            snprintf(name, sizeof name, "/Group_%02d/Folder %02d", group, folder);
            std::string path = root + name;
            std::error_code failed;
            std::filesystem::create_directories(path, failed);
            if (failed) return false;
            for (int i = 0; i < 55; ++i) {
                const char* prefix = prefixes[(group + folder + i) % 8];
                if (i >= 50)
                    snprintf(name, sizeof name, "/notes%d.txt", i - 50);
                else if (i % 9 == 0)
                    snprintf(name, sizeof name, "/plain%03d%s", i, i % 17 == 0 ? ".SKP" : ".skp");
                else
                    snprintf(name, sizeof name, "/%s_item_%02d_%03d%s", prefix, folder, i, i % 17 == 0 ? ".SKP" : ".skp");
                int file = open((path + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (file < 0 || close(file) != 0) return false;
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* stage = argc == 3 ? argv[1] : "";
    if (strcmp(stage, "tree") == 0) {
        if (make_tree(argv[2])) return 0;
        perror("bench_components: tree");
        return 1;
    }
    const bool scan = strcmp(stage, "scan") == 0;
    if (!scan && strcmp(stage, "read") != 0) {
        fprintf(stderr, "usage: bench_components tree|scan|read folder\n");
        return 2;
    }
    get_application_data().registry_key_name = "QuimbelornBench";
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("skvreports_selection_folder", argv[2]);
    globals.set_global_bool("bkvreports_use_sketchup_components", false);
    globals.set_global_String("sff_skp_spartno", "");
    globals.set_global_String("sff_skp_fullpath", "");
    get_quimbelorn_app().component_data.component_folder = CString(argv[2]) + "/none";

    // The scan runs as the browser's first opening does: without a list file.
    if (scan && unlink(get_skp_files_csv_name()) != 0 && errno != ENOENT) {
        perror("bench_components: the old list file stays");
        return 1;
    }
    cl_component_libtree_data tree;
    auto start = std::chrono::steady_clock::now();
    if (scan)
        get_skp_files(false);
    else
        fill_libtree_data_array(tree);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!scan && tree.items.empty()) {
        fprintf(stderr, "bench_components: no list file to read\n");
        return 1;
    }
    printf("%.4f\n", elapsed.count());
    return 0;
}
