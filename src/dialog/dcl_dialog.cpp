/*
 * Builds a dialog with its own node and counts the guarded operations on it, calling
 * commands_finished when the count returns to zero.
 */
#include "dialog/dcl_dialog.h"

cl_dcl_dialog::cl_dcl_dialog(const char* application_name_, const char* name_)
    : name(name_), application_name(application_name_), node(create_dialog_item(name_, ct_dialog, nullptr)) {}

dialog_busy_guard::dialog_busy_guard(cl_dcl_dialog* dialog) : dialog_(dialog), liveness_(dialog->liveness) {
    ++dialog_->busy_depth;
}

dialog_busy_guard::~dialog_busy_guard() {
    // The guard shares the liveness record, which outlives the dialog, so it can be read here even
    // when dialog_ no longer points to anything.
    if (!liveness_->exists) return;
    if (--dialog_->busy_depth == 0) dialog_->commands_finished();
}
