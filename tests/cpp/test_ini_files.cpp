// Private profile files and the application's INI access.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bridge/skp_dll_app.h"
#include "core/application_data.h"
#include "platform/ini_files.h"
#include "encoded_texts.h"
#include "testkit.h"

namespace {

// Each test works in a new folder that also stands in for the Windows folder, so files given by
// bare name land there and not in the user's own.
class ini_files_test : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quimbelorn-ini-XXXXXX";
        // mkdtemp writes the final name over the X characters, which is why the pattern is a local
        // array and not a pointer to a literal.
        folder = mkdtemp(pattern);
        setenv("QUIMBELORN_WINDOWS_DIR", (folder + "/windows").c_str(), 1);
        // The application data is shared by the whole process and one test changes its names, so a
        // copy is kept for TearDown.
        saved_data = get_application_data();
    }
    void TearDown() override {
        unsetenv("QUIMBELORN_WINDOWS_DIR");
        get_application_data() = saved_data;
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    // Binary mode keeps \r\n as it is in the file, so the tests can check the exact line ends.
    static std::string read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string folder;
    cl_application_data saved_data;
};

TEST_F(ini_files_test, values_are_found_by_section_and_key_in_any_case) {
    write(folder + "/tool.ini",
          "; settings\n[Paths]\nHome = /home/x \nquoted=\"  spaced  \"\n[Other]\nhome=wrong\r\n[paths]\nlate=1\n");
    std::string file = folder + "/tool.ini";
    // Section and key are found despite their case, and the space after /home/x in the file is cut
    // off. Quotes, as in the next check, keep the spaces inside them.
    EXPECT_EQ(read_private_profile_string("PATHS", "HOME", "none", file.c_str()), "/home/x");
    EXPECT_EQ(read_private_profile_string("Paths", "quoted", "", file.c_str()), "  spaced  ");
    EXPECT_EQ(read_private_profile_string("Other", "Home", "", file.c_str()), "wrong");
    // The default is treated like a value from the file: its trailing spaces go too.
    EXPECT_EQ(read_private_profile_string("Paths", "missing", "fallback  ", file.c_str()), "fallback");
    EXPECT_EQ(read_private_profile_string("Nowhere", "Home", "d", file.c_str()), "d");
    EXPECT_EQ(read_private_profile_string("Paths", "Home", "d", (folder + "/absent.ini").c_str()), "d");
    // A path with a backslash and in capitals still finds tool.ini, as it would on Windows.
    EXPECT_EQ(read_private_profile_string("Paths", "Home", "d", (folder + "\\TOOL.INI").c_str()), "/home/x");
}

TEST_F(ini_files_test, writes_keep_the_other_lines_and_replace_the_file) {
    std::string file = folder + "/tool.ini";
    write(file, "; settings\n[Paths]\nHome=/old\n\n[Other]\nx=1\n");
    EXPECT_TRUE(write_private_profile_string("paths", "HOME", "/new", file.c_str()));
    EXPECT_TRUE(write_private_profile_string("Paths", "Added", "2", file.c_str()));
    EXPECT_TRUE(write_private_profile_string("Third", "k", "v", file.c_str()));
    // The replaced line takes the caller's spelling HOME, while the header keeps its own. Added
    // goes below the last entry of its section, above the blank line, and a new section goes to
    // the end. All lines now end in \r\n, including those that were not changed.
    EXPECT_EQ(read(file), "; settings\r\n[Paths]\r\nHOME=/new\r\nAdded=2\r\n\r\n[Other]\r\nx=1\r\n[Third]\r\nk=v\r\n");
    // No file with the extra ending .new may be left beside the real one after the writes.
    std::ifstream leftover(file + ".new");
    EXPECT_FALSE(leftover.good());
}

