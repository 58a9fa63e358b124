// The extension's entry: the interpreter calls Init_Quimbelorn when the scripts
// require the library.
#include "bridge/module_entry.h"

#include <dlfcn.h>
#include <cstdio>
#include <string>

#include "bridge/display_pump.h"
#include "bridge/method_table.h"
#include "bridge/ruby_protect.h"
#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "platform/modal_loop.h"

namespace {

// The platform's module start-up: the long-lived objects that need the interpreter,
// then the application's initialisation. Runs once per process.
void start_module() {
    static bool started = false;
    if (started) return;
    started = true;
    // A Ruby jump on its way to the method frame ends the modal runs it passes.
    set_modal_abandon_check(ruby_jump_pending);
    cl_ruby::get().build_class_cache();
    get_skp_dll_app().InitInstance();
}

// Unloading the module (the end of the process) runs the application's exit. Ruby's
// own exit hooks are no place for it: test runners and scripts still call the library
// from theirs.
struct module_unload {
    module_unload() { get_skp_dll_app(); }  // built first, so it outlives this object
    ~module_unload() { get_skp_dll_app().ExitInstance(); }
} unload;

// The file of an extension holding this library that the process loaded before this
// one (its entry is found first), or empty. Each extension keeps its own copy of the
// library, with its own state: two of them in one process would share the class
// Quimbelorn and nothing else.
std::string other_library_file(std::string& own_file) {
    void* first = dlsym(RTLD_DEFAULT, "Init_Quimbelorn");
    Dl_info first_info{}, own_info{};
    if (!dladdr(reinterpret_cast<void*>(&init_quimbelorn_module), &own_info) || !own_info.dli_fname) return "";
    own_file = own_info.dli_fname;
    if (!first || !dladdr(first, &first_info) || !first_info.dli_fname) return "";
    return own_file == first_info.dli_fname ? "" : first_info.dli_fname;
}

std::string file_name_of(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Why this extension cannot be loaded, into the buffer; empty when it can.
void describe_refusal(char* text, size_t size) {
    std::string own_file;
    std::string other = other_library_file(own_file);
    if (other.empty()) return;
    snprintf(text, size,
             "%s cannot be loaded: %s (%s) is already loaded in this process and holds the same library; a process "
             "loads either the product Quimbelorn or the test extension QuimbelornTest",
             file_name_of(own_file).c_str(), file_name_of(other).c_str(), other.c_str());
}

}  // namespace

void init_quimbelorn_module() {
    char refusal[2048] = "";
    describe_refusal(refusal, sizeof refusal);
    if (*refusal) rb_raise(rb_eLoadError, "%s", refusal);
    start_module();
    define_quimbelorn_class();
    start_display_pump();
}

extern "C" __attribute__((visibility("default"))) void Init_Quimbelorn() { init_quimbelorn_module(); }

extern "C" __attribute__((visibility("default"))) void Init_Quimbelorn_debug() { init_quimbelorn_module(); }
