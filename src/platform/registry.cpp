// The registry in SQLite databases, one per hive, and the application profile on top.
#include "platform/registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glib.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app_services.h"
#include "platform/file_reading.h"
#include "platform/file_replace.h"
#include "platform/known_folders.h"
#include "platform/registry_text.h"

// An open key: its hive and the names leading to it, looked up again on every use, so
// a key that another process deletes and creates again stays reachable.
struct HKEY__ {
    // 0 for the current user, 1 for the local machine; the index into hive_names and stores.
    int hive = 0;
    // An empty path stands for the hive itself.
    std::vector<CString> path;
    // The rights asked for at opening; the value functions check them on each call.
    REGSAM access = 0;
};

namespace {

const char* const hive_names[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
// A writer waits this long for another process's change to end.
constexpr int busy_timeout_ms = 30000;

// Top-level keys have parent 0, which no row uses as its id. The folded name makes a key or value
// unique among its siblings, while name keeps the spelling it was first written with.
const char* const schema =
    "CREATE TABLE registry_keys (id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL,"
    " folded TEXT NOT NULL, UNIQUE (parent, folded));"
    "CREATE TABLE registry_values (key INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY (key, folded)) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

// The state of one hive in this process. Once tried is set, the outcome stands: either db is open
// or damaged is set, until set_registry_folder resets both.
struct hive_store {
    sqlite3* db = nullptr;
    bool tried = false;
    bool damaged = false;
};

hive_store stores[2];
CString folder_override;

// The predefined handles are recognised by value and must be ruled out before a handle is
// dereferenced or deleted.
int hive_index(HKEY key) {
    if (key == HKEY_CURRENT_USER) return 0;
    if (key == HKEY_LOCAL_MACHINE) return 1;
    return -1;
}

// The override wins over the environment variable, and that over the built-in folders. With either
// of the first two, both hives share one folder and differ only in their file names.
CString hive_folder(int index) {
    CString folder = folder_override;
    if (folder.IsEmpty()) {
        const char* from_environment = getenv("QUIMBELORN_REGISTRY_DIR");
        if (from_environment && *from_environment) folder = from_environment;
    }
    if (!folder.IsEmpty()) return folder;
    return index == 0 ? xdg_config_home() + "/Quimbelorn/registry" : CString("/etc/quimbelorn");
}

CString hive_path(int index) { return hive_folder(index) + "/" + hive_names[index] + ".db"; }
CString hive_text_path(int index) { return hive_folder(index) + "/" + hive_names[index] + ".txt"; }

// Names compare by Unicode case folding; bytes that are not UTF-8 fold as ASCII.
std::string folded(const CString& name) {
    // "Software" and "SOFTWARE" both fold to "software" and so name the same key.
    const char* text = name.c_str();
    if (g_utf8_validate(text, name.GetLength(), nullptr)) {
        gchar* fold = g_utf8_casefold(text, name.GetLength());
        std::string result = fold;
        g_free(fold);
        return result;
    }
    std::string result = name.str();
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return result;
}

std::vector<CString> split_key_path(const char* path) {
    std::vector<CString> names;
    CString text = path ? path : "";
    int pos = 0;
    while (pos >= 0) {
        // Empty pieces are dropped, so doubled, leading and trailing backslashes do no harm:
        // "\Software\\Tools\" gives Software and Tools.
        CString name = text.Tokenize("\\", pos);
        if (!name.IsEmpty()) names.push_back(name);
    }
    return names;
}

// One prepared statement, finalised when it goes out of scope.
class statement {
public:
    // A failed prepare leaves handle_ null; step then answers SQLITE_ERROR, so callers need to
    // check only the result of step.
    statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle_, nullptr); }
    ~statement() { sqlite3_finalize(handle_); }
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;

