/*
 * Builds a PDF report by preparing input files and handing them to an external converter.
 * make_report picks the PDF path, writes the pictures, the RTF, the table CSV and then a key file
 * whose lines name those files and carry the layout, and ends in show_report, which runs the
 * converter. Settings are read from the global variables, and the key file's path travels from one
 * method to the other through one of them. The table CSV and the column lines of the key file have
 * to agree on column titles and order. Sizes are handled in inches and written as points.
 */
#include "reports/kvreports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "bridge/ruby_values.h"
#include "core/application_data.h"
#include "core/folders.h"
#include "core/launching.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/processes.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_images.h"

namespace {

// The pictures folder and the model image share this name, so KVS_pdf_report_files holds
// KVS_pdf_report.png.
const char report_base_name[] = "KVS_pdf_report";
const char key_prefix[] = "*@KEY:";

CString pictures_folder() { return get_temporary_directory() + report_base_name + "_files"; }
CString template_pictures_folder() { return get_install_folder() + "/appl/Quimbelorn/templates/excel_template_files"; }
CString converter_path() { return get_application_folder() + "/RTF2PDF/rtf2pdf.exe"; }

// The report's name for its files: the title, the model's name, or "Untitled".
CString report_name(const CString& title) {
    CString name = make_file_name_safe_no_commas(title);
    name.Trim();
    // A title that is blank once made safe falls back to the model's file name. Just the last
    // extension is cut, so "House.v2.skp" gives "House.v2"; a name that is nothing but an
    // extension is left empty and ends as "Untitled".
    if (name.IsEmpty()) {
        name = get_file_name_from_path(cl_ruby::get_model_path());
        int dot = name.ReverseFind('.');
        if (dot >= 0) name = name.Left(dot);
        name.Trim();
    }
    if (name.IsEmpty()) name = "Untitled";
    return name;
}

// The PDF path of the report; empty when there is no reports folder.
CString choose_pdf_path(const CString& name) {
    CString folder = get_report_folder();
    if (folder.IsEmpty()) return "";
    CString path = folder + "/" + name + ".pdf";
    if (!get_global_variables().get_global_bool("bquimb_make_name_unique", true, 0)) return path;
    // The plain name is tried first, then numbered ones: with Quote.pdf and Quote_1.pdf already
    // there, the result is Quote_2.pdf. With the setting off this loop is not reached, and the
    // plain path is returned even if that PDF exists.
    for (int n = 1; does_file_exist(path, "", true); ++n) {
        folder = get_report_folder();
        if (folder.IsEmpty()) return "";
        path = format_text("%s/%s_%d.%s", folder.c_str(), name.c_str(), n, "pdf");
    }
    return path;
}

// Copies the spreadsheet template's pictures, keeping any already in place.
void copy_template_pictures(const CString& to_folder) {
    cl_dir dir;
    if (!dir.open_dir(template_pictures_folder())) return;
    while (dir.read_dir()) {
        if (dir.attributes & cl_dir::attribute_directory) continue;
        // The last four characters stand for the extension, dot included: "logo.jpg" gives ".JPG"
        // and is copied, while "logo.jpeg" gives "JPEG" and is passed over.
        CString extension = dir.name.Right(4);
        extension.MakeUpper();
        if (extension != ".JPG" && extension != ".GIF" && extension != ".XML" && extension != ".MSO" &&
            extension != ".EMZ")
            continue;
        // The error code overload keeps a failed copy from throwing; the report goes on without
        // that picture.
        std::error_code ignored;
        std::filesystem::copy_file((dir.folder + "/" + dir.name).str(), (to_folder + "/" + dir.name).str(),
                                   std::filesystem::copy_options::skip_existing, ignored);
    }
}

// A value of the key file: a line break inside it never starts a line that reads
// as a key of its own.
CString key_value(const CString& text) {
    CString value;
    const int prefix_length = int(sizeof key_prefix - 1);
    for (int i = 0; i < text.GetLength(); ++i) {
        value += text[i];
        bool line_break = text[i] == '\n' || text[i] == '\r';
        // The blank goes in after the break, so the next line starts with " *@KEY:" and not with
        // the prefix. In "\r\n*@KEY:" it is added after "\n" alone, because what follows "\r" is
        // the "\n". The comparison ignores case.
        if (line_break && text.Mid(i + 1, prefix_length).CompareNoCase(key_prefix) == 0) value += ' ';
    }
    return value;
}

// The table the converter fills in: the report model's column titles and rows.
bool write_table_csv(const cl_kvreports_data& report, const CString& path) {
    ::remove(path);
    cl_output_file file;
    if (!file.open(path, false)) return false;
    bool ok = true;
    // ok stands last in the condition so that the write is still made after an earlier failure;
    // with ok first, later fields would be skipped.
    for (size_t i = 0; i < report.columns.size(); ++i) ok = file.write_field(report.columns[i].title, i == 0) && ok;
    ok = file.WriteString("\n") && ok;
    for (const cl_kvreports_record& row : report.rows) {
        for (size_t i = 0; i < row.cells.size(); ++i) ok = file.write_field(row.cells[i], i == 0) && ok;
        ok = file.WriteString("\n") && ok;
    }
    // Close comes first so that the file is closed even when a write failed, and a failure on
    // closing counts as well.
    return file.Close() && ok;
}

// The definitions of the table's columns, in the table's order: the definition each
// column of the scripts names, or, for a column no definition names, what the scripts
// sent with it; the title is the one the table's header shows. When the scripts sent no
// columns, the reported definitions in report order.
std::vector<cl_report_field> table_column_definitions(const cl_kvreports_data& report) {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    const cl_report_data& list = app.attribute_list();
    std::vector<cl_report_field> definitions;
    if (report.columns.empty()) {
        app.get_sorted_report_field_indexes(false);
        for (int index : app.sorted_field_indexes) definitions.push_back(list.fields.at(size_t(index)));
        return definitions;
    }
    for (const cl_kvreports_field& column : report.columns) {
        CString name = CString(column.name).Trim();
        auto named = std::find_if(list.fields.begin(), list.fields.end(),
                                  [&](const cl_report_field& field) { return CString(field.sname).Trim() == name; });
        cl_report_field definition(name);
        if (named != list.fields.end()) {
            // This is a copy, so the title set below does not reach the application's shared list.
            definition = *named;
        } else {
            definition.sformat = report_type_name(column.type_code);
            definition.alignment = column.alignment;
            definition.imin_width = column.min_width;
        }
        // Set in both cases: the RJUST and NOWRAP lines name a column by its title, which has to
        // be the one write_table_csv puts in the header.
        definition.stitle = column.title;
        definitions.push_back(definition);
    }
    return definitions;
}

// The alignment, width and wrapping lines of the table's columns.
void write_column_lines(cl_output_file& file, const cl_kvreports_data& report) {
    std::vector<cl_report_field> definitions = table_column_definitions(report);
    // When the scripts sent columns, i is also the column's place in the table CSV, since there is
    // one definition per column in the same order. COLUMN_WIDTH and MULTI_LINE go by this number,
    // counted from 0.
    for (size_t i = 0; i < definitions.size(); ++i) {
        const cl_report_field& field = definitions[i];
        CString title = key_value(field.stitle);
        // These two formats are right-aligned whatever their alignment says, and kept on one line.
        // A Currency column set to "Right" gets the RJUST line without NOWRAP, and a Boolean one
        // gets neither.
        if (field.sformat == "Numeric" || field.sformat == "Database") {
            file.write_formatted("*@KEY:RJUST;%s\n", title.c_str());
            file.write_formatted("*@KEY:NOWRAP;%s\n", title.c_str());
        } else if (field.sformat != "Boolean" && field.alignment == "Right") {
            file.write_formatted("*@KEY:RJUST;%s\n", title.c_str());
        }
        if (field.imin_width > 0) file.write_formatted("*@KEY:COLUMN_WIDTH;%d;%d\n", int(i), field.imin_width);
        file.write_formatted("*@KEY:MULTI_LINE;%d;%d\n", int(i), field.multi_line || field.is_list ? 1 : 0);
    }
}

struct page_points {
    int image_width, image_height, page_width, page_height, left, right, top, bottom;
};

// Reads the margins and the image height in inches and converts them at the end. The page size
// comes back with the orientation already applied, so width and height need no swap here: 8.5 by
// 11 inches upright gives 612 by 792 points.
page_points compute_page_points(cl_global_variable_array& globals) {
    int orientation = globals.get_global_int("ikvreports_page_orientation", true, 0);
    double width = 0.0;
    double height = 0.0;
    get_report_page_size(globals.get_global_int("ikvreports_page_size", true, 0), orientation, width, height);
    double left = globals.get_global_double("rkvreports_left_margin", true, 0);
    double right = globals.get_global_double("rkvreports_right_margin", true, 0);
    double top = globals.get_global_double("rkvreports_top_margin", true, 0);
    double bottom = globals.get_global_double("rkvreports_bottom_margin", true, 0);
    double image_height = globals.get_global_double("rquimb_skp_image_ht", true, 0);
    double image_width = width - std::floor(left + 0.49999) - std::floor(right + 0.49999);
    page_points points{inches_to_points(image_width), inches_to_points(image_height), inches_to_points(width),
                       inches_to_points(height),      inches_to_points(left),         inches_to_points(right),
                       inches_to_points(top),         inches_to_points(bottom)};
    TRACE(TRACE_INFO, "orientation;%d\n", orientation);
    TRACE(TRACE_INFO, "*@KEY:PAGE_WIDTH;%d\n", points.page_width);
    TRACE(TRACE_INFO, "*@KEY:PAGE_HEIGHT;%d\n", points.page_height);
    TRACE(TRACE_INFO, "*@KEY:LEFT_MARGIN;%d\n", points.left);
    TRACE(TRACE_INFO, "*@KEY:RIGHT_MARGIN;%d\n", points.right);
    TRACE(TRACE_INFO, "*@KEY:TOP_MARGIN;%d\n", points.top);
    TRACE(TRACE_INFO, "*@KEY:BOTTOM_MARGIN;%d\n", points.bottom);
    return points;
}

void write_key_lines(cl_output_file& file, const cl_kvreports_data& report, const CString& pdf_path,
                     const CString& image_path) {
    cl_global_variable_array& globals = get_global_variables();
    // Text from a setting passes through key_value, as it may hold line breaks that could
    // otherwise start a key line.
    auto text = [&](const char* name) { return key_value(globals.get_global_String(name, true, 0)); };
    auto flag = [&](const char* name) { return globals.get_global_bool(name, true, 0) ? 1 : 0; };

    file.write_formatted("*@KEY:CREATOR;%s (using KVS Quimbelorn %s)\n", text("skvreports_project_name").c_str(),
                         get_build_string().c_str());
    file.write_formatted("*@KEY:AUTHOR;%s\n", text("skvreports_author").c_str());
    file.write_formatted("*@KEY:TITLE;%s\n", text("squimb_report_title_substituted").c_str());
    file.write_formatted("*@KEY:HEADER;%s\n", text("squimb_report_heading_substituted").c_str());
    file.write_formatted("*@KEY:CAPTION;%s\n", text("squimb_report_caption_substituted").c_str());
    file.write_formatted("*@KEY:BODY;%s\n", text("squimb_report_body_substituted").c_str());
    file.write_formatted("*@KEY:TRAILER;%s\n", text("squimb_report_trailer_substituted").c_str());
    write_column_lines(file, report);
    // This key is either present or absent and carries no value, unlike the 0 or 1 flags below.
    if (flag("bquimb_fit_tables_to_width")) file.WriteString("*@KEY:FIT_TABLES_TO_WIDTH;\n");
    page_points points = compute_page_points(globals);
    file.write_formatted("*@KEY:SKP_IMAGE_WIDTH;%d\n", points.image_width);
    file.write_formatted("*@KEY:SKP_IMAGE_HEIGHT;%d\n", points.image_height);
    file.write_formatted("*@KEY:PAGE_WIDTH;%d\n", points.page_width);
    file.write_formatted("*@KEY:PAGE_HEIGHT;%d\n", points.page_height);
    file.write_formatted("*@KEY:LEFT_MARGIN;%d\n", points.left);
    file.write_formatted("*@KEY:RIGHT_MARGIN;%d\n", points.right);
    file.write_formatted("*@KEY:TOP_MARGIN;%d\n", points.top);
    file.write_formatted("*@KEY:BOTTOM_MARGIN;%d\n", points.bottom);
    file.WriteString("*@KEY:APP;Quimbelorn\n");
    file.WriteString("*@KEY:RTF;" + key_value(report_rtf_path()) + "\n");
    file.WriteString("*@KEY:PDF;" + key_value(pdf_path) + "\n");
    file.WriteString("*@KEY:CSV;" + key_value(report_table_csv_path()) + "\n");
    file.WriteString("*@KEY:DOCUMENT_TITLE;" + text("spdf_title") + "\n");
    file.WriteString("*@KEY:DOCUMENT_AUTHOR;" + text("spdf_author") + "\n");
    file.WriteString("*@KEY:DOCUMENT_SUBJECT;" + text("spdf_subject") + "\n");
    file.write_formatted("*@KEY:M_BHIDETOOLBAR;%d\n", flag("bpdf_hide_toolbar"));
    file.write_formatted("*@KEY:M_BHIDESIDEBAR;%d\n", flag("bpdf_hide_sidebar"));
    // The settings say whether to draw a border and the keys whether to leave it out, so the flag
    // is turned round: a setting that is on writes 0.
    file.write_formatted("*@KEY:NO_IMAGE_BORDERS;%d\n", flag("bquimb_logo_border") ? 0 : 1);
    file.write_formatted("*@KEY:NO_DRAWING_IMAGE_BORDERS;%d\n", flag("bquimb_image_border") ? 0 : 1);
    file.write_formatted("*@KEY:INTRO;%s\n", text("squimb_report_intro_substituted").c_str());
    file.WriteString("*@KEY:SKP_IMAGE;" + key_value(image_path) + "\n");
    file.write_formatted("*@KEY:LAUNCH_PDF;%d\n\n", flag("bquimb_launch_report"));
}

// Opens the report's CSV file: with the user's own launch command, else with the
// program the system associates with it.
void launch_csv_file(const CString& path) {
    // A path with another extension stops here, since what follows hands the path to a program to
    // open.
    if (get_file_extension(path).CompareNoCase("csv") != 0) {
        TRACE(TRACE_ERROR, "Not a .CSV file: %s", path.c_str());
        return;
    }
    cl_global_variable_array& globals = get_global_variables();
    const char command_global[] = "skvreports_csv_launch_command";
    CString command = globals.get_global_String(command_global, true, 0);
    // Only the user's own setting may name a program: a command that came with a model or
    // a settings file is not run.
    if (!command.IsEmpty() && !globals.is_user_setting(command_global)) {
        TRACE(TRACE_DEBUG_ERROR, "CSV launch command ignored, it is not a user setting: %s", command.c_str());
        command.Empty();
    }
    if (command.IsEmpty()) {
        launch_file(path, "CSV file", true, true, 0);
        return;
    }
    // The command is split before the path is added, so a path with blanks stays one argument.
    std::vector<CString> arguments = split_command_line(command);
    arguments.push_back(path);
    process_handle process;
    if (!start_process(arguments, process))
        TRACE(TRACE_ERROR, "Could not launch .CSV file.\nCMD_LINE: %s", (command + " " + path).c_str());
}

}  // namespace

