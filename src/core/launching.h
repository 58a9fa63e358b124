// Opening files and folders with their associated program.
#pragma once

#include "platform/cstring.h"

bool launch_file(const char* path, const char* label);
