// The display tests: the window model with the X display driver, on the X server whose
// display scripts/test.sh names in QUIMBELORN_TEST_DISPLAY. Without one they are skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace {

class x_server : public ::testing::Environment {
public:
    void SetUp() override {
        if (!getenv("QUIMBELORN_TEST_DISPLAY")) GTEST_SKIP() << "no X server for the display tests";
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (const char* display = getenv("QUIMBELORN_TEST_DISPLAY")) setenv("DISPLAY", display, 1);
    unsetenv("QUIMBELORN_HEADLESS");
    ::testing::AddGlobalTestEnvironment(new x_server);
    const std::string temporary = use_private_test_folders();
    if (temporary.empty()) {
        perror("display_tests: the private folders of this run cannot be made");
        return 1;
    }
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(temporary, ignored);
    return result;
}
