// The loaders of outside input as fuzz targets: each target hands any bytes to one
// loader, the way a file from anyone would reach it. The fuzzing binary runs one target
// per name; the C++ tests replay the inputs kept under tests/fixtures/fuzz/<target>/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct fuzz_target {
    const char* name;
    // The loader calls into Ruby (the scripts' procedures, the model).
    bool needs_ruby;
    // The longest input worth trying.
    size_t max_length;
    void (*run)(const uint8_t* data, size_t size);
};

const std::vector<fuzz_target>& fuzz_targets();
// Null when no target has the name.
const fuzz_target* find_fuzz_target(const char* name);

// Once per process: the user's folders, the registry and the application folder in a
// private scratch folder, and traces and error dialogs kept quiet.
void prepare_fuzz_environment();
