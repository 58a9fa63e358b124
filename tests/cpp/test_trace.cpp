/*
 * Checks where a trace message goes: to the debug lines, an error dialog, the log file or an
 * exception, depending on its type and on the switches in the shared trace settings. Each test
 * sets the switches it needs, prints through a cl_trace and compares what testkit captured. The
 * settings, the captures and the clock are shared by the whole process, so the fixture resets them
 * around every test. Expected texts contain the file and line passed to cl_trace, mostly
 * "src/a.cpp" and 7.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/application_data.h"
#include "core/error_report.h"
#include "core/trace.h"
#include "ruby_test_support.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

class Tracing : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_tracing();
        testkit::clear_captures();
        testkit::set_error_display_result(true);
    }
    void TearDown() override {
        // Only one test installs a manual clock. Undoing it here also covers that test stopping
        // early.
        testkit::use_real_clock();
        testkit::reset_tracing();
    }

    // Builds a new cl_trace for each message, because an object loses its location with its first
    // output.
    static void print(int type, const char* text, int line = 7) {
        cl_trace("src/a.cpp", line, "f", type).print("%s", text);
    }
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const CString& line : testkit::debug_lines()) out.push_back(line.c_str());
        return out;
    }
    static size_t errors() { return testkit::error_reports().size(); }
};

// Binary mode keeps the carriage returns, which the log test expects at the end of each line.
std::string read_file(const CString& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(Tracing, RoutingByTypeWithAllSwitchesOff) {
    // Columns are the type, the expected debug lines and the expected dialogs. With the switches
    // off, types 4, 5, 7, 8 and 9 still open a dialog and type 12 still writes a line; 42 is no
    // known type and does nothing.
    struct {
        int type;
        size_t debug_lines;
        size_t error_dialogs;
    } cases[] = {
        {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 1}, {5, 0, 1},  {6, 0, 0},
        {7, 0, 1}, {8, 0, 1}, {9, 0, 1}, {10, 0, 0}, {11, 0, 0}, {12, 1, 0}, {42, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        testkit::clear_captures();
        try {
            print(c.type, "message");
        } catch (const fatal_error&) {
            // Type 7 unwinds after its dialog, so its row is caught here and then checked like the
            // rest. Another type that throws fails.
            EXPECT_EQ(c.type, 7);
        }
        EXPECT_EQ(lines().size(), c.debug_lines);
        EXPECT_EQ(errors(), c.error_dialogs);
    }
    EXPECT_EQ(lines(), std::vector<std::string>());
}

TEST_F(Tracing, SwitchesOpenTheOrdinaryTypes) {
    trace_settings().show_traces_in_release = true;
    print(0, "plain");
    print(1, "report");
    print(12, "logged");
    print(10, "shown while tracing");
    print(11, "log file only");
    // Types 1 and 12 add their own word after the location. Type 10 goes to a dialog instead, and
    // type 11 shows up in neither place.
    EXPECT_EQ(lines(), (std::vector<std::string>{"src/a.cpp(7):: plain\n", "src/a.cpp(7):: REPORT: report\n",
                                                 "src/a.cpp(7):: LOG: logged\n"}));
    ASSERT_EQ(errors(), 1u);
    EXPECT_EQ(testkit::error_reports()[0].message, "shown while tracing");
}

TEST_F(Tracing, NothingBeforeTheMasterSwitch) {
    // Types 12 and 4 get through with the ordinary switches off, so they show that this switch
    // stands above the others.
    set_tracing_enabled(false);
    print(12, "early");
    print(4, "early error");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Tracing, LocationPrefixes) {
    trace_settings().show_traces_in_release = true;
    cl_trace("x.rbs", 0, "f", 0).print("one");
    cl_trace trace("src/a.cpp", 3, "f", 0);
    trace.print("first %d", 1);
    trace.print("second");  // the object was emptied by the first output
    EXPECT_EQ(lines(), (std::vector<std::string>{"x.rb:: one\n", "src/a.cpp(3):: first 1\n", ":: second\n"}));
}

TEST_F(Tracing, DoublesPrintWithSixDigits) {
    trace_settings().show_traces_in_release = true;
    cl_trace("a", 1, "f", 0).print("%g", 3.14159265358979);
    EXPECT_EQ(lines(), std::vector<std::string>{"a(1):: 3.14159\n"});
}

TEST_F(Tracing, TimeDecorations) {
    manual_clock& clock = testkit::use_manual_clock(1000.0);
    trace_settings().show_traces_in_release = true;
    trace_settings().show_trace_time = true;
    // Called after the manual clock is in place, so that elapsed time counts from 1000 and the
    // first print comes out as 1.
    reset_trace_clock();
    clock.advance(1.0);
    print(0, "soon");
    // The time text is read before the clock moves again, so it equals the one inside the printed
    // line.
    std::string first = get_time_text().c_str();
    clock.advance(3.0);
    print(0, "late");
    std::string second = get_time_text().c_str();
    // A gap of 1 second gives the plain time form, while a gap of 3 gives the DELAY form with the
    // seconds since the message before.
    EXPECT_EQ(lines(), (std::vector<std::string>{"src/a.cpp(7):: (T: " + first + ": 1) soon\n",
                                                 "src/a.cpp(7):: (DELAY:     3: " + second + ") late\n"}));
}

TEST_F(Tracing, ReentryThroughTheSameObjectIsDropped) {
    trace_settings().show_traces_in_release = true;
    cl_trace trace("a", 1, "f", 4);
    testkit::set_error_display_result(true);
    // This display prints through the very object that is being shown. Without the guard the
    // nested call would enter the display again and replace the outer text.
    set_error_display([&](const error_report&) {
        trace.print("nested");
        return true;
    });
    trace.print("outer");
    // The display holds references to locals of this test, so it must be replaced before they go
    // out of scope.
    testkit::install_capture();
    EXPECT_EQ(trace.error_text.Find("outer"), 0);
}

TEST_F(Tracing, ErrorTextsAndSuppression) {
    cl_trace trace("src/b.cpp", 12, "g", 4);
    trace.print("first");
    ASSERT_EQ(errors(), 1u);
    EXPECT_EQ(testkit::error_reports()[0].location, "     (Error occurred in src/b.cpp line: 12)");
    // The source is reset after the output, though the error text above was built from it.
    EXPECT_EQ(trace.source.file, "Unknown");

    suppress_error_source(cl_trace_source("src/b.cpp", 12, "g"));
    cl_trace("src/b.cpp", 12, "g", 4).print("suppressed");
    EXPECT_EQ(errors(), 1u);
    // A suppressed fatal error is still shown and still unwinds.
    EXPECT_THROW(cl_trace("src/b.cpp", 12, "g", 7).print("fatal"), fatal_error);
    EXPECT_EQ(errors(), 2u);
    // Another line of the same file is shown.
    cl_trace("src/b.cpp", 13, "g", 4).print("shown");
    EXPECT_EQ(errors(), 3u);
    // The list is shared, so an entry left here would silence the same place in later tests.
    suppressed_error_sources().clear();
}

TEST_F(Tracing, CommandContextFollowsTheLocation) {
    error_context() = "while running dc_example";
    print(4, "boom");
    // Emptied before the checks, so that a failing assertion cannot leave the context behind for
    // other tests.
    error_context().Empty();
    ASSERT_EQ(errors(), 1u);
    EXPECT_EQ(testkit::error_reports()[0].location,
              "     (Error occurred in src/a.cpp line: 7)\n\nwhile running dc_example");
}

TEST_F(Tracing, FatalErrorCarriesItsMessage) {
    try {
        print(7, "cannot go on");
        FAIL() << "no exception";
    } catch (const fatal_error& error) {
        EXPECT_STREQ(error.what(),
                     "Fatal Error encountered\n\rcannot go on\n\r\n\r     (Error occurred in src/a.cpp line: 7)");
    }
}

TEST_F(Tracing, LogFileHeaderAndLines) {
    temp_folder data_home;
    const char* folder = data_home.path.c_str();
    // Set before the first print, because the log file is placed under this folder when it is
    // first written.
    setenv("XDG_DATA_HOME", folder, 1);
    ruby_eval("Sketchup.version = '8.0.2'; Sketchup.active_model = Sketchup::Model.new('/models/house.skp')");

    trace_settings().use_debug_file = true;
    print(0, "first line");
    print(1, "second line");
    std::string text = read_file(get_log_path());
    unsetenv("XDG_DATA_HOME");

    // The variable is already unset here, so the path must have been kept from the first write.
    EXPECT_EQ(get_log_path().Find(folder), 0);
    EXPECT_EQ(get_log_path().Right(24), "/Quimbelorn_LOG_FILE.txt");
    std::istringstream in(text);
    std::vector<std::string> log;
    for (std::string line; std::getline(in, line);) log.push_back(line);
    // Six header lines, the first message, the message box line and the second message make nine,
    // so the header is written only once.
    ASSERT_EQ(log.size(), 9u) << text;
    EXPECT_EQ(log[0], std::string("LOGFL: Quimbelorn: ") + get_version_text().c_str() + "\r");
    // Only the start is compared where the rest depends on the time or the machine.
    EXPECT_EQ(log[1].find("Time: "), 0u);
    EXPECT_EQ(log[2], "SU Version: 8.0.2\r");
    EXPECT_EQ(log[3], "SU Model: /models/house.skp\r");
    EXPECT_EQ(log[4].find("Windows: "), 0u);
    EXPECT_EQ(log[5].find("MFC80.DLL: "), 0u);
    EXPECT_EQ(log[6], ":src/a.cpp(7): first line\r");
    EXPECT_EQ(log[7], "After Log File Message Box\r");
    EXPECT_EQ(log[8], ":src/a.cpp(7): REPORT: second line\r");
}
