/*
 * Loads one dialog from a DCL file into the dialog object. load_from_dcl opens the main file and
 * hands the loader to the parser; read_character supplies the text, and dlg_wrap moves to the next
 * input when one ends. The start methods build the tree of items with depth and item_stack, while
 * the attribute, value and command methods fill current_item. The skip flag keeps definitions that
 * are not wanted out of the result. Errors are collected by dlg_error, and a single one makes the
 * load fail.
 */
#include "dialog/dcl_loader.h"

#include <cstdarg>

#include "core/folders.h"
#include "core/trace.h"
#include "dialog/dcl_parser.h"

namespace {

// The innermost loader alive, so that the free functions below can report to it. Null when nothing
// is being loaded.
cl_dcl_loader* current_loader = nullptr;

const char* const common_controls_application = "comm";
const char* const common_controls_name = "comm_ulvo_common";
const char* const common_controls_file = "comm_ulvo_common.dcl";

}  // namespace

cl_dcl_loader* get_current_dcl_loader() { return current_loader; }

void report_dcl_error(const char* message) {
    if (current_loader)
        current_loader->dlg_error(message);
    else
        TRACE(TRACE_DEBUG_ERROR, "%s", message);
}

void report_dcl_compile_errors() {
    if (current_loader) current_loader->report_compile_errors();
}

// Loaders nest: each remembers the one before it and its destructor puts that one back. They must
// therefore be destroyed in the reverse order of their creation.
cl_dcl_loader::cl_dcl_loader() : outer_loader_(current_loader) { current_loader = this; }

cl_dcl_loader::~cl_dcl_loader() { current_loader = outer_loader_; }

bool cl_dcl_loader::open_dcl_file(cl_dcl_input_file& input, const char* application_name_, const char* name,
                                  const char* file_path, bool missing_file_is_error) {
    CString file_name = name;
    // A name without a dot gets the extension, so "comm_ulvo_common" becomes
    // "comm_ulvo_common.dcl"; a name with a dot is used as it is.
    if (file_name.Find('.') < 0) file_name += ".dcl";
    CString path;
    // A missing application folder sends the name to the project's: both places are named.
    CString passed_over;
    // A given path wins over the search by application and name.
    if (*file_path) {
        path = file_path;
        input.name = file_path;
    } else {
        path = resolve_file_path("dcl", application_name_, file_name, &passed_over);
        input.name = format_text("%s:%s", application_name_, file_name.c_str());
    }
    normalize_path(path);
    if (!input.open(path, true)) {
        CString tried = passed_over.IsEmpty() ? path : passed_over + ", " + path;
        cl_trace(__FILE__, __LINE__, __func__, missing_file_is_error ? TRACE_ERROR : TRACE_REPORT)
            .print("Cannot open DCL input file: %s (appl: %s) dcl: %s", file_name.c_str(), application_name_,
                   tried.c_str());
        return false;
    }
    // is_open_already compares these full names to recognise a file that is being read.
    input.full_path = get_full_file_name(path);
    return true;
}

// Returns 0 only when the requested dialog was found and no error was counted, otherwise -1. The
// dialog object must have been set beforehand, as it receives all the items.
int cl_dcl_loader::load_from_dcl(const char* application_name_, const char* dialog_name, const char* file_path,
                                 bool missing_file_is_error) {
    if (!dialog) return -1;
    dialog->name = dialog_name;
    dialog->application_name = application_name_;
    application_name = application_name_;
    if (!open_dcl_file(main_input_, application_name_, dialog_name, file_path, missing_file_is_error)) return -1;
    // Messages name the main file as they name included ones: its path, or for a file
    // found by the dialog's name, the application and the file name.
    main_file_name = main_input_.name;
    current_file_name = main_file_name;

    error_count = 0;
    error_list.Empty();
    line = 1;
    common_controls_read_ = false;
    // The base input is the file under all includes, to which dlg_wrap returns when the last
    // include ends. It is the main file first and the common controls later.
    base_input_ = current_input_ = &main_input_;
    base_name_ = main_file_name;
    try {
        dlg__parse(*this).parse();
    } catch (const dcl_error_limit& limit) {
        TRACE(TRACE_ERROR_8, "Dialog Compile Error: %s %s:\n    Dialog not compiled properly -  click More for error list\n\n%s",
              main_file_name.c_str(), limit.what(), error_list.c_str());
        return -1;
    } catch (const std::exception& failure) {
        TRACE(TRACE_ERROR, "Failed to load dialog:  %s\n\n%s", main_file_name.c_str(), failure.what());
        return -1;
    } catch (...) {
        TRACE(TRACE_ERROR, "Failed to load dialog: %s - unknown error", main_file_name.c_str());
        return -1;
    }
    includes_.clear();
    main_input_.Close();
    common_input_.Close();
    current_input_ = nullptr;

    if (dialog->found && error_count == 0) return 0;
    // No errors but no dialog either: the file was read to its end without a definition of that
    // name, which needs a message of its own.
    if (error_count == 0) {
        TRACE(TRACE_ERROR, "Dialog '%s' not loaded. Dialog was not found in DCL file: (%s).", dialog_name,
              main_file_name.c_str());
        return -1;
    }
    report_compile_errors();
    return -1;
}