    statement& bind(int index, sqlite3_int64 value) {
        sqlite3_bind_int64(handle_, index, value);
        return *this;
    }
    statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as the result of
        // folded may be gone before step runs.
        sqlite3_bind_text(handle_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    statement& bind_blob(int index, const void* data, int size) {
        // A null pointer would bind SQL NULL, which the data column refuses; an empty value
        // therefore binds an empty string of length 0.
        sqlite3_bind_blob(handle_, index, size ? data : "", size, SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return handle_ ? sqlite3_step(handle_) : SQLITE_ERROR; }
    sqlite3_int64 integer(int column) const { return sqlite3_column_int64(handle_, column); }
    std::string blob(int column) const {
        // The bytes belong to SQLite and last only until the next step or the finalising, so they
        // are copied out. The pointer is fetched before the length, the order SQLite asks for.
        const void* data = sqlite3_column_blob(handle_, column);
        return std::string(static_cast<const char*>(data), size_t(sqlite3_column_bytes(handle_, column)));
    }

private:
    sqlite3_stmt* handle_ = nullptr;
};

// Extended result codes keep the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
bool is_damage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

void report_damage(int index, const char* reason) {
    hive_store& store = stores[index];
    if (store.damaged) return;
    // Besides silencing later reports, this makes hive_database answer null from now on, even when
    // the damage shows up only after a successful opening.
    store.damaged = true;
    platform_report_error(format_text("The registry database cannot be read (%s); it is left unchanged: %s", reason,
                                      hive_path(index).c_str()));
}

// Turns an SQLite result into a registry result; damage is reported once.
LONG registry_result(int index, int code) {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return ERROR_SUCCESS;
    if (is_damage(code)) {
        report_damage(index, sqlite3_errstr(code));
        return ERROR_REGISTRY_CORRUPT;
    }
    // Everything else, such as a full disk or a lock still held after the busy timeout, becomes a
    // write fault.
    return ERROR_WRITE_FAULT;
}

// Finds or (with create) makes the key below parent; 0 when it is missing (the hive's
// root is 0 and never a child), -1 on a database error in *code.
sqlite3_int64 child_key(sqlite3* db, sqlite3_int64 parent, const CString& name, bool create, bool* created,
                        int* code) {
    // Looks the name up by its folded form and inserts it only when the search ended without a
    // row. Callers that create do so inside a transaction, so no other process can add the same
    // name between the two steps.
    std::string fold = folded(name);
    statement find(db, "SELECT id FROM registry_keys WHERE parent = ? AND folded = ?");
    int result = find.bind(1, parent).bind(2, fold).step();
    if (result == SQLITE_ROW) return find.integer(0);
    if (result != SQLITE_DONE || !create) {
        *code = result;
        // Ending without a row is no error: the key is missing, and *code says SQLITE_DONE.
        return result == SQLITE_DONE ? 0 : -1;
    }
    statement insert(db, "INSERT INTO registry_keys (parent, name, folded) VALUES (?, ?, ?)");
    result = insert.bind(1, parent).bind(2, name.str()).bind(3, fold).step();
    if (result != SQLITE_DONE) {
        *code = result;
        return -1;
    }
    // Set but never cleared here, so after a walk over several names it tells whether at least one
    // of them was new.
    if (created) *created = true;
    // The id column is the table's rowid, so the last inserted rowid is the new key's id.
    return sqlite3_last_insert_rowid(db);
}

// The key of a path, 0 for the hive itself; -1 when it is missing or on an error (*code).
sqlite3_int64 find_key(sqlite3* db, const std::vector<CString>& path, int* code) {
    // Walks down from the root 0, taking each id found as the parent of the next name. After a
    // miss *code is still SQLITE_DONE, which is how existing_key tells a missing key from a failed
    // query.
    sqlite3_int64 key = 0;
    *code = SQLITE_DONE;
    for (const CString& name : path) {
        key = child_key(db, key, name, false, nullptr, code);
        if (key <= 0) return -1;
    }
    return key;
}

bool exec(sqlite3* db, const char* sql, int* code = nullptr) {
    // sqlite3_exec runs all statements in the text and stops at the first that fails, so the whole
    // schema goes through one call.
    int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code) *code = result;
    return result == SQLITE_OK;
}

// A fresh hive holds the keys every system has, so that writes below them can open them.
bool add_standard_keys(sqlite3* db, int index) {
    // Indexed by hive: the first list is the current user's, the second the local machine's.
    static const std::vector<const char*> standard_keys[] = {{"Software"}, {"SOFTWARE", "SYSTEM"}};
    int code = 0;
    for (const char* name : standard_keys[index])
        if (child_key(db, 0, name, true, nullptr, &code) < 0) return false;
    return true;
}

// Copies the text file of earlier versions into the new database; its damaged lines are
// reported and skipped.
bool import_text_file(sqlite3* db, int index) {
    CString text_path = hive_text_path(index);
    FILE* file = open_file_to_read(text_path);
    // Having no text file to take over is the normal case and counts as success.
    if (!file) return true;
    std::string content;
    char buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, count);
    bool read = !ferror(file);
    fclose(file);
    // A half-read file must not pass for the whole: failing here keeps the new database from being
    // put in place.
    if (!read) return false;
    registry_text text = parse_registry_text(content.data(), content.size());
    int code = 0;
    // Makes every missing level of a path and returns the last key's id. An empty path gives 0, so
    // values may lie directly in the hive.
    auto make_key = [&](const CString& key_path) {
        sqlite3_int64 key = 0;
        for (const CString& name : split_key_path(key_path))
            if ((key = child_key(db, key, name, true, nullptr, &code)) < 0) return key;
        return key;
    };
    // Keys are made separately from values, so that a key without values is taken over too.
    for (const CString& key_path : text.key_paths)
        if (make_key(key_path) < 0) return false;
    for (const registry_text_value& value : text.values) {
        sqlite3_int64 key = make_key(value.key_path);
        if (key < 0) return false;
        // When the text holds the same value twice, the later one wins.
        statement set(db, "INSERT OR REPLACE INTO registry_values (key, name, folded, type, data) VALUES (?, ?, ?, ?, ?)");
        if (set.bind(1, key)
                .bind(2, value.name.str())
                .bind(3, folded(value.name))
                .bind(4, sqlite3_int64(value.type))
                .bind_blob(5, value.data.data(), int(value.data.size()))
                .step() != SQLITE_DONE)
            return false;
    }
    // Bad lines are reported but do not fail the import, so the database is still put in place.
    if (text.bad_lines)
        platform_report_error(format_text("The registry file %s is damaged at line %d (%d lines could not be read); "
                                          "its other values were taken over into %s, and the file is kept as it was.",
                                          text_path.c_str(), text.first_bad_line, text.bad_lines,
                                          hive_path(index).c_str()));
    return true;
}

