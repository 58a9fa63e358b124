// The entries of list and combo boxes, and the keys that step through a list.
#include "platform/control_items.h"

#include <algorithm>

#include "platform/utf8_text.h"
#include "platform/win_messages.h"

int list_entries::insert(int index, const char* text) {
    // Any index outside 0 to count means the end, not only -1: with three entries, 7 and -1 both
    // insert at 3, which is also returned.
    if (index < 0 || index > count()) index = count();
    list_entry entry;
    entry.text = text;
    entries.insert(entries.begin() + index, entry);
    return index;
}

int list_entries::add(const char* text, bool sorted) {
    if (!sorted) return insert(-1, text);
    // The entries of a sorted list are in order: the place is found by halving.
    auto place = std::upper_bound(entries.begin(), entries.end(), text, [](const char* wanted, const list_entry& entry) {
        // An entry equal but for case is not greater, so a new "b" goes after an existing "B".
        return utf8_compare_no_case(wanted, entry.text) < 0;
    });
    return insert(int(place - entries.begin()), text);
}

int list_entries::find(int start, const char* text, bool exact) const {
    CString wanted(text);
    // The search tests the start entry last, so a lone match finds itself again.
    return next_matching(start, count(), [&](int index) {
        const CString& candidate = entries[size_t(index)].text;
        return exact ? candidate.CompareNoCase(wanted) == 0 : utf8_starts_with_no_case(candidate, wanted);
    });
}

int entry_after_key(int current, int count, int page, int virtual_key) {
    if (count <= 0) return -1;
    // A page shorter than one entry still moves by one.
    page = std::max(1, page);
    switch (virtual_key) {
        case VK_UP: return std::max(0, current - 1);
        case VK_DOWN: return std::min(count - 1, current + 1);
        case VK_PRIOR: return std::max(0, current - page);
        // With a page of 5, no current entry leads to 4, the last of the first page; entry 2 leads
        // to 7.
        case VK_NEXT: return std::min(count - 1, current < 0 ? page - 1 : current + page);
        case VK_HOME: return 0;
        case VK_END: return count - 1;
        default: return -1;
    }
}
