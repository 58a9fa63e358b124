// Text files read and written line by line, with CSV fields.
#pragma once

#include <cstdio>

#include "platform/cstring.h"

// A buffered text stream with line reading (the platform's CStdioFile).
class CStdioFile {
public:
    CStdioFile() = default;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    virtual ~CStdioFile();

    // Reads the next line without its line end (CR LF or LF); false at the end.
    virtual bool ReadString(CString& line);
    // Writes text; "\n" is written as CR LF in text mode.
    virtual bool WriteString(const char* text);
    virtual void Close();
    bool is_open() const { return file_ != nullptr; }
    const CString& GetFilePath() const { return path_; }

protected:
    bool open_stream(const CString& path, const char* mode, bool text_mode);
    FILE* file_ = nullptr;
    CString path_;
    bool text_mode_ = true;
    bool write_failed_ = false;
};

class cl_stdio_file : public CStdioFile {};

class cl_input_file : public cl_stdio_file {
public:
    virtual bool open(const char* name, bool quiet = false);
    virtual bool open_binary(const char* name, bool quiet = false);

    // Cuts one field off the front of the line.
    static CString read_field_csv(CString& line, char separator = ',');
    static int read_int_field_csv(CString& line, char separator = ',');
    static bool read_bool_field_csv(CString& line, char separator = ',');
};

class cl_output_file : public cl_stdio_file {
public:
    virtual bool open(const char* name, bool quiet = false);
    bool open_for_append(const char* name, bool quiet = false);

    bool write_data(const void* buffer, int length);
    void write_formatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void write_field(const char* text, bool first, char separator = ',');
    void write_int_field(int value, bool first, char separator = ',');
    void write_bool_field(bool value, bool first, char separator = ',');
    void write_key_string_line(const char* key, const char* value, char separator = ',');
    void write_key_int_line(const char* key, int value, char separator = ',');
    void write_key_bool_line(const char* key, bool value, char separator = ',');
};

void write_csv_field(CStdioFile& file, const char* text, char separator = ',');

CString resolve_file_path(const char* sub_folder, const char* application_name, const char* name);
