// The fuzzing binary: libFuzzer's entry points around the fuzz targets. One binary holds
// every target; the name it is started by (fuzz_<target>, a link to it) picks one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/ruby_compat.h"
#include "fuzz_inputs.h"

#include <sanitizer/lsan_interface.h>

extern "C" void Init_Quimbelorn();

namespace {

const fuzz_target* chosen = nullptr;

// The interpreter with the host stand-in and the library loaded, as the host has them.
bool start_ruby() {
    RUBY_INIT_STACK;
    ruby_init();
    static char name[] = "fuzz", flag[] = "-e", empty[] = "";
    static char* options[] = {name, flag, empty};
    ruby_options(3, options);
    ruby_script("fuzz");
    std::string load = std::string("$LOAD_PATH.unshift('") + QUIMBELORN_SOURCE_DIR +
                       "/ruby'); require 'sketchup'; require 'quimbelorn_scripts'";
    int state = 0;
    rb_eval_string_protect(load.c_str(), &state);
    if (state) return false;
    Init_Quimbelorn();
    return true;
}

// The target's defaults ahead of the flags given: the input length, and no leak checks
// where the interpreter holds memory between inputs.
void add_default_flags(int* argc, char*** argv) {
    static std::vector<std::string> texts;
    static std::vector<char*> words;
    texts.push_back("-max_len=" + std::to_string(chosen->max_length));
    if (chosen->needs_ruby) texts.push_back("-detect_leaks=0");
    words.push_back((*argv)[0]);
    for (std::string& text : texts) words.push_back(text.data());
    for (int i = 1; i < *argc; ++i) words.push_back((*argv)[i]);
    words.push_back(nullptr);
    *argc = int(words.size()) - 1;
    *argv = words.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::string program = (*argv)[0];
    std::string name = program.substr(program.find_last_of('/') + 1);
    if (name.rfind("fuzz_", 0) == 0) name = name.substr(5);
    chosen = find_fuzz_target(name.c_str());
    if (!chosen) {
        fprintf(stderr, "fuzz: no target %s; start the binary as fuzz_<target>, one of:", name.c_str());
        for (const fuzz_target& target : fuzz_targets()) fprintf(stderr, " %s", target.name);
        fprintf(stderr, "\n");
        exit(2);
    }
    add_default_flags(argc, argv);
    prepare_fuzz_environment();
    // The interpreter keeps what it allocates until it exits.
    if (chosen->needs_ruby) __lsan_disable();
    if (chosen->needs_ruby && !start_ruby()) {
        fprintf(stderr, "fuzz: cannot load the host stand-in\n");
        exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size <= chosen->max_length) chosen->run(data, size);
    return 0;
}
