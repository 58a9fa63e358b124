#include "bridge/ruby_commands.h"

#include "bridge/ruby_protect.h"
#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "core/trace.h"

namespace {

CString& command_text() {
    static CString text;
    return text;
}

// The interpreter's "main" object.
VALUE top_level_object() {
    static VALUE main_object = [] {
        VALUE object = rb_eval_string_protect("self", nullptr);
        rb_gc_register_mark_object(object);
        return object;
    }();
    return main_object;
}

}  // namespace

bool eval_ruby_string(const char* text, VALUE* result) {
    if (result) *result = Qnil;
    if (ruby_jump_pending()) return false;
    // The source is a UTF-8 String, so the literals in it are UTF-8 Strings too; it
    // runs at the top level in a scope of its own.
    static ID instance_eval = rb_intern("instance_eval");
    VALUE source = cl_ruby::CString_to_value(text);
    VALUE value = Qnil;
    // An error is dropped; a jump (throw, exit) stays pending for the method frame.
    if (!ruby_try([&] { return rb_funcall(top_level_object(), instance_eval, 1, source); }, &value)) return false;
    if (result) *result = value;
    return true;
}

CString ruby_single_quoted(const CString& text) {
    CString escaped = text;
    escaped.Replace("\\", "\\\\");
    escaped.Replace("'", "\\'");
    return "'" + escaped + "'";
}

CString ruby_double_quoted(const CString& text) {
    CString escaped = text;
    escaped.Replace("\\", "\\\\");
    escaped.Replace("\"", "\\\"");
    escaped.Replace("#", "\\#");
    return "\"" + escaped + "\"";
}

CString ruby_command_expression(const char* name) {
    const CString& prefix = get_skp_dll_app().ruby_command_prefix;
    CString expression = prefix + name;
    if (expression.Find("rb_eval") < 0) expression = prefix + "rb_eval(" + ruby_double_quoted(expression) + ")";
    return expression;
}

VALUE run_ruby_command(const char* name) {
    command_text() = ruby_command_expression(name);
    VALUE result = Qnil;
    eval_ruby_string(command_text(), &result);
    return result;
}

const CString& last_ruby_command() { return command_text(); }

CString rb_command_call_text(const CString& name, const std::vector<CString>& parameters, const CString& key_name) {
    if (parameters.empty()) return name;
    CString first = parameters[0];
    if (!key_name.IsEmpty()) first.Replace("%KEY%", key_name);
    CString call = name + "(" + ruby_single_quoted(first);
    for (size_t i = 1; i < parameters.size(); ++i) call += ", " + ruby_single_quoted(parameters[i]);
    return call + ")";
}
