// The user's known folders, as the XDG base-directory rules give them.
#pragma once

#include "platform/cstring.h"

CString home_folder();
CString xdg_config_home();     // $XDG_CONFIG_HOME or ~/.config
CString xdg_data_home();       // $XDG_DATA_HOME or ~/.local/share
CString xdg_documents_folder();  // $XDG_DOCUMENTS_DIR, the user-dirs file, or ~/Documents