void get_report_page_size(int page_size, int orientation, double& width, double& height) {
    switch (page_size) {
    case 1:
        width = 8.5;
        height = 14.0;
        break;
    case 2:
        width = 297.0 / 25.4;
        height = 429.0 / 25.4;
        break;
    case 3:
        width = 210.0 / 25.4;
        height = 297.0 / 25.4;
        break;
    default:
        width = 8.5;
        height = 11.0;
        break;
    }
    if (orientation == 1) std::swap(width, height);
}

// A width of 210 / 25.4 inches is about 595.28 points and gives 595; a height of 297 / 25.4 inches
// is about 841.89 and gives 842.
int inches_to_points(double inches) { return int(std::floor(inches * 72.0 + 0.49999)); }

CString report_rtf_path() { return get_temporary_directory() + "KVS_quimb_temp.rtf"; }
CString report_key_file_path() { return get_temporary_directory() + "KVS_quimb_args.txt"; }
CString report_table_csv_path() { return get_temporary_directory() + "KVS_quimb_report_attrs.csv"; }
CString report_batch_file_path() { return get_temporary_directory() + "KVS_quimb_make_pdf.bat"; }

void cl_kvreports::make_report() {
    cl_global_variable_array& globals = get_global_variables();
    title = globals.get_global_String("squimb_report_title_substituted", true, 0);
    CString name = report_name(title);
    globals.set_global_String("squimb_srptname", name, 0);

    CString path = choose_pdf_path(name);
    if (path.IsEmpty()) return;
    pdf_path = path;
    csv_path = globals.get_global_String("scsv_full_path", true, 0);
    globals.set_global_String("spdf_full_path", pdf_path, 0);
    // Tells show_report to run the converter; without it just the CSV launch is considered.
    pdf_route = true;

    CString pictures = pictures_folder();
    make_directory_path(pictures);
    // A PDF that cannot be written ends the report here, before the RTF, table and key files of
    // the last report are replaced.
    if (!check_file_for_write(pdf_path, "Report PDF", true, true, false)) return;
    copy_template_pictures(pictures);
    styles.clear();

    // A picture that cannot be converted leaves no image, never the last report's.
    model_image_name = CString(report_base_name) + ".png";
    CString image_path = pictures + "/" + model_image_name;
    ::remove(image_path);
    int width = 0;
    int height = 0;
    convert_image_to_png(globals.get_global_String("skvreports_temp_image", true, 0), image_path, width, height);

    CString rtf_path = report_rtf_path();
    ::remove(rtf_path);
    get_quimbelorn_app().write_quimb_rtf_file(rtf_path);

    CString project_template = format_text("%s/Templates/%s_template.rtf",
                                           globals.get_global_String("skvreports_project_full_path", true, 0).c_str(),
                                           globals.get_global_String("skvreports_project_base_name", true, 0).c_str());
    // The project's own template is tried first and the default one after it. These are tests of
    // existence, and with neither file the report ends.
    if (!does_file_exist(project_template, "Template file", true)) {
        CString default_template =
            format_text("%s/RTF2PDF/%s", get_application_folder().c_str(), "VORorodu_redudovi.dod");
        if (!does_file_exist(default_template, "Template file", false)) return;
    }
    CString converter = converter_path();
    if (!does_file_exist(converter, "EXE file", false)) {
        TRACE(TRACE_ERROR, "RTF2PDF not found: %s", converter.c_str());
        return;
    }

    CString table_path = report_table_csv_path();
    // The table comes before the key file, so a failure here ends the report before the converter
    // is told about the table.
    if (!write_table_csv(*this, table_path)) {
        TRACE(TRACE_ERROR, "Cannot write the report table: %s", table_path.c_str());
        return;
    }
    CString key_path = report_key_file_path();
    ::remove(key_path);
    cl_output_file key_file;
    if (!key_file.open(key_path, false)) {
        TRACE(TRACE_ERROR, "Cannot open CSV file for writing: %s", key_path.c_str());
        return;
    }
    // show_report reads the path back from this setting to build the converter's command line.
    globals.set_global_String("skvs_rtf_arg_file", key_path, 0);
    write_key_lines(key_file, *this, pdf_path, image_path);
    // A key file that did not reach the disk whole (reported by the file) is not run.
    if (!key_file.Close()) return;
    show_report();
}

void cl_kvreports::show_report() {
    cl_global_variable_array& globals = get_global_variables();
    if (pdf_route) {
        // Both paths are quoted, since either folder may hold blanks. The batch file gets the same
        // line as the run below, so running it repeats the conversion with the key file last
        // written.
        CString command = format_text("\"%s\" \"%s\"", converter_path().c_str(),
                                      globals.get_global_String("skvs_rtf_arg_file", true, 0).c_str());
        cl_output_file batch;
        if (batch.open(report_batch_file_path(), true)) {
            batch.WriteString("rem - run this batch file if requested by costomer support\n");
            batch.WriteString(command + "\n");
            batch.Close();
        }
        run_process(command, "Quimbelorn Report", false, false, false, 30);
    }
    if (globals.get_global_bool("bkvreports_launch_csv", true, 0))
        launch_csv_file(csv_override.IsEmpty() ? csv_path : csv_override);
}
