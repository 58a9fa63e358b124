// Standard folders and path helpers. The native separator is "/"; input paths
// accept "\" as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"

CString get_my_documents_folder();
CString get_user_folder();
// A file of the per-user folder, in its sub-folder when one is named ("folder::file" image names).
CString get_user_file_path(const CString& folder, const CString& file);
CString get_kvs_user_folder();
CString get_user_app_data_folder();
// The per-user folder for the log file (created).
CString get_log_folder();
CString get_project_folder();
CString get_report_folder();
// The private temporary folder (mode 0700, created on first use), ending in "/".
CString get_temporary_directory();
CString get_program_files();
CString get_install_target_dir(const char* company, const char* product);
CString get_install_folder();
// The module folder less a last engine sub-folder ("bin_Kwo" or "bin_Ts3", any letter case).
CString cut_engine_folder(const char* module_folder);
CString get_application_folder();
CString get_module_folder();

bool does_file_exist(const char* path, const char* label, bool quiet);
bool is_directory(const char* path);
bool make_folder(const char* path, const char* label);
bool make_directory_path(const char* path);
// Backslashes become the native separator; doubled separators after the first
// character become single.
void normalize_path(CString& path);
// The path as it stands when it exists; else the path with every part that is
// missing under its exact name replaced by the entry that matches it without regard
// to letter case. Parts that match nothing are kept as given.
CString find_path_any_case(const char* path);
CString get_full_file_name(const char* name);
CString get_file_name_from_path(const char* path);
CString get_file_extension(const char* path);
CString make_file_name_safe(const char* text);
CString make_file_name_safe_no_commas(const char* text);

// The entries of one folder ("." and ".." left out), read at once, in the order cl_dir
// lists them: by name without regard to letter case, then by bytes. Kinds come from the
// listing itself; only links and entries of unknown kind are looked up. The names lie end
// to end in one block, so a walk over many folders allocates per folder, not per entry.
class folder_listing {
public:
    // False when the folder cannot be read; the listing is then empty.
    bool read(const char* folder);
    size_t size() const { return order_.size(); }
    // The entry at a position of the order. Each text is followed by a NUL.
    std::string_view name(size_t position) const;
    // The name lower-cased, as utf8_lower gives it.
    std::string_view lower_name(size_t position) const;
    bool is_ascii(size_t position) const { return entry_at(position).ascii; }
    bool is_folder(size_t position) const { return entry_at(position).is_folder; }  // or a link to one

private:
    struct entry {
        size_t name, name_length, lower, lower_length;  // where the texts lie in names_ and lowers_
        bool ascii;
        bool is_folder;
    };
    const entry& entry_at(size_t position) const { return entries_[order_[position]]; }
    std::string names_;   // the names, each followed by a NUL
    std::string lowers_;  // their lower-case forms, likewise
    std::vector<entry> entries_;  // as the folder gave them
    std::vector<size_t> order_;
};

// One entry of a folder.
struct folder_entry {
    CString name;
    bool is_folder;  // a folder or a link to one
};
// The entries of a folder as folder_listing orders them. False when the folder cannot be read.
bool list_folder(const char* folder, std::vector<folder_entry>& entries);

// The directory iterator: lists the entries of one folder ("." and ".." left out),
// sorted by name without regard to letter case. Named cl_dir because the C library
// already has a DIR type.
class cl_dir {
public:
    // Entry attributes, with the values stored files know them by.
    static constexpr int attribute_read_only = 0x01;
    static constexpr int attribute_hidden = 0x02;
    static constexpr int attribute_directory = 0x10;
    static constexpr int attribute_normal = 0x80;

    cl_dir() = default;
    cl_dir(const cl_dir&) = delete;
    cl_dir& operator=(const cl_dir&) = delete;
    virtual ~cl_dir() { close_dir(); }

    // Starts listing the folder; false when it cannot be read.
    bool open_dir(const char* folder);
    // Moves to the next entry and fills name, attributes and size; false at the end.
    bool read_dir();
    void close_dir();

    CString folder;
    CString pattern;
    CString name;
    int attributes = 0;
    int size = 0;  // low 32 bits of the file size

private:
    struct entry {
        CString name;
        int attributes;
        int size;
    };
    std::vector<entry> entries_;
    size_t next_ = 0;
    bool open_ = false;
};
