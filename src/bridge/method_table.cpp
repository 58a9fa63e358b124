/*
 * Builds the Ruby class from two sources: a fixed table of names and arities, and a map of bodies
 * that the method files fill while their static variables are initialized. define_quimbelorn_class
 * joins them by name and must therefore run after those initializers. A table name with a body
 * gets that body; one without gets a placeholder of the same arity that raises
 * NotImplementedError. A doubled body, a name outside the table or a differing arity ends the
 * process with a message, so such a mistake shows at load and not at some later call.
 */
#include "bridge/method_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

// The arity counts the Ruby arguments without the receiver and must equal that of the registered
// body. It may run from 0 to 7, the range for which placeholders exist;
// dll_call_add_attribute_field uses the full 7.
const dll_method_entry dll_method_table[] = {
    {"dll_call_do_trace", 2},
    {"dll_call_do_error", 2},
    {"dll_call_is_debug", 0},
    {"dll_call_init", 4},
    {"dll_call_set_sketchup_window", 1},
    {"dll_call_set_sketchup_window_from_hwnd", 1},
    {"dll_call_set_unit", 1},
    {"dll_call_set_application_folder", 2},
    {"dll_call_set_sketchup_focus", 0},
    {"dll_call_get_exe_folder", 0},
    {"dll_call_get_module_version", 1},
    {"dll_call_get_application_string", 1},
    {"dll_call_getini", 4},
    {"dll_call_putini", 4},
    {"dll_call_dump_calls", 0},
    {"dll_call_execute_command", 4},
    {"dll_call_check_file_for_write", 4},
    {"dll_call_sleep_dialog", 3},
    {"dll_call_load_support_dlg", 1},
    {"dll_call_load_dialog", 1},
    {"dll_call_load_dialog_special", 3},
    {"dll_call_enable_control", 3},
    {"dll_call_set_item_text", 3},
    {"dll_call_set_dialog_title", 2},
    {"dll_call_is_dialog_up", 1},
    {"dll_call_dialog_do_getvals", 1},
    {"dll_call_unload_dialog", 1},
    {"dll_call_get_current_dialog", 0},
    {"dll_call_get_keystate", 1},
    {"dll_call_set_progress", 6},
    {"dll_call_update_dialog", 1},
    {"dll_call_get_image_data", 2},
    {"dll_call_adjust_illumination", 2},
    {"dll_call_trim_alpha", 2},
    {"dll_call_make_alpha", 4},
    {"dll_call_make_alpha2", 5},
    {"dll_call_make_tileable", 3},
    {"dll_call_load_image", 4},
    {"dll_call_make_bump_map", 2},
    {"dll_call_get_skp_thumbnail", 4},
    {"dll_call_get_image_size", 2},
    {"dll_call_trim_image", 2},
    {"dll_call_get_global_save_type", 1},
    {"dll_call_get_global_String", 1},
    {"dll_call_get_global_int", 1},
    {"dll_call_get_global_bool", 1},
    {"dll_call_get_global_double", 1},
    {"dll_call_get_global_COLORREF", 1},
    {"dll_call_set_global_String", 2},
    {"dll_call_set_global_int", 2},
    {"dll_call_set_global_bool", 2},
    {"dll_call_set_global_double", 2},
    {"dll_call_set_global_COLORREF", 2},
    {"dll_call_preset_global_String", 4},
    {"dll_call_preset_global_int", 4},
    {"dll_call_preset_global_bool", 4},
    {"dll_call_preset_global_COLORREF", 4},
    {"dll_call_preset_global_double", 4},
    {"dll_call_get_globals", 2},
    {"dll_call_reset_globals", 0},
    {"dll_call_set_global_value", 2},
    {"dll_call_get_global_keyword", 1},
    {"dll_call_get_global_display_string", 1},
    {"dll_call_get_user_folder", 0},
    {"dll_call_get_my_documents_folder", 0},
    {"dll_call_get_project_folder", 0},
    {"dll_call_get_report_folder", 0},
    {"dll_call_get_user_app_data_folder", 0},
    {"dll_call_get_install_folder", 0},
    {"dll_call_get_kvs_user_folder", 0},
    {"dll_call_get_program_files", 0},
    {"dll_call_get_install_target_dir", 2},
    {"dll_call_launch_file_dialog", 3},
    {"dll_call_show_text_box", 2},
    {"dll_call_to_csv", 2},
    {"dll_call_load_language_handler", 1},
    {"dll_call_save_language_handler_strings", 1},
    {"dll_call_translate", 1},
    {"dll_call_encrypt", 1},
    {"dll_call_format_currency", 1},
    {"dll_call_scan_currency", 1},
    {"dll_call_browse_file", 4},
    {"dll_call_browse_for_folder", 2},
    {"dll_call_get_uuid", 0},
    {"dll_call_start_memory_check", 0},
    {"dll_call_end_memory_check", 0},
    // The product's methods.
    {"dll_call_select_component", 0},
    {"dll_call_display_component", 0},
    {"dll_call_add_edge", 6},
    {"dll_call_add_face", 1},
    {"dll_call_send_transform", 2},
    {"dll_call_add_vertex_full", 6},
    {"dll_call_start_new_face", 1},
    {"dll_call_start_new_mesh", 0},
    {"dll_call_create_report", 0},
    {"dll_call_start_report", 1},
    {"dll_call_add_attribute_field", 7},
    {"dll_call_start_report_row", 0},
    {"dll_call_add_attribute_field_to_report_row", 1},
    {"dll_call_add_report_row", 0},
    {"dll_call_set_client", 0},
    {"dll_call_selection_list_box", 5},
    {"dll_call_quimb_define_attributes", 0},
    {"dll_call_quimb_edit_attributes", 1},
    {"dll_call_quimb_get_attribute_settings", 2},
    {"dll_call_load_default_settings", 0},
};

