// Built-in commands that choose files and folders, and the offer to open a file the
// library has just written with a program remembered per file extension.
#include "bridge/ruby_commands.h"
#include "bridge/ruby_values.h"
#include "core/error_report.h"
#include "core/folders.h"
#include "core/launching.h"
#include "core/pickers.h"
#include "core/trace.h"
#include "dialog/builtin_commands.h"
#include "dialog/dialog_commands.h"
#include "dialog/dynamic_dialog.h"
#include "globals/global_array.h"
#include "platform/processes.h"
#include "platform/utf8_text.h"

namespace {

// Longer paths are shown as "..." and their last 40 characters.
constexpr int shown_path_limit = 45;
constexpr int shown_path_tail = 40;

// Lower case lets "A.PDF" and "a.pdf" share one remembered program.
CString extension_of(const CString& path) {
    CString extension = get_file_extension(path);
    extension.MakeLower();
    return extension;
}

// The name of the variable that remembers the program for this kind of file: the extension pdf
// gives scomm_launch_pdf_file_name.
CString extension_global(const CString& path) {
    return format_text("scomm_launch_%s_file_name", extension_of(path).c_str());
}

// Starts the program with the file as its one argument.
bool start_with_program(const CString& program, const CString& file) {
    process_handle process;
    return start_process({program, file}, process);
}

// Called after a start has failed. It empties the same variable, with the same last argument 2,
// that browse_for_program fills.
void forget_program(const CString& file) { get_global_variables().set_global_String(extension_global(file), "", 2); }

// The path chosen through the scripts' own file panel; false when nothing was chosen.
bool browse_through_scripts(const CString& title, CString filter, const CString& current, int mode, CString& path) {
    TRACE(TRACE_INFO, "USING rb_browse_file");
    if (filter == "image") filter = "*.jpg";
    CString texts[] = {title, filter, current};
    for (CString& text : texts) normalize_path(text);
    // The call is run as Ruby source, so each text is first turned into a quoted literal. Mode 0
    // passes false as the last argument and other modes pass true.
    CString call = "rb_browse_file(" + ruby_single_quoted(texts[0]) + ", " + ruby_single_quoted(texts[1]) + ", " +
                   ruby_single_quoted(texts[2]) + ", " + (mode != 0 ? "true" : "false") + ")";
    TRACE(TRACE_INFO, "SCOMMAND: %s", call.c_str());
    VALUE result = run_ruby_command(call);
    if (NIL_P(result)) return false;
    path = cl_ruby::value_to_CString(result);
    return true;
}

// Parameters are the control's sid, the title, the filter, the variable and the mode. The variable
// gives the starting path and receives the chosen one. A cancelled choice returns -1 before the
// control or the variable is touched.
int browse_file(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    CString sid = command.get_parameter_string(1, "");
    CString title = command.get_parameter_string(2, "");
    CString filter = command.get_parameter_string(3, "");
    CString variable = command.get_parameter_string(4, "");
    int mode = command.get_parameter_int(5, 1);
    cl_global_variable_array& globals = get_global_variables();
    CString current = globals.get_global_String(variable, true);
    // Mode 1, also used when the parameter is missing, asks for an existing file and 2 for a file
    // to open. Other values ask for a file to save, with a question before overwriting.
    int kind = mode == 1 ? PICK_OPEN_EXISTING : mode == 2 ? PICK_OPEN : PICK_SAVE_ASK_OVERWRITE;
    globals.preset_global_bool("bkvs_use_openpanel_for_browse", 2, false, true);
    CString path;
    if (globals.get_global_bool("bkvs_use_openpanel_for_browse", true)) {
        if (!browse_through_scripts(title, filter, current, mode, path)) return -1;
    } else if (!browse_for_file(dialog, title, current, path, filter, kind)) {
        return -1;
    }
    // Only the text in the control is shortened; the variable gets the full path. A path of 45
    // characters is shown whole, one of 46 as 43 characters. The count is in characters, not
    // bytes, so a multi-byte character is not cut in two.
    CString shown = utf8_character_count(path) > shown_path_limit ? "..." + utf8_right(path, shown_path_tail) : path;
    if (dialog) dialog->set_item_text(sid, shown);
    globals.set_global_String(variable, path);
    return 0;
}

// Returns 1 when the program started. After a failure the program is forgotten for this extension.
int open_file(const CString& file, const CString& program) {
    if (start_with_program(program, file)) return 1;
    TRACE(TRACE_ERROR, "Could not launch file with: %s", program.c_str());
    forget_program(file);
    return 0;
}

int open_folder(const CString& file) {
    int slash = file.ReverseFind('/');
    // The slash must come after the first character: "C:/out/a.png" gives "C:/out", while "/a.png"
    // and "a.png" give an empty folder and end in the error below.
    CString folder = slash > 0 ? file.Left(slash) : CString();
    if (folder.IsEmpty() || !does_file_exist(folder, "Launch Folder", true)) {
        TRACE(TRACE_ERROR, "Cannot launch folder for: %s", file.c_str());
        return 0;
    }
    if (current_shell_opener().open(folder, nullptr)) return 1;
    TRACE(TRACE_ERROR, "Could not launch folder: %s", folder.c_str());
    return 0;
}

// Only remembers the chosen program for the file's extension; it does not open the file. It
// returns 0 after a choice as well as after a cancel.
int browse_for_program(cl_dialog_command& command, const CString& file, const CString& program) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    CString title = format_text("Program to open %s files", extension_of(file).c_str());
    CString chosen;
    if (!browse_for_file(dialog, title, program, chosen, "exe", PICK_OPEN_EXISTING)) return 0;
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String(extension_global(file), chosen, 2);
    // Set before the refresh, so that the dialog can show the new program's name.
    globals.set_global_String("scomm_launch_application", get_file_name_from_path(chosen));
    if (dialog) dialog->refresh_dialog();
    return 0;
}

}  // namespace

