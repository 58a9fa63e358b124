// The component library data, the component list file written by the folder scan, and
// the list read back into categories and parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/application_data.h"
#include "file_size_limit.h"
#include "globals/global_array.h"
#include "library/component_data.h"
#include "library/component_list_file.h"
#include "reports/quimbelorn_app.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// Each case builds component files below a temporary home, lets get_skp_files() write the list
// there, compares its text and often reads it back with fill_libtree_data_array(). The globals and
// the component data belong to the whole process, so every setting a scan depends on is set again
// for each case.
class component_list : public ::testing::Test {
protected:
    // The home is redirected before anything asks for the list's path, since the list lies under
    // Documents in a folder named after the registry key.
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        home.use_as_home();
        get_application_data().registry_key_name = "QuimbTest";
        // The expected lists contain full paths, so any link in the temporary folder's own path is
        // resolved first.
        root = std::filesystem::canonical(home.path).string();
        set_globals("", false);
        store.set_global_String("skvreports_project_full_path", "");
        store.set_global_String("sff_skp_spartno", "");
        store.set_global_String("sff_skp_fullpath", "");
        data().reset();
        data().component_folder = (root + "/Components").c_str();
    }
    void TearDown() override {
        data().reset();
        data().component_folder.Empty();
        get_application_data().registry_key_name.Empty();
    }

    static cl_skp_component_data& data() { return get_quimbelorn_app().component_data; }

    // Sets the two things that decide what is scanned: the selection folder and whether the
    // component folder is scanned as well.
    void set_globals(const std::string& selection_folder, bool use_components) {
        store.set_global_String("skvreports_selection_folder", selection_folder.c_str());
        store.set_global_bool("bkvreports_use_sketchup_components", use_components);
    }

    // Makes an empty component file (and its folders) below the test home.
    void touch(const std::string& relative) {
        std::filesystem::path path = root + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        write_text(path.string(), "");
    }

    std::string list_file() const { return get_skp_files_csv_name().str(); }

    // Each category as "level:name[part numbers]".
    static std::vector<std::string> outline(const cl_component_libtree_data& tree) {
        // Each part number ends in a semicolon, so a part without a number still shows:
        // "1:Round[R-7;;]" has two parts. A category without parts gives empty brackets.
        std::vector<std::string> lines;
        for (const cl_component_libtree_item& item : tree.items) {
            std::string line = std::to_string(item.level) + ":" + item.name.str() + "[";
            for (const cl_component_libtree_part& part : item.parts) line += part.part_number.str() + ";";
            lines.push_back(line + "]");
        }
        return lines;
    }

    temp_folder home;
    std::string root;
    cl_global_variable_array& store = get_global_variables();
};

// The text before the first underscore names a category with its first letter in upper case, so
// chair_oak and Chair_pine share Chair. A name without an underscore belongs to the folder itself
// and comes before the sub-categories, hence Table first. Numbers run on in row order from 1001
// behind the description's first letter. The text file is passed over, and the ending .SKP counts
// like .skp.
TEST_F(component_list, scan_outside_the_component_folder_writes_an_outline_with_full_folders) {
    touch("Furniture/chair_oak.skp");
    touch("Furniture/Chair_pine.skp");
    touch("Furniture/table.SKP");
    touch("Furniture/notes.txt");
    set_globals(root + "/Furniture", false);

    EXPECT_TRUE(get_skp_files(false));
    EXPECT_EQ(list_file(), home / "Documents/QuimbTest/KVR_components.csv");
    const std::string folder = root + "/Furniture";
    EXPECT_EQ(read_text(list_file()),
              "Lev_1,Lev_2,P/N,Desc,Folder,Name,\r\n"
              "Furniture,\r\n"
              "\"   \",\"   \",T-1001,Table," + folder + ",table.SKP,\r\n"
              "\"   \",Chair,\r\n"
              "\"   \",\"   \",C-1002,Chair oak," + folder + ",chair_oak.skp,\r\n"
              "\"   \",\"   \",C-1003,Chair pine," + folder + ",Chair_pine.skp,\r\n");

    // The number and the full path name the selected part. It lies in Chair, the second item, so
    // selected_category becomes 1.
    store.set_global_String("sff_skp_spartno", "C-1003");
    store.set_global_String("sff_skp_fullpath", (folder + "/Chair_pine.skp").c_str());
    cl_component_libtree_data& tree = data().tree_data;
    EXPECT_TRUE(fill_libtree_data_array(tree));
    EXPECT_EQ(outline(tree), (std::vector<std::string>{"0:Furniture[T-1001;]", "1:Chair[C-1002;C-1003;]"}));
    EXPECT_EQ(tree.selected_category, 1);
    const cl_component_libtree_part& part = tree.items[1].parts[1];
    EXPECT_EQ(part.list_text, "C-1003 - Chair pine");
    EXPECT_EQ(part.description, "Chair pine");
    EXPECT_EQ(part.folder, folder.c_str());
    EXPECT_EQ(part.file_name, "Chair_pine.skp");
    EXPECT_EQ(tree.items[0].catalogue_flag, 0);
}

