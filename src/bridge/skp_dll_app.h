// The application base shared by products built on the host bridge: the host window,
// the Ruby command prefix, the application folder, the unit kind and the registry
// profile of the application.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/cstring.h"
#include "platform/win_types.h"

class cl_skp_dll_app : public CWinApp {
public:
    ~cl_skp_dll_app() override = default;

    // Makes the library's resources and application current for a Ruby call.
    void set_module_state();
    virtual bool InitInstance();
    virtual int ExitInstance();
    // The product name of the identity record; products override it.
    virtual CString get_application_name();

    // Maps the host's length-unit index to the unit kind; other indexes change nothing.
    void set_unit_kind(int host_unit_index);
    // Keeps the Ruby command prefix, sets the product identity, the registry profile
    // and the unit kind.
    void init_application(const char* ruby_command_prefix, const char* vendor_name, const char* product_name,
                          int host_unit_index);

    // Loads a definition-file dialog: 1 after OK (the variables are saved), 2 after Cancel
    // or a failed load, 0 for a dialog that stays open. The parent text is only traced.
    int do_load_dialog(const CString& name, const CString& file, const CString& parent);

    // The registry profile: HKEY_CURRENT_USER\Software\<registry_key>\<profile_name>.
    CString registry_key;
    CString profile_name;

    // The host's main window: the stored one while it lives, else found by its title.
    CWnd* get_sketchup_window();
    void set_sketchup_window(CWnd* window);

    HWND sketchup_window = nullptr;
    CString last_message;
    CString ruby_command_prefix;
    CString application_folder;
    bool exiting = false;
    int unit_kind = 1;
};

// The library's one application object (the product's, derived from this class).
cl_skp_dll_app& get_skp_dll_app();
// Accepts a live window of this process whose title contains " - SketchUp".
CWnd* check_for_sketchup_window(CWnd* window, const char* label);
bool application_is_exiting();

// Private profile files; an empty file name means the product's own file.
CString get_ini_value(const char* section, const char* key, const char* default_value, const char* file_name);
// False, after an error, when the value could not be written.
bool put_ini_value(const char* section, const char* key, const char* value, const char* file_name);
