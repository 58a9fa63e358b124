// Dialog commands by name: the module-wide command table, and the command lines and
// parameters that the definition loader attaches to an item's command lists.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cstring.h"

class cl_dialog_command;
class cl_dcl_dialog;
class cl_dialog_item;

// A built-in command's handler; a negative result stops the rest of its list.
using dialog_command_handler = int (*)(cl_dialog_command& command);

struct cl_dialog_command_table_entry {
    int kind = 0;
    CString name;
    dialog_command_handler handler = nullptr;
    // One letter per parameter: s text, i integer, r real. Describes the command only.
    CString signature;
    int required_count = 0;
};

class cl_dialog_command_table {
public:
    cl_dialog_command_table();

    // Stores a new entry under the name, replacing one of the same name.
    void add_command(int kind, const char* name, dialog_command_handler handler, int required_count,
                     const char* signature);
    // Names not beginning "dc_" or "rb_" are never commands. An unknown "rb_" name is
    // entered as a Ruby procedure, run by the handler registered as "dc_run_rb_auto".
    cl_dialog_command_table_entry* find_command(const char* name);

    bool is_filled() const { return filled_; }
    void set_filled() { filled_ = true; }
    // Empty again, as after module load (tests use it between cases).
    void clear();

private:
    std::unordered_map<std::string, std::unique_ptr<cl_dialog_command_table_entry>> entries_;
    bool filled_ = false;
};

cl_dialog_command_table& get_dialog_command_table();

// Kind 1: text subject to macro expansion (the only kind definitions make).
struct cl_dcl_parameter {
    cl_dcl_parameter(const char* text_, int kind_) : text(text_), kind(kind_) {}
    CString text;
    int kind;
};

class cl_dialog_command_line {
public:
    // Looks the name up once and keeps the entry found.
    explicit cl_dialog_command_line(const char* name_);

    CString name;
    cl_dialog_command_table_entry* entry;
    std::vector<std::unique_ptr<cl_dcl_parameter>> parameters;
};

class cl_dialog_command_list {
public:
    bool empty() const { return lines.empty(); }
    std::vector<std::unique_ptr<cl_dialog_command_line>> lines;
};

// One command line running for a control (the dialog's own node for dialog-level lists).
class cl_dialog_command {
public:
    cl_dialog_command(cl_dialog_command_line* line_, cl_dcl_dialog* dialog_, cl_dialog_item* control_)
        : line(line_), dialog(dialog_), control(control_) {}

    // Parameter n, counted from 1, expanded; the default without a line or outside the parameters.
    CString get_parameter_string(int n, const char* default_value) const;
    int get_parameter_int(int n, int default_value) const;
    double get_parameter_double(int n, double default_value) const;

    cl_dialog_command_line* line;
    cl_dcl_dialog* dialog;
    cl_dialog_item* control;
};

// A kind 1 parameter with "%dlg%", "%id%", "%sid%" and "%global%" replaced by the dialog's
// name, the control's sid (both id forms) and the control's bound variable.
CString get_expanded_text(const cl_dcl_parameter& parameter, const cl_dcl_dialog* dialog,
                          const cl_dialog_item* control);
// ("p1", "p2") of the expanded parameters.
CString get_parameter_list_text(const cl_dialog_command_line& line, const cl_dcl_dialog* dialog,
                                const cl_dialog_item* control);

// Runs the lines in order; a negative result ends the list and is returned, as does -1 when
// a command fails or destroys the dialog. Otherwise the last result (0 for an empty list).
int run_commands(cl_dialog_command_list& list, cl_dcl_dialog* dialog, cl_dialog_item* control);
// Runs one command with the crash context set; -1 on failure or a negative result.
int run_command(cl_dialog_command& command);

// Fills the table with every built-in command and sets its filled flag.
void add_dialog_commands();
// The handler of every "rb_" command: calls the scripts' procedure with the expanded parameters.
int dc_run_rb_auto(cl_dialog_command& command);