// Builds a complete database under a temporary name and moves it into place unless
// another process was quicker; the hive's file is therefore always whole.
void create_database(int index) {
    CString path = hive_path(index);
    if (!make_parent_folders(path)) return;
    // The process id keeps two processes that build at the same time out of each other's file.
    CString temporary = format_text("%s.%d.new", path.c_str(), int(getpid()));
    // Clears what a crashed process with the same id may have left behind.
    unlink(temporary);
    // The file is made here with mode 0600 and then opened without SQLITE_OPEN_CREATE, so its
    // permissions are set by this call and not by SQLite.
    int descriptor = create_new_file(temporary, 0600);
    if (descriptor < 0) return;
    close(descriptor);
    sqlite3* db = nullptr;
    // The chain stops at the first failure. Schema, standard keys and import share one
    // transaction; the switch to WAL follows the commit because SQLite cannot change to it inside
    // a transaction.
    bool built = sqlite3_open_v2(temporary, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK &&
                 exec(db, "BEGIN") && exec(db, schema) && add_standard_keys(db, index) && import_text_file(db, index) &&
                 exec(db, "COMMIT") && exec(db, "PRAGMA journal_mode = WAL");
    // The close comes first in the expression so that it also runs after a failed build. Closing
    // the last connection folds the log into the database file, so the one file linked below is
    // complete.
    built = sqlite3_close(db) == SQLITE_OK && built;
    // A link fails when the file is there already: the first process's database stays.
    if (built && link(temporary, path) == 0) sync_folder_of(path);
    // Removes only the temporary name; after a successful link the data lives on under the real
    // one.
    unlink(temporary);
}

// The hive's database, opened on first use; null when the hive has none or it is damaged.
sqlite3* hive_database(int index) {
    hive_store& store = stores[index];
    // The file is checked only on the first successful try; later calls answer from the store.
    if (store.tried) return store.damaged ? nullptr : store.db;
    CString path = hive_path(index);
    if (access(path, F_OK) != 0) create_database(index);
    // A hive nobody may create (the machine's, say) is empty; one that could not be made
    // (a full disk) is tried again at its next use.
    if (access(path, F_OK) != 0) return nullptr;
    store.tried = true;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that vanished since the check above gives an error, not
    // an empty database.
    int code = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, busy_timeout_ms);
        // Opening alone hardly reads the file; this check is what finds a foreign or broken one. A
        // sound database answers with a single row, "ok".
        statement check(db, "PRAGMA quick_check");
        code = check.step();
        if (code == SQLITE_ROW && check.blob(0) != "ok") code = SQLITE_CORRUPT;
        statement tables(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('registry_keys', 'registry_values')");
        // A valid SQLite file without both tables is not a hive, so it is refused as well.
        if (code == SQLITE_ROW && (tables.step() != SQLITE_ROW || tables.integer(0) != 2)) code = SQLITE_NOTADB;
        if (code == SQLITE_ROW) code = SQLITE_OK;
    }
    if (code != SQLITE_OK) {
        // Both statements were finalised at the end of the block above; sqlite3_close refuses a
        // connection that still has open ones. The handle has to be closed even when the opening
        // failed.
        sqlite3_close(db);
        report_damage(index, sqlite3_errstr(code));
        return nullptr;
    }
    // In WAL mode a commit is safe from a crash of any process once it returns; the
    // log is synced at checkpoints, so a loss of power can take back only the last
    // changes, never damage the database.
    exec(db, "PRAGMA journal_mode = WAL");
    exec(db, "PRAGMA synchronous = NORMAL");
    store.db = db;
    return db;
}

