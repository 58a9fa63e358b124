#include "bridge/skp_dll_app.h"

#include "core/trace.h"

cl_skp_dll_app& get_skp_dll_app() {
    static cl_skp_dll_app app;
    return app;
}

bool application_is_exiting() { return get_skp_dll_app().exiting; }

void cl_skp_dll_app::set_module_state() {}

bool cl_skp_dll_app::InitInstance() {
    start_trace_clock();
    set_tracing_enabled(true);
    return true;
}

int cl_skp_dll_app::ExitInstance() {
    exiting = true;
    return 0;
}