int dc_browse_folder(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    CString sid = command.get_parameter_string(1, "");
    CString title = command.get_parameter_string(2, "");
    CString variable = command.get_parameter_string(3, "");
    cl_global_variable_array& globals = get_global_variables();
    CString start = dialog ? dialog->get_item_text(sid) : CString();
    // The text in the control comes first as the starting folder; the variable is used only when
    // that text is empty or there is no dialog.
    if (start.IsEmpty() && !variable.IsEmpty()) start = globals.get_global_String(variable, true);
    CString chosen;
    if (!browse_for_folder(dialog, title, start, chosen)) return 0;
    if (dialog) dialog->set_item_text(sid, chosen);
    if (!variable.IsEmpty()) globals.set_global_String(variable, chosen);
    return 0;
}

int dc_browse_file(cl_dialog_command& command) {
    try {
        return browse_file(command);
    } catch (const fatal_error&) {
        throw;
    } catch (...) {
        TRACE(TRACE_ERROR, "Unknown Error during dc_browse_file");
        return -1;
    }
}

// Works on the file named by scomm_launch_file_name, which launch_file_dialog sets before it opens
// its dialog. Parameter 1 chooses the action; an unknown one does nothing.
int dc_launch_file(cl_dialog_command& command) {
    CString what = command.get_parameter_string(1, "");
    CString file = get_global_variables().get_global_String("scomm_launch_file_name", true);
    normalize_path(file);
    CString program = get_launch_application(file);
    if (what == "open_file") {
        if (!program.IsEmpty() && does_file_exist(program, "Launch File", true)) return open_file(file, program);
        // Reached when no program is remembered or its file is gone. The user then picks one, and
        // the file is opened only by a later "open_file".
        return browse_for_program(command, file, program);
    }
    if (what == "open_folder") return open_folder(file);
    if (what == "browse") return browse_for_program(command, file, program);
    return 0;
}

// False means that the file does not exist. True means that it was opened or that the dialog was
// loaded to offer it, so it does not tell the caller that a program started.
bool launch_file_dialog(const char* path, const char* label, bool use_program) {
    CString file = path;
    normalize_path(file);
    if (!does_file_exist(file, label, false)) return false;
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("scomm_launch_file_name", file);
    globals.set_global_String("scomm_launch_file_message", CString(label) + " file saved.");
    CString program = get_launch_application(file);
    if (use_program && !program.IsEmpty() && does_file_exist(program, "EXE file", true)) {
        // A successful start needs no dialog. A failed one forgets the program and goes on to the
        // dialog, where the user can choose another.
        if (start_with_program(program, file)) return true;
        TRACE(TRACE_ERROR, "Could not launch file with: %s", program.c_str());
        forget_program(file);
    }
    globals.set_global_String("scomm_launch_application", get_file_name_from_path(program));
    dlg_load_dialog("comm_launch_file", "", 0, true);
    return true;
}
