// The service methods for the scripts: folders, commands, file checks, CSV quoting
// and UUIDs.
#include <map>
#include <uuid/uuid.h>

#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "core/application_data.h"
#include "core/folders.h"
#include "core/launching.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "platform/processes.h"

namespace {

VALUE text_value(const CString& text) { return cl_ruby::CString_to_value(text); }

// The call-count table: nothing adds to it, so it stays empty.
std::map<CString, int>& call_counts() {
    static std::map<CString, int> counts;
    return counts;
}

VALUE dll_call_dump_calls(VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_dump_calls), [] {
        for (const auto& entry : call_counts()) TRACE(TRACE_INFO, "key: '%s' count: %d", entry.first.c_str(), entry.second);
        return Qtrue;
    });
}

// Starts a command line in a folder; waits up to a minute when asked.
bool execute_command(const CString& folder, const CString& command, int show, int wait) {
    TRACE(TRACE_REPORT, "execute_command: %s %s %d %d", folder.c_str(), command.c_str(), show, wait);
    if (command.GetLength() > 1023) {
        TRACE(TRACE_DEBUG_ERROR, "Cannot execute command: %s %s %d %d", folder.c_str(), command.c_str(), show, wait);
        return false;
    }
    if (!folder.IsEmpty() && chdir(folder) != 0) TRACE(TRACE_REPORT, "Cannot change to folder: %s", folder.c_str());
    process_handle process;
    if (!start_process(split_command_line(command), process)) {
        TRACE(TRACE_DEBUG_ERROR, "Cannot execute command: %s %s %d %d", folder.c_str(), command.c_str(), show, wait);
        return false;
    }
    if (wait) wait_for_process(process, 60000);
    return true;
}

VALUE dll_call_execute_command(VALUE, VALUE folder, VALUE command, VALUE show, VALUE wait) {
    return dll_frame(SEXT_PLACE(dll_call_execute_command), [&] {
        CString folder_text = cl_ruby::value_to_CString(folder);
        CString command_text = cl_ruby::value_to_CString(command);
        int show_mode = cl_ruby::value_to_int(show);
        int wait_flag = cl_ruby::value_to_int(wait);
        CString batch = format_text("%s%s_debug.bat", get_temporary_directory().c_str(), get_product_name().c_str());
        cl_output_file file;
        if (file.open(batch, true)) {
            file.WriteString("rem - run this batch file if requested by customer support\n");
            file.WriteString(command_text + "\n");
            file.Close();
            TRACE(TRACE_REPORT, "BATCH FILE: '%s'", batch.c_str());
        }
        return cl_ruby::bool_to_value(execute_command(folder_text, command_text, show_mode, wait_flag));
    });
}

VALUE dll_call_check_file_for_write(VALUE, VALUE path, VALUE ask_overwrite, VALUE retry, VALUE show_messages) {
    return dll_frame(SEXT_PLACE(dll_call_check_file_for_write), [&] {
        bool ok = check_file_for_write(cl_ruby::value_to_CString(path), "ruby file", ask_overwrite != Qfalse,
                                       retry != Qfalse, show_messages == Qfalse);
        return cl_ruby::bool_to_value(ok);
    });
}

// A text as one CSV field: quoted when it holds the separator, a line break or a
// quote, or begins or ends with a blank; quotes inside are doubled.
CString to_csv(const CString& text, const CString& separator) {
    CString field = text;
    bool quote = separator.IsEmpty() || field.Find(separator) >= 0 || field.Find('\n') >= 0 || field.Find('\r') >= 0 ||
                 (!field.IsEmpty() && (field[0] == ' ' || field.Right(1) == " "));
    if (field.Replace("\"", "\"\"") > 0) quote = true;
    return quote ? format_text("\"%s\"", field.c_str()) : field;
}

