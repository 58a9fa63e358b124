// The application base, its set-up methods and the product identity.
#include <gtest/gtest.h>

#include "core/language.h"

#include <stdexcept>

#include "bridge/skp_dll_app.h"
#include "core/application_data.h"
#include "core/folders.h"
#include "core/units.h"
#include "platform/module_state.h"
#include "ruby_test_support.h"

namespace {

// The application object and its data are single shared objects that the code under test writes
// to, so the fixture copies both before a test and puts the copies back afterwards. Without this,
// a prefix, vendor or build code set by one test would show up in the next.
class application_test : public ::testing::Test {
protected:
    void SetUp() override {
        saved_app = get_skp_dll_app();
        saved_data = get_application_data();
    }
    void TearDown() override {
        get_skp_dll_app() = saved_app;
        get_application_data() = saved_data;
        // The units object holds its own unit kind and is not saved itself. It gets the saved
        // application's kind, which relies on the two agreeing before the test.
        get_units().unit_kind = saved_app.unit_kind;
        // Translations are emptied, not restored: entries loaded before a test are gone after it.
        get_language_handler().entries.clear();
    }
    cl_skp_dll_app saved_app;
    cl_application_data saved_data;
};

TEST_F(application_test, init_sets_prefix_profile_identity_and_unit) {
    // The last argument is the host's unit index, not a UNIT_ constant: 2 selects millimetres
    // here, and 1 selects feet in the second call below.
    ASSERT_EQ(ruby_eval("Quimbelorn.new.dll_call_init('QuimbScripts.', 'Korvath Systems', 'Quimbelorn', 2)"), Qtrue);
    cl_skp_dll_app& app = get_skp_dll_app();
    cl_application_data& data = get_application_data();
    EXPECT_EQ(app.ruby_command_prefix, "QuimbScripts.");
    EXPECT_EQ(app.registry_key, "Korvath Systems");
    EXPECT_EQ(app.profile_name, "Quimbelorn");
    EXPECT_EQ(data.product_name, "Quimbelorn");
    EXPECT_EQ(data.registry_key_name, "Quimbelorn");
    EXPECT_EQ(data.debug_folder, "Quimbelorn\\kv_debug");
    EXPECT_EQ(data.vendor, "Korvath Systems");
    EXPECT_EQ(data.product_number, 13);
    EXPECT_EQ(data.build, get_build_string());
    EXPECT_EQ(data.version, " " + get_build_string());
    EXPECT_EQ(app.unit_kind, UNIT_MILLIMETRES);
    EXPECT_EQ(get_units().unit_kind, UNIT_MILLIMETRES);
    EXPECT_EQ(app.get_application_name(), "Quimbelorn");

    module_state& state = get_current_module_state();
    EXPECT_EQ(state.current_application, &app);
    EXPECT_NE(state.instance_handle, nullptr);
    EXPECT_EQ(state.resource_handle, state.instance_handle);

    // A second init replaces the first; blanks of the product name become "_" in the key.
    ASSERT_EQ(ruby_eval("Quimbelorn.new.dll_call_init('Other.', 'Some Vendor', 'My Tool Box', 1)"), Qtrue);
    // app and data are references to the shared objects, so they show the second call's values
    // without being fetched again.
    EXPECT_EQ(app.ruby_command_prefix, "Other.");
    EXPECT_EQ(app.registry_key, "Some Vendor");
    EXPECT_EQ(app.profile_name, "My_Tool_Box");
    EXPECT_EQ(data.product_name, "My Tool Box");
    EXPECT_EQ(data.registry_key_name, "My_Tool_Box");
    EXPECT_EQ(app.unit_kind, UNIT_FEET);
}

TEST_F(application_test, set_unit_maps_host_indexes_and_ignores_others) {
    // The position in this array is the host's index, so kinds[3] says that index 3 must give
    // centimetres. Both the application and the units object have to follow.
    const int kinds[] = {UNIT_INCHES, UNIT_FEET, UNIT_MILLIMETRES, UNIT_CENTIMETRES, UNIT_METRES};
    for (int index = 0; index < 5; index++) {
        ASSERT_EQ(ruby_eval("Quimbelorn.new.dll_call_set_unit(" + std::to_string(index) + ")"), Qtrue);
        EXPECT_EQ(get_skp_dll_app().unit_kind, kinds[index]);
        EXPECT_EQ(get_units().unit_kind, kinds[index]);
    }
    // Indexes outside 0 to 4 still return true but change nothing, so the unit stays at metres,
    // which the loop's last round set with index 4.
    ASSERT_EQ(ruby_eval("Quimbelorn.new.dll_call_set_unit(7)"), Qtrue);
    ASSERT_EQ(ruby_eval("Quimbelorn.new.dll_call_set_unit(-1)"), Qtrue);
    EXPECT_EQ(get_units().unit_kind, UNIT_METRES);
}

TEST_F(application_test, set_application_folder_keeps_the_folder) {
    ASSERT_EQ(ruby_eval("Quimbelorn.new.dll_call_set_application_folder('/opt/kvs/quimbelorn/', nil)"), Qtrue);
    EXPECT_EQ(get_skp_dll_app().application_folder, "/opt/kvs/quimbelorn/");
}

TEST_F(application_test, replace_macros_expands_every_macro) {
    cl_application_data& data = get_application_data();
    init_product_identity();
    // A fixed build code makes the expected date constant. version_date is emptied along with it,
    // so that a date worked out from another build cannot be returned.
    data.build = "KK03qb";
    data.version_date.Empty();
    // The extension is stored in lower case, while %EXT% must give it in capitals.
    data.extension = "qbx";
    data.logo = "logo.png";
    CString version = get_version_string();
    struct case_t {
        const char* text;
        CString expanded;
    } cases[] = {
        {"%APP%", "Quimbelorn"},
        {"%COPYRIGHT%", data.copyright},
        {"%VER%", version},
        {"%APPVER% and %APPVER%", "Quimbelorn V: " + version + " and Quimbelorn V: " + version},
        {"%APPINFO%", "Quimbelorn V: " + version + "\r\nDeveloped by: Korvath Systems\r\n" + data.copyright},
        {"%VERDATE%", "Thursday, November 3, 2011"},
        {"%BUILD%", "KK03qb"},
        {"%VENDOR%", "Korvath Systems"},
        {"%URL%", data.url},
        {"%LOGO%", "logo.png"},
        {"%EXT%", "QBX"},
        {"%PATH%", get_module_folder()},
        {"100% of %NAME% at %APP%", "100% of %NAME% at Quimbelorn"},
        {"", ""},
    };
    // The second argument turns translation off, so the results depend on the macros alone.
    // Unknown names such as %NAME%, and a lone percent sign, must come through unchanged.
    for (const case_t& c : cases) EXPECT_EQ(data.replace_macros(c.text, true), c.expanded) << c.text;
    // The computer's name differs between machines, so the test only asks for some text with no
    // percent sign left in it.
    EXPECT_FALSE(data.replace_macros("%COMPUTER%", true).IsEmpty());
    EXPECT_EQ(data.replace_macros("%COMPUTER%", true).Find('%'), -1);
    EXPECT_EQ(data.version, version);
}

TEST_F(application_test, replace_macros_translates_first_unless_told_not_to) {
    // The translation itself contains a macro, which shows the order: "Vendor" is first looked up,
    // giving "Hersteller %VENDOR%", and only then expanded. With translation off, "Vendor" holds
    // no macro and stays as it is.
    get_language_handler().entries["Vendor"] = "Hersteller %VENDOR%";
    cl_application_data& data = get_application_data();
    data.vendor = "Korvath Systems";
    EXPECT_EQ(data.replace_macros("Vendor"), "Hersteller Korvath Systems");
    EXPECT_EQ(data.replace_macros("Vendor", true), "Vendor");
    EXPECT_EQ(data.replace_macros("Plain"), "Plain");
}

TEST_F(application_test, version_date_is_the_long_date_of_the_build_code) {
    cl_application_data& data = get_application_data();
    // The first letter counts years from 2001, the second is the month and the two digits are the
    // day. In KK03qb, K is the eleventh letter, so it reads 2011, month 11, day 3.
    const char* codes[][2] = {{"KK03qb", "Thursday, November 3, 2011"}, {"AA01qb", "Monday, January 1, 2001"},
                              {"LL31qb", "Monday, December 31, 2012"}};
    for (auto& code : codes) {
        data.build = code[0];
        data.version_date.Empty();
        EXPECT_EQ(data.get_version_date(), code[1]);
    }
    // These break the ranges: M would be month 13, and days 00 and 32 do not exist. Each must
    // throw, not roll over into a neighbouring month.
    for (const char* bad : {"KM03qb", "KK00qb", "KK32qb"}) {
        data.build = bad;
        data.version_date.Empty();
        EXPECT_THROW(data.get_version_date(), std::invalid_argument) << bad;
    }
    // A code too short to hold a date gives an empty text, where a full-length code with bad
    // values throws.
    data.build = "K";
    EXPECT_EQ(data.get_version_date(), "");

    // The real build string changes from build to build, so only its length, its ending and the
    // fact that it decodes to a date are checked.
    CString build = get_build_string();
    ASSERT_EQ(build.GetLength(), 6);
    EXPECT_EQ(build.Right(2), "qb");
    data.build = build;
    data.version_date.Empty();
    EXPECT_NO_THROW(data.get_version_date());
}

TEST(windows_version_test, names_the_known_versions) {
    EXPECT_EQ(describe_windows_version(1, 4, 10, 2222, "A"), "Windows 98 Build: 2222 A");
    // A version without a name is written as its platform, major and minor numbers run together:
    // 1, 4 and 90 give "1490". The service pack text follows a space even when empty, hence the
    // trailing blank.
    EXPECT_EQ(describe_windows_version(1, 4, 90, 3000, ""), "Windows 1490 Build: 3000 ");
    EXPECT_EQ(describe_windows_version(2, 5, 1, 2600, "Service Pack 3"), "Windows XP Build: 2600 Service Pack 3");
    EXPECT_EQ(describe_windows_version(2, 6, 1, 7601, ""), "Windows Vista/2008 Build: 7601 ");
    EXPECT_EQ(describe_windows_version(2, 5, 2, 3790, ""), "Windows 2003 Server Build: 3790 ");
    EXPECT_EQ(CString(get_windows_version_text()).Find("Windows "), 0);
}

}  // namespace
