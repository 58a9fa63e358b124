/*
 * Looks up user-interface texts in one map that loading, lookup and saving share. Loading fills
 * the map from "key=value" lines, and a lookup that finds nothing adds the text with an empty
 * value, so a later save also lists what still needs translating. Format strings take the same
 * lookup and then a check of their conversions.
 */
#include "core/language.h"

#include <cstring>

#include "core/text_files.h"
#include "core/trace.h"

namespace {

// Trimmed; a leading double quote goes, and then a closing one too.
CString unquoted(CString text) {
    // Blanks outside the quotes go first; those inside stay, so quoting keeps a leading or
    // trailing blank.
    text.Trim();
    if (text.Left(1) == "\"") {
        text = text.Mid(1);
        if (text.Right(1) == "\"") text = text.Left(text.GetLength() - 1);
    }
    return text;
}

}  // namespace

cl_language_handler& get_language_handler() {
    static cl_language_handler handler;
    return handler;
}

bool cl_language_handler::load_language_file(const char* file_name) {
    cl_input_file file;
    if (!file.open(file_name, true)) {
        TRACE(TRACE_REPORT, "Translation file not found: %s", file_name);
        return false;
    }
    bool in_comment = false;
    CString line;
    while (file.ReadString(line)) {
        line.Trim();
        bool opens_comment = line.Left(2) == "/*";
        // A comment block runs from its "/*" line to the first line after it that does
        // not begin with "/*", that line included.
        if (in_comment) {
            in_comment = opens_comment;
            continue;
        }
        if (opens_comment) {
            in_comment = true;
            continue;
        }
        if (line.Left(2) == "//") continue;

        int equals = line.Find('=');
        CString key = equals >= 0 ? line.Left(equals) : line;
        CString value = equals >= 0 ? line.Mid(equals + 1) : CString();
        int semicolon = value.Find(';');
        // The cut comes before the quotes are taken off, so a ";" ends the value even between
        // quotes: Open="Ouvrir" ; menu gives Ouvrir.
        if (semicolon >= 0) value = value.Left(semicolon);
        key = unquoted(key);
        if (key.IsEmpty()) continue;
        // A repeated key takes the last value read, also across files. A line without "=" gets an
        // empty value, which counts as untranslated.
        entries[key] = unquoted(value);
    }
    loaded = true;
    return true;
}

bool cl_language_handler::save_language_file(const char* file_name) {
    cl_output_file file;
    if (!file.open(file_name)) return false;
    bool written = true;
    for (const auto& [key, value] : entries)
        written = file.write_formatted("%s=%s\n", key.c_str(), value.c_str()) && written;
    return file.Close() && written;
}

namespace {

// The conversions of a format in order ("%s%d" for "File %s line %d"), "%%" left out.
CString format_conversions(const CString& format) {
    CString conversions;
    for (int i = 0; i < format.GetLength(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.GetLength() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        // Flags, width and length letters are passed over up to the conversion letter: "%-5.2f of
        // %ld" yields "%-5.2f%ld".
        int end = i + 1;
        while (end < format.GetLength() && !strchr("diouxXeEfgGcspaA", format[end]) && format[end] != '%') ++end;
        conversions += format.Mid(i, end - i + 1);
        i = end;
    }
    return conversions;
}

}  // namespace

CString cl_language_handler::translate_format(const char* format) {
    CString translated = translate(format);
    // The conversions must agree in order and spelling: "%d: %s" is refused for "%s: %d".
    if (format_conversions(translated) == format_conversions(format)) return translated;
    TRACE(TRACE_REPORT, "Translation changes the format, not used: '%s'", translated.c_str());
    return format;
}

CString cl_language_handler::translate(const char* text) {
    CString key = text;
    auto found = entries.find(key);
    if (found != entries.end()) return found->second.IsEmpty() ? key : found->second;
    if (loaded) TRACE(TRACE_REPORT, "Language string note found: '%s'", text);
    // Remembering the miss also means it is reported once, not at each lookup.
    entries[key] = CString();
    return key;
}
