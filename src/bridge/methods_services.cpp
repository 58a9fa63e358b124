// The service methods for the scripts: folders, version texts, private profile files,
// commands, file checks, the wait dialog, key states, CSV quoting, translation, text
// scrambling, currency texts, the pickers, the text box and UUIDs.
#include <cstdlib>
#include <map>
#include <uuid/uuid.h>

#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "core/application_data.h"
#include "core/folders.h"
#include "core/language.h"
#include "core/launching.h"
#include "core/numbers.h"
#include "core/pickers.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/builtin_commands.h"
#include "dialog/text_box.h"
#include "platform/processes.h"

namespace {

// Answers script calls by turning the Ruby arguments into C++ values, running core or local
// helpers and turning the result back into a Ruby value, all within the body handed to dll_frame.
// The local helpers hold the rules that need no Ruby values, such as CSV quoting, scrambling and
// starting commands, so they take and return plain C++ types. Some state outlasts a call: the last
// application string, the loaded translations and the current folder of the process, which a
// command can change. The registrations at the end bind the script names to the functions and
// carry their help texts.
VALUE text_value(const CString& text) { return cl_ruby::CString_to_value(text); }

// The call-count table: nothing adds to it, so it stays empty.
std::map<CString, int>& call_counts() {
    // A static inside a function is built on the first call, so its use does not depend on the
    // order in which other static objects are initialised.
    static std::map<CString, int> counts;
    return counts;
}

// Walks the map in key order and answers true even when there is no entry to trace.
VALUE dll_call_dump_calls(VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_dump_calls), [] {
        for (const auto& entry : call_counts())
            TRACE(TRACE_INFO, "key: '%s' count: %d", entry.first.c_str(), entry.second);
        return Qtrue;
    });
}

// Starts a command line in a folder; waits up to a minute when asked.
bool execute_command(const CString& folder, const CString& command, int show, int wait) {
    TRACE(TRACE_REPORT, "execute_command: %s %s %d %d", folder.c_str(), command.c_str(), show, wait);
    // The limit applies to the whole text before it is split: 1023 characters pass, 1024 are
    // refused before the folder changes or a process starts.
    if (command.GetLength() > 1023) {
        TRACE(TRACE_DEBUG_ERROR, "Cannot execute command: %s %s %d %d", folder.c_str(), command.c_str(), show, wait);
        return false;
    }
    // A child process inherits the current folder, so the change has to come before the start.
    // chdir acts on the whole process and is not undone here, so relative paths used later are
    // resolved from the new folder too.
    if (!folder.IsEmpty() && chdir(folder) != 0) TRACE(TRACE_REPORT, "Cannot change to folder: %s", folder.c_str());
    process_handle process;
    // The text is split into separate arguments instead of going to a shell, so pipes,
    // redirections and wildcards in it have no special effect.
    if (!start_process(split_command_line(command), process)) {
        TRACE(TRACE_DEBUG_ERROR, "Cannot execute command: %s %s %d %d", folder.c_str(), command.c_str(), show, wait);
        return false;
    }
    // The limit is in milliseconds, and the calling script is held up for as long as the wait
    // lasts.
    if (wait) wait_for_process(process, 60000);
    return true;
}

// The last command line, for customer support: in the temporary folder, named by the
// product that dll_call_init set (a name that cannot be one file's name is made one).
void write_batch_file(const CString& command) {
    CString product = make_file_name_safe(get_application_data().product_name);
    // The two names are joined without a separator, so the temporary folder has to end in its own
    // slash: "/tmp/" and "Plan" give "/tmp/Plan_debug.bat".
    CString batch = format_text("%s%s_debug.bat", get_temporary_directory().c_str(), product.c_str());
    cl_output_file file;
    if (!file.open(batch, true)) return;
    // The && skips the second write once the first has failed, and the outcome is kept so that the
    // file can still be closed before it is judged.
    bool written = file.WriteString("rem - run this batch file if requested by customer support\n") &&
                   file.WriteString(command + "\n");
    // Close stands first in the condition so that it runs even after a failed write. It is tested
    // as well because buffered text may reach the disk only then, and its error would otherwise go
    // unnoticed.
    if (!file.Close() || !written) {
        TRACE(TRACE_REPORT, "Cannot write batch file: '%s'", batch.c_str());
        return;
    }
    TRACE(TRACE_REPORT, "BATCH FILE: '%s'", batch.c_str());
}

