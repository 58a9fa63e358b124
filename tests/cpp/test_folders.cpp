// Standard folders under a test home, the private temporary folder, path helpers and
// the directory iterator.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "bridge/skp_dll_app.h"
#include "core/application_data.h"
#include "core/folders.h"
#include "globals/global_array.h"
#include "temp_folder.h"
#include "core/registry_values.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

// Runs against a throwaway home folder, so the folders these calls create never touch the real
// one. Errors are captured, and a test clears them with clear_captures before it expects none.
class folders : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        home.use_as_home();
        get_application_data().registry_key_name = "QuimbTest";
        // These two settings are shared by the whole process and the first test changes them, so
        // they go back to their defaults here, before each test.
        get_global_variables().set_global_String("scomm_project_folder", "");
        get_global_variables().set_global_int("icomm_save_reports_to", 0);
    }
    // Undoes the rest of the shared state: the application's names and the environment variables,
    // which would otherwise steer the folder lookups of later tests.
    void TearDown() override {
        get_application_data().registry_key_name.Empty();
        get_skp_dll_app().application_folder.Empty();
        for (const char* name : {"QUIMBELORN_TEMP", "QUIMBELORN_PROGRAM_FILES", "QUIMBELORN_INSTALL_ROOT"})
            unsetenv(name);
    }

    // Looks for part of a message among the errors captured since the last clearing, so a test can
    // leave out the parts that vary.
    bool has_error(const char* text) {
        for (const error_report& report : testkit::error_reports())
            if (report.message.Find(text) >= 0) return true;
        return false;
    }

    temp_folder home;
};

TEST_F(folders, standard_folders_map_to_the_xdg_folders_and_are_created) {
    struct case_ {
        CString folder;
        std::string expected;
    };
    // The calls run while this table is filled, so the folders already exist when the loop looks
    // for them. None of them is made by the test itself.
    const case_ cases[] = {
        {get_my_documents_folder(), home / "Documents"},
        {get_user_folder(), home / "Documents/QuimbTest"},
        {get_kvs_user_folder(), home / "Documents/KVS"},
        {get_user_app_data_folder(), home / ".config/QuimbTest"},
        {get_log_folder(), home / ".local/share/QuimbTest"},
        {get_project_folder(), home / ".config/QuimbTest"},
        {get_report_folder(), home / "Documents"},
    };
    for (const case_& c : cases) {
        EXPECT_EQ(c.folder, c.expected.c_str());
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
    }
    EXPECT_EQ(get_user_file_path("", "tab.png"), (home / "Documents/QuimbTest/tab.png").c_str());
    EXPECT_EQ(get_user_file_path("pics", "tab.png"), (home / "Documents/QuimbTest/pics/tab.png").c_str());

    // The setting is given with a backslash, and the folder comes back with forward slashes.
    get_global_variables().set_global_String("scomm_project_folder", (home / "Projects\\Mine").c_str());
    // With 1, reports go to a Reports folder inside the project folder instead of the documents
    // folder.
    get_global_variables().set_global_int("icomm_save_reports_to", 1);
    // Only the parent is made here; "Mine" and "Reports" come into being through the calls that
    // ask for them.
    std::filesystem::create_directories(home / "Projects");
    EXPECT_EQ(get_project_folder(), (home / "Projects/Mine").c_str());
    EXPECT_EQ(get_report_folder(), (home / "Projects/Mine/Reports").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(home / "Projects/Mine/Reports"));
}