TEST_F(ini_files_test, bare_names_live_in_the_windows_folder) {
    // The two names differ by a space against an underscore, so the file that appears shows which
    // of them was used.
    get_application_data().product_name = "Quim Tool";
    get_application_data().registry_key_name = "Quim_Tool";
    put_ini_value("Globals", "iwidth", "12", "");
    EXPECT_EQ(read(folder + "/windows/Quim_Tool"), "[Globals]\r\niwidth=12\r\n");
    EXPECT_EQ(get_ini_value("Globals", "iwidth", "0", "Quim_Tool"), "12");
    // Reads without a file name use the product name, writes the registry key name.
    EXPECT_EQ(get_ini_value("Globals", "iwidth", "0", ""), "0");
    // The stream does not create folders. The write works because put_ini_value has already made
    // the windows folder.
    write(folder + "/windows/Quim Tool", "[Globals]\niwidth=7\n");
    EXPECT_EQ(get_ini_value("Globals", "iwidth", "0", ""), "7");
    // The lookup ignores case, but the path comes back with the spelling of the existing file.
    EXPECT_EQ(get_private_profile_path("quim_tool"), folder + "/windows/Quim_Tool");
}

TEST_F(ini_files_test, names_and_values_that_would_change_the_lines_are_refused_with_an_error) {
    std::string file = folder + "/tool.ini";
    write(file, "[S]\nk=old\n");
    // The last field is the word the error text must contain, so the message has to say which of
    // the three parts was refused.
    struct refused {
        const char* section;
        const char* key;
        const char* value;
        const char* named;
    } cases[] = {
        {"S", "k", "v\r\n[Evil]\r\nz=1", "value"},
        {"S", "k", "v\nz=1", "value"},
        {"S", "k\rz", "1", "key"},
        {"S]\n[Evil", "z", "1", "section"},
        {"S", "[Evil]", "1", "key"},
        {"S", " [Evil] z", "1", "key"},
        {"S", "z=1\tk", "v", "key"},
        {"Evil]x", "z", "1", "section"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.named);
        CString error;
        EXPECT_FALSE(write_private_profile_string(c.section, c.key, c.value, file.c_str(), &error));
        EXPECT_NE(error.Find(c.named), -1) << error.c_str();
        // Also proves that the file was not rewritten with the same content: a write would have
        // turned the \n line ends into \r\n.
        EXPECT_EQ(read(file), "[S]\nk=old\n");
        EXPECT_EQ(read_private_profile_string("Evil", "z", "none", file.c_str()), "none");
    }
    // The writes above return their error through the last argument. put_ini_value has no such
    // argument and sends a report, so the capture is needed from here on.
    testkit::install_capture();
    testkit::reset_tracing();
    testkit::clear_captures();
    EXPECT_FALSE(put_ini_value("S", "k", "v\r\n[Evil]\r\nz=1", file.c_str()));
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    EXPECT_NE(testkit::error_reports()[0].message.Find("line break"), -1);
}

TEST_F(ini_files_test, long_values_come_back_cut_to_the_buffer) {
    put_ini_value("S", "k", std::string(5000, 'v').c_str(), "long.ini");
    EXPECT_EQ(get_ini_value("S", "k", "", "long.ini").GetLength(), 4095);
    // The buffer holds whole characters only: 1365 of three bytes each.
    std::string wide;
    // One character of three UTF-8 bytes, so the whole text has 6000 bytes.
    for (int i = 0; i < 2000; ++i) wide += "\xe4\xb8\xad";
    put_ini_value("S", "wide", wide.c_str(), "long.ini");
    EXPECT_EQ(get_ini_value("S", "wide", "", "long.ini").str(), wide.substr(0, 4095));
    put_ini_value("S", "wide", ("x" + wide).c_str(), "long.ini");
    // The x shifts the characters by one byte: 1 + 1364 * 3 = 4093. The next one would end at
    // 4096, beyond the 4095 that fit, so it is left out entirely.
    EXPECT_EQ(get_ini_value("S", "wide", "", "long.ini").str(), ("x" + wide).substr(0, 4093));
}

}  // namespace

TEST_F(ini_files_test, values_are_read_in_any_form_the_files_hold) {
    std::string file = folder + "/encoded.ini";
    for (const encoded_text& text : encoded_texts()) {
        SCOPED_TRACE(text.name);
        // The mark stands before the first section line, so [Names] is found only if the reader
        // does not take the mark as part of that line. Whatever form the bytes have, the value
        // comes back as UTF-8.
        write(file, text.mark + "[Names]\nfirst=" + text.bytes + "\n");
        EXPECT_EQ(read_private_profile_string("Names", "first", "", file.c_str()).str(), text.utf8);
    }
}