VALUE dll_call_execute_command(VALUE, VALUE folder, VALUE command, VALUE show, VALUE wait) {
    return dll_frame(SEXT_PLACE(dll_call_execute_command), [&] {
        // All four arguments are converted before anything is done, so a conversion that raises
        // leaves no batch file and no process behind.
        CString folder_text = cl_ruby::value_to_CString(folder);
        CString command_text = cl_ruby::value_to_CString(command);
        int show_mode = cl_ruby::value_to_int(show);
        int wait_flag = cl_ruby::value_to_int(wait);
        // Written before the start, so the command line is on disk for support even when the
        // program cannot be started or the line is refused for its length.
        write_batch_file(command_text);
        return cl_ruby::bool_to_value(execute_command(folder_text, command_text, show_mode, wait_flag));
    });
}

// The flags are compared with Qfalse itself, so nil and 0 count as yes here, unlike in a Ruby
// condition for nil. The last flag is turned round: the script says whether to show messages,
// while the core function is told whether to keep quiet.
VALUE dll_call_check_file_for_write(VALUE, VALUE path, VALUE ask_overwrite, VALUE retry, VALUE show_messages) {
    return dll_frame(SEXT_PLACE(dll_call_check_file_for_write), [&] {
        bool ok = check_file_for_write(cl_ruby::value_to_CString(path), "ruby file", ask_overwrite != Qfalse,
                                       retry != Qfalse, show_messages == Qfalse);
        return cl_ruby::bool_to_value(ok);
    });
}

VALUE dll_call_get_module_version(VALUE, VALUE module_name) {
    return dll_frame(SEXT_PLACE(dll_call_get_module_version),
                     [&] { return text_value(get_file_version_text(cl_ruby::value_to_CString(module_name), false)); });
}

// The last answer stays: a key it does not know returns it again.
VALUE dll_call_get_application_string(VALUE, VALUE key) {
    // Static, so it is shared by all calls: asking for "application_build" and then for an unknown
    // key gives the build text twice. Key names are compared exactly, including case.
    static CString answer;
    return dll_frame(SEXT_PLACE(dll_call_get_application_string), [&] {
        CString name = cl_ruby::value_to_CString(key);
        if (name == "version_version")
            answer = get_application_data().version_number;
        else if (name == "application_build")
            answer = get_application_data().build;
        return text_value(answer);
    });
}

// The answer is a String even where the stored text looks like a number: a stored 5 comes back as
// "5", and the script has to convert it. The default is handled as text for the same reason.
VALUE dll_call_getini(VALUE, VALUE section, VALUE key, VALUE default_value, VALUE file_name) {
    return dll_frame(SEXT_PLACE(dll_call_getini), [&] {
        return text_value(get_ini_value(cl_ruby::value_to_CString(section), cl_ruby::value_to_CString(key),
                                        cl_ruby::value_to_CString(default_value),
                                        cl_ruby::value_to_CString(file_name)));
    });
}

// The value is turned into text before it is stored, and the script gets nil, so it learns nothing
// from the answer about the write.
VALUE dll_call_putini(VALUE, VALUE section, VALUE key, VALUE value, VALUE file_name) {
    return dll_frame(SEXT_PLACE(dll_call_putini), [&] {
        put_ini_value(cl_ruby::value_to_CString(section), cl_ruby::value_to_CString(key),
                      cl_ruby::value_to_CString(value), cl_ruby::value_to_CString(file_name));
        return Qnil;
    });
}

VALUE dll_call_get_keystate(VALUE, VALUE key_name) {
    return dll_frame(SEXT_PLACE(dll_call_get_keystate), [&] {
        CString name = cl_ruby::value_to_CString(key_name);
        // 0 stands for a name that is not known. It is tested before GetKeyState is called, so
        // that function is asked about real keys only.
        int key = name == "Shift" ? VK_SHIFT : name == "Ctrl" ? VK_CONTROL : 0;
        // The high bit of the state means that the key is down, while the low bit is the toggle
        // state. 0x8001 therefore counts as held and 0x0001 does not.
        return cl_ruby::bool_to_value(key != 0 && (GetKeyState(key) & 0x8000) != 0);
    });
}

