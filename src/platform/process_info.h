// Facts about the running process.
#pragma once

#include <cstddef>

// Memory the process has committed, in bytes; 0 when it cannot be read.
size_t get_process_memory_usage();
