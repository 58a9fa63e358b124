/*
 * Fills the application's one report model step by step and maps column type names to codes and
 * back. start_report empties the model and add_report_column appends columns. A row is then built
 * in the application's current_row by start_report_row and add_report_cell, until add_report_row
 * copies it into the rows. The steps share that one working row, so they must run in this order.
 */
#include "reports/report_model.h"

#include "core/trace.h"
#include "reports/quimbelorn_app.h"

namespace {

struct report_type {
    const char* name;
    int code;
};
const report_type report_types[] = {{"Text", 0}, {"Currency", 2}, {"Numeric", 3}, {"Database", 4}, {"Boolean", 5}};

}  // namespace

int report_type_code(const char* type_name) {
    CString name = type_name;
    for (const report_type& type : report_types)
        if (name == type.name) return type.code;
    return 1;
}

// Not a full inverse of report_type_code: an unknown name becomes 1, and 1 comes back as "Text",
// whose own code is 0.
CString report_type_name(int code) {
    for (const report_type& type : report_types)
        if (code == type.code) return type.name;
    return "Text";
}

cl_kvreports_data::~cl_kvreports_data() {
    rows.clear();
    row_pointers.clear();
    columns.clear();
}

void start_report(int column_count) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    app.report_column_count = column_count;
    app.report.columns.clear();
    app.report.rows.clear();
    app.report.row_pointers.clear();
    app.current_row.owner = &app.report;
}

void add_report_column(const char* name, const char* title, const char* type_name, int decimals, int min_width,
                       const CString& total_flag, const char* alignment) {
    cl_kvreports_field column;
    column.name = name;
    column.title = title;
    if (column.title.Find("XXX") >= 0) TRACE(TRACE_INFO, "STITLE: %s", column.title.c_str());
    column.decimals = decimals;
    column.min_width = min_width;
    column.switch_1 = true;
    column.switch_2 = true;
    column.total_flag = total_flag;
    column.alignment = alignment;
    column.type_code = report_type_code(type_name);
    get_quimbelorn_app().report.columns.push_back(column);
}

void start_report_row() {
    cl_kvreports_record& row = get_quimbelorn_app().current_row;
    row.value = 0.0;
    row.cells.clear();
}

void add_report_cell(const CString& value) {
    static const char blank_entity[] = "&nbsp;";
    const int entity_length = int(sizeof blank_entity - 1);
    CString text = value;
    text.Trim();
    // At most one entity goes from each end, so a cell holding only "&nbsp;" is stored empty.
    if (text.Left(entity_length) == blank_entity) text = text.Mid(entity_length);
    if (text.Right(entity_length) == blank_entity) text = text.Left(text.GetLength() - entity_length);
    get_quimbelorn_app().current_row.cells.push_back(text);
}

void add_report_row() {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    std::vector<CString>& cells = app.current_row.cells;
    // Short rows are padded with empty cells: two cells in a three-column report gain a third.
    // Longer rows keep their extra cells.
    if (int(cells.size()) < app.report_column_count) cells.resize(size_t(app.report_column_count));
    app.report.rows.push_back(app.current_row);
}
