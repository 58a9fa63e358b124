// Standard folders and path helpers.
#pragma once

#include "platform/cstring.h"

// The per-user folder for the log file (created).
CString get_log_folder();
// Backslashes become the native separator; doubled separators after the first
// character become single.
void normalize_path(CString& path);
