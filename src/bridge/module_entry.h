// The extension's entry, shared by the product and the test extension that is built
// from the same library.
#pragma once

// Loads the library into the interpreter: starts the module once and defines the class
// Quimbelorn. Raises a LoadError naming the other file when the process has already
// loaded another extension holding the library (the product and the test extension
// cannot live in one process).
void init_quimbelorn_module();