void cl_dcl_loader::report_compile_errors() {
    TRACE(TRACE_ERROR_8, "Dialog Compile Error %s:\n    Dialog not compiled properly -  click More for error list\n\n%s",
          main_file_name.c_str(), error_list.c_str());
}

void cl_dcl_loader::dlg_error(const char* message) {
    CString file = current_file_name;
    normalize_path(file);
    TRACE(TRACE_REPORT, "*** DCL ERROR:\n%s(%d):  %s", file.c_str(), line, message);
    error_list.AppendFormat("%s(%d):  %s\n\n", file.c_str(), line, message);
    // Ten errors are collected; the eleventh ends the parse by an exception that load_from_dcl
    // catches.
    if (++error_count > 10) throw dcl_error_limit();
}

void cl_dcl_loader::dlg_error(const char* message, const char* value) {
    dlg_error(format_text("%s: '%s'", message, value));
}

void cl_dcl_loader::report_error(const char* format, ...) {
    CString message;
    va_list args;
    va_start(args, format);
    message.FormatV(format, args);
    va_end(args);
    dlg_error(message);
}

int cl_dcl_loader::read_character() {
    if (!current_input_) return -1;
    int c;
    // Carriage returns are dropped, so both kinds of line ending reach the parser as a single
    // newline.
    do c = current_input_->read_character();
    while (c == '\r');
    return c;
}

// Called at the end of an input; 0 means that reading goes on and 1 that it is over. An ended
// include gives way to the file that included it, the main file to the common controls, and the
// common controls to nothing.
int cl_dcl_loader::dlg_wrap() {
    if (!includes_.empty()) {
        // This destroys the include that current_input_ still points to, so both branches below
        // set the pointer again.
        includes_.pop_back();
        if (!includes_.empty()) {
            current_input_ = includes_.back().get();
            current_file_name = includes_.back()->name;
            line = includes_.back()->line;
        } else {
            current_input_ = base_input_;
            current_file_name = base_name_;
            line = saved_line_;
        }
        return 0;
    }
    if (common_controls_read_) {
        // The main file's name and line come back, so that messages after the end of reading do
        // not name the common controls.
        current_input_ = nullptr;
        current_file_name = main_file_name;
        line = main_line_;
        return 1;
    }
    // Set before the checks below, so that the common controls are tried once only. After the
    // early return for errors, the next end of the base input finishes the parse.
    common_controls_read_ = true;
    main_line_ = line;
    if (error_count > 0) {
        TRACE(TRACE_REPORT, "There were errors in the main dialog. Common controls are being skipped");
        return 0;
    }
    if (!open_dcl_file(common_input_, common_controls_application, common_controls_name, "", true)) {
        report_error("***** Common control file: %s not found.", common_controls_file);
        return 1;
    }
    // The base moves as well, so that an include inside the common controls returns to them and
    // not to the main file.
    base_input_ = current_input_ = &common_input_;
    base_name_ = current_file_name = common_controls_file;
    line = 1;
    return 0;
}

// Looks only at the base file and the includes still open. A file that has been read to its end
// may be included again.
bool cl_dcl_loader::is_open_already(const CString& full_path) const {
    if (full_path.IsEmpty()) return false;
    if (base_input_ && base_input_->full_path == full_path) return true;
    for (const auto& include : includes_)
        if (include->full_path == full_path) return true;
    return false;
}

void cl_dcl_loader::include_file(const CString& name) {
    auto include = std::make_unique<cl_dcl_include_file>();
    if (!open_dcl_file(*include, application_name, name, "", true)) return;
    // A file that is already being read would include itself without end.
    if (is_open_already(include->full_path)) {
        report_error("Include file includes itself: %s", include->name.c_str());
        return;
    }
    if (includes_.empty())
        saved_line_ = line;
    else
        includes_.back()->line = line;
    // The plain pointer is taken before the move below empties the unique_ptr. It stays valid,
    // because the object itself does not move.
    current_input_ = include.get();
    current_file_name = include->name;
    line = 1;
    includes_.push_back(std::move(include));
}

void cl_dcl_loader::set_stack_entry(int entry, cl_dialog_item* item) {
    std::vector<cl_dialog_item*>& stack = dialog->item_stack;
    // Grows with 50 entries to spare, so the first entry makes a stack of 50. The stack does not
    // own the items it points to.
    if (int(stack.size()) <= entry) stack.resize(size_t(entry) + 50);
    stack[size_t(entry)] = item;
}

void cl_dcl_loader::start_dialog(const CString& name) {
    // Another dialog in the same file is passed over: while skip is set, the building methods do
    // nothing.
    if (name != dialog->name) {
        skip = true;
        return;
    }
    skip = false;
    current_item = dialog->node.get();
    set_stack_entry(0, current_item);
    dialog->found = 1;
    // Depth 1 makes entry 0, the dialog's node, the parent of the next control.
    depth = 1;
}

