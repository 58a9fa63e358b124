// Text files read and written line by line, with CSV fields.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/file_replace.h"
#include "platform/win_types.h"

// A buffered text stream with line reading (the platform's CStdioFile). A name that
// is missing under its exact letter case opens the entry that matches it otherwise.
class CStdioFile {
public:
    CStdioFile() = default;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    virtual ~CStdioFile();

    // Reads the next line without its line end (CR LF or LF); false at the end.
    virtual bool ReadString(CString& line);
    // Writes text; in text mode every line end is written as CR LF. False when the
    // bytes did not reach the file.
    virtual bool WriteString(const char* text);
    // Reads up to count bytes; returns how many were read.
    UINT Read(void* buffer, UINT count);
    // Writes the bytes through the stream's buffer; false when they did not go. A
    // failure that shows only when the buffer goes to the file is Close's result.
    bool Write(const void* buffer, UINT count);
    // False when the stream could not be flushed and closed.
    virtual bool Close();
    bool is_open() const { return file_ != nullptr; }
    const CString& GetFilePath() const { return path_; }

protected:
    // The text as it goes into the file: in text mode line ends become CR LF.
    CString file_text(const char* text) const;
    bool open_stream(const CString& path, const char* mode, bool text_mode);
    FILE* file_ = nullptr;
    CString path_;
    bool text_mode_ = true;
    int write_error_ = 0;  // the errno of the first failed write
};

class cl_stdio_file : public CStdioFile {};

// A text file read as UTF-8. A file that is not valid UTF-8 (as the library's Windows
// predecessor wrote them) is read as Windows-1252; a leading byte-order mark is
// skipped. Every text file the library reads comes in through here.
class cl_input_file : public cl_stdio_file {
public:
    virtual bool open(const char* name, bool quiet = false);
    virtual bool open_binary(const char* name, bool quiet = false);

    // In text mode lines and characters come from the decoded text.
    bool ReadString(CString& line) override;
    // The next byte of the decoded text, -1 at the end.
    int read_character();

    // Cuts one field off the front of the line.
    static CString read_field_csv(CString& line, char separator = ',');
    // Reads the field that begins at position and moves position past the character
    // that ended it, leaving the line as it is (for reading a long line field by field).
    static CString read_field_csv_at(const CString& line, int& position, char separator = ',');
    static int read_int_field_csv(CString& line, char separator = ',');
    static bool read_bool_field_csv(CString& line, char separator = ',');

private:
    CString text_;
    int position_ = 0;
};

// Every writer returns false, after a trace, when its bytes did not go. A file created
// by open replaces an old one only when it is closed and everything was written: until
// then the new text is in a temporary file beside it, so a failure part way (a full
// disk) leaves the old file whole. Close (or the destructor) reports such a failure:
// a type 6 trace, and unless the file was opened quietly an error.
class cl_output_file : public cl_stdio_file {
public:
    ~cl_output_file() override;
    virtual bool open(const char* name, bool quiet = false);
    bool open_for_append(const char* name, bool quiet = false);
    bool Close() override;

    bool WriteString(const char* text) override;
    bool write_data(const void* buffer, int length);
    bool write_formatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool write_field(const char* text, bool first, char separator = ',');
    bool write_int_field(int value, bool first, char separator = ',');
    bool write_bool_field(bool value, bool first, char separator = ',');
    bool write_key_string_line(const char* key, const char* value, char separator = ',');
    bool write_key_int_line(const char* key, int value, char separator = ',');
    bool write_key_bool_line(const char* key, bool value, char separator = ',');

private:
    bool report_unsaved(const char* reason);
    file_replacement replacement_;
    bool replacing_ = false;
    bool quiet_ = false;
};

// The text as a field: quoted when it holds the separator, a quote or a line break,
// or starts or ends with a blank; quotes doubled; line breaks written as the reader's
// escapes, so the field stays on its line and reads back as it was.
CString csv_field_text(const char* text, char separator = ',');
// True when the field goes as it is (csv_field_text would not quote it).
bool is_plain_csv_field(std::string_view text, char separator = ',');
// Appends the field as csv_field_text gives it.
void append_csv_field(std::string& out, std::string_view text, char separator = ',');
// Writes one field followed by the separator.
bool write_csv_field(CStdioFile& file, const char* text, char separator = ',');

// The full path of a file name: names with a drive letter or a leading separator
// stand as they are; others go below the application's folder (when an application
// is named) or the project folder, and the sub-folder. When the application's folder
// does not exist, *passed_over (when given) is the path it would have given.
CString resolve_file_path(const char* sub_folder, const char* application_name, const char* name,
                          CString* passed_over = nullptr);
