// Writing a file the user cares about: the new content goes to a temporary file of a
// unique name beside it (created exclusively, so a link planted under that name is never
// followed), every write and the close are checked, the file and its folder are synced,
// and only then is it renamed over the old one. A failure anywhere removes the temporary
// file and leaves the old file whole. Where nothing was at the target's name, the new file
// is written, checked and renamed into place the same way but not synced: there is no old
// content to keep whole, and a sync of a large new file costs more than its writing (a
// loss of power can then take the new file back, never an old one). Files that are read,
// changed and written back are updated under a lock, so two processes never lose each
// other's changes.
#pragma once

#include <cstdio>
#include <string>

#include "platform/cstring.h"

class file_replacement {
public:
    file_replacement() = default;
    file_replacement(const file_replacement&) = delete;
    file_replacement& operator=(const file_replacement&) = delete;
    // An unfinished replacement is abandoned: the target stays as it was.
    ~file_replacement() { abandon(); }

    // Creates the temporary file beside the target and returns its stream; null when it
    // cannot be created or the target is a folder (error() says why). A device or pipe
    // in the target's place is written directly. A link in its place is replaced, never
    // followed.
    FILE* begin(const char* path);
    FILE* stream() const { return stream_; }
    // Writes through the stream; false when the bytes did not all go (commit then fails
    // with the reason of this first failure).
    bool write(const void* data, size_t size);
    // Flushes, syncs and closes the temporary file and renames it over the target (the
    // syncs only when a file is there to replace); false when any step failed (or a write
    // to the stream did), and the target is then as it was.
    bool commit();
    // Closes and removes the temporary file.
    void abandon();
    const CString& error() const { return error_; }
    const CString& temporary_path() const { return temporary_; }

private:
    bool fail(const char* step, const CString& path);
    CString target_;
    CString temporary_;
    FILE* stream_ = nullptr;
    CString error_;
    int write_error_ = 0;
};

// How many file and folder syncs the replacements of this process have made.
unsigned long file_replacement_syncs();

// Replaces the file's content; on failure the old file is untouched and *error (when
// given) says why.
bool replace_file_contents(const char* path, const void* content, size_t size, CString* error = nullptr);
bool replace_file_contents(const char* path, const std::string& content, CString* error = nullptr);

// Creates a new file under exactly this name, for writing: fails when anything (a file, a
// folder, a link) is already there. Returns the descriptor, or -1 with errno set.
int create_new_file(const char* path, int mode = 0600);

// Makes the folder entries of a file durable (after a rename or a link); file systems
// that cannot sync a folder are taken as they are.
void sync_folder_of(const char* path);

// Creates the folders leading to a file; false when one of them cannot be made.
bool make_parent_folders(const char* path);

// An advisory lock for a read-change-write of a file, held from lock() to the
// destructor. It locks the file's folder, so it also covers a file that does not exist
// yet and survives the rename that replaces the file. A file system that has no locks
// gives no lock and no error.
class file_update_lock {
public:
    file_update_lock() = default;
    explicit file_update_lock(const char* path) { lock(path); }
    file_update_lock(const file_update_lock&) = delete;
    file_update_lock& operator=(const file_update_lock&) = delete;
    ~file_update_lock();
    // Waits for the lock; false when the folder cannot be opened.
    bool lock(const char* path);

private:
    int folder_ = -1;
};
