// Registry values read and written by path text.
#include <gtest/gtest.h>

#include <string>

#include "core/registry_values.h"
#include "core/trace.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

class registry_values : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::reset_tracing();
        // The reasons for most refusals appear only in traces, so these have to be switched on for
        // the tests to see them.
        trace_settings().show_traces_in_release = true;
        testkit::clear_captures();
    }
    void TearDown() override { testkit::reset_tracing(); }

    // Looks for the text anywhere in any line captured so far, so captures must be cleared first
    // where an older line could match.
    bool traced(const char* text) const {
        for (const CString& line : testkit::debug_lines())
            if (line.Find(text) >= 0) return true;
        return false;
    }

    // Each test gets its own fixture object and so its own registry, which exists before SetUp and
    // until after TearDown.
    temp_registry registry;
};

}  // namespace

TEST_F(registry_values, reads_refuse_paths_they_cannot_parse) {
    // The value really exists, so the malformed paths below fail because of their form and not
    // because nothing is there.
    ASSERT_TRUE(set_registry_string_data(HKEY_CURRENT_USER, "Software\\Vendor\\Name", "value", true));
    struct {
        // The root name is compared with case, so the lower-case spelling is refused. At least one
        // key must stand between the root and the value name, which is why HKEY_CURRENT_USER\Name
        // fails although it has a backslash.
        const char* path;
        const char* trace;
    } cases[] = {
        {"hkey_current_user\\Software\\Vendor\\Name", "Registry key must start with HKEY"},
        {"HKEY_CURRENT_USER", "Key must contain a backslash"},
        {"\\Software\\Vendor\\Name", "Key must contain a backslash"},
        {"HKEY_CURRENT_USER\\Name", "Key must contain a backslash"},
        {"HKEY_CURRENT_USER\\Software\\Nowhere\\Name", "Cannot locate registry entry"},
        {"HKEY_LOCAL_MACHINE\\Software\\Vendor\\Name", "Cannot locate registry entry"},
    };
    for (const auto& c : cases) {
        // Cleared for each path, or the trace of an earlier case with the same text would satisfy
        // the check.
        testkit::clear_captures();
        EXPECT_STREQ("default", get_string_from_registry(c.path, "default")) << c.path;
        EXPECT_EQ(-4, get_int_from_registry(c.path, -4)) << c.path;
        EXPECT_TRUE(traced(c.trace)) << c.path;
        EXPECT_TRUE(testkit::error_reports().empty()) << c.path;
    }
    EXPECT_STREQ("value", get_string_from_registry("HKEY_CURRENT_USER\\Software\\Vendor\\Name", ""));
}

TEST_F(registry_values, a_value_of_the_wrong_type_is_an_error_for_strings_and_a_trace_for_numbers) {
    ASSERT_TRUE(set_registry_int_data(HKEY_CURRENT_USER, "Software\\Vendor\\Count", 42, true));
    EXPECT_STREQ("none", get_string_from_registry("HKEY_CURRENT_USER\\Software\\Vendor\\Count", "none"));
    ASSERT_EQ(1u, testkit::error_reports().size());
    EXPECT_NE(-1, testkit::error_reports()[0].message.Find("Value is not a String"));
    // The failed read as a string leaves the value intact, and it is still readable as a number.
    EXPECT_EQ(42, get_int_from_registry("HKEY_CURRENT_USER\\Software\\Vendor\\Count", 0));

    ASSERT_TRUE(set_registry_string_data(HKEY_CURRENT_USER, "Software\\Vendor\\Text", "abc", true));
    EXPECT_EQ(9, get_int_from_registry("HKEY_CURRENT_USER\\Software\\Vendor\\Text", 9));
    EXPECT_TRUE(traced("Value is not a DWORD"));
    // Still the one report from the string read above; the number read added a trace but no
    // report.
    EXPECT_EQ(1u, testkit::error_reports().size());
}

TEST_F(registry_values, writes_create_missing_keys_and_overwrite) {
    const char* path = "Software\\One\\Two\\Three\\Value";
    ASSERT_TRUE(set_registry_int_data(HKEY_CURRENT_USER, path, 7, true));
    ASSERT_TRUE(set_registry_int_data(HKEY_CURRENT_USER, path, 8, true));
    // The second write must have replaced the first in the file itself, so the value is read after
    // a reload.
    registry.reload();
    EXPECT_EQ(8, get_int_from_registry("HKEY_CURRENT_USER\\Software\\One\\Two\\Three\\Value", 0));
    // A value directly in the first key.
    ASSERT_TRUE(set_registry_string_data(HKEY_CURRENT_USER, "Software\\Direct", "yes", true));
    EXPECT_STREQ("yes", get_string_from_registry("HKEY_CURRENT_USER\\Software\\Direct", ""));
    ASSERT_TRUE(set_registry_int_data(HKEY_CURRENT_USER, "Software\\DirectNumber", 3, true));
    EXPECT_EQ(3, get_int_from_registry("HKEY_CURRENT_USER\\Software\\DirectNumber", 0));
}

