/*
 * Holds the program's named variables in one shared store, where the first letter of a name
 * decides the type and the save type decides how a value is loaded and saved. Setters find or
 * create the variable, mark it as set, store the value and save it at once; getters create what is
 * missing, so a read does not fail on an unknown name. Presets give a new variable its first value
 * from the registry, then the profile file, then the default, and leave the value of an existing
 * one alone unless forced. A value that came from a settings file gives way as soon as the
 * variable is asked for as a user setting, which is save type 2 or 5.
 */
#include "globals/global_array.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "core/trace.h"
#include "platform/registry.h"

namespace {

const char* const globals_section = "Globals";
const char* const array_find_global = "cl_global_variable_array::find_global";

// Names and texts may arrive as null; they are treated as empty, so a null name and an empty name
// mean the same variable.
const char* text_or_empty(const char* text) { return text ? text : ""; }

// A variable that find_global has just created takes its registry value (save types 2 and 5).
void load_created_from_registry(cl_variable_base& variable) {
    if (variable.save_type != 2 && variable.save_type != 5) return;
    // A failed load is only traced. The variable is already in the store with its starting value,
    // and the caller still gets it.
    try {
        variable.load_global();
    } catch (...) {
        cl_trace(__FILE__, __LINE__, array_find_global, TRACE_REPORT)
            .print("Could not load global: %s", variable.name.c_str());
    }
}

// The name check of one type: traced (recorded, not shown) when the first letter does
// not fit.
void check_first_letter(const char* name, const char* accepted, const char* function, const char* format) {
    // The test for an empty name is needed because strchr also finds the terminating zero, which
    // would let an empty name pass. A mismatch never stops the call: the variable is used all the
    // same, with the type its first letter gives.
    char first = text_or_empty(name)[0];
    if (first && strchr(accepted, first)) return;
    cl_trace(__FILE__, __LINE__, function, TRACE_DEBUG_ERROR).print(format, text_or_empty(name));
}

}  // namespace

// The letter b fits too, because integers and bools share the same variable class and can be read
// through either getter.
void check_global_name_int(const char* name) {
    check_first_letter(name, "ib", __func__, "Integer globals should start with 'i': '%s'");
}
void check_global_name_bool(const char* name) {
    check_first_letter(name, "b", __func__, "bool globals should start with 'b': '%s'");
}
void check_global_name_double(const char* name) {
    check_first_letter(name, "r", __func__, "Double globals should start with 'r': %s");
}
void check_global_name_String(const char* name) {
    check_first_letter(name, "s", __func__, "String globals should start with 's': %s");
}
void check_global_name_fpt(const char* name) {
    check_first_letter(name, "p", __func__, "Floating Point globals should start with 'p': %s");
}
void check_global_name_COLORREF(const char* name) {
    check_first_letter(name, "c", __func__, "COLORREF globals should start with 'c': %s");
}

void report_global_not_preset(const char* name) {
    TRACE(TRACE_REPORT, "Global not preset properly: %s", text_or_empty(name));
}

// A missing key gives back default_value, so callers that must tell a missing entry from a stored
// one pass a marker such as ZZZ.
CString read_profile_file_value(const char* section, const char* key, const char* default_value) {
    return get_ini_value(section, key, default_value, "");
}

// The store is built on the first call, which makes it usable from other static initialisers
// whatever order they run in.
cl_global_variable_array& get_global_variables() {
    static cl_global_variable_array store;
    return store;
}

// Room for at least 501 buckets is made up front, so the table need not be rebuilt while the first
// few hundred variables are added.
cl_global_variable_array::cl_global_variable_array() { variables_.rehash(501); }