void cl_dcl_loader::start_named_definition(const CString& name, int type, const CString& base) {
    // A depth above 0 means that the definition before this one is still open, so its closing
    // brace is missing.
    if (depth != 0) {
        dlg_error("Main dialog definition was not closed properly - missing '}'");
        skip = true;
        return;
    }
    // The base becomes the item's own name, while the definition's name is the one kept in
    // include_list. The index counts in that list, not in the dialog's items.
    cl_dialog_item* item = create_dialog_item(base, type, nullptr);
    item->is_template = true;
    item->index = int(dialog->include_list.size());
    dialog->include_list.push_back({name, std::unique_ptr<cl_dialog_item>(item)});
    current_item = item;
    set_stack_entry(0, item);
    skip = false;
    depth = 1;
}

// Adds a control under the innermost open definition and then opens it itself, so that controls
// following before its end become its children.
void cl_dcl_loader::start_control(int type, const CString& name) {
    if (skip || depth <= 0) return;
    CString item_name = name.IsEmpty() ? CString(get_control_name_prefix(type)) : name;
    cl_dialog_item* parent = dialog->item_stack[size_t(depth - 1)];
    cl_dialog_item* item = create_dialog_item(item_name, type, parent);
    dialog->items.emplace_back(item);
    item->index = int(dialog->items.size()) - 1;
    // The default sid joins name and index, so two controls of the same name differ. Ids are ten
    // apart: a control "ok" with index 3 gets the sid "ok-3" and the id 7030.
    item->attributes.at(ta_sid) = format_text("%s-%d", item_name.c_str(), item->index);
    item->id = 7000 + 10 * item->index;
    // Controls inside a named definition take the mark from their parent, which tells them from
    // real controls although both are stored in items.
    item->is_template = parent->is_template;
    current_item = item;
    set_stack_entry(depth, item);
    ++depth;
}

void cl_dcl_loader::end_definition() {
    // A skipped control did not raise the depth, so its end must not lower it.
    if (!skip && depth > 0) --depth;
}

void cl_dcl_loader::dcl_start_command_list(int keyword_row) {
    if (skip) return;
    if (!current_item) {
        TRACE(TRACE_REPORT, "Current control not set in dcl_start_command_list. symno: %d", keyword_row);
        return;
    }
    // The keyword row's attribute number serves here as the index of the command list. Clearing
    // the command line keeps a stray parameter from reaching the last command of an earlier list.
    current_command_list = &current_item->command_lists[get_keyword(keyword_row).attribute];
    current_command_line = nullptr;
}

void cl_dcl_loader::dcl_start_command(const CString& name) {
    if (skip) return;
    if (!current_item) {
        TRACE(TRACE_REPORT, "current_control is empty in dcl_start_command");
        return;
    }
    if (!current_command_list) {
        TRACE(TRACE_REPORT, "current_command_list is empty in dcl_start_command");
        return;
    }
    current_command_list->lines.push_back(std::make_unique<cl_dialog_command_line>(name));
    // The line lives on the heap, so this pointer survives growth of the list.
    current_command_line = current_command_list->lines.back().get();
}

void cl_dcl_loader::dcl_add_parameter(const CString& text, int kind) {
    if (skip) return;
    if (!current_command_line) {
        TRACE(TRACE_REPORT, "current_command_line is empty in dcl_add_parameter");
        return;
    }
    current_command_line->parameters.push_back(std::make_unique<cl_dcl_parameter>(text, kind));
}

void cl_dcl_loader::end_command() {
    if (!skip) current_command_line = nullptr;
}

void cl_dcl_loader::end_command_list() {
    if (!skip) current_command_list = nullptr;
}

void cl_dcl_loader::add_value_table_row(const CString& text, int value, int filtered, int filter_key) {
    if (skip || !current_item) return;
    current_item->values.push_back({text, value, filtered, filter_key});
}

// The row's attribute number is an index into ints here, into reals or texts in the two methods
// below. The caller must choose the method that fits the keyword's kind.
void cl_dcl_loader::set_int_attribute(int keyword_row, int value) {
    if (skip || !current_item) return;
    current_item->attributes.ints[get_keyword(keyword_row).attribute] = value;
}

void cl_dcl_loader::set_real_attribute(int keyword_row, double value) {
    if (skip || !current_item) return;
    current_item->attributes.reals[get_keyword(keyword_row).attribute] = value;
}

void cl_dcl_loader::set_text_attribute(int keyword_row, const CString& text) {
    if (skip || !current_item) return;
    current_item->attributes.texts[get_keyword(keyword_row).attribute] = text;
}

void cl_dcl_loader::set_string_attribute(int keyword_row, const CString& text) {
    if (skip) return;
    int attribute = get_keyword(keyword_row).attribute;
    // Only the help texts are checked for a badly continued string. The text is stored even then,
    // but the counted error makes the load fail.
    bool checked = attribute == ta_help_text || attribute == ta_help_additional || attribute == ta_help_tip;
    if (checked && continuation_fault)
        dlg_error("Continued quoted string does not contain a new line or space on additional line.");
    // Cleared for the unchecked attributes too, so that a fault in one string is not reported
    // against a later help text.
    continuation_fault = false;
    set_text_attribute(keyword_row, text);
}