// Files below the component folder get a folder relative to it, here Doors. Components2 begins
// with the same text but is another folder, so its file keeps the full path. In _plain.skp nothing
// stands before the underscore: it makes no category, and its description starts with a space and
// is therefore quoted.
TEST_F(component_list, component_folder_files_are_relative_and_categories_follow_sub_folders) {
    touch("Components/Doors/door_red.skp");
    touch("Components/Doors/_plain.skp");
    touch("Components2/lamp.skp");
    // A link back up the tree is not followed again.
    std::filesystem::create_directory_symlink(root + "/Components", root + "/Components/Doors/loop");
    set_globals(root + "/Components2", true);

    get_skp_files(true);
    EXPECT_EQ(read_text(list_file()),
              "Lev_1,Lev_2,Lev_3,P/N,Desc,Folder,Name,\r\n"
              "Components2,\r\n"
              "\"   \",\"   \",\"   \",L-1001,Lamp," + root + "/Components2,lamp.skp,\r\n"
              "Components,\r\n"
              "\"   \",Doors,\r\n"
              "\"   \",\"   \",\"   \",_-1002,\" plain\",Doors,_plain.skp,\r\n"
              "\"   \",\"   \",Door,\r\n"
              "\"   \",\"   \",\"   \",D-1003,Door red,Doors,door_red.skp,\r\n");

    fill_libtree_data_array(data().tree_data);
    // Components holds no files of its own but stays in the tree as the parent of Doors. Depth
    // grows by folder and then by name prefix: Components, Doors, Door.
    EXPECT_EQ(outline(data().tree_data), (std::vector<std::string>{"0:Components2[L-1001;]", "0:Components[]",
                                                                   "1:Doors[_-1002;]", "2:Door[D-1003;]"}));
    // No category holds a selected part, so the index stays at -1.
    EXPECT_EQ(data().tree_data.selected_category, -1);
}

TEST_F(component_list, a_category_row_starts_every_deeper_level_afresh) {
    // The second file's category (R/C) ends above the level of B; B under C is another B.
    touch("R/A/b_x.skp");
    touch("R/c_a.skp");
    touch("R/C/b_y.skp");
    set_globals(root + "/R", false);

    get_skp_files(true);
    const std::string folder = root + "/R";
    EXPECT_EQ(read_text(list_file()),
              "Lev_1,Lev_2,Lev_3,P/N,Desc,Folder,Name,\r\n"
              "R,\r\n"
              "\"   \",A,\r\n"
              "\"   \",\"   \",B,\r\n"
              "\"   \",\"   \",\"   \",B-1001,B x," + folder + "/A,b_x.skp,\r\n"
              "\"   \",C,\r\n"
              "\"   \",\"   \",\"   \",C-1002,C a," + folder + ",c_a.skp,\r\n"
              "\"   \",\"   \",B,\r\n"
              "\"   \",\"   \",\"   \",B-1003,B y," + folder + "/C,b_y.skp,\r\n");
    fill_libtree_data_array(data().tree_data);
    EXPECT_EQ(outline(data().tree_data), (std::vector<std::string>{"0:R[]", "1:A[]", "2:B[B-1001;]", "1:C[C-1002;]",
                                                                   "2:B[B-1003;]"}));
}

