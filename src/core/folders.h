// Standard folders and path helpers. The native separator is "/"; input paths
// accept "\" as well.
#pragma once

#include "platform/cstring.h"

CString get_my_documents_folder();
CString get_user_folder();
CString get_kvs_user_folder();
CString get_user_app_data_folder();
// The per-user folder for the log file (created).
CString get_log_folder();
CString get_project_folder();
CString get_report_folder();
// The private temporary folder (mode 0700, created on first use), ending in "/".
CString get_temporary_directory();
CString get_program_files();
CString get_install_target_dir(const char* company, const char* product);
CString get_install_folder();
CString get_application_folder();
CString get_module_folder();

bool does_file_exist(const char* path, const char* label, bool quiet);
bool is_directory(const char* path);
bool make_folder(const char* path, const char* label);
bool make_directory_path(const char* path);
// Backslashes become the native separator; doubled separators after the first
// character become single.
void normalize_path(CString& path);
CString get_full_file_name(const char* name);
CString get_file_name_from_path(const char* path);
CString get_file_extension(const char* path);
CString make_file_name_safe(const char* text);
CString make_file_name_safe_no_commas(const char* text);
