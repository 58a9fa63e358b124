// The Ruby class Quimbelorn and its method table. The table fixes the methods, their
// order and their arities; each method's body registers itself beside its code with
// REGISTER_DLL_METHOD, together with what a plugin author reads of it (the method
// reference in docs/ is made from these). A method whose body is not registered raises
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

// What the reference says of one method: its arguments by name, comma-separated in order
// (empty for none), what it returns, and what it does with its failures.
struct dll_method_doc {
    const char* arguments;
    const char* result;
    const char* description;
};

bool register_dll_method(const char* name, dll_method_function function, int arity, const dll_method_doc& doc);
// The description registered with a method's body; none for a method without a body.
const dll_method_doc* find_dll_method_doc(const char* name);

template <class... Args>
constexpr int dll_method_arity(VALUE (*)(VALUE, Args...)) {
    return int(sizeof...(Args));
}

// REGISTER_DLL_METHOD(name, function, "arguments", "result", "description")
#define REGISTER_DLL_METHOD(name, function, ...)                                                         \
    static const bool name##_registered =                                                               \
        register_dll_method(#name, reinterpret_cast<dll_method_function>(function), dll_method_arity(function), \
                            dll_method_doc{__VA_ARGS__})

// Defines the class Quimbelorn (reopened when it exists) with every method of the table.
VALUE define_quimbelorn_class();