// Any letter not listed, r and the empty name included, makes a double. Call this only after a
// lookup has failed: an existing entry of that name would be replaced and destroyed, and pointers
// handed out earlier would dangle.
cl_variable_base* cl_global_variable_array::create_global(const char* name, int save_type) {
    name = text_or_empty(name);
    std::unique_ptr<cl_variable_base> variable;
    switch (name[0]) {
        case 'b':
        case 'i': variable = std::make_unique<cl_variable_int>(name, save_type, 0); break;
        case 'c': variable = std::make_unique<cl_variable_COLORREF>(name, save_type, 0); break;
        case 'p': variable = std::make_unique<cl_variable_fpt>(name, save_type, fpt()); break;
        case 's': variable = std::make_unique<cl_variable_string>(name, save_type, ""); break;
        default: variable = std::make_unique<cl_variable_double>(name, save_type); break;
    }
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. The store
    // keeps ownership, so callers must not delete what they get.
    cl_variable_base* created = variable.get();
    variables_[name] = std::move(variable);
    return created;
}

// Returns null for an unknown name and creates nothing, which lets the query methods ask without
// changing the store.
cl_variable_base* cl_global_variable_array::lookup_global(const char* name) const {
    auto found = variables_.find(text_or_empty(name));
    return found == variables_.end() ? nullptr : found->second.get();
}

// Never returns null. A new variable, or one just claimed from the settings file, takes its
// registry value before the caller sees it.
cl_variable_base* cl_global_variable_array::find_global(const char* name, int save_type, bool warn) {
    cl_variable_base* variable = lookup_global(name);
    if (!variable) {
        if (warn && save_type != 1)
            cl_trace(__FILE__, __LINE__, array_find_global, TRACE_REPORT).print("Global not defined: %s", text_or_empty(name));
        variable = create_global(name, save_type);
        load_created_from_registry(*variable);
        return variable;
    }
    // A claimed variable has been put back to its preset and its save type now equals the one
    // asked for, so the comparison below is not needed.
    if (claim_for_user(*variable, save_type)) {
        load_created_from_registry(*variable);
        return variable;
    }
    // Save type 0 makes no demand, so the stored type is not compared.
    if (save_type == 0) return variable;
    int stored = variable->save_type;
    const char* message = nullptr;
    // Types 4 and 5 must match on both sides: asking for 4 when 2 is stored is traced, as is
    // asking for 2 when 4 is stored. Other differences pass silently. The stored save type is kept
    // in each case.
    if ((save_type == 4) != (stored == 4)) message = "OPTION_GLOBAL NOT SET PROPERLY: %s";
    else if ((save_type == 5) != (stored == 5)) message = "OPTION_NON_DATABASE_GLOBAL NOT SET PROPERLY: %s";
    if (message) cl_trace(__FILE__, __LINE__, array_find_global, TRACE_INFO).print(message, variable->name.c_str());
    return variable;
}

// An unknown name also gives 0, so the result alone does not tell it from a variable stored with
// save type 0.
int cl_global_variable_array::get_global_save_type(const char* name) {
    cl_variable_base* variable = lookup_global(name);
    return variable ? variable->save_type : 0;
}

// Only save type 2 counts here, not 5, and a value still held from the settings file does not
// count as the user's.
bool cl_global_variable_array::is_user_setting(const char* name) const {
    cl_variable_base* variable = lookup_global(name);
    return variable && variable->save_type == 2 && !variable->from_settings_file;
}

// Acts once for each value from the settings file: it clears from_settings_file, so the next call
// returns false. On true the variable holds only its preset, and the caller has to load the user's
// value, as find_global does directly and the presets do through created.
bool cl_global_variable_array::claim_for_user(cl_variable_base& variable, int save_type) {
    if (!variable.from_settings_file || (save_type != 2 && save_type != 5)) return false;
    cl_trace(__FILE__, __LINE__, "cl_global_variable_array::claim_for_user", TRACE_REPORT)
        .print("The settings file's value is dropped, the variable is the user's setting: %s", variable.name.c_str());
    variable.from_settings_file = false;
    variable.save_type = save_type;
    // With the flag cleared, save_globals passes over the variable until a setter stores a value.
    variable.set_flag = 0;
    variable.reset_to_preset();
    return true;
}