// Rows come in the order of the files' sort keys, the lower-case folder and display
// path, compared whole: a sub-folder named like a category of its parent files between
// that category's parts, and names that differ only in letter case, in one folder or in
// two, keep the places the sort gives them.
TEST_F(component_list, rows_follow_the_whole_sort_keys_and_equal_keys_keep_their_places) {
    // The file names that differ just in letter case need a file system that keeps them apart.
    struct case_ {
        std::vector<std::string> files;  // below Lib
        std::string list;                // with @ for the Lib folder
    };
    const std::string three_levels = "Lev_1,Lev_2,Lev_3,P/N,Desc,Folder,Name,\r\n";
    // In the first case a category row appears when a name at its level changes, compared with
    // letter case, so Chair, CHAIR and Chair each get one. Going back to a shallower category
    // writes none: chair_x follows chair_b directly. The folders sub and Sub share a row, as their
    // first letters are raised alike.
    const case_ cases[] = {
        {{"Chair_a.skp", "chair_a.SKP", "CHAIR_A.skp", "chair_x.skp", "Sub/x.skp", "sub/x.skp", "Chair/a.skp",
          "Chair/chair_b.skp", "plain.skp"},
         three_levels +
         "Lib,\r\n"
         "\"   \",\"   \",\"   \",P-1001,Plain,@,plain.skp,\r\n"
         "\"   \",Chair,\r\n"
         "\"   \",\"   \",\"   \",A-1002,A,@/Chair,a.skp,\r\n"
         "\"   \",\"   \",\"   \",C-1003,Chair a,@,chair_a.SKP,\r\n"
         "\"   \",\"   \",\"   \",C-1004,Chair a,@,Chair_a.skp,\r\n"
         "\"   \",CHAIR,\r\n"
         "\"   \",\"   \",\"   \",C-1005,CHAIR A,@,CHAIR_A.skp,\r\n"
         "\"   \",Chair,\r\n"
         "\"   \",\"   \",Chair,\r\n"
         "\"   \",\"   \",\"   \",C-1006,Chair b,@/Chair,chair_b.skp,\r\n"
         "\"   \",\"   \",\"   \",C-1007,Chair x,@,chair_x.skp,\r\n"
         "\"   \",Sub,\r\n"
         "\"   \",\"   \",\"   \",X-1008,X,@/sub,x.skp,\r\n"
         "\"   \",\"   \",\"   \",X-1009,X,@/Sub,x.skp,\r\n"},
        // Names and folders beyond ASCII among ASCII ones.
        {{"\xc3\xa9_b.skp", "e_a.skp", "f.skp", "\xc3\x84pfel/a.skp", "\xc3\x84pfel/\xc3\x89_c.skp", "\xc3\x84pfel/e_d.skp",
          "e/x.skp", "E_Z.skp"},
         three_levels +
         "Lib,\r\n"
         "\"   \",\"   \",\"   \",F-1001,F,@,f.skp,\r\n"
         "\"   \",E,\r\n"
         "\"   \",\"   \",\"   \",X-1002,X,@/e,x.skp,\r\n"
         "\"   \",\"   \",\"   \",E-1003,E a,@,e_a.skp,\r\n"
         "\"   \",\"   \",\"   \",E-1004,E Z,@,E_Z.skp,\r\n"
         "\"   \",\xc3\x84pfel,\r\n"
         "\"   \",\"   \",\"   \",A-1005,A,@/\xc3\x84pfel,a.skp,\r\n"
         "\"   \",\"   \",E,\r\n"
         "\"   \",\"   \",\"   \",E-1006,E d,@/\xc3\x84pfel,e_d.skp,\r\n"
         "\"   \",\"   \",\xc3\x89,\r\n"
         "\"   \",\"   \",\"   \",\xc3\x89-1007,\xc3\x89 c,@/\xc3\x84pfel,\xc3\x89_c.skp,\r\n"
         "\"   \",\xc3\x89,\r\n"
         "\"   \",\"   \",\"   \",\xc3\x89-1008,\xc3\x89 b,@,\xc3\xa9_b.skp,\r\n"},
        // Equal keys in an order that neither a stable sort nor another pivot gives.
        {{"CHAIR_a.skp", "chair_A.SKP", "plain.SKP", "zed.SKP", "desk_a.skp", "CHAIR_A.skp"},
         "Lev_1,Lev_2,P/N,Desc,Folder,Name,\r\n"
         "Lib,\r\n"
         "\"   \",\"   \",P-1001,Plain,@,plain.SKP,\r\n"
         "\"   \",\"   \",Z-1002,Zed,@,zed.SKP,\r\n"
         "\"   \",Chair,\r\n"
         "\"   \",\"   \",C-1003,Chair A,@,chair_A.SKP,\r\n"
         "\"   \",CHAIR,\r\n"
         "\"   \",\"   \",C-1004,CHAIR A,@,CHAIR_A.skp,\r\n"
         "\"   \",\"   \",C-1005,CHAIR a,@,CHAIR_a.skp,\r\n"
         "\"   \",Desk,\r\n"
         "\"   \",\"   \",D-1006,Desk a,@,desk_a.skp,\r\n"},
    };
    for (const case_& c : cases) {
        // The folder is emptied first, or the files of the case before would be listed too.
        std::filesystem::remove_all(root + "/Lib");
        for (const std::string& file : c.files) touch("Lib/" + file);
        set_globals(root + "/Lib", false);
        // A list already exists from the second round on, so the scan must be told to refresh it.
        get_skp_files(true);
        std::string list = c.list;
        // Puts the real folder in for each @. The root path must not contain an @ itself, as the
        // search starts from the beginning every time.
        for (size_t at; (at = list.find('@')) != std::string::npos;) list.replace(at, 1, root + "/Lib");
        EXPECT_EQ(read_text(list_file()), list) << c.files[0];
    }
}

