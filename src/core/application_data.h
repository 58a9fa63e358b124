// Product identity: who the product is, its version and build texts, and the
// %NAME% macros that user-interface texts may quote.
#pragma once

#include "platform/cstring.h"

struct cl_application_data {
    int product_number = 0;
    CString product_name;
    CString registry_key_name;
    CString application_folder_name;
    CString debug_folder;
    CString version;
    CString version_date;
    CString build;
    CString extension;
    CString vendor;
    CString url;
    CString logo;
    CString copyright;
    CString support_mail_name;
    CString support_mail_address;
    CString version_number;

    // The long date of the build code, computed on first use; a build code with a
    // month letter outside A to L or a day outside 1 to 31 throws std::invalid_argument.
    CString get_version_date();
    // The text with every %NAME% macro expanded; translated first unless no_translate.
    CString replace_macros(const CString& text, bool no_translate = false);
};

cl_application_data& get_application_data();
// Fills the record with this product's identity.
void init_product_identity();

// The translation applied by replace_macros; none (the text itself) until set.

CString get_product_name();
// Year letter, month letter, two-digit day and the product short form.
CString get_build_string();
// A blank followed by the build code.
CString get_version_string();
CString get_version_text();

// "Windows %s Build: %d %s" of the system's name, build number and service-pack text.
CString get_windows_version_text();
CString describe_windows_version(int platform, int major, int minor, int build, const char* service_pack);
CString get_file_version_text(const char* module_name, bool long_form);
