// Registry values by path text. A read names the hive, the keys and the value in one
// text ("HKEY_CURRENT_USER\\Software\\...\\value"); a write takes the hive as a handle and
// the rest as text, creating missing keys below the first one.
#pragma once

#include "platform/cstring.h"
#include "platform/registry.h"
#include "platform/win_types.h"

class cl_registry_result {
public:
    enum { buffer_size = 4096 };

    // True when the value exists and has the expected type; its bytes are in data.
    bool read_registry_entry(const char* path, DWORD expected_type, const char* type_name);
    // The REG_SZ text read, bounded by the value's size.
    CString text() const;

    BYTE data[buffer_size] = {};
    DWORD length = buffer_size;
    DWORD type = REG_NONE;
};

CString get_string_from_registry(const char* path, const char* default_value);
int get_int_from_registry(const char* path, int default_value);
bool set_registry_string_data(HKEY hive, const char* path, const char* text, bool report);
bool set_registry_int_data(HKEY hive, const char* path, DWORD value, bool report);

CString get_computer_name();
// The current user's value of the path when not empty, else the machine's, else the default.
CString get_user_or_machine_registry_string(const char* path, const char* default_value);
// The company shown in support texts.
CString get_company_name();
