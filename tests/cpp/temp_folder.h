// A scratch folder for one test, removed afterwards, and a way to point the user's
// folders (HOME and the XDG settings) into it; the private folders of a test process.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "source_path.h"

// Makes folder the user's home, with no XDG overrides.
inline void use_as_home(const std::string& folder) {
    setenv("HOME", folder.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"}) unsetenv(name);
}

class temp_folder {
public:
    temp_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quimb-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~temp_folder() {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    // Makes this folder the user's home, with no XDG overrides.
    void use_as_home() const { ::use_as_home(path); }

    std::string path;
};

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Tests run side by side as separate processes. Each gets a temporary folder of its own
// (TMPDIR), so that files written there by one test are never read or truncated by
// another, and inside it the user's home with its caches (Mesa finds the home of the
// account, not $HOME, unless XDG_CACHE_HOME is set) and, unless the run names one, the
// registry's folder: nothing a test writes reaches this machine's user or its
// machine-wide hive, and nothing they hold changes a result. Fonts come from the tests'
// own font configuration, so fonts this machine holds beyond the set-up's draw no
// picture. Processes a test starts inherit them. Gives the folder, to be removed at the
// end, or "" when it cannot be made.
inline std::string use_private_test_folders() {
    const char* base = getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/quimbelorn-test-XXXXXX";
    if (!mkdtemp(folder.data())) return {};
    const std::string home = folder + "/home";
    if (mkdir(home.c_str(), 0700) != 0) return {};
    setenv("TMPDIR", folder.c_str(), 1);
    use_as_home(home);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("QUIMBELORN_REGISTRY_DIR", (folder + "/registry").c_str(), 0);
    setenv("FONTCONFIG_FILE", source_path("tests/fixtures/fonts.conf").c_str(), 1);
    return folder;
}
