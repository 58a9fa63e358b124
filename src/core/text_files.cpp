#include "core/text_files.h"

#include <cstdarg>

#include "core/folders.h"
#include "core/trace.h"

CStdioFile::~CStdioFile() { Close(); }

bool CStdioFile::open_stream(const CString& path, const char* mode, bool text_mode) {
    Close();
    path_ = path;
    text_mode_ = text_mode;
    file_ = fopen(path, mode);
    return file_ != nullptr;
}

bool CStdioFile::ReadString(CString& line) {
    line.Empty();
    if (!file_) return false;
    int c;
    bool any = false;
    while ((c = fgetc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += char(c);
    }
    if (text_mode_ && line.Right(1) == "\r") line = line.Left(line.GetLength() - 1);
    return any;
}

bool CStdioFile::WriteString(const char* text) {
    if (!file_) return false;
    CString out = text;
    if (text_mode_) {
        out.Replace("\r\n", "\n");
        out.Replace("\n", "\r\n");
    }
    return fwrite(out.c_str(), 1, size_t(out.GetLength()), file_) == size_t(out.GetLength());
}

void CStdioFile::Close() {
    if (file_) fclose(file_);
    file_ = nullptr;
}

bool cl_input_file::open(const char* name, bool quiet) {
    CString path = resolve_file_path("", "", name);
    if (open_stream(path, "rb", true)) return true;
    TRACE(TRACE_REPORT, "File not opened: %s", path.c_str());
    if (!quiet) TRACE(TRACE_ERROR, "Cannot open file: '%s' ", path.c_str());
    return false;
}

bool cl_input_file::open_binary(const char* name, bool quiet) {
    CString path = resolve_file_path("", "", name);
    if (open_stream(path, "rb", false)) return true;
    if (!quiet) TRACE(TRACE_ERROR, "Cannot open file: %s. File not found on disk", path.c_str());
    return false;
}

CString cl_input_file::read_field_csv(CString& line, char separator) {
    CString field;
    bool quoted = false;
    bool special = false;
    int i = 0;
    for (; i < line.GetLength(); ++i) {
        char c = line[i];
        if (c == '\n') break;
        if (c == separator && !quoted) break;
        if (c == '"') {
            if (special) {
                field += '"';
                special = false;
            } else if (!quoted && i == 0) {
                quoted = true;
            } else {
                special = true;
            }
            continue;
        }
        if (special) {
            special = false;
            if (c == 'r') field += '\r';
            else if (c == 'n') field += '\n';
            else if (c == separator) break;
            else {
                TRACE(TRACE_DEBUG_ERROR, "Bad \\ escape character: %d %c (%s)", c, c, line.c_str());
                field += c;
            }
            continue;
        }
        field += c;
    }
    line = line.Mid(i + 1);
    return field.Trim();
}

int cl_input_file::read_int_field_csv(CString& line, char separator) {
    return atoi(read_field_csv(line, separator));
}

bool cl_input_file::read_bool_field_csv(CString& line, char separator) {
    return read_int_field_csv(line, separator) != 0;
}

bool cl_output_file::open(const char* name, bool quiet) {
    CString path = resolve_file_path("", "", name);
    if (open_stream(path, "wb", true)) return true;
    if (!quiet)
        TRACE(TRACE_ERROR,
              "Cannot create file: '%s'. \n\nMake sure that the file path exists and that the file is not in use by "
              "another program.",
              path.c_str());
    return false;
}

bool cl_output_file::open_for_append(const char* name, bool quiet) {
    CString path = resolve_file_path("", "", name);
    if (open_stream(path, "ab", true)) return true;
    if (!quiet)
        TRACE(TRACE_ERROR,
              "Cannot create file: '%s'. \n\nMake sure that the file path exists and that the file is not in use by "
              "another program.",
              path.c_str());
    return false;
}

bool cl_output_file::write_data(const void* buffer, int length) {
    if (!file_ || fwrite(buffer, 1, size_t(length), file_) != size_t(length)) {
        TRACE(TRACE_DEBUG_ERROR, "Cannot write to file: %s.", path_.c_str());
        return false;
    }
    return true;
}

void cl_output_file::write_formatted(const char* format, ...) {
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    WriteString(text);
}

namespace {

CString csv_field_text(const char* text, char separator) {
    CString field = text;
    bool quote = field.Find(separator) >= 0 || field.Find('\n') >= 0 || field.Find('\r') >= 0 ||
                 (!field.IsEmpty() && (field[0] == ' ' || field.Right(1) == " "));
    if (field.Replace("\"", "\"\"") > 0) quote = true;
    // Line breaks travel as the reader's escapes, so a field stays on its line.
    field.Replace("\r", "\"r");
    field.Replace("\n", "\"n");
    return quote ? "\"" + field + "\"" : field;
}

}  // namespace

void cl_output_file::write_field(const char* text, bool first, char separator) {
    CString out = first ? CString() : CString(separator);
    WriteString(out + csv_field_text(text, separator));
}

void cl_output_file::write_int_field(int value, bool first, char separator) {
    write_field(format_text("%d", value), first, separator);
}

void cl_output_file::write_bool_field(bool value, bool first, char separator) {
    write_field(value ? "1" : "0", first, separator);
}

void cl_output_file::write_key_string_line(const char* key, const char* value, char separator) {
    write_field(key, true, separator);
    write_field(value, false, separator);
    WriteString("\n");
}

void cl_output_file::write_key_int_line(const char* key, int value, char separator) {
    write_key_string_line(key, format_text("%d", value), separator);
}

void cl_output_file::write_key_bool_line(const char* key, bool value, char separator) {
    write_key_string_line(key, value ? "1" : "0", separator);
}

void write_csv_field(CStdioFile& file, const char* text, char separator) {
    file.WriteString(csv_field_text(text, separator) + separator);
}

CString resolve_file_path(const char* sub_folder, const char* application_name, const char* name) {
    CString path = name;
    normalize_path(path);
    if (path.Left(1) == "/" || path.Find(':') >= 0) return path;
    CString part = *sub_folder ? CString(sub_folder) + "/" : CString();
    CString base = *application_name ? get_application_folder() + "/appl/" + application_name
                                     : get_project_folder();
    make_directory_path(base);
    return base + "/" + part + path;
}
