/*
 * Reads and writes single registry values named by a backslash-separated text. A read splits the
 * text into hive, key path and value name, opens the key, queries the value, closes the key and
 * then checks the type; a failure gives false or the caller's default. A write gets the hive as a
 * handle and steps down one key at a time; both setters share that walk and turn its failure code
 * into their own traces. The computer and company lookups are chains of such reads in which an
 * empty text counts as missing.
 */
#include "core/registry_values.h"

#include <unistd.h>

#include <cstring>
#include <exception>
#include <vector>

#include "core/trace.h"
#include "globals/global_array.h"

namespace {

// A registry-write error has been shown once in this load of the library.
bool write_error_shown = false;

// The pieces of a read path. hive is one of the predefined handles, so it is not closed after use;
// hive_name keeps its text for messages.
struct parsed_path {
    CString hive_name;
    HKEY hive = nullptr;
    CString key_path;
    CString value_name;
};

// no_backslash covers more than its name says: an empty path, a backslash in first place, and a
// value name directly below a known hive also end there.
enum class parse_result { ok, no_backslash, bad_hive };

// "HIVE\\keys\\value": the hive name must be exact, the value name is after the last "\\".
parse_result parse_read_path(const char* path, parsed_path& parsed) {
    CString text = path ? path : "";
    int first = text.Find('\\');
    if (first <= 0) return parse_result::no_backslash;
    parsed.hive_name = text.Left(first);
    if (parsed.hive_name == "HKEY_LOCAL_MACHINE") parsed.hive = HKEY_LOCAL_MACHINE;
    else if (parsed.hive_name == "HKEY_CURRENT_USER") parsed.hive = HKEY_CURRENT_USER;
    else return parse_result::bad_hive;
    CString rest = text.Mid(first + 1);
    // For "HKEY_CURRENT_USER\Software\Demo\Size" the first backslash is at 17 and rest is
    // "Software\Demo\Size"; its last backslash is at 13, which gives the key path "Software\Demo"
    // and the value name "Size".
    int last = rest.ReverseFind('\\');
    if (last <= 0) return parse_result::no_backslash;
    parsed.key_path = rest.Left(last);
    // A path ending in a backslash gives an empty name, which stands for the key's default value.
    parsed.value_name = rest.Mid(last + 1);
    return parse_result::ok;
}

// Reports of the string write: an error once per load when asked for, else a trace.
void report_write_problem(bool report, const char* format, const char* what, const char* why) {
    // The flag is shared by the string writes of all paths: after one reported failure, the next
    // goes out as TRACE_REPORT even if it concerns another value. A call without report leaves the
    // flag alone.
    if (report && !write_error_shown) {
        write_error_shown = true;
        TRACE(TRACE_ERROR, format, what, why);
    } else {
        TRACE(TRACE_REPORT, format, what, why);
    }
}

struct write_messages {
    const char* parse;
    const char* create;
    const char* set;
};

// Names the step that failed, so that each setter can word its own message. open_first is apart
// from create because the first key is opened and never created.
enum class write_failure { none, parse, open_first, create, set };

// Walks the path below the hive, creating keys after the first, and sets the value.
write_failure write_registry_value(HKEY hive, const char* path, DWORD type, const void* data, DWORD size,
                                   CString& element) {
    CString text = path ? path : "";
    // The search starts at index 1, so "Size" and "\Size" are both refused. Past this line the
    // list holds at least two elements, a first key and a value name.
    if (text.Find('\\', 1) < 0) return write_failure::parse;
    std::vector<CString> elements;
    int start = 0;
    // "Software\Demo\Size" has backslashes at 8 and 13: the loop adds "Software" and "Demo" and
    // leaves start at 14, from where "Size" is added after it.
    for (int at = text.Find('\\'); at >= 0; at = text.Find('\\', start)) {
        elements.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
    elements.push_back(text.Mid(start));
    // element follows the piece being worked on, so after a failure it names the culprit for the
    // caller's message. A parse failure leaves it unset.
    element = elements[0];
    // The first key is only read through, unless the value lies directly in it.
    REGSAM first_access = elements.size() == 2 ? KEY_READ | KEY_SET_VALUE : KEY_READ;
    HKEY key = nullptr;
    if (RegOpenKeyEx(hive, elements[0], 0, first_access, &key) != ERROR_SUCCESS) return write_failure::open_first;
    // Covers the keys between the first one and the value name; with just two elements it does not
    // run.
    for (size_t i = 1; i + 1 < elements.size(); ++i) {
        element = elements[i];
        HKEY next = nullptr;
        // Opens the key when it exists and creates it otherwise. Keys created before a later
        // failure stay in place.
        LONG created = RegCreateKeyEx(key, elements[i], 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                      &next, nullptr);
        // The parent is closed before the result is checked, so it is released on the failing path
        // too.
        RegCloseKey(key);
        if (created != ERROR_SUCCESS) return write_failure::create;
        key = next;
    }
    element = elements.back();
    LONG set = RegSetValueEx(key, element, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return set == ERROR_SUCCESS ? write_failure::none : write_failure::set;
}

}  // namespace

bool cl_registry_result::read_registry_entry(const char* path, DWORD expected_type, const char* type_name) {
    // Clearing the bytes lets one object serve several reads. A false result does not mean empty
    // fields: after a type mismatch the value's bytes, length and type are still there.
    memset(data, 0, sizeof data);
    const char* shown = path ? path : "";
    parsed_path parsed;
    parse_result parse = parse_read_path(path, parsed);
    if (parse == parse_result::no_backslash) {
        TRACE(TRACE_REPORT, "Cannot parse registry key %s - Key must contain a backslash", shown);
        return false;
    }
    if (parse == parse_result::bad_hive) {
        TRACE(TRACE_REPORT, "Registry key must start with HKEY: %s", shown);
        return false;
    }
    HKEY key = nullptr;
    if (RegOpenKeyEx(parsed.hive, parsed.key_path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        TRACE(TRACE_REPORT, "Cannot locate registry entry: %s", shown);
        return false;
    }
    // The query takes the buffer's capacity in length and puts the value's size there. A value
    // above 4096 bytes does not fit, so the query fails and is reported like a missing entry.
    length = buffer_size;
    LONG result = RegQueryValueEx(key, parsed.value_name, nullptr, &type, data, &length);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        TRACE(TRACE_REPORT, "Cannot locate registry entry: %s", shown);
        return false;
    }
    if (type != expected_type) {
        TRACE(TRACE_ERROR, "Cannot parse registry key - Value is not a %s: %s (%d)", type_name, shown, int(type));
        return false;
    }
    return true;
}

CString cl_registry_result::text() const {
    const char* chars = reinterpret_cast<const char*>(data);
    // Stored text need not end in a NUL, so the scan is bounded by the value's size, and that by
    // the buffer, since length may exceed it after a failed query. "abc" stored with its NUL has
    // length 4 and gives 3 characters.
    size_t size = length < DWORD(buffer_size) ? length : DWORD(buffer_size);
    return CString(chars, int(strnlen(chars, size)));
}

CString get_string_from_registry(const char* path, const char* default_value) {
    cl_registry_result result;
    // The default replaces a failed read only; a stored empty text comes back empty.
    if (!result.read_registry_entry(path, REG_SZ, "String")) return default_value ? default_value : "";
    return result.text();
}

int get_int_from_registry(const char* path, int default_value) {
    const char* shown = path ? path : "";
    try {
        parsed_path parsed;
        parse_result parse = parse_read_path(path, parsed);
        if (parse == parse_result::no_backslash) {
            TRACE(TRACE_REPORT, "Cannot parse registry key %s - Key must contain a backslash", shown);
            return default_value;
        }
        if (parse == parse_result::bad_hive) {
            TRACE(TRACE_REPORT, "Registry key must start with HKEY: %s", shown);
            return default_value;
        }
        CString rest = parsed.key_path + "\\" + parsed.value_name;
        HKEY key = nullptr;
        if (RegOpenKeyEx(parsed.hive, parsed.key_path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            TRACE(TRACE_REPORT, "Cannot locate registry entry: %s: %s", parsed.hive_name.c_str(), rest.c_str());
            return default_value;
        }
        DWORD value = 0;
        DWORD type = REG_NONE;
        // Only four bytes are offered, so a longer value fails the query. Other types can also fit
        // in four bytes, which is why the type is checked afterwards.
        DWORD size = sizeof value;
        LONG result = RegQueryValueEx(key, parsed.value_name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        if (result != ERROR_SUCCESS) {
            TRACE(TRACE_REPORT, "Cannot locate registry entry: %s: %s", parsed.hive_name.c_str(), rest.c_str());
            return default_value;
        }
        if (type != REG_DWORD) {
            TRACE(TRACE_REPORT, "Cannot parse registry key - Value is not a DWORD: %s: %s (%d)",
                  parsed.hive_name.c_str(), rest.c_str(), int(type));
            return default_value;
        }
        // The stored bits are taken as signed: 5 stays 5, while 0xFFFFFFFF becomes -1.
        return int(value);
    } catch (const std::exception& error) {
        TRACE(TRACE_REPORT, "Registry error: %s: %s", shown, error.what());
        return default_value;
    }
}

// The value is written as a REG_DWORD. Parse, create and set failures are traced only if report is
// set; a first key that cannot be opened gives a plain false.
bool set_registry_int_data(HKEY hive, const char* path, DWORD value, bool report) {
    CString text = path ? path : "";
    CString element;
    switch (write_registry_value(hive, path, REG_DWORD, &value, sizeof value, element)) {
        case write_failure::none: return true;
        case write_failure::open_first: return false;
        case write_failure::parse:
            if (report)
                TRACE(TRACE_ERROR, "Cannot parse registry key '%s' - %s", text.c_str(), "Key must contain a backslash");
            return false;
        case write_failure::create:
            if (report)
                TRACE(TRACE_ERROR, "Cannot create registry key '%s' - %s", (text + ": " + element).c_str(),
                      "Key value could not be created");
            return false;
        case write_failure::set:
            if (report)
                TRACE(TRACE_ERROR, "Cannot set registry key '%s' - %s", (text + ": " + element).c_str(),
                      "Value cannot be set");
            return false;
    }
    return false;
}

bool set_registry_string_data(HKEY hive, const char* path, const char* text, bool report) {
    CString shown = path ? path : "";
    const char* value = text ? text : "";
    CString element;
    // The size counts the closing NUL: "abc" is stored as 4 bytes, and a null text as the single
    // byte of an empty one.
    switch (write_registry_value(hive, path, REG_SZ, value, DWORD(strlen(value) + 1), element)) {
        case write_failure::none: return true;
        case write_failure::parse:
            report_write_problem(report, "Cannot parse registry key: '%s' %s", shown, "Key must contain a backslash");
            return false;
        case write_failure::open_first:
            report_write_problem(report, "Cannot create registry key: %s:  %s", shown + ": " + element,
                                 "nextpiece could not be opened");
            return false;
        case write_failure::create:
            report_write_problem(report, "Cannot create registry key: %s:  %s", shown + ": " + element,
                                 "Key value could not be created");
            return false;
        case write_failure::set:
            report_write_problem(report, "Cannot set registry key: %s:  %s", shown + ": " + element,
                                 "Value cannot be set");
            TRACE(TRACE_ERROR, "Cannot set registry key: %s: %s", shown.c_str(), element.c_str());
            return false;
    }
    return false;
}

CString get_computer_name() {
    CString name = get_string_from_registry(
        "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName\\ComputerName", "");
    if (!name.IsEmpty()) return name;
    // The system keeps that value only in memory; here the host name is its source.
    char host[256] = {};
    // The size passed leaves the last zero byte untouched, so even a cut name ends in a NUL. If
    // the call fails, the result is empty.
    return gethostname(host, sizeof host - 1) == 0 ? CString(host) : CString();
}

CString get_user_or_machine_registry_string(const char* path, const char* default_value) {
    CString rest = path ? path : "";
    CString value = get_string_from_registry("HKEY_CURRENT_USER\\" + rest, "");
    // An empty user value does not hide the machine's: it is treated like a missing one.
    if (value.IsEmpty()) value = get_string_from_registry("HKEY_LOCAL_MACHINE\\" + rest, "");
    return value.IsEmpty() ? CString(default_value ? default_value : "") : value;
}

CString get_company_name() {
    cl_global_variable_array& store = get_global_variables();
    store.preset_global_String("scomm_company", 2, "", true);
    // A non-empty global variable wins over the registry. What the registry yields is not stored
    // back here, so a later call searches again.
    CString company = store.get_global_String("scomm_company", false);
    if (!company.IsEmpty()) return company;
    company = get_user_or_machine_registry_string("SOFTWARE\\Korvath Systems\\Company", "");
    if (!company.IsEmpty()) return company;
    const char* const fallbacks[] = {
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\RegisteredOrganization",
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RegisteredOrganization",
        "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\MS Setup (ACME)\\User Info\\DefCompany",
    };
    // Tried in the order of the list; the first non-empty text ends the search.
    for (const char* path : fallbacks) {
        company = get_string_from_registry(path, "");
        if (!company.IsEmpty()) return company;
    }
    return "";
}
