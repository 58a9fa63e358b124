// Files of the source tree, for tests that read fixtures.
#pragma once

#include <cstdlib>
#include <string>

// A file of the source tree, by its path relative to the tree's root.
inline std::string source_path(const char* relative) {
    const char* root = getenv("QUIMBELORN_SOURCE_DIR");
    return std::string(root ? root : QUIMBELORN_SOURCE_DIR) + "/" + relative;
}
