/*
 * Keeps a table of dialog commands by name and runs the command lines attached to dialog items. A
 * command line looks up its table entry once, when it is built, and keeps the result for later
 * runs. Running a list wraps each line with its dialog and control and calls the entry's handler,
 * which reads its arguments back through the numbered parameter getters. Failures are traced and
 * become -1, except a fatal error, which passes through to the caller. A handler may close its own
 * dialog, so texts needed afterwards are copied beforehand.
 */
#include "dialog/dialog_commands.h"

#include <cstdlib>

#include "core/error_report.h"
#include "dialog/dcl_dialog.h"

cl_dialog_command_table::cl_dialog_command_table() { entries_.reserve(2003); }

// Adding a name again replaces its entry and destroys the old one, so a pointer obtained earlier
// for that name must no longer be used.
void cl_dialog_command_table::add_command(int kind, const char* name, dialog_command_handler handler,
                                          int required_count, const char* signature) {
    auto entry = std::make_unique<cl_dialog_command_table_entry>();
    entry->kind = kind;
    entry->name = name;
    entry->handler = handler;
    entry->signature = signature;
    entry->required_count = required_count;
    entries_[name] = std::move(entry);
}

// Names must start with "dc_" or "rb_", case-sensitively. An unregistered "dc_" name gives null,
// while an unregistered "rb_" name gets an entry on first use. The table owns the returned entry.
cl_dialog_command_table_entry* cl_dialog_command_table::find_command(const char* name) {
    CString text = name;
    bool built_in = text.Left(3) == "dc_";
    bool ruby_procedure = text.Left(3) == "rb_";
    if (!built_in && !ruby_procedure) return nullptr;
    auto found = entries_.find(name);
    if (found != entries_.end()) return found->second.get();
    if (!ruby_procedure) return nullptr;
    // The shared handler is copied into the new entry, so dc_run_rb_auto has to be registered
    // before the first lookup of an "rb_" name. Otherwise the entry is stored with a null handler,
    // which run_command reports as not found.
    auto runner = entries_.find("dc_run_rb_auto");
    add_command(-1, name, runner != entries_.end() ? runner->second->handler : nullptr, 0, "");
    return entries_[name].get();
}

// Destroys the entries, so command lines built earlier must not be run afterwards.
void cl_dialog_command_table::clear() {
    entries_.clear();
    filled_ = false;
}

cl_dialog_command_table& get_dialog_command_table() {
    static cl_dialog_command_table table;
    return table;
}

// An unknown name still yields a line with a null entry; the error is reported only when it is
// run.
cl_dialog_command_line::cl_dialog_command_line(const char* name_)
    : name(name_), entry(get_dialog_command_table().find_command(name_)) {
    parameters.reserve(size_t(entry ? entry->signature.GetLength() : 0));
}

namespace {

// Parameters count from 1; zero, a negative number or one past the end gives null, which makes the
// getters return their default.
const cl_dcl_parameter* parameter_at(const cl_dialog_command_line* line, int n) {
    if (!line || n < 1 || n > int(line->parameters.size())) return nullptr;
    return line->parameters[size_t(n - 1)].get();
}

// The text of the running command for messages, taken before the command runs.
struct command_description {
    CString name;
    CString parameters;
};

}  // namespace

CString get_expanded_text(const cl_dcl_parameter& parameter, const cl_dcl_dialog* dialog,
                          const cl_dialog_item* control) {
    CString text = parameter.text;
    // Only parameters of kind 1 are expanded. With dialog "main" and sid "ok", "%dlg%.%id%"
    // becomes "main.ok"; without a control, "%id%" stays as written.
    if (parameter.kind != 1 || text.Find('%') < 0) return text;
    if (dialog) text.Replace("%dlg%", dialog->name);
    if (control) {
        text.Replace("%id%", control->sid());
        text.Replace("%sid%", control->sid());
        text.Replace("%global%", control->get_global_name());
    }
    return text;
}

// Two parameters a and b give ("a", "b"), and none gives (). Quotes inside a value are not
// escaped.
CString get_parameter_list_text(const cl_dialog_command_line& line, const cl_dcl_dialog* dialog,
                                const cl_dialog_item* control) {
    CString text = "(";
    for (size_t i = 0; i < line.parameters.size(); ++i) {
        if (i) text += ", ";
        text += "\"" + get_expanded_text(*line.parameters[i], dialog, control) + "\"";
    }
    return text + ")";
}

