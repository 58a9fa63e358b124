// The extension's entry: the interpreter calls Init_Quimbelorn when the scripts
// require the library.
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"

namespace {

// The platform's module start-up: the long-lived objects that need the interpreter,
// then the application's initialisation. Runs once per process.
void start_module() {
    static bool started = false;
    if (started) return;
    started = true;
    cl_ruby::get().build_class_cache();
    get_skp_dll_app().InitInstance();
    // The end of the process stands in for module unload.
    rb_set_end_proc([](VALUE) { get_skp_dll_app().ExitInstance(); }, Qnil);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void Init_Quimbelorn() {
    start_module();
    define_quimbelorn_class();
}

extern "C" __attribute__((visibility("default"))) void Init_Quimbelorn_debug() { Init_Quimbelorn(); }