const int dll_method_count = int(sizeof dll_method_table / sizeof dll_method_table[0]);
// Unlike the total above, this is not computed. It marks the split in the table: indices 0 to 85
// are generic and index 86, dll_call_select_component, is the first of the product's. A generic
// method added or removed must change this number too.
const int dll_generic_method_count = 86;

namespace {

// The function pointer is kept in one common type that no longer tells its parameters, so the
// arity is stored beside it. The doc is copied, but its members are bare pointers: the texts must
// live as long as the map, as string literals do.
struct registered_body {
    dll_method_function function;
    int arity;
    dll_method_doc doc;
};

// The map is a local static because registrations run from the static initializers of other source
// files, whose order among each other is not fixed. It is built at the first registration,
// whichever file that comes from.
std::map<std::string, registered_body>& bodies() {
    static std::map<std::string, registered_body> map;
    return map;
}

// One function serves all placeholders: the name comes from the method Ruby is running, not from
// the table. rb_raise leaves by a jump that skips C++ destructors, so no object that needs one may
// be alive here.
[[noreturn]] void raise_not_built() {
    ID method = rb_frame_this_func();
    rb_raise(rb_eNotImpError, "%s is not available in this build", method ? rb_id2name(method) : "method");
}

// Ruby calls a C function with the receiver and exactly as many values as the arity it was defined
// with, so each arity needs its own signature: not_built_2 takes three VALUEs.
VALUE not_built_0(VALUE) { raise_not_built(); }
VALUE not_built_1(VALUE, VALUE) { raise_not_built(); }
VALUE not_built_2(VALUE, VALUE, VALUE) { raise_not_built(); }
VALUE not_built_3(VALUE, VALUE, VALUE, VALUE) { raise_not_built(); }
VALUE not_built_4(VALUE, VALUE, VALUE, VALUE, VALUE) { raise_not_built(); }
VALUE not_built_5(VALUE, VALUE, VALUE, VALUE, VALUE, VALUE) { raise_not_built(); }
VALUE not_built_6(VALUE, VALUE, VALUE, VALUE, VALUE, VALUE, VALUE) { raise_not_built(); }
VALUE not_built_7(VALUE, VALUE, VALUE, VALUE, VALUE, VALUE, VALUE, VALUE) { raise_not_built(); }

// The arity is the index into the array, so the order of the placeholders matters. A table entry
// with 8 arguments needs a not_built_8 appended here first.
dll_method_function not_built(int arity) {
    static const dll_method_function placeholders[] = {
        reinterpret_cast<dll_method_function>(not_built_0), reinterpret_cast<dll_method_function>(not_built_1),
        reinterpret_cast<dll_method_function>(not_built_2), reinterpret_cast<dll_method_function>(not_built_3),
        reinterpret_cast<dll_method_function>(not_built_4), reinterpret_cast<dll_method_function>(not_built_5),
        reinterpret_cast<dll_method_function>(not_built_6), reinterpret_cast<dll_method_function>(not_built_7),
    };
    return placeholders[arity];
}

}  // namespace

// emplace leaves an existing entry as it is and reports false, which is how a second body for a
// name is noticed. It aborts instead of raising, since this runs during static initialization,
// outside any Ruby method. The result exists so that REGISTER_DLL_METHOD can initialize a static
// variable with the call.
bool register_dll_method(const char* name, dll_method_function function, int arity, const dll_method_doc& doc) {
    if (!bodies().emplace(name, registered_body{function, arity, doc}).second) {
        fprintf(stderr, "Quimbelorn: %s has two bodies\n", name);
        abort();
    }
    return true;
}

// The pointer leads into the map itself. Entries of a std::map do not move when others are added,
// and none are removed here, so it stays valid while the map lives.
const dll_method_doc* find_dll_method_doc(const char* name) {
    auto found = bodies().find(name);
    return found == bodies().end() ? nullptr : &found->second.doc;
}

namespace {

// A body registered under a name the table does not hold is a typing error.
void check_registered_names() {
    // The loop that defines the methods looks bodies up by table name, so it would never meet a
    // misspelt one: the method would quietly keep its placeholder. This pass goes the other way,
    // from the bodies to the table.
    for (const auto& body : bodies()) {
        bool known = false;
        for (int i = 0; i < dll_method_count && !known; ++i) known = body.first == dll_method_table[i].name;
        if (!known) {
            fprintf(stderr, "Quimbelorn: %s is not in the method table\n", body.first.c_str());
            abort();
        }
    }
}

}  // namespace

// The names are checked before Ruby is touched, so a wrong one stops the process with no class
// half defined. The parentheses around rb_define_method in the loop keep a macro of that name from
// expanding, so the plain function receives the arity as a run-time value.
VALUE define_quimbelorn_class() {
    check_registered_names();
    VALUE klass = rb_define_class("Quimbelorn", rb_cObject);
    for (int i = 0; i < dll_method_count; ++i) {
        const dll_method_entry& entry = dll_method_table[i];
        dll_method_function function = not_built(entry.arity);
        auto found = bodies().find(entry.name);
        if (found != bodies().end()) {
            // Ruby will pass as many values as the table says, whatever the function expects, and
            // the cast pointer hides the difference from the compiler. A body (VALUE self, VALUE
            // a) for an entry of arity 2 registers as 1 and stops here with "has 1 arguments, the
            // table gives 2".
            if (found->second.arity != entry.arity) {
                fprintf(stderr, "Quimbelorn: %s has %d arguments, the table gives %d\n", entry.name,
                        found->second.arity, entry.arity);
                abort();
            }
            function = found->second.function;
        }
        (rb_define_method)(klass, entry.name, function, entry.arity);
    }
    return klass;
}
