// A readable dump of a loaded dialog: every item with its type, identifiers, the
// attributes that differ from its type's defaults, its value list and command lists.
#pragma once

#include "dialog/dcl_dialog.h"
#include "platform/cstring.h"

CString dump_dcl_dialog(const cl_dcl_dialog& dialog);
