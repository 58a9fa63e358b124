// The tracer's log file in the user's local application-data folder.
#include <gtest/gtest.h>

#include "core/application_data.h"
#include "core/trace.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

class log_file : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        trace_settings().use_debug_file = true;
        // The log's path is made of the home folder and the key name. Both are set before a test
        // traces anything, which keeps the log inside the temporary folder.
        home.use_as_home();
        get_application_data().registry_key_name = "QuimbTest";
    }
    void TearDown() override {
        // The application data is shared by the whole process, so the name is taken back for the
        // tests that follow.
        get_application_data().registry_key_name.Empty();
        testkit::reset_tracing();
    }

    temp_folder home;
    // Built from home, which must therefore stay declared before it: members are initialised in
    // the order of their declaration.
    std::string path = home / ".local/share/QuimbTest/Quimbelorn_LOG_FILE.txt";
};

TEST_F(log_file, first_line_replaces_the_old_log_with_a_header_and_later_lines_append) {
    std::filesystem::create_directories(home / ".local/share/QuimbTest");
    write_text(path, "old log\r\n");
    TRACE(TRACE_INFO, "first line");
    TRACE(TRACE_INFO, "second line");
    EXPECT_EQ(get_log_path(), path.c_str());

    std::string text = read_text(path);
    EXPECT_EQ(text.find("old log"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the header opens the file.
    EXPECT_EQ(text.rfind("LOGFL: Quimbelorn: ", 0), 0u);
    size_t first = text.find("first line\r\n");
    size_t notice = text.find("After Log File Message Box\r\n");
    size_t second = text.find("second line\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, notice);
    EXPECT_LT(notice, second);
    // A text that is not found gives the largest size_t, which would pass the comparison above, so
    // its presence is checked apart.
    EXPECT_NE(second, std::string::npos);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_EQ(text[at - 1], '\r');
    // Each label comes with the line break before it, so it must begin a line.
    for (const char* header : {"\r\nTime: ", "\r\nSU Version: ", "\r\nSU Model: ", "\r\nWindows: ", "\r\nMFC80.DLL: "})
        EXPECT_NE(text.find(header), std::string::npos) << header;
}

TEST_F(log_file, a_log_that_cannot_be_created_is_reported_once) {
    std::filesystem::create_directories(home / ".local/share");
    // With a plain file under the folder's name, the folder cannot be made and both lines fail to
    // reach a log.
    write_text(home / ".local/share/QuimbTest", "a file where the folder should be");
    TRACE(TRACE_INFO, "first line");
    TRACE(TRACE_INFO, "second line");
    int reported = 0;
    // Each matching report adds one. Two failed lines must still give a sum of 1.
    for (const error_report& report : testkit::error_reports())
        reported += report.message.Find("Cannot create file: '" + CString(path.c_str())) >= 0;
    EXPECT_EQ(reported, 1);
}

TEST_F(log_file, after_a_failed_first_create_the_first_line_written_has_the_header_and_notice) {
    std::filesystem::create_directories(path);  // a folder in the log file's place
    TRACE(TRACE_INFO, "lost line");
    // The folder is empty, so remove takes it away and leaves its parent in place for the log to
    // be created in.
    std::filesystem::remove(path);
    TRACE(TRACE_INFO, "first kept line");
    TRACE(TRACE_INFO, "second kept line");

    std::string text = read_text(path);
    EXPECT_EQ(text.rfind("LOGFL: Quimbelorn: ", 0), 0u);
    EXPECT_EQ(text.find("lost line"), std::string::npos);
    size_t first = text.find("first kept line\r\n");
    size_t notice = text.find("After Log File Message Box\r\n");
    size_t second = text.find("second kept line\r\n");
    ASSERT_NE(first, std::string::npos);
    // The header belongs to the first line that is really written, not to the first attempt, so it
    // has to stand before the kept line.
    EXPECT_LT(text.find("\r\nMFC80.DLL: "), first);
    EXPECT_LT(first, notice);
    EXPECT_LT(notice, second);
    EXPECT_NE(second, std::string::npos);
}

}  // namespace
