// The product's Ruby methods for the project identity and the report model.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_model.h"

namespace {

VALUE dll_call_set_client(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_set_client), [&] {
        set_client_identity();
        return Qtrue;
    });
}

VALUE dll_call_start_report(VALUE, VALUE column_count) {
    return dll_frame(PRODUCT_PLACE(dll_call_start_report), [&] {
        start_report(cl_ruby::value_to_int(column_count));
        return Qtrue;
    });
}

VALUE dll_call_add_attribute_field(VALUE, VALUE name, VALUE title, VALUE type_name, VALUE decimals, VALUE min_width,
                                   VALUE total_flag, VALUE alignment) {
    return dll_frame(PRODUCT_PLACE(dll_call_add_attribute_field), [&] {
        CString name_text = cl_ruby::value_to_charp(name);
        CString title_text = cl_ruby::value_to_charp(title);
        CString type_text = cl_ruby::value_to_charp(type_name);
        int decimal_count = cl_ruby::value_to_int(decimals);
        int width = cl_ruby::value_to_int(min_width);
        CString total_text = cl_ruby::value_to_CString(total_flag);
        CString alignment_text = cl_ruby::value_to_charp(alignment);
        add_report_column(name_text, title_text, type_text, decimal_count, width, total_text, alignment_text);
        return Qtrue;
    });
}

VALUE dll_call_start_report_row(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_start_report_row), [&] {
        start_report_row();
        return Qtrue;
    });
}

VALUE dll_call_add_attribute_field_to_report_row(VALUE, VALUE value) {
    return dll_frame(PRODUCT_PLACE(dll_call_add_attribute_field_to_report_row), [&] {
        add_report_cell(cl_ruby::value_to_charp(value));
        return Qtrue;
    });
}

VALUE dll_call_add_report_row(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_add_report_row), [&] {
        add_report_row();
        return Qtrue;
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_set_client, dll_call_set_client);
REGISTER_DLL_METHOD(dll_call_start_report, dll_call_start_report);
REGISTER_DLL_METHOD(dll_call_add_attribute_field, dll_call_add_attribute_field);
REGISTER_DLL_METHOD(dll_call_start_report_row, dll_call_start_report_row);
REGISTER_DLL_METHOD(dll_call_add_attribute_field_to_report_row, dll_call_add_attribute_field_to_report_row);
REGISTER_DLL_METHOD(dll_call_add_report_row, dll_call_add_report_row);
