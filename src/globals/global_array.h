// The global variable store: one process-wide map from name to typed variable.
#pragma once

#include "core/fpt.h"
#include "platform/cstring.h"
#include "platform/win_types.h"

class cl_global_variable_array {
public:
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

    int get_global_save_type(const char* name);
};

// The store.
cl_global_variable_array& get_global_variables();
