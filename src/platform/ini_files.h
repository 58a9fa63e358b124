// Private profile (INI) files: "[section]" lines followed by "key=value" lines.
// Section and key names match without regard to case. A file name without a folder
// lives in the Windows folder.
#pragma once

#include "platform/cstring.h"

// $QUIMBELORN_WINDOWS_DIR, or "<config home>/Quimbelorn/windows".
CString get_windows_folder();
// The full path of a private profile file named by the caller.
CString get_private_profile_path(const char* file_name);

// The value of key in section, without blanks around it and without one pair of
// enclosing quotes; the default (without trailing blanks) when there is none.
CString read_private_profile_string(const char* section, const char* key, const char* default_value,
                                    const char* file_name);
// Sets key in section, adding the section and the key when missing. The file is read
// and written anew under a lock, so writers in other processes wait, and the new file
// is renamed over the old one. A section, key or value holding a line break is refused.
// False when nothing was written; *error (when given) says why.
bool write_private_profile_string(const char* section, const char* key, const char* value, const char* file_name,
                                  CString* error = nullptr);
