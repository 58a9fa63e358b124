// Odd things in the place of a file: a pipe nobody writes, a link to an endless device
// and a folder are refused at once by every reader, and a pipe nobody reads is refused
// by the writers instead of waited on. The readers run in a child process, so that a
// reader that waits or reads for ever fails the test by its deadline.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "child_process.h"
#include "core/text_files.h"
#include "platform/image_kit.h"
#include "platform/ini_files.h"
#include "temp_folder.h"

namespace {

struct file_use {
    const char* name;
    std::function<bool(const std::string& path)> use;  // true when it succeeded
};

const file_use readers[] = {
    {"text file", [](const std::string& path) { return cl_input_file().open(path.c_str(), true); }},
    {"binary file", [](const std::string& path) { return cl_input_file().open_binary(path.c_str(), true); }},
    {"image",
     [](const std::string& path) {
         kit_bitmap image;
         CString error;
         return kit_load_file(path.c_str(), KIT_TYPE_ANY, image, error);
     }},
    {"INI value",
     [](const std::string& path) {
         return read_private_profile_string("Section", "key", "missing", path.c_str()) != "missing";
     }},
};

const file_use writers[] = {
    {"image",
     [](const std::string& path) {
         kit_bitmap image;
         image.create(4, 4, 24);
         CString error;
         return kit_save_file(path.c_str(), KIT_TYPE_BMP, image, error);
     }},
    {"INI value",
     [](const std::string& path) {
         return write_private_profile_string("Section", "key", "value", path.c_str(), nullptr);
     }},
};

}  // namespace

// Arguments: the odd file, "read" or "write". Says each use and whether it succeeded.
CHILD_ROLE(odd_file_user) {
    const std::string& path = arguments.at(0);
    bool reading = arguments.at(1) == "read";
    for (const file_use& use : reading ? std::vector<file_use>(std::begin(readers), std::end(readers))
                                       : std::vector<file_use>(std::begin(writers), std::end(writers))) {
        printf("%s %s\n", use.name, use.use(path) ? "succeeded" : "refused");
        fflush(stdout);
    }
    return 0;
}

TEST(odd_files, readers_and_writers_refuse_at_once_what_is_no_regular_file) {
    temp_folder folder;
    std::string pipe = folder / "pipe.png";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    std::string endless = folder / "endless.png";
    ASSERT_EQ(0, symlink("/dev/zero", endless.c_str()));
    std::string inner = folder / "folder.png";
    ASSERT_EQ(0, mkdir(inner.c_str(), 0700));
    struct odd_case {
        std::string path;
        const char* mode;
        size_t uses;
    };
    const odd_case cases[] = {
        {pipe, "read", std::size(readers)},
        {endless, "read", std::size(readers)},
        {inner, "read", std::size(readers)},
        {pipe, "write", std::size(writers)},
    };
    for (const odd_case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.mode);
        child_process child;
        ASSERT_TRUE(child.start("odd_file_user", {c.path, c.mode}));
        std::vector<std::string> lines;
        EXPECT_EQ(0, child.finish(lines, 60));
        EXPECT_EQ(c.uses, lines.size());
        for (const std::string& line : lines) EXPECT_NE(std::string::npos, line.find(" refused")) << line;
    }
    struct stat info {};
    ASSERT_EQ(0, stat(pipe.c_str(), &info));
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}
