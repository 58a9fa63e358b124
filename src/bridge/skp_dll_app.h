// The application base shared by products built on the host bridge.
#pragma once

#include "platform/cstring.h"
#include "platform/win_types.h"

class CWnd;

class cl_skp_dll_app {
public:
    virtual ~cl_skp_dll_app() = default;

    // Makes the library's resources and application current for a Ruby call.
    void set_module_state();
    virtual bool InitInstance();
    virtual int ExitInstance();

    // The registry profile: HKEY_CURRENT_USER\Software\<registry_key>\<profile_name>.
    CString registry_key;
    CString profile_name;

    // The host's main window: the stored one while it lives, else found by its title.
    CWnd* get_sketchup_window();
    void set_sketchup_window(CWnd* window);

    HWND sketchup_window = nullptr;
    CString ruby_command_prefix;
    CString application_folder;
    bool exiting = false;
    int unit_kind = 1;
};

cl_skp_dll_app& get_skp_dll_app();
// Accepts a live window of this process whose title contains " - SketchUp".
CWnd* check_for_sketchup_window(CWnd* window, const char* label);
bool application_is_exiting();
