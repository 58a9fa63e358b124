// The report's RTF skeleton. The converter replaces its markers ("%TITLE%",
// "%TABLE BODY%", ...) with the texts of the key file; this file only carries the
// fonts, the layout and the places of the logo and the model image.
#include <cstdio>
#include <cstdlib>

#include "core/folders.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/utf8_text.h"
#include "reports/kvreports.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_images.h"

namespace {

enum logo_position {
    LOGO_NONE = 0,
    LOGO_UPPER_LEFT = 1,
    LOGO_UPPER_RIGHT = 2,
    LOGO_LOWER_LEFT = 3,
    LOGO_LOWER_RIGHT = 4,
};

// A text from the variables as RTF text: it cannot open, close or command anything.
// The file itself is ASCII: every other character is a Unicode escape followed by
// its Windows-1252 byte for readers without Unicode ("?" where the code page has none),
// and characters beyond 16 bits are written as their two UTF-16 halves.
CString rtf_text(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); i = utf8_next_index(text, i)) {
        uint32_t c = utf8_character_at(text, i);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            out.AppendFormat("\\'%02x", c);
        } else if (c < 0x80) {
            out += char(c);
        } else {
            std::u16string units = utf16_of(utf8_of_character(c), 2);
            // Only a character of one UTF-16 unit can have a code page byte; the two halves of a
            // larger one each get "?".
            int fallback = units.size() == 1 ? windows_1252_byte(c) : -1;
            for (char16_t unit : units) {
                out.AppendFormat("\\u%d", int(int16_t(unit)));
                out += fallback < 0 ? CString("?") : format_text("\\'%02x", fallback);
            }
        }
    }
    return out;
}

// What a section's paragraph needs of its report font.
struct rtf_font {
    int size;  // half-points
    const char* bold;
    const char* italic;
};

// RTF's \fs counts half-points, so a stored height of "12" gives 24. Weights above 400 count as
// bold. The explicit \b0 and \i0 switch off what an earlier paragraph set, and at() throws if a
// font array is too short for the index.
rtf_font font_of(const cl_quimbelorn_app& app, int index) {
    size_t at = size_t(index);
    return {2 * atoi(app.font_heights.at(at)), app.font_weights.at(at) > 400 ? "\\b" : "\\b0",
            app.font_italics.at(at) > 0 ? "\\i" : "\\i0"};
}

struct report_sections {
    bool title, heading, intro, caption, body, trailer;
};

// A section counts as present only when its substituted text is not empty; the flags keep the
// writer from placing a marker and its spacing for a blank text.
report_sections read_sections(cl_global_variable_array& globals) {
    auto has = [&](const char* name) { return !globals.get_global_String(name, true, 0).IsEmpty(); };
    return {has("squimb_report_title_substituted"),   has("squimb_report_heading_substituted"),
            has("squimb_report_intro_substituted"),   has("squimb_report_caption_substituted"),
            has("squimb_report_body_substituted"),    has("squimb_report_trailer_substituted")};
}

// Checked before the cast, so a stored value outside 1 to 4 counts as no logo position.
logo_position logo_position_of(int value) {
    return value >= LOGO_UPPER_LEFT && value <= LOGO_LOWER_RIGHT ? logo_position(value) : LOGO_NONE;
}

// Copies the logo picture as PNG; its reference and its width in points come back. The
// copy of an earlier report goes first, so a cleared or unreadable logo names nothing.
void prepare_logo(cl_global_variable_array& globals, CString& reference, CString& width_points) {
    CString logo_file = globals.get_global_String("squimb_logo_image_file", true, 0);
    double logo_height = globals.get_global_double("rkvreports_logo_height", true, 0);
    int picture_width = 0;
    int picture_height = 0;
    reference.Empty();
    CString copy = get_temporary_directory() + "kvs_TEMP_LOGO.png";
    ::remove(copy);
    if (!logo_file.IsEmpty() && logo_file != no_logo_image) {
        if (convert_image_to_png(logo_file, copy, picture_width, picture_height))
            reference = copy;
        else
            TRACE(TRACE_REPORT, "Logo picture not copied: %s", logo_file.c_str());
    }
    reference.Trim();
    // Forward slashes leave no backslash in the path for rtf_text to double.
    reference.Replace('\\', '/');
    // Without a picture size the logo is taken as square. Otherwise the width follows the
    // picture's proportions: height 1.0 and a picture of 400 by 200 pixels give 2.0, and 72 points
    // to the inch make that "144".
    float width = float(logo_height);
    if (picture_width > 0 && picture_height > 0)
        width = float(logo_height) * float(picture_width) / float(picture_height);
    width_points = format_text("%d", int(72.0f * width));
}

// The page's width less both margins, in points.
double content_width_points(cl_global_variable_array& globals) {
    // Sizes and margins are in inches, so a width of 8.5 with margins of 1 on each side leaves
    // 6.5, or 468 points.
    double page_width = 0.0;
    double page_height = 0.0;
    get_report_page_size(globals.get_global_int("ikvreports_page_size", true, 0),
                         globals.get_global_int("ikvreports_page_orientation", true, 0), page_width, page_height);
    double left = globals.get_global_double("rkvreports_left_margin", true, 0);
    double right = globals.get_global_double("rkvreports_right_margin", true, 0);
    return (page_width - left - right) * 72.0;
}

