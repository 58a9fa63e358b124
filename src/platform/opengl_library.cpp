// Loading the preview's OpenGL libraries on first use and resolving their functions.
#include "platform/opengl_library.h"

#include <dlfcn.h>

#include <deque>
#include <type_traits>

namespace {

struct loaded_library {
    void* handle;
    const char* name;
};

struct loaded_table {
    opengl_library_names names;
    bool loaded = false;
    opengl_library functions;
    CString error;
};

opengl_library_names wanted_names;
// One entry for every set of names asked for; a table handed out is never moved or freed.
std::deque<loaded_table> tables;

bool same_names(const opengl_library_names& a, const opengl_library_names& b) {
    return a.osmesa == b.osmesa && a.glu == b.glu;
}

CString last_load_error() {
    const char* reason = dlerror();
    return reason ? reason : "unknown reason";
}

}  // namespace

// A library once loaded stays for the process, as a linked one would: Mesa's are not made
// to be unloaded.
bool load_opengl_library(const opengl_library_names& names, opengl_library& functions, CString& error) {
    functions = opengl_library();
    void* osmesa = dlopen(names.osmesa, RTLD_NOW | RTLD_GLOBAL);
    if (!osmesa) {
        error = format_text("cannot load %s: %s", names.osmesa.c_str(), last_load_error().c_str());
        return false;
    }
    void* glu = dlopen(names.glu, RTLD_NOW | RTLD_LOCAL);
    if (!glu) {
        error = format_text("cannot load %s: %s", names.glu.c_str(), last_load_error().c_str());
        return false;
    }
    const loaded_library osmesa_library{osmesa, names.osmesa}, glu_library{glu, names.glu};
    bool complete = true;
    auto resolve = [&](const loaded_library& library, const char* name, auto& pointer) {
        if (!complete) return;
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(library.handle, name));
        if (pointer) return;
        error = format_text("%s has no function %s", library.name, name);
        complete = false;
    };
#define OPENGL_LIBRARY_RESOLVE(library, name) resolve(library##_library, #name, functions.name);
    OPENGL_LIBRARY_FUNCTIONS(OPENGL_LIBRARY_RESOLVE)
#undef OPENGL_LIBRARY_RESOLVE
    if (!complete) functions = opengl_library();
    return complete;
}

const opengl_library* get_opengl_library(CString* error) {
    loaded_table* table = nullptr;
    for (loaded_table& candidate : tables)
        if (same_names(candidate.names, wanted_names)) table = &candidate;
    if (!table) {
        table = &tables.emplace_back();
        table->names = wanted_names;
        table->loaded = load_opengl_library(table->names, table->functions, table->error);
    }
    if (!table->loaded && error) *error = table->error;
    return table->loaded ? &table->functions : nullptr;
}

void set_opengl_library_names(const opengl_library_names& names) {
    wanted_names = names;
}