TEST_F(folders, documents_follow_the_user_dirs_file_and_existing_letter_case) {
    std::filesystem::create_directories(home / ".config");
    // The file's $HOME must be replaced by the test home, giving "Papers" there in place of
    // "Documents".
    write_text(home / ".config/user-dirs.dirs", "# user dirs\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(get_my_documents_folder(), (home / "Papers").c_str());

    std::filesystem::remove(home / ".config/user-dirs.dirs");
    // With the file gone the default name applies again, but a folder that differs only in case is
    // taken as it is; no second "Documents" may appear beside it.
    std::filesystem::create_directories(home / "documents/quimbtest");
    EXPECT_EQ(get_user_folder(), (home / "documents/quimbtest").c_str());
    EXPECT_FALSE(std::filesystem::exists(home / "Documents"));
}

TEST_F(folders, temporary_folder_is_private_and_refused_when_others_can_write) {
    setenv("QUIMBELORN_TEMP", (home / "tmp").c_str(), 1);
    // The folder name carries the effective user id, so users do not share one: id 1000 gives
    // tmp/quimbelorn-1000/.
    std::string expected = home / ("tmp/quimbelorn-" + std::to_string(geteuid())) + "/";
    EXPECT_EQ(get_temporary_directory(), expected.c_str());
    // The first call creates the folder and the second must accept the one it finds.
    EXPECT_EQ(get_temporary_directory(), expected.c_str());
    struct stat info {};
    ASSERT_EQ(stat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(testkit::error_reports().empty());

    // Opens the folder to everyone, after which it must be refused. The fallback is another folder
    // that is private to the user and also ends in a slash.
    chmod(expected.c_str(), 0777);
    CString fallback = get_temporary_directory();
    EXPECT_TRUE(has_error("Cannot use temporary folder"));
    EXPECT_NE(fallback, expected.c_str());
    EXPECT_EQ(fallback.Right(1), "/");
    ASSERT_EQ(stat(fallback, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Asking again gives the same fallback and adds no second error, which the count of 1
    // confirms.
    EXPECT_EQ(get_temporary_directory(), fallback);
    EXPECT_EQ(testkit::error_reports().size(), 1u);
}

TEST_F(folders, install_folders_come_from_their_settings) {
    EXPECT_TRUE(std::filesystem::is_directory(get_module_folder().c_str()));

    setenv("QUIMBELORN_PROGRAM_FILES", (home / "Programs").c_str(), 1);
    // "Programs" does not exist yet: the path is still returned, and the missing folder is
    // reported as an error.
    EXPECT_EQ(get_install_target_dir("Korvath Systems", "Quimb"), (home / "Programs/Korvath Systems/Quimb").c_str());
    EXPECT_TRUE(has_error("Cannot find Program Files"));
    testkit::clear_captures();
    std::filesystem::create_directories(home / "Programs");
    EXPECT_EQ(get_program_files(), (home / "Programs").c_str());
    EXPECT_TRUE(testkit::error_reports().empty());
    {
        // An installer's location value in the machine registry comes first.
        temp_registry registry;
        set_registry_string_data(HKEY_LOCAL_MACHINE, "Software\\Korvath Systems\\Quimb_location", "/opt/quimb", true);
        EXPECT_EQ(get_install_target_dir("Korvath Systems", "Quimb"), "/opt/quimb");
    }

    setenv("QUIMBELORN_INSTALL_ROOT", (home / "install").c_str(), 1);
    EXPECT_EQ(get_install_folder(), (home / "install").c_str());

    // A last part that starts with bin_ is cut off in either letter case, while a plain "bin"
    // stays.
    EXPECT_EQ(cut_engine_folder("/opt/q/bin_Kwo"), "/opt/q");
    EXPECT_EQ(cut_engine_folder("/opt/q/BIN_TS3"), "/opt/q");
    EXPECT_EQ(cut_engine_folder("/opt/q/bin"), "/opt/q/bin");
}

TEST_F(folders, application_folder_needs_its_appl_folder) {
    get_skp_dll_app().application_folder = (home / "app").c_str();
    // A missing appl folder is reported but does not change the answer.
    EXPECT_EQ(get_application_folder(), (home / "app").c_str());
    EXPECT_TRUE(has_error(("Application appl folder not found: " + home / "app/appl").c_str()));
    testkit::clear_captures();
    // Upper case on purpose: the lookup for "appl" must find it.
    std::filesystem::create_directories(home / "app/APPL");
    EXPECT_EQ(get_application_folder(), (home / "app").c_str());
    EXPECT_TRUE(testkit::error_reports().empty());
}

TEST_F(folders, existence_tests_and_folder_creation) {
    std::filesystem::create_directories(home / "Sub");
    write_text(home / "Sub/File.txt", "x");
    // The same folder and file with a trailing slash, with backslashes and in the wrong letter
    // case; all of these must be found.
    for (const std::string& path : {home / "Sub/", home / "Sub\\", home / "sub/file.TXT", home / "Sub\\File.txt"})
        EXPECT_TRUE(does_file_exist(path.c_str(), "Test", false)) << path;
    EXPECT_TRUE(is_directory((home / "SUB").c_str()));
    EXPECT_FALSE(is_directory((home / "Sub/File.txt").c_str()));
    EXPECT_TRUE(testkit::error_reports().empty());

    chmod((home / "Sub/File.txt").c_str(), 0444);
    EXPECT_TRUE(does_file_exist((home / "Sub/File.txt").c_str(), "Test", false));
    EXPECT_TRUE(testkit::error_reports().empty());  // the read-only note is traced, not shown

    // The last argument set to true keeps a missing file quiet; with false the same miss is
    // reported under the name passed in.
    EXPECT_FALSE(does_file_exist((home / "missing").c_str(), "Test", true));
    EXPECT_TRUE(testkit::error_reports().empty());
    EXPECT_FALSE(does_file_exist((home / "missing").c_str(), "Test", false));
    EXPECT_TRUE(has_error(("Test does not exist: " + home / "missing").c_str()));

    // "sub" must lead into the existing "Sub", so the new folders are looked for there. The
    // missing levels are made in one call and the trailing backslash does no harm.
    EXPECT_TRUE(make_directory_path((home / "sub/one/two/three\\").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(home / "Sub/one/two/three"));
    // A file stands where a folder would be needed, so the creation fails; the error uses the
    // label given.
    EXPECT_FALSE(make_folder((home / "Sub/File.txt/inner").c_str(), "Inner"));
    EXPECT_TRUE(has_error("Cannot create Inner folder:"));

    // Gives the path as it is spelled on disk, or an empty text if there is no such file.
    EXPECT_EQ(get_full_file_name((home / "sub/file.txt").c_str()), (home / "Sub/File.txt").c_str());
    EXPECT_EQ(get_full_file_name((home / "none.txt").c_str()), "");
}

TEST_F(folders, path_text_helpers) {
    struct case_ {
        const char* path;
        const char* normalized;
        const char* file_name;
        const char* extension;
    };
    // Backslashes become slashes and doubled ones are merged, except for the pair that opens a
    // network path. A drive colon also ends the folder part, so "c:file.txt" gives "file.txt". The
    // extension is what follows the last dot: "a.b.csv" gives "csv".
    const case_ cases[] = {
        {"c:\\data\\\\report.rtf", "c:/data/report.rtf", "report.rtf", "rtf"},
        {"\\\\server\\share\\\\a.b.csv", "//server/share/a.b.csv", "a.b.csv", "csv"},
        {"dir//sub/name", "dir/sub/name", "name", ""},
        {"c:file.txt", "c:file.txt", "file.txt", "txt"},
        {"plain", "plain", "plain", ""},
    };
    for (const case_& c : cases) {
        CString path = c.path;
        normalize_path(path);
        EXPECT_EQ(path, c.normalized);
        EXPECT_EQ(get_file_name_from_path(c.path), c.file_name) << c.path;
        EXPECT_EQ(get_file_extension(c.path), c.extension) << c.path;
    }
    // Slashes, bars and angle brackets become "-", a colon "@" and a double quote a single one,
    // while * and ? are dropped. The comma stays here and becomes "-" only in the next function.
    EXPECT_EQ(make_file_name_safe("a/b\\c|d<e>f:g\"h*i?j,k"), "a-b-c-d-e-f@g'hij,k");
    EXPECT_EQ(make_file_name_safe_no_commas("Report 1/2: walls, doors"), "Report 1-2@ walls- doors");
    // Control characters, 0x7f included, are removed without a replacement; the two bytes of é
    // stay.
    EXPECT_EQ(make_file_name_safe("Kitchen\r\n\tPlan\x7f\x01 \xc3\xa9"), "KitchenPlan \xc3\xa9");
}

TEST_F(folders, directory_listing_is_sorted_and_skips_dot_entries) {
    std::filesystem::create_directories(home / "list/empty");
    cl_dir dir;
    ASSERT_TRUE(dir.open_dir((home / "list/empty").c_str()));
    // An empty folder gives no entry at all, so "." and ".." are left out.
    EXPECT_FALSE(dir.read_dir());

    write_text(home / "list/beta.txt", "12345");
    write_text(home / "list/Alpha.txt", "");
    write_text(home / "list/.hidden", "");
    // The same object is opened again without being closed first, and the folder is found despite
    // the upper case.
    ASSERT_TRUE(dir.open_dir((home / "LIST").c_str()));
    struct entry {
        const char* name;
        int attributes;
        int size;
    };
    const entry expected[] = {
        {".hidden", cl_dir::attribute_hidden, 0},
        {"Alpha.txt", cl_dir::attribute_normal, 0},
        {"beta.txt", cl_dir::attribute_normal, 5},
        {"empty", cl_dir::attribute_directory, 0},
    };
    // Each successful read overwrites the name, attributes and size, so they are checked before
    // the next one.
    for (const entry& e : expected) {
        ASSERT_TRUE(dir.read_dir());
        EXPECT_EQ(dir.name, e.name);
        EXPECT_EQ(dir.attributes, e.attributes) << e.name;
        EXPECT_EQ(dir.size, e.size) << e.name;
    }
    // Past the end, after closing and after a failed open, the answer is a plain false.
    EXPECT_FALSE(dir.read_dir());
    dir.close_dir();
    EXPECT_FALSE(dir.read_dir());
    EXPECT_FALSE(dir.open_dir((home / "nowhere").c_str()));
}

TEST_F(folders, folder_listing_orders_names_without_case_and_knows_folders_and_links) {
    const std::string folder = home / "kinds";
    std::filesystem::create_directories(folder + "/sub");
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one. The last name is a lone 0xff byte, which is not valid UTF-8.
    for (const char* name : {"b", "B", "a.txt", "\xc3\x89t\xc3\xa9", "e", "Z", "Stra\xc3\x9f" "e", "strasse", "\xff"})
        write_text(folder + "/" + name, "");
    // Three kinds of link: one to a folder, which must count as a folder, one to nothing and one
    // to a file, which must not.
    std::filesystem::create_directory_symlink(folder + "/sub", folder + "/to_sub");
    std::filesystem::create_symlink(folder + "/missing", folder + "/dangling");
    std::filesystem::create_symlink(folder + "/b", folder + "/to_b");

    std::vector<folder_entry> entries;
    ASSERT_TRUE(list_folder(folder.c_str(), entries));
    std::vector<std::string> names;
    for (const folder_entry& entry : entries) names.push_back(entry.name.str() + (entry.is_folder ? "/" : ""));
    // Equal without case ("b" and "B", the two spellings of Strasse), the bytes decide.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "B", "b", "dangling", "e", "Stra\xc3\x9f" "e", "strasse",
                                               "sub/", "to_b", "to_sub/", "Z", "\xc3\x89t\xc3\xa9", "\xff"}));
    // entries still holds the earlier listing, so a failed call has to empty it as well.
    EXPECT_FALSE(list_folder((home / "nowhere").c_str(), entries));
    EXPECT_TRUE(entries.empty());

    // The listing itself also gives each name lower-cased and whether it is ASCII.
    folder_listing listing;
    ASSERT_TRUE(listing.read(folder.c_str()));
    std::vector<std::string> lower;
    std::vector<bool> ascii;
    for (size_t i = 0; i < listing.size(); ++i) {
        // names[i] may carry the "/" added above for folders; cutting it to the length of the
        // listing's name removes that. The loop so shows that both listings have the same order.
        EXPECT_EQ(listing.name(i), names[i].substr(0, listing.name(i).size()));
        lower.emplace_back(listing.lower_name(i));
        ascii.push_back(listing.is_ascii(i));
    }
    // É becomes é (c3 89 to c3 a9), ß keeps its own two bytes although the order treats it like
    // "ss", and the invalid byte passes through unchanged.
    EXPECT_EQ(lower, (std::vector<std::string>{"a.txt", "b", "b", "dangling", "e", "stra\xc3\x9f" "e", "strasse", "sub",
                                               "to_b", "to_sub", "z", "\xc3\xa9t\xc3\xa9", "\xff"}));
    EXPECT_EQ(ascii, (std::vector<bool>{true, true, true, true, true, false, true, true, true, true, true, false, false}));
    // As with list_folder, a failed read leaves nothing of the earlier listing.
    EXPECT_FALSE(listing.read((home / "nowhere").c_str()));
    EXPECT_EQ(listing.size(), 0u);
}

}  // namespace
