// The report road: the RTF skeleton, the table CSV, the converter's key file, the
// converter run and the CSV launch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "core/application_data.h"
#include "core/folders.h"
#include "globals/global_array.h"
#include "image/ximage.h"
#include "platform/image_kit_images.h"
#include "platform/input_script.h"
#include "platform/processes.h"
#include "platform/utf8_text.h"
#include "reports/kvreports.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"
#include "temp_folder.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// Takes the place of the shell's opener during a test. It notes each target and answers true, so
// the caller carries on as if the file had opened while nothing is launched.
struct recording_opener : shell_opener {
    std::vector<CString> opened;
    bool open(const CString& target, process_handle*) override {
        opened.push_back(target);
        return true;
    }
};

// The environment variable wins over the path compiled in, so a built test program can be pointed
// at a source tree elsewhere. The golden files and the image area snippet are read from here.
std::string source_dir() {
    const char* source = getenv("QUIMBELORN_SOURCE_DIR");
    return source ? source : QUIMBELORN_SOURCE_DIR;
}

// The search goes on behind the text just put in, so a replacement that itself holds the searched
// text is not expanded again. The searched text must not be empty: an empty match is found at
// every position and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// True for folders as well as files, since only the success of stat counts. A link whose target is
// gone counts as absent.
bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Waits for the children the library left running until the file appears.
void wait_for_file(const std::string& path) {
    // Each wait blocks until one child ends, then the file is looked for again. A negative result
    // means no child is left to write it, so the loop gives up and the caller's own check fails
    // instead of the test hanging.
    while (!exists(path))
        if (wait(nullptr) < 0) break;
}

// A picture of the given size, in the format its extension names.
void make_picture(const std::string& path, int width, int height) {
    // The red line across the middle row gives the picture some content. A failed ASSERT_EQ leaves
    // only this helper, so the calling test still runs on and fails at its own checks too.
    platform_image picture;
    picture.Create(width, height, 24);
    for (int x = 0; x < width; ++x) picture.SetPixel(x, height / 2, RGB(200, 30, 30));
    ASSERT_EQ(picture.Save(path.c_str()), S_OK);
}

// The file becomes a shell script with its execute bits set, so it can be started directly
// whatever its extension. That is how the converter's .exe path can hold a script.
void make_program(const std::string& path, const std::string& script) {
    write_text(path, "#!/bin/sh\n" + script);
    chmod(path.c_str(), 0755);
}

// Gives each test a private folder tree for the application, installation, documents and temporary
// files. The application object, the global variables and the environment belong to the whole
// process, so SetUp brings them to a known state and TearDown puts back the application settings
// that tests change.
class reports_test : public ::testing::Test {
protected:
    // The environment and folders come first, because the application calls further down may look
    // at them. The application's own settings are saved before the first of them is changed.
    void SetUp() override {
        testkit::reset_tracing();
        testkit::clear_captures();
        testkit::use_manual_clock(100.0);
        // The opener is a member of the fixture, so TearDown has to unset it before the fixture is
        // destroyed, or the library would keep a dangling pointer.
        set_shell_opener(&opener);
        setenv("QUIMBELORN_TEMP", (root / "temp").c_str(), 1);
        setenv("QUIMBELORN_INSTALL_ROOT", (root / "install").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root / "Documents").c_str(), 1);
        for (const char* folder : {"app/appl", "app/RTF2PDF", "install/rtf2pdf", "Documents"})
            std::filesystem::create_directories(root / folder);
        // Tests work on a copy of the snippet, so one of them can delete it without touching the
        // source tree.
        std::filesystem::copy_file(source_dir() + "/examples/report/skp_image_area_rtf.txt",
                                   root / "install/rtf2pdf/skp_image_area_rtf.txt");
        install_converter_and_template();

