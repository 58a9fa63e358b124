#include "core/application_data.h"

#include <sys/utsname.h>

cl_application_data& get_application_data() {
    static cl_application_data data;
    return data;
}

CString get_product_name() { return "Quimbelorn"; }

CString get_version_text() { return get_application_data().version; }

CString get_windows_version_text() {
    utsname name{};
    if (uname(&name) != 0) return "Windows unknown";
    return format_text("%s %s", name.sysname, name.release);
}

CString get_file_version_text(const char* module_name, bool long_form) {
    return CString("Cannot get version information for: ") + module_name;
}
