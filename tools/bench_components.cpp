// Times the component list over a folder tree, inside this process: the scan that writes
// the list file, and reading the list back into the category tree. Prints the seconds
// of one run of the stage; scripts/bench.sh runs it beside `find` on the same tree.
//
//   bench_components scan|read folder
// The list file goes to the documents folder of the environment (XDG_DOCUMENTS_DIR).
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/application_data.h"
#include "globals/global_array.h"
#include "library/component_data.h"
#include "library/component_list_file.h"
#include "reports/quimbelorn_app.h"

int main(int argc, char** argv) {
    if (argc != 3 || (strcmp(argv[1], "scan") != 0 && strcmp(argv[1], "read") != 0)) {
        fprintf(stderr, "usage: bench_components scan|read folder\n");
        return 2;
    }
    const bool scan = strcmp(argv[1], "scan") == 0;
    get_application_data().registry_key_name = "QuimbelornBench";
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("skvreports_selection_folder", argv[2]);
    globals.set_global_bool("bkvreports_use_sketchup_components", false);
    globals.set_global_String("sff_skp_spartno", "");
    globals.set_global_String("sff_skp_fullpath", "");
    get_quimbelorn_app().component_data.component_folder = CString(argv[2]) + "/none";

    cl_component_libtree_data tree;
    auto start = std::chrono::steady_clock::now();
    if (scan)
        get_skp_files(true);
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
