// A component list with one long category "Long" of parts L-000, L-001, ... whose files
// lie in root/Lib, for tests that need a parts list taller than its window.
#pragma once

#include <cstdio>
#include <string>

#include "library/component_list_file.h"
#include "temp_folder.h"

inline void write_long_category(const std::string& root, int parts) {
    std::string csv = "Lev_1,P/N,Desc,Folder,Name,\r\nLong,\r\n";
    for (int i = 0; i < parts; ++i) {
        char number[8];
        snprintf(number, sizeof number, "%03d", i);
        write_text(root + "/Lib/long_" + number + ".skp", "");
        csv += std::string("\"   \",L-") + number + ",Long " + number + "," + root + "/Lib,long_" + number +
               ".skp,\r\n";
    }
    write_text(get_skp_files_csv_name().str(), csv);
}
