// Files replaced through a temporary file: a failed write keeps the old file (whichever
// writer replaces it), links are never followed, permissions stay.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text_files.h"
#include "file_size_limit.h"
#include "platform/file_replace.h"
#include "platform/image_kit.h"
#include "platform/ini_files.h"
#include "reports/attribute_definitions.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// A directory iterator gives no fixed order, so the names are sorted before they are compared with
// a written list. Comparing the whole list also catches temporary files left behind.
std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// An uncompressed picture of about 120 kB.
kit_bitmap large_bitmap() {
    kit_bitmap image;
    // 24 bits are 3 bytes a pixel, so the pixels take 200 × 200 × 3 = 120,000 bytes, far over the
    // 8,192 the failing test allows.
    image.create(200, 200, 24);
    return image;
}

// One way of replacing a file, put in a common shape: write returns whether it worked and leaves
// the reason for a failure in error. A new entry must write more than 8,192 bytes, or the size
// limit in the test will not stop it.
struct replacing_writer {
    const char* name;
    std::function<bool(const std::string& path, CString& error)> write;
};

// The reason of the last error shown, for the writers that report through the error dialog.
CString last_error_shown() {
    // Calling back() on an empty list is undefined, hence the test first. The last report is the
    // newest, so this must be called straight after the write that failed.
    return testkit::error_reports().empty() ? CString() : testkit::error_reports().back().message;
}

// Two entries get their reason from the error display, and the others are handed error directly.
// The contents are large on purpose: the text file's keys alone come to 2,000 × 20 = 40,000
// characters.
const replacing_writer replacing_writers[] = {
    {"replace_file_contents",
     [](const std::string& path, CString& error) {
         return replace_file_contents(path.c_str(), std::string(100000, 'x'), &error);
     }},
    {"image saved over an old one",
     [](const std::string& path, CString& error) {
         return kit_save_file(path.c_str(), KIT_TYPE_BMP, large_bitmap(), error);
     }},
    {"text file",
     [](const std::string& path, CString& error) {
         cl_output_file file;
         if (!file.open(path.c_str())) return false;
         for (int i = 0; i < 2000; ++i) file.write_key_int_line("a key of some length", i);
         // The loop ignores the results of the single writes, so the outcome rests on what Close
         // returns; the reason is read after it.
         bool closed = file.Close();
         error = last_error_shown();
         return closed;
     }},
    {"attribute file",
     [](const std::string& path, CString& error) {
         cl_report_data list;
         for (int i = 0; i < 100; ++i) {
             list.fields.emplace_back(format_text("attribute_%d", i));
             list.fields.back().allow_report = true;
         }
         bool saved = list.save_report_data_to_file(path.c_str());
         error = last_error_shown();
         return saved;
     }},
    {"INI file",
     [](const std::string& path, CString& error) {
         return write_private_profile_string("Section", "key", std::string(20000, 'v').c_str(), path.c_str(), &error);
     }},
};

}  // namespace

TEST(file_replace, a_write_that_fails_part_way_keeps_the_old_file_byte_for_byte) {
    // The capture must be in place first, since two of the writers report only through the error
    // display and last_error_shown reads what was captured.
    testkit::install_capture();
    testkit::reset_tracing();
    for (const replacing_writer& writer : replacing_writers) {
        SCOPED_TRACE(writer.name);
        temp_folder folder;
        std::string path = folder / "kept.dat";
        std::string old_content(3000, '\0');
        // The pattern steps by 7 modulo 256 (i = 37 gives 259, stored as 3), so it includes zero
        // bytes and does not repeat within 256. Content that was cut, shifted or partly
        // overwritten would not match.
        for (size_t i = 0; i < old_content.size(); ++i) old_content[i] = char(i * 7);
        write_text(path, old_content);
        CString error;
        bool written;
        {
            // The limit lasts only for this block, so the reads and checks below work without it.
            file_size_limit limit(8192);
            written = writer.write(path, error);
        }
        EXPECT_FALSE(written);
        // The system's own text for a file over the limit; it must reach the caller through each
        // of the writers.
        EXPECT_NE(error.Find("File too large"), -1) << error.c_str();
        EXPECT_EQ(read_text(path), old_content);
        // Just the old file is left, so the failed attempt has also removed its temporary file.
        EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"kept.dat"});
    }
}

TEST(file_replace, links_planted_beside_the_target_are_never_followed) {
    temp_folder folder;
    std::string path = folder / "settings.txt";
    std::string victim = folder / "victim.txt";
    write_text(path, "old");
    write_text(victim, "precious");
    // The fixed side name of earlier versions, and names where the temporary file could go.
    ASSERT_EQ(0, symlink(victim.c_str(), (path + ".new").c_str()));
    ASSERT_EQ(0, symlink(victim.c_str(), (folder / ".settings.txt.new").c_str()));
    CString error;
    // The replacement has to succeed although both side names are taken. Writing through either
    // link would have changed the victim, which is checked last.
    ASSERT_TRUE(replace_file_contents(path.c_str(), "new", &error)) << error.c_str();
    EXPECT_EQ(read_text(path), "new");
    EXPECT_EQ(read_text(victim), "precious");
}

