#include "dialog/dcl_dialog.h"

cl_dcl_dialog::cl_dcl_dialog(const char* application_name_, const char* name_)
    : name(name_), application_name(application_name_), node(create_dialog_item(name_, ct_dialog, nullptr)) {}