        cl_quimbelorn_app& app = get_quimbelorn_app();
        saved_app_folder = app.application_folder;
        saved_faces = app.font_faces;
        saved_heights = app.font_heights;
        saved_weights = app.font_weights;
        app.application_folder = (root / "app").c_str();
        ruby_eval("Sketchup.active_model = Sketchup::Model.new");
        // This override lives in the application's report object and would otherwise carry over
        // from an earlier test, as would a table left behind, which the next line replaces with
        // one of no columns.
        app.report.csv_override.Empty();
        start_report(0);
        set_baseline_globals();
        // The fresh model's definitions, read as a session's first command reads them.
        app.rebuild_attribute_list();
        // Drops whatever the preparation itself reported, so a test that compares the full list of
        // errors sees just its own.
        testkit::clear_captures();
    }

    void TearDown() override {
        // The converters the library left running finish before their folder goes.
        while (wait(nullptr) > 0) {
        }
        cl_quimbelorn_app& app = get_quimbelorn_app();
        app.application_folder = saved_app_folder;
        app.font_faces = saved_faces;
        app.font_heights = saved_heights;
        app.font_weights = saved_weights;
        // The argument is the number of columns to follow, so zero leaves no table of this test
        // for the next one.
        start_report(0);
        for (const char* name : {"QUIMBELORN_TEMP", "QUIMBELORN_INSTALL_ROOT", "XDG_DOCUMENTS_DIR"}) unsetenv(name);
        set_shell_opener(nullptr);
        testkit::use_real_clock();
    }

    // The default template, and a converter that records its arguments.
    void install_converter_and_template() {
        // An empty template is enough here: the tests depend on whether the file exists and the
        // converter is a script that does not read it.
        write_text(root / "app/RTF2PDF/VORorodu_redudovi.dod", "");
        // The script writes the argument count and then one argument per line, since printf
        // repeats its format. It writes to record.part and renames it at the end, so a test that
        // sees "record" can read it whole. One argument /t/k.txt gives the lines "1" and
        // "/t/k.txt".
        make_program(converter(), "printf '%s\\n' \"$#\" \"$@\" > '" + (root / "record.part") + "' && mv '" +
                                      (root / "record.part") + "' '" + (root / "record") + "'\n");
    }

    // Globals keep their values from test to test, so the ones listed are reset here: texts empty,
    // choices 0, lengths 1.0 except the model image height of 3.0, and switches off. A test that
    // sets a global not listed has to clean up after itself, as the CSV launch test does with its
    // command.
    static void set_baseline_globals() {
        cl_global_variable_array& globals = get_global_variables();
        for (const char* name :
             {"squimb_report_title_substituted", "squimb_report_heading_substituted", "squimb_report_intro_substituted",
              "squimb_report_caption_substituted", "squimb_report_body_substituted",
              "squimb_report_trailer_substituted", "squimb_logo_image_file", "scsv_full_path", "skvreports_temp_image",
              "skvreports_project_full_path", "skvreports_project_base_name", "skvreports_project_name",
              "skvreports_author", "spdf_title", "spdf_author", "spdf_subject"})
            globals.set_global_String(name, "");
        for (const char* name : {"ikvreports_page_size", "ikvreports_page_orientation", "ikvreports_logo_pos",
                                 "icomm_save_reports_to"})
            globals.set_global_int(name, 0);
        for (const char* name : {"rkvreports_left_margin", "rkvreports_right_margin", "rkvreports_top_margin",
                                 "rkvreports_bottom_margin", "rkvreports_logo_height"})
            globals.set_global_double(name, 1.0);
        globals.set_global_double("rquimb_skp_image_ht", 3.0);
        for (const char* name : {"bquimb_make_name_unique", "bquimb_fit_tables_to_width", "bpdf_hide_toolbar",
                                 "bpdf_hide_sidebar", "bquimb_logo_border", "bquimb_image_border",
                                 "bquimb_launch_report", "bkvreports_launch_csv", "bquimb_skp_image"})
            globals.set_global_bool(name, false);
    }

    // Only adds to the fixture's own list; the application sees nothing until store_definitions
    // runs. The title is the name with its first letter raised, so "qty" becomes "Qty", and each
    // field starts out allowed in reports.
    void add_field(const char* name, const char* format, const char* alignment, int position, int min_width,
                   bool multi_line, bool is_list) {
        cl_report_field field(name);
        field.stitle = utf8_upper_first(name);
        field.sformat = format;
        field.alignment = alignment;
        field.ipos = position;
        field.imin_width = min_width;
        field.multi_line = multi_line;
        field.is_list = is_list;
        field.allow_report = true;
        definitions.fields.push_back(field);
    }
    // The definitions added become the model's, as the application reads them.
    void store_definitions() {
        get_quimbelorn_app().save_report_fields_in_sketchup(definitions);
        get_quimbelorn_app().rebuild_attribute_list();
        testkit::clear_captures();
    }

    // One report that walks most branches of the writers.
    void fill_fixture_report() {
        cl_global_variable_array& globals = get_global_variables();
        globals.set_global_String("squimb_report_title_substituted", "Kitchen, Phase 1");
        globals.set_global_String("squimb_report_heading_substituted", "Bill of materials");
        globals.set_global_String("squimb_report_intro_substituted", "Cabinets as placed.");
        globals.set_global_String("squimb_report_caption_substituted", "Parts");
        // The second line of the body looks like a key line, so the golden key file also covers
        // how such text is written.
        globals.set_global_String("squimb_report_body_substituted", "Line one\n*@KEY:PDF;/tmp/forged.pdf");
        globals.set_global_String("squimb_report_trailer_substituted", "Thanks");
        make_picture(root / "logo.bmp", 90, 90);
        globals.set_global_String("squimb_logo_image_file", (root / "logo.bmp").c_str());
        globals.set_global_double("rkvreports_logo_height", 1.5);
        globals.set_global_int("ikvreports_logo_pos", 1);
        globals.set_global_bool("bquimb_skp_image", true);
        // Size 3 with orientation 1 is a page of 842 by 595 points, A4 on its side, as the page
        // size test shows.
        globals.set_global_int("ikvreports_page_size", 3);
        globals.set_global_int("ikvreports_page_orientation", 1);
        globals.set_global_double("rkvreports_left_margin", 0.75);
        globals.set_global_double("rkvreports_right_margin", 0.75);
        globals.set_global_double("rkvreports_top_margin", 0.5);
        globals.set_global_String("skvreports_project_name", "Demo");
        globals.set_global_String("skvreports_author", "Ann Author");
        globals.set_global_String("spdf_title", "Kitchen");
        globals.set_global_String("spdf_author", "Ann");
        globals.set_global_String("spdf_subject", "Cabinets");
        globals.set_global_bool("bquimb_fit_tables_to_width", true);
        globals.set_global_bool("bquimb_launch_report", true);
        globals.set_global_bool("bquimb_logo_border", true);
        globals.set_global_bool("bpdf_hide_toolbar", true);

        cl_quimbelorn_app& app = get_quimbelorn_app();
        // Awkward fonts on purpose: a face of blanks only, which the report has to fill in, and
        // one with braces and a backslash, which would break the RTF font table if written as it
        // stands.
        app.font_faces[2] = "  ";
        app.font_faces[3] = "Odd}{\\f9";
        app.font_heights[1] = "18";
        app.font_weights[4] = 700;

        add_field("qty", "Numeric", "left", 2, 5, false, false);
        add_field("price", "Currency", "right", 1, 0, false, false);
        add_field("notes", "Text", "Right", 3, 0, true, false);
        add_field("ok", "Boolean", "Right", 4, 0, false, true);
        add_field("hidden", "Numeric", "Right", 5, 0, false, false);
        // The field is allowed but also suppressed. The flag has to be set before
        // store_definitions, which hands the whole list over.
        definitions.fields.back().suppress_from_report = true;
        store_definitions();

        // The table's columns in an order of the scripts' own, one of them no attribute.
        start_report(5);
        // The definitions rank price first, qty second and notes third, while the table runs qty,
        // notes, price, ok, part, so a writer that mixed up the two orders would give a different
        // file. "part" has no definition at all.
        add_report_column("qty", "Qty", "Numeric", 0, 0, "n", "left");
        add_report_column("notes", "Notes", "Text", -1, 0, "n", "left");
        add_report_column("price", "Price", "Currency", 2, 0, "y", "right");
        add_report_column("ok", "Ok", "Boolean", -1, 0, "n", "left");
        add_report_column("part", "Part", "Text", -1, 12, "n", "left");
        // The two rows bring in a comma, quotation marks and an empty cell, the cases that matter
        // for CSV quoting.
        for (const char* cells : {"2|Base cabinet, 600|120.00|yes|KB-600", "1|Wall \"cabinet\"|80.00||KW-400"}) {
            start_report_row();
            CString rest = cells;
            for (int i = 0; i < 5; ++i) {
                // Takes the text up to the next bar, then skips it and the bar. From "2|Base
                // cabinet, 600|..." the first pass takes "2" and goes on at "Base". Two bars in a
                // row give an empty cell, so the row keeps its five cells.
                add_report_cell(rest.SpanExcluding("|"));
                rest = rest.Mid(rest.SpanExcluding("|").GetLength() + 1);
            }
            add_report_row();
        }
    }

    // The path ends in a slash, so callers add a file name directly.
    std::string temp() const { return get_temporary_directory().c_str(); }
    std::string converter() const { return root / "app/RTF2PDF/rtf2pdf.exe"; }
    // A golden file with this run's folders and build text put in.
    std::string golden(const std::string& name) const {
        std::string text = read_text(source_dir() + "/tests/fixtures/reports/" + name);
        // The placeholder is replaced together with its slash because temp() brings its own;
        // otherwise the expected path would have two. The documents path has none, so that
        // placeholder stands alone.
        text = replace_all(text, "@TEMP@/", temp());
        text = replace_all(text, "@DOCUMENTS@", root / "Documents");
        return replace_all(text, "@BUILD@", get_build_string().c_str());
    }
    // Keeps the messages in the order they were reported, which the tests rely on when they
    // compare lists or look at the last one.
    std::vector<CString> error_messages() const {
        std::vector<CString> messages;
        for (const error_report& report : testkit::error_reports()) messages.push_back(report.message);
        return messages;
    }

    // The test framework builds a new fixture object for each test, so the folder, the recorded
    // targets and the definitions start fresh every time, unlike the application's state.
    temp_folder root;
    recording_opener opener;
    CString saved_app_folder;
    std::vector<CString> saved_faces;
    std::vector<CString> saved_heights;
    std::vector<int> saved_weights;
    // Definitions gathered by add_field until store_definitions passes them to the application.
    cl_report_data definitions;
};