// Copies the image-area snippet with the picture goal sizes of this page.
bool write_image_area(cl_output_file& file, double content_width) {
    CString path = get_install_folder() + "/rtf2pdf/skp_image_area_rtf.txt";
    cl_input_file snippet;
    if (!snippet.open(path, false)) {
        TRACE(TRACE_ERROR, "Cannot open SKP image space file: %s", path.c_str());
        return false;
    }
    CString line;
    while (snippet.ReadString(line)) {
        // RTF picture goals are in twips, 20 to the point, so a factor of 10 makes the picture
        // half the content width: 468 points give 4680 twips, or 3.25 inches. The snippet must
        // hold the literal 9000; a different number is copied unchanged.
        if (line.Find("picwgoal") >= 0)
            line.Replace("picwgoal9000", format_text("picwgoal%d", int(content_width * 10)));
        if (line.Find("pichgoal") >= 0) line.Replace("pichgoal6000", format_text("pichgoal%d", 2160));
        file.WriteString(line + "\n");
    }
    snippet.Close();
    return true;
}

// One logo line: its marker, the logo copy and its width, which the converter replaces
// with the picture.
void write_logo_line(cl_output_file& file, const char* lead, const char* marker, const CString& logo,
                     const CString& width, const char* tail) {
    file.write_formatted("%s\\f0\\fs72  %s %s WIDTH: %s\n%s", lead, marker, logo.c_str(), width.c_str(), tail);
}

}  // namespace