// A relative selection folder is tried below the project first. Both places have a Lib, with
// differently named files, so the name in the list tells which one was scanned.
TEST_F(component_list, selection_folder_is_found_in_the_project_then_in_the_component_folder) {
    touch("Project/Lib/a.skp");
    touch("Components/Lib/b.skp");
    store.set_global_String("skvreports_project_full_path", (root + "/Project").c_str());
    set_globals("Lib", false);
    get_skp_files(true);
    EXPECT_NE(read_text(list_file()).find(",a.skp,"), std::string::npos);

    // With the project gone, the same setting now leads to the component folder.
    std::filesystem::remove_all(root + "/Project");
    get_skp_files(true);
    EXPECT_NE(read_text(list_file()).find(",b.skp,"), std::string::npos);

    // A linked root keeps the name it is given by, backslashes or not.
    std::filesystem::create_directory_symlink(root + "/Components/Lib", root + "/Linked");
    std::string linked = root + "/Linked";
    std::replace(linked.begin(), linked.end(), '/', '\\');
    set_globals(linked, false);
    get_skp_files(true);
    // The category is Linked and not Lib, so the link is not resolved, and the folder column has
    // slashes although the setting was given with backslashes.
    EXPECT_EQ(read_text(list_file()),
              "Lev_1,Lev_2,P/N,Desc,Folder,Name,\r\n"
              "Linked,\r\n"
              "\"   \",\"   \",B-1001,B," + root + "/Linked,b.skp,\r\n");

    set_globals("", false);
    get_skp_files(true);
    EXPECT_EQ(read_text(list_file()), "P/N,Desc,Folder,Name,\r\n");
}

// The sort ignores letter case, so CHAIR_b falls between the two chair files. Only the first
// letter is raised, which leaves CHAIR different from Chair, and Chair has to be opened a second
// time for chair_c.
TEST_F(component_list, prefixes_differing_in_case_are_separate_categories) {
    touch("Lib/chair_a.skp");
    touch("Lib/CHAIR_b.skp");
    touch("Lib/chair_c.skp");
    set_globals(root + "/Lib", false);
    get_skp_files(true);
    fill_libtree_data_array(data().tree_data);
    EXPECT_EQ(outline(data().tree_data), (std::vector<std::string>{"0:Lib[]", "1:Chair[C-1001;]", "1:CHAIR[C-1002;]",
                                                                   "1:Chair[C-1003;]"}));
}

