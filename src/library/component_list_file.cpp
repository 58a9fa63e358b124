#include "library/component_list_file.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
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

bool is_component_file(const CString& name) {
    return name.GetLength() >= 4 && name.Right(4).CompareNoCase(".skp") == 0;
}

// A name "prefix_rest" files under the category Prefix as "rest"; a name without an
// underscore (or starting with one) files under a category of one blank.
cl_skp_file make_file_record(int folder_index, const CString& folder, const CString& file_name, const CString& base) {
    cl_skp_file file;
    file.folder_index = folder_index;
    file.folder = folder;
    file.file_name = file_name;
    file.base_folder = base;
    CString name = file_name.Left(file_name.GetLength() - 4);
    int underscore = name.Find('_');
    if (underscore >= 1) {
        file.short_name = name.Mid(underscore + 1);
        file.display_path = folder + "/" + utf8_upper_first(name.Left(underscore)) + "/" + file.short_name;
    } else {
        file.short_name = name;
        file.display_path = folder + "/ /" + name;
    }
    file.sort_key = format_text("%8d:%s", folder_index, file.display_path.c_str());
    file.sort_key.MakeLower();
    return file;
}

// Collects the component files below one root. Folders already seen under this root are
// not entered again, so a link back up the tree cannot recurse without end.
class folder_scan {
public:
    folder_scan(int folder_index, const CString& base, std::vector<cl_skp_file>& files)
        : folder_index_(folder_index), base_(base), files_(files) {}

    void scan(const CString& folder) {
        if (!visited_.insert(get_full_file_name(folder).str()).second) return;
        cl_dir dir;
        if (!dir.open_dir(folder)) return;
        while (dir.read_dir()) {
            if (dir.attributes & cl_dir::attribute_directory)
                scan(folder + "/" + dir.name);
            else if (is_component_file(dir.name))
                files_.push_back(make_file_record(folder_index_, folder, dir.name, base_));
        }
    }

private:
    int folder_index_;
    CString base_;
    std::vector<cl_skp_file>& files_;
    std::set<std::string> visited_;
};

// The display path below its root: the category components and the short name.
CString relative_display_path(const cl_skp_file& file) {
    return file.display_path.Mid(file.base_folder.GetLength() + 1);
}

int count_levels(const std::vector<cl_skp_file>& files) {
    int depth = 0;
    for (const cl_skp_file& file : files) {
        CString relative = relative_display_path(file);
        int levels = 1;
        for (int i = 0; i < relative.GetLength(); ++i)
            if (relative[i] == '/') ++levels;
        depth = std::max(depth, levels);
    }
    return depth;
}

CString level_fields(int count) {
    CString fields;
    for (int i = 0; i < count; ++i) fields += csv_field_text(level_blank) + ",";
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
CString folder_field(const CString& folder, const CString& relative_base) {
    int length = relative_base.GetLength();
    if (length == 0 || folder.Left(length) != relative_base) return folder;
    if (folder.GetLength() == length) return CString();
    return folder[length] == '/' ? folder.Mid(length + 1) : folder;
}

CString part_row(const cl_skp_file& file, int depth, int part_counter, const CString& relative_base) {
    CString name = without_extension(file.file_name);
    name.Trim();
    CString description = utf8_upper_first(name);
    description.Replace('_', ' ');
    CString part_number = format_text("%s-%d", utf8_upper(utf8_left(name, 1)).c_str(), part_counter);
    CString row = level_fields(depth);
    for (const CString& field : {part_number, description, folder_field(file.folder, relative_base), file.file_name})
        row += csv_field_text(field) + ",";
    return row + "\r\n";
}

// Writes the categories of a path as an indented outline: a level's row only when it
// names another category than the one above it at that level.
class category_outline {
public:
    CString rows_for(const CString& category_path) {
        std::vector<CString> components;
        int position = 0;
        do {
            int slash = category_path.Find('/', position);
            components.push_back(slash < 0 ? category_path.Mid(position)
                                           : category_path.Mid(position, slash - position));
            position = slash < 0 ? -1 : slash + 1;
        } while (position >= 0);

        CString rows;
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
            rows += level_fields(int(level)) + csv_field_text(name) + ",\r\n";
        }
        return rows;
    }

private:
    std::vector<CString> names_;  // the category last written at each level
};

// The list file's text: the header, the category rows at every change of category, and
// one row per part. Part numbers run over the whole file.
CString list_file_text(const std::vector<cl_skp_file>& files, const CString& relative_base) {
    int depth = count_levels(files);
    CString text;
    for (int level = 1; level <= depth; ++level) text.AppendFormat("Lev_%d,", level);
    for (const char* heading : part_headings) text.AppendFormat("%s,", heading);
    text += "\r\n";

    category_outline outline;
    CString previous_category;
    int part_counter = 1001;
    for (const cl_skp_file& file : files) {
        // The category path starts with the name of the root the file was found under.
        CString relative = relative_display_path(file);
        int cut = relative.ReverseFind('/');
        CString root_name = last_component(file.base_folder);
        CString category = cut < 0 ? root_name : root_name + "/" + relative.Left(cut);
        if (category != previous_category) {
            text += outline.rows_for(category);
            previous_category = category;
        }
        text += part_row(file, depth, part_counter++, relative_base);
    }
    return text;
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
    std::vector<cl_skp_file> files;
    for (size_t index = 0; index < found.roots.size(); ++index) {
        CString base = full_folder_path(found.roots[index]);
        TRACE(TRACE_INFO, "SBASE: %s (%s)", base.c_str(), found.roots[index].c_str());
        if (!base.IsEmpty()) folder_scan(int(index), base, files).scan(base);
    }
    sort_skp_files(files, true);

    // A new file renamed over the old one: a failed write leaves the user's list whole.
    CString error;
    if (!replace_file_contents(list_file, list_file_text(files, found.relative_base).str(), &error)) {
        TRACE(TRACE_REPORT, "Component list not written: %s", error.c_str());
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
    try {
        CString line;
        int levels = 0;
        if (file.ReadString(line))
            while (cl_input_file::read_field_csv(line).Left(4) == "Lev_") ++levels;
        int current = -1;
        while (file.ReadString(line)) {
            CString category;
            int position = 0;
            for (int field = 1; field <= levels; ++field) {
                CString text = cl_input_file::read_field_csv(line);
                if (text.IsEmpty()) continue;
                category = text;
                position = field;
            }
            if (position > 0) {
                cl_component_libtree_item item;
                item.name = category;
                item.level = position - 1;
                tree.items.push_back(item);
                current = int(tree.items.size()) - 1;
                continue;
            }
            cl_component_libtree_part part;
            part.part_number = cl_input_file::read_field_csv(line);
            part.description = cl_input_file::read_field_csv(line);
            part.folder = cl_input_file::read_field_csv(line);
            part.file_name = cl_input_file::read_field_csv(line);
            if (current < 0) {
                TRACE(TRACE_DEBUG_ERROR, "Cannot save partnos for current item. - Parent Index error:  %d, ", -1);
                continue;
            }
            part.list_text = part.part_number + " - " + part.description;
            tree.items[size_t(current)].parts.push_back(part);
            if (part.part_number == chosen_part_number &&
                without_extension(last_component(part.file_name)) == chosen_name)
                tree.selected_category = current;
        }
    } catch (const std::exception&) {
        TRACE(TRACE_ERROR, "Error in fill routine");
    }
    file.Close();
    return true;
}
