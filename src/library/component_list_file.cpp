#include "library/component_list_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/folders.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/file_replace.h"
#include "platform/utf8_text.h"
#include "reports/quimbelorn_app.h"

namespace {

const char* const level_blank = "   ";
const char* const part_headings[] = {"P/N", "Desc", "Folder", "Name"};

// The last component of a path; either separator counts.
CString last_component(const CString& path) {
    int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(cut + 1);
}

// The number in decimal, right-aligned in a field of the width as "%*d" writes it.
std::string index_field(int number, int width = 0) {
    char digits[16];
    std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    std::string text(digits, written.ptr);
    if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), ' ');
    return text;
}

CString without_extension(const CString& name) {
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

// The absolute path of an existing folder, under its names on disk; links are kept as
// named. Empty when there is no such folder.
CString full_folder_path(const CString& folder) {
    if (!is_directory(folder)) return CString();
    std::error_code ignored;
    std::string full = std::filesystem::absolute(find_path_any_case(folder).str(), ignored).lexically_normal().string();
    while (full.size() > 1 && full.back() == '/') full.pop_back();
    return full;
}

// The name ends in ".skp", letter case aside.
bool is_component_file(std::string_view name) {
    if (name.size() < 4) return false;
    const char* end = name.data() + name.size() - 4;
    return end[0] == '.' && (end[1] | 0x20) == 's' && (end[2] | 0x20) == 'k' && (end[3] | 0x20) == 'p';
}

// The display path of a component file: its folder, its category and its short name. A
// name "prefix_rest" files under the category Prefix as "rest"; a name without an
// underscore (or starting with one) files under a category of one blank.
void build_display_path(std::string& path, const CString& folder, const CString& file_name) {
    const int name_length = file_name.GetLength() - 4;
    const int underscore = file_name.Find('_');
    path = folder.str();
    if (underscore >= 1) {
        path += '/';
        path += utf8_upper_first(file_name.Left(underscore)).str();
        path += '/';
        path.append(file_name.str(), size_t(underscore + 1), size_t(name_length - underscore - 1));
    } else {
        path += "/ /";
        path.append(file_name.str(), 0, size_t(name_length));
    }
}

// Texts kept end to end in blocks that never move: a scan of many files makes few
// allocations, and every text stays where it was put.
class text_store {
public:
    const char* add(std::string_view text) {
        const size_t length = text.size();
        if (blocks_.empty() || used_ + length + 1 > room_) {
            room_ = std::max(block_size, length + 1);
            blocks_.push_back(std::unique_ptr<char[]>(new char[room_]));
            used_ = 0;
        }
        char* place = blocks_.back().get() + used_;
        memcpy(place, text.data(), length);
        place[length] = '\0';
        used_ += length + 1;
        return place;
    }

private:
    static constexpr size_t block_size = size_t(1) << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;
    size_t room_ = 0;
};

// What the scan found: the folders that hold component files, and per file its folder,
// name and sort key. Whatever else a file's row needs follows from these.
struct scan_result {
    struct folder {
        CString path;
        int root;  // index into roots
    };
    // A file's sort key is the lower-case form of "%8d:%s" of the root's index and the
    // display path. It is kept in two pieces: a start that the files of a folder share
    // (or none), and the rest.
    struct file {
        const char* key_rest;
        const char* name;    // with its extension
        uint32_t key_start;  // index into key_starts
        uint32_t folder;     // index into folders
    };
    std::vector<CString> roots;  // the full path of each root, as the file system reports it
    std::vector<folder> folders;
    std::vector<std::string_view> key_starts{std::string_view()};
    std::deque<file> files;
    text_store texts;
    int depth = 0;  // category levels: the most, over all files, below their roots

    // Where the display path below the file's root begins: its category components.
    size_t relative_start(const folder& holder, const std::string& display_path) const {
        return std::min(size_t(roots[size_t(holder.root)].GetLength() + 1), display_path.size());
    }
};

// The files' sort keys, made quick to compare as strcmp compares the whole texts: per
// file the rest of its key, the rank of its start among the distinct starts in sorted
// order, and the last rank whose start begins with its own (those follow it one after
// another). Two starts that differ before either ends decide by their ranks alone.
class file_keys {
public:
    explicit file_keys(const scan_result& found) {
        std::vector<uint32_t> sorted(found.key_starts.size());
        for (uint32_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
        std::sort(sorted.begin(), sorted.end(),
                  [&](uint32_t a, uint32_t b) { return found.key_starts[a] < found.key_starts[b]; });
        std::vector<uint32_t> rank_of(found.key_starts.size());
        for (uint32_t index : sorted) {
            if (ranked_.empty() || ranked_.back() != found.key_starts[index]) ranked_.push_back(found.key_starts[index]);
            rank_of[index] = uint32_t(ranked_.size() - 1);
        }
        std::vector<uint32_t> last_extension(ranked_.size());
        std::vector<uint32_t> open;  // ranks whose start the current one begins with
        for (uint32_t rank = 0; rank < ranked_.size(); ++rank) {
            while (!open.empty() && ranked_[rank].substr(0, ranked_[open.back()].size()) != ranked_[open.back()]) {
                last_extension[open.back()] = rank - 1;
                open.pop_back();
            }
            open.push_back(rank);
        }
        for (uint32_t rank : open) last_extension[rank] = uint32_t(ranked_.size() - 1);
        keys_.reserve(found.files.size());
        for (const scan_result::file& file : found.files) {
            const uint32_t rank = rank_of[file.key_start];
            keys_.push_back({file.key_rest, rank, last_extension[rank]});
        }
    }

    int compare(size_t a, size_t b) const {
        const key& left = keys_[a];
        const key& right = keys_[b];
        if (left.rank == right.rank) return strcmp(left.rest, right.rest);
        if (left.rank < right.rank ? right.rank > left.last_extension : left.rank > right.last_extension)
            return left.rank < right.rank ? -1 : 1;
        // One start begins with the other: the shorter goes on in its rest, against the
        // longer start's remainder.
        const std::string_view start_a = ranked_[left.rank], start_b = ranked_[right.rank];
        if (start_a.size() < start_b.size()) {
            const size_t more = start_b.size() - start_a.size();
            int by_more = strncmp(left.rest, start_b.data() + start_a.size(), more);
            return by_more != 0 ? by_more : strcmp(left.rest + more, right.rest);
        }
        const size_t more = start_a.size() - start_b.size();
        int by_more = strncmp(start_a.data() + start_b.size(), right.rest, more);
        return by_more != 0 ? by_more : strcmp(left.rest, right.rest + more);
    }

private:
    struct key {
        const char* rest;
        uint32_t rank;
        uint32_t last_extension;
    };
    std::vector<std::string_view> ranked_;  // the distinct starts in sorted order
    std::vector<key> keys_;                 // per file
};

// The length of a file name's category prefix: the text before its first underscore,
// 0 for a name without one (or starting with one).
size_t prefix_length(const char* file_name) {
    const char* underscore = strchr(file_name, '_');
    return underscore ? size_t(underscore - file_name) : 0;
}

// Two files of one folder whose names have the same prefix are filed under one category.
bool same_category(const scan_result::file& a, const scan_result::file& b) {
    size_t length = prefix_length(a.name);
    return a.folder == b.folder && prefix_length(b.name) == length && memcmp(a.name, b.name, length) == 0;
}

// Collects the component files below one root in one walk that lists each folder once.
// A folder already seen under this root is not entered again, so a link back up the
// tree cannot recurse without end.
class folder_scan {
public:
    folder_scan(int root, scan_result& result) : root_(root), root_index_(index_field(root, 8) + ":"), result_(result) {}

    void scan(const CString& folder) {
        struct stat info {};
        if (stat(folder, &info) != 0 || !visited_.insert({info.st_dev, info.st_ino}).second) return;
        folder_listing listing;
        if (!listing.read(folder)) return;
        uint32_t folder_index = no_folder;  // given with the folder's first component file
        uint32_t key_start = 0;             // the folder's own start of sort keys, when ASCII
        for (size_t i = 0; i < listing.size(); ++i) {
            const std::string_view name = listing.name(i);
            if (listing.is_folder(i)) {
                scan(folder + "/" + name.data());
            } else if (is_component_file(name)) {
                if (folder_index == no_folder) {
                    folder_index = uint32_t(result_.folders.size());
                    result_.folders.push_back({folder, root_});
                    add_depth(result_.folders.back(), name);
                    if (is_ascii(folder)) key_start = add_key_start(folder);
                }
                const bool by_start = key_start != 0 && listing.is_ascii(i);
                const char* key_rest = by_start ? ascii_key_rest(listing.lower_name(i))
                                                : whole_key(result_.folders[folder_index], name);
                result_.files.push_back({key_rest, result_.texts.add(name), by_start ? key_start : 0, folder_index});
            }
        }
    }

private:
    static constexpr uint32_t no_folder = ~uint32_t(0);

    // The depth of a folder's files below the root. A file name holds no separator: the
    // files of a folder lie equally deep.
    void add_depth(const scan_result::folder& holder, std::string_view file_name) {
        build_display_path(path_, holder.path, file_name.data());
        auto below_root = path_.begin() + long(result_.relative_start(holder, path_));
        result_.depth = std::max(result_.depth, 1 + int(std::count(below_root, path_.end(), '/')));
    }

    // The start of the sort keys of an ASCII folder's ASCII files: the root's index and
    // the folder, lower-cased, and a separator.
    uint32_t add_key_start(const CString& folder) {
        key_.assign(root_index_);
        append_utf8_lower(key_, folder.str());
        key_ += '/';
        result_.key_starts.push_back(result_.texts.add(key_));
        return uint32_t(result_.key_starts.size() - 1);
    }

    // The rest of such a file's sort key, straight from the name's lower-case form: the
    // category is the part before the first underscore, and upper-casing that part's first
    // letter changes nothing once lower-cased again.
    const char* ascii_key_rest(std::string_view lower_name) {
        const std::string_view stem = lower_name.substr(0, lower_name.size() - 4);
        const size_t underscore = stem.find('_');
        key_.clear();
        if (underscore != std::string_view::npos && underscore >= 1)
            key_.append(stem.substr(0, underscore)).append("/").append(stem.substr(underscore + 1));
        else
            key_.append(" /").append(stem);
        return result_.texts.add(key_);
    }

    // The whole sort key of any other file.
    const char* whole_key(const scan_result::folder& holder, std::string_view file_name) {
        build_display_path(path_, holder.path, file_name.data());
        const std::string key = root_index_ + path_;
        key_.clear();
        append_utf8_lower(key_, key);
        return result_.texts.add(key_);
    }

    int root_;
    std::string root_index_;  // how the sort keys of the root's files begin
    scan_result& result_;
    std::string path_, key_;  // room kept from file to file
    std::set<std::pair<dev_t, ino_t>> visited_;
};

std::string level_fields(int count) {
    static const std::string field = csv_field_text(level_blank).str() + ",";
    std::string fields;
    for (int i = 0; i < count; ++i) fields += field;
    return fields;
}

// The folders the scan starts from, and the folder the Folder fields are relative to.
struct scan_roots {
    std::vector<CString> roots;
    CString relative_base;
};

scan_roots find_scan_roots() {
    cl_global_variable_array& store = get_global_variables();
    const CString& component_folder = get_quimbelorn_app().component_data.component_folder;
    scan_roots found;
    CString selection = store.get_global_String("skvreports_selection_folder");
    if (!selection.IsEmpty()) {
        CString in_project = store.get_global_String("skvreports_project_full_path") + "/" + selection;
        if (does_file_exist(selection, "Quimbelorn folder", true))
            found.roots.push_back(selection);
        else if (does_file_exist(in_project, "Quimbelorn folder", true))
            found.roots.push_back(in_project);
        else
            found.roots.push_back(component_folder + "/" + selection);
    }
    bool use_components = store.get_global_bool("bkvreports_use_sketchup_components");
    TRACE(TRACE_INFO, "bkvreports_use_sketchup_components: %d skvreports_selection_folder: %s", int(use_components),
          selection.c_str());
    if (use_components) {
        found.roots.push_back(component_folder);
        CString full = full_folder_path(component_folder);
        found.relative_base = full.IsEmpty() ? component_folder : full;
    }
    return found;
}

// The Folder field: relative to the base when the folder lies inside it.
const char* folder_field(const CString& folder, const CString& relative_base) {
    int length = relative_base.GetLength();
    if (length == 0 || folder.str().compare(0, size_t(length), relative_base.str()) != 0) return folder;
    if (folder.GetLength() == length) return "";
    return folder[length] == '/' ? folder.c_str() + length + 1 : folder.c_str();
}

// Appends a field that write(text) appends as it is: kept when it is plain, else taken
// back and appended quoted.
template <class write_type>
void append_field_in_place(std::string& text, write_type write) {
    const size_t start = text.size();
    write(text);
    if (is_plain_csv_field(std::string_view(text).substr(start))) return;
    const std::string field = text.substr(start);
    text.resize(start);
    append_csv_field(text, field);
}

// Appends the part row: the level fields, then the part's four fields (the Folder field
// comes as written). The part number and the description start with the first character
// of the file's name without its extension, trimmed, upper-cased; the part number goes on
// with "-" and the counter, the description with the rest of that name, every "_" of it
// a blank.
void append_part_row(std::string& text, std::string_view file_name, const std::string& folder_field,
                     const std::string& levels, int part_counter) {
    std::string_view name = file_name.substr(0, std::min(file_name.rfind('.'), file_name.size()));
    const char* const blanks = " \t\r\n\v\f";
    name.remove_prefix(std::min(name.find_first_not_of(blanks), name.size()));
    name = name.substr(0, name.find_last_not_of(blanks) + 1);
    char ascii_initial = 0;
    CString upper_initial;
    std::string_view initial, rest;
    if (!name.empty() && static_cast<unsigned char>(name[0]) < 0x80) {
        // A letter's upper case is one byte too.
        ascii_initial = name[0] >= 'a' && name[0] <= 'z' ? char(name[0] - 'a' + 'A') : name[0];
        initial = std::string_view(&ascii_initial, 1);
        rest = name.substr(1);
    } else {
        CString whole(name.data(), int(name.size()));
        int first = utf8_next_index(whole, 0);
        upper_initial = utf8_upper(whole.Left(first));
        initial = upper_initial.str();
        rest = name.substr(size_t(first));
    }
    text += levels;
    append_field_in_place(text, [&](std::string& out) {
        out += initial;
        out += '-';
        out += index_field(part_counter);
    });
    text += ',';
    append_field_in_place(text, [&](std::string& out) {
        const size_t start = out.size();
        out += initial;
        out += rest;
        std::replace(out.begin() + long(start), out.end(), '_', ' ');
    });
    text += ',';
    text += folder_field;
    text += ',';
    append_csv_field(text, file_name);
    for (char c : {',', '\r', '\n'}) text += c;
}

// Writes the categories of a path as an indented outline: a level's row only when it
// names another category than the one above it at that level.
class category_outline {
public:
    std::string rows_for(const std::string& category_path) {
        std::vector<CString> components;
        size_t position = 0;
        for (size_t slash; (slash = category_path.find('/', position)) != std::string::npos; position = slash + 1)
            components.push_back(category_path.substr(position, slash - position));
        components.push_back(category_path.substr(position));

        std::string rows;
        for (size_t level = 0; level < components.size(); ++level) {
            CString name = components[level];
            name.Trim();
            if (name.IsEmpty()) continue;
            name = utf8_upper_first(name);
            if (level < names_.size() && names_[level] == name) continue;
            // A new category at a level starts afresh below it: every deeper level is
            // written again under it.
            names_.resize(level + 1);
            names_[level] = name;
            rows += level_fields(int(level));
            append_csv_field(rows, name.str());
            rows += ",\r\n";
        }
        return rows;
    }

private:
    std::vector<CString> names_;  // the category last written at each level
};

// Writes the list file's text: the header, the category rows at every change of
// category, and one row per part in the files' sorted order. Part numbers run over the
// whole file. The text goes out in pieces; the replacement's commit tells whether all went.
void write_list_file(file_replacement& out, const scan_result& found, const std::vector<size_t>& order,
                     const CString& relative_base) {
    const size_t piece = size_t(1) << 16;
    CString header;
    for (int level = 1; level <= found.depth; ++level) header.AppendFormat("Lev_%d,", level);
    for (const char* heading : part_headings) header.AppendFormat("%s,", heading);
    std::string text = header.str() + "\r\n";

    const std::string levels = level_fields(found.depth);
    std::vector<CString> root_names;
    for (const CString& root : found.roots) root_names.push_back(last_component(root));
    // The files of a folder share their Folder field.
    std::vector<std::string> folder_fields;
    for (const scan_result::folder& holder : found.folders) {
        folder_fields.emplace_back();
        append_csv_field(folder_fields.back(), folder_field(holder.path, relative_base));
    }
    category_outline outline;
    std::string display_path, category, previous_category;
    const scan_result::file* previous = nullptr;
    int part_counter = 1001;
    for (size_t index : order) {
        const scan_result::file& file = found.files[index];
        const scan_result::folder& holder = found.folders[file.folder];
        // The category path: the name of the root the file was found under, then the
        // display path below the root without its last component. Files of one folder
        // and one prefix share it.
        if (!previous || !same_category(*previous, file)) {
            build_display_path(display_path, holder.path, file.name);
            size_t start = found.relative_start(holder, display_path);
            size_t cut = display_path.rfind('/');
            category = root_names[size_t(holder.root)].str();
            if (cut != std::string::npos && cut >= start)
                category.append("/").append(display_path, start, cut - start);
            if (category != previous_category) {
                text += outline.rows_for(category);
                std::swap(category, previous_category);
            }
        }
        previous = &file;
        append_part_row(text, file.name, folder_fields[file.folder], levels, part_counter++);
        if (text.size() >= piece) {
            out.write(text.data(), text.size());
            text.clear();
        }
    }
    out.write(text.data(), text.size());
}

}  // namespace

CString get_skp_files_csv_name() { return get_user_folder() + "/KVR_components.csv"; }

bool get_skp_files(bool force) {
    CString list_file = get_skp_files_csv_name();
    // Two hosts opening the browser at once scan the folders once.
    file_update_lock lock(list_file);
    if (!force && does_file_exist(list_file, "CSV file", true)) return false;

    scan_roots found = find_scan_roots();
    TRACE(TRACE_INFO, "Folders to process: %d", int(found.roots.size()));
    scan_result found_files;
    for (size_t index = 0; index < found.roots.size(); ++index) {
        CString base = full_folder_path(found.roots[index]);
        TRACE(TRACE_INFO, "SBASE: %s (%s)", base.c_str(), found.roots[index].c_str());
        found_files.roots.push_back(base);
        if (!base.IsEmpty()) folder_scan(int(index), found_files).scan(base);
    }
    const file_keys keys(found_files);
    std::vector<size_t> order =
        sort_order(found_files.files.size(), true, [&keys](size_t a, size_t b) { return keys.compare(a, b); });

    // A new file renamed over the old one: a failed write leaves the user's list whole.
    file_replacement replacement;
    if (replacement.begin(list_file)) write_list_file(replacement, found_files, order, found.relative_base);
    if (!replacement.commit()) {
        TRACE(TRACE_REPORT, "Component list not written: %s", replacement.error().c_str());
        TRACE(TRACE_ERROR, "Could not write to component name file: %s.\n\nPerhaps the file is open in another "
                           "application or Excel", list_file.c_str());
    }
    return true;
}

bool fill_libtree_data_array(cl_component_libtree_data& tree) {
    if (!tree.items.empty()) return false;
    cl_global_variable_array& store = get_global_variables();
    CString chosen_part_number = store.get_global_String("sff_skp_spartno");
    CString chosen_name = without_extension(last_component(store.get_global_String("sff_skp_fullpath")));

    cl_input_file file;
    if (!file.open(get_skp_files_csv_name())) return true;
    // The parts of the category being read, filed with it when it ends: each category's
    // list is made once, at its size.
    std::vector<cl_component_libtree_part> parts;
    int current = -1;
    auto file_parts = [&] {
        if (current < 0) return;
        std::vector<cl_component_libtree_part>& filed = tree.items[size_t(current)].parts;
        filed.reserve(filed.size() + parts.size());
        std::move(parts.begin(), parts.end(), std::back_inserter(filed));
        parts.clear();
    };
    try {
        // Each line is read field by field where it stands.
        CString line;
        int levels = 0;
        if (file.ReadString(line)) {
            int position = 0;
            while (cl_input_file::read_field_csv_at(line, position).Left(4) == "Lev_") ++levels;
        }
        while (file.ReadString(line)) {
            int position = 0;
            CString category;
            int category_position = 0;
            for (int field = 1; field <= levels; ++field) {
                CString text = cl_input_file::read_field_csv_at(line, position);
                if (text.IsEmpty()) continue;
                category = text;
                category_position = field;
            }
            if (category_position > 0) {
                file_parts();
                cl_component_libtree_item item;
                item.name = category;
                item.level = category_position - 1;
                tree.items.push_back(std::move(item));
                current = int(tree.items.size()) - 1;
                continue;
            }
            cl_component_libtree_part part;
            part.part_number = cl_input_file::read_field_csv_at(line, position);
            part.description = cl_input_file::read_field_csv_at(line, position);
            part.folder = cl_input_file::read_field_csv_at(line, position);
            part.file_name = cl_input_file::read_field_csv_at(line, position);
            if (current < 0) {
                TRACE(TRACE_DEBUG_ERROR, "Cannot save partnos for current item. - Parent Index error:  %d, ", -1);
                continue;
            }
            std::string list_text;
            list_text.reserve(size_t(part.part_number.GetLength() + 3 + part.description.GetLength()));
            list_text.append(part.part_number.str()).append(" - ").append(part.description.str());
            part.list_text = CString(std::move(list_text));
            if (part.part_number == chosen_part_number &&
                without_extension(last_component(part.file_name)) == chosen_name)
                tree.selected_category = current;
            parts.push_back(std::move(part));
        }
    } catch (const std::exception&) {
        TRACE(TRACE_ERROR, "Error in fill routine");
    }
    file_parts();
    file.Close();
    return true;
}
