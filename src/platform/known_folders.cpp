/*
 * Works out folder paths from environment variables, with fallbacks for when those are unset. Each
 * lookup goes through from_environment, which accepts absolute paths only, so a relative value
 * counts as not set. Nothing is cached or created here: every call reads the environment again,
 * and the folder returned may not exist.
 */
#include "platform/known_folders.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// An absolute folder from the environment, without trailing "/"; empty otherwise.
CString from_environment(const char* name) {
    const char* value = getenv(name);
    if (!value || *value != '/') return CString();
    CString folder = value;
    folder.TrimRight("/");
    // A value made up of slashes alone is trimmed to nothing but means the root, so "/" is given
    // back.
    return folder.IsEmpty() ? CString("/") : folder;
}

}  // namespace

CString home_folder() {
    CString home = from_environment("HOME");
    if (!home.IsEmpty()) return home;
    // Without a usable HOME the user database decides. The entry belongs to the C library and must
    // not be freed.
    passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? CString(entry->pw_dir) : CString("/tmp");
}

CString xdg_config_home() {
    CString folder = from_environment("XDG_CONFIG_HOME");
    return folder.IsEmpty() ? home_folder() + "/.config" : folder;
}

CString xdg_data_home() {
    CString folder = from_environment("XDG_DATA_HOME");
    return folder.IsEmpty() ? home_folder() + "/.local/share" : folder;
}

CString xdg_documents_folder() {
    CString folder = from_environment("XDG_DOCUMENTS_DIR");
    if (!folder.IsEmpty()) return folder;
    // The user-dirs file holds lines such as XDG_DOCUMENTS_DIR="$HOME/Documents".
    FILE* file = fopen(xdg_config_home() + "/user-dirs.dirs", "r");
    if (file) {
        char line[1024];
        while (fgets(line, sizeof line, file)) {
            CString text = line;
            text.Trim();
            // The name must open the line, so commented-out lines are skipped.
            if (text.Find("XDG_DOCUMENTS_DIR=") != 0) continue;
            // 18 is the length of "XDG_DOCUMENTS_DIR=". What is left, "$HOME/Documents" in quotes,
            // becomes /home/u/Documents when the home is /home/u.
            text = text.Mid(18);
            text.Trim("\"");
            text.Replace("$HOME", home_folder());
            text.TrimRight("/");
            // Relative results are ignored; if several lines match, the last absolute one wins.
            if (text.Left(1) == "/") folder = text;
        }
        fclose(file);
    }
    return folder.IsEmpty() ? home_folder() + "/Documents" : folder;
}

CString library_file_folder() {
    Dl_info info{};
    // Asks the loader which file contains this very function, which finds the library even when
    // another program loaded it.
    if (!dladdr(reinterpret_cast<void*>(&library_file_folder), &info) || !info.dli_fname) return CString();
    char* full = realpath(info.dli_fname, nullptr);
    CString path = full ? full : info.dli_fname;
    free(full);
    int slash = path.ReverseFind('/');
    // "/opt/q/lib.so" gives "/opt/q", "/lib.so" gives "/", and a name without a slash gives an
    // empty result.
    return slash > 0 ? path.Left(slash) : CString(slash == 0 ? "/" : "");
}

CString install_root_setting() { return from_environment("QUIMBELORN_INSTALL_ROOT"); }

CString program_files_setting() {
    CString folder = from_environment("QUIMBELORN_PROGRAM_FILES");
    return folder.IsEmpty() ? library_file_folder() : folder;
}

CString temporary_parent_folder() {
    // The first variable that holds an absolute path wins.
    for (const char* name : {"QUIMBELORN_TEMP", "TMPDIR", "TEMP"}) {
        CString folder = from_environment(name);
        if (!folder.IsEmpty()) return folder;
    }
    return "/tmp";
}
