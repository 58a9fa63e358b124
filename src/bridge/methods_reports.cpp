// The product's Ruby methods for the project identity, the report model, the attribute
// definitions and the report.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "core/folders.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "globals/settings_file.h"
#include "reports/attribute_definitions.h"
#include "reports/define_attributes_dlg.h"
#include "reports/edit_attributes_dlg.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_model.h"

namespace {

// Lets scripts build a report piece by piece, read and edit attribute definitions, and load
// project defaults. The report calls carry state from one to the next and need an order: start the
// report, add the columns, then for each row start it, add its cells and append it, and finally
// create the report. The methods convert the Ruby values and pass them to the report model or to
// the application object, which reaches the definitions held in the SketchUp model. The two dialog
// methods are modal and hold the script until the user closes them.
VALUE dll_call_set_client(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_set_client), [&] {
        // The variables are copied at this moment, so a script must set them first and call again
        // after changing them.
        set_client_identity();
        return Qtrue;
    });
}

VALUE dll_call_start_report(VALUE, VALUE column_count) {
    return dll_frame(PRODUCT_PLACE(dll_call_start_report), [&] {
        // The number given here sets the width to which rows are later filled up, so it should
        // equal the number of columns added afterwards.
        start_report(cl_ruby::value_to_int(column_count));
        return Qtrue;
    });
}

VALUE dll_call_add_attribute_field(VALUE, VALUE name, VALUE title, VALUE type_name, VALUE decimals, VALUE min_width,
                                   VALUE total_flag, VALUE alignment) {
    return dll_frame(PRODUCT_PLACE(dll_call_add_attribute_field), [&] {
        // Each text goes into its own CString at once, because value_to_charp may return a buffer
        // that the next number conversion overwrites. Name, title and type may all be numbers, and
        // kept as bare pointers they could all show the last one.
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
        // Call this before the first cell of each row; cells go to whichever row is current.
        start_report_row();
        return Qtrue;
    });
}

VALUE dll_call_add_attribute_field_to_report_row(VALUE, VALUE value) {
    return dll_frame(PRODUCT_PLACE(dll_call_add_attribute_field_to_report_row), [&] {
        // The pointer is handed over directly, with no other conversion in between that could
        // overwrite it. A cell given as "&nbsp;12&nbsp;" is stored as "12".
        add_report_cell(cl_ruby::value_to_charp(value));
        return Qtrue;
    });
}

VALUE dll_call_add_report_row(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_add_report_row), [&] {
        // Until this call the row is not part of the report. With 4 columns and 2 cells fed, two
        // empty cells are added at the end, so a skipped cell in the middle must be fed as an
        // empty text to keep the later ones in place.
        add_report_row();
        return Qtrue;
    });
}

VALUE dll_call_quimb_get_attribute_settings(VALUE, VALUE array, VALUE selection) {
    return dll_frame(PRODUCT_PLACE(dll_call_quimb_get_attribute_settings), [&] {
        // Checked before the definitions are read, so a wrong argument fails without any work
        // done.
        cl_ruby::require_array(array);
        CString selection_text = cl_ruby::value_to_charp(selection);
        TRACE(TRACE_INFO, "dll_call_quimb_get_attribute_settings: %s", selection_text.c_str());
        // A fresh local list filled from the active model for this call. The script's array is not
        // emptied, so passing the same one twice leaves each attribute in it twice.
        cl_report_data list;
        get_quimbelorn_app().fill_report_fields_array(list);
        // A text that matches no keyword is not an error: a misspelt "edti" quietly selects the
        // reported attributes.
        add_report_fields_to_ruby_array(list, array, attribute_selection_of(selection_text));
        return Qtrue;
    });
}

// Merges the project's default attribute file into the definitions the model holds.
void load_default_attributes(const CString& path) {
    TRACE(TRACE_INFO, "Get default attributes: %s", path.c_str());
    cl_quimbelorn_app& app = get_quimbelorn_app();
    // Rebuilding comes first so that the file is merged into the model's current definitions and
    // not into an outdated list. The reference matters as well: the merge changes the
    // application's own list, where a copy would leave that one unmerged.
    cl_report_data& list = app.rebuild_attribute_list();
    list.load_report_data_from_file(path);
    // Writes the merged list back to the model; without this the defaults would exist only in
    // memory and be lost at the next rebuild.
    app.save_report_fields_in_sketchup(list);
}

VALUE dll_call_load_default_settings(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_load_default_settings), [&] {
        // Both file names hang on this variable: "C:/Work" gives "C:/Work/Attributes/default.qba"
        // and "C:/Work/Settings/default.qbs".
        CString project_folder = get_global_variables().get_global_String("scomm_project_folder", true, 0);
        CString attribute_path = project_folder + "/Attributes/default.qba";
        CString settings_path = project_folder + "/Settings/default.qbs";
        // The attribute file is optional and has no influence on the result.
        if (does_file_exist(attribute_path, "", true)) load_default_attributes(attribute_path);
        // False speaks of the settings file alone; the attributes may already have been merged and
        // saved by then.
        if (!does_file_exist(settings_path, "", true)) return Qfalse;
        TRACE(TRACE_INFO, "Get default settings: %s", settings_path.c_str());
        read_quimb_settings(settings_path);
        return Qtrue;
    });
}

