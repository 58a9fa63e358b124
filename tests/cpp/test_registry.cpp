// The registry: keys, values, the hive databases, the text files they take over and the
// profile calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "file_size_limit.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// Creates the key or opens an existing one with full access; the caller closes it. A failure is
// recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, and the
// test then goes on with whatever handle it got.
HKEY create_key(HKEY parent, const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    return key;
}

// Returns the raw bytes of a value, including a stored terminator, or a marker text when the key
// or the value cannot be read. The type is left as it was when the key does not open. Data longer
// than the 256 bytes of the buffer also ends up as "<no value>".
std::string query(HKEY parent, const char* path, const char* name, DWORD& type) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(parent, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
    BYTE data[256];
    DWORD size = sizeof data;
    LONG result = RegQueryValueEx(key, name, nullptr, &type, data, &size);
    RegCloseKey(key);
    // The length is passed explicitly because the data may contain zero bytes, at which a plain
    // conversion from a pointer would stop.
    return result == ERROR_SUCCESS ? std::string(reinterpret_cast<char*>(data), size) : "<no value>";
}

}  // namespace

TEST(registry, values_of_every_type_survive_a_reload_of_the_hive_file) {
    temp_registry registry;
    HKEY key = create_key(HKEY_CURRENT_USER, "Software\\Vendor\\Nested\\Deep");
    // Holds the characters that a text format would have to escape, and a last byte that is not
    // valid UTF-8 on its own. The sizeof below stores the terminator too.
    const char text[] = "quote \" backslash \\ line\r\nend \xe9";
    DWORD word = 0x12345678;
    const BYTE binary[] = {0, 1, 0xff, '\n', '"'};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Word", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), 4));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Bytes", 0, REG_BINARY, binary, sizeof binary));
    // A type without special treatment in this test has to come back with its number and bytes
    // unchanged.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Odd", 0, 7, binary, 2));
    RegCloseKey(key);

    // Makes the following reads depend on what reached the hive file instead of on what is still
    // in memory.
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
    // The same path under the other root finds nothing, as the two hives are kept apart.
    EXPECT_EQ("<no key>", query(HKEY_LOCAL_MACHINE, path, "Text", type));
    // The text file of earlier versions is not written any more.
    EXPECT_FALSE(std::filesystem::exists(registry_text_file_path(HKEY_CURRENT_USER).str()));
}

TEST(registry, names_compare_by_unicode_case_folding_and_keep_their_first_spelling) {
    temp_registry registry;
    HKEY key = create_key(HKEY_CURRENT_USER, "Software\\Ärger\\Straße");
    DWORD one = 1, two = 2;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Größe", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4));
    // Case folding turns ß into ss, so this is the same name as the one above and the write
    // replaces 1 with 2. Lower-casing alone would keep the two names apart and leave two values.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "GRÖSSE", 0, REG_DWORD, reinterpret_cast<BYTE*>(&two), 4));
    RegCloseKey(key);
    DWORD type = 0;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&two), 4),
              query(HKEY_CURRENT_USER, "SOFTWARE\\ärger\\STRASSE", "größe", type));
    DWORD disposition = 0;
    HKEY again = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "software\\ÄRGER", 0, nullptr, 0, KEY_ALL_ACCESS,
                                            nullptr, &again, &disposition));
    // The disposition tells an opened key from a created one; a new key here would mean that Ä and
    // ä were taken as different.
    EXPECT_EQ(DWORD(REG_OPENED_EXISTING_KEY), disposition);
    RegCloseKey(again);
}

TEST(registry, values_and_keys_are_deleted_one_at_a_time) {
    temp_registry registry;
    HKEY key = create_key(HKEY_CURRENT_USER, "Software\\Vendor\\Inner");
    DWORD word = 3;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Word", 0, REG_DWORD, reinterpret_cast<BYTE*>(&word), 4));
    RegCloseKey(key);
    HKEY vendor = create_key(HKEY_CURRENT_USER, "Software\\Vendor");
    // The order of the steps matters. The first fails because Inner still exists, and the last
    // repeats the same call and succeeds because the step before it has removed Inner.
    struct step {
        const char* what;
        std::function<LONG()> run;
        LONG expected;
    } steps[] = {
        {"a key with sub-keys stays", [&] { return RegDeleteKey(HKEY_CURRENT_USER, "Software\\Vendor"); },
         ERROR_ACCESS_DENIED},
        {"a missing value", [&] { return RegDeleteValue(vendor, "nothing"); }, ERROR_FILE_NOT_FOUND},
        {"a missing key", [&] { return RegDeleteKey(vendor, "Elsewhere"); }, ERROR_FILE_NOT_FOUND},
        {"the leaf key with its value", [&] { return RegDeleteKey(vendor, "INNER"); }, ERROR_SUCCESS},
        {"the now empty key", [&] { return RegDeleteKey(HKEY_CURRENT_USER, "Software\\Vendor"); }, ERROR_SUCCESS},
    };
    // The calls run here, one after the other, and not while the array is being filled.
    for (const step& s : steps) EXPECT_EQ(s.expected, s.run()) << s.what;
    RegCloseKey(vendor);
    DWORD type = 0;
    EXPECT_EQ("<no key>", query(HKEY_CURRENT_USER, "Software\\Vendor\\Inner", "Word", type));
    HKEY software = create_key(HKEY_CURRENT_USER, "Software");
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(software, "Word", 0, REG_DWORD, reinterpret_cast<BYTE*>(&word), 4));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(software, "WORD"));
    // Null for both data and size asks only whether the value exists.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(software, "Word", nullptr, &type, nullptr, nullptr));
    RegCloseKey(software);
}