// Writes the skeleton from top to bottom: fonts and colours, an upper logo and title block, the
// texts, the image area, the table and a lower logo block. Returns 1 for a complete file, and 2
// when the file could not be opened, the image snippet could not be read in or closing failed; in
// the last two cases a file may still be there.
int cl_quimbelorn_app::write_quimb_rtf_file(const char* path) {
    cl_global_variable_array& globals = get_global_variables();
    report_sections has = read_sections(globals);
    CString logo;
    CString logo_width;
    prepare_logo(globals, logo, logo_width);
    // The path is escaped here, because a brace in a folder name would otherwise open or close an
    // RTF group.
    logo = rtf_text(logo);
    logo_position position = logo_position_of(globals.get_global_int("ikvreports_logo_pos", true, 0));
    double content_width = content_width_points(globals);

    ::remove(path);
    cl_output_file file;
    if (!file.open(path, false)) {
        TRACE(TRACE_ERROR, "Cannot open RTF file for writing: %s", path);
        return 2;
    }

    file.WriteString("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
    // Both tables are numbered in REPORT_FONT order, with no extra colour entry in front, which is
    // why the sections below can pair \cf1 with \f1 and so on. Changing that order means changing
    // those numbers.
    for (int i = 0; i < REPORT_FONT_COUNT; ++i) {
        // A reference, so the trimmed name and the default for an empty one also stay in the
        // application's font list.
        CString& face = font_faces.at(size_t(i));
        face.Trim();
        if (face.IsEmpty()) face = "Times New Roman";
        file.write_formatted("{\\f%d\\fnil\\fcharset0 %s;}", i, rtf_text(face).c_str());
    }
    file.WriteString("}\n{\\colortbl ");
    for (int i = 0; i < REPORT_FONT_COUNT; ++i) {
        COLORREF colour = font_colours.at(size_t(i));
        // COLORREF keeps red in the lowest byte: 0x0000ff is written as \red255\green0\blue0.
        file.write_formatted("\\red%d\\green%d\\blue%d;", int(colour & 0xff), int((colour >> 8) & 0xff),
                             int((colour >> 16) & 0xff));
    }
    file.WriteString("}\n\\viewkind4\\uc1\\pard\\f0\\fs20");

    rtf_font title = font_of(*this, REPORT_FONT_TITLE);
    bool top_block = false;
    // With an upper logo position the title shares the logo's block, and the order of writing
    // follows the sides: logo then title for the left, title then logo for the right. The title is
    // still written when no logo was prepared.
    if (position == LOGO_UPPER_LEFT) {
        if (!logo.IsEmpty()) {
            write_logo_line(file, "\n\\par", "%IMAGE_LEFT%", logo, logo_width, "");
            top_block = true;
        }
        if (has.title) {
            // write_formatted turns %% into one percent sign, so this writes %UR%%TITLE%, two
            // markers side by side; WriteString takes markers as they stand.
            file.write_formatted("\\par%s%s\\cf0\\f0\\fs%d %%UR%%%%TITLE%%\n", title.bold, title.italic, title.size);
            top_block = true;
        }
    } else if (position == LOGO_UPPER_RIGHT) {
        if (has.title) {
            file.write_formatted("%s%s\\cf0\\f0\\fs%d %%UL%%%%TITLE%%\n", title.bold, title.italic, title.size);
            top_block = true;
        }
        if (!logo.IsEmpty()) {
            write_logo_line(file, "\n", "%IMAGE_RIGHT%", logo, logo_width, "");
            top_block = true;
        }
    } else if (position == LOGO_NONE && has.title) {
        file.write_formatted("\\pard\\nowidctlpar\\qc\\cf0\\f0\\fs%d%s%s %%TITLE%%\\par\n", title.size, title.bold,
                             title.italic);
        top_block = true;
    }
    if (top_block) file.WriteString("\\par\\fs16\\par\n");

    if (has.heading) {
        rtf_font font = font_of(*this, REPORT_FONT_HEADING);
        file.write_formatted("\\pard\\nowidctlpar\\qc\\cf1\\f1\\fs%d%s%s %%HEADING%%\\par\n", font.size, font.bold,
                             font.italic);
        // The points go unconverted into a half-point field, giving a spacing line half the
        // heading's height: a 16-point heading is followed by one of 8 points.
        file.write_formatted("\\cf1\\fs%d\\par\n", atoi(font_heights.at(REPORT_FONT_HEADING)));
    }
    if (has.intro) {
        rtf_font font = font_of(*this, REPORT_FONT_INTRO);
        file.write_formatted("\\pard\\nowidctlpar\\cf2\\f2\\fs%d%s%s %%INTRO%%\\par\n", font.size, font.bold,
                             font.italic);
        file.WriteString("\\par\\cf5\\f5\\fs6\\par\n");
    }
    file.WriteString("\\pard\\nowidctlpar\\qc %IMAGE%test\\par\n");
    file.WriteString("\\pard\\nowidctlpar\\f0\\par\n");

    // Without its snippet the image area is left out; the file is still finished.
    bool complete = true;
    if (globals.get_global_bool("bquimb_skp_image", true, 0)) complete = write_image_area(file, content_width);

    file.WriteString("\\pard\\nowidctlpar\\ri-1350\\qc\\cf0\\fs12\\par\n");
    if (has.caption) {
        rtf_font font = font_of(*this, REPORT_FONT_CAPTION);
        file.write_formatted("\\pard\\nowidctlpar\\qc\\cf3\\f3\\fs%d%s%s %%CAPTION%%\\par\n", font.size, font.bold,
                             font.italic);
        file.WriteString("\\pard\\nowidctlpar\\ri-1350\\qc\\cf0\\fs16\\par\n");
    }
    rtf_font header = font_of(*this, REPORT_FONT_HEADER);
    file.write_formatted("\\pard\\nowidctlpar\\qc\\cf%d\\f%d\\fs%d%s%s %%TABLE HEADER%%\\par\n", REPORT_FONT_HEADER,
                         REPORT_FONT_HEADER, header.size, header.bold, header.italic);
    rtf_font field = font_of(*this, REPORT_FONT_FIELD);
    file.write_formatted("\\cf%d\\f%d\\fs%d%s%s %%TABLE BODY%%\\par\n", REPORT_FONT_FIELD, REPORT_FONT_FIELD,
                         field.size, field.bold, field.italic);
    file.write_formatted("\\par\\cf%d\\f%d\\fs6\\par\n", REPORT_FONT_FIELD, REPORT_FONT_FIELD);
    if (has.body) {
        rtf_font font = font_of(*this, REPORT_FONT_BODY);
        file.write_formatted("\\pard\\nowidctlpar\\cf4\\f4\\fs%d%s%s %%BODY%%\\par\n", font.size, font.bold,
                             font.italic);
        file.WriteString("\\fs24\\par\n");
    }
    if (has.trailer) {
        rtf_font font = font_of(*this, REPORT_FONT_TRAILER);
        file.write_formatted("\\cf5\\f5\\fs%d%s%s %%TRAILER%%\\par\n", font.size, font.bold, font.italic);
        file.WriteString("\\cf0\\par\n\\b0\\i0\\par\n");
    }

    // For a lower position the title has not been written yet, so it goes here next to the logo;
    // the flag adds the closing spacing only if something was written.
    bool bottom_block = false;
    if (position == LOGO_LOWER_LEFT) {
        if (!logo.IsEmpty()) {
            write_logo_line(file, "\n\\par", "%IMAGE_LEFT%", logo, logo_width, "");
            bottom_block = true;
        }
        if (has.title) {
            file.write_formatted("\\par\\f0\\fs%d %%R%%%%TITLE%%\n", title.size);
            bottom_block = true;
        }
    } else if (position == LOGO_LOWER_RIGHT) {
        if (has.title) {
            file.write_formatted("\\f0\\fs%d %%TITLE%%\n", title.size);
            bottom_block = true;
        }
        if (!logo.IsEmpty()) {
            write_logo_line(file, "\n", "%IMAGE_RIGHT%", logo, logo_width, "\\par");
            bottom_block = true;
        }
    }
    if (bottom_block) file.WriteString("\\par\\fs0\\par\n");

    file.WriteString("}\n");
    // Closing may reveal that output could not be written, so it counts towards the result.
    if (!file.Close()) complete = false;
    return complete ? 1 : 2;
}
