// Writing a file the user cares about: the new content goes to a new file beside it,
// which is then renamed over the old one, so a failed write leaves the old file whole.
#pragma once

#include <string>

#include "platform/cstring.h"

// The file written first and renamed over the target.
CString replacement_file_path(const char* path);
// Replaces the file's content; on failure the old file is untouched and *error (when
// given) says why.
bool replace_file_contents(const char* path, const std::string& content, CString* error = nullptr);
