#include "globals/global_array.h"

#include <map>
#include <string>

namespace {

struct variable {
    int save_type = 0;
    int int_value = 0;
    double double_value = 0.0;
    CString text;
    fpt point;
    COLORREF colour = 0;
};

std::map<std::string, variable>& variables() {
    static std::map<std::string, variable> map;
    return map;
}

variable& find(const char* name, int save_type) {
    auto [it, created] = variables().try_emplace(name ? name : "");
    if (created) it->second.save_type = save_type;
    return it->second;
}

}  // namespace

cl_global_variable_array& get_global_variables() {
    static cl_global_variable_array store;
    return store;
}

int cl_global_variable_array::get_global_int(const char* name, bool, int save_type) {
    return find(name, save_type).int_value;
}
bool cl_global_variable_array::get_global_bool(const char* name, bool, int save_type) {
    return find(name, save_type).int_value != 0;
}
CString cl_global_variable_array::get_global_String(const char* name, bool, int save_type) {
    return name && *name ? find(name, save_type).text : CString();
}
double cl_global_variable_array::get_global_double(const char* name, bool, int save_type) {
    return find(name, save_type).double_value;
}
fpt cl_global_variable_array::get_global_fpt(const char* name, bool, int save_type) {
    return find(name, save_type).point;
}
COLORREF cl_global_variable_array::get_global_COLORREF(const char* name, bool, int save_type) {
    return find(name, save_type).colour;
}
void cl_global_variable_array::set_global_int(const char* name, int value, int save_type) {
    find(name, save_type).int_value = value;
}
void cl_global_variable_array::set_global_bool(const char* name, bool value, int save_type) {
    find(name, save_type).int_value = value ? 1 : 0;
}
void cl_global_variable_array::set_global_String(const char* name, const char* value, int save_type) {
    find(name, save_type).text = value;
}
void cl_global_variable_array::set_global_double(const char* name, double value, int save_type) {
    find(name, save_type).double_value = value;
}
void cl_global_variable_array::set_global_fpt(const char* name, const fpt& value, int save_type) {
    find(name, save_type).point = value;
}
void cl_global_variable_array::set_global_COLORREF(const char* name, COLORREF value, int save_type) {
    find(name, save_type).colour = value & 0xffffff;
}
int cl_global_variable_array::get_global_save_type(const char* name) {
    auto it = variables().find(name ? name : "");
    return it == variables().end() ? 0 : it->second.save_type;
}
