// Reading the registry's text file of earlier versions.
#include "platform/registry_text.h"

#include <cstdlib>
#include <cstring>

namespace {

// Turns the text form of a hive into key paths and typed values, without touching a file or
// database itself. The text is walked line by line: a bracketed line sets the current key, and
// each value line after it is stored with that key's path. Damaged lines are counted and skipped
// rather than ending the read, so the caller gets all that could be parsed along with the first
// bad line's number. The order of lines matters, since a value line doesn't name its key.
const char* const file_header = "Quimbelorn registry 1";

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at line[at] (the opening quote); false when it is not well formed.
bool read_quoted(const std::string& line, size_t& at, std::string& text) {
    // On success `at` ends just past the closing quote, which lets callers check what follows.
    // After a failure both `at` and `text` may be partly advanced.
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
    // Each step covers two digits and a comma. For "0a,ff", position 0 gives 10 and position 3
    // gives 255, ending exactly at size 5. A trailing comma fails, because no pair follows it.
    for (size_t at = 0;; at += 3) {
        if (at + 2 > text.size() || hex_digit(text[at]) < 0 || hex_digit(text[at + 1]) < 0) return false;
        data += char(hex_digit(text[at]) * 16 + hex_digit(text[at + 1]));
        if (at + 2 == text.size()) return true;
        if (text[at + 2] != ',') return false;
    }
}

bool starts_with(const std::string& text, const char* prefix, size_t at) {
    // `at` may equal the text's size, which simply doesn't match, but compare throws beyond that.
    return text.compare(at, strlen(prefix), prefix) == 0;
}

bool parse_value(const std::string& line, registry_text_value& value) {
    size_t at = 0;
    std::string name;
    if (!read_quoted(line, at, name) || at >= line.size() || line[at] != '=') return false;
    value.name = CString(name);
    ++at;
    if (starts_with(line, "sz:", at)) {
        at += 3;
        std::string text;
        if (!read_quoted(line, at, text) || at != line.size()) return false;
        value.type = 1;  // REG_SZ
        // The terminating zero is part of the stored data, so "ab" becomes three bytes.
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
        value.type = 4;  // REG_DWORD
        // The bytes are stored in the machine's own order, not in the order of the digits.
        value.data.assign(reinterpret_cast<const char*>(&word), 4);
        return true;
    }
    if (starts_with(line, "hex:", at)) {
        value.type = 3;  // REG_BINARY
        return read_hex_bytes(line.substr(at + 4), value.data);
    }
    if (starts_with(line, "hex(", at)) {
        size_t close = line.find("):", at);
        if (close == std::string::npos) return false;
        std::string number = line.substr(at + 4, close - at - 4);
        // Nine digits at most keep the type number within 32 bits, so strtoul's result survives
        // the cast.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 9)
            return false;
        value.type = DWORD(strtoul(number.c_str(), nullptr, 10));
        return read_hex_bytes(line.substr(close + 2), value.data);
    }
    return false;
}

// The key path of a "[...]" line with its names joined by one backslash each.
bool parse_key_line(const std::string& line, CString& key_path) {
    size_t at = 1;
    std::string path;
    if (!read_quoted(line, at, path) || line.substr(at) != "]") return false;
    key_path.Empty();
    CString text(path);
    int pos = 0;
    while (pos >= 0) {
        CString name = text.Tokenize("\\", pos);
        if (name.IsEmpty()) continue;
        if (!key_path.IsEmpty()) key_path += "\\";
        key_path += name;
    }
    return true;
}

}  // namespace

registry_text parse_registry_text(const char* bytes, size_t size) {
    registry_text result;
    std::string content(bytes ? bytes : "", bytes ? size : 0);
    CString current;
    size_t start = 0;
    int number = 0;
    bool header_seen = false;
    bool key_known = true;
    auto bad = [&result](int line) {
        // Lines count from 1, so zero means that no bad line has been met.
        if (!result.first_bad_line) result.first_bad_line = line;
        ++result.bad_lines;
    };
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        // Blank lines are counted too, which keeps reported numbers equal to those in the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!header_seen) {
            header_seen = true;
            if (line == file_header) continue;
            // A first line other than the header is reported, then still read as a key or value
            // line.
            bad(number);
        }
        if (line[0] == '[') {
            // The values under a key line that cannot be read have no key to go to.
            key_known = parse_key_line(line, current);
            // Recorded even if no values follow, so empty keys are kept.
            if (key_known) result.key_paths.push_back(current);
            else bad(number);
            continue;
        }
        registry_text_value value;
        value.key_path = current;
        if (key_known && parse_value(line, value)) result.values.push_back(value);
        else bad(number);
    }
    return result;
}
