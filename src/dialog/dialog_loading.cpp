// Loading a definition-file dialog by name and showing it.
#include <exception>
#include <memory>

#include "core/error_report.h"
#include "core/folders.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dcl_loader.h"
#include "dialog/dynamic_dialog.h"

namespace {

// Builds, shows and (modal) runs the loaded dialog; the dialog is gone afterwards unless
// it is open modeless.
int show_dialog(std::unique_ptr<cl_dynamic_dialog> dialog, cl_dynamic_dialog** open_dialog) {
    // Result 0 stands until process_dialog returns. If it throws, the unique_ptr still owns the
    // dialog and destroys it on the way out.
    INT_PTR shown = 0;
    try {
        shown = dialog->process_dialog();
    } catch (const fatal_error&) {
        // fatal_error passes through both functions here unchanged, while other exceptions become
        // DIALOG_LOAD_FAILED.
        throw;
    } catch (...) {
        TRACE(TRACE_REPORT, "Unknown error during process dialog: %s %s", dialog->application_name.c_str(),
              dialog->name.c_str());
        return DIALOG_LOAD_FAILED;
    }
    // The flag is read after process_dialog because load_dialog can switch it on for status and
    // properties dialogs.
    if (dialog->modeless) {
        // Both tests are needed: a failed window creation gives 0, but a failed layout gives -1,
        // which is nonzero and shows up as a missing window handle.
        if (!shown || !dialog->m_hWnd) return DIALOG_LOAD_FAILED;
        CWnd* parent = dialog->parent_window;
        if (dialog->node->attributes.at(ia_parent_focus) && parent) parent->SetFocus();
        // From here the dialog belongs to its window and deletes itself when it closes.
        cl_dynamic_dialog* open = dialog.release();
        if (open_dialog) *open_dialog = open;
        return DIALOG_LOAD_OPEN;
    }
    // A run that could not start or did not end through OK or Cancel is a failure.
    if (shown != IDOK && shown != IDCANCEL) return DIALOG_LOAD_FAILED;
    return dialog->cancelled ? DIALOG_LOAD_CANCELLED : DIALOG_LOAD_OK;
}

}  // namespace

int dlg_load_dialog_or_sub(const CString& name, CWnd* parent, const CString& mode, int sub_dialog, int x_offset,
                           int y_offset, bool missing_file_is_error, cl_dynamic_dialog** open_dialog) {
    // Cleared first, so the caller finds null after each failure and after a modal run.
    if (open_dialog) *open_dialog = nullptr;
    try {
        if (name.Find('_') < 0) {
            TRACE(TRACE_ERROR, "Dialog name must contain an underscore: appl_name: '%s'", name.c_str());
            return DIALOG_LOAD_FAILED;
        }
        // An unparented request with an empty or "modal" mode hands back a dialog already open
        // under this name instead of loading a second copy.
        if ((mode.IsEmpty() || mode == "modal") && !parent && sub_dialog != 1) {
            if (cl_dynamic_dialog* open = cl_dynamic_dialog::find_open(name)) {
                if (open_dialog) *open_dialog = open;
                return DIALOG_LOAD_OPEN;
            }
        }
        // The application name is the part before the first underscore: "barkwright_settings"
        // gives "barkwright".
        CString application_name = name.Left(name.Find('_'));
        if (!parent) parent = get_app_window();
        if (parent && parent->m_hWnd) parent->SetFocus();

        auto dialog = std::make_unique<cl_dynamic_dialog>(parent, application_name, name);
        cl_dcl_loader loader;
        loader.dialog = dialog.get();
        CString file_path;
        // A mode of "-f " plus a path names the file to load; other modes go to the loader as
        // define text.
        if (mode.Left(3) == "-f ")
            file_path = mode.Mid(3);
        else
            loader.define_text = mode;
        // For a tmp_ name this replaces a path given with "-f ".
        if (name.Left(4) == "tmp_") file_path = get_temporary_directory() + name + ".dcl";
        if (loader.load_from_dcl(application_name, name, file_path, missing_file_is_error) != 0 ||
            loader.error_count > 0)
            return DIALOG_LOAD_FAILED;

        // The offsets must be added before show_dialog, since load_dialog and place_dialog read
        // the origin from these attributes.
        cl_dcl_data& a = dialog->node->attributes;
        a.at(ia_orgx) += x_offset;
        a.at(ia_orgy) += y_offset;
        dialog->sub_dialog = sub_dialog;
        // Sub-dialog kind 1 wins over a "modal" mode, and the dialog's own attribute counts when
        // neither applies.
        if (sub_dialog == 1)
            dialog->modeless = true;
        else if (mode == "modal")
            dialog->modeless = false;
        else
            dialog->modeless = a.at(ia_modeless) != 0;
        return show_dialog(std::move(dialog), open_dialog);
    } catch (const fatal_error&) {
        throw;
    } catch (const std::exception& e) {
        TRACE(TRACE_ERROR, "Failed to load dialog: %s - %s", name.c_str(), e.what());
    } catch (...) {
        TRACE(TRACE_ERROR, "Failed to load dialog: %s - Unknown system error", name.c_str());
    }
    return DIALOG_LOAD_FAILED;
}

int dlg_load_dialog(const CString& name, const CString& mode, int sub_dialog, bool missing_file_is_error,
                    cl_dynamic_dialog** open_dialog) {
    return dlg_load_dialog_or_sub(name, nullptr, mode, sub_dialog, 0, 0, missing_file_is_error, open_dialog);
}
