// Opening files without waiting, and a regular file only for reading.
#include "platform/file_reading.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int open_without_waiting(const char* path, int flags) {
    int descriptor = open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return -1;
    // F_SETFL replaces the status flags as a whole, so the current ones are read first and only
    // O_NONBLOCK is taken out.
    if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        int error = errno;
        close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

FILE* open_file_to_read(const char* path) {
    int descriptor = open_without_waiting(path, O_RDONLY);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    int error = 0;
    // The open descriptor is examined, not the path, so the file that was checked is the one that
    // is read.
    if (fstat(descriptor, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    FILE* file = error ? nullptr : fdopen(descriptor, "rb");
    if (!file) {
        if (!error) error = errno;
        // fdopen takes over the descriptor only when it succeeds, so here it still has to be
        // closed.
        close(descriptor);
        errno = error;
    }
    return file;
}
