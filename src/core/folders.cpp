/*
 * Finds, creates and lists the folders the program works with, on a file system where letter case
 * matters although the given paths may not respect it. Paths are first normalized to forward
 * slashes, then matched against the names on disk, and only then used or created. The folder
 * getters build on each other: documents or configuration folder first, then the product's
 * subfolder. When a preferred place fails, most steps report it through TRACE and go on with a
 * fallback path. Directory reading takes a complete sorted snapshot, which cl_dir then hands out
 * one entry at a time.
 */
#include "core/folders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bridge/skp_dll_app.h"
#include "core/application_data.h"
#include "core/registry_values.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/known_folders.h"
#include "platform/utf8_text.h"

namespace {

// The folder, made when missing, under the name it has on disk.
CString created(const CString& folder) {
    // A failure to create is not reported here; the caller still gets the path.
    make_directory_path(folder);
    return find_path_any_case(folder);
}

// Adds the product's subfolder; without a registry key name the folder itself is used.
CString with_key(const CString& folder) {
    CString key = get_application_data().registry_key_name;
    return key.IsEmpty() ? folder : folder + "/" + key;
}

// The path less one trailing separator (the root stays "/").
CString without_trailing_separator(const char* path) {
    CString text = path;
    if (text.GetLength() > 1 && (text.Right(1) == "/" || text.Right(1) == "\\")) text = text.Left(text.GetLength() - 1);
    return text;
}

// Follows symbolic links. The trailing separator is dropped first because stat rejects a regular
// file's name with a slash after it.
bool stat_any_case(const char* path, struct stat& info) {
    return stat(find_path_any_case(without_trailing_separator(path)), &info) == 0;
}

// A temporary folder may only be used when it is a real folder of this user that no
// one else can write to: definition files read back from it can run Ruby.
bool is_private_folder(const CString& folder) {
    struct stat info {};
    // lstat looks at the link itself, so a symbolic link fails the directory test even when its
    // target is a folder. Mode 0755 passes, since others may read; 0775 fails on the group's write
    // bit.
    return lstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The entry of the folder that matches the name without regard to letter case; the
// smallest such name in byte order, so the choice is stable. Empty when none does.
CString match_entry_any_case(const CString& folder, const CString& name) {
    DIR* dir = opendir(folder.IsEmpty() ? "." : folder.c_str());
    if (!dir) return CString();
    CString match;
    while (dirent* entry = readdir(dir)) {
        // With both "README" and "Readme" present, "readme" gives "README", because 'E' sorts
        // before 'e'.
        if (utf8_compare_no_case(entry->d_name, name) == 0 && (match.IsEmpty() || strcmp(entry->d_name, match) < 0))
            match = entry->d_name;
    }
    closedir(dir);
    return match;
}

}  // namespace

// Tries the desktop setting, then the registry value, and last the temporary directory, so callers
// get a path in any case.
CString get_my_documents_folder() {
    CString folder = xdg_documents_folder();
    if (folder.IsEmpty() || !make_directory_path(folder)) {
        folder = get_string_from_registry(
            "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\Personal", "");
        normalize_path(folder);
    }
    if (!folder.IsEmpty() && make_directory_path(folder)) return find_path_any_case(folder);
    // The error is shown once per run, although many getters come through here.
    static bool reported = false;
    if (!reported) {
        reported = true;
        TRACE(TRACE_ERROR, "Cannot determine My Documents folder. Please contact your vendor with this error.");
    }
    CString temporary = get_temporary_directory();
    // get_temporary_directory() ends its result with a slash on every path, and that slash is cut
    // off here.
    return temporary.Left(temporary.GetLength() - 1);
}

CString get_user_folder() { return created(with_key(get_my_documents_folder())); }
CString get_kvs_user_folder() { return created(get_my_documents_folder() + "/KVS"); }
// The parent is created and resolved to its name on disk before the product's subfolder is added.
CString get_user_app_data_folder() { return created(with_key(created(xdg_config_home()))); }
CString get_log_folder() { return created(with_key(created(xdg_data_home()))); }

CString get_user_file_path(const CString& folder, const CString& file) {
    // Avoids a double slash when no subfolder is given: "Lists" and "a.txt" give "/Lists/a.txt"
    // after the user folder, an empty folder just "/a.txt".
    return get_user_folder() + (folder.IsEmpty() ? CString("/") : "/" + folder + "/") + file;
}

CString get_project_folder() {
    CString folder = get_global_variables().get_global_String("scomm_project_folder");
    normalize_path(folder);
    folder = without_trailing_separator(folder);
    if (folder.IsEmpty()) folder = get_user_app_data_folder();
    // Creates the last level only. If the parent is missing too, the path is returned although it
    // does not exist.
    if (!is_directory(folder)) mkdir(find_path_any_case(folder), 0777);
    return find_path_any_case(folder);
}

CString get_report_folder() {
    CString folder = get_global_variables().get_global_int("icomm_save_reports_to") == 1
                         ? get_project_folder() + "/Reports"
                         : get_my_documents_folder();
    // An empty result means the folder could not be made; make_folder has already reported it.
    return make_folder(folder, "Reports") ? find_path_any_case(folder) : CString();
}

// Returns a folder ending in a slash. The first choice carries the user id in its name, so users
// sharing one parent do not collide.
CString get_temporary_directory() {
    CString parent = temporary_parent_folder();
    CString folder = format_text("%s/quimbelorn-%d", parent.c_str(), int(geteuid()));
    normalize_path(folder);
    struct stat info {};
    if (lstat(folder, &info) != 0) {
        make_directory_path(parent);
        mkdir(folder, 0700);
    }
    // Checked after the creation attempt whatever its outcome, so a folder that another process
    // made in the meantime is tested as well.
    if (is_private_folder(folder)) return folder + "/";

    // Someone else's folder, or one that others can write to: use a fresh private
    // folder for the rest of this load instead.
    static CString fallback_parent;
    // Remembered so that later calls use the same folder instead of making a new one each time. It
    // counts only for the parent it was made under and is tested again on each use.
    static CString fallback;
    if (fallback_parent == parent && is_private_folder(fallback)) return fallback + "/";
    if (lstat(folder, &info) == 0)
        TRACE(TRACE_ERROR, "Cannot use temporary folder: %s\n\nIt is not private to this user.", folder.c_str());
    else
        TRACE(TRACE_ERROR, "Cannot create temporary folder: %s", folder.c_str());
    // mkdtemp replaces the six X characters in place and creates the folder for this user alone,
    // hence the writable buffer.
    CString pattern = folder + "-XXXXXX";
    if (mkdtemp(pattern.GetBuffer())) {
        pattern.ReleaseBuffer();
        fallback_parent = parent;
        fallback = pattern;
        return fallback + "/";
    }
    TRACE(TRACE_ERROR, "Cannot create temporary folder: %s", parent.c_str());
    return get_log_folder() + "/";
}

// A missing folder is reported, but the path is still returned.
CString get_program_files() {
    CString folder = program_files_setting();
    if (!is_directory(folder)) TRACE(TRACE_ERROR, "Cannot find Program Files");
    return folder;
}

// A location recorded in the registry wins over the default path under the program files folder.
CString get_install_target_dir(const char* company, const char* product) {
    CString folder = get_string_from_registry(format_text("HKEY_LOCAL_MACHINE\\Software\\%s\\%s_location", company, product), "");
    normalize_path(folder);
    return folder.IsEmpty() ? get_program_files() + "/" + company + "/" + product : folder;
}

CString get_module_folder() { return library_file_folder(); }

CString cut_engine_folder(const char* module_folder) {
    CString folder = module_folder;
    int slash = folder.ReverseFind('/');
    // The slash is kept in the compared part, so a whole folder name has to match: "/x/Bin_Ts3" is
    // cut to "/x", while "/x/my_bin_Ts3" stays.
    CString last = slash >= 0 ? folder.Mid(slash) : CString();
    if (last.CompareNoCase("/bin_Kwo") == 0 || last.CompareNoCase("/bin_Ts3") == 0) folder = folder.Left(slash);
    return folder;
}

// An explicit setting comes first, then the folder of the loaded library without its engine
// subfolder, and last the location recorded at installation.
CString get_install_folder() {
    CString root = install_root_setting();
    if (!root.IsEmpty()) return root;
    CString folder = get_module_folder();
    if (!folder.IsEmpty()) return cut_engine_folder(folder);
    const cl_application_data& identity = get_application_data();
    folder = get_install_target_dir(identity.vendor, identity.registry_key_name);
    return without_trailing_separator(folder);
}

CString get_application_folder() {
    CString folder = get_skp_dll_app().application_folder;
    normalize_path(folder);
    if (folder.IsEmpty()) folder = get_module_folder() + "/" + get_application_data().application_folder_name;
    CString appl = without_trailing_separator(folder) + "/appl";
    // Asked quietly because the messages below do the reporting. The folder is returned even when
    // "appl" is missing.
    if (!does_file_exist(appl, "Application appl folder", true)) {
        TRACE(TRACE_INFO, "Application appl folder not found: %s", appl.c_str());
        TRACE(TRACE_ERROR, "Application appl folder not found: %s", appl.c_str());
    }
    return folder;
}

// True for folders as well as files. The read-only trace is sent even when quiet is set; quiet
// only silences the message about a missing path.
bool does_file_exist(const char* path, const char* label, bool quiet) {
    struct stat info {};
    if (stat_any_case(path, info)) {
        if (!S_ISDIR(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
            TRACE(TRACE_DEBUG_ERROR, "(type: %s) Read-Only File in does_file_exist: %s", label, path);
        return true;
    }
    if (!quiet) TRACE(TRACE_ERROR, "%s does not exist: %s", label, path);
    return false;
}

bool is_directory(const char* path) {
    struct stat info {};
    return stat_any_case(path, info) && S_ISDIR(info.st_mode);
}

bool make_folder(const char* path, const char* label) {
    // The result of mkdir is not looked at: the test on the next line decides, so a folder made by
    // someone else in between counts as success. Missing parents are not created here.
    if (!is_directory(path)) mkdir(find_path_any_case(path), 0777);
    if (is_directory(path)) return true;
    TRACE(TRACE_ERROR, "Cannot create %s folder: %s\n\nMake sure this path is valid, or\n\nContact Korvath Support",
          label, path);
    return false;
}

// Tries the full path first and creates parents only if that fails. For "/a/b/c" with only "/a"
// present, the first try fails, the recursive call makes "/a/b", and the second try succeeds.
bool make_directory_path(const char* path) {
    CString folder = path;
    normalize_path(folder);
    folder.TrimRight("/");
    // A path of slashes alone is trimmed to nothing, so the original text is tested instead.
    if (folder.IsEmpty()) return is_directory(path);
    if (is_directory(folder)) return true;
    // Resolving letter case first makes "docs" reuse an existing "Docs" instead of creating a
    // second folder beside it.
    auto create = [&folder] { return mkdir(find_path_any_case(folder), 0777) == 0 || is_directory(folder); };
    bool made = create();
    int slash = folder.ReverseFind('/');
    // A slash at position 0 or none at all means there is no parent left to make, which ends the
    // recursion.
    if (!made && slash > 0) {
        make_directory_path(folder.Left(slash));
        made = create();
    }
    return made;
}

void normalize_path(CString& path) {
    path.Replace('\\', '/');
    if (path.GetLength() < 2) return;
    // The first character is left out of the collapsing, so a leading double slash survives:
    // "//srv//a" becomes "//srv/a".
    CString rest = path.Mid(1);
    // One pass only halves a run of slashes, so it repeats until nothing is replaced.
    while (rest.Replace("//", "/") > 0) {
    }
    path = path.Left(1) + rest;
}

// Walks the path part by part and swaps each for the spelling found on disk. With "/home/Docs"
// present, "/Home/DOCS/new.txt" becomes "/home/Docs/new.txt". Missing parts keep their given
// spelling, so the result can also be used to create something.
CString find_path_any_case(const char* path) {
    CString text = path;
    normalize_path(text);
    struct stat info {};
    // lstat accepts a symbolic link whose target is gone, so such a path counts as found.
    if (text.IsEmpty() || lstat(text, &info) == 0) return text;

    int start = 0;
    while (start < text.GetLength() && text[start] == '/') ++start;
    CString found = text.Left(start);
    CString rest = text.Mid(start);
    while (!rest.IsEmpty()) {
        int slash = rest.Find('/');
        CString part = slash >= 0 ? rest.Left(slash) : rest;
        rest = slash >= 0 ? rest.Mid(slash + 1) : CString();
        CString folder = found;
        CString joined = found.IsEmpty() || found.Right(1) == "/" ? found + part : found + "/" + part;
        // An exact name wins over other spellings. The choice is final: no other spelling is tried
        // if a later part is missing below it.
        if (part.IsEmpty() || lstat(joined, &info) == 0) {
            found = joined;
            continue;
        }
        CString match = match_entry_any_case(folder, part);
        // Nothing can exist below a missing part, so the rest is added unchanged.
        if (match.IsEmpty()) return rest.IsEmpty() ? joined : joined + "/" + rest;
        found = folder.IsEmpty() || folder.Right(1) == "/" ? folder + match : folder + "/" + match;
    }
    // Splitting at slashes loses a trailing one, so it is put back.
    return text.Right(1) == "/" && found.Right(1) != "/" ? found + "/" : found;
}

// realpath allocates its result, which is freed here after copying. The text is empty when the
// path cannot be resolved.
CString get_full_file_name(const char* name) {
    char* full = realpath(find_path_any_case(name), nullptr);
    if (!full) return "";
    CString result = full;
    free(full);
    return result;
}

// An existing regular file gives its name as spelled on disk. Otherwise the text is cut after the
// last slash or backslash, or failing those after the first colon, so "C:a.txt" gives "a.txt".
CString get_file_name_from_path(const char* path) {
    CString found = find_path_any_case(path);
    struct stat info {};
    if (stat(found, &info) == 0 && S_ISREG(info.st_mode)) return found.Mid(found.ReverseFind('/') + 1);
    CString text = path;
    int slash = std::max(text.ReverseFind('/'), text.ReverseFind('\\'));
    if (slash >= 0) return text.Mid(slash + 1);
    int colon = text.Find(':');
    return colon > 0 ? text.Mid(colon + 1) : text;
}

CString get_file_extension(const char* path) {
    CString text = path;
    int cut = text.ReverseFind('/');
    if (cut < 0) cut = text.ReverseFind('\\');
    if (cut < 0) cut = text.ReverseFind(':');
    // The folder part is removed first so that a dot in a folder name is not taken for an
    // extension: "dir.x/file" has none, and "a.tar.gz" gives "gz".
    CString name = text.Mid(cut + 1);
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

// Replaces or drops characters that Windows does not allow in names, so A/B: "x"? becomes A-B@
// 'x'. The result can be empty, for instance for "*?".
CString make_file_name_safe(const char* text) {
    CString safe = text;
    for (char c : {'/', '\\', '|', '<', '>'}) safe.Replace(c, '-');
    safe.Replace(':', '@');
    safe.Replace('"', '\'');
    safe.Remove('*');
    safe.Remove('?');
    // Control characters (a line break in a title) never reach a file name.
    CString printable;
    for (int i = 0; i < safe.GetLength(); ++i)
        if ((unsigned char)safe[i] >= 0x20 && safe[i] != 0x7f) printable += safe[i];
    return printable;
}

CString make_file_name_safe_no_commas(const char* text) {
    CString safe = make_file_name_safe(text);
    safe.Replace(',', '-');
    return safe;
}

// Reads the folder into two text blocks, one with the names and one with their lower-case forms,
// and sorts an index over them. Entries hold offsets, not pointers, because the blocks may move
// while they grow. The old content is cleared first, so a failed read leaves the listing empty.
bool folder_listing::read(const char* folder) {
    names_.clear();
    lowers_.clear();
    entries_.clear();
    order_.clear();
    DIR* dir = opendir(folder);
    if (!dir) return false;
    int descriptor = dirfd(dir);
    while (dirent* item = readdir(dir)) {
        const char* name = item->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        bool is_folder = item->d_type == DT_DIR;
        // The entry type says nothing about a link's target, and some file systems report no type
        // at all; fstatat follows the link and settles it.
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            struct stat info {};
            is_folder = fstatat(descriptor, name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        entry added{names_.size(), strlen(name), 0, 0, false, is_folder};
        // The extra byte copies the terminating zero, which the sort needs when it passes names as
        // C strings.
        names_.append(name, added.name_length + 1);
        entries_.push_back(added);
    }
    closedir(dir);
    for (entry& item : entries_) {
        // This view stays valid in the loop because only lowers_ grows here.
        const std::string_view name(names_.data() + item.name, item.name_length);
        item.ascii = ::is_ascii(name);
        item.lower = lowers_.size();
        append_utf8_lower(lowers_, name);
        item.lower_length = lowers_.size() - item.lower;
        lowers_ += '\0';
    }
    // By name letter case aside, then by bytes. Two ASCII names compare as their lower-case
    // forms do.
    auto text = [](const std::string& block, size_t at, size_t length) {
        return std::string_view(block.data() + at, length);
    };
    // Positions are sorted instead of the entries, which stay in reading order.
    order_.resize(entries_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
        const entry& left = entries_[a];
        const entry& right = entries_[b];
        int by_case = left.ascii && right.ascii
                          ? text(lowers_, left.lower, left.lower_length)
                                .compare(text(lowers_, right.lower, right.lower_length))
                          : utf8_compare_no_case(names_.c_str() + left.name, names_.c_str() + right.name);
        // The byte comparison gives names that differ only in case a fixed order: "A" comes before
        // "a".
        return by_case != 0 ? by_case < 0
                            : text(names_, left.name, left.name_length) < text(names_, right.name, right.name_length);
    });
    return true;
}

// The view points into the listing's own block, so it must not be used after the next read() or
// after the listing is gone.
std::string_view folder_listing::name(size_t position) const {
    const entry& item = entry_at(position);
    return std::string_view(names_.data() + item.name, item.name_length);
}

std::string_view folder_listing::lower_name(size_t position) const {
    const entry& item = entry_at(position);
    return std::string_view(lowers_.data() + item.lower, item.lower_length);
}

// Copies the names out, so the entries outlive the listing. On failure the vector is left empty.
bool list_folder(const char* folder, std::vector<folder_entry>& entries) {
    entries.clear();
    folder_listing listing;
    if (!listing.read(folder)) return false;
    entries.reserve(listing.size());
    for (size_t i = 0; i < listing.size(); ++i)
        entries.push_back({CString(listing.name(i).data(), int(listing.name(i).size())), listing.is_folder(i)});
    return true;
}

// Collects the entries with their attributes and sizes at once, so later changes in the folder do
// not show up in read_dir(). Names are not filtered by the pattern; whatever the listing returns
// is kept.
bool cl_dir::open_dir(const char* folder_) {
    close_dir();
    folder = folder_;
    pattern = folder + "/*.*";
    normalize_path(pattern);
    CString found = find_path_any_case(folder);
    std::vector<folder_entry> listed;
    if (!list_folder(found, listed)) return false;
    for (const folder_entry& item : listed) {
        struct stat info {};
        CString item_path = found + "/" + item.name;
        // A link with a missing target fails in stat, so the link itself is described instead.
        if (stat(item_path, &info) != 0) lstat(item_path, &info);
        int item_attributes = 0;
        if (S_ISDIR(info.st_mode)) item_attributes |= attribute_directory;
        else if ((info.st_mode & S_IWUSR) == 0) item_attributes |= attribute_read_only;
        if (item.name[0] == '.') item_attributes |= attribute_hidden;
        // The normal attribute stands alone, for entries that have none of the others.
        if (item_attributes == 0) item_attributes = attribute_normal;
        // Only the low 32 bits are kept, so a file of 5 GiB (5368709120 bytes) gives 1073741824.
        int item_size = S_ISDIR(info.st_mode) ? 0 : int(uint32_t(uint64_t(info.st_size) & 0xffffffffu));
        entries_.push_back({item.name, item_attributes, item_size});
    }
    open_ = true;
    return true;
}

// Copies the next entry into the public fields. At the end it returns false and leaves them
// showing the last entry.
bool cl_dir::read_dir() {
    if (!open_ || next_ >= entries_.size()) return false;
    const entry& current = entries_[next_++];
    name = current.name;
    attributes = current.attributes;
    size = current.size;
    return true;
}

// Also run at the start of open_dir(), so one object can be used for several folders in turn.
void cl_dir::close_dir() {
    entries_.clear();
    next_ = 0;
    open_ = false;
}
