// The Ruby methods that open, query and change definition-file dialogs.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "core/trace.h"
#include "dialog/dialog_table.h"
#include "dialog/dynamic_dialog.h"

namespace {

// Exposes the definition-file dialogs to Ruby scripts, which address a dialog by its name and
// never hold a pointer to it. The work of a call sits in a lambda that dll_frame or dll_boundary
// runs together with a place naming the method. Script values become C++ values through the helper
// below, where nil turns into an empty string. Loading goes through the application object, the
// current name comes from the dialog table, and the other calls search the open dialogs afresh, so
// they must cope with a dialog that has closed since.
CString text_of(VALUE value) { return NIL_P(value) ? CString() : cl_ruby::value_to_CString(value); }

// Gives null when no open dialog has the name, so test the result before using it. Nil searches
// for the empty name.
cl_dynamic_dialog* open_dialog(VALUE name) { return cl_dynamic_dialog::find_open(text_of(name)); }

VALUE dll_call_load_dialog(VALUE, VALUE name) {
    // The two empty strings stand where the special variant passes file and parent, so both
    // methods share one loader.
    return dll_frame(SEXT_PLACE(dll_call_load_dialog),
                     [&] { return cl_ruby::int_to_value(get_skp_dll_app().do_load_dialog(text_of(name), "", "")); });
}

VALUE dll_call_load_dialog_special(VALUE, VALUE name, VALUE file, VALUE parent) {
    return dll_frame(SEXT_PLACE(dll_call_load_dialog_special), [&] {
        // Nil for file or parent arrives as an empty string, so the arguments "hello_main", nil,
        // nil lead to the same loader call as dll_call_load_dialog with "hello_main".
        return cl_ruby::int_to_value(get_skp_dll_app().do_load_dialog(text_of(name), text_of(file), text_of(parent)));
    });
}

VALUE dll_call_is_dialog_up(VALUE, VALUE name) {
    // The pointer serves only as a yes or no. The answer describes this moment, and the user may
    // close the dialog before the script's next call.
    return dll_frame(SEXT_PLACE(dll_call_is_dialog_up), [&] { return open_dialog(name) ? Qtrue : Qfalse; });
}

VALUE dll_call_dialog_do_getvals(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_dialog_do_getvals), [&] {
        cl_dynamic_dialog* dialog = open_dialog(name);
        if (!dialog) return Qfalse;
        // The constant widens the transfer beyond the named dialog to the one it is a tab page of;
        // a script can then read both sets of variables while the user is still editing.
        dialog->do_getvals(DO_DIALOG_AND_CONNECTED);
        return Qtrue;
    });
}

VALUE dll_call_unload_dialog(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_unload_dialog), [&] {
        cl_dynamic_dialog* dialog = open_dialog(name);
        if (!dialog) return Qfalse;
        // Goes through the Cancel handler so that the dialog's own closing steps run. A cleanup
        // command can refuse, so the true below means that closing was requested, and
        // dll_call_is_dialog_up tells whether it happened. Do not use the pointer after this line,
        // as the dialog may be gone.
        dialog->OnCancel();
        return Qtrue;
    });
}

VALUE dll_call_update_dialog(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_update_dialog), [&] {
        // In MFC, FALSE moves data from the variables to the controls; TRUE would go the other way
        // and overwrite the variables. The result is true even when no dialog was found, unlike
        // dll_call_unload_dialog.
        if (cl_dynamic_dialog* dialog = open_dialog(name)) dialog->UpdateData(FALSE);
        return Qtrue;
    });
}

// Has no frame of its own; the handler alone keeps a failure of the conversions or of
// the work from crossing into Ruby.
VALUE dll_call_enable_control(VALUE, VALUE name, VALUE sid, VALUE enable) {
    return dll_boundary(SEXT_PLACE(dll_call_enable_control), [&] {
        // The three conversions come before the search, so an argument that cannot be converted
        // fails the same way whether or not the dialog is open. The texts are also needed for the
        // message below.
        CString dialog_name = text_of(name);
        CString control = text_of(sid);
        bool on = cl_ruby::value_to_bool(enable);
        cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(dialog_name);
        // Traced at a different level from the two setters further down, which use TRACE_ERROR.
        // The script gets true either way and cannot tell that the control was left alone.
        if (!dialog)
            TRACE(TRACE_REPORT, "Dialog not found for enable_control: %s sid: %s", dialog_name.c_str(),
                  control.c_str());
        else
            dialog->enable_control(control, on);
        return Qtrue;
    });
}

VALUE dll_call_get_current_dialog(VALUE) {
    // "Current" follows the order of opening, not the keyboard focus. With A opened before B the
    // answer is B, and once B closes it is A.
    return dll_frame(SEXT_PLACE(dll_call_get_current_dialog),
                     [&] { return cl_ruby::CString_to_value(get_dialog_table().current_dialog_name()); });
}

