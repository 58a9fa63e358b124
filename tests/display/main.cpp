// The display tests: the window model with the X display driver, on the X server whose
// display scripts/test.sh names in QUIMBELORN_TEST_DISPLAY. Without one they are skipped.
#include <gtest/gtest.h>

#include <cstdlib>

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
    return RUN_ALL_TESTS();
}
