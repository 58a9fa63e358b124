/*
 * Passes debug text to one process-wide sink, with standard error as an optional fallback.
 */
#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>

namespace {

debug_output_sink& sink() {
    static debug_output_sink current;
    return current;
}

}  // namespace

void OutputDebugString(const char* text) {
    if (!text) return;
    if (sink()) {
        sink()(text);
        return;
    }
    // Read once, at the first text without a sink; later environment changes go unnoticed.
    static const bool to_stderr = getenv("QUIMBELORN_DEBUG_OUTPUT") != nullptr;
    if (to_stderr) fputs(text, stderr);
}

void set_debug_output_sink(debug_output_sink new_sink) { sink() = std::move(new_sink); }
