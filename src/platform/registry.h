// The registry, kept in SQLite databases of our own: HKEY_CURRENT_USER in the user's
// config folder, HKEY_LOCAL_MACHINE in a machine file. Keys nest; values are REG_SZ,
// REG_DWORD or REG_BINARY (other types are kept as they were written), byte for byte;
// key and value names compare by Unicode case folding. Several processes share a hive
// safely: every change is one transaction, and a writer waits for another's change to
// end. A hive's text file of earlier versions is taken over once, when its database is
// created, and kept beside it as it was. A database that cannot be read is reported
// once and never replaced: the hive then reads as empty and refuses writes.
//
// Files: $QUIMBELORN_REGISTRY_DIR/HKEY_CURRENT_USER.db and HKEY_LOCAL_MACHINE.db when
// that variable is set, else <config home>/Quimbelorn/registry/HKEY_CURRENT_USER.db and
// /etc/quimbelorn/HKEY_LOCAL_MACHINE.db; the text files have the same names ending in
// ".txt".
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/win_types.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef DWORD REGSAM;

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(uintptr_t(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(uintptr_t(0x80000002u)))

enum : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

enum : DWORD {
    KEY_QUERY_VALUE = 0x0001,
    KEY_SET_VALUE = 0x0002,
    KEY_CREATE_SUB_KEY = 0x0004,
    KEY_ENUMERATE_SUB_KEYS = 0x0008,
    KEY_READ = 0x20019,
    KEY_WRITE = 0x20006,
    KEY_ALL_ACCESS = 0xF003F,
};

enum : DWORD {
    REG_OPTION_NON_VOLATILE = 0,
    REG_CREATED_NEW_KEY = 1,
    REG_OPENED_EXISTING_KEY = 2,
};

enum : LONG {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_WRITE_FAULT = 29,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_MORE_DATA = 234,
    ERROR_REGISTRY_CORRUPT = 1015,
};

LONG RegOpenKeyEx(HKEY key, const char* sub_key, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyEx(HKEY key, const char* sub_key, DWORD reserved, char* key_class, DWORD options, REGSAM access,
                    void* security, HKEY* result, DWORD* disposition);
// With data null only the type and size are returned. A buffer smaller than the value
// gives ERROR_MORE_DATA with the size needed.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Removes a value; ERROR_FILE_NOT_FOUND when there was none.
LONG RegDeleteValue(HKEY key, const char* name);
// Removes a key with its values; a key that has sub-keys stays (ERROR_ACCESS_DENIED).
LONG RegDeleteKey(HKEY key, const char* sub_key);
LONG RegCloseKey(HKEY key);

// The folder that holds both hive files; an empty text goes back to the default. The
// databases open again on their next use.
void set_registry_folder(const char* folder);
CString registry_file_path(HKEY hive);
CString registry_text_file_path(HKEY hive);

// The application profile: values under the key
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>, the key handed in
// by the application (platform/app_services.h). Until the application has its registry
// key, reads give their defaults and writes fail.
int GetProfileInt(const char* section, const char* entry, int default_value);
CString GetProfileString(const char* section, const char* entry, const char* default_value = "");
// False when the entry holds no binary value.
bool GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data);
bool WriteProfileInt(const char* section, const char* entry, int value);
bool WriteProfileString(const char* section, const char* entry, const char* value);
bool WriteProfileBinary(const char* section, const char* entry, const void* data, UINT bytes);
