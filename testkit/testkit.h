// Hooks that tests and the demo use to watch and steer the library: captured
// debugger lines and error reports, a manual clock, the trace switches.
#pragma once

#include <vector>

#include "bridge/ruby_compat.h"
#include "core/error_report.h"
#include "platform/cstring.h"
#include "platform/system_clock.h"

namespace testkit {

// Starts capturing the debugger output and the error reports (idempotent).
void install_capture();
std::vector<CString>& debug_lines();
// Whether a captured debugger line holds the text.
bool has_debug_line(const char* text);
std::vector<error_report>& error_reports();
void clear_captures();
// What the captured error display answers (true: shown).
void set_error_display_result(bool shown);

manual_clock& use_manual_clock(double start_seconds = 1.0e9);
void use_real_clock();

// Back to a fresh trace state with tracing on and the given switches.
void reset_tracing();

// The Ruby hooks for windows: input scripts, the shown boxes and dialogs, rendering.
void define_window_hooks(VALUE kit);
// The Ruby hooks for the component preview's imager.
void define_preview_hooks(VALUE kit);
// The Ruby hooks for definition-file dialogs: steps naming controls by sid, rendering.
void define_dialog_hooks(VALUE kit);

}  // namespace testkit

extern "C" void Init_QuimbelornTest();