TEST_F(component_list, existing_list_is_kept_until_a_refresh_and_read_once) {
    touch("Lib/one.skp");
    set_globals(root + "/Lib", false);
    get_skp_files(false);
    touch("Lib/two.skp");
    // False means that the existing list was left alone; two.skp is not looked for.
    EXPECT_FALSE(get_skp_files(false));
    cl_component_libtree_data& tree = data().tree_data;
    fill_libtree_data_array(tree);
    EXPECT_EQ(outline(tree), (std::vector<std::string>{"0:Lib[O-1001;]"}));

    EXPECT_TRUE(get_skp_files(true));
    // The file has been rewritten, but a tree that already holds categories is not read again. A
    // caller that wants the new list has to reset the data first, as is done below.
    EXPECT_FALSE(fill_libtree_data_array(tree));
    EXPECT_EQ(outline(tree), (std::vector<std::string>{"0:Lib[O-1001;]"}));

    data().reset();
    EXPECT_TRUE(fill_libtree_data_array(tree));
    EXPECT_EQ(outline(tree), (std::vector<std::string>{"0:Lib[O-1001;T-1002;]"}));
}

// The orphan row comes before any category and is dropped. A row's last category name counts, so
// "Old,New" gives New at the second level and nothing for Old. The blank line becomes a part with
// empty fields, whose list text is just " - ". Either kind of line ending is accepted, and a comma
// inside quotes stays in the description.
TEST_F(component_list, hand_edited_list_is_read_by_the_row_rules_and_left_as_it_was) {
    const std::string edited =
        "Lev_1,Lev_2,P/N,Desc,Folder,Name\n"
        ",,X-1,Orphan,Lib,orphan.skp\n"
        "Tables,\r\n"
        ",Round,,\n"
        ",,R-7,\"Round, oak\",(in SKP Model),round.skp\n"
        "\n"
        "Old,New\n";
    write_text(list_file(), edited);

    cl_component_libtree_data& tree = data().tree_data;
    fill_libtree_data_array(tree);
    EXPECT_EQ(outline(tree), (std::vector<std::string>{"0:Tables[]", "1:Round[R-7;;]", "1:New[]"}));
    EXPECT_EQ(tree.items[1].parts[0].description, "Round, oak");
    EXPECT_EQ(tree.items[1].parts[0].folder, "(in SKP Model)");
    EXPECT_EQ(tree.items[1].parts[1].list_text, " - ");
    EXPECT_TRUE(testkit::error_reports().empty());

    // Without a refresh the scan must not touch the file, or the user's edits would be lost.
    EXPECT_FALSE(get_skp_files(false));
    EXPECT_EQ(read_text(list_file()), edited);
}

TEST_F(component_list, missing_list_shows_the_open_error_and_leaves_no_categories) {
    fill_libtree_data_array(data().tree_data);
    EXPECT_TRUE(data().tree_data.items.empty());
    // This has to stop the case if it fails, because the next line reads the first report.
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    EXPECT_EQ(testkit::error_reports()[0].message, ("Cannot open file: '" + list_file() + "' ").c_str());
}

// The old list must survive a write that breaks off part of the way. The scan still returns true,
// so its result does not tell that the write failed; the error report does.
TEST_F(component_list, failed_write_reports_the_error_and_keeps_the_old_list) {
    touch("Lib/one.skp");
    set_globals(root + "/Lib", false);
    write_text(list_file(), "P/N,Desc,Folder,Name,\r\n");
    {
        // The limit of 16 bytes is less than the header row alone needs. It ends with the block,
        // so that the checks afterwards run without it.
        file_size_limit full_disk(16);
        EXPECT_TRUE(get_skp_files(true));
    }
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    EXPECT_EQ(testkit::error_reports()[0].message,
              ("Could not write to component name file: " + list_file() +
               ".\n\nPerhaps the file is open in another application or Excel")
                  .c_str());
    EXPECT_EQ(read_text(list_file()), "P/N,Desc,Folder,Name,\r\n");
}

