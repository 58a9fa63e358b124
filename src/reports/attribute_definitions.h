// Attribute definitions: what the product lists, edits and reports of the model's
// components, and the attribute file (".qba") a list is saved in and merged from.
#pragma once

#include <vector>

#include "bridge/ruby_compat.h"
#include "platform/cstring.h"

class cl_input_file;
class cl_output_file;

// Format codes of a definition's format text.
enum attribute_format_code { FORMAT_TEXT = 0, FORMAT_NUMERIC, FORMAT_DATABASE, FORMAT_CURRENCY, FORMAT_BOOLEAN };

class cl_report_field {
public:
    explicit cl_report_field(const char* name = "");

    int get_format_code() const;
    void set_format_from_code(int code);
    bool is_right_aligned() const;
    void set_alignment_from_code(int code);
    bool is_viewed_edited_or_reported() const { return allow_view || allow_edit || allow_report; }

    void save_to_file(cl_output_file& file) const;
    void load_from_file(cl_input_file& file);

    void put_to_add_attr_globals() const;
    void preset_add_attr_globals() const;
    void get_from_add_attr_globals();

    void copy_to_ruby_object(VALUE object) const;

    CString sname;
    int ipos = -1;
    bool suppress_from_report = false;
    bool allow_report = false;
    bool allow_view = false;
    bool allow_edit = false;
    CString stitle;
    CString alignment = "left";
    CString sformat = "Text";
    int idecimals = -1;
    int imin_width = 0;
    bool show_total = false;
    bool blank_if_zero = false;
    CString extend_from;
    bool do_substitutions = false;
    bool on_instance = false;
    bool skip_if = false;
    bool no_drill = false;
    bool is_list = false;
    CString calculation;
    CString list_in;
    bool skip_for_sorting = false;
    bool multi_line = false;
};

// Whether a definition that is neither viewed, edited nor reported is still kept in
// files and in the model: only the built-in attributes are.
bool is_kept_definition(const cl_report_field& field);

class cl_report_data {
public:
    bool save_report_data_to_file(const char* path) const;
    // Merges the file into the list; false when it could not be opened.
    bool load_report_data_from_file(const char* path);
    cl_report_field* find(const char* name);

    std::vector<cl_report_field> fields;
    int insert_after = 0;
};

// Which definitions add_report_fields_to_ruby_array copies.
enum attribute_selection {
    SELECT_ALL = 0,
    SELECT_REPORT_ORDER = 1,
    SELECT_EDIT = 2,
    SELECT_VIEW = 3,
    SELECT_INSTANCE = 4
};

// The indexes of the reported definitions of a list, in report order: by position, with
// the unpositioned ones last in list order.
std::vector<int> sorted_report_field_indexes(const cl_report_data& list, bool include_suppressed);

attribute_selection attribute_selection_of(const char* text);
void add_report_fields_to_ruby_array(const cl_report_data& list, VALUE array, attribute_selection selection);