// A text as one CSV field: quoted when it holds the separator, a line break or a
// quote, or begins or ends with a blank; quotes inside are doubled.
CString to_csv(const CString& text, const CString& separator) {
    CString field = text;
    // The empty separator is tested first, so the search for it is skipped. The empty field is
    // tested before field[0] is read, because it has no first character.
    bool quote = separator.IsEmpty() || field.Find(separator) >= 0 || field.Find('\n') >= 0 || field.Find('\r') >= 0 ||
                 (!field.IsEmpty() && (field[0] == ' ' || field.Right(1) == " "));
    // The replacement has to run even when quoting is already decided, so it is a statement of its
    // own: as a further || term it would be skipped and inner quotes would stay single. For
    // example, say "hi" becomes "say ""hi""" with the outer quotes added.
    if (field.Replace("\"", "\"\"") > 0) quote = true;
    return quote ? format_text("\"%s\"", field.c_str()) : field;
}

VALUE dll_call_to_csv(VALUE, VALUE text, VALUE separator) {
    return dll_frame(SEXT_PLACE(dll_call_to_csv), [&] {
        return text_value(to_csv(cl_ruby::value_to_CString(text), cl_ruby::value_to_CString(separator)));
    });
}

// Loading, saving and translating go through the same get_language_handler(), so a file has to be
// loaded before dll_call_translate can find its texts. Until then a text comes back untranslated.
VALUE dll_call_load_language_handler(VALUE, VALUE file_name) {
    return dll_frame(SEXT_PLACE(dll_call_load_language_handler), [&] {
        return cl_ruby::bool_to_value(get_language_handler().load_language_file(cl_ruby::value_to_CString(file_name)));
    });
}

VALUE dll_call_save_language_handler_strings(VALUE, VALUE file_name) {
    return dll_frame(SEXT_PLACE(dll_call_save_language_handler_strings), [&] {
        return cl_ruby::bool_to_value(get_language_handler().save_language_file(cl_ruby::value_to_CString(file_name)));
    });
}

VALUE dll_call_translate(VALUE, VALUE text) {
    return dll_frame(SEXT_PLACE(dll_call_translate),
                     [&] { return text_value(get_language_handler().translate(cl_ruby::value_to_CString(text))); });
}

// The scrambling key: nine letters and digits, the same for scrambling and unscrambling.
// A deployment sets its own in QUIMBELORN_SCRAMBLE_KEY; anything else there is ignored.
CString scramble_key() {
    const char* const built_in = "K7q2Vx9Lm";
    const char* setting = getenv("QUIMBELORN_SCRAMBLE_KEY");
    CString key = setting ? setting : "";
    // SpanIncluding gives the leading run of characters from the set. It equals the whole key only
    // when no other character occurs, so this one comparison checks every character.
    if (key.GetLength() != 9 ||
        key.SpanIncluding("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") != key)
        key = built_in;
    return key;
}

// A text it scrambled (marked "#EN1#") comes back as it was; any other text is scrambled.
// Codes 40 to 127 turn round within those 88 codes; others stay as they are.
CString scramble_text(const CString& text) {
    const CString marker = "#EN1#";
    // Letters and digits have codes from 48 to 122, so the shift lies between 8 and 82. It is thus
    // never 0, which would leave texts unchanged, and stays below the 88 codes of the cycle.
    int shift = (unsigned char)(scramble_key()[0]) - 40;
    bool unscramble = text.Left(marker.GetLength()) == marker;
    CString result = unscramble ? text.Mid(marker.GetLength()) : text;
    for (int i = 0; i < result.GetLength(); ++i) {
        // Read as unsigned so that bytes above 127 do not turn into negative numbers. They fail
        // the range test as large codes and stay unchanged, which keeps multi-byte characters
        // whole.
        int code = (unsigned char)(result[i]);
        if (code < 40 || code > 127) continue;
        // With a shift of 25, "z" (122) is place 82 and goes to (82 + 25) % 88 = 19, which is code
        // 59, ";". Back again, 19 - 25 + 88 = 82 gives "z". The added 88 is needed because % keeps
        // a negative sign in C++.
        int turned = unscramble ? ((code - 40) - shift + 88) % 88 : ((code - 40) + shift) % 88;
        result.SetAt(i, char(turned + 40));
    }
    // The marker is added after the loop, so it is not scrambled itself and the next call can
    // recognise it.
    return unscramble ? result : marker + result;
}

