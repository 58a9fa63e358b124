// Running Ruby: expressions, and the scripts' procedures by name.
#pragma once

#include <vector>

#include "bridge/ruby_compat.h"
#include "platform/cstring.h"

// Evaluates a Ruby expression; a Ruby error gives false. The result goes to *result
// (nil on failure) when given. A jump out of the expression (throw, exit) gives false
// and is resumed by the method frame.
bool eval_ruby_string(const char* text, VALUE* result = nullptr);

// Runs a procedure of the scripts through their rb_eval under the command prefix;
// nil when it failed.
VALUE run_ruby_command(const char* name);
// The expression run_ruby_command evaluates for a name.
CString ruby_command_expression(const char* name);
// The last expression run_ruby_command evaluated.
const CString& last_ruby_command();

// The call text of an rb_ dialog command: the bare name without parameters, else
// name('p1', 'p2', ...), with "%KEY%" in the first parameter replaced by key_name.
CString rb_command_call_text(const CString& name, const std::vector<CString>& parameters, const CString& key_name);

// Ruby literals that hold any text: no character can end the literal or interpolate.
CString ruby_single_quoted(const CString& text);
CString ruby_double_quoted(const CString& text);
