// The user's known folders, as the XDG base-directory rules give them, and the
// settings that place the installation.
#pragma once

#include "platform/cstring.h"

CString home_folder();
CString xdg_config_home();       // $XDG_CONFIG_HOME or ~/.config
CString xdg_data_home();         // $XDG_DATA_HOME or ~/.local/share
CString xdg_documents_folder();  // $XDG_DOCUMENTS_DIR, the user-dirs file, or ~/Documents

// The folder that holds the loaded library file (no trailing "/"); empty when the
// library's file name cannot be had.
CString library_file_folder();
// The install root ($QUIMBELORN_INSTALL_ROOT); empty when not set.
CString install_root_setting();
// The program-files folder ($QUIMBELORN_PROGRAM_FILES, else the library's folder).
CString program_files_setting();
// The parent of the private temporary folder: $QUIMBELORN_TEMP, $TMPDIR, $TEMP or /tmp.
CString temporary_parent_folder();