VALUE dll_call_encrypt(VALUE, VALUE text) {
    return dll_frame(SEXT_PLACE(dll_call_encrypt),
                     [&] { return text_value(scramble_text(cl_ruby::value_to_CString(text))); });
}

// Goes from number to text by the user's locale; dll_call_scan_currency goes the other way. A text
// formatted under one locale may be read differently under another, so stored amounts are better
// kept as numbers.
VALUE dll_call_format_currency(VALUE, VALUE number) {
    return dll_frame(SEXT_PLACE(dll_call_format_currency),
                     [&] { return text_value(format_currency(cl_ruby::value_to_double(number))); });
}

// A currency text of the user's locale as a number; parentheses make it negative.
double scan_currency(CString text) {
    double sign = 1;
    // The parentheses go first because they enclose the currency symbol, which would otherwise not
    // stand at the start. A missing closing one is accepted.
    if (text.Left(1) == "(") {
        sign = -1;
        text = text.Mid(1);
        if (text.Right(1) == ")") text = text.Left(text.GetLength() - 1);
    }
    // Symbol and separators must be gone before the conversion, which expects a plain number.
    // Where $ and comma are used, "($1,234.50)" becomes "$1,234.50", then "1234.50", and the
    // result is -1234.5.
    remove_currency_symbol(text);
    remove_thousands_separator(text);
    return string_to_double(text) * sign;
}

VALUE dll_call_scan_currency(VALUE, VALUE text) {
    return dll_frame(SEXT_PLACE(dll_call_scan_currency),
                     [&] { return cl_ruby::double_to_value(scan_currency(cl_ruby::value_to_CString(text))); });
}

// The scripts' kinds: 1 open an existing file, 2 open any file, else save (asking
// before overwriting).
int picker_kind(int ruby_kind) {
    return ruby_kind == 1 ? PICK_OPEN_EXISTING : ruby_kind == 2 ? PICK_OPEN : PICK_SAVE_ASK_OVERWRITE;
}

VALUE dll_call_browse_file(VALUE, VALUE title, VALUE initial_path, VALUE mode, VALUE kind) {
    return dll_frame(SEXT_PLACE(dll_call_browse_file), [&] {
        CString result;
        // The picker belongs to the application window. When it reports no choice, whatever it
        // left in the result is cleared, so the script can take an empty text as cancelled.
        if (!browse_for_file(get_app_window(), cl_ruby::value_to_CString(title),
                             cl_ruby::value_to_CString(initial_path), result, cl_ruby::value_to_CString(mode),
                             picker_kind(cl_ruby::value_to_int(kind))))
            result.Empty();
        return text_value(result);
    });
}

VALUE dll_call_browse_for_folder(VALUE, VALUE title, VALUE initial_folder) {
    return dll_frame(SEXT_PLACE(dll_call_browse_for_folder), [&] {
        CString result;
        // Keeps the same rule as the file picker: no choice gives an empty text, not nil, so
        // scripts must test for empty.
        if (!browse_for_folder(get_app_window(), cl_ruby::value_to_CString(title),
                               cl_ruby::value_to_CString(initial_folder), result))
            result.Empty();
        return text_value(result);
    });
}

VALUE dll_call_load_support_dlg(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_load_support_dlg),
                     [&] { return cl_ruby::int_to_value(load_support_dialog(cl_ruby::value_to_CString(name))); });
}

VALUE dll_call_launch_file_dialog(VALUE, VALUE path, VALUE label, VALUE use_program) {
    return dll_frame(SEXT_PLACE(dll_call_launch_file_dialog), [&] {
        launch_file_dialog(cl_ruby::value_to_CString(path), cl_ruby::value_to_CString(label),
                           cl_ruby::value_to_bool(use_program));
        return Qnil;
    });
}

