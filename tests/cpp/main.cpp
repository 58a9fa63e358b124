// The C++ tests run with an embedded interpreter that has the host stand-in and the
// library (with its test hooks) loaded, as the host would have them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bridge/ruby_compat.h"
#include "child_process.h"
#include "platform/input_script.h"
#include "ruby_test_support.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// An input step that found nothing to act on fails the test that queued it, also when the
// code it ran under caught what the step threw.
class input_step_check : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const CString& failure : input_step_failures()) ADD_FAILURE() << failure.c_str();
        input_step_failures().clear();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Started again by a test as a process of its own.
    int role_status = run_child_role(argc, argv);
    if (role_status >= 0) return role_status;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new input_step_check);
    const std::string temporary = use_private_test_folders();
    if (temporary.empty()) {
        perror("cpp_tests: the private folders of this run cannot be made");
        return 1;
    }
    RUBY_INIT_STACK;
    ruby_init();
    // Option processing loads the interpreter's prelude and its built-in Ruby methods.
    static char name[] = "cpp_tests", flag[] = "-e", empty[] = "";
    static char* options[] = {name, flag, empty};
    ruby_options(3, options);
    ruby_script("cpp_tests");
    const char* source = getenv("QUIMBELORN_SOURCE_DIR");
    std::string load = std::string("$LOAD_PATH.unshift('") + (source ? source : QUIMBELORN_SOURCE_DIR) +
                       "/ruby'); require 'sketchup'; require 'quimbelorn_scripts'";
    int state = 0;
    rb_eval_string_protect(load.c_str(), &state);
    if (state) {
        fprintf(stderr, "cannot load the host stand-in\n");
        return 1;
    }
    Init_QuimbelornTest();
    int result = RUN_ALL_TESTS();
    ruby_cleanup(0);
    std::error_code ignored;
    std::filesystem::remove_all(temporary, ignored);
    return result;
}
