// Reading and writing private profile (INI) files.
#include "platform/ini_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "platform/file_reading.h"
#include "platform/file_replace.h"
#include "platform/known_folders.h"
#include "platform/utf8_text.h"

namespace {

bool file_exists(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The file under its exact name, else a file of the same folder whose name differs
// only in case, else the exact name.
CString find_file_any_case(const CString& path) {
    if (file_exists(path)) return path;
    int slash = path.ReverseFind('/');
    CString folder = slash < 0 ? CString(".") : slash == 0 ? CString("/") : path.Left(slash);
    CString name = path.Mid(slash + 1);
    CString found = path;
    if (DIR* dir = opendir(folder)) {
        while (dirent* entry = readdir(dir)) {
            if (utf8_compare_no_case(entry->d_name, name) == 0) {
                found = (slash < 0 ? CString() : path.Left(slash + 1)) + entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return found;
}

// The file's lines, read as the library reads every text file (UTF-8, else Windows-1252).
std::vector<CString> read_lines(const CString& path) {
    std::vector<CString> lines;
    FILE* file = open_file_to_read(path);
    if (!file) return lines;
    CString text = read_file_text(file);
    fclose(file);
    for (int start = 0; start < text.GetLength();) {
        int end = text.Find('\n', start);
        if (end < 0) end = text.GetLength();
        lines.push_back(text.Mid(start, end - start).TrimRight("\r"));
        start = end + 1;
    }
    return lines;
}

// The name of a "[section]" line, or false when the line is none.
bool section_of_line(const CString& line, CString& name) {
    CString text = line;
    text.TrimLeft();
    if (text.IsEmpty() || text[0] != '[') return false;
    int end = text.Find(']');
    name = end < 0 ? text.Mid(1) : text.Mid(1, end - 1);
    name.Trim();
    return true;
}

// The key and value of a "key=value" line, or false when the line is none.
bool key_of_line(const CString& line, CString& key, CString& value) {
    int equals = line.Find('=');
    if (equals < 0) return false;
    key = line.Left(equals);
    key.Trim();
    value = line.Mid(equals + 1);
    value.Trim();
    return true;
}

// The first line of the section's body and the line after it, or false when the
// section is missing.
bool find_section(const std::vector<CString>& lines, const char* section, int& first, int& end) {
    CString name;
    first = -1;
    for (int i = 0; i < int(lines.size()); i++) {
        if (!section_of_line(lines[i], name)) continue;
        if (first >= 0) {
            end = i;
            return true;
        }
        if (name.CompareNoCase(section) == 0) first = i + 1;
    }
    end = int(lines.size());
    return first >= 0;
}

int find_key(const std::vector<CString>& lines, int first, int end, const char* key) {
    CString name, value;
    for (int i = first; i < end; i++)
        if (key_of_line(lines[i], name, value) && name.CompareNoCase(key) == 0) return i;
    return -1;
}

bool write_lines(const CString& path, const std::vector<CString>& lines, CString* error) {
    std::string text;
    for (const CString& line : lines) text += line.str() + "\r\n";
    return replace_file_contents(path, text, error);
}

bool has_line_break(const char* text) { return text && strpbrk(text, "\r\n"); }

// A key that a line would not give back: "=" ends the key there, and a line that begins
// with "[" is a section's.
bool key_changes_the_line(const char* key) {
    if (!key) return false;
    CString name = key;
    return name.Find('=') >= 0 || name.TrimLeft().Left(1) == "[";
}

}  // namespace

CString get_windows_folder() {
    const char* folder = getenv("QUIMBELORN_WINDOWS_DIR");
    if (folder && *folder) return folder;
    return xdg_config_home() + "/Quimbelorn/windows";
}

CString get_private_profile_path(const char* file_name) {
    CString path = file_name;
    if (path.FindOneOf("/\\") < 0) return find_file_any_case(get_windows_folder() + "/" + path);
    path.Replace('\\', '/');
    return find_file_any_case(path);
}

CString read_private_profile_string(const char* section, const char* key, const char* default_value,
                                    const char* file_name) {
    CString fallback = default_value;
    fallback.TrimRight();
    std::vector<CString> lines = read_lines(get_private_profile_path(file_name));
    int first = 0, end = 0;
    if (!find_section(lines, section, first, end)) return fallback;
    int line = find_key(lines, first, end, key);
    if (line < 0) return fallback;
    CString name, value;
    key_of_line(lines[line], name, value);
    int length = value.GetLength();
    if (length >= 2 && (value[0] == '"' || value[0] == '\'') && value[length - 1] == value[0])
        value = value.Mid(1, length - 2);
    return value;
}

bool write_private_profile_string(const char* section, const char* key, const char* value, const char* file_name,
                                  CString* error) {
    CString path = get_private_profile_path(file_name);
    auto refuse = [&](const char* why, const char* what) {
        if (error) *error = format_text("%s of %s holds %s", why, path.c_str(), what);
        return false;
    };
    // A line break would end the entry and start lines of its own; "]" would end a
    // section's name early, and a key that makes another line would start a section or
    // never be found again.
    if (has_line_break(section)) return refuse("The section name", "a line break");
    if (has_line_break(key)) return refuse("The key", "a line break");
    if (has_line_break(value)) return refuse("The value", "a line break");
    if (section && strchr(section, ']')) return refuse("The section name", "\"]\"");
    if (key_changes_the_line(key)) return refuse("The key", "\"=\" or begins with \"[\"");
    if (!make_parent_folders(path)) {
        if (error) *error = format_text("The folder of %s cannot be created", path.c_str());
        return false;
    }
    file_update_lock lock(path);
    std::vector<CString> lines = read_lines(path);
    CString entry = CString(key) + "=" + value;
    int first = 0, end = 0;
    if (!find_section(lines, section, first, end)) {
        lines.push_back(CString("[") + section + "]");
        lines.push_back(entry);
        return write_lines(path, lines, error);
    }
    int line = find_key(lines, first, end, key);
    if (line >= 0) {
        lines[line] = entry;
    } else {
        while (end > first && CString(lines[end - 1]).Trim().IsEmpty()) end--;
        lines.insert(lines.begin() + end, entry);
    }
    return write_lines(path, lines, error);
}