VALUE dll_call_show_text_box(VALUE, VALUE text, VALUE title) {
    return dll_frame(SEXT_PLACE(dll_call_show_text_box), [&] {
        CString text_given = cl_ruby::value_to_CString(text);
        CString title_value = cl_ruby::value_to_CString(title);
        // Building the object is what shows the box, since no further call follows. Both texts are
        // locals declared before it, so they are destroyed after it and stay valid while the box
        // exists.
        cl_text_box box(get_skp_dll_app().get_sketchup_window(), text_given, title_value);
        return Qnil;
    });
}

VALUE dll_call_get_uuid(VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_get_uuid), [] {
        uuid_t id;
        uuid_generate(id);
        // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters in all, and
        // the closing zero byte makes 37. A shorter buffer would be overrun.
        char text[37];
        uuid_unparse_lower(id, text);
        return text_value(text);
    });
}

// The folder function is a template argument, so one body serves all the plain folder methods and
// the lambda needs no capture. The place comes from the caller, so that it carries the name of the
// actual method and not of this template.
template <CString (*folder)()>
VALUE folder_method(const dll_place& place) {
    return dll_frame(place, [] { return text_value(folder()); });
}

// A further folder method without arguments needs such a forwarding line and a registration below.
// The function it names must take nothing and return a CString.
VALUE dll_call_get_exe_folder(VALUE) { return folder_method<get_module_folder>(SEXT_PLACE(dll_call_get_exe_folder)); }
VALUE dll_call_get_user_folder(VALUE) { return folder_method<get_user_folder>(SEXT_PLACE(dll_call_get_user_folder)); }
VALUE dll_call_get_my_documents_folder(VALUE) {
    return folder_method<get_my_documents_folder>(SEXT_PLACE(dll_call_get_my_documents_folder));
}
VALUE dll_call_get_project_folder(VALUE) {
    return folder_method<get_project_folder>(SEXT_PLACE(dll_call_get_project_folder));
}
VALUE dll_call_get_user_app_data_folder(VALUE) {
    return folder_method<get_user_app_data_folder>(SEXT_PLACE(dll_call_get_user_app_data_folder));
}
VALUE dll_call_get_install_folder(VALUE) {
    return folder_method<get_install_folder>(SEXT_PLACE(dll_call_get_install_folder));
}
VALUE dll_call_get_kvs_user_folder(VALUE) {
    return folder_method<get_kvs_user_folder>(SEXT_PLACE(dll_call_get_kvs_user_folder));
}
VALUE dll_call_get_program_files(VALUE) {
    return folder_method<get_program_files>(SEXT_PLACE(dll_call_get_program_files));
}

// Does not use folder_method because it turns an empty folder into nil. The methods built on that
// template hand an empty text on as it is.
VALUE dll_call_get_report_folder(VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_get_report_folder), [] {
        CString folder = get_report_folder();
        return folder.IsEmpty() ? Qnil : text_value(folder);
    });
}

VALUE dll_call_get_install_target_dir(VALUE, VALUE company, VALUE product) {
    return dll_frame(SEXT_PLACE(dll_call_get_install_target_dir), [&] {
        return text_value(
            get_install_target_dir(cl_ruby::value_to_CString(company), cl_ruby::value_to_CString(product)));
    });
}

}  // namespace

// A registration gives the script name, the function, the argument names, the result and the help
// text. Scripts pass arguments by position, so the names must follow the order of the function's
// parameters after the receiver.
REGISTER_DLL_METHOD(dll_call_get_module_version, dll_call_get_module_version, "module", "String",
                    "Would give the version text of a module file; modules here carry no version block, so it is "
                    "always \"Cannot get version information for: \" followed by `module`.");
REGISTER_DLL_METHOD(dll_call_get_application_string, dll_call_get_application_string, "key", "String",
                    "\"version_version\" gives the library's version number, \"application_build\" its build text; "
                    "another key gives the previous answer again (empty before the first).");
