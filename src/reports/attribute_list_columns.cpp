/*
 * Holds the one table that describes the attribute grid's columns; the define dialog builds its
 * headers from it and decides by it how each cell is filled and edited.
 */
#include "reports/attribute_list_columns.h"

// The table is built on the first call and returned by reference, so choices set by one caller are
// seen by all later ones. An entry's position must equal its index, because callers subscript the
// table by column number.
std::vector<cl_attribute_list_column>& attribute_list_columns() {
    static std::vector<cl_attribute_list_column> columns = {
        {0, "Attribute", COLUMN_TEXT, 0, std::nullopt, 1, 1},
        {1, "Header Text", COLUMN_TEXT, 150, std::nullopt, 1, 1},
        {2, "Width", COLUMN_NUMBER, 0, std::nullopt, 1, 1},
        {3, "Align", COLUMN_TEXT, 60, std::nullopt, 0, 1},
        {4, "Format", COLUMN_TEXT, 80, std::nullopt, 0, 1},
        {5, "Dec.", COLUMN_NUMBER, 40, std::nullopt, 0, 1},
        {6, "Multi-line", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {7, "Blank if Zero", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 1},
        {8, "Total", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 1},
        {9, "Extend from", COLUMN_TEXT, 100, std::nullopt, 0, 0},
        {10, "View", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {11, "Edit", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {12, "Report", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {13, "Suppress", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {14, "Substitutions", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {15, "On_Instance", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {16, "Skip_If", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {17, "No_Drill", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {18, "Is_List", COLUMN_CHECK_BOX, 0, std::nullopt, 0, 0},
        {19, "Calculation", COLUMN_TEXT, 0, std::nullopt, 1, 0},
        {20, "List_In", COLUMN_TEXT, 100, std::nullopt, 0, 0},
    };
    return columns;
}
