#include "platform/known_folders.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

CString from_environment(const char* name) {
    const char* value = getenv(name);
    return value && *value == '/' ? CString(value) : CString();
}

}  // namespace

CString home_folder() {
    const char* home = getenv("HOME");
    if (home && *home) return home;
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
            if (text.Find("XDG_DOCUMENTS_DIR=") != 0) continue;
            text = text.Mid(18);
            text.Trim("\"");
            text.Replace("$HOME", home_folder());
            if (text.Left(1) == "/") folder = text;
        }
        fclose(file);
    }
    return folder.IsEmpty() ? home_folder() + "/Documents" : folder;
}
