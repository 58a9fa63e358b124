// What the definition loader builds for one dialog: its own node, every control in
// order of creation, and the named control definitions that INCLUDE items copy.
#pragma once

#include <memory>
#include <vector>

#include "dialog/dialog_item.h"
#include "platform/cstring.h"

struct dcl_include_entry {
    CString name;
    std::unique_ptr<cl_dialog_item> item;
};

class cl_dcl_dialog {
public:
    cl_dcl_dialog(const char* application_name, const char* name);
    virtual ~cl_dcl_dialog() = default;

    CString name;
    CString application_name;
    // Set by the loader when the requested dialog's definition began.
    int found = 0;
    // The dialog's own node (type dialog): dialog-level attributes and command lists.
    std::unique_ptr<cl_dialog_item> node;
    // Every control; an item's index is its position here.
    std::vector<std::unique_ptr<cl_dialog_item>> items;
    std::vector<dcl_include_entry> include_list;
    // The open definitions while loading; entry depth-1 is the parent of the next control.
    std::vector<cl_dialog_item*> item_stack;
};
