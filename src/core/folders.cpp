#include "core/folders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "bridge/skp_dll_app.h"
#include "core/application_data.h"
#include "core/trace.h"
#include "platform/known_folders.h"

namespace {

CString created(const CString& folder) {
    make_directory_path(folder);
    return folder;
}

CString with_key(const CString& folder) {
    CString key = get_application_data().registry_key_name;
    return key.IsEmpty() ? folder : folder + "/" + key;
}

}  // namespace

CString get_my_documents_folder() { return created(xdg_documents_folder()); }
CString get_user_folder() { return created(with_key(get_my_documents_folder())); }
CString get_kvs_user_folder() { return created(get_my_documents_folder() + "/KVS"); }
CString get_user_app_data_folder() { return created(with_key(created(xdg_config_home()))); }
CString get_log_folder() { return created(with_key(created(xdg_data_home()))); }
CString get_project_folder() { return get_user_app_data_folder(); }
CString get_report_folder() { return get_my_documents_folder(); }

CString get_temporary_directory() {
    CString folder = format_text("/tmp/quimbelorn-%d", int(getuid()));
    mkdir(folder, 0700);
    return folder + "/";
}

CString get_program_files() { return "/opt"; }

CString get_install_target_dir(const char* company, const char* product) {
    return get_program_files() + "/" + company + "/" + product;
}

CString get_module_folder() { return "."; }
CString get_install_folder() { return get_module_folder(); }

CString get_application_folder() {
    const CString& folder = get_skp_dll_app().application_folder;
    return folder.IsEmpty() ? get_module_folder() + "/" : folder;
}

bool does_file_exist(const char* path, const char* label, bool quiet) {
    struct stat info {};
    if (stat(path, &info) == 0) return true;
    if (!quiet) TRACE(TRACE_ERROR, "%s does not exist: %s", label, path);
    return false;
}

bool is_directory(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool make_folder(const char* path, const char* label) {
    if (!is_directory(path)) mkdir(path, 0777);
    if (is_directory(path)) return true;
    TRACE(TRACE_ERROR, "Cannot create %s folder: %s\n\nMake sure this path is valid, or\n\nContact Korvath Support",
          label, path);
    return false;
}

bool make_directory_path(const char* path) {
    CString folder = path;
    folder.TrimRight("/\\");
    if (folder.IsEmpty() || is_directory(folder)) return true;
    if (mkdir(folder, 0777) == 0 || errno == EEXIST) return is_directory(folder);
    int slash = folder.ReverseFind('/');
    if (slash <= 0) return false;
    make_directory_path(folder.Left(slash));
    return mkdir(folder, 0777) == 0;
}

void normalize_path(CString& path) {
    path.Replace('\\', '/');
    if (path.GetLength() < 2) return;
    CString rest = path.Mid(1);
    while (rest.Replace("//", "/") > 0) {
    }
    path = path.Left(1) + rest;
}

CString get_full_file_name(const char* name) {
    char* full = realpath(name, nullptr);
    if (!full) return "";
    CString result = full;
    free(full);
    return result;
}

CString get_file_name_from_path(const char* path) {
    CString text = path;
    int slash = text.FindOneOf("/\\") >= 0 ? std::max(text.ReverseFind('/'), text.ReverseFind('\\')) : -1;
    return slash >= 0 ? text.Mid(slash + 1) : text;
}

CString get_file_extension(const char* path) {
    CString name = get_file_name_from_path(path);
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString make_file_name_safe(const char* text) {
    CString safe = text;
    for (char c : {'/', '\\', '|', '<', '>'}) safe.Replace(c, '-');
    safe.Replace(':', '@');
    safe.Replace('"', '\'');
    safe.Remove('*');
    safe.Remove('?');
    return safe;
}

CString make_file_name_safe_no_commas(const char* text) {
    CString safe = make_file_name_safe(text);
    safe.Replace(',', '-');
    return safe;
}
