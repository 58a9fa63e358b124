// Settings files: writing, reading, and what a file from elsewhere may change.
#include <gtest/gtest.h>

#include <string>

#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "globals/global_array.h"
#include "globals/settings_file.h"
#include "encoded_texts.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"
#include "temp_registry.h"

namespace {

class settings_file : public ::testing::Test {
protected:
    void SetUp() override {
        get_skp_dll_app().ruby_command_prefix = "QuimbScripts.";
        ruby_eval("QuimbScripts.reset");
        path = registry.folder + "/project.qbs";
    }
    void TearDown() override {
        get_skp_dll_app().ruby_command_prefix.Empty();
    }

    std::string script_calls() {
        VALUE calls = ruby_eval("QuimbScripts.calls.map(&:first).join(',')");
        return cl_ruby::value_to_CString(calls).str();
    }

    temp_registry registry;
    std::string path;
    cl_global_variable_array& store = get_global_variables();
};

}  // namespace

TEST_F(settings_file, project_variables_are_written_and_read_back) {
    store.preset_global_String("swr_folder", 3, "");
    store.set_global_String("swr_folder", "C:\\new\\folder\nsecond line\r");
    store.preset_global_int("iwr_count", 4, 12);
    store.preset_global_double("rwr_size", 3, 0.1);
    store.preset_global_COLORREF("cwr_colour", 3, RGB(255, 0, 0));
    store.preset_global_bool("bwr_flag", 4, true);
    store.preset_global_int("iwr_registry", 2, 5);
    store.preset_global_int("iwr_plain", 1, 5);
    store.preset_global_int("iwr_nondb", 5, 5);
    store.set_global_fpt("pwr_point", fpt(1, 2, 3), 3);
    write_quimb_settings(path.c_str());

    std::string content = temp_registry::read_file(path);
    EXPECT_NE(std::string::npos, content.find("GLOBAL;swr_folder;C:\\\\new\\\\folder\\nsecond line\r\n"));
    EXPECT_NE(std::string::npos, content.find("GLOBAL;iwr_count;12\r\n"));
    EXPECT_NE(std::string::npos, content.find("GLOBAL;rwr_size;0.1\r\n"));
    EXPECT_NE(std::string::npos, content.find("GLOBAL;cwr_colour;255\r\n"));
    EXPECT_NE(std::string::npos, content.find("GLOBAL;bwr_flag;1\r\n"));
    for (const char* absent : {"iwr_registry", "iwr_plain", "iwr_nondb", "pwr_point"})
        EXPECT_EQ(std::string::npos, content.find(absent)) << absent;

    store.set_global_String("swr_folder", "changed");
    store.set_global_COLORREF("cwr_colour", 0);
    // The report fonts follow their variables after a read.
    cl_report_font& title = get_quimbelorn_app().report_fonts.at(0);
    CString face_variable = format_text("squimb_font_font_%s_face", title.name.c_str());
    CString old_face = title.face;
    temp_registry::write_file(path, content + format_text("GLOBAL;%s;Courier New\n", face_variable.c_str()).str());
    read_quimb_settings(path.c_str());
    EXPECT_EQ(title.face, "Courier New");
    store.set_global_String(face_variable, old_face);
    title.load_from_globals();
    EXPECT_STREQ("C:\\new\\folder\nsecond line", store.get_global_String("swr_folder"));
    EXPECT_EQ(RGB(255, 0, 0), store.get_global_COLORREF("cwr_colour"));
    EXPECT_EQ("rb_save_globals_to_sketchup_model,rb_ok_to_save_globals", script_calls());
}

TEST_F(settings_file, lines_are_read_leniently_and_only_as_global_entries) {
    temp_registry::write_file(path,
                              "# comment\n"
                              "   GLOBAL;ird_trimmed;3   \n"
                              "global;ird_lower;4\n"
                              "GLOBAL;srd_semicolons;a;b\n"
                              "GLOBAL;ird_no_value\n"
                              "\n"
                              "OTHER;ird_other;5\n"
                              "GLOBAL;xrd_unknown;1\n"
                              "GLOBAL; crd_colour ; 255 \r\n");
    read_quimb_settings(path.c_str());
    EXPECT_EQ(3, store.get_global_int("ird_trimmed", false));
    EXPECT_EQ(0, store.get_global_save_type("ird_trimmed"));
    EXPECT_EQ(nullptr, store.lookup_global("ird_lower"));
    EXPECT_EQ(nullptr, store.lookup_global("ird_no_value"));
    EXPECT_EQ(nullptr, store.lookup_global("ird_other"));
    EXPECT_EQ(nullptr, store.lookup_global("xrd_unknown"));
    EXPECT_STREQ("a;b", store.get_global_String("srd_semicolons", false));
    EXPECT_EQ(RGB(255, 0, 0), store.get_global_COLORREF("crd_colour", false));
}

TEST_F(settings_file, a_hostile_file_cannot_change_registry_or_plain_variables) {
    store.preset_global_String("sfix_plain", 1, "plain");
    store.preset_global_int("ifix_registry", 2, 1);
    store.set_global_int("ifix_registry", 2, 2);
    store.preset_global_String("sfix_command", 2, "viewer.exe");
    store.preset_global_int("ifix_project", 3, 0);
    read_quimb_settings(QUIMBELORN_SOURCE_DIR "/tests/fixtures/settings/hostile.qbs");
    EXPECT_STREQ("plain", store.get_global_String("sfix_plain"));
    EXPECT_EQ(2, store.get_global_int("ifix_registry"));
    EXPECT_EQ(2, GetProfileInt("Globals", "ifix_registry", 0));
    EXPECT_STREQ("viewer.exe", store.get_global_String("sfix_command"));
    EXPECT_EQ(5, store.get_global_int("ifix_project"));
    EXPECT_EQ(7, store.get_global_int("ifix_new"));
}

TEST_F(settings_file, a_missing_file_changes_nothing) {
    read_quimb_settings((registry.folder + "/missing.qbs").c_str());
    EXPECT_EQ("", script_calls());
    EXPECT_EQ(get_quimbelorn_app().report_fonts.at(0).face, store.get_global_String("squimb_font_font_title_face"));
    write_quimb_settings((registry.folder + "/no/such/folder/x.qbs").c_str());
    EXPECT_TRUE(temp_registry::read_file(registry.folder + "/no/such/folder/x.qbs").empty());
}

TEST_F(settings_file, texts_survive_a_save_and_files_of_the_predecessor_still_read) {
    store.preset_global_String("swr_text", 3, "");
    for (const sample_text& text : sample_texts()) {
        SCOPED_TRACE(text.utf8);
        store.set_global_String("swr_text", text.utf8);
        write_quimb_settings(path.c_str());
        EXPECT_NE(temp_registry::read_file(path).find(std::string("GLOBAL;swr_text;") + text.utf8 + "\r\n"),
                  std::string::npos);
        store.set_global_String("swr_text", "");
        read_quimb_settings(path.c_str());
        EXPECT_STREQ(store.get_global_String("swr_text"), text.utf8);
    }
    for (const encoded_text& text : encoded_texts()) {
        SCOPED_TRACE(text.name);
        temp_registry::write_file(path, text.mark + "GLOBAL;swr_text;" + text.bytes + "\r\n");
        read_quimb_settings(path.c_str());
        EXPECT_EQ(std::string(store.get_global_String("swr_text")), text.utf8);
    }
}