// Runs one change as one transaction; the change returns ERROR_SUCCESS to commit.
template <typename Change>
LONG change_hive(int index, Change change) {
    sqlite3* db = hive_database(index);
    // A hive without a database is a write fault for a change, whereas the reading functions
    // answer that the key is not found.
    if (!db) return stores[index].damaged ? ERROR_REGISTRY_CORRUPT : ERROR_WRITE_FAULT;
    int code = 0;
    // IMMEDIATE takes the write lock before the change reads anything, so what it finds still
    // holds when it writes. Another writer is waited for up to the busy timeout.
    if (!exec(db, "BEGIN IMMEDIATE", &code)) return registry_result(index, code);
    LONG result = change(db, code);
    if (result == ERROR_SUCCESS && !exec(db, "COMMIT", &code)) result = registry_result(index, code);
    // Also needed after a failed commit, which can leave the transaction open and would make the
    // next BEGIN fail.
    if (result != ERROR_SUCCESS) exec(db, "ROLLBACK");
    return result;
}

// The hive and key path of a handle, or false for a handle that names nothing.
bool handle_target(HKEY key, int& index, std::vector<CString>& path, REGSAM& access) {
    // A predefined handle stands for the hive's root with full access; other handles carry their
    // own path and rights. The path is a copy, so callers may extend it without changing the
    // handle.
    index = hive_index(key);
    if (index >= 0) {
        path.clear();
        access = KEY_ALL_ACCESS;
        return true;
    }
    if (!key) return false;
    index = key->hive;
    path = key->path;
    access = key->access;
    // The index is used on the two-element arrays, so anything but 0 or 1 is refused.
    return index == 0 || index == 1;
}

