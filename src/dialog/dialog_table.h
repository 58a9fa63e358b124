// The list of open dialogs: found by name, and disabled and enabled around every modal
// window with a nesting level, so that nested modal windows restore exactly what they
// disabled.
#pragma once

#include <vector>

#include "platform/afx_dialog.h"
#include "platform/cstring.h"

class cl_dialog_table {
public:
    // Appends an open dialog under its name; the table does not own it.
    void add(CDialog* dialog, const CString& name);
    void remove(CDialog* dialog);
    // The first dialog added with exactly this name.
    CDialog* find_dialog(const CString& name) const;
    // The most recently added dialog still open.
    CDialog* current_dialog() const;
    CString current_dialog_name() const;
    void disable_dialogs(const char* caller);
    void enable_dialogs(const char* caller);
    int level() const { return level_; }
    // The level at which the table disabled the dialog (0: not disabled by it).
    int disabled_at(const CDialog* dialog) const;

private:
    struct entry {
        CDialog* dialog;
        CString name;
        int mark;
    };
    std::vector<entry> entries_;
    int level_ = 0;
};

cl_dialog_table& get_dialog_table();
CDialog* find_open_dialog(const CString& name);

// Disables the open dialogs for the lifetime of a modal window (also when it throws).
class modal_bracket {
public:
    explicit modal_bracket(const char* tag);
    ~modal_bracket();
    modal_bracket(const modal_bracket&) = delete;
    modal_bracket& operator=(const modal_bracket&) = delete;

private:
    CString tag_;
};
