// The Ruby methods that drive the progress bars and image boxes of open dialogs.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "core/trace.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/image_box.h"
#include "dialog/progress_bar.h"

namespace {

CString text_of(VALUE value) { return NIL_P(value) ? CString() : cl_ruby::value_to_CString(value); }

VALUE dll_call_set_progress(VALUE, VALUE name, VALUE sid, VALUE title, VALUE minimum, VALUE maximum, VALUE position) {
    return dll_frame(SEXT_PLACE(dll_call_set_progress), [&] {
        CString dialog_name = text_of(name);
        CString control = text_of(sid);
        cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(dialog_name);
        if (!dialog) {
            TRACE(TRACE_ERROR, "Dialog not found: %s", dialog_name.c_str());
            return Qnil;
        }
        dialog->set_title(text_of(title));
        auto* bar = dynamic_cast<cl_dlg_progress_bar*>(dialog->get_control(control));
        if (!bar) {
            TRACE(TRACE_REPORT, "Cannot process progress dialog. Image box control not found: %s - %s.",
                  dialog_name.c_str(), control.c_str());
            return Qfalse;
        }
        bar->set_progress(cl_ruby::value_to_int(minimum), cl_ruby::value_to_int(maximum),
                          cl_ruby::value_to_int(position));
        return Qnil;
    });
}

VALUE dll_call_load_image(VALUE, VALUE name, VALUE sid, VALUE application, VALUE image) {
    return dll_frame(SEXT_PLACE(dll_call_load_image), [&] {
        cl_dynamic_dialog* dialog = cl_dynamic_dialog::find_open(text_of(name));
        if (cl_image_box* box = get_image_box_control(dialog, text_of(sid)))
            box->load_application_image(text_of(application), text_of(image));
        return Qnil;
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_set_progress, dll_call_set_progress);
REGISTER_DLL_METHOD(dll_call_load_image, dll_call_load_image);
