// Shortening a path for display to a number of characters, keeping its file name.
#pragma once

#include "platform/cstring.h"

// The path itself when it fits; else the folder's start, "..." and the last component;
// a last component too long for that is cut and ends in "...".
CString compact_path(const CString& path, int max_characters);
