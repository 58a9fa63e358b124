// The eight report fonts, their variables in the global store, and the report styles.
#pragma once

#include "platform/cstring.h"
#include "platform/win_types.h"

// Indexes of the report fonts in the application's font list and arrays.
enum report_font_index {
    REPORT_FONT_TITLE = 0,
    REPORT_FONT_HEADING,
    REPORT_FONT_INTRO,
    REPORT_FONT_CAPTION,
    REPORT_FONT_BODY,
    REPORT_FONT_TRAILER,
    REPORT_FONT_HEADER,
    REPORT_FONT_FIELD,
    REPORT_FONT_COUNT
};

struct cl_report_font {
    int index = -1;
    CString name;
    CString face = "Arial";
    int height = 12;
    int weight = 400;
    COLORREF colour = 0;
    int italic = 0;

    // Presets the font's variables from the font, reads them back and copies the
    // result into the application's font arrays at the font's index.
    void load_from_globals();
    void save_to_globals() const;
};

void add_default_report_font(int index, const char* name, const char* face, int height, int weight, COLORREF colour,
                             int italic);
void set_default_report_fonts();
// Brings the font list and the font variables up to date from the font arrays.
void save_report_fonts();

// One style of the report generator.
class cl_kvreports_style {
public:
    virtual ~cl_kvreports_style() = default;

    CString name;
    CString size = "10.0pt";
    CString weight = "400";
    CString style = "normal";
    CString family = "Arial";
    CString background_colour = "#FFFFFF";
    CString text_colour = "#000000";
};
