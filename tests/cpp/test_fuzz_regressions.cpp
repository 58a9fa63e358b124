// Inputs the fuzzers found faults with, kept under tests/fixtures/fuzz/<target>/, run
// through their target once more. Each runs in a child process, because a target points
// the user's folders elsewhere and a fault that comes back may crash.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_inputs.h"
#include "source_path.h"

namespace {

namespace fs = std::filesystem;

bool runs_cleanly(const fuzz_target& target, const std::vector<uint8_t>& input) {
    pid_t child = fork();
    if (child == 0) {
        prepare_fuzz_environment();
        target.run(input.data(), input.size());
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(FuzzRegressions, KeptInputsRunCleanly) {
    fs::path kept = fs::path(source_path("tests/fixtures/fuzz"));
    int replayed = 0;
    std::error_code missing_folder;
    for (const fuzz_target& target : fuzz_targets()) {
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(kept / target.name, missing)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(runs_cleanly(target, input)) << target.name << ": " << entry.path().filename();
            ++replayed;
        }
    }
    // Every folder holds at least one input; a folder named after no target is a typo.
    for (const auto& entry : fs::directory_iterator(kept, missing_folder))
        EXPECT_NE(find_fuzz_target(entry.path().filename().c_str()), nullptr) << entry.path();
    EXPECT_GT(replayed, 0);
}