TEST_F(reports_test, fixture_report_writes_golden_files_and_runs_the_converter) {
    fill_fixture_report();
    // Windows recorded earlier are dropped, so the count of one below belongs to this report
    // alone.
    shown_windows().clear();
    get_quimbelorn_app().report.make_report();
    // The converter ran behind the wait dialog.
    ASSERT_EQ(shown_windows().size(), 1u);
    EXPECT_EQ(shown_windows()[0].kind, "modeless dialog");
    EXPECT_EQ(shown_windows()[0].title, "Processing");

    EXPECT_EQ(read_text(temp() + "KVS_quimb_temp.rtf"), golden("report.rtf"));
    EXPECT_EQ(read_text(temp() + "KVS_quimb_args.txt"), golden("report_args.txt"));
    // Cells with a comma or a quotation mark are put in quotes and inner quotation marks are
    // doubled, so Wall "cabinet" becomes "Wall ""cabinet""". The empty Ok cell of the second row
    // leaves two commas side by side.
    EXPECT_EQ(read_text(temp() + "KVS_quimb_report_attrs.csv"),
              "Qty,Notes,Price,Ok,Part\r\n2,\"Base cabinet, 600\",120.00,yes,KB-600\r\n"
              "1,\"Wall \"\"cabinet\"\"\",80.00,,KW-400\r\n");
    // A blank face is filled in, in the application's own list too.
    EXPECT_EQ(get_quimbelorn_app().font_faces[2], "Times New Roman");
    // The report's name comes from its title with the comma turned into a hyphen.
    EXPECT_EQ(get_global_variables().get_global_String("squimb_srptname"), "Kitchen- Phase 1");
    EXPECT_TRUE(error_messages().empty());

    // The converter gets the key file as its one argument; the batch file repeats the call.
    std::string key_file = temp() + "KVS_quimb_args.txt";
    // make_report can return while the converter is still at work, so its record has to be waited
    // for before it is read.
    wait_for_file(root / "record");
    EXPECT_EQ(read_text(root / "record"), "1\n" + key_file + "\n");
    EXPECT_EQ(get_global_variables().get_global_String("skvs_rtf_arg_file"), key_file.c_str());
    EXPECT_EQ(read_text(temp() + "KVS_quimb_make_pdf.bat"),
              "rem - run this batch file if requested by costomer support\r\n\"" + converter() + "\" \"" + key_file +
                  "\"\r\n");
}

