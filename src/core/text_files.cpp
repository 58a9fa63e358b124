/*
 * Reads and writes text streams, and turns values into separated fields and back. A text-mode read
 * loads the decoded file whole at open, and lines and characters are then taken from that copy
 * through one shared position, while binary reads go to the stream. Text writes pass through
 * line-end conversion, and the first failed write is remembered until Close, which commits the new
 * file or abandons it and reports. The field writer and the field reader share one escape scheme
 * built on the quote character, so a change to one needs the matching change in the other.
 */
#include "core/text_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/folders.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/file_reading.h"
#include "platform/utf8_text.h"

namespace {

// Shared by open and open_for_append; the path is its one argument.
const char* const create_failed_format =
    "Cannot create file: '%s'. \n\nMake sure that the file path exists and that the file is not in use by another "
    "program.";

}  // namespace

// An empty text is plain, so an empty field is written as nothing at all between two separators.
bool is_plain_csv_field(std::string_view text, char separator) {
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
    // The quote and the line breaks come before every printable character but the blank
    // and "!": most bytes are past them at the first test.
    for (char c : text)
        if ((static_cast<unsigned char>(c) <= '"' && (c == '"' || c == '\r' || c == '\n')) || c == separator)
            return false;
    return true;
}

// The quote doubles as the escape character: a quote inside becomes two, CR becomes "r and LF
// becomes "n. With a comma as separator, the text a"b, a line feed and c come out as "a""b"nc".
// Runs of ordinary characters are copied in one piece, from plain up to the next character that
// needs an escape.
void append_csv_field(std::string& out, std::string_view text, char separator) {
    if (is_plain_csv_field(text, separator)) {
        out += text;
        return;
    }
    out += '"';
    size_t plain = 0;  // where the text not yet appended begins
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '"' && c != '\r' && c != '\n') continue;
        out.append(text.data() + plain, i - plain);
        out += '"';
        out += c == '"' ? '"' : c == '\r' ? 'r' : 'n';
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

CString csv_field_text(const char* text, char separator) {
    std::string field;
    append_csv_field(field, text ? text : "", separator);
    return CString(std::move(field));
}

// Derived parts are already destroyed here, so this reaches the base Close and no override. That
// is why cl_output_file closes in its own destructor, which leaves file_ null by now.
CStdioFile::~CStdioFile() { Close(); }

// Closes what the object still holds, so one object can serve several files in turn. It leaves
// write_error_ alone; the openers of cl_output_file clear it.
bool CStdioFile::open_stream(const CString& path, const char* mode, bool text_mode) {
    Close();
    path_ = find_path_any_case(path);
    text_mode_ = text_mode;
    file_ = strcmp(mode, "rb") == 0 ? open_file_to_read(path_) : fopen(path_, mode);
    return file_ != nullptr;
}

