// The definition loader: opens a dialog's definition file, runs the scanner and the
// parser over it, its includes and the common-controls file, builds the dialog's item
// tree through the parser's actions, and collects and reports definition errors.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/text_files.h"
#include "dialog/dcl_dialog.h"
#include "dialog/dcl_scanner.h"

// A definition file being read, with its name for messages.
class cl_dcl_input_file : public cl_input_file {
public:
    CString name;
    // The resolved path as the file system names it, to recognise a file read twice.
    CString full_path;
};

class cl_dcl_include_file : public cl_dcl_input_file {
public:
    // The line to resume at once the file included above this one has ended.
    int line = 0;
};

// Thrown when a load has counted more errors than it reports.
class dcl_error_limit : public std::runtime_error {
public:
    dcl_error_limit() : std::runtime_error("Too many syntax errors in dialog") {}
};

class cl_dcl_loader : public dlg__scan {
public:
    // The new loader is the current one until it is destroyed; the one before it is
    // current again afterwards.
    cl_dcl_loader();
    ~cl_dcl_loader() override;

    // 0 when the requested dialog was found and no error was counted, else -1.
    int load_from_dcl(const char* application_name, const char* dialog_name, const char* file_path,
                      bool missing_file_is_error);
    bool open_dcl_file(cl_dcl_input_file& input, const char* application_name, const char* name,
                       const char* file_path, bool missing_file_is_error);
    // Counts, lists and traces one error; the eleventh throws dcl_error_limit.
    void dlg_error(const char* message);
    // "message: 'value'" through dlg_error.
    void dlg_error(const char* message, const char* value);
    void report_error(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // The compile-error report: the main file and the list of errors.
    void report_compile_errors();

    // Parser actions.
    void start_dialog(const CString& name);
    void start_named_definition(const CString& name, int type, const CString& base);
    void start_control(int type, const CString& name);
    void end_definition();
    void dcl_start_command_list(int keyword_row);
    void dcl_start_command(const CString& name);
    void dcl_add_parameter(const CString& text, int kind);
    void end_command();
    void end_command_list();
    void add_value_table_row(const CString& text, int value, int filtered, int filter_key);
    void set_int_attribute(int keyword_row, int value);
    void set_real_attribute(int keyword_row, double value);
    void set_text_attribute(int keyword_row, const CString& text);
    // A double-quoted string assigned to a text attribute.
    void set_string_attribute(int keyword_row, const CString& text);

    cl_dcl_dialog* dialog = nullptr;
    cl_dialog_item* current_item = nullptr;
    int depth = 0;
    bool skip = false;
    cl_dialog_command_list* current_command_list = nullptr;
    cl_dialog_command_line* current_command_line = nullptr;
    int error_count = 0;
    CString error_list;
    CString application_name;
    CString main_file_name;
    CString current_file_name;

protected:
    int read_character() override;
    int dlg_wrap() override;
    void include_file(const CString& name) override;

private:
    bool is_open_already(const CString& full_path) const;
    void set_stack_entry(int entry, cl_dialog_item* item);

    cl_dcl_loader* outer_loader_;
    cl_dcl_input_file main_input_;
    cl_dcl_input_file common_input_;
    // The file read when no include is open: the main file, later the common-controls file.
    cl_dcl_input_file* base_input_ = nullptr;
    CString base_name_;
    cl_dcl_input_file* current_input_ = nullptr;
    std::vector<std::unique_ptr<cl_dcl_include_file>> includes_;
    // The base file's line while an include is read; the main file's while common controls are.
    int saved_line_ = 0;
    int main_line_ = 0;
    bool common_controls_read_ = false;
};

cl_dcl_loader* get_current_dcl_loader();
// An error of the definition being loaded (a trace when no load is running).
void report_dcl_error(const char* message);
// Reports the errors of the definition being loaded as a failed compile, for a load
// that stops after the parse.
void report_dcl_compile_errors();