TEST_F(registry_values, failed_writes_report_as_asked) {
    EXPECT_FALSE(set_registry_int_data(HKEY_CURRENT_USER, "NoBackslash", 1, true));
    EXPECT_EQ(1u, testkit::error_reports().size());
    // Keys below the first one are created on demand, as the test above shows, but a missing first
    // key makes the write fail.
    EXPECT_FALSE(set_registry_int_data(HKEY_CURRENT_USER, "Missing\\Key\\Value", 1, true));  // silent
    // The same bad path as in the first call, now with reporting switched off, so the count stays
    // at one.
    EXPECT_FALSE(set_registry_int_data(HKEY_CURRENT_USER, "NoBackslash", 1, false));
    EXPECT_EQ(1u, testkit::error_reports().size());

    // The string write shows its first error only, later ones are traced.
    testkit::clear_captures();
    EXPECT_FALSE(set_registry_string_data(HKEY_CURRENT_USER, "Missing\\Key\\Value", "x", true));
    EXPECT_FALSE(set_registry_string_data(HKEY_CURRENT_USER, "NoBackslash", "x", true));
    // None is accepted as well as one; that the second error was noticed is checked through its
    // trace.
    EXPECT_LE(testkit::error_reports().size(), 1u);
    EXPECT_TRUE(traced("Cannot parse registry key: 'NoBackslash'"));
}

TEST_F(registry_values, strings_are_read_within_the_buffer) {
    // The buffer takes 4096 bytes. With its terminator the longest text fills it exactly, while
    // the other needs 4097 and the default is returned instead.
    std::string longest(4095, 'a');
    std::string too_long(4096, 'b');
    ASSERT_TRUE(set_registry_string_data(HKEY_CURRENT_USER, "Software\\Vendor\\Longest", longest.c_str(), true));
    ASSERT_TRUE(set_registry_string_data(HKEY_CURRENT_USER, "Software\\Vendor\\TooLong", too_long.c_str(), true));
    EXPECT_EQ(longest, get_string_from_registry("HKEY_CURRENT_USER\\Software\\Vendor\\Longest", "").str());
    EXPECT_STREQ("default", get_string_from_registry("HKEY_CURRENT_USER\\Software\\Vendor\\TooLong", "default"));

    // A text value written without its terminator fills the buffer exactly.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vendor", 0, KEY_ALL_ACCESS, &key));
    // Written directly, because the size given here leaves out the terminator. All 4096 bytes are
    // then text, and the reader has to end the string itself without losing the last character.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(too_long.data()),
                                           DWORD(too_long.size())));
    RegCloseKey(key);
    EXPECT_EQ(too_long, get_string_from_registry("HKEY_CURRENT_USER\\Software\\Vendor\\Bare", "").str());
}

TEST_F(registry_values, the_machine_value_serves_when_the_user_has_none) {
    ASSERT_TRUE(set_registry_string_data(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvath Systems\\Company", "Machine Ltd", true));
    EXPECT_STREQ("Machine Ltd", get_user_or_machine_registry_string("SOFTWARE\\Korvath Systems\\Company", "x"));
    // An empty user value counts as none, so the machine value still serves.
    ASSERT_TRUE(set_registry_string_data(HKEY_CURRENT_USER, "SOFTWARE\\Korvath Systems\\Company", "", true));
    EXPECT_STREQ("Machine Ltd", get_user_or_machine_registry_string("SOFTWARE\\Korvath Systems\\Company", "x"));
    ASSERT_TRUE(set_registry_string_data(HKEY_CURRENT_USER, "SOFTWARE\\Korvath Systems\\Company", "User Inc", true));
    // The company name comes from the same entry, and a user value that is not empty wins over the
    // machine's.
    EXPECT_STREQ("User Inc", get_company_name());
    // With neither value present, the default of the caller is returned.
    EXPECT_STREQ("x", get_user_or_machine_registry_string("SOFTWARE\\Nobody\\Company", "x"));
}
