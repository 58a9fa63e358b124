#include "platform/registry.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "bridge/skp_dll_app.h"
#include "core/trace.h"
#include "platform/file_replace.h"
#include "platform/known_folders.h"

struct reg_value {
    CString name;
    DWORD type = REG_NONE;
    std::string data;
};

struct reg_key {
    CString name;
    std::vector<reg_value> values;
    std::vector<std::unique_ptr<reg_key>> keys;

    reg_key* find_key(const CString& key_name) const {
        for (const auto& key : keys)
            if (key->name.CompareNoCase(key_name) == 0) return key.get();
        return nullptr;
    }
    reg_key* add_key(const CString& key_name) {
        keys.push_back(std::make_unique<reg_key>());
        keys.back()->name = key_name;
        return keys.back().get();
    }
    reg_value* find_value(const CString& value_name) {
        for (reg_value& value : values)
            if (value.name.CompareNoCase(value_name) == 0) return &value;
        return nullptr;
    }
};

// An open key: its hive and the names leading to it, looked up again on every use, so
// a hive reloaded from its file keeps its open keys.
struct HKEY__ {
    int hive = 0;
    std::vector<CString> path;
    REGSAM access = 0;
};

namespace {

const char* const file_header = "Quimbelorn registry 1";
const char* const hive_names[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

struct file_identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long modified_seconds = 0;
    long modified_nanoseconds = 0;

    bool operator==(const file_identity& other) const {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified_seconds == other.modified_seconds && modified_nanoseconds == other.modified_nanoseconds;
    }
};

file_identity identify(const CString& path) {
    file_identity identity;
    struct stat info;
    if (stat(path, &info) != 0) return identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified_seconds = long(info.st_mtim.tv_sec);
    identity.modified_nanoseconds = long(info.st_mtim.tv_nsec);
    return identity;
}

struct hive {
    reg_key root;
    bool loaded = false;
    bool damaged = false;
    file_identity identity;
    file_identity reported_damage;
};

hive hives[2];
CString folder_override;

int hive_index(HKEY key) {
    if (key == HKEY_CURRENT_USER) return 0;
    if (key == HKEY_LOCAL_MACHINE) return 1;
    return -1;
}

CString hive_path(int index) {
    CString folder = folder_override;
    if (folder.IsEmpty()) {
        const char* from_environment = getenv("QUIMBELORN_REGISTRY_DIR");
        if (from_environment && *from_environment) folder = from_environment;
    }
    if (!folder.IsEmpty()) return folder + "/" + hive_names[index] + ".txt";
    if (index == 0) return xdg_config_home() + "/Quimbelorn/registry/HKEY_CURRENT_USER.txt";
    return "/etc/quimbelorn/HKEY_LOCAL_MACHINE.txt";
}

// A fresh hive holds the keys every system has, so that writes below them can open them.
reg_key standard_root(int index) {
    reg_key root;
    root.add_key(index == 0 ? "Software" : "SOFTWARE");
    if (index == 1) root.add_key("SYSTEM");
    return root;
}

// Texts in the file: backslash escapes for the backslash, the quote and control bytes.
CString escape_text(const std::string& text) {
    CString out;
    for (unsigned char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out.AppendFormat("\\x%02x", c);
        else out += char(c);
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at line[at] (the opening quote); false when it is not well formed.
bool read_quoted(const std::string& line, size_t& at, std::string& text) {
    if (at >= line.size() || line[at] != '"') return false;
    text.clear();
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++at >= line.size()) return false;
        char e = line[at];
        if (e == '\\' || e == '"') text += e;
        else if (e == 'n') text += '\n';
        else if (e == 'r') text += '\r';
        else if (e == 't') text += '\t';
        else if (e == 'x' && at + 2 < line.size() && hex_digit(line[at + 1]) >= 0 && hex_digit(line[at + 2]) >= 0) {
            text += char(hex_digit(line[at + 1]) * 16 + hex_digit(line[at + 2]));
            at += 2;
        } else {
            return false;
        }
    }
    return false;
}

// Comma-separated byte pairs, possibly none.
bool read_hex_bytes(const std::string& text, std::string& data) {
    data.clear();
    if (text.empty()) return true;
    for (size_t at = 0;; at += 3) {
        if (at + 2 > text.size() || hex_digit(text[at]) < 0 || hex_digit(text[at + 1]) < 0) return false;
        data += char(hex_digit(text[at]) * 16 + hex_digit(text[at + 1]));
        if (at + 2 == text.size()) return true;
        if (text[at + 2] != ',') return false;
    }
}

bool starts_with(const std::string& text, const char* prefix, size_t at) {
    return text.compare(at, strlen(prefix), prefix) == 0;
}

bool parse_value(const std::string& line, reg_value& value) {
    size_t at = 0;
    std::string name;
    if (!read_quoted(line, at, name) || at >= line.size() || line[at] != '=') return false;
    value.name = CString(name);
    ++at;
    if (starts_with(line, "sz:", at)) {
        at += 3;
        std::string text;
        if (!read_quoted(line, at, text) || at != line.size()) return false;
        value.type = REG_SZ;
        value.data = text + '\0';
        return true;
    }
    if (starts_with(line, "dword:", at)) {
        std::string digits = line.substr(at + 6);
        if (digits.size() != 8) return false;
        DWORD word = 0;
        for (char c : digits) {
            if (hex_digit(c) < 0) return false;
            word = word * 16 + DWORD(hex_digit(c));
        }
        value.type = REG_DWORD;
        value.data.assign(reinterpret_cast<const char*>(&word), 4);
        return true;
    }
    if (starts_with(line, "hex:", at)) {
        value.type = REG_BINARY;
        return read_hex_bytes(line.substr(at + 4), value.data);
    }
    if (starts_with(line, "hex(", at)) {
        size_t close = line.find("):", at);
        if (close == std::string::npos) return false;
        std::string number = line.substr(at + 4, close - at - 4);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 10)
            return false;
        value.type = DWORD(strtoul(number.c_str(), nullptr, 10));
        return read_hex_bytes(line.substr(close + 2), value.data);
    }
    return false;
}

