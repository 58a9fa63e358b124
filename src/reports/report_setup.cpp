// The actions of the report setup command, one function each, chosen by name.
#include "reports/report_setup.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/folders.h"
#include "core/language.h"
#include "core/message_box.h"
#include "core/pickers.h"
#include "core/trace.h"
#include "dialog/builtin_commands.h"
#include "dialog/dialog_commands.h"
#include "dialog/dialog_item.h"
#include "dialog/dialog_table.h"
#include "dialog/dynamic_dialog.h"
#include "dialog/image_box.h"
#include "dialog/text_box.h"
#include "globals/global_array.h"
#include "platform/font_dialog.h"
#include "globals/settings_file.h"
#include "reports/attribute_definitions.h"
#include "reports/quimbelorn_app.h"
#include "reports/report_fonts.h"
#include "reports/report_format_dlg.h"

namespace {

// The order matters: make_sub_folders takes a count and makes that many folders from the front, so
// 2 gives Settings and Attributes and 4 adds Components and Models.
const char* const sub_folders[][2] = {
    {"/Settings/", "Settings"}, {"/Attributes/", "Attributes"}, {"/Components/", "Components"}, {"/Models/", "Models"}};

CString settings_file(const CString& folder) { return folder + "/Settings/default.qbs"; }
CString attributes_file(const CString& folder) { return folder + "/Attributes/default.qba"; }

void make_sub_folders(const CString& folder, int count) {
    for (int i = 0; i < count; ++i) make_folder(folder + sub_folders[i][0], sub_folders[i][1]);
}

// The settings and the definitions the model holds; false when a file was not written.
bool save_project_files(const CString& folder) {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("squimb_last_settings_file", settings_file(folder));
    // The result is held back rather than returned at once, so the attribute file is still written
    // when the settings fail; true needs both files.
    bool saved = write_quimb_settings(settings_file(folder));
    globals.set_global_String("squimb_last_attributes_file", attributes_file(folder));
    // Each writer reports its own failure.
    return get_quimbelorn_app().rebuild_attribute_list().save_report_data_to_file(attributes_file(folder)) && saved;
}

// The settings, and the attribute file merged into the definitions the model holds.
void load_project_files(const CString& folder) {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("squimb_last_settings_file", settings_file(folder));
    read_quimb_settings(settings_file(folder));
    globals.set_global_String("squimb_last_attributes_file", attributes_file(folder));
    get_quimbelorn_app().rebuild_attribute_list().load_report_data_from_file(attributes_file(folder));
}

HWND window_of(CWnd* window) { return window ? window->GetSafeHwnd() : nullptr; }

void refresh(cl_dynamic_dialog* dialog) {
    if (dialog) dialog->refresh_dialog();
}

// Cancelling the folder browser returns 1. In the question that follows, Cancel keeps the old
// project folder and No takes the new one without saving or loading; both give -1. Only Yes goes
// on to the files.
int choose_project(cl_dynamic_dialog* dialog) {
    cl_global_variable_array& globals = get_global_variables();
    CString folder;
    if (!browse_for_folder(dialog, "Project folder", globals.get_global_String("scomm_project_folder", true), folder))
        return 1;
    // A folder counts as a project once it has a Settings sub-folder, and the answer picks the
    // question, its caption and whether files are saved or loaded. It must be found before
    // make_sub_folders creates that folder.
    bool is_new = !does_file_exist(folder + "/Settings/", "Project Settings", true);
    CString text = is_new
                       ? "Create new Project - " + folder + ".\n\nand save attribute definitions and current settings?"
                       : "Load Project - " + folder + ".\n\nLoad attribute definitions and current settings?";
    CString caption = get_language_handler().translate(is_new ? "New Project" : "Load Project");
    int answer = do_message_box(text, caption, MB_YESNOCANCEL, window_of(dialog));
    if (answer != IDCANCEL) {
        globals.set_global_String("scomm_project_folder", folder);
        refresh(dialog);
    }
    if (answer != IDYES) return -1;
    make_sub_folders(folder, 4);
    if (is_new) return save_project_files(folder) ? 1 : -1;
    load_project_files(folder);
    return 1;
}

// Works on the folder already stored as the project and stops with -1 before writing when that is
// empty or not a directory. Only the Settings and Attributes folders are made, because the two
// files saved go nowhere else.
int save_defaults(cl_dynamic_dialog* dialog) {
    CString folder = get_global_variables().get_global_String("scomm_project_folder", true);
    if (folder.IsEmpty() || !is_directory(folder)) {
        TRACE(TRACE_ERROR, "Project Folder not defined properly. Please use Browse to select a Project Folder: %s",
              folder.c_str());
        return -1;
    }
    make_sub_folders(folder, 2);
    if (!save_project_files(folder)) return -1;
    do_message_box("Settings and Attributes saved to: " + folder, "Save Defaults", MB_OK, window_of(dialog));
    return 1;
}

int load_defaults(cl_dynamic_dialog* dialog) {
    CString folder = get_global_variables().get_global_String("scomm_project_folder", true);
    if (folder.IsEmpty() || !does_file_exist(folder, "Project Folder", true)) {
        TRACE(TRACE_ERROR, "Project Folder not defined properly. Please use Browse to define a Project Folder: %s",
              folder.c_str());
        return -1;
    }
    load_project_files(folder);
    refresh(dialog);
    do_message_box("Settings and Attributes loaded from: " + folder, "Load Defaults", MB_OK, window_of(dialog));
    return 1;
}

// The add-attribute page's controls as the chosen format allows them.
int enable_format_controls(cl_dynamic_dialog* dialog) {
    // One row per format: what goes into the page's globals and which controls are usable.
    // Currency, for example, stores 2 decimals and justification 1, enables decimals,
    // blank_if_zero and show_total, and disables multi_line.
    struct format_row {
        const char* format;
        int decimals;  // -2: unchanged
        int justification;
        bool multi_line, decimals_on, blank_if_zero, show_total;
    };
    static const format_row rows[] = {
        {"Text", 0, 0, true, false, false, false},      {"Numeric", -2, 1, false, true, true, true},
        {"Boolean", -2, 0, false, false, false, false}, {"Database", -2, 1, false, false, true, true},
        {"Currency", 2, 1, false, true, true, true},
    };
    cl_global_variable_array& globals = get_global_variables();
    int code = globals.get_global_int("ikv_add_attr_format", true);
    // A temporary field turns the format code into its name, the key of the table; a name without
    // a row leaves controls and globals unchanged in the loop.
    cl_report_field field;
    field.set_format_from_code(code);
    for (const format_row& row : rows) {
        if (field.sformat != row.format) continue;
        if (row.decimals != -2) globals.set_global_int("ikv_add_attr_idecimals", row.decimals);
        globals.set_global_int("ikv_add_attr_just", row.justification);
        if (dialog) {
            dialog->enable_control("multi_line", row.multi_line);
            dialog->enable_control("decimals", row.decimals_on);
            dialog->enable_control("blank_if_zero", row.blank_if_zero);
            dialog->enable_control("show_total", row.show_total);
        }
    }
    // Runs after the table, so the -1 for Text replaces the 0 its row has just stored, and
    // Boolean, whose row leaves the decimals alone, ends at -1 too.
    if (code == FORMAT_TEXT || code == FORMAT_BOOLEAN) globals.set_global_int("ikv_add_attr_idecimals", -1);
    refresh(dialog);
    return 1;
}

// Refills the combo box named by parameter 2 from the attribute list. Parameter 4 may name a
// global whose value is the attribute to leave out. With instances set, the on_instance flag
// decides which fields qualify, otherwise allow_report does.
int fill_attribute_combo(cl_dynamic_dialog* dialog, const cl_dialog_command& command, bool instances) {
    CString excluded_global = command.get_parameter_string(4, "");
    CString excluded;
    if (!excluded_global.IsEmpty()) excluded = get_global_variables().get_global_String(excluded_global);
    cl_dialog_item* item = dialog ? dialog->get_control(command.get_parameter_string(2, "")) : nullptr;
    if (!item) return 1;
    item->clear_values();
    item->add_value(cl_dcl_value{});
    const std::vector<cl_report_field>& fields = get_quimbelorn_app().attribute_list().fields;
    for (size_t i = 1; i < fields.size(); ++i) {
        const cl_report_field& field = fields[i];
        CString name = field.sname;
        name.Trim();
        if (!excluded_global.IsEmpty() && name == excluded) continue;
        if (instances ? !field.on_instance : !field.allow_report) continue;
        if (name.IsEmpty() || name == "$count") continue;
        if (!field.extend_from.IsEmpty()) continue;
        cl_dcl_value value;
        value.text = name;
        // The value is the index in the attribute list, not the position in the combo box: when
        // only fields 1 and 4 qualify, their entries carry 1 and 4. Reordering the list makes
        // these values stale until the combo is refilled.
        value.value = static_cast<int>(i);
        item->add_value(value);
    }
    item->update_combo_box();
    // Selecting comes last, because clear_values removed the old entries and the stored choice can
    // only match one that has been added again.
    item->select_combo_box_from_variable();
    return 1;
}

// Appends the attribute chosen in the control to the calculation text, wrapped in percent signs:
// with "2 *" stored and Width chosen, the global becomes "2 * %Width% ". A blank choice gives -1,
// a missing dialog or control 1.
int add_attribute(cl_dynamic_dialog* dialog, const cl_dialog_command& command) {
    CString sid = command.get_parameter_string(2, "");
    if (!dialog || !dialog->get_control(sid)) return 1;
    CString name = dialog->get_item_text(sid);
    name.Trim();
    if (name.IsEmpty()) return -1;
    cl_global_variable_array& globals = get_global_variables();
    CString calculation = globals.get_global_String("skv_add_attr_calculation", true);
    globals.set_global_String("skv_add_attr_calculation", calculation + " %" + name + "% ");
    refresh(dialog);
    return 1;
}

// Shows the logo named by the global in the image box, or the blank image when there is none.
int refresh_logo(cl_dynamic_dialog* dialog, const CString& previous, const CString& global, const CString& box_sid) {
    CString value = get_global_variables().get_global_String(global, true);
    // An unchanged logo needs no reload. The no-logo marker is let through even when unchanged, so
    // clearing an already cleared logo still puts the blank image in the box.
    if (value == previous && value != no_logo_image) return 1;
    if (value == no_logo_image) value.Empty();
    cl_image_box* box = dialog ? get_image_box_control(dialog, box_sid) : nullptr;
    if (!box) return -1;
    if (!value.IsEmpty() && !does_file_exist(value, "Logo Image", true)) value.Empty();
    if (value.IsEmpty()) {
        box->load_application_image("Quimbelorn", "white.png");
        return 1;
    }
    box->load_application_image("", value);
    // atof gives 0 for empty or non-numeric text as well as for "0", so each of these becomes
    // "1.0"; a height such as "2.5" stays.
    if (dialog->get_control("image_height") && atof(dialog->get_item_text("image_height").c_str()) == 0.0)
        dialog->set_item_text("image_height", "1.0");
    cl_dialog_item* position = dialog->get_control("logo_position");
    // Only a position of "None" is changed, to the entry with value 1, so that a new logo gets a
    // place; a position already chosen is kept.
    if (position && position->get_text_from_combo_box() == "None") position->select_combo_box_by_value(1);
    return 1;
}

int browse_logo(cl_dynamic_dialog* dialog, cl_dialog_command& command) {
    CString box_sid = command.get_parameter_string(1, "");
    if (box_sid != "attribute_logo_file") return 1;
    CString global = command.get_parameter_string(4, "");
    // Read before dc_browse_file, which may change the global, so that refresh_logo can tell a new
    // choice from an unchanged one.
    CString previous = get_global_variables().get_global_String(global, true);
    dc_browse_file(command);
    return refresh_logo(dialog, previous, global, box_sid);
}

CString title_of_text(const CString& name) {
    static const char* const titles[][2] = {{"title", "Title Text"},     {"heading", "Heading Text"},
                                            {"intro", "Introduction Text"}, {"caption", "Caption Text"},
                                            {"body", "Body Text"},       {"trailer", "Trailer Text"}};
    for (const auto& row : titles)
        if (name == row[0]) return row[1];
    return CString();
}

// Edits the named text control in a text box; the edited text goes back on OK.
int edit_text(cl_dynamic_dialog* dialog, const CString& text_name, const CString& title, CWnd* parent) {
    CString sid = text_name + "_text";
    if (!dialog) return 1;
    cl_text_box box(parent, dialog->get_item_text(sid), title);
    if (box.modal_result == IDOK) dialog->set_item_text(sid, box.text);
    return 1;
}

// The screen's vertical resolution: the window model draws at 96 pixels per inch.
constexpr double screen_pixels_per_inch = 96.0;

// The position in this list is the index into the application's font arrays, so the order must
// agree with the REPORT_FONT constants, and the list needs at least REPORT_FONT_COUNT names
// because that constant bounds the loop.
int report_font_of(const CString& name) {
    static const char* const names[] = {"title", "heading", "intro", "caption", "body", "trailer", "header", "field"};
    for (int i = 0; i < REPORT_FONT_COUNT; ++i)
        if (name == names[i]) return i;
    return -1;
}

// Edits one report font in the font dialog; the arrays take the choice on OK.
int choose_report_font(cl_dynamic_dialog* dialog, const CString& name) {
    int i = report_font_of(name);
    cl_quimbelorn_app& app = get_quimbelorn_app();
    if (i < 0 || size_t(i) >= app.font_faces.size()) return 1;
    LOGFONT font;
    // The stored heights are points held as text. Windows reads a negative lfHeight as a character
    // height, so 10 points become 10 * 96 / 72 = 13.3, rounded and negated to -13.
    font.lfHeight = -std::lround(atof(app.font_heights[i].c_str()) * screen_pixels_per_inch / 72.0);
    font.lfWeight = app.font_weights[i];
    font.lfItalic = BYTE(app.font_italics[i]);
    font.lfUnderline = BYTE(app.font_underlines[i]);
    font.lfStrikeOut = BYTE(app.font_strikeouts[i]);
    font.lfCharSet = 1;
    snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", app.font_faces[i].c_str());
    CFontDialog chooser(&font, CF_SCREENFONTS | CF_EFFECTS | CF_NOVECTORFONTS | CF_TTONLY, nullptr, dialog);
    // LOGFONT has no colour, so the current one is handed over through the dialog's own structure,
    // and this must happen before DoModal.
    chooser.m_cf.rgbColors = app.font_colours[i];
    if (chooser.DoModal() != IDOK) return 1;
    LOGFONT chosen;
    chooser.GetCurrentFont(&chosen);
    app.font_faces[i] = chooser.GetFaceName();
    app.font_colours[i] = chooser.GetColor();
    // The way back to points: -13 gives 13 * 72 / 96 = 9.75, which rounds to 10, so a size left as
    // it was survives the round trip. fabs is needed because character heights are negative.
    long points = std::lround(std::fabs(chosen.lfHeight * 72.0 / screen_pixels_per_inch));
    app.font_heights[i] = format_text("%ld", points);
    app.font_weights[i] = chooser.GetWeight();
    app.font_italics[i] = chooser.IsItalic() ? 1 : 0;
    return 1;
}

// The name before a five-character suffix such as "_font" or "_edit".
CString without_suffix(const CString& text) { return text.GetLength() > 5 ? text.Left(text.GetLength() - 5) : ""; }

}  // namespace

