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

struct dcl_dialog_liveness {
    // Cleared when the dialog's window is gone.
    bool open = true;
    // Cleared when the dialog object is destroyed.
    bool exists = true;
};

class cl_dcl_dialog {
public:
    cl_dcl_dialog(const char* application_name, const char* name);
    virtual ~cl_dcl_dialog() { liveness->open = liveness->exists = false; }

    // Called when the outermost busy guard on the dialog has ended.
    virtual void commands_finished() {}

    CString name;
    CString application_name;
    // Shared with every command run on the dialog, which learns from it whether the command
    // it ran closed or destroyed the dialog.
    std::shared_ptr<dcl_dialog_liveness> liveness = std::make_shared<dcl_dialog_liveness>();
    // Operations in progress that may close the dialog (see dialog_busy_guard).
    int busy_depth = 0;
    // Set by the loader when the requested dialog's definition began.
    int found = 0;
    // The dialog's own node (type dialog): dialog-level attributes and command lists.
    std::unique_ptr<cl_dialog_item> node;
    // Every control; an item's index is its position here.
    std::vector<std::unique_ptr<cl_dialog_item>> items;
    std::vector<dcl_include_entry> include_list;
    // The open definitions while loading; entry depth-1 is the parent of the next control.
    std::vector<cl_dialog_item*> item_stack;

    // Filled by the layout: the title, and the extent of the controls in dialog units.
    CString title;
    int extent_left = 0, extent_top = 0, extent_right = 0, extent_bottom = 0;
};

// Held by every operation that may close the dialog (command runs, OK, Cancel): a dialog
// closed meanwhile is deleted only when the outermost guard ends.
class dialog_busy_guard {
public:
    explicit dialog_busy_guard(cl_dcl_dialog* dialog);
    ~dialog_busy_guard();
    dialog_busy_guard(const dialog_busy_guard&) = delete;
    dialog_busy_guard& operator=(const dialog_busy_guard&) = delete;
    // Whether the dialog's window is still open.
    bool open() const { return liveness_->open && liveness_->exists; }

private:
    cl_dcl_dialog* dialog_;
    std::shared_ptr<dcl_dialog_liveness> liveness_;
};

