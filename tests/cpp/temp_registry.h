// A registry of its own for one test: both hive files in a fresh folder, the
// application profile under a test vendor and product.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bridge/skp_dll_app.h"
#include "platform/registry.h"

class temp_registry {
public:
    temp_registry() {
        char pattern[] = "/tmp/quimbelorn-registry-XXXXXX";
        folder = mkdtemp(pattern);
        set_registry_folder(folder.c_str());
        get_skp_dll_app().registry_key = "Test Vendor";
        get_skp_dll_app().profile_name = "Test_Product";
    }
    ~temp_registry() {
        set_registry_folder("");
        get_skp_dll_app().registry_key.Empty();
        get_skp_dll_app().profile_name.Empty();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Forgets what was read, so the next use reads the files again.
    void reload() const { set_registry_folder(folder.c_str()); }

    std::string user_file() const { return registry_file_path(HKEY_CURRENT_USER).str(); }

    static std::string read_file(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }
    static void write_file(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }

    std::string folder;
};
