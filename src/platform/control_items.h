// The entries of a list box or of a combo box's list.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/win_types.h"

struct list_entry {
    CString text;
    LPARAM data = 0;
    bool selected = false;
};

struct list_entries {
    std::vector<list_entry> entries;

    int count() const { return int(entries.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    // Inserts at the index (-1: at the end); returns the new entry's index.
    int insert(int index, const char* text);
    // Adds at the end or, sorted, before the first entry that compares greater without case.
    int add(const char* text, bool sorted);
    // The first entry after start (wrapping round) whose text begins with, or equals, the
    // text without regard to case; -1 when none does.
    int find(int start, const char* text, bool exact) const;
};

// The first index of a list after `from` (wrapping round; from -1, the first) that matches;
// -1 when none does.
template <class Match>
int next_matching(int from, int count, Match&& match) {
    for (int step = 1; step <= count; ++step) {
        int index = ((from < 0 ? -1 : from) + step) % count;
        if (match(index)) return index;
    }
    return -1;
}

// The entry of a list a navigation key moves to from the current one (-1: none yet): Up,
// Down, Page Up and Page Down (by a page of entries), Home and End; -1 for other keys or an
// empty list.
int entry_after_key(int current, int count, int page, int virtual_key);