// Parameter 3 names the action, parameter 1 the page and parameter 2, for several actions, the
// control concerned. Each match returns at once, so the trace at the end is reached only by an
// unknown action, which gives -1.
int dc_report_setup(cl_dialog_command& command) {
    cl_dynamic_dialog* dialog = command_dialog(command);
    CString page = command.get_parameter_string(1, "");
    CString action = command.get_parameter_string(3, "");
    if (action == "project") return choose_project(dialog);
    if (action == "save_defaults") return save_defaults(dialog);
    if (action == "load_defaults") return load_defaults(dialog);
    if (action == "init_report_options") return 1;
    if (action == "init_add_attribute") {
        get_global_variables().set_global_String("skv_add_attr_extend_from", "");
        return 1;
    }
    if (action == "enable_controls") return enable_format_controls(dialog);
    if (action == "set_attribute_combo") return fill_attribute_combo(dialog, command, false);
    if (action == "set_attribute_combo_instance") return fill_attribute_combo(dialog, command, true);
    if (action == "add_attribute") return add_attribute(dialog, command);
    if (action == "init") {
        // Only the page setup tab has work to do on init. The empty previous name makes a named
        // logo count as changed, so it is loaded.
        if (page == "quimb_page_setup_tab") refresh_logo(dialog, "", "squimb_logo_image_file", "attribute_logo_file");
        return 1;
    }
    if (action == "pdf_properties") {
        dlg_load_dialog_or_sub("quimb_doc_tab", dialog, "", 0, 0, 0, true);
        return 1;
    }
    if (action == "clear_logo_image") {
        // Stores the marker instead of an empty name; refresh_logo then shows the blank image, and
        // the RTF writer treats the marker as no logo.
        get_global_variables().set_global_String("squimb_logo_image_file", no_logo_image);
        return refresh_logo(dialog, "", "squimb_logo_image_file", "attribute_logo_file");
    }
    if (action == "image") return browse_logo(dialog, command);
    if (action == "font") return choose_report_font(dialog, without_suffix(command.get_parameter_string(2, "")));
    if (action == "edit") {
        CString name = without_suffix(command.get_parameter_string(2, ""));
        return edit_text(dialog, name, title_of_text(name), find_open_dialog("quimb_report_tabs"));
    }
    if (action == "edit_from_subdlg_test")
        return edit_text(dialog, without_suffix(command.get_parameter_string(2, "")), "Introduction Text", nullptr);
    if (action == "format_report") {
        cl_report_format_dlg format_dialog(find_open_dialog("quimb_attributes_tab"));
        format_dialog.DoModal();
        return 1;
    }
    TRACE(TRACE_ERROR, "dc_report_setup command not known: %s", action.c_str());
    return -1;
}
