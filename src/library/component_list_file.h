// The component list file: a table of contents of the component files, written by a
// scan of the component folders and read back into the category tree. The user may
// edit it between scans; it is rewritten only when missing or on a refresh.
#pragma once

#include "library/component_data.h"
#include "platform/cstring.h"

// The list file's full path in the per-user folder.
CString get_skp_files_csv_name();

// Without force: false at once when the list file exists. Otherwise scans the component
// folders, writes the list file anew and returns true (also when it could not be written).
bool get_skp_files(bool force);

// Fills the categories of the tree from the list file when it holds none; the tree's
// selected category becomes the one holding the part the scripts last chose. False when
// the tree already held categories.
bool fill_libtree_data_array(cl_component_libtree_data& tree);
