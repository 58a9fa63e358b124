#include "bridge/ruby_commands.h"

#include "bridge/ruby_protect.h"
#include "bridge/skp_dll_app.h"
#include "core/trace.h"

namespace {

CString& command_text() {
    static CString text;
    return text;
}

}  // namespace

bool eval_ruby_string(const char* text, VALUE* result) {
    if (result) *result = Qnil;
    CString copy = text;
    VALUE value = Qnil;
    int state = 0;
    value = rb_eval_string_protect(copy.c_str(), &state);
    if (state) {
        rb_set_errinfo(Qnil);
        return false;
    }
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