// A getter that creates a registry variable loads its stored value first, so that the
// save which follows the read never overwrites the registry with an empty value.
cl_variable_base* cl_global_variable_array::find_for_reading(const char* name, bool warn, int save_type) {
    // An existing variable is returned as it is: reading neither claims it for the user nor
    // compares save types.
    if (cl_variable_base* variable = lookup_global(name)) return variable;
    if (warn && save_type != 1) report_global_not_preset(name);
    // The warning is turned off here because the line above has already reported the missing
    // variable.
    return find_global(name, save_type, false);
}

// Reads without saving, as the bool getter does; the getters for text, doubles, points and colours
// call save_global after the read.
int cl_global_variable_array::get_global_int(const char* name, bool warn, int save_type) {
    check_global_name_int(name);
    return find_for_reading(name, warn, save_type)->get_variable_value_int();
}

bool cl_global_variable_array::get_global_bool(const char* name, bool warn, int save_type) {
    check_global_name_bool(name);
    return find_for_reading(name, warn, save_type)->get_variable_value_int() != 0;
}

CString cl_global_variable_array::get_global_String(const char* name, bool warn, int save_type) {
    check_global_name_String(name);
    // An empty name gives empty text before the lookup, so no nameless variable is created.
    if (!*text_or_empty(name)) return CString();
    cl_variable_base* variable = find_for_reading(name, warn, save_type);
    CString value = variable->get_variable_value_String();
    // The value is copied out first, so the caller gets what the variable held before the save.
    variable->save_global();
    return value;
}

// A name that does not exist yet is created with the type of its first letter, so a name starting
// with i is held as an integer even when it is first read here.
double cl_global_variable_array::get_global_double(const char* name, bool warn, int save_type) {
    check_global_name_double(name);
    cl_variable_base* variable = find_for_reading(name, warn, save_type);
    double value = variable->get_variable_value_double();
    variable->save_global();
    return value;
}

fpt cl_global_variable_array::get_global_fpt(const char* name, bool warn, int save_type) {
    check_global_name_fpt(name);
    cl_variable_base* variable = find_for_reading(name, warn, save_type);
    fpt value = variable->get_variable_value_fpt();
    variable->save_global();
    return value;
}

COLORREF cl_global_variable_array::get_global_COLORREF(const char* name, bool warn, int save_type) {
    check_global_name_COLORREF(name);
    cl_variable_base* variable = find_for_reading(name, warn, save_type);
    COLORREF value = variable->get_variable_value_COLORREF();
    variable->save_global();
    return value;
}

// The setters for the other types follow the same steps. find_global comes first because it can
// claim the variable, which resets flag and value; done later, it would wipe out what was just
// stored.
void cl_global_variable_array::set_global_int(const char* name, int value, int save_type) {
    check_global_name_int(name);
    cl_variable_base* variable = find_global(name, save_type, false);
    variable->set_flag = 1;
    variable->set_variable_value_int(value);
    variable->save_global();
}

void cl_global_variable_array::set_global_bool(const char* name, bool value, int save_type) {
    check_global_name_bool(name);
    cl_variable_base* variable = find_global(name, save_type, false);
    variable->set_flag = 1;
    // Stored as 1 or 0, so an integer read of the same name gives those two numbers.
    variable->set_variable_value_int(value ? 1 : 0);
    variable->save_global();
}

void cl_global_variable_array::set_global_String(const char* name, const char* value, int save_type) {
    check_global_name_String(name);
    cl_variable_base* variable = find_global(name, save_type, false);
    variable->set_flag = 1;
    // A null value is stored as empty text.
    variable->set_variable_value_String(text_or_empty(value));
    variable->save_global();
}

void cl_global_variable_array::set_global_double(const char* name, double value, int save_type) {
    check_global_name_double(name);
    cl_variable_base* variable = find_global(name, save_type, false);
    variable->set_flag = 1;
    variable->set_variable_value_double(value);
    variable->save_global();
}

