// The registry's text file of earlier versions, read once to fill the database that
// replaced it. A plain function over the file's bytes, so any input can be tried on it.
//
// The file: the line "Quimbelorn registry 1", then "[\"key\\path\"]" lines, each
// followed by the key's values: "\"name\"=sz:\"text\"", "\"name\"=dword:0000002a",
// "\"name\"=hex:01,02" (REG_BINARY) or "\"name\"=hex(7):01,02" (any other type). Texts
// use backslash escapes (\\, \", \n, \r, \t, \xNN).
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/win_types.h"

struct registry_text_value {
    CString key_path;  // below the hive, names joined by "\"; empty for the hive itself
    CString name;
    DWORD type = 0;
    std::string data;
};

struct registry_text {
    std::vector<CString> key_paths;  // every key the file names, values or not
    std::vector<registry_text_value> values;
    int first_bad_line = 0;  // 0 when every line was read
    int bad_lines = 0;
};

// Reads the file's bytes; lines that cannot be read are counted and skipped, so the
// values of every good line are kept.
registry_text parse_registry_text(const char* bytes, size_t size);
