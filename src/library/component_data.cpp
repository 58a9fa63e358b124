/*
 * Empties the component store, copies one category's parts into browser rows, and sorts scanned
 * files by ordering their positions before moving any record.
 */
#include "library/component_data.h"

#include <cstring>
#include <utility>

void cl_component_libtree_data::reset() {
    // fill_libtree_data_array returns at once while items holds anything, so clearing it is what
    // lets the list file be read again.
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
    // The new rows replace the old ones and match category.parts index for index.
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
    const std::vector<size_t> order = sort_order(files.size(), ascending, [&files](size_t a, size_t b) {
        return strcmp(files[a].sort_key.c_str(), files[b].sort_key.c_str());
    });
    std::vector<cl_skp_file> sorted;
    sorted.reserve(files.size());
    // Each position occurs once in order, so no record is moved twice, and comparing has ended
    // before the moves disturb the keys.
    for (size_t i : order) sorted.push_back(std::move(files[i]));
    files = std::move(sorted);
    return true;
}