TEST(registry, handles_respect_their_access_and_buffer_sizes) {
    temp_registry registry;
    HKEY read_only = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &read_only));
    DWORD word = 1;
    // The access asked for at opening decides, so a handle opened with KEY_READ cannot write even
    // though the key itself is writable.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueEx(read_only, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&word), 4));
    RegCloseKey(read_only);

    HKEY key = create_key(HKEY_CURRENT_USER, "Software");
    const char text[] = "twelve bytes";
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "t", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));
    BYTE small[4];
    DWORD size = sizeof small;
    DWORD type = 0;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(key, "t", nullptr, &type, small, &size));
    // When the buffer is too small, the size comes back as the number of bytes needed: 12
    // characters and the terminator make 13, against the 4 on offer. A caller can then allocate
    // that much and ask again.
    EXPECT_EQ(sizeof text, size);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(key, "missing", nullptr, &type, small, &size));
    RegCloseKey(key);
    HKEY missing = nullptr;
    // Opening, unlike creating, never adds the missing key.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nowhere", 0, KEY_READ, &missing));
}

TEST(registry, a_failed_write_leaves_the_old_file_and_value) {
    temp_registry registry;
    ASSERT_TRUE(WriteProfileInt("Globals", "ikeep", 1));
    // The whole file is kept for comparison, so that a partly written change would show even if
    // the old value could still be read.
    std::string before = temp_registry::read_file(registry.user_file());
    {
        // As on a full disk: no write gets far, even for root.
        file_size_limit limit(16);
        EXPECT_FALSE(WriteProfileInt("Globals", "ikeep", 2));
        EXPECT_FALSE(WriteProfileString("Globals", "snew", "lost"));
    }
    EXPECT_EQ(before, temp_registry::read_file(registry.user_file()));
    // A failed write must not linger in memory either: the old number is still returned, and the
    // new name below falls back to its default.
    EXPECT_EQ(1, GetProfileInt("Globals", "ikeep", 0));
    EXPECT_STREQ("gone", GetProfileString("Globals", "snew", "gone"));
}

// As on a disk that was full when the registry was first used and has room again.
TEST(registry, a_hive_that_could_not_be_made_is_made_at_its_next_use) {
    temp_registry registry;
    {
        file_size_limit limit(16);
        // The first use of the registry happens under the limit, so creating the hive fails along
        // with the write.
        EXPECT_FALSE(WriteProfileInt("Globals", "ilater", 1));
    }
    // The earlier failure must not be remembered as final; this call has to try the creation
    // again. The reload after it proves that the value reached the file.
    EXPECT_TRUE(WriteProfileInt("Globals", "ilater", 2));
    registry.reload();
    EXPECT_EQ(2, GetProfileInt("Globals", "ilater", 0));
}

// A database open for writing goes on taking changes whatever its folder's mode, so the
// database itself is made read-only, and opened again.
TEST(registry, a_read_only_database_refuses_writes_and_keeps_its_values) {
    // The permission bits do not stop root from writing, so the refusal expected below would not
    // happen.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only files";
    temp_registry registry;
    ASSERT_TRUE(WriteProfileInt("Globals", "ikeep", 1));
    chmod(registry.user_file().c_str(), 0400);
    registry.reload();
    testkit::clear_captures();
    EXPECT_FALSE(WriteProfileInt("Globals", "ikeep", 2));
    EXPECT_EQ(1, GetProfileInt("Globals", "ikeep", 0));
    // The refusal shows in the return value alone; reading still works and no error is reported.
    EXPECT_TRUE(testkit::error_reports().empty());
}

TEST(registry, a_damaged_database_is_reported_once_and_never_replaced) {
    temp_registry registry;
    ASSERT_TRUE(WriteProfileInt("Globals", "ione", 1));
    const std::string file = registry.user_file();
    set_registry_folder("");  // closes the database
    std::string damaged = temp_registry::read_file(file);
    // Makes sure that the loop below has a good stretch of file to change, since it starts at byte
    // 100.
    ASSERT_GT(damaged.size(), 200u);
    // Changes every seventh byte from 100 on. XOR with a value other than zero alters each byte it
    // touches, so the damage is certain whatever the file contains.
    for (size_t at = 100; at < damaged.size(); at += 7) damaged[at] = char(damaged[at] ^ 0x5a);
    temp_registry::write_file(file, damaged);
    registry.reload();
    testkit::clear_captures();

    EXPECT_EQ(-1, GetProfileInt("Globals", "ione", -1));
    EXPECT_FALSE(WriteProfileInt("Globals", "ione", 5));
    EXPECT_FALSE(WriteProfileString("Globals", "snew", "text"));
    // Two writes have been refused by now, and the file must still be the damaged one byte for
    // byte, neither repaired nor started afresh.
    EXPECT_EQ(damaged, temp_registry::read_file(registry.user_file()));
    // Three calls ran into the damage, but only one report may come of it, and it has to name the
    // file.
    ASSERT_EQ(1u, testkit::error_reports().size());
    EXPECT_NE(-1, testkit::error_reports()[0].message.Find(registry.user_file().c_str()));
}

