// What the component library knows about the component files: the categories and parts
// read from the component list file, the parts of the category shown in the browser,
// the part-search results, and the records the folder scan builds.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/win_types.h"

// One part as the component list file names it.
struct cl_component_libtree_part {
    CString list_text;  // part number, " - ", description
    CString spare;
    CString part_number;
    CString description;
    // Absolute, or relative to the component folder; "(in SKP Model)" for a component
    // defined in the open model.
    CString folder;
    CString file_name;  // with its extension
};

// One category. The categories form a flat list; the level carries the hierarchy.
struct cl_component_libtree_item {
    CString name;
    BYTE catalogue_flag = 0;
    int level = 0;  // 0 for a top category
    std::vector<cl_component_libtree_part> parts;
    std::array<CString, 4> texts;
};

// One part-search result.
struct cl_skp_xref_data {
    CString part_number;
    CString description;
    std::array<CString, 5> texts;
    CString relative_path;  // folder, separator, file name
    double value = 0.0;
};

// One part of the category selected in the browser, as the browser lists it.
struct cl_component_parts_data {
    CString list_text;
    CString part_number;
    CString text_a;
    CString text_b;
    CString description;
    CString folder;
    CString file_name;
    int index = -1;
    int count = 0;
    double value = 0.0;
    std::vector<cl_skp_xref_data> cross_references;
    std::vector<int> numbers = std::vector<int>(10, 0);
    std::vector<CString> texts;
};

struct cl_skp_pline {
    std::array<CString, 7> texts;
};

struct cl_skp_vendor {
    std::array<CString, 5> texts;
    std::vector<CString> names;
    std::vector<cl_skp_pline> product_lines;
};

struct cl_skp_cat_data {
    std::array<CString, 2> texts;
    std::vector<cl_skp_cat_data> children;
    int first = 0;
    int second = 0;
};

class cl_component_libtree_data {
public:
    cl_component_libtree_data() { reset(); }
    virtual ~cl_component_libtree_data() = default;

    void reset();

    std::vector<cl_component_libtree_item> items;
    // Index into items of the category that holds the part last selected, or -1.
    int selected_category = -1;
    std::array<CString, 7> texts;
    int64_t first_value = 0;
    int64_t second_value = 0;
    std::vector<cl_skp_xref_data> search_results;
};

// The application object's one store of component library data.
class cl_skp_component_data {
public:
    virtual ~cl_skp_component_data() = default;

    void reset();
    // The category's parts as the browser lists them, in file order.
    void fill_parts_data(const cl_component_libtree_item& category);

    CString name;
    cl_component_libtree_data tree_data;
    // The host's component folder; relative folders of the list file are relative to it.
    CString component_folder;
    std::vector<cl_skp_vendor> vendors;
    std::vector<cl_component_parts_data> parts_data;
};

// One folder to scan.
struct cl_skp_folder {
    CString path;
    BYTE flag = 0;
};

// One component file found by the scan.
struct cl_skp_file {
    int folder_index = 0;   // position of its root in the list of roots
    CString display_path;   // folder, category, short name
    CString base_folder;    // full path of its root
    CString sort_key;       // lower-case "%8d:%s" of folder index and display path
    CString file_name;      // with its extension
    CString folder;         // the folder that holds the file
    CString short_name;     // name without extension, or the part after its first underscore
};

// Sorts the files in place by sort key (case-sensitive; equal keys in no set order).
// False, with nothing sorted, for fewer than two files.
bool sort_skp_files(std::vector<cl_skp_file>& files, bool ascending);

// The sort itself, on items whose keys compare(a, b) compares as strcmp compares texts:
// a quicksort around the middle element that advances from the left while the key sorts
// before the pivot's, from the right while it sorts after, swaps and steps both. Items
// of equal keys end in the places this gives them, so it stays the one sort.
template <class compare_type>
void quick_sort(std::vector<size_t>& order, int low, int high, bool ascending, compare_type& compare) {
    auto before = [&](size_t a, size_t b) { return ascending ? compare(a, b) < 0 : compare(a, b) > 0; };
    int left = low;
    int right = high;
    const size_t pivot = order[size_t((low + high) / 2)];
    while (left <= right) {
        while (before(order[size_t(left)], pivot)) ++left;
        while (before(pivot, order[size_t(right)])) --right;
        if (left <= right) {
            if (left != right) std::swap(order[size_t(left)], order[size_t(right)]);
            ++left;
            --right;
        }
    }
    if (low < right) quick_sort(order, low, right, ascending, compare);
    if (left < high) quick_sort(order, left, high, ascending, compare);
}

// The positions 0 to count - 1 in the order of that sort.
template <class compare_type>
std::vector<size_t> sort_order(size_t count, bool ascending, compare_type compare) {
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = i;
    if (count >= 2) quick_sort(order, 0, int(count) - 1, ascending, compare);
    return order;
}