void cl_global_variable_array::set_global_fpt(const char* name, const fpt& value, int save_type) {
    check_global_name_fpt(name);
    cl_variable_base* variable = find_global(name, save_type, false);
    variable->set_flag = 1;
    variable->set_variable_value_fpt(value);
    variable->save_global();
}

void cl_global_variable_array::set_global_COLORREF(const char* name, COLORREF value, int save_type) {
    check_global_name_COLORREF(name);
    cl_variable_base* variable = find_global(name, save_type, false);
    variable->set_flag = 1;
    variable->set_variable_value_COLORREF(value);
    variable->save_global();
}

// Returns the variable to preset and tells through created whether it still needs a first value.
// That is so for a new variable and for a claimed one, which keeps its object, so pointers held
// elsewhere stay valid.
cl_variable_base* cl_global_variable_array::begin_preset(const char* name, int save_type, bool warn, bool& created) {
    cl_variable_base* variable = lookup_global(name);
    // A claimed variable starts again as a new one would: the file's value is gone.
    created = variable == nullptr || claim_for_user(*variable, save_type);
    if (variable) {
        // The latest preset decides the save type, even for a variable that keeps its value.
        variable->set_save_type(save_type);
        return variable;
    }
    if (warn && save_type != 1) report_global_not_preset(name);
    return create_global(name, save_type);
}

// Shared by the integer and bool presets, which differ only in the name check and in how the
// default is given.
void cl_global_variable_array::preset_integer(const char* name, int save_type, int default_value, bool keep_existing,
                                              bool no_zero, bool warn) {
    bool created = false;
    cl_variable_base* variable = begin_preset(name, save_type, warn, created);
    // The preset value is replaced even for an existing variable unless keep_existing is set; the
    // current value is touched only further down, when created is true.
    if (!keep_existing) variable->set_preset_value_int(default_value);
    if (!created) return;
    int value = default_value;
    if (save_type == 2) {
        // -99999 marks a missing registry entry, so a stored -99999 also counts as missing and the
        // profile file is asked next.
        value = GetProfileInt(globals_section, variable->name, -99999);
        if (value == -99999) {
            CString text = read_profile_file_value(globals_section, variable->name, "ZZZ");
            // Text that is not a number becomes 0 through atoi, and the default replaces it only
            // if no_zero is set.
            value = text == "ZZZ" ? default_value : atoi(text);
        }
    }
    // With no_zero a stored 0 counts as no value: a default of 5 then gives 5.
    if (no_zero && value == 0) value = default_value;
    variable->set_variable_value_int(value);
}

void cl_global_variable_array::preset_global_int(const char* name, int save_type, int default_value,
                                                 bool keep_existing, bool no_zero, bool warn, bool force) {
    // A forced preset is a plain set: it overwrites an existing value and saves it, and neither
    // registry nor profile file is asked. The setter checks the name itself, so the check below is
    // for the other path only.
    if (force) return set_global_int(name, default_value, save_type);
    check_global_name_int(name);
    preset_integer(name, save_type, default_value, keep_existing, no_zero, warn);
}

void cl_global_variable_array::preset_global_bool(const char* name, int save_type, bool default_value,
                                                  bool keep_existing, bool no_zero, bool warn, bool force) {
    if (force) return set_global_bool(name, default_value, save_type);
    check_global_name_bool(name);
    preset_integer(name, save_type, default_value ? 1 : 0, keep_existing, no_zero, warn);
}