VALUE dll_call_create_report(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_create_report), [&] {
        // The nil below is returned whether or not a report came about. Even after a good start
        // the PDF may not exist yet, because the converter is still running.
        get_quimbelorn_app().report.make_report();
        return Qnil;
    });
}

VALUE dll_call_quimb_edit_attributes(VALUE, VALUE mode) {
    return dll_frame(PRODUCT_PLACE(dll_call_quimb_edit_attributes), [&] {
        CWnd* parent = get_quimbelorn_app().get_sketchup_window();
        int mode_number = cl_ruby::value_to_int(mode);
        // The dialog file has to be written before the dialog is constructed, since its controls
        // follow the current attribute definitions. On -1 the method gives nil, which a script can
        // tell from the false of a Cancel only by testing for nil explicitly.
        if (save_temp_attr_edit_dialog_file("tmp_edit_attributes", mode_number) == -1) return Qnil;
        cl_kv_edit_attributes_dlg dialog(parent);
        // Only IDCANCEL counts as false; any other end of the dialog gives true.
        return dialog.DoModal() == IDCANCEL ? Qfalse : Qtrue;
    });
}

VALUE dll_call_quimb_define_attributes(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_quimb_define_attributes), [&] {
        cl_define_attributes_dlg dialog(get_quimbelorn_app().get_sketchup_window());
        // The dialog's result is dropped, so true says nothing about whether the user changed a
        // definition.
        dialog.DoModal();
        return Qtrue;
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_set_client, dll_call_set_client, "", "`true`",
                    "Shows the project's identity instead of the product's in the error dialog and the support mail: "
                    "copies the text variables `skvreports_project_title`, `skvreports_author`, "
                    "`skvreports_project_url`, `skvreports_project_copyright`, `skvreports_support_email_name` and "
                    "`skvreports_support_email_address`.");
REGISTER_DLL_METHOD(dll_call_start_report, dll_call_start_report, "columns", "`true`",
                    "Starts a new report model with that many columns, emptying the columns and rows of the last.");
// The seven names follow the order of the function's parameters, and a script must pass all of
// them.
REGISTER_DLL_METHOD(dll_call_add_attribute_field, dll_call_add_attribute_field,
                    "name, title, type, decimals, min_width, total, alignment", "`true`",
                    "Appends a column to the report's table: `name` names the attribute definition that describes "
                    "it to the converter, `title` heads it. `type` is \"Text\", \"Currency\", \"Numeric\", "
                    "\"Database\" or \"Boolean\" (exactly). When no definition has the name, \"Numeric\" and "
                    "\"Database\" columns, and others whose `alignment` is \"Right\" (exactly), are right-aligned, "
                    "and a `min_width` above 0 sets the column's width.");
REGISTER_DLL_METHOD(dll_call_start_report_row, dll_call_start_report_row, "", "`true`", "Starts a new, empty row.");
REGISTER_DLL_METHOD(dll_call_add_attribute_field_to_report_row, dll_call_add_attribute_field_to_report_row, "value",
                    "`true`",
                    "Appends a cell to the current row: its text, trimmed, with one leading and one trailing "
                    "\"&nbsp;\" removed.");
REGISTER_DLL_METHOD(dll_call_add_report_row, dll_call_add_report_row, "", "`true`",
                    "Appends the current row to the report, filled up with empty cells to the column count.");
REGISTER_DLL_METHOD(dll_call_quimb_get_attribute_settings, dll_call_quimb_get_attribute_settings, "array, selection",
                    "`true`",
                    "Appends a new `Quimbelorn::CL_quimb_attribute` object for each attribute definition of the "
                    "active model that `selection` picks: \"all\" those shown anywhere, \"edit\" the editable or "
                    "viewable, \"view\" the viewable, \"instance\" the editable or viewable kept on component "
                    "instances, any other text the reported ones in report order. `array` must be an Array (a "
                    "TypeError otherwise); the scripts must define the class with a writer per member.");
REGISTER_DLL_METHOD(dll_call_load_default_settings, dll_call_load_default_settings, "",
                    "`true` when the default settings file was read, else `false`",
                    "Merges `<scomm_project_folder>/Attributes/default.qba` into the model's attribute definitions and "
                    "reads the settings file `<scomm_project_folder>/Settings/default.qbs`, when they exist.");
REGISTER_DLL_METHOD(dll_call_create_report, dll_call_create_report, "", "`nil`",
                    "Makes the report: writes the RTF skeleton, the converter's key file and a batch file in the "
                    "temporary folder and starts the converter `<application folder>/RTF2PDF/rtf2pdf.exe`, which "
                    "goes on after the call returns. Stops with an error in the error dialog when the report folder, "
                    "a report template or the converter is missing (see docs/reports.md).");
REGISTER_DLL_METHOD(dll_call_quimb_edit_attributes, dll_call_quimb_edit_attributes, "mode",
                    "`true` after OK, `false` after Cancel, `nil` when its dialog file could not be written",
                    "Opens the edit attributes dialog: one control per attribute definition, bound to variables "
                    "named after the attributes. `mode` 2 or 3 shows only attributes kept on component instances; "
                    "1 marks those with (*).");
REGISTER_DLL_METHOD(dll_call_quimb_define_attributes, dll_call_quimb_define_attributes, "", "`true`",
                    "Opens the define attributes dialog, where the user adds, edits, deletes, loads and saves the "
                    "attribute definitions of the active model.");
