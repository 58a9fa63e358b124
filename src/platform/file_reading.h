// Opening files without waiting: a pipe that nobody writes or reads is never waited on,
// and a file the library reads must be a regular file (a link to one is followed), so
// a pipe, a device or a folder in its place is refused at once, never read without end.
#pragma once

#include <cstdio>

// Opens with the flags (O_RDONLY or O_WRONLY, and more) and without waiting for the
// other end of a pipe: a pipe without one fails at once (ENXIO for writing). The
// descriptor then blocks as usual. -1 with errno set on failure.
int open_without_waiting(const char* path, int flags);

// The stream of the regular file for reading in binary; null with errno set when the
// file cannot be opened or is no regular file (EINVAL for a pipe or device, EISDIR for
// a folder).
FILE* open_file_to_read(const char* path);