TEST(registry, a_text_file_of_earlier_versions_is_taken_over_once_and_kept) {
    const std::string text =
        "Quimbelorn registry 1\r\n"
        "[\"Software\\\\Test Vendor\\\\Test_Product\\\\Globals\"]\r\n"
        "\"itext\"=dword:0000002a\r\n"
        "\"stext\"=sz:\"a \\\"quoted\\\" line\\r\\n\\x01\"\r\n"
        "\"rnumber\"=hex:00,00,00,00,00,00,04,40\r\n"
        "[\"Software\\\\Empty Key\"]\r\n";
    struct import_case {
        const char* what;
        std::string file;
        int bad_line;  // 0: no report
    } cases[] = {
        {"a whole file", text, 0},
        {"a file with a stray tail in it", text.substr(0, 23) + "\"tail\r\n" + text.substr(23), 2},
        {"a file cut off in its last value", text + "\"cut\"=sz:\"no end", 7},
    };
    for (const import_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a registry of its own, because the text file is taken over only once per
        // registry.
        temp_registry registry;
        std::string text_file = registry_text_file_path(HKEY_CURRENT_USER).str();
        // The text has to be in place before the first profile call, which is what sets off the
        // takeover.
        temp_registry::write_file(text_file, c.file);
        testkit::clear_captures();

        // The number is written in hexadecimal, 2a being 42. This and the next checks hold for the
        // faulty files too: a bad line is reported, but the good entries around it are still taken
        // over.
        EXPECT_EQ(42, GetProfileInt("Globals", "itext", 0));
        EXPECT_STREQ("a \"quoted\" line\r\n\x01", GetProfileString("Globals", "stext", ""));
        std::vector<BYTE> data;
        ASSERT_TRUE(GetProfileBinary("Globals", "rnumber", data));
        double number = 0;
        ASSERT_EQ(sizeof number, data.size());
        // The eight bytes are a double with its lowest byte first; 04 and 40 at the end give
        // 0x4004000000000000, which is 2.5.
        memcpy(&number, data.data(), sizeof number);
        EXPECT_EQ(2.5, number);
        HKEY empty = nullptr;
        // A key without any values has to be carried over as well.
        EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Empty Key", 0, KEY_READ, &empty));
        RegCloseKey(empty);
        EXPECT_EQ(c.file, temp_registry::read_file(text_file));
        if (c.bad_line) {
            ASSERT_EQ(1u, testkit::error_reports().size());
            EXPECT_NE(-1, testkit::error_reports()[0].message.Find(text_file.c_str()));
            EXPECT_NE(-1, testkit::error_reports()[0].message.Find(format_text("at line %d", c.bad_line)));
        } else {
            EXPECT_TRUE(testkit::error_reports().empty());
        }

        // Taken over once: a later change of the text file is not read.
        ASSERT_TRUE(WriteProfileInt("Globals", "itext", 7));
        // The replacement holds nothing but the heading, so the 7 read below can come from the
        // database alone.
        temp_registry::write_file(text_file, "Quimbelorn registry 1\r\n");
        registry.reload();
        EXPECT_EQ(7, GetProfileInt("Globals", "itext", 0));
    }
}

TEST(registry, the_profile_lives_under_the_application_key) {
    temp_registry registry;
    ASSERT_TRUE(WriteProfileString("Dialogs", "sposition", "1,2"));
    DWORD type = 0;
    // The length of 4 takes in the terminator, which is stored together with the text.
    EXPECT_EQ(std::string("1,2", 4),
              query(HKEY_CURRENT_USER, "Software\\Test Vendor\\Test_Product\\Dialogs", "sposition", type));
    const double number = 2.5;
    ASSERT_TRUE(WriteProfileBinary("Globals", "rnumber", &number, sizeof number));
    std::vector<BYTE> data;
    ASSERT_TRUE(GetProfileBinary("Globals", "rnumber", data));
    EXPECT_EQ(sizeof number, data.size());
    EXPECT_FALSE(GetProfileBinary("Dialogs", "sposition", data));  // a text is no binary value
    // A value of another type is treated like a missing one, so the default is returned.
    EXPECT_EQ(7, GetProfileInt("Dialogs", "sposition", 7));

    // Comes last because it changes the application itself: without a key, reads give their
    // defaults and writes fail.
    get_skp_dll_app().registry_key.Empty();  // before the application has its key
    EXPECT_STREQ("none", GetProfileString("Dialogs", "sposition", "none"));
    EXPECT_FALSE(WriteProfileInt("Dialogs", "ix", 1));
}
