// Translation files and the translation map.
#include <gtest/gtest.h>

#include <map>

#include "core/language.h"
#include "core/trace.h"
#include "encoded_texts.h"
#include "globals/global_array.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// Gives each test captured and emptied output and a project folder of its own, so bare file names
// resolve there and counts of debug lines start from zero.
class language : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        trace_settings().show_traces_in_release = true;
        testkit::clear_captures();
        get_global_variables().set_global_String("scomm_project_folder", project.path.c_str());
    }

    // Counts lines, not occurrences. Find gives -1 for no match, so a match at position 0 counts
    // too.
    int debug_lines_with(const char* text) {
        int count = 0;
        for (const CString& line : testkit::debug_lines()) count += line.Find(text) >= 0;
        return count;
    }

    temp_folder project;
    std::string fixture = std::string(QUIMBELORN_SOURCE_DIR) + "/tests/fixtures/language/german.txt";
};

TEST_F(language, translation_file_entries_and_comments) {
    cl_language_handler handler;
    ASSERT_TRUE(handler.load_language_file(fixture.c_str()));
    const std::map<CString, CString> expected = {
        {"Save", "Speichern"},
        {"Cancel", "Abbruch"},
        {"Third line", "read as an entry"},
        {"Open", "Oeffnen"},
        {"Semicolon", "Eins"},
        {"Untranslated", ""},
        {"Quoted key", "plain value"},
    };
    // The whole map is compared, so a comment wrongly read as an entry fails as surely as a
    // missing one.
    EXPECT_EQ(handler.entries, expected);
    EXPECT_EQ(handler.translate("Save"), "Speichern");
    // An empty translation stays in the map but counts as none: translate gives back the key.
    EXPECT_EQ(handler.translate("Untranslated"), "Untranslated");
}

TEST_F(language, misses_are_remembered_traced_once_after_a_load_and_saved) {
    cl_language_handler handler;
    EXPECT_EQ(handler.translate("Before"), "Before");
    // A miss before any load is not traced, yet it is remembered: "Before" turns up in the saved
    // file below.
    EXPECT_EQ(debug_lines_with("Language string note found"), 0);

    write_text(project / "lang.txt", "Yes=Ja\n");
    ASSERT_TRUE(handler.load_language_file("lang.txt"));  // a bare name is looked for in the project folder
    EXPECT_EQ(handler.translate("Yes"), "Ja");
    EXPECT_EQ(handler.translate("Apply"), "Apply");
    EXPECT_EQ(handler.translate("Apply"), "Apply");
    EXPECT_EQ(debug_lines_with("Language string note found: 'Apply'"), 1);

    ASSERT_TRUE(handler.save_language_file("saved.txt"));
    // Lines come out in key order, not lookup order. Misses have nothing after the equals sign,
    // and line ends are CR LF although the loaded file had LF.
    EXPECT_EQ(read_text(project / "saved.txt"), "Apply=\r\nBefore=\r\nYes=Ja\r\n");

    cl_language_handler reloaded;
    ASSERT_TRUE(reloaded.load_language_file("saved.txt"));
    EXPECT_EQ(reloaded.entries, handler.entries);
}

TEST_F(language, missing_and_unwritable_files_fail) {
    cl_language_handler handler;
    EXPECT_FALSE(handler.load_language_file("missing.txt"));
    EXPECT_EQ(debug_lines_with("Translation file not found: missing.txt"), 1);
    EXPECT_TRUE(testkit::error_reports().empty());  // the open is quiet
    EXPECT_FALSE(handler.loaded);

    handler.translate("Text");
    // /dev/full can be opened but refuses the data, so this failure shows up when writing; the
    // next path already fails on opening.
    EXPECT_FALSE(handler.save_language_file("/dev/full"));
    EXPECT_FALSE(handler.save_language_file((project / "no/folder/out.txt").c_str()));
    EXPECT_EQ(testkit::error_reports().size(), 2u);  // the full device and the missing folder
}

TEST_F(language, translated_formats_keep_their_conversions) {
    cl_language_handler handler;
    handler.entries["%s file exists"] = "Datei %s existiert";
    handler.entries["File %s line %d"] = "Line %d of %s";
    handler.entries["%d%% done"] = "%s %n";
    EXPECT_EQ(handler.translate_format("%s file exists"), "Datei %s existiert");
    // The translation swaps %s and %d. Arguments passed in the original order would be read as the
    // wrong types, so the untranslated format is returned.
    EXPECT_EQ(handler.translate_format("File %s line %d"), "File %s line %d");
    EXPECT_EQ(handler.translate_format("%d%% done"), "%d%% done");
    EXPECT_EQ(handler.translate_format("Untranslated %s"), "Untranslated %s");
}

}  // namespace

TEST_F(language, translations_are_read_in_any_form_the_files_hold) {
    for (const encoded_text& text : encoded_texts()) {
        SCOPED_TRACE(text.name);
        std::string path = project / "translations.txt";
        // Each text serves once as a quoted value and once as a bare key, so both line forms and
        // both sides of the equals sign are decoded. The mark stands once, at the very start.
        write_text(path, text.mark + "\"Size\" = \"" + text.bytes + "\";\n" + text.bytes + " = key\n");
        cl_language_handler handler;
        ASSERT_TRUE(handler.load_language_file(path.c_str()));
        EXPECT_EQ(handler.translate("Size").str(), text.utf8);
        EXPECT_EQ(handler.translate(text.utf8.c_str()), "key");
    }
}
