/*
 * Holds one module state for the process and finds the library's own load address.
 */
#include "platform/module_state.h"

#include <dlfcn.h>

module_state& get_current_module_state() {
    static module_state state;
    return state;
}

HINSTANCE get_library_instance_handle() {
    // Looked up once; a failed dladdr leaves the handle null from then on.
    static HINSTANCE handle = [] {
        Dl_info info{};
        return dladdr(reinterpret_cast<void*>(&get_library_instance_handle), &info) ? HINSTANCE(info.dli_fbase)
                                                                                    : HINSTANCE(nullptr);
    }();
    return handle;
}
