// The report model: the columns and rows that the scripts send before a report is
// made. It is a store; the report itself is made from other sources.
#pragma once

#include <vector>

#include "platform/cstring.h"

// One column of a report.
struct cl_kvreports_field {
    bool switch_1 = false;
    bool switch_2 = false;
    CString total_flag = "n";
    CString alignment = "left";
    int type_code = 0;
    CString name;
    CString title;
    int decimals = -1;
    int min_width = 0;
    CString text_1;
    CString text_2;
    CString text_3;
    double amount = 0.0;
};

// The column type code of a type name: "Text" 0, "Currency" 2, "Numeric" 3,
// "Database" 4, "Boolean" 5, anything else 1.
int report_type_code(const char* type_name);
// The type name of a column type code; "Text" for the codes of other names.
CString report_type_name(int code);

class cl_kvreports_data;

// One row of a report.
struct cl_kvreports_record {
    cl_kvreports_data* owner = nullptr;
    double value = 0.0;
    std::vector<CString> cells;
};

class cl_kvreports_data {
public:
    virtual ~cl_kvreports_data();

    std::vector<cl_kvreports_field> columns;
    std::vector<cl_kvreports_record> rows;
    std::vector<cl_kvreports_record*> row_pointers;
    int first_marker = -1;
    int second_marker = -1;
};

// The steps the scripts take to fill the application's report model.
void start_report(int column_count);
void add_report_column(const char* name, const char* title, const char* type_name, int decimals, int min_width,
                       const CString& total_flag, const char* alignment);
void start_report_row();
void add_report_cell(const CString& value);
void add_report_row();