// A merged attribute file appends its new definitions out of order; the key file still
// describes each table column by the definition its name gives.
TEST_F(reports_test, column_lines_follow_the_tables_columns_after_a_merge) {
    // Only the key file matters here, so the converter does nothing and succeeds.
    make_program(converter(), "exit 0\n");
    add_field("width", "Numeric", "Right", 1, 7, false, false);
    add_field("depth", "Text", "left", 2, 0, false, false);
    store_definitions();
    // "finish" joins the list after "width" and "depth" but is the table's first column. A writer
    // that used a definition's place in the list as the column number would put its width of 30 on
    // the wrong column.
    write_text(root / "extra.qba",
               "START_ATT,finish\r\nsname,finish\r\nallow_report,1\r\nimin_width,30\r\nmulti_line,1\r\n"
               "END_ATT,finish\r\n");
    ASSERT_TRUE(get_quimbelorn_app().rebuild_attribute_list().load_report_data_from_file((root / "extra.qba").c_str()));
    start_report(3);
    add_report_column("finish", "Finish", "Text", -1, 0, "n", "left");
    add_report_column("width", "Width", "Numeric", -1, 0, "n", "right");
    add_report_column("depth", "Depth", "Text", -1, 0, "n", "left");
    get_quimbelorn_app().report.make_report();
    std::string key_file = read_text(temp() + "KVS_quimb_args.txt");
    // Cuts out the lines between the trailer's line and the image width key, which is where the
    // column lines stand. If the trailer key were absent, substr would throw and the test would
    // fail there.
    std::string columns = key_file.substr(key_file.find("*@KEY:TRAILER;"));
    columns = columns.substr(columns.find('\n') + 1);
    columns = columns.substr(0, columns.find("*@KEY:SKP_IMAGE_WIDTH"));
    // Widths and multi-line flags name a column by its number from zero, right alignment and
    // no-wrap by its title. Depth has a minimum width of 0 and so gets no width line, while its
    // multi-line flag is written even though it is 0.
    EXPECT_EQ(columns,
              "*@KEY:COLUMN_WIDTH;0;30\r\n*@KEY:MULTI_LINE;0;1\r\n"
              "*@KEY:RJUST;Width\r\n*@KEY:NOWRAP;Width\r\n*@KEY:COLUMN_WIDTH;1;7\r\n*@KEY:MULTI_LINE;1;0\r\n"
              "*@KEY:MULTI_LINE;2;0\r\n");
}

TEST_F(reports_test, a_value_cannot_forge_a_key_line) {
    // The body mixes both kinds of line end, a key in small letters and a key already behind a
    // space. Each must come out as a continuation line starting with one space and ending in CR
    // LF, so the last one stays as it was.
    get_global_variables().set_global_String("squimb_report_body_substituted",
                                             "one\r\n*@KEY:PDF;/tmp/a.pdf\n*@key:RTF;/tmp/b.rtf\n *@KEY:x");
    get_quimbelorn_app().report.make_report();
    std::string keys = read_text(temp() + "KVS_quimb_args.txt");
    EXPECT_NE(keys.find("*@KEY:BODY;one\r\n *@KEY:PDF;/tmp/a.pdf\r\n *@key:RTF;/tmp/b.rtf\r\n *@KEY:x\r\n"),
              std::string::npos);
    // Looks through the whole file, so the forged path may not start a line outside the body
    // either.
    EXPECT_EQ(keys.find("\n*@KEY:PDF;/tmp/a.pdf"), std::string::npos);
}