TEST(file_replace, a_new_file_is_created_only_where_nothing_is) {
    temp_folder folder;
    write_text(folder / "target", "kept");
    write_text(folder / "file", "kept");
    ASSERT_EQ(0, symlink((folder / "target").c_str(), (folder / "link").c_str()));
    // This link points at nothing. A plain create would follow it and make "nowhere", so the test
    // later checks that this file does not exist.
    ASSERT_EQ(0, symlink((folder / "nowhere").c_str(), (folder / "dangling").c_str()));
    ASSERT_EQ(0, mkdir((folder / "folder").c_str(), 0700));
    for (const char* taken : {"file", "link", "dangling", "folder"}) {
        SCOPED_TRACE(taken);
        EXPECT_EQ(-1, create_new_file((folder / taken).c_str()));
        // errno is read directly after the call, before another call can change it.
        EXPECT_EQ(EEXIST, errno);
    }
    EXPECT_EQ(read_text(folder / "target"), "kept");
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
    // On success the caller owns the open descriptor and has to close it.
    int descriptor = create_new_file((folder / "fresh").c_str());
    EXPECT_GE(descriptor, 0);
    close(descriptor);
}

TEST(file_replace, the_new_file_keeps_the_permissions_of_the_old_one) {
    temp_folder folder;
    std::string path = folder / "private.txt";
    write_text(path, "old");
    // 0640 is neither the 0600 usual for temporary files nor the common default of 0644, so
    // finding it afterwards shows that the mode was carried over.
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    ASSERT_TRUE(replace_file_contents(path.c_str(), "new"));
    struct stat info {};
    ASSERT_EQ(0, stat(path.c_str(), &info));
    // The mask drops the file type from st_mode and keeps the permission bits along with the
    // set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(file_replace, a_missing_folder_is_reported_and_nothing_is_left) {
    temp_folder folder;
    CString error;
    EXPECT_FALSE(replace_file_contents((folder / "missing/file.txt").c_str(), "text", &error));
    EXPECT_NE(error.Find("No such file or directory"), -1) << error.c_str();
    // The missing folder was not created on the way, and no temporary file was put in the folder
    // above it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

// What is at the target's name when the replacement begins, and what another process puts
// there before it ends.
enum class found { nothing, file, link };

struct sync_case {
    const char* situation;
    found before;
    bool written_meanwhile;  // a file appears at the name between begin and commit
    unsigned long syncs;     // of the file and its folder
};

// The count is 2 for the file and its folder together, or 0. The last row starts with nothing at
// the name and still expects 2, so what counts is what stands there at commit, not at begin.
const sync_case sync_cases[] = {
    {"a new file", found::nothing, false, 0},
    {"a file replaced", found::file, false, 2},
    {"a link replaced", found::link, false, 2},
    {"a file that another process wrote meanwhile", found::nothing, true, 2},
};

TEST(file_replace, only_a_replacement_of_something_there_syncs_the_file_and_its_folder) {
    for (const sync_case& c : sync_cases) {
        SCOPED_TRACE(c.situation);
        temp_folder folder;
        std::string path = folder / "picture.bmp";
        // The expected names are in sorted order, as folder_entries returns them; the link case
        // adds the file the link points to.
        std::vector<std::string> left = {"picture.bmp"};
        if (c.before == found::file) write_text(path, "old");
        if (c.before == found::link) {
            write_text(folder / "other", "other");
            ASSERT_EQ(0, symlink((folder / "other").c_str(), path.c_str()));
            left = {"other", "picture.bmp"};
        }
        // The counter is a running total, so only the difference across this one replacement is
        // compared.
        unsigned long syncs_before = file_replacement_syncs();
        // Uses begin, write and commit separately, not replace_file_contents, so that another file
        // can appear between them.
        file_replacement replacement;
        ASSERT_TRUE(replacement.begin(path.c_str())) << replacement.error().c_str();
        ASSERT_TRUE(replacement.write("new", 3));
        if (c.written_meanwhile) write_text(path, "theirs");
        ASSERT_TRUE(replacement.commit()) << replacement.error().c_str();
        EXPECT_EQ(c.syncs, file_replacement_syncs() - syncs_before);
        EXPECT_EQ(read_text(path), "new");
        // The link itself was replaced by an ordinary file, and the file it pointed to keeps its
        // own text.
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_EQ(folder_entries(folder.path), left) << "no temporary file is left";
        if (c.before == found::link) {
            EXPECT_EQ(read_text(folder / "other"), "other") << "the link is not followed";
        }
    }
}
