// The debugger output channel. Lines go to a replaceable sink; by default they are
// dropped, or written to standard error when QUIMBELORN_DEBUG_OUTPUT is set.
#pragma once

#include <functional>

void OutputDebugString(const char* text);

using debug_output_sink = std::function<void(const char* text)>;
// Puts a sink in place (an empty function restores the default).
void set_debug_output_sink(debug_output_sink sink);