VALUE dll_call_to_csv(VALUE, VALUE text, VALUE separator) {
    return dll_frame(SEXT_PLACE(dll_call_to_csv), [&] {
        return text_value(to_csv(cl_ruby::value_to_CString(text), cl_ruby::value_to_CString(separator)));
    });
}

VALUE dll_call_get_uuid(VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_get_uuid), [] {
        uuid_t id;
        uuid_generate(id);
        char text[37];
        uuid_unparse_lower(id, text);
        return text_value(text);
    });
}

template <CString (*folder)()>
VALUE folder_method(const dll_place& place) {
    return dll_frame(place, [] { return text_value(folder()); });
}

VALUE dll_call_get_exe_folder(VALUE) { return folder_method<get_module_folder>(SEXT_PLACE(dll_call_get_exe_folder)); }
VALUE dll_call_get_user_folder(VALUE) { return folder_method<get_user_folder>(SEXT_PLACE(dll_call_get_user_folder)); }
VALUE dll_call_get_my_documents_folder(VALUE) {
    return folder_method<get_my_documents_folder>(SEXT_PLACE(dll_call_get_my_documents_folder));
}
VALUE dll_call_get_project_folder(VALUE) {
    return folder_method<get_project_folder>(SEXT_PLACE(dll_call_get_project_folder));
}
VALUE dll_call_get_user_app_data_folder(VALUE) {
    return folder_method<get_user_app_data_folder>(SEXT_PLACE(dll_call_get_user_app_data_folder));
}
VALUE dll_call_get_install_folder(VALUE) {
    return folder_method<get_install_folder>(SEXT_PLACE(dll_call_get_install_folder));
}
VALUE dll_call_get_kvs_user_folder(VALUE) {
    return folder_method<get_kvs_user_folder>(SEXT_PLACE(dll_call_get_kvs_user_folder));
}
VALUE dll_call_get_program_files(VALUE) {
    return folder_method<get_program_files>(SEXT_PLACE(dll_call_get_program_files));
}

VALUE dll_call_get_report_folder(VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_get_report_folder), [] {
        CString folder = get_report_folder();
        return folder.IsEmpty() ? Qnil : text_value(folder);
    });
}

VALUE dll_call_get_install_target_dir(VALUE, VALUE company, VALUE product) {
    return dll_frame(SEXT_PLACE(dll_call_get_install_target_dir), [&] {
        return text_value(get_install_target_dir(cl_ruby::value_to_CString(company), cl_ruby::value_to_CString(product)));
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_dump_calls, dll_call_dump_calls);
REGISTER_DLL_METHOD(dll_call_execute_command, dll_call_execute_command);
REGISTER_DLL_METHOD(dll_call_check_file_for_write, dll_call_check_file_for_write);
REGISTER_DLL_METHOD(dll_call_to_csv, dll_call_to_csv);
REGISTER_DLL_METHOD(dll_call_get_uuid, dll_call_get_uuid);
REGISTER_DLL_METHOD(dll_call_get_exe_folder, dll_call_get_exe_folder);
REGISTER_DLL_METHOD(dll_call_get_user_folder, dll_call_get_user_folder);
REGISTER_DLL_METHOD(dll_call_get_my_documents_folder, dll_call_get_my_documents_folder);
REGISTER_DLL_METHOD(dll_call_get_project_folder, dll_call_get_project_folder);
REGISTER_DLL_METHOD(dll_call_get_report_folder, dll_call_get_report_folder);
REGISTER_DLL_METHOD(dll_call_get_user_app_data_folder, dll_call_get_user_app_data_folder);
REGISTER_DLL_METHOD(dll_call_get_install_folder, dll_call_get_install_folder);
REGISTER_DLL_METHOD(dll_call_get_kvs_user_folder, dll_call_get_kvs_user_folder);
REGISTER_DLL_METHOD(dll_call_get_program_files, dll_call_get_program_files);
REGISTER_DLL_METHOD(dll_call_get_install_target_dir, dll_call_get_install_target_dir);
