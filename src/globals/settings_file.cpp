#include "globals/settings_file.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/ruby_commands.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/file_replace.h"
#include "reports/quimbelorn_app.h"

namespace {

// Backslashes doubled, line feeds as "\n", carriage returns dropped.
CString escape_value(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c != '\r') out += c;
    }
    return out;
}

// Whether the value's text must be written between quotes to read back the same: the
// reader trims edge blanks, and a text that is itself quoted would lose its quotes.
bool needs_quotes(const CString& text) {
    if (text.IsEmpty()) return false;
    auto is_edge_blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    if (is_edge_blank(text[0]) || is_edge_blank(text[text.GetLength() - 1])) return true;
    return text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"';
}

// A text value as it stands in the file: quoted only when it must be, so files written
// before, whose values were never quoted, read as they did.
CString text_value_field(const CString& text) {
    CString escaped = escape_value(text);
    return needs_quotes(escaped) ? "\"" + escaped + "\"" : escaped;
}

CString unescape_value(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.GetLength() && (text[i + 1] == '\\' || text[i + 1] == 'n')) {
            out += text[++i] == 'n' ? '\n' : '\\';
            continue;
        }
        out += c;
    }
    return out;
}

// The text of a value field: the quotes the writer added come off.
CString text_of_value_field(const CString& field) {
    if (field.GetLength() >= 2 && field[0] == '"' && field[field.GetLength() - 1] == '"') {
        CString inner = field.Mid(1, field.GetLength() - 2);
        if (needs_quotes(inner)) return unescape_value(inner);
    }
    return unescape_value(field);
}

// The line of one variable, or empty for a variable without a line form.
CString settings_line(cl_variable_base& variable) {
    const char* name = variable.name;
    switch (name[0]) {
        case 'b':
        case 'i':
        case 'c': return format_text("GLOBAL;%s;%d\n", name, variable.get_variable_value_int());
        case 'r': return format_text("GLOBAL;%s;%.9g\n", name, variable.get_variable_value_double());
        case 's': return format_text("GLOBAL;%s;%s\n", name, text_value_field(variable.get_variable_value_String()).c_str());
    }
    TRACE(TRACE_DEBUG_ERROR, "Unknown global: %s", name);
    return "";
}

bool is_project_setting(int save_type) { return save_type == 3 || save_type == 4; }

void read_settings_line(CString line) {
    line.Trim();
    if (line.IsEmpty() || line[0] == '#') return;
    int first = line.Find(';');
    if (first < 0) return;
    int second = line.Find(';', first + 1);
    if (second < 0) return;
    CString kind = line.Left(first);
    CString name = line.Mid(first + 1, second - first - 1).Trim();
    CString value = line.Mid(second + 1).Trim();
    if (kind != "GLOBAL") return;
    char letter = name.IsEmpty() ? '\0' : name[0];
    if (letter != 'b' && letter != 'i' && letter != 'c' && letter != 'r' && letter != 's') return;
    cl_global_variable_array& store = get_global_variables();
    cl_variable_base* existing = store.lookup_global(name);
    if (existing && !is_project_setting(existing->save_type) && !existing->from_settings_file) {
        TRACE(TRACE_REPORT, "Settings file entry skipped, the variable is not a project setting: %s", name.c_str());
        return;
    }
    switch (letter) {
        case 'b': store.set_global_bool(name, atoi(value) != 0, 0); break;
        case 'i': store.set_global_int(name, atoi(value), 0); break;
        case 'c': store.set_global_COLORREF(name, COLORREF(atoi(value)), 0); break;
        case 'r': store.set_global_double(name, atof(value), 0); break;
        case 's': store.set_global_String(name, text_of_value_field(value), 0); break;
    }
    // A variable the file brought stays project data until the user's preset claims it.
    if (!existing) store.lookup_global(name)->from_settings_file = true;
}

}  // namespace

bool write_quimb_settings(const char* path) {
    cl_global_variable_array& store = get_global_variables();
    std::vector<CString> names;
    store.get_sorted_global_names(names);
    CString content;
    for (const CString& name : names) {
        cl_variable_base* variable = store.find_global(name, 0, false);
        if (is_project_setting(variable->save_type)) content += settings_line(*variable);
    }
    content.Replace("\n", "\r\n");
    CString file = resolve_file_path("", "", path ? path : "");
    CString error;
    if (replace_file_contents(file, content.str(), &error)) return true;
    TRACE(TRACE_ERROR, "Cannot write the settings file: %s\n\n%s", file.c_str(), error.c_str());
    return false;
}

void read_quimb_settings(const char* path) {
    cl_input_file file;
    if (!file.open(path ? path : "", true)) return;
    CString line;
    while (file.ReadString(line)) read_settings_line(line);
    cl_trace(__FILE__, __LINE__, "read_quimb_settings", TRACE_INFO)
        .print("CALLING rb_save_globals_to_sketchup_model in read_globals_from_settings_file");
    run_ruby_command("rb_save_globals_to_sketchup_model");
    run_ruby_command("rb_ok_to_save_globals");
    for (cl_report_font& font : get_quimbelorn_app().report_fonts) font.load_from_globals();
    file.Close();
}