void cl_global_variable_array::preset_global_String(const char* name, int save_type, const char* default_value,
                                                    bool keep_existing, bool no_zero, bool warn, bool force) {
    // Null becomes empty text before either path uses it, since it is later assigned to a CString.
    default_value = text_or_empty(default_value);
    if (force) return set_global_String(name, default_value, save_type);
    check_global_name_String(name);
    bool created = false;
    cl_variable_base* variable = begin_preset(name, save_type, warn, created);
    if (!keep_existing) variable->set_preset_value_String(default_value);
    if (!created) return;
    CString value = default_value;
    if (save_type == 2) {
        // ZZZ marks a missing entry in both places, so this text itself cannot be kept as a stored
        // value.
        value = GetProfileString(globals_section, variable->name, "ZZZ");
        if (value == "ZZZ") {
            value = read_profile_file_value(globals_section, variable->name, "ZZZ");
            if (value == "ZZZ") value = default_value;
        }
    }
    // For text, no_zero means that a stored empty string gives way to the default.
    if (no_zero && value.IsEmpty()) value = default_value;
    variable->set_variable_value_String(value);
}

void cl_global_variable_array::preset_global_double(const char* name, int save_type, double default_value,
                                                    bool keep_existing, bool no_zero, bool warn, bool force) {
    if (force) return set_global_double(name, default_value, save_type);
    check_global_name_double(name);
    bool created = false;
    cl_variable_base* variable = begin_preset(name, save_type, warn, created);
    if (!keep_existing) variable->set_preset_value_double(default_value);
    if (!created) return;
    double value = default_value;
    std::vector<BYTE> stored;
    // The registry holds a double as its raw bytes, which brings back the exact number without
    // rounding through text. An entry of another size is ignored and the default stays; the
    // profile file is asked only if there is no entry at all.
    if (save_type == 2 && GetProfileBinary(globals_section, variable->name, stored)) {
        if (stored.size() == sizeof value) memcpy(&value, stored.data(), sizeof value);
    } else if (save_type == 2) {
        CString text = read_profile_file_value(globals_section, variable->name, "ZZZ");
        // The profile file holds the number as text, and text that atof cannot read gives 0.
        if (text != "ZZZ") value = atof(text);
    }
    if (no_zero && value == 0.0) value = default_value;
    variable->set_variable_value_double(value);
}

void cl_global_variable_array::preset_global_COLORREF(const char* name, int save_type, COLORREF default_value,
                                                      bool keep_existing, bool no_zero, bool warn, bool force) {
    if (force) return set_global_COLORREF(name, default_value, save_type);
    check_global_name_COLORREF(name);
    bool created = false;
    cl_variable_base* variable = begin_preset(name, save_type, warn, created);
    if (!keep_existing) variable->set_preset_value_COLORREF(default_value);
    if (!created) return;
    // Colours are kept as text in both registry and profile file, so the default is turned into
    // the same form and one call at the end converts whichever text was chosen.
    CString default_text = COLORREF_to_CString(default_value);
    CString value = default_text;
    if (save_type == 2) {
        // The registry uses xxx as its marker for a missing entry, the profile file ZZZ; each is
        // compared with its own.
        value = GetProfileString(globals_section, variable->name, "xxx");
        if (value == "xxx") {
            value = read_profile_file_value(globals_section, variable->name, "ZZZ");
            if (value == "ZZZ") value = default_text;
        }
    }
    variable->set_variable_value_String(value);
}

// Writes again what the setters have marked. Variables that only have a preset or loaded value,
// with set_flag not 1, are left out, and so are save types 1, 3, 4 and 7 even when they were set.
void cl_global_variable_array::save_globals() {
    for (auto& entry : variables_) {
        cl_variable_base& variable = *entry.second;
        int type = variable.save_type;
        if (variable.set_flag == 1 && type != 1 && type != 3 && type != 4 && type != 7) variable.save_global();
    }
}

// The table keeps no useful order, so the names are copied and sorted. The caller's vector is
// emptied first and owns its copies, which stay valid when the store changes later.
void cl_global_variable_array::get_sorted_global_names(std::vector<CString>& names) const {
    names.clear();
    for (const auto& entry : variables_) names.push_back(CString(entry.first));
    std::sort(names.begin(), names.end());
}
