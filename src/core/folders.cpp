#include "core/folders.h"

#include <sys/stat.h>

#include "core/application_data.h"
#include "platform/known_folders.h"

CString get_log_folder() {
    CString folder = xdg_data_home();
    mkdir(folder, 0700);
    CString key = get_application_data().registry_key_name;
    if (!key.IsEmpty()) {
        folder += "/" + key;
        mkdir(folder, 0700);
    }
    return folder;
}

void normalize_path(CString& path) {
    path.Replace('\\', '/');
    if (path.GetLength() < 2) return;
    CString rest = path.Mid(1);
    while (rest.Replace("//", "/") > 0) {
    }
    path = path.Left(1) + rest;
}
