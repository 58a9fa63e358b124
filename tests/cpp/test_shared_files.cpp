// Several processes at once on one registry and one INI file: what each reports as
// written is there afterwards, byte for byte, and a writer killed mid-write loses
// nothing it had committed.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sqlite3.h>

#include "child_process.h"
#include "platform/ini_files.h"
#include "platform/registry.h"
#include "temp_registry.h"

namespace {

// Also the size of a ring of neighbours: child 3 reads back the values of child (3 + 1) % 4 = 0.
constexpr int child_count = 4;
// The numbers run from 0 to 299, so texts, words and byte strings get 100 values apiece, and 100
// of the numbers also go to the INI file.
constexpr int writes_per_child = 300;

struct typed_value {
    DWORD type;
    std::string bytes;
};

// The value a writer stores as its number i: texts, words and byte strings in turn.
typed_value value_of(int child, int i) {
    // The result depends on nothing but the two arguments, so the writer, its neighbour and the
    // test can work out the same bytes without passing them to one another.
    switch (i % 3) {
        case 0: {
            std::string text = format_text("child %d value %d: Größe \"quoted\"", child, i).str();
            // The terminator is part of the stored bytes, because set_value passes the full
            // length; the comparisons therefore cover it too.
            return {REG_SZ, text + '\0'};
        }
        case 1: {
            // Child 2 with i = 7 stores 200007. As long as i stays below 100000, no two children
            // store the same word.
            DWORD word = DWORD(child) * 100000u + DWORD(i);
            return {REG_DWORD, std::string(reinterpret_cast<const char*>(&word), 4)};
        }
        default: {
            std::string bytes;
            // The length runs from 0 to 39: i = 5 gives 5 bytes, and i = 80 gives an empty value,
            // which has to survive as well. Some strings contain zero bytes, so their length must
            // be carried along.
            for (int b = 0; b < i % 40; ++b) bytes += char((child * 31 + i + b) % 256);
            return {REG_BINARY, bytes};
        }
    }
}

LONG set_value(HKEY key, const char* name, const typed_value& value) {
    return RegSetValueEx(key, name, 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                         DWORD(value.bytes.size()));
}

// The result code is dropped, so a caller learns of a failure by testing the handle for null. The
// caller owns the handle.
HKEY create_key(const CString& path) {
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

// The value as stored, or the type 0 when it cannot be read.
typed_value stored_value(const CString& key_path, const CString& name) {
    HKEY key = nullptr;
    typed_value value{0, {}};
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    // Far more than the longest value value_of makes; a larger one would fail the query and count
    // as unreadable.
    BYTE data[512];
    DWORD size = sizeof data;
    // The size goes in as the room available and comes back as the bytes stored. A failed query
    // may already have set the type, hence the reset to 0.
    if (RegQueryValueEx(key, name, nullptr, &value.type, data, &size) == ERROR_SUCCESS)
        value.bytes.assign(reinterpret_cast<char*>(data), size);
    else
        value.type = 0;
    RegCloseKey(key);
    return value;
}

void say(const CString& line) {
    printf("%s\n", line.c_str());
    // Output to a pipe is buffered, so without the flush a killed child would take finished
    // reports with it and the parent would see them late.
    fflush(stdout);
}

bool database_is_whole(const std::string& path) {
    sqlite3* db = nullptr;
    bool whole = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        // If the statement cannot be prepared, check stays null, the step returns an error code
        // instead of a row, and the database counts as damaged.
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        whole = sqlite3_step(check) == SQLITE_ROW &&
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        // The statement has to go first: SQLite refuses to close a connection that still has one.
        // The close also runs after a failed open, which can leave a handle behind.
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return whole;
}

}  // namespace

// Arguments: registry folder, child number, INI file. Says "reg NAME" for every value
// and "ini KEY" for every INI key it wrote, "failed ..." for anything that failed.
CHILD_ROLE(shared_registry_writer) {
    // Must come before the first key is created, so that the children meet in the folder the test
    // gave them.
    set_registry_folder(arguments.at(0).c_str());
    int child = std::stoi(arguments.at(1));
    const char* ini_file = arguments.at(2).c_str();
    HKEY own = create_key(format_text("Software\\Shared\\Child%d", child));
    HKEY shared = create_key("Software\\Shared");
    if (!own || !shared) say("failed to create the keys");
    for (int i = 0; i < writes_per_child; ++i) {
        CString name = format_text("v%d", i);
        LONG result = set_value(own, name, value_of(child, i));
        say(result == ERROR_SUCCESS ? "reg " + name : format_text("failed reg %s: %ld", name.c_str(), long(result)));
        // All children overwrite this one value. Which of them is last is a matter of timing, so
        // only a failure is reported and the test never checks the content.
        if (set_value(shared, "last", value_of(child, i)) != ERROR_SUCCESS) say("failed reg last");
        // The neighbour may not have got this far, so type 0 is no failure. A value that is there
        // must already be complete.
        typed_value other = stored_value(format_text("Software\\Shared\\Child%d", (child + 1) % child_count), name);
        if (other.type && other.bytes != value_of((child + 1) % child_count, i).bytes) say("failed read " + name);
        if (i % 3 == 0) {
            // Child 2 writes c2k9 for i = 9. The keys share one section of one file, and the child
            // number keeps them apart.
            CString key = format_text("c%dk%d", child, i);
            CString error;
            bool written = write_private_profile_string("Shared", key, format_text("value %d", i), ini_file, &error);
            say(written ? "ini " + key : "failed ini " + key + ": " + error);
        }
    }
    RegCloseKey(own);
    RegCloseKey(shared);
    return 0;
}

// Arguments: registry folder. Writes values until it is killed, saying "reg N" after
// each write that returned.
CHILD_ROLE(endless_registry_writer) {
    set_registry_folder(arguments.at(0).c_str());
    HKEY key = create_key("Software\\Endless");
    // The limit lies far beyond the 400 reports the test waits for, so the kill finds the loop
    // still running. The test passes the same 9 to value_of.
    for (int i = 0; i < 1000000; ++i)
        if (set_value(key, format_text("v%d", i), value_of(9, i)) == ERROR_SUCCESS) say(format_text("reg %d", i));
    return 0;
}

TEST(shared_files, processes_writing_at_once_lose_nothing) {
    temp_registry registry;
    std::string ini_file = registry.folder + "/shared.ini";
    child_process children[child_count];
    // Start the whole group before waiting for any of them, or they would run one after another
    // and never compete.
    for (int child = 0; child < child_count; ++child)
        ASSERT_TRUE(children[child].start("shared_registry_writer", {registry.folder, std::to_string(child), ini_file}));
    std::vector<std::string> lines[child_count];
    for (int child = 0; child < child_count; ++child) EXPECT_EQ(0, children[child].finish(lines[child], 240));

    registry.reload();
    for (int child = 0; child < child_count; ++child) {
        SCOPED_TRACE(child);
        int registry_writes = 0;
        int ini_writes = 0;
        for (const std::string& line : lines[child]) {
            EXPECT_NE(line.rfind("failed", 0), 0u) << line;
            if (line.rfind("reg v", 0) == 0) {
                // For "reg v17", position 5 starts the number 17 and position 4 the value name
                // v17.
                int i = std::stoi(line.substr(5));
                typed_value stored = stored_value(format_text("Software\\Shared\\Child%d", child), line.substr(4).c_str());
                EXPECT_EQ(value_of(child, i).type, stored.type) << line;
                EXPECT_EQ(value_of(child, i).bytes, stored.bytes) << line;
                ++registry_writes;
            } else if (line.rfind("ini ", 0) == 0) {
                CString key = line.substr(4).c_str();
                int i = atoi(key.Mid(key.Find('k') + 1));
                // The empty default turns a lost key into a mismatch.
                EXPECT_EQ(format_text("value %d", i), read_private_profile_string("Shared", key, "", ini_file.c_str()));
                ++ini_writes;
            }
        }
        // Without the counts, a child that reported too little would pass, since the loop checks
        // just the lines it finds.
        EXPECT_EQ(writes_per_child, registry_writes);
        EXPECT_EQ((writes_per_child + 2) / 3, ini_writes);
    }
    EXPECT_TRUE(database_is_whole(registry.user_file()));
}

TEST(shared_files, a_writer_killed_mid_write_loses_nothing_it_committed) {
    temp_registry registry;
    child_process writer;
    ASSERT_TRUE(writer.start("endless_registry_writer", {registry.folder}));
    std::set<int> committed;
    std::string line;
    while (committed.size() < 400 && writer.read_line(line, 60)) committed.insert(std::stoi(line.substr(4)));
    // The writer may have stored more than was read here; those extra values are not checked. The
    // set holds the numbers whose write had returned.
    writer.kill_now();
    ASSERT_EQ(400u, committed.size());

    registry.reload();
    EXPECT_TRUE(database_is_whole(registry.user_file()));
    for (int i : committed) {
        typed_value stored = stored_value("Software\\Endless", format_text("v%d", i));
        EXPECT_EQ(value_of(9, i).type, stored.type) << i;
        EXPECT_EQ(value_of(9, i).bytes, stored.bytes) << i;
    }
    // The database is free for the next writer.
    EXPECT_TRUE(WriteProfileInt("Globals", "iafter", 1));
}