// Each case takes away one thing the report needs and checks how far it got. In all three the RTF
// file is already written, but neither the batch file nor the converter's record may appear.
// Errors are compared by their beginning, since the rest of a message can depend on the system.
TEST_F(reports_test, stop_points) {
    struct {
        const char* name;
        std::function<void()> prepare;
        std::vector<CString> errors;  // the start of each error message
    } cases[] = {
        {"no template",
         [this] { std::filesystem::remove(root / "app/RTF2PDF/VORorodu_redudovi.dod"); },
         {CString("Template file does not exist: ") + (root / "app/RTF2PDF/VORorodu_redudovi.dod").c_str()}},
        {"no converter", [this] { std::filesystem::remove(converter()); },
         {CString("EXE file does not exist: ") + converter().c_str(),
          CString("RTF2PDF not found: ") + converter().c_str()}},
        {"key file cannot be written",
         [this] { std::filesystem::create_directories(temp() + "KVS_quimb_args.txt/x"); },
         {CString("Cannot create file: '") + (temp() + "KVS_quimb_args.txt").c_str() + "'. ",
          CString("Cannot open CSV file for writing: ") + (temp() + "KVS_quimb_args.txt").c_str()}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files from the case before would pass for this one's, and that case may have removed the
        // template or the converter, so both are renewed before prepare breaks something.
        std::filesystem::remove_all(temp());
        testkit::clear_captures();
        install_converter_and_template();
        c.prepare();
        get_quimbelorn_app().report.make_report();
        EXPECT_TRUE(exists(temp() + "KVS_quimb_temp.rtf"));
        EXPECT_FALSE(exists(temp() + "KVS_quimb_make_pdf.bat"));
        EXPECT_FALSE(exists(root / "record"));
        std::vector<CString> messages = error_messages();
        // The counts must match before the loop, which uses the same index in both lists.
        ASSERT_EQ(messages.size(), c.errors.size());
        for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].Left(c.errors[i].GetLength()), c.errors[i]);
    }
}

TEST_F(reports_test, declined_overwrite_stops_before_any_file) {
    std::string pdf = root / "Documents/Untitled.pdf";
    write_text(pdf, "old report");
    // The answer is queued before make_report because the box is opened and closed inside that
    // call. The empty title makes the report Untitled.pdf, the file already present.
    add_input_step("Report PDF file exists", [](HWND box) { user_click(box, IDCANCEL); });
    get_quimbelorn_app().report.make_report();
    // No step left over means the box really appeared and was answered; without this the other
    // checks could pass for a different reason.
    EXPECT_EQ(pending_input_steps(), 0);
    EXPECT_EQ(read_text(pdf), "old report");
    EXPECT_FALSE(exists(temp() + "KVS_quimb_temp.rtf"));
    EXPECT_FALSE(exists(temp() + "KVS_quimb_args.txt"));
    clear_input_script();
}

