// Product identity: who the product is, its version and build texts.
#pragma once

#include "platform/cstring.h"

// One shared instance is handed out by reference, so a change made by one caller is seen by the
// others. version_date is a cache decoded from build and stays empty until it is first asked for.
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
    CString web_address;
    CString copyright;
    CString support_mail_name;
    CString support_mail_address;
};

cl_application_data& get_application_data();

CString get_product_name();
CString get_version_text();
CString get_windows_version_text();
CString get_file_version_text(const char* module_name, bool long_form);