VALUE dll_call_set_item_text(VALUE, VALUE name, VALUE sid, VALUE text) {
    return dll_frame(SEXT_PLACE(dll_call_set_item_text), [&] {
        // Both names are kept in variables because the two error messages print them; the new text
        // is converted only once a control has been found.
        CString dialog_name = text_of(name), control = text_of(sid);
        cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(dialog_name);
        if (!dialog) {
            TRACE(TRACE_ERROR, "Dialog not found for dll_call_set_item_text: '%s' sid: '%s'", dialog_name.c_str(),
                  control.c_str());
            // Success also returns nil, so the script learns of a failure only through the
            // reported message.
            return Qnil;
        }
        cl_dialog_item* item = dialog->get_control(control);
        if (!item) {
            TRACE(TRACE_ERROR, "Dialog Control not found for dll_call_set_item_text: '%s' sid: '%s''",
                  dialog_name.c_str(), control.c_str());
            return Qnil;
        }
        // A nil text sets the empty string.
        item->set_item_text(text_of(text));
        return Qnil;
    });
}

VALUE dll_call_set_dialog_title(VALUE, VALUE name, VALUE title) {
    return dll_frame(SEXT_PLACE(dll_call_set_dialog_title), [&] {
        CString dialog_name = text_of(name);
        cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(dialog_name);
        // The title is converted only in the branch that found a dialog; nil gives an empty title.
        if (!dialog)
            TRACE(TRACE_ERROR, "Dialog not found for dll_call_set_dialog_title: '%s'", dialog_name.c_str());
        else
            dialog->set_title(text_of(title));
        return Qnil;
    });
}

}  // namespace

// An entry lists the arguments as Ruby sees them. The first VALUE of each function is the Ruby
// receiver, which is unused and not listed, so adding a parameter means changing both the function
// and its text here.
REGISTER_DLL_METHOD(dll_call_load_dialog, dll_call_load_dialog, "name",
                    "1 after OK, 2 after Cancel or when the dialog could not be loaded, 0 for a modeless dialog "
                    "(it stays open)",
                    "Loads the dialog `name` (application, underscore, dialog: `hello_main`) from "
                    "`<application folder>/appl/<application>/dcl/<name>.dcl` and shows it. A modal dialog runs "
                    "before the call returns; after OK the registry-saved variables are written. While a dialog of "
                    "that name is open, the open one is used. A name without an underscore, a missing file and "
                    "definition errors are reported in the error dialog (file and line) and give 2.");
REGISTER_DLL_METHOD(dll_call_load_dialog_special, dll_call_load_dialog_special, "name, file, parent",
                    "as `dll_call_load_dialog`",
                    "Loads the dialog `name` from the definition file `file` (any path; empty: as "
                    "`dll_call_load_dialog`). `parent` is traced only: the dialog is owned by the host's window.");
REGISTER_DLL_METHOD(dll_call_enable_control, dll_call_enable_control, "dialog, sid, enable", "`true`",
                    "Enables or disables the control `sid` of the open dialog `dialog`; an unknown dialog or control "
                    "is traced.");
REGISTER_DLL_METHOD(dll_call_set_item_text, dll_call_set_item_text, "dialog, sid, text", "`nil`",
                    "Sets the text of the control `sid` of the open dialog `dialog` (a list box selects the entry "
                    "with that text). An unknown dialog or control is reported in the error dialog.");
REGISTER_DLL_METHOD(dll_call_set_dialog_title, dll_call_set_dialog_title, "dialog, title", "`nil`",
                    "Sets the title of the open dialog `dialog`; an unknown dialog is reported in the error dialog.");
REGISTER_DLL_METHOD(dll_call_is_dialog_up, dll_call_is_dialog_up, "dialog", "`true` or `false`",
                    "Whether a dialog of that name is open.");
REGISTER_DLL_METHOD(dll_call_dialog_do_getvals, dll_call_dialog_do_getvals, "dialog",
                    "`true`; `false` when no such dialog is open",
                    "Moves the values of the open dialog's controls (and of the dialog it is a tab page of) into "
                    "their variables, as OK does, without closing it.");
REGISTER_DLL_METHOD(dll_call_unload_dialog, dll_call_unload_dialog, "dialog",
                    "`true`; `false` when no such dialog is open",
                    "Closes the open dialog as Cancel does: its values still reach their variables and its "
                    "`cleanup_command` lists run (one that returns a negative number keeps it open).");
REGISTER_DLL_METHOD(dll_call_get_current_dialog, dll_call_get_current_dialog, "", "String, empty when none is open",
                    "The name of the dialog opened last of those still open.");
REGISTER_DLL_METHOD(dll_call_update_dialog, dll_call_update_dialog, "dialog", "`true`",
                    "Shows the current values of the variables in the open dialog's controls; nothing when it is "
                    "not open.");
