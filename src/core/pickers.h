// The file and folder pickers: the filter and default extension of each picker mode,
// the picker kinds, and the runs inside the dialog table's modal bracket, owned by the
// application's window.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/cstring.h"
#include "platform/file_dialogs.h"

// Picker kinds of browse_for_file.
enum : int {
    PICK_OPEN_EXISTING = 0,
    PICK_OPEN = 1,
    PICK_SAVE_ASK_OVERWRITE = 2,
    PICK_SAVE = 3,
    PICK_OPEN_SEVERAL = 4,
};

BOOL run_open_file_dialog(OPENFILENAME& request);
BOOL run_save_file_dialog(OPENFILENAME& request);

// The chosen path (for several files, their folder) in result; false on cancel or failure.
bool browse_for_file(CWnd* owner, const char* title, const char* initial_path, CString& result, const char* mode,
                     int kind);
// The chosen folder in result; false on cancel.
bool browse_for_folder(CWnd* owner, const char* title, const char* initial_folder, CString& result);
