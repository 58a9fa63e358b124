// Replacing files through a temporary file renamed over them, and the lock that guards
// a read-change-write.
#include "platform/file_replace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_reading.h"

namespace {

CString folder_of(const CString& path) {
    int slash = path.ReverseFind('/');
    if (slash < 0) return ".";
    if (slash == 0) return "/";
    return path.Left(slash);
}

CString name_of(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

unsigned long syncs_made = 0;

// Whether anything is at the path: a file, a link, anything that a rename would replace.
bool something_at(const char* path) {
    struct stat info {};
    return lstat(path, &info) == 0;
}

// Eight letters or digits, different in every call and every process.
CString random_suffix() {
    static std::mt19937_64 generator{std::random_device{}() ^ (uint64_t(getpid()) << 32)};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    CString suffix;
    for (int i = 0; i < 8; ++i) suffix += letters[generator() % (sizeof letters - 1)];
    return suffix;
}

// A hidden name beside the target; a very long target name gets a short one, so the
// temporary name always fits the file system's limit.
CString temporary_name(const CString& target) {
    CString name = name_of(target);
    if (name.GetLength() > 200) name = "quimbelorn";
    CString folder = folder_of(target);
    return (folder == "/" ? CString() : folder) + "/." + name + "." + random_suffix() + ".tmp";
}

}  // namespace

void sync_folder_of(const char* path) {
    int descriptor = open(folder_of(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

int create_new_file(const char* path, int mode) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool make_parent_folders(const char* path) {
    CString folder = folder_of(path);
    struct stat info {};
    if (stat(folder, &info) == 0) return S_ISDIR(info.st_mode);
    if (folder != "." && folder != "/" && !make_parent_folders(folder)) return false;
    return mkdir(folder, 0777) == 0 || (stat(folder, &info) == 0 && S_ISDIR(info.st_mode));
}

bool file_replacement::fail(const char* step, const CString& path) {
    int saved = errno;
    error_ = format_text("%s %s: %s", step, path.c_str(), strerror(saved));
    abandon();
    errno = saved;
    return false;
}

FILE* file_replacement::begin(const char* path) {
    abandon();
    error_.Empty();
    write_error_ = 0;
    target_ = path;
    struct stat old {};
    bool exists = lstat(target_, &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        fail("cannot replace", target_);
        return nullptr;
    }
    // A device or a pipe is written as it is: there is no file to keep. A pipe that
    // nobody reads is refused at once (ENXIO) instead of waited on for ever.
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
        int descriptor = open_without_waiting(target_, O_WRONLY);
        if (descriptor >= 0 && !(stream_ = fdopen(descriptor, "wb"))) {
            int saved = errno;
            close(descriptor);
            errno = saved;
        }
        if (!stream_) fail("cannot write", target_);
        return stream_;
    }
    int descriptor = -1;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary_ = temporary_name(target_);
        descriptor = create_new_file(temporary_, 0666);
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) {
        int saved = errno;
        error_ = format_text("cannot create a file in %s: %s", folder_of(target_).c_str(), strerror(saved));
        temporary_.Empty();
        errno = saved;
        return nullptr;
    }
    // The new file keeps the permissions of the one it replaces.
    if (exists && S_ISREG(old.st_mode)) fchmod(descriptor, old.st_mode & 07777);
    stream_ = fdopen(descriptor, "wb");
    if (!stream_) {
        close(descriptor);
        fail("cannot write", temporary_);
        return nullptr;
    }
    return stream_;
}

bool file_replacement::write(const void* data, size_t size) {
    if (!stream_) return false;
    if (fwrite(data, 1, size, stream_) == size) return true;
    if (!write_error_) write_error_ = errno ? errno : EIO;
    return false;
}

bool file_replacement::commit() {
    if (!stream_) {
        if (error_.IsEmpty()) error_ = "no file is being written";
        return false;
    }
    if (write_error_ || ferror(stream_)) {
        errno = write_error_ ? write_error_ : EIO;
        return fail("cannot write", temporary_.IsEmpty() ? target_ : temporary_);
    }
    const CString& written = temporary_.IsEmpty() ? target_ : temporary_;
    // Looked at just before the rename, not at the start: a file that another process wrote
    // there meanwhile is replaced with the syncs as well.
    bool replacing = !temporary_.IsEmpty() && something_at(target_);
    if (fflush(stream_) != 0) return fail("cannot write", written);
    if (replacing) {
        if (fsync(fileno(stream_)) != 0) return fail("cannot write", written);
        ++syncs_made;
    }
    FILE* stream = stream_;
    stream_ = nullptr;
    if (fclose(stream) != 0) return fail("cannot write", written);
    if (temporary_.IsEmpty()) return true;
    if (rename(temporary_, target_) != 0) return fail("cannot rename the new file over", target_);
    temporary_.Empty();
    if (replacing) {
        sync_folder_of(target_);
        ++syncs_made;
    }
    return true;
}

void file_replacement::abandon() {
    if (stream_) fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.IsEmpty()) unlink(temporary_);
    temporary_.Empty();
}

unsigned long file_replacement_syncs() { return syncs_made; }

bool replace_file_contents(const char* path, const void* content, size_t size, CString* error) {
    file_replacement replacement;
    if (replacement.begin(path)) replacement.write(content, size);
    bool done = replacement.commit();
    if (!done && error) *error = replacement.error();
    return done;
}

bool replace_file_contents(const char* path, const std::string& content, CString* error) {
    return replace_file_contents(path, content.data(), content.size(), error);
}

file_update_lock::~file_update_lock() {
    if (folder_ >= 0) close(folder_);  // closing the descriptor releases the lock
}

bool file_update_lock::lock(const char* path) {
    if (folder_ >= 0) return true;
    folder_ = open(folder_of(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return false;
    while (flock(folder_, LOCK_EX) != 0 && errno == EINTR) {
    }
    return true;
}
