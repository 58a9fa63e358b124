// Dialog commands by name: the module-wide command table, and the command lines and
// parameters that the definition loader attaches to an item's command lists.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cstring.h"

class cl_dialog_command;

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