REGISTER_DLL_METHOD(dll_call_getini, dll_call_getini, "section, key, default, file", "String",
                    "Reads a value of an INI file. A file name without a folder is looked for in the Windows "
                    "folder (`$QUIMBELORN_WINDOWS_DIR`, else `~/.config/Quimbelorn/windows`); an empty one names the "
                    "product's file. Missing values give `default`.");
REGISTER_DLL_METHOD(dll_call_putini, dll_call_putini, "section, key, value, file", "`nil`",
                    "Writes a value of an INI file (found as for `dll_call_getini`; an empty name is the product's "
                    "file with blanks as _). The file is replaced whole or not at all.");
REGISTER_DLL_METHOD(dll_call_dump_calls, dll_call_dump_calls, "", "`true`",
                    "Traces the call counts; none are counted, so it traces nothing.");
// The help text repeats limits that are fixed in execute_command, namely 1023 characters and 60
// seconds, so a change there has to be made here as well.
REGISTER_DLL_METHOD(dll_call_execute_command, dll_call_execute_command, "folder, command, show, wait",
                    "`true` when the program was started, else `false`",
                    "Starts the command line (split by the Windows quoting rules, never through a shell) in "
                    "`folder` (empty: the current folder; a folder given stays the current one). `wait` not 0 waits "
                    "up to 60 seconds for it to end; `show` is the window show mode and is not used here. The "
                    "command line is also written to `<temporary folder>/<product>_debug.bat` for support. Command "
                    "lines over 1023 characters are refused.");
REGISTER_DLL_METHOD(dll_call_check_file_for_write, dll_call_check_file_for_write, "path, ask, retry, show",
                    "`true` when the file can be written; `false` when the user declined or it cannot be",
                    "Checks that a file can be written without changing it: a test file is made beside it and "
                    "removed again, so nothing of the user's is deleted; a folder of that name cannot be written. "
                    "With `ask` (anything but `false`) the user is asked before an existing file would be "
                    "overwritten (Cancel gives `false`); with `retry` a file that cannot be written is offered "
                    "again until the user cancels (with nobody to answer, as headless, the first failure gives "
                    "`false`); `show` `false` keeps the failure quiet.");
REGISTER_DLL_METHOD(dll_call_get_keystate, dll_call_get_keystate, "key", "`true` or `false`",
                    "Whether the key is held: \"Shift\" or \"Ctrl\" (exactly); another name gives `false`.");
REGISTER_DLL_METHOD(dll_call_to_csv, dll_call_to_csv, "text, separator", "String",
                    "The text as one CSV field: in double quotes, with quotes doubled, when it holds the separator, "
                    "a quote or a line break, or begins or ends with a blank; otherwise unchanged. An empty "
                    "separator always quotes.");
REGISTER_DLL_METHOD(dll_call_load_language_handler, dll_call_load_language_handler, "file",
                    "`true` when the file was read",
                    "Loads a translation file: lines `key = value` (quotes, a trailing semicolon, `//` and `/* */` "
                    "comments allowed). User-interface texts of the dialogs then pass through it.");
REGISTER_DLL_METHOD(dll_call_save_language_handler_strings, dll_call_save_language_handler_strings, "file",
                    "`true` when written",
                    "Writes the translation pairs as `key=value` lines.");
REGISTER_DLL_METHOD(dll_call_translate, dll_call_translate, "text", "String",
                    "The translation of the text, or the text itself when it has none.");
// One script method covers both directions. A caller that wants scrambled text should therefore
// not pass text that is already marked, since it would get the plain text back.
REGISTER_DLL_METHOD(dll_call_encrypt, dll_call_encrypt, "text", "String",
                    "Scrambles a text (the result begins with \"#EN1#\"); a scrambled text comes back as it was. "
                    "Not encryption: it keeps texts from being read at a glance only. A deployment sets its own key "
                    "of nine letters and digits in `$QUIMBELORN_SCRAMBLE_KEY`.");
REGISTER_DLL_METHOD(dll_call_format_currency, dll_call_format_currency, "number", "String",
                    "The number as a currency amount of the user's locale.");
REGISTER_DLL_METHOD(dll_call_scan_currency, dll_call_scan_currency, "text", "Float",
                    "Reads a currency amount of the user's locale: a leading currency symbol and the thousands "
                    "separators are dropped; parentheses make it negative.");
