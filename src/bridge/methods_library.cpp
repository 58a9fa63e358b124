// The component library's methods: opening the library browser.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/skp_dll_app.h"
#include "core/application_data.h"
#include "core/folders.h"
#include "globals/global_array.h"
#include "library/component_list_file.h"
#include "library/lib_select_dlg.h"
#include "reports/quimbelorn_app.h"

namespace {

// Opens a window for choosing a component and returns to the script while it stays open. The
// folder is taken from a script variable, normalised and stored in the application object before
// the file list is prepared and the dialog created. The dialog is then recorded in that same
// object, where the mesh methods look for it when they draw a preview.
VALUE dll_call_select_component(VALUE) {
    return dll_frame(PRODUCT_PLACE(dll_call_select_component), [] {
        cl_global_variable_array& globals = get_global_variables();
        cl_quimbelorn_app& app = get_quimbelorn_app();
        CString folder = globals.get_global_String("sff_skp_component_path");
        normalize_path(folder);
        app.component_data.component_folder = folder;
        get_skp_files(false);

        // Every call opens a further browser; the application object names the newest.
        cl_skp_lib_select_dlg* dialog = new cl_skp_lib_select_dlg(get_skp_dll_app().get_sketchup_window());
        // Recorded before create(), so that code running during creation already finds this
        // browser.
        app.library_dialog = dialog;
        dialog->create();
        CString title = globals.get_global_String("skvreports_selection_title");
        // An empty variable keeps the dialog's own title, and without a window handle there is no
        // window to name.
        if (!title.IsEmpty() && dialog->m_hWnd)
            dialog->SetWindowText(get_application_data().replace_macros(title).c_str());
        return Qtrue;
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_select_component, dll_call_select_component, "", "`true`",
                    "Opens the modeless component browser \"Select Component to Place\" on the component folder "
                    "named by the text variable `sff_skp_component_path` (its list file is built when missing). "
                    "Place hands the chosen part to the scripts' `rb_lib_select_place` through the `sff_skp_` "
                    "variables.");
