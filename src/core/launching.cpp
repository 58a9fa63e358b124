/*
 * Starts programs, opens files and web addresses through the shell opener, and tests whether a
 * file can be written. Running a command and launching a file share one pattern: show an optional
 * wait dialog, start, then optionally poll until the process ends. The program for a file type is
 * remembered in global variables named after the extension. The write test works on a temporary
 * replacement beside the target and can repeat while the user frees the file.
 */
#include "core/launching.h"

#include <cstdio>
#include <memory>

#include "core/folders.h"
#include "core/language.h"
#include "core/message_box.h"
#include "core/sleep_dialog.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/file_replace.h"
#include "platform/processes.h"

namespace {

constexpr DWORD poll_ms = 500;

// Polls the process every 500 ms until it ends or the time-out is reached; no window
// messages are processed meanwhile.
void wait_loop(process_handle& process, const char* label, DWORD timeout_ms) {
    // Counts the planned waits, not clock time. The first poll waits 0 ms, so a finished process
    // returns at once; with a time-out of 1000 the polls at 0, 500 and 1000 ms must all fail
    // before it gives up. A time-out of 0 means no limit.
    DWORD elapsed = 0;
    DWORD next_wait = 0;
    while (!wait_for_process(process, next_wait)) {
        TRACE(TRACE_INFO, "Waiting: %s - (%.1f seconds elapsed)", label, elapsed / 1000.0);
        // Running out of time returns just as the end of the process does, so the callers report
        // success in both cases.
        if (timeout_ms > 0 && elapsed >= timeout_ms) return;
        next_wait = poll_ms;
        elapsed += poll_ms;
    }
}

// The caller owns the dialog, which lives until the caller returns or resets it; null means none
// was wanted.
std::unique_ptr<cl_sleep_dialog> open_wait_dialog(const char* label, bool no_dialog) {
    if (no_dialog) return nullptr;
    auto dialog = std::make_unique<cl_sleep_dialog>("Processing",
                                                    format_text("Processing: %s.\n\nPlease wait...", label));
    dialog->set_progress(50, "");
    return dialog;
}

CString extension_global(const char* path) {
    CString file = path;
    normalize_path(file);
    CString extension = get_file_extension(file);
    // Lower case lets "PDF" and "pdf" files share one remembered program.
    extension.MakeLower();
    return format_text("scomm_launch_%s_file_name", extension.c_str());
}

// Whether the file can be written as the library writes files: a new file can be made
// beside it (and is removed again). An existing file is left as it is.
bool can_replace(const char* path) {
    file_replacement test;
    bool made = test.begin(path) != nullptr;
    test.abandon();
    return made;
}

}  // namespace

bool run_process(const char* command_line, const char* label, bool no_wait, bool hidden, bool no_dialog,
                 DWORD timeout_ms) {
    TRACE(TRACE_INFO, "RUN PROCESS: %s: %s", label, command_line);
    std::unique_ptr<cl_sleep_dialog> dialog = open_wait_dialog(label, no_dialog);
    process_handle process;
    process_start_info start;
    start.hidden = hidden;
    if (!start_process(split_command_line(command_line), process, start)) {
        // Takes the wait dialog away before the error is reported.
        dialog.reset();
        TRACE(TRACE_ERROR, "Unable to %s.\n\nCannot start process: %s", label, command_line);
        return false;
    }
    if (!no_wait) wait_loop(process, label, timeout_ms);
    // True says that the program was started; its exit code is not looked at.
    return true;
}

bool launch_file(const char* path, const char* label, bool no_wait, bool no_dialog, DWORD timeout_ms) {
    if (!does_file_exist(path, label, false)) return false;
    std::unique_ptr<cl_sleep_dialog> dialog = open_wait_dialog(label, no_dialog);
    process_handle process;
    if (!current_shell_opener().open(path, &process)) {
        TRACE(TRACE_ERROR, "Unable to %s.\n\nCannot launch file: %s", label, path);
        return false;
    }
    // The opener may succeed without giving a process id, and then there is nothing to wait for.
    if (!no_wait && process.pid > 0) wait_loop(process, label, timeout_ms);
    return true;
}