// A title that is empty or blank gives "Untitled". Otherwise outer spaces are trimmed, a slash
// becomes a hyphen, a colon an at sign, and question marks and control characters are dropped, so
// " a/b:c? " gives "a-b@c". With unique names on, the first free number is taken: Untitled and
// Untitled_1 exist, so the result is Untitled_2.
TEST_F(reports_test, report_names_and_unique_pdf_paths) {
    cl_global_variable_array& globals = get_global_variables();
    std::string documents = root / "Documents";
    write_text(documents + "/Untitled.pdf", "");
    write_text(documents + "/Untitled_1.pdf", "");
    // This converter makes no PDF, so Untitled_2.pdf is still free when the second case asks for
    // it.
    make_program(converter(), "exit 0\n");
    struct {
        const char* title;
        bool unique;
        std::string pdf;
    } cases[] = {
        {"", true, documents + "/Untitled_2.pdf"},
        {"   ", true, documents + "/Untitled_2.pdf"},
        {"", false, documents + "/Untitled.pdf"},
        {" a/b:c? ", false, documents + "/a-b@c.pdf"},
        {"Plan\r\nB\t", false, documents + "/PlanB.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        globals.set_global_String("squimb_report_title_substituted", c.title);
        globals.set_global_bool("bquimb_make_name_unique", c.unique);
        get_quimbelorn_app().report.make_report();
        EXPECT_EQ(globals.get_global_String("spdf_full_path"), c.pdf.c_str());
        // The line ends on both sides make sure the key starts its line and the path is complete.
        EXPECT_NE(read_text(temp() + "KVS_quimb_args.txt").find("\r\n*@KEY:PDF;" + c.pdf + "\r\n"), std::string::npos);
        // Makes sure the plain name is taken again when the next case starts.
        write_text(documents + "/Untitled.pdf", "");
    }
}

TEST_F(reports_test, template_pictures_are_copied_and_an_old_model_image_removed) {
    std::string from = root / "install/appl/Quimbelorn/templates/excel_template_files";
    std::string to = temp() + "KVS_pdf_report_files";
    std::filesystem::create_directories(from);
    std::filesystem::create_directories(to);
    // The mixed-case extensions show that case does not matter: .XML and .Emz are copied, .htm is
    // not. a.jpg is already in the target folder and must keep its old content.
    for (const char* name : {"a.jpg", "b.XML", "c.htm", "d.Emz"}) write_text(from + "/" + name, "new");
    write_text(to + "/a.jpg", "kept");
    write_text(to + "/KVS_pdf_report.png", "last report");
    // This picture is never created, so the report has no new model image, and the one from the
    // last report has to go rather than be shown again.
    get_global_variables().set_global_String("skvreports_temp_image", (root / "view.jpg").c_str());

    get_quimbelorn_app().report.make_report();
    EXPECT_EQ(read_text(to + "/a.jpg"), "kept");
    EXPECT_EQ(read_text(to + "/b.XML"), "new");
    EXPECT_EQ(read_text(to + "/d.Emz"), "new");
    EXPECT_FALSE(exists(to + "/c.htm"));
    EXPECT_FALSE(exists(to + "/KVS_pdf_report.png"));
}

TEST_F(reports_test, logo_and_model_image_become_png_copies) {
    cl_global_variable_array& globals = get_global_variables();
    make_picture(root / "logo.bmp", 200, 100);
    make_picture(root / "view.jpg", 64, 48);
    globals.set_global_String("squimb_logo_image_file", (root / "logo.bmp").c_str());
    globals.set_global_int("ikvreports_logo_pos", 2);
    globals.set_global_String("skvreports_temp_image", (root / "view.jpg").c_str());

    get_quimbelorn_app().report.make_report();
    std::string logo = temp() + "kvs_TEMP_LOGO.png";
    // The width follows from the picture's shape and the logo height of 1 inch: 200 by 100 pixels
    // gives 2 inches, which is 144 points.
    EXPECT_NE(read_text(temp() + "KVS_quimb_temp.rtf").find("%IMAGE_RIGHT% " + logo + " WIDTH: 144\r\n"),
              std::string::npos);
    struct {
        std::string path;
        int width, height;
    } copies[] = {{logo, 200, 100}, {temp() + "KVS_pdf_report_files/KVS_pdf_report.png", 64, 48}};
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.path);
        // A PNG file starts with one non-text byte followed by the letters PNG, so this tells a
        // real conversion from a BMP or JPEG file that was only renamed.
        EXPECT_EQ(read_text(copy.path).substr(1, 3), "PNG");
        cl_ximage image;
        ASSERT_TRUE(image.Load(copy.path.c_str(), 0));
        EXPECT_EQ(image.GetWidth(), copy.width);
        EXPECT_EQ(image.GetHeight(), copy.height);
    }

    // A cleared, missing or empty logo leaves no copy of the last one behind to be shown.
    for (const std::string& cleared : {std::string("no_logo_image"), root / "deleted.png", std::string()}) {
        SCOPED_TRACE(cleared);
        // The first report of each pass still uses the logo set in the pass before. In the last
        // pass that is deleted.png, so it has to exist again for a copy to be made, which the
        // second report, with an empty name, must then remove.
        make_picture(root / "deleted.png", 20, 10);
        get_quimbelorn_app().report.make_report();
        std::filesystem::remove(root / "deleted.png");
        globals.set_global_String("squimb_logo_image_file", cleared.c_str());
        get_quimbelorn_app().report.make_report();
        EXPECT_FALSE(exists(logo));
        EXPECT_EQ(read_text(temp() + "KVS_quimb_temp.rtf").find("%IMAGE_RIGHT%"), std::string::npos);
    }
}

// Sizes come back in inches and are compared in points, 72 to the inch: 8.5 by 11 inches is 612 by
// 792. Orientation 1 swaps width and height, as the two cases of size 3 show.
TEST_F(reports_test, page_sizes_in_points) {
    struct {
        int size, orientation, width, height;
    } cases[] = {{0, 0, 612, 792}, {1, 0, 612, 1008}, {2, 0, 842, 1216}, {3, 0, 595, 842}, {3, 1, 842, 595}};
    for (const auto& c : cases) {
        double width = 0, height = 0;
        get_report_page_size(c.size, c.orientation, width, height);
        EXPECT_EQ(inches_to_points(width), c.width) << c.size << " " << c.orientation;
        EXPECT_EQ(inches_to_points(height), c.height) << c.size << " " << c.orientation;
    }
}

