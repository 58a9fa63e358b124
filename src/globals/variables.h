// One named, typed variable of the store: its value, its preset and its save type.
// Every variable can be read and written in each of the five representations (int,
// text, double, point, colour); each class converts in its own way, and a
// representation a class does not hold is ignored on write and reads as empty.
#pragma once

#include "core/fpt.h"
#include "platform/cstring.h"
#include "platform/win_types.h"

// The data kinds of variables, as the dialog language numbers them.
enum data_type : int {
    DATA_TYPE_UNKNOWN = 0,
    DATA_TYPE_int = 1,
    DATA_TYPE_String = 2,
    DATA_TYPE_double = 3,
    DATA_TYPE_fpt = 4,
    DATA_TYPE_COLORREF = 5,
};

class cl_variable_base {
public:
    cl_variable_base(const char* name, int save_type, int kind);
    cl_variable_base(const cl_variable_base&) = delete;
    cl_variable_base& operator=(const cl_variable_base&) = delete;
    virtual ~cl_variable_base() = default;

    virtual int get_variable_value_int() { return 0; }
    virtual CString get_variable_value_String() { return CString(); }
    virtual double get_variable_value_double() { return 0.0; }
    virtual fpt get_variable_value_fpt() { return fpt(); }
    virtual COLORREF get_variable_value_COLORREF() { return 0; }

    virtual void set_variable_value_int(int) {}
    virtual void set_variable_value_String(const char*) {}
    virtual void set_variable_value_double(double) {}
    virtual void set_variable_value_fpt(const fpt&) {}
    virtual void set_variable_value_COLORREF(COLORREF) {}

    virtual void set_preset_value_int(int) {}
    virtual void set_preset_value_String(const char*) {}
    virtual void set_preset_value_double(double) {}
    virtual void set_preset_value_fpt(const fpt&) {}
    virtual void set_preset_value_COLORREF(COLORREF) {}

    // The registry profile, section "Globals", under the variable's name. Saving
    // writes only variables of save type 2; loading reads whatever the save type.
    virtual void save_global() = 0;
    virtual void load_global() = 0;
    virtual void reset_to_preset() = 0;

    // Applies only the requests 3, 4 and 5.
    void set_save_type(int requested);
    // The name without its prefix up to the first "_", blanks for "_", a capital first
    // letter; derived once and kept.
    const CString& get_keyword();

    CString keyword;
    const CString name;
    const int kind;
    int save_type;
    BYTE set_flag = 0;
    // Created by a settings file: project data, never the user's setting, until a preset
    // or set of save type 2 or 5 claims the variable for the user.
    bool from_settings_file = false;
};

class cl_variable_int : public cl_variable_base {
public:
    cl_variable_int(const char* name, int save_type, int initial);
    int get_variable_value_int() override { return value; }
    CString get_variable_value_String() override;
    double get_variable_value_double() override { return value; }
    void set_variable_value_int(int v) override { value = v; }
    void set_variable_value_String(const char* text) override;
    void set_variable_value_double(double v) override;
    void set_preset_value_int(int v) override { preset = v; }
    void save_global() override;
    void load_global() override;
    void reset_to_preset() override { value = preset; }

    int value;
    int preset;
};

class cl_variable_string : public cl_variable_base {
public:
    cl_variable_string(const char* name, int save_type, const char* initial);
    int get_variable_value_int() override;
    CString get_variable_value_String() override { return value; }
    double get_variable_value_double() override;
    void set_variable_value_int(int v) override;
    void set_variable_value_String(const char* text) override { value = text; }
    void set_variable_value_double(double v) override;
    void set_preset_value_String(const char* text) override { preset = text; }
    void save_global() override;
    void load_global() override;
    void reset_to_preset() override { value = preset; }

    CString value;
    CString preset;
};

class cl_variable_double : public cl_variable_base {
public:
    cl_variable_double(const char* name, int save_type);
    int get_variable_value_int() override;
    CString get_variable_value_String() override;
    double get_variable_value_double() override { return value; }
    void set_variable_value_int(int v) override { value = v; }
    void set_variable_value_String(const char* text) override;
    void set_variable_value_double(double v) override { value = v; }
    void set_preset_value_double(double v) override { preset = v; }
    void save_global() override;
    void load_global() override;
    void reset_to_preset() override { value = preset; }

    double value = 0.0;
    double preset = 0.0;
};

class cl_variable_COLORREF : public cl_variable_base {
public:
    cl_variable_COLORREF(const char* name, int save_type, COLORREF initial);
    int get_variable_value_int() override { return int(value); }
    COLORREF get_variable_value_COLORREF() override { return value & 0xffffff; }
    void set_variable_value_int(int v) override { value = COLORREF(v); }
    void set_variable_value_String(const char* text) override;
    void set_variable_value_COLORREF(COLORREF v) override { value = v & 0xffffff; }
    void set_preset_value_COLORREF(COLORREF v) override { preset = v; }
    void save_global() override;
    void load_global() override;
    void reset_to_preset() override { value = preset; }

    COLORREF value;
    COLORREF preset = 0;
};

class cl_variable_fpt : public cl_variable_base {
public:
    cl_variable_fpt(const char* name, int save_type, const fpt& initial);
    CString get_variable_value_String() override;
    fpt get_variable_value_fpt() override { return value; }
    void set_variable_value_String(const char* text) override;
    void set_variable_value_fpt(const fpt& v) override { value = v; }
    void save_global() override;
    void load_global() override;
    void reset_to_preset() override;

    fpt value;
    fpt preset;
};

// "#rrggbb" in lower case, red first.
CString COLORREF_to_CString(COLORREF colour);

// A double to a 32-bit int, rounded as floor(value + 0.49999) or truncated toward zero;
// values beyond the int range give its nearest end, a NaN gives 0.
int double_to_int_rounded(double value);
int double_to_int_truncated(double value);
// A number text read as unsigned base-10 (as 32-bit strtoul) and kept as signed 32 bits.
int text_to_int_unsigned(const char* text);
