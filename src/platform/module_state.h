// The platform's module state: whose resources and windows are found, and which
// application is current, while code runs on behalf of a module.
#pragma once

#include "platform/win_types.h"

class CWinApp;

struct module_state {
    HINSTANCE instance_handle = nullptr;
    HINSTANCE resource_handle = nullptr;
    CWinApp* current_application = nullptr;
};

// The state the current call runs in (the host's, as the host called in).
module_state& get_current_module_state();
// This library's instance handle: the address it was loaded at.
HINSTANCE get_library_instance_handle();