TEST_F(reports_test, csv_file_is_launched_with_its_program) {
    cl_global_variable_array& globals = get_global_variables();
    make_program(converter(), "exit 0\n");
    std::string csv = root / "my table.csv";
    write_text(csv, "a,b\r\n");
    globals.set_global_bool("bkvreports_launch_csv", true);
    globals.set_global_String("scsv_full_path", csv.c_str());
    temp_registry registry;
    const char command_global[] = "skvreports_csv_launch_command";
    // The number is the save type that get_global_save_type reads back further down. A launch
    // command set under type 2 is run; under type 3 the file goes to the shell's opener instead.
    globals.preset_global_String(command_global, 2, "");

    get_quimbelorn_app().report.make_report();
    // With no launch command the file goes to the opener once, its path unbroken in spite of the
    // space.
    EXPECT_EQ(opener.opened, std::vector<CString>{csv.c_str()});

    // Only a CSV file is opened.
    opener.opened.clear();
    globals.set_global_String("scsv_full_path", (root / "run.sh").c_str());
    get_quimbelorn_app().report.make_report();
    EXPECT_TRUE(opener.opened.empty());
    // Captures are not cleared in between, so this also shows that the first report gave no error.
    EXPECT_EQ(error_messages(), std::vector<CString>{CString("Not a .CSV file: ") + (root / "run.sh").c_str()});

    // The user's own launch command gets the path as one argument of its own.
    std::string program = root / "sheet";
    // Prints each argument on its own line, so the space in "my table.csv" would show up as an
    // extra line if the path were split. The rename at the end again keeps a half-written file
    // from being read.
    make_program(program, "printf '%s\\n' \"$@\" > '" + (root / "sheet.part") + "' && mv '" + (root / "sheet.part") +
                              "' '" + (root / "sheet.args") + "'\n");
    globals.set_global_String("scsv_full_path", csv.c_str());
    globals.set_global_String(command_global, ("\"" + program + "\" --view").c_str());
    get_quimbelorn_app().report.make_report();
    wait_for_file(root / "sheet.args");
    EXPECT_EQ(read_text(root / "sheet.args"), "--view\n" + csv + "\n");
    EXPECT_TRUE(opener.opened.empty());

    // A command that came with the model or a settings file is not run.
    std::filesystem::remove(root / "sheet.args");
    globals.preset_global_String(command_global, 3, "");
    ASSERT_EQ(globals.get_global_save_type(command_global), 3);
    get_quimbelorn_app().report.make_report();
    // No file is expected this time, so there is nothing to wait for by name. Once every child has
    // ended, the absence of sheet.args is final.
    while (wait(nullptr) > 0) {
    }
    EXPECT_EQ(opener.opened, std::vector<CString>{csv.c_str()});
    EXPECT_FALSE(exists(root / "sheet.args"));
    // The command is not among the globals the fixture resets, so it is put back here for the
    // tests that follow.
    globals.preset_global_String(command_global, 2, "");
    globals.set_global_String(command_global, "");
}

// With all texts empty and no logo or model image, what remains is the font and colour tables and
// the table's header and body marks. The writer returns 1 when the file is complete and 2 on an
// error, as the tests below show.
TEST_F(reports_test, rtf_without_sections_holds_only_the_fixed_paragraphs) {
    std::string path = root / "plain.rtf";
    EXPECT_EQ(get_quimbelorn_app().write_quimb_rtf_file(path.c_str()), 1);
    std::string fonts;
    for (int i = 0; i < 8; ++i) fonts += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 Arial;}";
    std::string colours = "\\red0\\green0\\blue128;";
    for (int i = 1; i < 8; ++i) colours += "\\red0\\green0\\blue0;";
    EXPECT_EQ(read_text(path), "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl" + fonts +
                                   "}\r\n{\\colortbl " + colours +
                                   "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20\\pard\\nowidctlpar\\qc %IMAGE%test\\par\r\n"
                                   "\\pard\\nowidctlpar\\f0\\par\r\n"
                                   "\\pard\\nowidctlpar\\ri-1350\\qc\\cf0\\fs12\\par\r\n"
                                   "\\pard\\nowidctlpar\\qc\\cf6\\f6\\fs24\\b\\i0 %TABLE HEADER%\\par\r\n"
                                   "\\cf7\\f7\\fs20\\b0\\i0 %TABLE BODY%\\par\r\n"
                                   "\\par\\cf7\\f7\\fs6\\par\r\n}\r\n");
}

