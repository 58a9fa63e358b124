#include "library/component_data.h"

#include <utility>

namespace {

// Quicksort around the middle element: advance from the left while the key sorts
// before the pivot's, from the right while it sorts after, swap and step both.
void quick_sort(std::vector<cl_skp_file>& files, int low, int high, bool ascending) {
    auto before = [ascending](const CString& a, const CString& b) {
        return ascending ? a.Compare(b) < 0 : a.Compare(b) > 0;
    };
    int left = low;
    int right = high;
    CString pivot = files[size_t((low + high) / 2)].sort_key;
    while (left <= right) {
        while (before(files[size_t(left)].sort_key, pivot)) ++left;
        while (before(pivot, files[size_t(right)].sort_key)) --right;
        if (left <= right) {
            if (left != right) std::swap(files[size_t(left)], files[size_t(right)]);
            ++left;
            --right;
        }
    }
    if (low < right) quick_sort(files, low, right, ascending);
    if (left < high) quick_sort(files, left, high, ascending);
}

}  // namespace

void cl_component_libtree_data::reset() {
    items.clear();
    search_results.clear();
    for (int i = 0; i < 4; ++i) texts[size_t(i)].Empty();
    first_value = 0;
    second_value = 0;
    selected_category = -1;
}

void cl_skp_component_data::reset() {
    parts_data.clear();
    vendors.clear();
    tree_data.reset();
}

void cl_skp_component_data::fill_parts_data(const cl_component_libtree_item& category) {
    parts_data.clear();
    for (const cl_component_libtree_part& part : category.parts) {
        cl_component_parts_data record;
        record.list_text = part.list_text;
        record.part_number = part.part_number;
        record.text_a = name;
        record.text_b = tree_data.texts[2];
        record.description = part.description;
        record.folder = part.folder;
        record.file_name = part.file_name;
        parts_data.push_back(record);
    }
}

bool sort_skp_files(std::vector<cl_skp_file>& files, bool ascending) {
    if (files.size() < 2) return false;
    quick_sort(files, 0, int(files.size()) - 1, ascending);
    return true;
}