bool open_url(const char* address) {
    CString url = address;
    if (url.Find("://") < 0) url = "http://" + url;
    url.Replace("http://http:", "http://");
    // "://" is certain to be found here, as it was added when absent. Other schemes, such as
    // "file", are refused below.
    CString scheme = url.Left(url.Find("://"));
    if (scheme.CompareNoCase("http") != 0 && scheme.CompareNoCase("https") != 0) {
        TRACE(TRACE_ERROR, "Only http and https addresses can be opened: %s", url.c_str());
        return false;
    }
    return current_shell_opener().open(url, nullptr);
}

CString get_launch_application(const char* path) {
    CString file = path;
    normalize_path(file);
    CString global = extension_global(file);
    cl_global_variable_array& globals = get_global_variables();
    globals.preset_global_String(global, 2, "");
    CString program = globals.get_global_String(global, false, 0);
    // A remembered program that no longer exists is dropped, so the system's association is asked
    // instead; that answer must exist too.
    if (!program.IsEmpty() && !does_file_exist(program, "Launch File", true)) program.Empty();
    if (program.IsEmpty()) {
        program = current_shell_opener().associated_program(file);
        if (!program.IsEmpty() && !does_file_exist(program, "Launch File", true)) program.Empty();
    }
    // Stored even when empty; the next call then asks the system again.
    globals.set_global_String(global, program, 2);
    globals.set_global_String("scomm_launch_application", program);
    return program;
}

bool check_file_for_write(const char* path, const char* kind_label, bool ask_overwrite, bool retry, bool quiet) {
    // One file, found once: it is tested, and only a test file made here is deleted.
    CString file = resolve_file_path("", "", path);
    cl_language_handler& language = get_language_handler();
    if (ask_overwrite && does_file_exist(file, kind_label, true)) {
        CString text;
        text.Format(language.translate_format("File %s already exists. OK to Overwrite?"), file.c_str());
        CString caption;
        caption.Format(language.translate_format("%s file exists"), kind_label);
        int answer = do_message_box(text, caption, MB_OKCANCEL, nullptr);
        if (answer != IDOK) return false;
    }
    if (can_replace(file)) return true;
    // Without anyone to answer, a question to retry counts as Cancel.
    if (!retry || !someone_can_answer()) {
        // quiet silences this report only, not the questions asked in boxes.
        if (!quiet) TRACE(TRACE_ERROR, "Cannot write to %s file: %s", kind_label, file.c_str());
        return false;
    }
    CString caption;
    caption.Format(language.translate_format("Cannot create %s file"), kind_label);
    // The path is joined on, not formatted in, so a "%" in it stays plain text. Each literal is a
    // translation key of its own: changing one loses its translation.
    CString first = language.translate("Cannot write to ") + kind_label + language.translate(" file: \n\n'") + file +
                    language.translate("'\n\nPerhaps the file is already in use.") +
                    language.translate("\n\nTry closing the program using it and click OK to retry.");
    if (do_message_box(first, caption, MB_OKCANCEL, nullptr) != IDOK) return false;
    while (!can_replace(file)) {
        // Checked on each round, because an input script can run out of steps between two boxes;
        // boxes that answer themselves with OK would otherwise repeat for as long as the file
        // stays locked.
        if (!someone_can_answer()) return false;
        CString again = language.translate("Still cannot write to file: \n\n'") + file + language.translate("'. ") +
                        language.translate("\n\nYou may need to reboot your computer to clear it.") +
                        language.translate("\nOr make sure the directory is not read only.") +
                        language.translate("\n\nClick OK to retry or Cancel to exit.");
        if (do_message_box(again, caption, MB_OKCANCEL, nullptr) != IDOK) return false;
    }
    return true;
}