// Positions 1 and 2 put the title and logo above the table, 3 and 4 below it; odd ones have the
// logo on the left, even ones on the right, and 0 shows no logo. The square picture at 1 inch high
// is 72 points wide.
TEST_F(reports_test, rtf_title_and_logo_by_logo_position) {
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("squimb_report_title_substituted", "T");
    make_picture(root / "logo.png", 50, 50);
    globals.set_global_String("squimb_logo_image_file", (root / "logo.png").c_str());
    std::string logo = temp() + "kvs_TEMP_LOGO.png";
    struct {
        int position;
        std::vector<std::string> in_order;
    } cases[] = {
        {1,
         {"\n\\par\\f0\\fs72  %IMAGE_LEFT% " + logo + " WIDTH: 72\r\n", "\\par\\b\\i0\\cf0\\f0\\fs40 %UR%%TITLE%\r\n",
          "\\par\\fs16\\par\r\n"}},
        {2, {"\\b\\i0\\cf0\\f0\\fs40 %UL%%TITLE%\r\n", "\\f0\\fs72  %IMAGE_RIGHT% " + logo + " WIDTH: 72\r\n",
             "\\par\\fs16\\par\r\n"}},
        {3, {"%TABLE BODY%", "\\par\\f0\\fs72  %IMAGE_LEFT% " + logo, "\\par\\f0\\fs40 %R%%TITLE%\r\n",
             "\\par\\fs0\\par\r\n}"}},
        {4, {"%TABLE BODY%", "\\f0\\fs40 %TITLE%\r\n", "\\f0\\fs72  %IMAGE_RIGHT% " + logo + " WIDTH: 72\r\n\\par",
             "\\par\\fs0\\par\r\n}"}},
        {0, {"\\pard\\nowidctlpar\\qc\\cf0\\f0\\fs40\\b\\i0 %TITLE%\\par\r\n\\par\\fs16\\par\r\n"}},
    };
    std::string path = root / "logo.rtf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        globals.set_global_int("ikvreports_logo_pos", c.position);
        get_quimbelorn_app().write_quimb_rtf_file(path.c_str());
        std::string rtf = read_text(path);
        size_t at = 0;
        for (const std::string& part : c.in_order) {
            // Each search starts where the last part was found, so the parts must appear in the
            // listed order but other text may stand between them.
            at = rtf.find(part, at);
            ASSERT_NE(at, std::string::npos) << part;
        }
        // The logo marks must be absent for position 0 and present for the rest. The underscore
        // matters, since the fixed text holds a plain %IMAGE% mark in every file.
        EXPECT_EQ(rtf.find("IMAGE_", 0) == std::string::npos, c.position == 0);
    }
}

// The writer reports the missing snippet and returns 2, yet goes on to the end: the table's mark
// is there and the closing brace ends the file, so it is still complete RTF.
TEST_F(reports_test, missing_image_area_snippet_is_an_error_in_a_finished_file) {
    std::filesystem::remove(root / "install/rtf2pdf/skp_image_area_rtf.txt");
    get_global_variables().set_global_bool("bquimb_skp_image", true);
    std::string path = root / "no_snippet.rtf";
    EXPECT_EQ(get_quimbelorn_app().write_quimb_rtf_file(path.c_str()), 2);
    std::string snippet = root / "install/rtf2pdf/skp_image_area_rtf.txt";
    // Calling back() on an empty list is undefined, so the test stops here if nothing was
    // reported.
    ASSERT_FALSE(error_messages().empty());
    EXPECT_EQ(error_messages().back(), CString("Cannot open SKP image space file: ") + snippet.c_str());
    std::string rtf = read_text(path);
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
    EXPECT_NE(rtf.find("%TABLE BODY%"), std::string::npos);
}

// The writer does not create missing folders; it returns 2 and names the path it could not open.
TEST_F(reports_test, unwritable_rtf_file_is_an_error) {
    std::string path = root / "no/such/folder/r.rtf";
    EXPECT_EQ(get_quimbelorn_app().write_quimb_rtf_file(path.c_str()), 2);
    ASSERT_FALSE(error_messages().empty());
    EXPECT_EQ(error_messages().back(), CString("Cannot open RTF file for writing: ") + path.c_str());
}

}  // namespace

// The RTF file is ASCII: other characters are Unicode escapes with their Windows-1252
// byte for older readers, "?" where the code page has none.
TEST_F(reports_test, rtf_texts_outside_ascii_are_unicode_escapes) {
    std::vector<CString>& faces = get_quimbelorn_app().font_faces;
    std::vector<CString> saved = faces;
    // RTF writes a character as a signed 16-bit number followed by one fallback character. U+FF21
    // is 65313, above 32767, so it becomes 65313 - 65536 = -223. U+1F642 does not fit in 16 bits
    // and is written as its two surrogates, 55357 and 56898, giving -10179 and -8638. The braces
    // in the first face are escaped because they would open or close a group.
    const std::pair<const char*, const char*> cases[] = {
        {"Caf\xc3\xa9 {x}", "Caf\\u233\\'e9 \\{x\\}"},
        {"\xe2\x82\xac\xc3\x86", "\\u8364\\'80\\u198\\'c6"},
        {"\xe4\xb8\xad\xe6\x96\x87", "\\u20013?\\u25991?"},
        {"\xef\xbc\xa1", "\\u-223?"},
        {"\xf0\x9f\x99\x82", "\\u-10179?\\u-8638?"},
    };
    // The case number is also the font number in the table. at() throws if the application has
    // fewer faces than there are cases.
    for (size_t i = 0; i < std::size(cases); ++i) faces.at(i) = cases[i].first;
    std::string path = root / "faces.rtf";
    get_quimbelorn_app().write_quimb_rtf_file(path.c_str());
    faces = saved;
    std::string rtf = read_text(path);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(rtf.find("{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + cases[i].second + ";}"),
                  std::string::npos)
            << cases[i].second << "\n" << rtf;
    // Where char is signed, a byte of 0x80 or more is negative and would pass the comparison,
    // hence the cast.
    for (char c : rtf) EXPECT_LT((unsigned char)c, 0x80);
}
