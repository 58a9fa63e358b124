// What the platform needs from the application above it, handed in once at start-up:
// the key of the application's registry profile and a way to show a fault to the
// person. Until the application sets them the profile has no key and faults go to the
// debugger output.
#pragma once

#include <functional>

#include "platform/cstring.h"

struct platform_app_services {
    // The profile's key below HKEY_CURRENT_USER ("Software\<registry key>\<profile
    // name>"); empty while the application has none.
    std::function<CString()> profile_key;
    // Shows an error to the person.
    std::function<void(const char* text)> report_error;
};

void set_platform_app_services(platform_app_services services);
CString platform_profile_key();
void platform_report_error(const char* text);
