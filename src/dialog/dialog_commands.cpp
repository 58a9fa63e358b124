#include "dialog/dialog_commands.h"

cl_dialog_command_table::cl_dialog_command_table() { entries_.reserve(2003); }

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

cl_dialog_command_table_entry* cl_dialog_command_table::find_command(const char* name) {
    CString text = name;
    bool built_in = text.Left(3) == "dc_";
    bool ruby_procedure = text.Left(3) == "rb_";
    if (!built_in && !ruby_procedure) return nullptr;
    auto found = entries_.find(name);
    if (found != entries_.end()) return found->second.get();
    if (!ruby_procedure) return nullptr;
    auto runner = entries_.find("dc_run_rb_auto");
    add_command(-1, name, runner != entries_.end() ? runner->second->handler : nullptr, 0, "");
    return entries_[name].get();
}

void cl_dialog_command_table::clear() {
    entries_.clear();
    filled_ = false;
}

cl_dialog_command_table& get_dialog_command_table() {
    static cl_dialog_command_table table;
    return table;
}

cl_dialog_command_line::cl_dialog_command_line(const char* name_)
    : name(name_), entry(get_dialog_command_table().find_command(name_)) {
    parameters.reserve(size_t(entry ? entry->signature.GetLength() : 0));
}