HKEY new_handle(int index, std::vector<CString> path, REGSAM access) {
    // The caller owns the handle and gives it back through RegCloseKey.
    HKEY handle = new HKEY__;
    handle->hive = index;
    handle->path = std::move(path);
    handle->access = access;
    return handle;
}

// The key a handle and sub-key name, or -1 with the registry error in *error.
sqlite3_int64 existing_key(sqlite3* db, int index, std::vector<CString> path, LONG* error) {
    int code = 0;
    sqlite3_int64 key = find_key(db, path, &code);
    // *error is written only on failure, which is why callers start it at ERROR_SUCCESS.
    if (key < 0) *error = code == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : registry_result(index, code);
    return key;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, const char* sub_key, DWORD, REGSAM access, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int index;
    std::vector<CString> path;
    REGSAM parent_access;
    if (!handle_target(key, index, path, parent_access)) return ERROR_INVALID_HANDLE;
    // A null or empty sub-key adds no names and opens the same key under a new handle. The rights
    // of the parent handle are not consulted.
    for (const CString& name : split_key_path(sub_key)) path.push_back(name);
    sqlite3* db = hive_database(index);
    if (!db) return stores[index].damaged ? ERROR_REGISTRY_CORRUPT : ERROR_FILE_NOT_FOUND;
    LONG error = ERROR_SUCCESS;
    // The id found is not kept: the handle stores names only, and each use looks them up again.
    if (existing_key(db, index, path, &error) < 0) return error;
    *result = new_handle(index, std::move(path), access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, const char* sub_key, DWORD, char*, DWORD, REGSAM access, void*, HKEY* result,
                    DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int index;
    std::vector<CString> path;
    REGSAM parent_access;
    if (!handle_target(key, index, path, parent_access)) return ERROR_INVALID_HANDLE;
    std::vector<CString> names = split_key_path(sub_key);
    bool created = false;
    // All missing levels are made in one transaction, so a failure halfway leaves none of them
    // behind.
    LONG outcome = change_hive(index, [&](sqlite3* db, int& code) -> LONG {
        LONG error = ERROR_SUCCESS;
        // The key of the handle itself must still exist; only the levels below it are created.
        sqlite3_int64 current = existing_key(db, index, path, &error);
        if (current < 0) return error;
        for (const CString& name : names)
            if ((current = child_key(db, current, name, true, &created, &code)) < 0)
                return registry_result(index, code);
        return ERROR_SUCCESS;
    });
    if (outcome != ERROR_SUCCESS) return outcome;
    // The path is extended only now, because the change above uses it as the starting key.
    for (const CString& name : names) path.push_back(name);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = new_handle(index, std::move(path), access);
    return ERROR_SUCCESS;
}

// Works in the usual two calls: without a buffer it reports the size, with one it copies the
// bytes. The type is filled in even when the buffer turns out too small.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    int index;
    std::vector<CString> path;
    REGSAM access;
    if (!handle_target(key, index, path, access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    sqlite3* db = hive_database(index);
    if (!db) return stores[index].damaged ? ERROR_REGISTRY_CORRUPT : ERROR_FILE_NOT_FOUND;
    LONG error = ERROR_SUCCESS;
    sqlite3_int64 target = existing_key(db, index, path, &error);
    if (target < 0) return error;
    statement query(db, "SELECT type, data FROM registry_values WHERE key = ? AND folded = ?");
    // A null name means the same as an empty one, the key's unnamed value.
    int code = query.bind(1, target).bind(2, folded(name ? name : "")).step();
    if (code == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (code != SQLITE_ROW) return registry_result(index, code);
    std::string bytes = query.blob(1);
    if (type) *type = DWORD(query.integer(0));
    DWORD needed = DWORD(bytes.size());
    if (!size) return ERROR_SUCCESS;
    // The caller's room is saved before *size is overwritten. For a 10-byte value and room for 4,
    // *size becomes 10, nothing is copied and the answer is ERROR_MORE_DATA.
    DWORD room = *size;
    *size = needed;
    if (!data) return ERROR_SUCCESS;
    if (room < needed) return ERROR_MORE_DATA;
    memcpy(data, bytes.data(), needed);
    return ERROR_SUCCESS;
}

// Stores type and bytes as given, without checking that they fit together; the profile readers
// below check this when reading. The key must exist, as it is not created here.
LONG RegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    int index;
    std::vector<CString> path;
    REGSAM access;
    if (!handle_target(key, index, path, access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    CString value_name = name ? name : "";
    return change_hive(index, [&](sqlite3* db, int& code) -> LONG {
        LONG error = ERROR_SUCCESS;
        sqlite3_int64 target = existing_key(db, index, path, &error);
        if (target < 0) return error;
        // A value written again keeps the letter case of its first name.
        statement set(db,
                      "INSERT INTO registry_values (key, name, folded, type, data) VALUES (?, ?, ?, ?, ?)"
                      " ON CONFLICT (key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
        code = set.bind(1, target)
                   .bind(2, value_name.str())
                   .bind(3, folded(value_name))
                   .bind(4, sqlite3_int64(type))
                   .bind_blob(5, data, int(size))
                   .step();
        return registry_result(index, code);
    });
}

LONG RegDeleteValue(HKEY key, const char* name) {
    int index;
    std::vector<CString> path;
    REGSAM access;
    if (!handle_target(key, index, path, access)) return ERROR_INVALID_HANDLE;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return change_hive(index, [&](sqlite3* db, int& code) -> LONG {
        LONG error = ERROR_SUCCESS;
        sqlite3_int64 target = existing_key(db, index, path, &error);
        if (target < 0) return error;
        statement remove(db, "DELETE FROM registry_values WHERE key = ? AND folded = ?");
        code = remove.bind(1, target).bind(2, folded(name ? name : "")).step();
        if (code != SQLITE_DONE) return registry_result(index, code);
        // The DELETE succeeds even when nothing matched, so the number of changed rows decides
        // whether the value existed.
        return sqlite3_changes(db) ? ERROR_SUCCESS : LONG(ERROR_FILE_NOT_FOUND);
    });
}

LONG RegDeleteKey(HKEY key, const char* sub_key) {
    int index;
    std::vector<CString> path;
    REGSAM access;
    if (!handle_target(key, index, path, access)) return ERROR_INVALID_HANDLE;
    std::vector<CString> names = split_key_path(sub_key);
    // Without a name the target would be the handle's own key, or the hive itself.
    if (names.empty()) return ERROR_INVALID_PARAMETER;
    for (const CString& name : names) path.push_back(name);
    return change_hive(index, [&](sqlite3* db, int& code) -> LONG {
        LONG error = ERROR_SUCCESS;
        sqlite3_int64 target = existing_key(db, index, path, &error);
        if (target < 0) return error;
        statement children(db, "SELECT count(*) FROM registry_keys WHERE parent = ?");
        code = children.bind(1, target).step();
        if (code != SQLITE_ROW) return registry_result(index, code);
        if (children.integer(0) > 0) return LONG(ERROR_ACCESS_DENIED);  // only a key without sub-keys goes
        // The schema has no cascade, so the values are deleted explicitly. SQLite may give the id
        // of a deleted key to a new one, which would then inherit any values left behind.
        statement values(db, "DELETE FROM registry_values WHERE key = ?");
        statement remove(db, "DELETE FROM registry_keys WHERE id = ?");
        if ((code = values.bind(1, target).step()) != SQLITE_DONE || (code = remove.bind(1, target).step()) != SQLITE_DONE)
            return registry_result(index, code);
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key) {
    // Predefined handles are not allocated, so closing them does nothing and they stay usable.
    if (hive_index(key) >= 0) return ERROR_SUCCESS;
    if (!key) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

// Closes both databases and forgets their state, damage included, so the next use opens the hives
// in the new folder. Open key handles stay valid, since they hold only a hive and names. A null
// folder lifts the override.
void set_registry_folder(const char* folder) {
    folder_override = folder ? folder : "";
    for (hive_store& store : stores) {
        sqlite3_close(store.db);
        store = hive_store();
    }
}

// Only works out the path; it neither opens nor creates the database. Handles other than the two
// predefined ones give an empty path.
CString registry_file_path(HKEY hive_key) {
    int index = hive_index(hive_key);
    return index < 0 ? CString() : hive_path(index);
}

CString registry_text_file_path(HKEY hive_key) {
    int index = hive_index(hive_key);
    return index < 0 ? CString() : hive_text_path(index);
}

namespace {

// The section's key path below HKEY_CURRENT_USER, or empty while the application has
// no registry key.
CString profile_section_path(const char* section) {
    CString key = platform_profile_key();
    if (key.IsEmpty()) return "";
    // A null section leaves a trailing backslash, which split_key_path drops, so the value then
    // belongs to the application's own key.
    return key + "\\" + (section ? section : "");
}

// Reads one profile value; false when it is missing.
bool read_profile_value(const char* section, const char* entry, DWORD& type, std::string& data) {
    CString path = profile_section_path(section);
    HKEY key = nullptr;
    if (path.IsEmpty() || RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    // The first call asks only for the size. If another process makes the value longer before the
    // second call, that one fails and the value counts as missing.
    LONG result = RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size);
    if (result == ERROR_SUCCESS) {
        data.assign(size, '\0');
        result = RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size);
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool write_profile_value(const char* section, const char* entry, DWORD type, const void* data, UINT bytes) {
    // Creates the section's key when it is missing, so a first write needs no preparation. Without
    // an application key nothing is written and the answer is false.
    CString path = profile_section_path(section);
    HKEY key = nullptr;
    if (path.IsEmpty() ||
        RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE | KEY_READ, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
        return false;
    LONG result = RegSetValueEx(key, entry, 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

}  // namespace

int GetProfileInt(const char* section, const char* entry, int default_value) {
    DWORD type = REG_NONE;
    std::string data;
    // A value of another type or length counts as missing, so the caller gets the default and not
    // a misread number.
    if (!read_profile_value(section, entry, type, data) || type != REG_DWORD || data.size() != 4) return default_value;
    int value;
    memcpy(&value, data.data(), 4);
    return value;
}

CString GetProfileString(const char* section, const char* entry, const char* default_value) {
    DWORD type = REG_NONE;
    std::string data;
    if (!read_profile_value(section, entry, type, data) || type != REG_SZ) return default_value ? default_value : "";
    // Stops at the first null byte, or at the stored size if there is none: the four bytes of
    // "abc" with its terminator give a length of 3.
    return CString(data.c_str(), int(strnlen(data.c_str(), data.size())));
}

bool GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) {
    // Emptied first, so a failed read does not leave the caller's old bytes in place.
    data.clear();
    DWORD type = REG_NONE;
    std::string bytes;
    if (!read_profile_value(section, entry, type, bytes) || type != REG_BINARY) return false;
    data.assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteProfileInt(const char* section, const char* entry, int value) {
    return write_profile_value(section, entry, REG_DWORD, &value, 4);
}

bool WriteProfileString(const char* section, const char* entry, const char* value) {
    const char* text = value ? value : "";
    // The terminator is stored with the text, so "abc" takes 4 bytes and an empty string 1.
    return write_profile_value(section, entry, REG_SZ, text, UINT(strlen(text) + 1));
}

bool WriteProfileBinary(const char* section, const char* entry, const void* data, UINT bytes) {
    // A null pointer with a nonzero length is refused by RegSetValueEx, and this then answers
    // false.
    return write_profile_value(section, entry, REG_BINARY, data, bytes);
}
