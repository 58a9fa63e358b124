#include "platform/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

CString replacement_file_path(const char* path) { return CString(path) + ".new"; }

bool replace_file_contents(const char* path, const std::string& content, CString* error) {
    CString next = replacement_file_path(path);
    auto fail = [&](const char* step) {
        if (error) *error = format_text("%s %s: %s", step, next.c_str(), strerror(errno));
        return false;
    };
    FILE* file = fopen(next, "wb");
    if (!file) return fail("cannot create");
    bool written = fwrite(content.data(), 1, content.size(), file) == content.size() && fflush(file) == 0 &&
                   fsync(fileno(file)) == 0;
    int saved = errno;
    if (fclose(file) != 0 && written) {
        written = false;
        saved = errno;
    }
    if (!written) {
        errno = saved;
        fail("cannot write");
        unlink(next);
        return false;
    }
    if (rename(next, path) != 0) {
        fail("cannot rename");
        saved = errno;
        unlink(next);
        errno = saved;
        return false;
    }
    return true;
}
