// The Ruby methods that drive the progress bars, image boxes and selection lists of open
// dialogs.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/image_box.h"
#include "dialog/progress_bar.h"
#include "dialog/selection_list_box.h"
#include "reports/attribute_report.h"

namespace {

// Lets scripts pass nil for a text they do not need; it arrives as an empty string and skips the
// conversion.
CString text_of(VALUE value) { return NIL_P(value) ? CString() : cl_ruby::value_to_CString(value); }

// The steps run from dialog to title to control to numbers, and each early return keeps what was
// done before it. `nil` stands for success and for an unknown dialog alike, so a script can tell
// only the missing progress bar from the result.
VALUE dll_call_set_progress(VALUE, VALUE name, VALUE sid, VALUE title, VALUE minimum, VALUE maximum, VALUE position) {
    return dll_frame(SEXT_PLACE(dll_call_set_progress), [&] {
        CString dialog_name = text_of(name);
        CString control = text_of(sid);
        cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(dialog_name);
        if (!dialog) {
            TRACE(TRACE_ERROR, "Dialog not found: %s", dialog_name.c_str());
            return Qnil;
        }
        // The title is set before the control is looked up, so it changes even when the call then
        // gives `false`. A nil title sets an empty one.
        dialog->set_title(text_of(title));
        // The cast gives null both for a control that does not exist and for one of another type,
        // so the single test below covers both.
        auto* bar = dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control(control));
        if (!bar) {
            TRACE(TRACE_REPORT, "Cannot process progress dialog. Image box control not found: %s - %s.",
                  dialog_name.c_str(), control.c_str());
            return Qfalse;
        }
        // The numbers are converted only once the bar is found; bad ones go unnoticed while the
        // dialog or the control is missing. If a conversion fails here, the new title remains.
        bar->set_progress(cl_ruby::value_to_int(minimum), cl_ruby::value_to_int(maximum),
                          cl_ruby::value_to_int(position));
        return Qnil;
    });
}

// The result is `nil` whether or not an image was loaded, and this method traces neither case, so
// a script cannot learn from it that the dialog or the box was missing.
VALUE dll_call_load_image(VALUE, VALUE name, VALUE sid, VALUE application, VALUE image) {
    return dll_frame(SEXT_PLACE(dll_call_load_image), [&] {
        cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(text_of(name));
        if (cl_image_box* box = get_image_box_control(dialog, text_of(sid)))
            box->load_application_image(text_of(application), text_of(image));
        return Qnil;
    });
}

// One entry point for several commands. Except for "test", the dialog and the control are resolved
// before the command is looked at, so a misspelt command on a closed dialog is reported as a
// missing dialog.
VALUE dll_call_selection_list_box(VALUE, VALUE name, VALUE sid, VALUE command, VALUE index, VALUE value) {
    return dll_frame(SEXT_PLACE(dll_call_selection_list_box), [&] {
        CString dialog_name = text_of(name);
        CString control = text_of(sid);
        CString action = text_of(command);
        // Handled before the lookups because it needs no open dialog; name and sid may be nil. The
        // method's frame holds the library lock until the modal dialog closes, so library calls of
        // other threads wait that long. The 0 does not depend on how the dialog was closed.
        if (action == "test") {
            cl_test_dialog dialog(get_skp_dll_app().get_sketchup_window());
            do_modal_dialog(dialog, "Test Dialog");
            return cl_ruby::int_to_value(0);
        }
        cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(dialog_name);
        if (!dialog) {
            TRACE(TRACE_ERROR, "Dialog not found: %s %s", dialog_name.c_str(), control.c_str());
            return Qnil;
        }
        auto* box = dynamic_cast<dlg_selection_list_box*>(dialog->get_control(control));
        if (!box) {
            TRACE(TRACE_ERROR, "Dialog item not found: %s %s", dialog_name.c_str(), control.c_str());
            return Qnil;
        }
        // Converted for all the remaining commands, so the index must be a convertible value even
        // for "init" and "get_count", which do not use it.
        int row = cl_ruby::value_to_int(index);
        // The texts are compared exactly, so "Init" is an unknown command. Branches with a result
        // return it themselves; "init", "set_check" and the unknown case run on to the `nil` at
        // the end.
        if (action == "init") {
            init_selection_list_box(dialog, box, "Attribute");
        } else if (action == "set") {
            // Here the index is a flag, not a row: 0 appends an unchecked row, while 1, 5 or -1
            // append a checked one. The position of the new row is the return value, which later
            // "get_string" or "set_check" calls can pass as their index. A nil value appends an
            // empty text.
            return cl_ruby::int_to_value(set_selection_list_box_value(box, text_of(value), row != 0));
        } else if (action == "get_count") {
            return cl_ruby::int_to_value(get_selection_list_box_count(box));
        } else if (action == "get_string") {
            return cl_ruby::CString_to_value(get_selection_list_box_text(box, row));
        } else if (action == "get_check") {
            // Turned into a Ruby boolean and not an integer, because Ruby treats the number 0 as
            // true in a condition.
            return get_selection_list_box_check(box, row) ? Qtrue : Qfalse;
        } else if (action == "set_check") {
            // The roles are the reverse of "set": the index names the row and the value carries
            // the check mark.
            set_selection_list_box_check(box, row, cl_ruby::value_to_bool(value));
        } else {
            TRACE(TRACE_ERROR, "Command not known: %s %s %s", action.c_str(), dialog_name.c_str(), control.c_str());
        }
        return Qnil;
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_set_progress, dll_call_set_progress, "dialog, sid, title, minimum, maximum, position",
                    "`nil`; `false` when the control is not a progress bar",
                    "Sets the title of the open dialog and the range and position of its `progress` control `sid`. "
                    "An unknown dialog is reported in the error dialog and gives `nil`.");
REGISTER_DLL_METHOD(dll_call_load_image, dll_call_load_image, "dialog, sid, application, image", "`nil`",
                    "Shows the image file `image` of the application's `images` folder (falling back to the "
                    "`comm` application's) in the image box `sid` of the open dialog; nothing when the dialog or "
                    "the image box is missing.");
REGISTER_DLL_METHOD(dll_call_selection_list_box, dll_call_selection_list_box, "dialog, sid, command, index, value",
                    "by `command`: \"set\" the new row's index, \"get_count\" the number of rows, \"get_string\" "
                    "the row's text, \"get_check\" `true` or `false`, \"test\" 0; otherwise `nil`",
                    "Works on the `selection_list_box` `sid` of the open dialog: \"init\" fills it with thirty "
                    "sample rows under the title Attribute, \"set\" appends a row with the text `value`, checked "
                    "when `index` is not 0, \"get_count\", \"get_string\" and \"get_check\" read row `index`, "
                    "\"set_check\" checks row `index` when `value` is true. \"test\" opens the product's test dialog. "
                    "An unknown dialog, control or command is reported in the error dialog and gives `nil`.");
