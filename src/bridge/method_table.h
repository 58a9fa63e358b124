// The Ruby class Quimbelorn and its method table. The table fixes the methods, their
// order and their arities; each method's body registers itself beside its code with
// REGISTER_DLL_METHOD. A method whose body is not registered raises
// NotImplementedError naming it.
#pragma once

#include "bridge/ruby_compat.h"

using dll_method_function = VALUE (*)(...);

struct dll_method_entry {
    const char* name;
    int arity;
};

// The 106 methods in registration order; 1 to 86 are the generic methods.
extern const dll_method_entry dll_method_table[];
extern const int dll_method_count;
extern const int dll_generic_method_count;

bool register_dll_method(const char* name, dll_method_function function, int arity);

template <class... Args>
constexpr int dll_method_arity(VALUE (*)(VALUE, Args...)) {
    return int(sizeof...(Args));
}

#define REGISTER_DLL_METHOD(name, function)                                                              \
    static const bool name##_registered = register_dll_method(                                          \
        #name, reinterpret_cast<dll_method_function>(function), dll_method_arity(function))

// Defines the class Quimbelorn (reopened when it exists) with every method of the table.
VALUE define_quimbelorn_class();
