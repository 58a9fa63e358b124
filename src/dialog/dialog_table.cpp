/*
 * Keeps the open dialogs in the order they were added and switches their windows off and on around
 * modal runs. Each disable raises a shared level and stamps it on the dialogs it switched off, and
 * the matching enable releases those stamps before lowering the level, so the calls must be
 * paired.
 */
#include "dialog/dialog_table.h"

#include <algorithm>

#include "core/trace.h"

void cl_dialog_table::add(CDialog* dialog, const CString& name) { entries_.push_back(entry{dialog, name, 0}); }

void cl_dialog_table::remove(CDialog* dialog) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const entry& e) { return e.dialog == dialog; }),
                   entries_.end());
}

CDialog* cl_dialog_table::find_dialog(const CString& name) const {
    for (const entry& e : entries_)
        if (e.name == name) return e.dialog;
    return nullptr;
}

CDialog* cl_dialog_table::current_dialog() const { return entries_.empty() ? nullptr : entries_.back().dialog; }

CString cl_dialog_table::current_dialog_name() const { return entries_.empty() ? CString() : entries_.back().name; }

void cl_dialog_table::disable_dialogs(const char* caller) {
    ++level_;
    for (entry& e : entries_) {
        // A dialog disabled by an outer level keeps that level's mark, so an inner enable cannot
        // release it.
        if (e.mark || !IsWindow(e.dialog->m_hWnd)) continue;
        e.dialog->EnableWindow(FALSE);
        e.mark = level_;
    }
    if (level_ > 10) TRACE(TRACE_DEBUG_ERROR, "dialog table disabled out of synch: %s: %d", caller, level_);
}

void cl_dialog_table::enable_dialogs(const char* caller) {
    for (entry& e : entries_) {
        // With A marked 1 and B marked 2, enabling at level 2 frees B alone; the next call, at
        // level 1, frees A.
        if (!e.mark || e.mark < level_) continue;
        if (IsWindow(e.dialog->m_hWnd)) e.dialog->EnableWindow(TRUE);
        e.mark = 0;
    }
    // A surplus enable call is clamped to 0, so the next disable starts at 1 again.
    if (--level_ < 0) {
        level_ = 0;
        TRACE(TRACE_INFO, "dialog table disabled out of synch: %s", caller);
        TRACE(TRACE_DEBUG_ERROR, "dialog table disabled out of synch: %s", caller);
    }
}

int cl_dialog_table::disabled_at(const CDialog* dialog) const {
    for (const entry& e : entries_)
        if (e.dialog == dialog) return e.mark;
    return 0;
}

cl_dialog_table& get_dialog_table() {
    static cl_dialog_table table;
    return table;
}

CDialog* find_open_dialog(const CString& name) { return get_dialog_table().find_dialog(name); }

modal_bracket::modal_bracket(const char* tag) : tag_(tag) { get_dialog_table().disable_dialogs(tag_); }

modal_bracket::~modal_bracket() { get_dialog_table().enable_dialogs(tag_); }
