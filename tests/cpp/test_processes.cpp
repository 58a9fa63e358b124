/*
 * Tests the splitting of command lines, the starting of programs, the opening of files and web
 * addresses, the check that a file can be written, and the sleep dialog. Most tests share a
 * fixture that puts a recording opener in place of the shell's and empties the captured error
 * reports, so a test calls one function and then reads back what was opened and what was reported.
 * Time limits are measured on a manual clock, and questions to the user are answered by input
 * steps queued beforehand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sys/stat.h>

#include "core/launching.h"
#include "core/sleep_dialog.h"
#include "globals/global_array.h"
#include "platform/input_script.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "platform/processes.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// Keeps the targets in call order and claims success without starting anything. It leaves the
// process argument untouched, so a caller tested with it cannot count on a process handle.
struct recording_opener : shell_opener {
    std::vector<CString> opened;
    bool open(const CString& target, process_handle* process) override {
        opened.push_back(target);
        return true;
    }
};

class Processes : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_tracing();
        testkit::clear_captures();
        set_shell_opener(&opener);
    }
    void TearDown() override {
        // The opener is a member of the fixture, so the global pointer to it has to go before the
        // fixture is destroyed.
        set_shell_opener(nullptr);
        // Some tests install a manual clock; left in place, it would carry over into later tests.
        testkit::use_real_clock();
    }
    recording_opener opener;
};

}  // namespace

// Backslashes count as escapes only in front of a quote: a\\b keeps both of its own, while two
// before a quote become one and the quote still opens a quoted part. A doubled quote inside quotes
// stands for one quote. An empty pair of quotes gives an empty argument, but an empty line gives
// no argument at all.
TEST(CommandLines, SplitWithWindowsQuotingRules) {
    struct {
        const char* line;
        std::vector<CString> arguments;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog   a\t b  ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\conv.exe\" \"in file.txt\"", {"C:\\Program Files\\conv.exe", "in file.txt"}},
        {"p a\\\\b c\\d", {"p", "a\\\\b", "c\\d"}},
        {"p \"a\\\"b\"", {"p", "a\"b"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p \"\"", {"p", ""}},
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"p x\"y z\"w", {"p", "xy zw"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(split_command_line(c.line), c.arguments);
    }
}

TEST_F(Processes, RunWaitsForTheProgram) {
    temp_folder folder;
    CString marker = (folder / "done").c_str();
    // With false as the third argument the call waits for the shell to end, which is why the
    // marker can be looked for right afterwards.
    EXPECT_TRUE(run_process(format_text("sh -c \"echo ok > '%s'\"", marker.c_str()), "write marker", false, true, true));
    struct stat info {};
    EXPECT_EQ(stat(marker, &info), 0);
}

TEST_F(Processes, TimeOutStopsTheWaitingOnly) {
    manual_clock& clock = testkit::use_manual_clock(100.0);
    // The limit of 1000 is in milliseconds: the clock starts at 100.0 and must stand between 101
    // and 102 afterwards. Running out of time still counts as success. The shell redirects its
    // output first, so the sleep that goes on running does not hold the output of the test open.
    EXPECT_TRUE(run_process("sh -c \"exec >/dev/null 2>&1; sleep 5\"", "sleep", false, true, true, 1000));
    double waited = clock.now_seconds() - 100.0;
    EXPECT_GE(waited, 1.0);
    EXPECT_LT(waited, 2.0);
}

TEST_F(Processes, NoWaitReturnsAtOnce) {
    manual_clock& clock = testkit::use_manual_clock(100.0);
    EXPECT_TRUE(run_process("sh -c \"exec >/dev/null 2>&1; sleep 5\"", "sleep", true, true, true));
    // Exact comparison of doubles is fine here, because a call that does not wait never moves the
    // manual clock.
    EXPECT_EQ(clock.now_seconds(), 100.0);
}

TEST_F(Processes, ProgramThatCannotStartIsAnError) {
    EXPECT_FALSE(run_process("/no/such/program arg", "convert the report", false, false, true));
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    // The message joins the description given by the caller to the reason, which quotes the whole
    // command with its argument.
    EXPECT_EQ(testkit::error_reports()[0].message,
              "Unable to convert the report.\n\nCannot start process: /no/such/program arg");
}

TEST_F(Processes, LaunchOpensExistingFilesOnly) {
    EXPECT_FALSE(launch_file("/no/such/file.txt", "Report"));
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    EXPECT_EQ(testkit::error_reports()[0].message, "Report does not exist: /no/such/file.txt");
    // The existence check comes before the opener, so a missing file must leave no trace in it.
    EXPECT_TRUE(opener.opened.empty());

    temp_folder folder;
    const CString report = (folder / "launch.txt").c_str();
    write_text(report.str(), "x");
    EXPECT_TRUE(launch_file(report, "Report"));
    EXPECT_EQ(opener.opened, std::vector<CString>{report});
}

TEST_F(Processes, WebAddresses) {
    EXPECT_TRUE(open_url("example.com/help"));
    EXPECT_TRUE(open_url("http:example.com"));
    EXPECT_TRUE(open_url("https://example.com"));
    EXPECT_FALSE(open_url("file:///etc/passwd"));
    EXPECT_EQ(opener.opened, (std::vector<CString>{"http://example.com/help", "http://example.com", "https://example.com"}));
    EXPECT_EQ(testkit::error_reports().size(), 1u);
}

TEST_F(Processes, CheckFileForWrite) {
    temp_folder folder;
    const std::string path = folder / "check.txt";
    write_text(path, "old");
    // The overwrite question takes its default answer, OK; the old file stays until the
    // new one replaces it.
    EXPECT_TRUE(check_file_for_write(path.c_str(), "report", true, false, false));
    EXPECT_EQ(read_text(path), "old");

    EXPECT_FALSE(check_file_for_write("/no/such/folder/x.txt", "report", false, false, false));
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    EXPECT_EQ(testkit::error_reports()[0].message, "Cannot write to report file: /no/such/folder/x.txt");
    // The last argument set to true keeps the failure silent, so the count below stays at one.
    EXPECT_FALSE(check_file_for_write("/no/such/folder/x.txt", "report", false, false, true));
    EXPECT_EQ(testkit::error_reports().size(), 1u);
}

TEST(SleepDialog, ShowsMessageStatusAndProgressUntilDestroyed) {
    HWND window = nullptr;
    {
        // The dialog lives in an inner block so that its destructor has run by the final check;
        // the window handle is kept outside for that purpose.
        cl_sleep_dialog dialog("Processing", "Processing: export.\n\nPlease wait...");
        window = dialog.m_hWnd;
        ASSERT_TRUE(IsWindow(window));
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(get_window_text(window), "Processing");
        EXPECT_EQ(get_window_text(GetDlgItem(window, IDC_SLEEP_MESSAGE)), "Processing: export.\n\nPlease wait...");
        EXPECT_EQ(get_window_text(GetDlgItem(window, IDC_SLEEP_STATUS)), "");
        HWND bar = GetDlgItem(window, IDC_SLEEP_PROGRESS);
        EXPECT_EQ(get_class_name(bar), PROGRESS_CLASS);
        // The bar starts at 2, not at 0, before any progress is set.
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 2);

        dialog.set_progress(50, "Converting");
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 50);
        EXPECT_EQ(get_window_text(GetDlgItem(window, IDC_SLEEP_STATUS)), "Converting");
    }
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Processes, CheckFileForWriteTestsOneFileAndDeletesOnlyItsOwnTestFile) {
    temp_folder project;
    get_global_variables().set_global_String("scomm_project_folder", project.path.c_str());
    temp_folder current;
    // With a null buffer getcwd allocates the result itself, hence the free at the end.
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(current.path.c_str()));
    write_text(current / "notes.txt", "in the current folder");
    write_text(project / "notes.txt", "in the project folder");
    std::filesystem::create_directory(project / "folder.txt");

    struct check_case {
        const char* name;
        bool writable;
    } cases[] = {{"notes.txt", true}, {"new.txt", true}, {"folder.txt", false}};
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.writable, check_file_for_write(c.name, "notes", false, false, true));
    }
    EXPECT_EQ(read_text(current / "notes.txt"), "in the current folder");
    EXPECT_EQ(read_text(project / "notes.txt"), "in the project folder");
    EXPECT_TRUE(std::filesystem::is_directory(project / "folder.txt"));
    EXPECT_FALSE(std::filesystem::exists(project / "new.txt"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(project.path)) left.push_back(entry.path().filename());
    // Just notes.txt and folder.txt remain, so the check cleaned up whatever it created for
    // new.txt.
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(0, chdir(previous));
    free(previous);
}

TEST_F(Processes, CheckFileForWriteAsksToRetryOnlyWhenSomeoneCanAnswer) {
    temp_folder folder;
    // A directory in place of the file makes every attempt to write fail, even for root, without
    // any change of permissions.
    std::filesystem::create_directory(folder / "blocked.pdf");
    std::string path = folder / "blocked.pdf";
    // Nobody there: the retry question counts as Cancel, and the error is reported.
    EXPECT_FALSE(check_file_for_write(path.c_str(), "report", false, true, false));
    EXPECT_EQ(testkit::error_reports().size(), 1u);

    // A person answers the first question with OK and the second with Cancel.
    size_t shown = shown_windows().size();
    // The steps are queued before the call because both boxes appear while it runs. OK asks for
    // another attempt, which fails again and brings the second box; Cancel ends the loop.
    add_input_step("Cannot create report file", [](HWND box) { user_click(box, IDOK); });
    add_input_step("Cannot create report file", [](HWND box) { user_click(box, IDCANCEL); });
    EXPECT_FALSE(check_file_for_write(path.c_str(), "report", false, true, false));
    ASSERT_EQ(shown_windows().size(), shown + 2);
    // Find returns a position, so 0 means that the text begins with these words.
    EXPECT_EQ(shown_windows()[shown + 1].text.Find("Still cannot write to file"), 0);
}
