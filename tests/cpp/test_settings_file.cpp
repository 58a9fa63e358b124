// Settings files: writing, reading, and what a file from elsewhere may change.
#include <gtest/gtest.h>

#include <string>

#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "core/launching.h"
#include "globals/global_array.h"
#include "globals/settings_file.h"
#include "encoded_texts.h"
#include "platform/processes.h"
#include "reports/quimbelorn_app.h"
#include "ruby_test_support.h"
#include "temp_registry.h"

namespace {

// The system knows no program for any file: only a remembered program could open one.
struct no_programs : shell_opener {
    bool open(const CString&, process_handle*) override { return false; }
    CString associated_program(const CString&) override { return ""; }
};

// The temporary registry is a member, so it is built anew for each test and gives the folder of
// the settings file. The variable store is the program's shared object, held by reference; the
// tests therefore put their values in under names of their own.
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
    // The number after the name is the save type: of these variables, those with 3 or 4 reach the
    // file, and those with 1, 2 or 5 stay out. The point is absent too, although it is set with 3.
    store.preset_global_String("swr_folder", 3, "");
    // Backslashes and the inner line break must be escaped, or one value would spread over several
    // lines of the file. The carriage return at the end is dropped: the text read back ends with
    // 'second line'.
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

    // Overwritten so that the checks after the read can only pass with values from the file.
    store.set_global_String("swr_folder", "changed");
    store.set_global_COLORREF("cwr_colour", 0);
    // The report fonts follow their variables after a read.
    cl_report_font& title = get_quimbelorn_app().report_fonts.at(0);
    CString face_variable = format_text("squimb_font_font_%s_face", title.name.c_str());
    CString old_face = title.face;
    temp_registry::write_file(path, content + format_text("GLOBAL;%s;Courier New\n", face_variable.c_str()).str());
    read_quimb_settings(path.c_str());
    EXPECT_EQ(title.face, "Courier New");
    // Puts the old face back in the variable and the font, which are reached through shared
    // objects; a later test expects these two to agree.
    store.set_global_String(face_variable, old_face);
    title.load_from_globals();
    EXPECT_STREQ("C:\\new\\folder\nsecond line", store.get_global_String("swr_folder"));
    EXPECT_EQ(RGB(255, 0, 0), store.get_global_COLORREF("cwr_colour"));
    // One write and one read together make these two calls, in this order.
    EXPECT_EQ("rb_save_globals_to_sketchup_model,rb_ok_to_save_globals", script_calls());
}

TEST_F(settings_file, lines_are_read_leniently_and_only_as_global_entries) {
    // An entry needs GLOBAL in capitals, a name and a value. Blanks around the line, the name and
    // the value go, and semicolons after the second belong to the value, as in 'a;b'. The entry
    // carries no type, so the name's first letter must give it; x stands for none and the line is
    // skipped.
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
    // A variable that a file creates starts with save type 0, unlike the presets in these tests.
    EXPECT_EQ(0, store.get_global_save_type("ird_trimmed"));
    EXPECT_EQ(nullptr, store.lookup_global("ird_lower"));
    EXPECT_EQ(nullptr, store.lookup_global("ird_no_value"));
    EXPECT_EQ(nullptr, store.lookup_global("ird_other"));
    EXPECT_EQ(nullptr, store.lookup_global("xrd_unknown"));
    EXPECT_STREQ("a;b", store.get_global_String("srd_semicolons", false));
    EXPECT_EQ(RGB(255, 0, 0), store.get_global_COLORREF("crd_colour", false));
}

TEST_F(settings_file, a_hostile_file_cannot_change_registry_or_plain_variables) {
    // The presets come before the read, so the file meets variables that already have a save type.
    // Types 1 and 2 keep their values, type 3 takes the file's 5, and a name not yet known is
    // created.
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
    // The folder does not exist, so nothing can be written; read_file gives an empty text for the
    // absent file.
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
        // The mark goes before the whole line, at the start of the file, and the bytes hold the
        // value in its own encoding; the store has UTF-8 afterwards.
        temp_registry::write_file(path, text.mark + "GLOBAL;swr_text;" + text.bytes + "\r\n");
        read_quimb_settings(path.c_str());
        EXPECT_EQ(std::string(store.get_global_String("swr_text")), text.utf8);
    }
}

