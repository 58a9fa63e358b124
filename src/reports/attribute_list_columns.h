// The columns of the attribute lists: one per property of an attribute definition.
#pragma once

#include <optional>
#include <vector>

#include "platform/cstring.h"

enum attribute_column_kind { COLUMN_TEXT = 0, COLUMN_NUMBER = 1, COLUMN_CHECK_BOX = 2 };

struct cl_attribute_list_column {
    int index;
    CString title;
    int kind;
    // Preferred width; 0 lets the dialog compute it.
    int width;
    // The texts offered in a combo cell; none until the definitions were first rebuilt.
    std::optional<std::vector<CString>> choices;
    int edit_in_place;
    int format_row;
};

const int attribute_list_column_count = 21;

// Entries of the column table that the attribute dialogs read or write by name.
enum attribute_list_entry : int {
    ENTRY_TITLE = 1,
    ENTRY_WIDTH = 2,
    ENTRY_ALIGN = 3,
    ENTRY_FORMAT = 4,
    ENTRY_DECIMALS = 5,
    ENTRY_BLANK_IF_ZERO = 7,
    ENTRY_TOTAL = 8,
    ENTRY_EXTEND_FROM = 9,
    ENTRY_VIEW = 10,
    ENTRY_EDIT = 11,
    ENTRY_CALCULATION = 19,
    ENTRY_LIST_IN = 20,
};

// The 21 columns, in the order of the definition's properties they show.
std::vector<cl_attribute_list_column>& attribute_list_columns();