std::vector<CString> split_key_path(const char* path) {
    std::vector<CString> names;
    CString text = path ? path : "";
    int pos = 0;
    while (pos >= 0) {
        CString name = text.Tokenize("\\", pos);
        if (!name.IsEmpty()) names.push_back(name);
    }
    return names;
}

// Parses the file's lines into root; returns 0 when well formed, else the first bad line.
int parse_hive(const std::string& content, reg_key& root) {
    reg_key* current = &root;
    size_t start = 0;
    int number = 0;
    bool header_seen = false;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!header_seen) {
            if (line != file_header) return number;
            header_seen = true;
            continue;
        }
        if (line[0] == '[') {
            size_t at = 1;
            std::string path;
            if (!read_quoted(line, at, path) || line.substr(at) != "]") return number;
            current = &root;
            for (const CString& name : split_key_path(path.c_str())) {
                reg_key* next = current->find_key(name);
                current = next ? next : current->add_key(name);
            }
            continue;
        }
        reg_value value;
        if (!parse_value(line, value)) return number;
        if (reg_value* existing = current->find_value(value.name)) *existing = value;
        else current->values.push_back(value);
    }
    return 0;
}

CString hex_bytes(const std::string& data) {
    CString out;
    for (size_t i = 0; i < data.size(); ++i) out.AppendFormat(i ? ",%02x" : "%02x", (unsigned char)data[i]);
    return out;
}

CString value_line(const reg_value& value) {
    CString line = "\"" + escape_text(value.name.str()) + "\"=";
    const std::string& data = value.data;
    if (value.type == REG_SZ && !data.empty() && data.find('\0') == data.size() - 1)
        return line + "sz:\"" + escape_text(data.substr(0, data.size() - 1)) + "\"";
    if (value.type == REG_DWORD && data.size() == 4) {
        DWORD word;
        memcpy(&word, data.data(), 4);
        return line + format_text("dword:%08x", word);
    }
    if (value.type == REG_BINARY) return line + "hex:" + hex_bytes(data);
    return line + format_text("hex(%u):", unsigned(value.type)) + hex_bytes(data);
}

void write_key(const reg_key& key, const CString& path, std::string& out) {
    if (!path.IsEmpty()) out += ("[\"" + escape_text(path.str()) + "\"]\r\n").str();
    for (const reg_value& value : key.values) out += (value_line(value) + "\r\n").str();
    for (const auto& child : key.keys)
        write_key(*child, path.IsEmpty() ? child->name : path + "\\" + child->name, out);
}