// Works on an object of its own, so neither the fixture nor the application's data is involved.
TEST(component_data, fresh_and_reset_data_hold_nothing) {
    cl_skp_component_data data;
    // The same check serves the fresh and the reset object, so a reset has to lead back to the
    // starting state.
    auto expect_empty = [&data] {
        EXPECT_TRUE(data.tree_data.items.empty());
        EXPECT_TRUE(data.tree_data.search_results.empty());
        EXPECT_TRUE(data.parts_data.empty());
        EXPECT_EQ(data.tree_data.selected_category, -1);
    };
    expect_empty();
    EXPECT_TRUE(data.component_folder.IsEmpty());

    cl_component_libtree_item category;
    category.parts.push_back({"P-1 - Desc", "", "P-1", "Desc", "Lib", "p.skp"});
    data.tree_data.items.push_back(category);
    data.tree_data.selected_category = 0;
    data.tree_data.search_results.push_back({});
    // The part's texts are carried over into parts_data, while index starts at -1 and numbers at
    // ten zeros.
    data.fill_parts_data(category);
    ASSERT_EQ(data.parts_data.size(), 1u);
    EXPECT_EQ(data.parts_data[0].list_text, "P-1 - Desc");
    EXPECT_EQ(data.parts_data[0].file_name, "p.skp");
    EXPECT_EQ(data.parts_data[0].index, -1);
    // The reset below has to clear parts_data as well as the tree, because the two lists are
    // filled separately.
    EXPECT_EQ(data.parts_data[0].numbers, std::vector<int>(10, 0));
    data.reset();
    expect_empty();
}

// With none or one there is nothing to order, and the function says so by returning false.
TEST(component_data, file_sort_orders_by_key_and_refuses_fewer_than_two) {
    std::vector<cl_skp_file> files;
    EXPECT_FALSE(sort_skp_files(files, true));
    files.resize(1);
    EXPECT_FALSE(sort_skp_files(files, true));

    // The keys include two equal pairs, a space and a capital. They are compared by character
    // value: the space comes first, then B, then the small letters.
    const std::vector<std::string> keys = {"m", "b", "z", "a", "m", "B", "y", "c", "a", " ", "q", "k"};
    files.clear();
    for (const std::string& key : keys) {
        cl_skp_file file;
        file.sort_key = key.c_str();
        files.push_back(file);
    }
    // The second round starts from the list the first has put in ascending order, so the
    // descending sort gets input that is exactly reversed.
    for (bool ascending : {true, false}) {
        EXPECT_TRUE(sort_skp_files(files, ascending));
        std::vector<std::string> sorted;
        for (const cl_skp_file& file : files) sorted.push_back(file.sort_key.str());
        std::vector<std::string> expected = keys;
        std::sort(expected.begin(), expected.end());
        if (!ascending) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
    }
}

}  // namespace