CString cl_dialog_command::get_parameter_string(int n, const char* default_value) const {
    const cl_dcl_parameter* parameter = parameter_at(line, n);
    return parameter ? get_expanded_text(*parameter, dialog, control) : CString(default_value);
}

// The default stands in only for an absent parameter. Text that is present but not numeric gives
// 0, and "12abc" gives 12.
int cl_dialog_command::get_parameter_int(int n, int default_value) const {
    const cl_dcl_parameter* parameter = parameter_at(line, n);
    return parameter ? atoi(get_expanded_text(*parameter, dialog, control).c_str()) : default_value;
}

double cl_dialog_command::get_parameter_double(int n, double default_value) const {
    const cl_dcl_parameter* parameter = parameter_at(line, n);
    return parameter ? atof(get_expanded_text(*parameter, dialog, control).c_str()) : default_value;
}

int run_command(cl_dialog_command& command) {
    if (!command.line || !command.dialog || !command.control) return -1;
    cl_dialog_command_line& line = *command.line;
    // Copied now because the handler may close the dialog and take the line and control with it;
    // the messages below use only these copies.
    command_description what{line.name, get_parameter_list_text(line, command.dialog, command.control)};
    CString dialog_name = command.dialog->name;
    CString sid = command.control->sid();
    // The context describes the command while it runs, so every way out below has to empty it.
    error_context() = format_text("    Current dialog: '%s' ('%s' %s)\n    command: %s%s",
                                  command.dialog->title.c_str(), dialog_name.c_str(),
                                  command.control->describe_item().c_str(), what.name.c_str(),
                                  what.parameters.c_str());
    if (!line.entry || !line.entry->handler) {
        error_context().Empty();
        TRACE(TRACE_ERROR, "'%s' dialog command : '%s%s' not found. (from dialog: '%s')", sid.c_str(),
              what.name.c_str(), what.parameters.c_str(), dialog_name.c_str());
        return -1;
    }
    int result = 0;
    try {
        result = line.entry->handler(command);
    } catch (const fatal_error&) {
        error_context().Empty();
        throw;
    } catch (const std::exception& e) {
        error_context().Empty();
        TRACE(TRACE_ERROR, "Error while running command: %s(%s) \n\n%s", what.name.c_str(), what.parameters.c_str(),
              e.what());
        return -1;
    } catch (...) {
        error_context().Empty();
        TRACE(TRACE_ERROR, "Unknown error while running command : '%s%s'\nCalled from dialog: '%s' (sid: '%s')",
              what.name.c_str(), what.parameters.c_str(), dialog_name.c_str(), sid.c_str());
        return -1;
    }
    error_context().Empty();
    // Negative results all become -1; zero and positive ones reach the caller unchanged.
    return result < 0 ? -1 : result;
}

// Returns the result of the last command run, or 0 for an empty list.
int run_commands(cl_dialog_command_list& list, cl_dcl_dialog* dialog, cl_dialog_item* control) {
    if (!dialog || !control) return -1;
    // Must be created before the first command, since it is what tells after each one whether the
    // dialog is still open.
    dialog_busy_guard busy(dialog);
    int result = 0;
    for (size_t i = 0; i < list.lines.size(); ++i) {
        cl_dialog_command command(list.lines[i].get(), dialog, control);
        CString dialog_name = dialog->name;
        CString control_text = control->describe_item();
        CString command_name = command.line->name;
        CString parameters = get_parameter_list_text(*command.line, dialog, control);
        try {
            result = run_command(command);
        } catch (const fatal_error&) {
            throw;
        } catch (const std::exception& e) {
            TRACE(TRACE_ERROR, "Error while running dialog command: dialog: %s control: %s command: %s%s\\n%s",
                  dialog_name.c_str(), control_text.c_str(), command_name.c_str(), parameters.c_str(), e.what());
            result = -1;
        } catch (...) {
            TRACE(TRACE_ERROR,
                  "Unknown error while running dialog command: dialog:%s control: %s command: %s%s : Unknown Error",
                  dialog_name.c_str(), control_text.c_str(), command_name.c_str(), parameters.c_str());
            result = -1;
        }
        // The command closed the dialog: nothing of it may be touched any more.
        if (!busy.open()) return -1;
        // A failure stops the list: with results 0, 3, -1 the third ends it and a fourth command
        // is never run.
        if (result < 0) break;
    }
    return result;
}
