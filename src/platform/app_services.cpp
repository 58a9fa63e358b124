// The application's services as the platform reaches them.
#include "platform/app_services.h"

#include "platform/debug_output.h"

namespace {

// Built on first use, so a call made while other globals are still being constructed finds a valid
// record with both functions empty.
platform_app_services& services() {
    static platform_app_services current;
    return current;
}

}  // namespace

void set_platform_app_services(platform_app_services services_in) { services() = std::move(services_in); }

// An empty std::function throws when called, so it is tested first.
CString platform_profile_key() { return services().profile_key ? services().profile_key() : CString(); }

void platform_report_error(const char* text) {
    if (services().report_error) services().report_error(text);
    else OutputDebugString(CString(text) + "\n");
}