// Names in any script: part numbers and categories take whole first characters,
// upper-cased by Unicode rules, and the list reads back as it was written.
TEST_F(component_list, names_in_any_script_keep_whole_characters) {
    // The string literals are split because a hex escape takes in every hex digit that follows:
    // the c of "clair" and the b of "bel" would become part of the number. The names start with
    // characters of two, three and four bytes in UTF-8, so taking just the first byte for a part
    // number would break them.
    for (const char* name : {"\xc3\xa9" "clair.skp", "\xc3\xb8rsted_lamp.skp", "\xe6\xa4\x85\xe5\xad\x90_\xe6\x9c\xa8.skp",
                             "\xf0\x9f\x99\x82smile.skp"})
        touch(std::string("M\xc3\xb6" "bel/") + name);
    set_globals(root + "/M\xc3\xb6" "bel", false);
    get_skp_files(true);
    const std::string folder = root + "/M\xc3\xb6" "bel";
    // The raised first letter appears in the number, the description and the category, as \xc3\xa9
    // becomes \xc3\x89, while the Name column keeps the file's own spelling. Characters without an
    // upper case stay as they are.
    EXPECT_EQ(read_text(list_file()),
              "Lev_1,Lev_2,P/N,Desc,Folder,Name,\r\n"
              "M\xc3\xb6" "bel,\r\n"
              "\"   \",\"   \",\xc3\x89-1001,\xc3\x89" "clair," + folder + ",\xc3\xa9" "clair.skp,\r\n"
              "\"   \",\"   \",\xf0\x9f\x99\x82-1002,\xf0\x9f\x99\x82smile," + folder + ",\xf0\x9f\x99\x82smile.skp,\r\n"
              "\"   \",\xc3\x98rsted,\r\n"
              "\"   \",\"   \",\xc3\x98-1003,\xc3\x98rsted lamp," + folder + ",\xc3\xb8rsted_lamp.skp,\r\n"
              "\"   \",\xe6\xa4\x85\xe5\xad\x90,\r\n"
              "\"   \",\"   \",\xe6\xa4\x85-1004,\xe6\xa4\x85\xe5\xad\x90 \xe6\x9c\xa8," + folder +
                  ",\xe6\xa4\x85\xe5\xad\x90_\xe6\x9c\xa8.skp,\r\n");

    store.set_global_String("sff_skp_spartno", "\xc3\x98-1003");
    // The path has the file name as it is on disk, with the small letter, though the number and
    // the category carry the raised one.
    store.set_global_String("sff_skp_fullpath", (folder + "/\xc3\xb8rsted_lamp.skp").c_str());
    cl_component_libtree_data& tree = data().tree_data;
    EXPECT_TRUE(fill_libtree_data_array(tree));
    EXPECT_EQ(outline(tree), (std::vector<std::string>{"0:M\xc3\xb6" "bel[\xc3\x89-1001;\xf0\x9f\x99\x82-1002;]",
                                                       "1:\xc3\x98rsted[\xc3\x98-1003;]",
                                                       "1:\xe6\xa4\x85\xe5\xad\x90[\xe6\xa4\x85-1004;]"}));
    EXPECT_EQ(tree.selected_category, 1);
}

TEST_F(component_list, a_list_written_by_the_predecessor_reads_as_windows_1252) {
    std::filesystem::create_directories(std::filesystem::path(list_file()).parent_path());
    // Single bytes such as \xf6 followed by a plain letter are not valid UTF-8. The byte \x80
    // tells Windows-1252 from Latin-1: it is the euro sign in the former and a control character
    // in the latter.
    write_text(list_file(), "Lev_1,P/N,Desc,Folder,Name,\r\nM\xf6" "bel,\r\n\"   \",\xc9-1001,\xc9" "clair \x80,f,\xe9" "clair.skp,\r\n");
    cl_component_libtree_data& tree = data().tree_data;
    EXPECT_TRUE(fill_libtree_data_array(tree));
    // Once read, the texts are UTF-8 like any others: \xf6 has become \xc3\xb6, and \x80 the three
    // bytes \xe2\x82\xac.
    EXPECT_EQ(outline(tree), (std::vector<std::string>{"0:M\xc3\xb6" "bel[\xc3\x89-1001;]"}));
    EXPECT_EQ(tree.items[0].parts[0].description, "\xc3\x89" "clair \xe2\x82\xac");
    EXPECT_EQ(tree.items[0].parts[0].file_name, "\xc3\xa9" "clair.skp");
}

// A file named on another system (a Windows-1252 byte, no UTF-8) among UTF-8 names: the
// list holds its name as the folder gives it, and the other names read back unchanged.
TEST_F(component_list, a_file_name_that_is_no_utf8_leaves_the_other_names_whole) {
    touch("Odd/\xc3\xa9" "clair.skp");
    // Needs a file system that accepts names which are not valid UTF-8.
    touch("Odd/caf\xe9.skp");
    set_globals(root + "/Odd", false);
    get_skp_files(true);
    cl_component_libtree_data& tree = data().tree_data;
    EXPECT_TRUE(fill_libtree_data_array(tree));
    std::vector<std::string> file_names;
    for (const cl_component_libtree_item& item : tree.items)
        for (const cl_component_libtree_part& part : item.parts) file_names.push_back(part.file_name.str());
    // The lone \xe9 is read as \xc3\xa9, while the same two bytes in the other name stay as they
    // are. Reading the whole list as Windows-1252 because of one odd byte would turn those two
    // bytes into two characters.
    EXPECT_EQ(file_names, (std::vector<std::string>{"caf\xc3\xa9.skp", "\xc3\xa9" "clair.skp"}));
}
