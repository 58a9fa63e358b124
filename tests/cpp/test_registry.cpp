// The file-backed registry: keys, values, the hive files and the profile calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "file_size_limit.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

HKEY create_key(HKEY parent, const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    return key;
}

std::string query(HKEY parent, const char* path, const char* name, DWORD& type) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(parent, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    BYTE data[256];
    DWORD size = sizeof data;
    LONG result = RegQueryValueEx(key, name, nullptr, &type, data, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(reinterpret_cast<char*>(data), size) : "<no value>";
}

}  // namespace

TEST(registry, values_of_every_type_survive_a_reload_of_the_hive_file) {
    temp_registry registry;
    HKEY key = create_key(HKEY_CURRENT_USER, "Software\\Vendor\\Nested\\Deep");
    const char text[] = "quote \" backslash \\ line\r\nend \xe9";
    DWORD word = 0x12345678;
    const BYTE binary[] = {0, 1, 0xff, '\n', '"'};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Word", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), 4));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Bytes", 0, REG_BINARY, binary, sizeof binary));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Odd", 0, 7, binary, 2));
    RegCloseKey(key);

    registry.reload();
    const char* path = "SOFTWARE\\VENDOR\\nested\\deep";  // names compare without case
    DWORD type = 0;
    EXPECT_EQ(std::string(text, sizeof text), query(HKEY_CURRENT_USER, path, "text", type));
    EXPECT_EQ(REG_SZ, type);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&word), 4), query(HKEY_CURRENT_USER, path, "WORD", type));
    EXPECT_EQ(REG_DWORD, type);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(binary), sizeof binary),
              query(HKEY_CURRENT_USER, path, "Bytes", type));
    EXPECT_EQ(REG_BINARY, type);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(binary), 2), query(HKEY_CURRENT_USER, path, "Odd", type));
    EXPECT_EQ(7u, type);
    EXPECT_EQ("<no key>", query(HKEY_LOCAL_MACHINE, path, "Text", type));
    // Lines of the file end in CR LF.
    std::string content = temp_registry::read_file(registry.user_file());
    EXPECT_NE(std::string::npos, content.find("\r\n"));
    EXPECT_EQ(std::string::npos, content.find("\n\n"));
}

TEST(registry, handles_respect_their_access_and_buffer_sizes) {
    temp_registry registry;
    HKEY read_only = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &read_only));
    DWORD word = 1;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueEx(read_only, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&word), 4));
    RegCloseKey(read_only);

    HKEY key = create_key(HKEY_CURRENT_USER, "Software");
    const char text[] = "twelve bytes";
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "t", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));
    BYTE small[4];
    DWORD size = sizeof small;
    DWORD type = 0;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(key, "t", nullptr, &type, small, &size));
    EXPECT_EQ(sizeof text, size);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(key, "missing", nullptr, &type, small, &size));
    RegCloseKey(key);
    HKEY missing = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nowhere", 0, KEY_READ, &missing));
}

TEST(registry, a_failed_write_leaves_the_old_file_and_value) {
    temp_registry registry;
    ASSERT_TRUE(WriteProfileInt("Globals", "ikeep", 1));
    std::string before = temp_registry::read_file(registry.user_file());
    {
        // As on a full disk: no write gets far, even for root.
        file_size_limit limit(16);
        EXPECT_FALSE(WriteProfileInt("Globals", "ikeep", 2));
        EXPECT_FALSE(WriteProfileString("Globals", "snew", "lost"));
    }
    EXPECT_EQ(before, temp_registry::read_file(registry.user_file()));
    EXPECT_EQ(1, GetProfileInt("Globals", "ikeep", 0));
    EXPECT_STREQ("gone", GetProfileString("Globals", "snew", "gone"));
}

TEST(registry, a_read_only_folder_keeps_the_old_file) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    temp_registry registry;
    ASSERT_TRUE(WriteProfileInt("Globals", "ikeep", 1));
    chmod(registry.folder.c_str(), 0500);
    EXPECT_FALSE(WriteProfileInt("Globals", "ikeep", 2));
    chmod(registry.folder.c_str(), 0700);
    EXPECT_EQ(1, GetProfileInt("Globals", "ikeep", 0));
}

TEST(registry, a_damaged_file_is_reported_with_its_path_and_left_alone) {
    temp_registry registry;
    testkit::clear_captures();
    ASSERT_TRUE(WriteProfileInt("Globals", "ione", 1));
    std::string good = temp_registry::read_file(registry.user_file());
    std::string damaged = good + "this is not a value\r\n";
    std::string bad_line = "line " + std::to_string(std::count(good.begin(), good.end(), '\n') + 1);
    temp_registry::write_file(registry.user_file(), damaged);

    EXPECT_EQ(-1, GetProfileInt("Globals", "ione", -1));
    EXPECT_FALSE(WriteProfileInt("Globals", "ione", 5));
    EXPECT_EQ(damaged, temp_registry::read_file(registry.user_file()));
    ASSERT_EQ(1u, testkit::error_reports().size());
    EXPECT_NE(-1, testkit::error_reports()[0].message.Find(registry.user_file().c_str()));
    EXPECT_NE(-1, testkit::error_reports()[0].message.Find(bad_line.c_str()));
}

TEST(registry, the_profile_lives_under_the_application_key) {
    temp_registry registry;
    ASSERT_TRUE(WriteProfileString("Dialogs", "sposition", "1,2"));
    DWORD type = 0;
    EXPECT_EQ(std::string("1,2", 4),
              query(HKEY_CURRENT_USER, "Software\\Test Vendor\\Test_Product\\Dialogs", "sposition", type));
    const double number = 2.5;
    ASSERT_TRUE(WriteProfileBinary("Globals", "rnumber", &number, sizeof number));
    std::vector<BYTE> data;
    ASSERT_TRUE(GetProfileBinary("Globals", "rnumber", data));
    EXPECT_EQ(sizeof number, data.size());
    EXPECT_FALSE(GetProfileBinary("Dialogs", "sposition", data));  // a text is no binary value
    EXPECT_EQ(7, GetProfileInt("Dialogs", "sposition", 7));

    get_skp_dll_app().registry_key.Empty();  // before the application has its key
    EXPECT_STREQ("none", GetProfileString("Dialogs", "sposition", "none"));
    EXPECT_FALSE(WriteProfileInt("Dialogs", "ix", 1));
}
