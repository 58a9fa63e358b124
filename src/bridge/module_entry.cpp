// The extension's entry: the interpreter calls Init_Quimbelorn when the scripts
// require the library.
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

}  // namespace

extern "C" __attribute__((visibility("default"))) void Init_Quimbelorn() {
    start_module();
    define_quimbelorn_class();
}

extern "C" __attribute__((visibility("default"))) void Init_Quimbelorn_debug() { Init_Quimbelorn(); }