// The third argument is called mode in the function and filter here; it is the picker's filter
// text, while the number that selects opening or saving comes last.
REGISTER_DLL_METHOD(dll_call_browse_file, dll_call_browse_file, "title, path, filter, kind",
                    "String: the chosen path, empty when cancelled",
                    "Shows the file picker starting at `path`: `kind` 1 opens an existing file, 2 opens any file, "
                    "another number saves (asking before overwriting). `filter` is the picker's filter text.");
REGISTER_DLL_METHOD(dll_call_browse_for_folder, dll_call_browse_for_folder, "title, folder",
                    "String: the chosen folder, empty when cancelled", "Shows the folder picker.");
REGISTER_DLL_METHOD(dll_call_show_text_box, dll_call_show_text_box, "text, title", "`nil`",
                    "Shows the text in the modal text box.");
REGISTER_DLL_METHOD(dll_call_get_uuid, dll_call_get_uuid, "", "String", "A new random UUID in lower-case text form.");
REGISTER_DLL_METHOD(dll_call_load_support_dlg, dll_call_load_support_dlg, "name",
                    "Integer: 1 after OK, 2 after Cancel, 3 when it stays open (modeless), 0 when it could not "
                    "be loaded",
                    "Loads the dialog `name` without owner, as the `dc_load_support_dialog` command does.");
REGISTER_DLL_METHOD(dll_call_launch_file_dialog, dll_call_launch_file_dialog, "path, label, use_program", "`nil`",
                    "Offers a file that was just written for opening: with `use_program` and a program remembered "
                    "for its kind of file it is opened at once, otherwise the `comm_launch_file` dialog asks. A "
                    "missing file is reported.");
REGISTER_DLL_METHOD(dll_call_get_exe_folder, dll_call_get_exe_folder, "", "String",
                    "The folder that holds the loaded library file.");
REGISTER_DLL_METHOD(dll_call_get_user_folder, dll_call_get_user_folder, "", "String",
                    "The product's folder in the user's documents (`<documents>/<product>`), created.");
REGISTER_DLL_METHOD(dll_call_get_my_documents_folder, dll_call_get_my_documents_folder, "", "String",
                    "The user's documents folder (`$XDG_DOCUMENTS_DIR`, the user-dirs file, else `~/Documents`).");
REGISTER_DLL_METHOD(dll_call_get_project_folder, dll_call_get_project_folder, "", "String",
                    "The project folder: the text variable `scomm_project_folder`, else the user application-data "
                    "folder; created.");
// The only folder registration whose result can be nil, so a script has to test it before joining
// a file name to it.
REGISTER_DLL_METHOD(dll_call_get_report_folder, dll_call_get_report_folder, "", "String; `nil` when it cannot be made",
                    "Where reports go: `<project folder>/Reports` when the integer variable `icomm_save_reports_to` "
                    "is 1, else the documents folder.");
REGISTER_DLL_METHOD(dll_call_get_user_app_data_folder, dll_call_get_user_app_data_folder, "", "String",
                    "The product's folder under the user's configuration folder (`$XDG_CONFIG_HOME`, else "
                    "`~/.config`), created.");
REGISTER_DLL_METHOD(dll_call_get_install_folder, dll_call_get_install_folder, "", "String",
                    "The install folder: `$QUIMBELORN_INSTALL_ROOT`, else the library file's folder.");
REGISTER_DLL_METHOD(dll_call_get_kvs_user_folder, dll_call_get_kvs_user_folder, "", "String",
                    "The maker's shared folder in the documents folder (`<documents>/KVS`), created.");
REGISTER_DLL_METHOD(dll_call_get_program_files, dll_call_get_program_files, "", "String",
                    "The programs folder: `$QUIMBELORN_PROGRAM_FILES`, else the library file's folder.");
REGISTER_DLL_METHOD(dll_call_get_install_target_dir, dll_call_get_install_target_dir, "company, product", "String",
                    "The install folder of a product: the registry value "
                    "`HKEY_LOCAL_MACHINE\\Software\\<company>\\<product>_location`, else "
                    "`<programs folder>/<company>/<product>`.");
