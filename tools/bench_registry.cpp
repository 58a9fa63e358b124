// Times saving registry variables (save type 2): each set writes its value to the
// registry profile at once, one transaction per value. The time per variable should
// not grow with their number.
//
//   bench_registry [count ...]     (default: 1000 10000)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bridge/skp_dll_app.h"
#include "globals/global_array.h"
#include "platform/registry.h"

namespace {

// Saves count variables of every registry type in turn; returns the seconds taken.
double save_variables(int count, int round) {
    cl_global_variable_array& store = get_global_variables();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        switch (i % 5) {
            case 0: store.set_global_int(format_text("ibench%d_%d", round, i), i, 2); break;
            case 1: store.set_global_double(format_text("rbench%d_%d", round, i), i * 0.5, 2); break;
            case 2: store.set_global_String(format_text("sbench%d_%d", round, i), format_text("text %d", i), 2); break;
            case 3: store.set_global_COLORREF(format_text("cbench%d_%d", round, i), COLORREF(i & 0xffffff), 2); break;
            default: store.set_global_fpt(format_text("pbench%d_%d", round, i), fpt(i, i, i), 2); break;
        }
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000};
    char pattern[] = "/tmp/quimbelorn-bench-registry-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    get_skp_dll_app().registry_key = "Bench Vendor";
    get_skp_dll_app().profile_name = "Bench";
    printf("%10s %10s %16s %10s\n", "variables", "seconds", "per variable us", "vs first");
    double first_per_variable = 0;
    for (size_t round = 0; round < counts.size(); ++round) {
        // Each count starts from an empty registry of its own.
        std::string folder = std::string(pattern) + "/" + std::to_string(round);
        std::filesystem::create_directories(folder);
        set_registry_folder(folder.c_str());
        double seconds = save_variables(counts[round], int(round));
        double per_variable = seconds / counts[round] * 1e6;
        if (round == 0) first_per_variable = per_variable;
        printf("%10d %10.3f %16.1f %9.2fx\n", counts[round], seconds, per_variable, per_variable / first_per_variable);
    }
    set_registry_folder("");
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