bool CStdioFile::ReadString(CString& line) {
    line.Empty();
    if (!file_) return false;
    int c;
    // Tells an empty line, which returns true, from the end of the file. A last line without a
    // line feed still counts as a line.
    bool any = false;
    while ((c = fgetc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += char(c);
    }
    if (text_mode_ && line.Right(1) == "\r") line = line.Left(line.GetLength() - 1);
    return any;
}

CString CStdioFile::file_text(const char* text) const {
    CString out = text;
    if (text_mode_) {
        // CR LF pairs are reduced first; otherwise the second replacement would turn them into CR
        // CR LF.
        out.Replace("\r\n", "\n");
        out.Replace("\n", "\r\n");
    }
    return out;
}

bool CStdioFile::WriteString(const char* text) {
    CString out = file_text(text);
    return Write(out.c_str(), UINT(out.GetLength()));
}

UINT CStdioFile::Read(void* buffer, UINT count) { return file_ ? UINT(fread(buffer, 1, count, file_)) : 0; }

bool CStdioFile::Write(const void* buffer, UINT count) {
    if (!file_) return false;
    if (fwrite(buffer, 1, count, file_) == count) return true;
    // Keeps the first cause and ignores later ones. EIO stands in when errno is 0, because a zero
    // here means that no write failed.
    if (!write_error_) write_error_ = errno ? errno : EIO;
    return false;
}

bool CStdioFile::Close() {
    if (!file_) return true;
    bool closed = fclose(file_) == 0;
    // A stream cannot be used after fclose even when that failed, so the pointer is dropped either
    // way and a second Close returns true at once.
    file_ = nullptr;
    return closed;
}

bool cl_input_file::open(const char* name, bool quiet) {
    CString path = resolve_file_path("", "", name);
    text_.Empty();
    position_ = 0;
    if (open_stream(path, "rb", true)) {
        // Lines and characters come from this copy, yet they also need file_ to be open: after
        // Close both report the end although text_ is still filled.
        text_ = read_file_text(file_);
        return true;
    }
    TRACE(TRACE_REPORT, "File not opened: %s", path.c_str());
    if (!quiet) TRACE(TRACE_ERROR, "Cannot open file: '%s' ", path.c_str());
    return false;
}

bool cl_input_file::open_binary(const char* name, bool quiet) {
    CString path = resolve_file_path("", "", name);
    text_.Empty();
    position_ = 0;
    // With text mode off, ReadString uses the base version on the stream, and a CR before the line
    // feed stays in the line.
    if (open_stream(path, "rb", false)) return true;
    if (!quiet) TRACE(TRACE_ERROR, "Cannot open file: %s. File not found on disk", path.c_str());
    return false;
}

bool cl_input_file::ReadString(CString& line) {
    if (!text_mode_) return CStdioFile::ReadString(line);
    line.Empty();
    if (!file_ || position_ >= text_.GetLength()) return false;
    int end = text_.Find('\n', position_);
    if (end < 0) end = text_.GetLength();
    // The test against position_ keeps an empty line from looking at a character before its own
    // start.
    int line_end = end > position_ && text_[end - 1] == '\r' ? end - 1 : end;
    line.SetString(text_.c_str() + position_, line_end - position_);
    // Steps over the line feed. For "a" and a line feed, position_ becomes 2, which is the length,
    // so the next call returns false instead of giving an extra empty line.
    position_ = end + 1;
    return true;
}

int cl_input_file::read_character() {
    if (!file_ || position_ >= text_.GetLength()) return -1;
    // Without the cast, byte 0xFF could come out as -1 and pass for the end.
    return static_cast<unsigned char>(text_[position_++]);
}

CString cl_input_file::read_field_csv(CString& line, char separator) {
    int position = 0;
    CString field = read_field_csv_at(line, position, separator);
    line = line.Mid(position);
    return field;
}

// A position outside the line is clamped, so reading on past the end gives empty fields. After the
// last field position is the length plus 1. In "a," the first field leaves it at 2, the length,
// which means that one empty field is still to come; reading that one leaves 3.
CString cl_input_file::read_field_csv_at(const CString& line, int& position, char separator) {
    const std::string& bytes = line.str();
    const size_t start = size_t(std::clamp(position, 0, line.GetLength()));
    // White space as the C locale has it, whatever the host's locale: no byte of a UTF-8
    // character is taken for a blank.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Most fields hold no escapes: plain text up to the separator, or text in quotes
    // without a quote or a line break inside. They are cut out as they stand.
    // The first of the stopping characters from a place on, or the end of the line; a
    // NUL byte stops only when it is the separator.
    const char stops[] = {'"', '\n', separator, '\0'};
    auto find_stop = [&](size_t from, bool with_separator) {
        const char* set = with_separator ? stops : "\"\n";
        for (size_t at = from;; ++at) {
            at += strcspn(bytes.c_str() + at, set);
            if (at >= bytes.size() || bytes[at] != '\0' || (with_separator && separator == '\0')) return at;
        }
    };
    size_t first = start;
    size_t end = start;
    size_t next = 0;
    bool simple = false;
    // When the separator is itself a quote, a leading quote ends an empty field and must not open
    // a quoted one.
    if (start < bytes.size() && bytes[start] == '"' && separator != '"') {
        first = start + 1;
        end = find_stop(first, false);
        // The quote closes the field only if the line, a separator or a line feed follows it.
        // Anything else, such as a doubled quote or "n, is an escape and needs the character loop
        // below.
        simple = end < bytes.size() && bytes[end] == '"' &&
                 (end + 1 == bytes.size() || bytes[end + 1] == separator || bytes[end + 1] == '\n');
        next = end + 2;
    } else {
        end = find_stop(start, true);
        // A quote inside unquoted text is an escape as well, so ab"n also goes to the character
        // loop.
        simple = end == bytes.size() || bytes[end] != '"';
        next = end + 1;
    }
    if (simple) {
        position = int(next);
        while (first < end && blank(bytes[first])) ++first;
        while (end > first && blank(bytes[end - 1])) --end;
        return CString(bytes.substr(first, end - first));
    }

    std::string field;
    bool quoted = false;
    bool special = false;
    // Line breaks that came from escapes are part of the field and survive the trim.
    size_t kept_from = std::string::npos;
    size_t kept_to = 0;
    auto store_escaped = [&](char c) {
        if (kept_from == std::string::npos) kept_from = field.size();
        field += c;
        kept_to = field.size();
    };
    size_t i = start;
    for (; i < bytes.size(); ++i) {
        char c = bytes[i];
        // A raw line feed ends the field even inside quotes, since the writer puts line breaks out
        // as escapes.
        if (c == '\n') break;
        if (c == separator && !quoted) break;
        // A quote at the very start opens the field. Any other one sets special, and the next
        // character decides: another quote is a literal quote, r and n are line breaks, and the
        // separator shows that the field was closed.
        if (c == '"') {
            if (special) {
                field += '"';
                special = false;
            } else if (!quoted && i == start) {
                quoted = true;
            } else {
                special = true;
            }
            continue;
        }
        if (special) {
            special = false;
            if (c == 'r') {
                store_escaped('\r');
            } else if (c == 'n') {
                store_escaped('\n');
            } else if (c == separator) {
                // In "a""b",c the quote before the comma set special, so the loop stops at index 6
                // with a"b, and position becomes 7, the start of c.
                break;
            } else {
                TRACE(TRACE_DEBUG_ERROR, "Bad \\ escape character: %d %c (%s)", c, c, bytes.c_str() + start);
                field += c;
            }
            continue;
        }
        field += c;
    }
    position = int(i) + 1;

    // Trims blanks from both ends but stops at decoded line breaks. A blank, a decoded LF and a
    // blank give kept_from 1 and kept_to 2, so just the LF remains. The tail is erased first
    // because last counts from the untrimmed start.
    first = 0;
    size_t last = field.size();
    size_t left_limit = kept_from == std::string::npos ? last : kept_from;
    while (first < left_limit && blank(field[first])) ++first;
    while (last > std::max(first, kept_to) && blank(field[last - 1])) --last;
    field.erase(last);
    field.erase(0, first);
    return CString(std::move(field));
}

int cl_input_file::read_int_field_csv(CString& line, char separator) {
    // An empty field or one without a leading number gives 0, and so false in read_bool_field_csv.
    return atoi(read_field_csv(line, separator));
}

bool cl_input_file::read_bool_field_csv(CString& line, char separator) {
    return read_int_field_csv(line, separator) != 0;
}

cl_output_file::~cl_output_file() { Close(); }

// Closing first settles the previous file while its path_, quiet_ and write_error_ still apply to
// it. The quiet flag is kept because a failure may not show until Close.
bool cl_output_file::open(const char* name, bool quiet) {
    Close();
    CString path = resolve_file_path("", "", name);
    path_ = find_path_any_case(path);
    text_mode_ = true;
    write_error_ = 0;
    quiet_ = quiet;
    file_ = replacement_.begin(path_);
    replacing_ = file_ != nullptr;
    if (replacing_) return true;
    TRACE(TRACE_REPORT, "File not created: %s", replacement_.error().c_str());
    if (!quiet) TRACE(TRACE_ERROR, create_failed_format, path.c_str());
    return false;
}

bool cl_output_file::open_for_append(const char* name, bool quiet) {
    Close();
    CString path = resolve_file_path("", "", name);
    write_error_ = 0;
    quiet_ = quiet;
    // Appending goes straight to the existing file without a replacement, so a failure part way
    // leaves what was already written.
    if (open_stream(path, "ab", true)) return true;
    if (!quiet) TRACE(TRACE_ERROR, create_failed_format, path.c_str());
    return false;
}

bool cl_output_file::Close() {
    if (!file_) return true;
    if (!replacing_) {
        // An earlier write error is the likelier root cause, so it takes precedence over the error
        // from closing.
        int failed = write_error_;
        if (!CStdioFile::Close() && !failed) failed = errno;
        return !failed || report_unsaved(strerror(failed));
    }
    file_ = nullptr;  // the replacement owns the stream
    replacing_ = false;
    if (write_error_) {
        // After any failed write the new text is incomplete and must not take the old file's
        // place, even if the caller ignored the writer's result.
        replacement_.abandon();
        return report_unsaved(strerror(write_error_));
    }
    return replacement_.commit() || report_unsaved(replacement_.error());
}

// Returns false in every case, so that Close can use it directly as its own result. Quiet files
// skip the error but not the debug trace.
bool cl_output_file::report_unsaved(const char* reason) {
    TRACE(TRACE_DEBUG_ERROR, "Cannot write to file: %s.", path_.c_str());
    if (!quiet_) TRACE(TRACE_ERROR, "Cannot write to file: '%s'.\n\n%s", path_.c_str(), reason);
    return false;
}

bool cl_output_file::WriteString(const char* text) {
    CString out = file_text(text);
    return write_data(out.c_str(), out.GetLength());
}

// A length of zero or less writes nothing and counts as success.
bool cl_output_file::write_data(const void* buffer, int length) {
    if (length > 0 && !Write(buffer, UINT(length))) {
        TRACE(TRACE_DEBUG_ERROR, "Cannot write to file: %s.", path_.c_str());
        return false;
    }
    return true;
}

bool cl_output_file::write_formatted(const char* format, ...) {
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return WriteString(text);
}

// The separator goes before each field but the first, so a row ends without one and the caller
// adds the line end. write_csv_field puts it after the field instead.
bool cl_output_file::write_field(const char* text, bool first, char separator) {
    CString out = first ? CString() : CString(separator);
    return WriteString(out + csv_field_text(text, separator));
}

bool cl_output_file::write_int_field(int value, bool first, char separator) {
    return write_field(format_text("%d", value), first, separator);
}

bool cl_output_file::write_bool_field(bool value, bool first, char separator) {
    return write_field(value ? "1" : "0", first, separator);
}

bool cl_output_file::write_key_string_line(const char* key, const char* value, char separator) {
    return WriteString(csv_field_text(key, separator) + separator + csv_field_text(value, separator) + "\n");
}

bool cl_output_file::write_key_int_line(const char* key, int value, char separator) {
    return write_key_string_line(key, format_text("%d", value), separator);
}

bool cl_output_file::write_key_bool_line(const char* key, bool value, char separator) {
    return write_key_string_line(key, value ? "1" : "0", separator);
}

bool write_csv_field(CStdioFile& file, const char* text, char separator) {
    return file.WriteString(csv_field_text(text, separator) + separator);
}

CString resolve_file_path(const char* sub_folder, const char* application_name, const char* name,
                          CString* passed_over) {
    if (passed_over) passed_over->Empty();
    CString path = name;
    normalize_path(path);
    if (path.Find(':') >= 0 || path.Left(1) == "/") return path;

    CString sub = sub_folder;
    CString application = application_name;
    // Joins base, optional sub-folder and name: "/p", "data" and "x.csv" give "/p/data/x.csv".
    auto below = [&](const CString& base) {
        CString full = base + "/" + (sub.IsEmpty() ? CString() : sub + "/") + path;
        normalize_path(full);
        return full;
    };
    if (application.IsEmpty()) return below(get_project_folder());
    CString base = get_application_folder() + "/appl/" + application;
    if (does_file_exist(base, "Application folder", true)) return below(base);
    // Filled before the fallback is chosen, so the caller can tell that the application's folder
    // was missing and where the file would have been.
    if (passed_over) *passed_over = below(base);
    base = get_global_variables().get_global_String("skvreports_project_full_path");
    // With no project path either, the project folder takes the file rather than the
    // root of the file system.
    if (base.IsEmpty()) base = get_project_folder();
    return below(base);
}
