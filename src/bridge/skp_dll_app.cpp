/*
 * Sets up the shared application object and the services around it: module state, product
 * identity, unit kind, dialog loading and INI access. Loading the module builds the long-lived
 * objects and registers callbacks with the platform layer. init_application later fills in the
 * identity that the registry profile, the application name and the default INI names are read
 * from, so it has to run before those are used.
 */
#include "bridge/skp_dll_app.h"

#include "core/application_data.h"
#include "core/trace.h"
#include "core/windows.h"
#include "core/units.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"
#include "platform/app_services.h"
#include "platform/ini_files.h"
#include "platform/module_state.h"
#include "platform/utf8_text.h"

namespace {

// The module's long-lived objects, built at load in this order and released at
// unload in the reverse order; then the platform learns where the profile lives and
// how to show an error.
const bool long_lived_objects_built = [] {
    get_skp_dll_app();
    get_global_variables();
    get_units();
    trace_settings();
    get_application_data();
    platform_app_services services;
    services.profile_key = [] {
        const cl_skp_dll_app& app = get_skp_dll_app();
        // The names are read at each call, not when the callback is registered, because they are
        // still empty at load time. Until init_application has set both, the key is empty;
        // afterwards vendor "A" and profile "B_C" give "Software\A\B_C".
        if (app.registry_key.IsEmpty() || app.profile_name.IsEmpty()) return CString();
        return "Software\\" + app.registry_key + "\\" + app.profile_name;
    };
    services.report_error = [](const char* text) { TRACE(TRACE_ERROR, "%s", text); };
    set_platform_app_services(std::move(services));
    return true;
}();

}  // namespace

bool application_is_exiting() { return get_skp_dll_app().exiting; }

void cl_skp_dll_app::set_module_state() {
    module_state& state = get_current_module_state();
    state.instance_handle = get_library_instance_handle();
    state.resource_handle = get_library_instance_handle();
    state.current_application = this;
}

bool cl_skp_dll_app::InitInstance() {
    start_trace_clock();
    set_tracing_enabled(true);
    m_pMainWnd = get_app_window();
    add_dialog_commands();
    return true;
}

int cl_skp_dll_app::ExitInstance() {
    // application_is_exiting reads this flag, so other code can tell that shutdown has begun.
    exiting = true;
    return 0;
}

int cl_skp_dll_app::do_load_dialog(const CString& name, const CString& file, const CString& parent) {
    get_current_module_state().resource_handle = get_library_instance_handle();
    CString mode = file.IsEmpty() ? CString() : "-f " + file;
    if (!parent.IsEmpty()) TRACE(TRACE_REPORT, "DO LOAD DIALOG: PARENT: %s", parent.c_str());
    switch (dlg_load_dialog_or_sub(name, nullptr, mode, 0, 0, 0, true)) {
    case DIALOG_LOAD_OK:
        // The variables are saved only after OK; a cancelled or failed dialog returns 2 without
        // saving.
        get_global_variables().save_globals();
        return 1;
    case DIALOG_LOAD_FAILED:
    case DIALOG_LOAD_CANCELLED:
        return 2;
    default:
        return 0;
    }
}

CString cl_skp_dll_app::get_application_name() { return get_application_data().product_name; }

void cl_skp_dll_app::set_unit_kind(int host_unit_index) {
    static const int kinds[] = {UNIT_INCHES, UNIT_FEET, UNIT_MILLIMETRES, UNIT_CENTIMETRES, UNIT_METRES};
    // The check keeps the index inside the table, 0 for inches to 4 for metres. An index outside
    // it leaves the previous unit in both places.
    if (host_unit_index < 0 || host_unit_index > 4) return;
    unit_kind = kinds[host_unit_index];
    // The kind is held twice, here and in the application object, and both copies must change
    // together.
    get_units().unit_kind = unit_kind;
}

void cl_skp_dll_app::init_application(const char* prefix, const char* vendor_name, const char* product_name,
                                      int host_unit_index) {
    ruby_command_prefix = prefix;
    cl_application_data& data = get_application_data();
    data.vendor = vendor_name;
    data.product_name = product_name;
    data.registry_key_name = product_name;
    data.application_folder_name.Empty();
    data.product_number = 13;
    if (data.product_name == "Quimbelorn") {
        data.registry_key_name = "Quimbelorn";
        data.debug_folder = "Quimbelorn\\kv_debug";
    }
    // Replaces spaces before the name is copied to profile_name below, so "My Tool" is stored as
    // "My_Tool" in both. The displayed product_name keeps its spaces.
    data.registry_key_name.Replace(' ', '_');
    data.version = get_version_string();
    data.build = get_build_string();
    registry_key = vendor_name;
    profile_name = data.registry_key_name;
    set_unit_kind(host_unit_index);
}

// At most 4095 bytes of the value are kept, which leaves room for a terminator in 4096. That cut
// counts bytes and may split a multi-byte character, so the result is trimmed to whole characters.
CString get_ini_value(const char* section, const char* key, const char* default_value, const char* file_name) {
    CString file = file_name && *file_name ? CString(file_name) : get_application_data().product_name;
    // The value comes through a buffer of 4096 bytes.
    return utf8_whole_characters(read_private_profile_string(section, key, default_value, file).Left(4095));
}

bool put_ini_value(const char* section, const char* key, const char* value, const char* file_name) {
    CString file = file_name && *file_name ? CString(file_name) : get_application_data().registry_key_name;
    CString error;
    if (write_private_profile_string(section, key, value, file, &error)) return true;
    TRACE(TRACE_ERROR, "Cannot write to the INI file: %s", error.c_str());
    return false;
}
