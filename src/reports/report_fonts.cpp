/*
 * Keeps the report fonts in step between three places: the font list, the application's parallel
 * font arrays and the variables of the global store. At start-up each default font goes into the
 * list, its variables are preset and read back, and the values read land in the arrays. Saving
 * runs the other way, from the arrays through the list to the variables. List position, array
 * position and font index must therefore stay the same number.
 */
#include "reports/report_fonts.h"

#include <cstdlib>
#include <stdexcept>

#include "globals/global_array.h"
#include "reports/quimbelorn_app.h"

namespace {

const int font_save_type = 3;

// The name already carries "font_" when it enters the pattern, so the title font's face is stored
// as "squimb_font_font_title_face" and its height as "iquimb_font_font_title_height". Loading and
// saving both build their names here; a changed pattern would no longer find values stored under
// the old one.
CString font_variable(char type_letter, const cl_report_font& font, const char* part) {
    CString base = format_text("font_%s", font.name.c_str());
    return type_letter == 's' ? format_text("squimb_font_%s_%s", base.c_str(), part)
                              : format_text("iquimb_font_%s_%s", base.c_str(), part);
}

// A new variable starts from the font's value; one the store holds keeps its value.
CString preset_and_read_String(const char* name, const CString& value) {
    cl_global_variable_array& globals = get_global_variables();
    globals.preset_global_String(name, font_save_type, value);
    return globals.get_global_String(name, true, 0);
}

int preset_and_read_int(const char* name, int value) {
    cl_global_variable_array& globals = get_global_variables();
    globals.preset_global_int(name, font_save_type, value);
    return globals.get_global_int(name, true, 0);
}

}  // namespace

void cl_report_font::load_from_globals() {
    face = preset_and_read_String(font_variable('s', *this, "face"), face);
    height = preset_and_read_int(font_variable('i', *this, "height"), height);
    weight = preset_and_read_int(font_variable('i', *this, "weight"), weight);
    italic = preset_and_read_int(font_variable('i', *this, "ital"), italic);
    colour = COLORREF(preset_and_read_int(font_variable('i', *this, "color"), int(colour)));

    cl_quimbelorn_app& app = get_quimbelorn_app();
    // The arrays are not grown here, so init_report_fonts has to fill them first. The default
    // index of -1 is refused as well, but only after the variables have been preset and read.
    if (index < 0 || size_t(index) >= app.font_faces.size()) throw std::invalid_argument("report font index");
    size_t at = size_t(index);
    app.font_faces.at(at) = face;
    // The height array holds text, so 12 is kept as "12"; save_report_fonts turns it back into a
    // number.
    app.font_heights.at(at) = format_text("%d", height);
    app.font_weights.at(at) = weight;
    app.font_italics.at(at) = italic;
    app.font_colours.at(at) = colour;
}

void cl_report_font::save_to_globals() const {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String(font_variable('s', *this, "face"), face, 0);
    globals.set_global_int(font_variable('i', *this, "height"), height, 0);
    globals.set_global_int(font_variable('i', *this, "weight"), weight, 0);
    globals.set_global_int(font_variable('i', *this, "ital"), italic, 0);
    globals.set_global_int(font_variable('i', *this, "color"), int(colour), 0);
}

void add_default_report_font(int index, const char* name, const char* face, int height, int weight, COLORREF colour,
                             int italic) {
    cl_report_font font;
    font.index = index;
    font.name = name;
    font.face = face;
    font.height = height;
    font.weight = weight;
    font.colour = colour;
    font.italic = italic;
    std::vector<cl_report_font>& fonts = get_quimbelorn_app().report_fonts;
    // Grows the list just far enough for this index. Slots skipped on the way hold a default font
    // with index -1 and an empty name until they are added themselves.
    if (fonts.size() <= size_t(index)) fonts.resize(size_t(index) + 1);
    fonts[size_t(index)] = font;
    // Loading changes the local font and the arrays, not the copy just put in the list. The list
    // entry keeps the defaults until save_report_fonts copies the arrays over it.
    font.load_from_globals();
}

void set_default_report_fonts() {
    // RGB puts blue in the third byte, so this dark blue is stored as the number 128 * 65536 =
    // 8388608.
    add_default_report_font(REPORT_FONT_TITLE, "title", "Arial", 20, 700, RGB(0, 0, 128), 0);
    add_default_report_font(REPORT_FONT_HEADING, "heading", "Arial", 16, 700, 0, 0);
    add_default_report_font(REPORT_FONT_INTRO, "intro", "Arial", 12, 400, 0, 0);
    add_default_report_font(REPORT_FONT_CAPTION, "caption", "Arial", 14, 700, 0, 0);
    add_default_report_font(REPORT_FONT_BODY, "body", "Arial", 12, 400, 0, 0);
    add_default_report_font(REPORT_FONT_TRAILER, "trailer", "Arial", 12, 400, 0, 1);
    add_default_report_font(REPORT_FONT_HEADER, "header", "Arial", 12, 700, 0, 0);
    add_default_report_font(REPORT_FONT_FIELD, "field", "Arial", 10, 400, 0, 0);
}

void save_report_fonts() {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    // Position i serves for both the list and the arrays; at() throws if an array is shorter than
    // the list. Index and name stay as they are, since the name selects the variables to write.
    for (size_t i = 0; i < app.report_fonts.size(); ++i) {
        cl_report_font& font = app.report_fonts[i];
        font.face = app.font_faces.at(i);
        font.weight = app.font_weights.at(i);
        font.italic = app.font_italics.at(i);
        // Height text that does not start with a number becomes 0.
        font.height = atoi(app.font_heights.at(i));
        font.colour = app.font_colours.at(i);
        font.save_to_globals();
    }
}