bool read_whole_file(const CString& path, std::string& content) {
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    char buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, count);
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

// The hive as its file holds it now: read again whenever the file changed.
hive& current_hive(int index) {
    hive& h = hives[index];
    CString path = hive_path(index);
    file_identity now = identify(path);
    if (h.loaded && now == h.identity) return h;
    h.loaded = true;
    h.identity = now;
    h.damaged = false;
    h.root = standard_root(index);
    if (!now.exists) return h;
    std::string content;
    reg_key root = standard_root(index);
    int bad_line = read_whole_file(path, content) ? parse_hive(content, root) : -1;
    if (bad_line == 0) {
        h.root = std::move(root);
        return h;
    }
    h.damaged = true;
    if (!(h.reported_damage == now)) {
        h.reported_damage = now;
        if (bad_line < 0)
            TRACE(TRACE_ERROR, "The registry file cannot be read; it is left unchanged: %s", path.c_str());
        else
            TRACE(TRACE_ERROR, "The registry file is damaged at line %d; it is left unchanged: %s", bad_line,
                  path.c_str());
    }
    return h;
}

bool make_parent_folder(const CString& path) {
    CString folder;
    for (int at = path.Find('/', 1); at >= 0; at = path.Find('/', at + 1)) {
        folder = path.Left(at);
        struct stat info;
        if (stat(folder, &info) == 0) continue;
        if (mkdir(folder, 0700) != 0) return false;
    }
    return true;
}

LONG save_hive(int index) {
    hive& h = hives[index];
    CString path = hive_path(index);
    std::string content = std::string(file_header) + "\r\n";
    write_key(h.root, "", content);
    CString error;
    if (make_parent_folder(path) && replace_file_contents(path, content, &error)) {
        h.identity = identify(path);
        return ERROR_SUCCESS;
    }
    TRACE(TRACE_REPORT, "Registry file not written: %s %s", path.c_str(), error.c_str());
    h.loaded = false;  // the change that was not saved is dropped: the next use reads the file again
    return ERROR_WRITE_FAULT;
}

reg_key* walk(reg_key* key, const std::vector<CString>& names) {
    for (const CString& name : names) {
        if (!key) return nullptr;
        key = key->find_key(name);
    }
    return key;
}

// The hive and key path of a handle, or false for a handle that names nothing.
bool handle_target(HKEY key, int& index, std::vector<CString>& path, REGSAM& access) {
    index = hive_index(key);
    if (index >= 0) {
        path.clear();
        access = KEY_ALL_ACCESS;
        return true;
    }
    if (!key) return false;
    index = key->hive;
    path = key->path;
    access = key->access;
    return index == 0 || index == 1;
}

