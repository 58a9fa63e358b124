// The global variable store: one process-wide map from name to typed variable. A
// name's first letter chooses its class: "b" and "i" integers, "c" colours, "p" points,
// "s" texts, anything else doubles. Missing variables are created on first use.
//
// Save types: 0 none, 1 plain, 2 registry profile (section "Globals"), 3 kept with the
// model (SAVE_DATABASE), 4 option (OPTION_GLOBAL), 5 option not kept with the model
// (OPTION_NON_DATABASE_GLOBAL), 7 dialog-local.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/fpt.h"
#include "globals/variables.h"
#include "platform/cstring.h"
#include "platform/win_types.h"

class cl_global_variable_array {
public:
    cl_global_variable_array();
    cl_global_variable_array(const cl_global_variable_array&) = delete;
    cl_global_variable_array& operator=(const cl_global_variable_array&) = delete;

    // Creates by the naming rule with the empty value; callers look the name up first.
    cl_variable_base* create_global(const char* name, int save_type);
    // Looks the name up, creating a missing variable (and loading it from the registry
    // for save types 2 and 5).
    cl_variable_base* find_global(const char* name, int save_type, bool warn);
    // The variable when the store holds it, else null; nothing is created.
    cl_variable_base* lookup_global(const char* name) const;
    // 0 when the name is not in the store.
    int get_global_save_type(const char* name);
    // Whether the variable holds the user's own setting: kept in the registry profile and
    // not a value a settings file brought. Only such a value may name a program to start.
    bool is_user_setting(const char* name) const;

    int get_global_int(const char* name, bool warn = true, int save_type = 0);
    bool get_global_bool(const char* name, bool warn = true, int save_type = 0);
    CString get_global_String(const char* name, bool warn = true, int save_type = 0);
    double get_global_double(const char* name, bool warn = true, int save_type = 0);
    fpt get_global_fpt(const char* name, bool warn = true, int save_type = 0);
    COLORREF get_global_COLORREF(const char* name, bool warn = true, int save_type = 0);

    void set_global_int(const char* name, int value, int save_type = 0);
    void set_global_bool(const char* name, bool value, int save_type = 0);
    void set_global_String(const char* name, const char* value, int save_type = 0);
    void set_global_double(const char* name, double value, int save_type = 0);
    void set_global_fpt(const char* name, const fpt& value, int save_type = 0);
    void set_global_COLORREF(const char* name, COLORREF value, int save_type = 0);

    // Defines a variable with its save type and default. A forced preset is a set; an
    // existing variable gets the default as its preset only; a new one starts from the
    // default, or for save type 2 from the registry profile (then the profile file).
    void preset_global_int(const char* name, int save_type, int default_value, bool keep_existing = false,
                           bool no_zero = false, bool warn = false, bool force = false);
    void preset_global_bool(const char* name, int save_type, bool default_value, bool keep_existing = false,
                            bool no_zero = false, bool warn = false, bool force = false);
    void preset_global_String(const char* name, int save_type, const char* default_value, bool keep_existing = false,
                              bool no_zero = false, bool warn = false, bool force = false);
    void preset_global_double(const char* name, int save_type, double default_value, bool keep_existing = false,
                              bool no_zero = false, bool warn = false, bool force = false);
    void preset_global_COLORREF(const char* name, int save_type, COLORREF default_value, bool keep_existing = false,
                                bool no_zero = false, bool warn = false, bool force = false);

    // Writes every changed variable of the registry profile again.
    void save_globals();
    // All names, sorted ascending (case-sensitive).
    void get_sorted_global_names(std::vector<CString>& names) const;

private:
    // A variable a settings file created becomes the user's when it is claimed with save
    // type 2 or 5: the file's value is dropped. True when it was claimed.
    bool claim_for_user(cl_variable_base& variable, int save_type);
    // A variable a getter needs: missing ones are created, registry ones loaded first.
    cl_variable_base* find_for_reading(const char* name, bool warn, int save_type);
    // The first steps every preset shares: the existing variable takes the save type,
    // a missing one is created.
    cl_variable_base* begin_preset(const char* name, int save_type, bool warn, bool& created);
    void preset_integer(const char* name, int save_type, int default_value, bool keep_existing, bool no_zero,
                        bool warn);

    std::unordered_map<std::string, std::unique_ptr<cl_variable_base>> variables_;
};

// The store.
cl_global_variable_array& get_global_variables();

// First-letter checks: a name that does not fit is traced, never refused.
void check_global_name_int(const char* name);
void check_global_name_bool(const char* name);
void check_global_name_double(const char* name);
void check_global_name_String(const char* name);
void check_global_name_fpt(const char* name);
void check_global_name_COLORREF(const char* name);
void report_global_not_preset(const char* name);

// The private profile file named by the product name backs up registry presets
// (section "Globals"); the default when the entry is missing.
CString read_profile_file_value(const char* section, const char* key, const char* default_value);