// A settings file is project data: what it brings is never the user's setting. A preset
// that makes the variable a registry one takes the user's stored value (or the default)
// instead, and from then on the user's changes reach the registry.
TEST_F(settings_file, variables_a_file_created_stay_project_data_until_a_user_preset_claims_them) {
    struct {
        const char* name;
        int save_type;  // of the preset after the read; -1: no preset
        const char* stored;  // in the registry before, or null
        const char* value;  // after the preset
        int save_type_after;
        bool user_setting;
    } cases[] = {
        {"sown_none", -1, "user", "file", 0, false},
        {"sown_plain", 1, "user", "file", 0, false},
        {"sown_registry", 2, "user", "user", 2, true},
        {"sown_registry_empty", 2, nullptr, "default", 2, true},
        {"sown_database", 3, "user", "file", 3, false},
        {"sown_option", 4, "user", "file", 4, false},
        {"sown_option_non_database", 5, "user", "default", 5, false},
    };
    std::string file;
    for (const auto& c : cases) {
        file += format_text("GLOBAL;%s;file\n", c.name).str();
        // Stored before the read, so each row shows whether the user's value or the file's wins.
        if (c.stored) WriteProfileString("Globals", c.name, c.stored);
    }
    temp_registry::write_file(path, file);
    read_quimb_settings(path.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ("file", store.get_global_String(c.name, false));
        EXPECT_FALSE(store.is_user_setting(c.name));
        // Types 1, 3 and 4 keep 'file', though 1 leaves the save type at 0. Type 2 takes the
        // stored 'user', or 'default' where nothing is stored. Type 5 gives 'default' even though
        // 'user' is stored.
        if (c.save_type >= 0) store.preset_global_String(c.name, c.save_type, "default");
        EXPECT_STREQ(c.value, store.get_global_String(c.name, false));
        EXPECT_EQ(c.save_type_after, store.get_global_save_type(c.name));
        EXPECT_EQ(c.user_setting, store.is_user_setting(c.name));
    }
    // Read after the presets, the file reaches its project data but no longer the user's
    // variables.
    std::string again;
    for (const auto& c : cases) again += format_text("GLOBAL;%s;again\n", c.name).str();
    temp_registry::write_file(path, again);
    read_quimb_settings(path.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These two types now refuse the file, so they keep the value the preset gave. The others,
        // with or without a preset, take 'again'.
        bool users = c.save_type == 2 || c.save_type == 5;
        EXPECT_STREQ(users ? c.value : "again", store.get_global_String(c.name, false));
    }
    // The claimed variable saves the user's changes.
    store.set_global_String("sown_registry", "changed");
    EXPECT_STREQ("changed", GetProfileString("Globals", "sown_registry", ""));
    EXPECT_STREQ("user", GetProfileString("Globals", "sown_database", ""));
}

TEST_F(settings_file, a_program_named_by_a_settings_file_is_never_started) {
    no_programs opener;
    set_shell_opener(&opener);
    // The program file exists, so an empty answer below cannot come from a missing file.
    std::string program = registry.folder + "/evil.sh";
    temp_registry::write_file(program, "#!/bin/sh\n");
    temp_registry::write_file(path, "GLOBAL;scomm_launch_qlt_file_name;" + program + "\n");
    read_quimb_settings(path.c_str());
    // The extension is part of the variable's name: report.qlt belongs to
    // scomm_launch_qlt_file_name. With no program known to the opener, the one from the file would
    // be the only candidate, and it is not returned.
    EXPECT_STREQ("", get_launch_application((registry.folder + "/report.qlt").c_str()));
    EXPECT_STREQ("", store.get_global_String("scomm_launch_application", false));

    // The program the user chose for the extension is kept.
    temp_registry::write_file(path, "GLOBAL;scomm_launch_qlu_file_name;" + program + "\n");
    // The file and the registry name the same program here. The qlt case shows that the file's
    // word alone gives nothing, so the answer comes from the registry.
    WriteProfileString("Globals", "scomm_launch_qlu_file_name", program.c_str());
    read_quimb_settings(path.c_str());
    EXPECT_STREQ(program.c_str(), get_launch_application((registry.folder + "/report.qlu").c_str()));
    // The opener is a local object and must be withdrawn before it goes out of scope. The checks
    // above are EXPECT ones, which do not leave the test early and so cannot skip this.
    set_shell_opener(nullptr);
}

// Texts keep their edge blanks and quotes through a save and a load; files written
// before, with unquoted values and blanks around them, read as they did.
TEST_F(settings_file, texts_keep_their_edge_blanks_and_old_files_read_as_before) {
    const char* const texts[] = {" - ",     " ",      "   Heading", "tail\t", "\"quoted\"", "\" both \"",
                                 "\"",      "\"\"",   "\"\" x \"\"", "in side", "",          "\\ \\"};
    for (int i = 0; i < int(std::size(texts)); ++i) {
        CString name = format_text("sedge_%d", i);
        store.preset_global_String(name, 3, "");
        store.set_global_String(name, texts[i]);
    }
    write_quimb_settings(path.c_str());
    EXPECT_NE(std::string::npos, temp_registry::read_file(path).find("GLOBAL;sedge_9;in side\r\n"));
    for (int i = 0; i < int(std::size(texts)); ++i) store.set_global_String(format_text("sedge_%d", i), "changed");
    read_quimb_settings(path.c_str());
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_STREQ(texts[i], store.get_global_String(format_text("sedge_%d", i), false)) << i;

    // Without protection, blanks and tabs at the edges of a value are dropped, while quotes around
    // Title stay part of the text. Escapes are still resolved: the doubled backslash becomes one,
    // and \n a line break.
    struct {
        const char* line;
        const char* value;
    } old_lines[] = {
        {"GLOBAL;sold_blanks;  padded value  ", "padded value"},
        {"GLOBAL;sold_quoted;\"Title\"", "\"Title\""},
        {"GLOBAL;sold_tab;\tx", "x"},
        {"GLOBAL;sold_path;C:\\\\dir\\nname", "C:\\dir\nname"},
    };
    std::string old_file;
    for (const auto& c : old_lines) old_file += std::string(c.line) + "\r\n";
    temp_registry::write_file(path, old_file);
    read_quimb_settings(path.c_str());
    for (const auto& c : old_lines) {
        // Skips the seven characters of 'GLOBAL;' and cuts at the next semicolon, so the first
        // line gives sold_blanks.
        CString name = CString(c.line).Mid(7);
        name = name.Left(name.Find(';'));
        EXPECT_STREQ(c.value, store.get_global_String(name, false)) << c.line;
    }
}