HKEY new_handle(int index, std::vector<CString> path, REGSAM access) {
    HKEY handle = new HKEY__;
    handle->hive = index;
    handle->path = std::move(path);
    handle->access = access;
    return handle;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, const char* sub_key, DWORD, REGSAM access, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int index;
    std::vector<CString> path;
    REGSAM parent_access;
    if (!handle_target(key, index, path, parent_access)) return ERROR_INVALID_HANDLE;
    for (const CString& name : split_key_path(sub_key)) path.push_back(name);
    if (!walk(&current_hive(index).root, path)) return ERROR_FILE_NOT_FOUND;
    *result = new_handle(index, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, const char* sub_key, DWORD, char*, DWORD, REGSAM access, void*, HKEY* result,
                    DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int index;
    std::vector<CString> path;
    REGSAM parent_access;
    if (!handle_target(key, index, path, parent_access)) return ERROR_INVALID_HANDLE;
    hive& h = current_hive(index);
    reg_key* current = walk(&h.root, path);
    if (!current) return ERROR_FILE_NOT_FOUND;
    bool created = false;
    for (const CString& name : split_key_path(sub_key)) {
        path.push_back(name);
        reg_key* next = current->find_key(name);
        if (!next) {
            if (h.damaged) return ERROR_REGISTRY_CORRUPT;
            next = current->add_key(name);
            created = true;
        }
        current = next;
    }
    if (created) {
        LONG saved = save_hive(index);
        if (saved != ERROR_SUCCESS) return saved;
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = new_handle(index, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    int index;
    std::vector<CString> path;
    REGSAM access;
    if (!handle_target(key, index, path, access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    reg_key* target = walk(&current_hive(index).root, path);
    reg_value* value = target ? target->find_value(name ? name : "") : nullptr;
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    DWORD needed = DWORD(value->data.size());
    if (!size) return ERROR_SUCCESS;
    DWORD room = *size;
    *size = needed;
    if (!data) return ERROR_SUCCESS;
    if (room < needed) return ERROR_MORE_DATA;
    memcpy(data, value->data.data(), needed);
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    int index;
    std::vector<CString> path;
    REGSAM access;
    if (!handle_target(key, index, path, access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    hive& h = current_hive(index);
    if (h.damaged) return ERROR_REGISTRY_CORRUPT;
    reg_key* target = walk(&h.root, path);
    if (!target) return ERROR_FILE_NOT_FOUND;
    reg_value entry;
    entry.name = name ? name : "";
    entry.type = type;
    entry.data.assign(reinterpret_cast<const char*>(data), size);
    if (reg_value* existing = target->find_value(entry.name)) {
        existing->type = entry.type;
        existing->data = entry.data;
    } else {
        target->values.push_back(entry);
    }
    return save_hive(index);
}

LONG RegCloseKey(HKEY key) {
    if (hive_index(key) >= 0) return ERROR_SUCCESS;
    if (!key) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

void set_registry_folder(const char* folder) {
    folder_override = folder ? folder : "";
    for (hive& h : hives) h = hive();
}

CString registry_file_path(HKEY hive_key) {
    int index = hive_index(hive_key);
    return index < 0 ? CString() : hive_path(index);
}

namespace {

// The section's key path below HKEY_CURRENT_USER, or empty while the application has
// no registry key.
CString profile_section_path(const char* section) {
    const cl_skp_dll_app& app = get_skp_dll_app();
    if (app.registry_key.IsEmpty() || app.profile_name.IsEmpty()) return "";
    return "Software\\" + app.registry_key + "\\" + app.profile_name + "\\" + (section ? section : "");
}

// Reads one profile value; false when it is missing.
bool read_profile_value(const char* section, const char* entry, DWORD& type, std::string& data) {
    CString path = profile_section_path(section);
    HKEY key = nullptr;
    if (path.IsEmpty() || RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    LONG result = RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        data.assign(size, '\0');
        result = RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size);
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool write_profile_value(const char* section, const char* entry, DWORD type, const void* data, UINT bytes) {
    CString path = profile_section_path(section);
    HKEY key = nullptr;
    if (path.IsEmpty() ||
        RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE | KEY_READ, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
        return false;
    LONG result = RegSetValueEx(key, entry, 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

}  // namespace

int GetProfileInt(const char* section, const char* entry, int default_value) {
    DWORD type = REG_NONE;
    std::string data;
    if (!read_profile_value(section, entry, type, data) || type != REG_DWORD || data.size() != 4) return default_value;
    int value;
    memcpy(&value, data.data(), 4);
    return value;
}

CString GetProfileString(const char* section, const char* entry, const char* default_value) {
    DWORD type = REG_NONE;
    std::string data;
    if (!read_profile_value(section, entry, type, data) || type != REG_SZ) return default_value ? default_value : "";
    return CString(data.c_str(), int(strnlen(data.c_str(), data.size())));
}

bool GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) {
    data.clear();
    DWORD type = REG_NONE;
    std::string bytes;
    if (!read_profile_value(section, entry, type, bytes) || type != REG_BINARY) return false;
    data.assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteProfileInt(const char* section, const char* entry, int value) {
    return write_profile_value(section, entry, REG_DWORD, &value, 4);
}

bool WriteProfileString(const char* section, const char* entry, const char* value) {
    const char* text = value ? value : "";
    return write_profile_value(section, entry, REG_SZ, text, UINT(strlen(text) + 1));
}

bool WriteProfileBinary(const char* section, const char* entry, const void* data, UINT bytes) {
    return write_profile_value(section, entry, REG_BINARY, data, bytes);
}
