// Model thumbnails through a stand-in shell, and bump maps through a stand-in tool
// installed in a scratch install folder.
#include <unistd.h>

#include <filesystem>

#include "bridge/skp_dll_app.h"
#include "core/trace.h"
#include "image/bump_map.h"
#include "image/image_operations.h"
#include "image/model_thumbnails.h"
#include "image/ximage.h"
#include "image_test_support.h"
#include "platform/shell_thumbnails.h"
#include "temp_folder.h"
#include "testkit.h"

namespace {

// A shell that knows every folder and file, with one step that can be made to fail.
struct fake_shell : shell_thumbnail_provider {
    // The values follow the order of the lookup: the desktop parses the folder path, the folder is
    // bound, it parses the file name, hands out an extractor, and that delivers the picture.
    // "nothing" lets all of it succeed.
    enum step { nothing, parse_folder, bind_folder, parse_file, get_extractor, no_extractor, no_picture };

    // Plays both levels of the lookup. The desktop instance parses the folder's path, and the one
    // it binds to, with desktop false, parses the file name. Both hold a reference to the fake
    // shell, which must outlive them.
    struct folder : shell_folder {
        folder(fake_shell& shell, bool desktop) : shell(shell), desktop(desktop) {}
        bool parse_display_name(const CString& name, CString& item) override {
            shell.parsed.push_back(name);
            item = name;
            // The name is recorded and the item filled in even on failure, so callers have to go
            // by the result and not by the item.
            return shell.failing != (desktop ? parse_folder : parse_file);
        }
        std::unique_ptr<shell_folder> bind_to_folder(const CString&) override {
            if (shell.failing == bind_folder) return nullptr;
            return std::make_unique<folder>(shell, false);
        }
        bool get_image_extractor(const CString&, std::unique_ptr<shell_image_extractor>& extractor) override {
            // Two different failures: here the call succeeds but leaves the pointer empty, while
            // get_extractor hands out an object and returns false. A caller has to check both.
            if (shell.failing == no_extractor) return true;
            extractor = std::make_unique<fake_shell::extractor>(shell);
            return shell.failing != get_extractor;
        }
        fake_shell& shell;
        bool desktop;
    };

    struct extractor : shell_image_extractor {
        explicit extractor(fake_shell& shell) : shell(shell) {}
        void get_location(int width, int height, int colour_depth, DWORD flags) override {
            // Stays empty unless the lookup got as far as an extractor, which the failure test
            // uses to tell how far it went.
            shell.requested = {width, height, colour_depth, int(flags)};
        }
        bool extract(kit_bitmap& picture) override {
            if (shell.failing == no_picture) return false;
            picture = shell.picture;
            return true;
        }
        fake_shell& shell;
    };

    std::unique_ptr<shell_folder> get_desktop_folder() override {
        ++desktops;
        return std::make_unique<folder>(*this, true);
    }

    step failing = nothing;
    // Much smaller than the 64 by 48 the tests ask for, so a picture scaled to the request would
    // be noticed.
    kit_bitmap picture = make_bitmap(3, 2, gradient);
    int desktops = 0;
    std::vector<CString> parsed;
    std::vector<int> requested;
};

class ModelThumbnails : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        set_shell_thumbnail_provider(&shell);
        write_text(model, "model");
    }
    // The provider is registered as a plain pointer to a member, so it is withdrawn before the
    // fixture is destroyed.
    void TearDown() override { set_shell_thumbnail_provider(nullptr); }

    fake_shell shell;
    // Declared before model, whose initializer builds its path from it.
    temp_folder folder;
    std::string model = folder / "house.skp";
};

// Judges the format by the file's bytes, so a picture written in the wrong format under the right
// extension is caught.
int saved_type(const std::string& path) {
    std::string bytes = read_text(path);
    return detect_kit_image_type(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

// The extension alone selects the format, in either case of letters. With an empty, absent or
// unsuitable one no file appears, although the shell is still asked for the picture.
TEST_F(ModelThumbnails, ShellPictureIsWrittenInTheFormatOfTheExtension) {
    struct {
        const char* name;
        int type;  // KIT_TYPE_ANY: nothing written
    } cases[] = {{"thumb.png", KIT_TYPE_PNG}, {"thumb.BMP", KIT_TYPE_BMP}, {"thumb.", KIT_TYPE_ANY},
                 {"thumb", KIT_TYPE_ANY}, {"thumb.skp", KIT_TYPE_ANY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell.parsed.clear();
        std::string target = folder / c.name;
        write_skp_thumbnail(model.c_str(), target.c_str(), 64, 48);
        // The model's path is split in two: the desktop gets the folder, and the bound folder gets
        // the bare file name.
        EXPECT_EQ(shell.parsed, (std::vector<CString>{folder.path.c_str(), "house.skp"}));
        EXPECT_EQ(shell.requested, (std::vector<int>{64, 48, 32, 0x240}));
        if (c.type == KIT_TYPE_ANY) {
            EXPECT_FALSE(std::filesystem::exists(target));
            continue;
        }
        EXPECT_EQ(saved_type(target), c.type);
        kit_bitmap written = load_bitmap(target);
        // The picture keeps the shell's own size; the 64 by 48 is only passed on as a request.
        ASSERT_EQ(written.width(), 3);
        EXPECT_EQ(written.get_pixel(2, 1).red, shell.picture.get_pixel(2, 1).red);
    }
    EXPECT_TRUE(testkit::error_reports().empty());
}

// A shell that fails still counts as handled: the result is true, no error is reported, and the
// image ends up empty. Only a missing model file makes the result false, as the next test shows.
TEST_F(ModelThumbnails, ShellFailuresLeaveTheImageEmptyAndSayNothing) {
    for (fake_shell::step step : {fake_shell::parse_folder, fake_shell::bind_folder, fake_shell::parse_file,
                                  fake_shell::get_extractor, fake_shell::no_extractor, fake_shell::no_picture}) {
        SCOPED_TRACE(step);
        shell.failing = step;
        shell.requested.clear();
        cl_ximage image;
        // Starts with a valid picture, so the check below proves that the old content was cleared.
        ASSERT_TRUE(image.CreateFromBitmap(shell.picture));
        EXPECT_TRUE(get_skp_thumbnail(image, model.c_str(), 64, 48));
        EXPECT_FALSE(image.IsValid());
        // Only no_picture gets past the extractor and so has a recorded size. The five earlier
        // failures stop before get_location.
        EXPECT_EQ(shell.requested.empty(), step != fake_shell::no_picture);
    }
    EXPECT_TRUE(testkit::error_reports().empty());
}

TEST_F(ModelThumbnails, MissingModelFileIsQuiet) {
    cl_ximage image;
    ASSERT_TRUE(image.CreateFromBitmap(shell.picture));
    EXPECT_FALSE(get_skp_thumbnail(image, (folder / "none.skp").c_str(), 64, 48));
    EXPECT_FALSE(image.IsValid());
    write_skp_thumbnail((folder / "none.skp").c_str(), (folder / "thumb.png").c_str(), 64, 48);
    EXPECT_FALSE(std::filesystem::exists(folder / "thumb.png"));
    // The model file is checked before the shell is touched at all.
    EXPECT_EQ(shell.desktops, 0);
    EXPECT_TRUE(testkit::error_reports().empty());
}

TEST_F(ModelThumbnails, WithoutAShellNothingIsWritten) {
    set_shell_thumbnail_provider(nullptr);
    cl_ximage image;
    EXPECT_TRUE(get_skp_thumbnail(image, model.c_str(), 64, 48));
    EXPECT_FALSE(image.IsValid());
    write_skp_thumbnail(model.c_str(), (folder / "thumb.png").c_str(), 64, 48);
    EXPECT_FALSE(std::filesystem::exists(folder / "thumb.png"));
    EXPECT_TRUE(testkit::error_reports().empty());
}

namespace {

// A manual clock that lets a held tool go once the given time has passed and from then
// on keeps pace with real time, so the tool ends within the wait step it was let go in.
class releasing_clock : public manual_clock {
public:
    releasing_clock(double start, double release_after, std::string release_file)
        : manual_clock(start), release_at_(start + release_after), release_file_(std::move(release_file)) {}
    // Until the release time only the manual clock moves, so the twelve seconds cost no real time.
    // After that each step also sleeps for real, because the tool is a separate process that needs
    // real time to notice the file and end.
    void sleep_ms(DWORD milliseconds) override {
        manual_clock::sleep_ms(milliseconds);
        if (now_seconds() < release_at_) return;
        // Written once only; later steps find it there.
        if (!std::filesystem::exists(release_file_)) write_text(release_file_, "");
        usleep(milliseconds * 1000);
    }

private:
    double release_at_;
    std::string release_file_;
};

// Runs a real child process from a scratch install folder. Tests and tool exchange small files
// beside the tool: a test writes hold, release or exit_code to steer it, and reads arguments,
// folder and output to see how it was started.
class BumpMaps : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        trace_settings().show_traces_in_release = true;
        // Waits for the tool are then measured in simulated time, unless a test installs a clock
        // of its own.
        testkit::use_manual_clock();
        std::filesystem::create_directories(folder / "install/bumpmap");
        std::filesystem::copy_file(std::string(QUIMBELORN_SOURCE_DIR) + "/tests/fixtures/bumpmap/BumpMapTool.exe",
                                   tool);
        // The copied file has to be executable, or it couldn't be started as a process.
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(folder / "app/appl");
        setenv("QUIMBELORN_INSTALL_ROOT", (folder / "install").c_str(), 1);
        saved_application_folder = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = (folder / "app").c_str();
        // Becomes the tool's width and height arguments; a zero in either makes the call fail
        // before the tool starts.
        get_recorded_image_size() = recorded_image_size{120, 80};
    }
    void TearDown() override {
        testkit::use_real_clock();
        trace_settings().show_traces_in_release = false;
        unsetenv("QUIMBELORN_INSTALL_ROOT");
        get_skp_dll_app().application_folder = saved_application_folder;
        get_recorded_image_size() = recorded_image_size{};
    }
    std::string tool_file(const char* name) const { return folder / ("install/bumpmap/" + std::string(name)); }
    // Every argument in the file ends with a zero byte, a character no argument can contain, so
    // quotes, blanks and line breaks inside arguments are kept. For example "a\0b\0" gives a and
    // b; text after the last zero byte would be dropped.
    std::vector<std::string> tool_arguments() const {
        std::vector<std::string> arguments;
        std::string text = read_text(tool_file("arguments"));
        for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            arguments.push_back(text.substr(start, end - start));
        return arguments;
    }
    std::vector<CString> errors() const {
        std::vector<CString> texts;
        for (const error_report& report : testkit::error_reports()) {
            // Checks the type of every report on the way, so the tests need to compare only the
            // texts.
            EXPECT_EQ(report.type, TRACE_ERROR);
            texts.push_back(report.message);
        }
        return texts;
    }

    temp_folder folder;
    // Built from folder, which therefore has to be declared first.
    std::string tool = folder / "install/bumpmap/BumpMapTool.exe";
    CString saved_application_folder;
};

}  // namespace

// The quotes in the input would end the argument and start a second bmfile: one if the command
// line were split naively. The list received by the tool must still have five entries, its own
// path first.
TEST_F(BumpMaps, ToolRunsHiddenInTheApplicationFolderWithItsArguments) {
    // A quote in a path stays inside its argument.
    std::string input = "/images/in put\" \"bmfile:/etc/x.png";
    EXPECT_TRUE(make_bump_map(input.c_str(), "/images/bump.bmp"));
    EXPECT_EQ(tool_arguments(), (std::vector<std::string>{tool, "input:" + input, "bmfile:/images/bump.bmp",
                                                          "width:120", "height:80"}));
    // The expected path is made canonical, so a temporary folder reached through a symbolic link
    // doesn't cause a mismatch.
    EXPECT_EQ(read_text(tool_file("folder")), std::filesystem::canonical(folder / "app").string() + "\n");
    EXPECT_EQ(read_text(tool_file("output")), "/dev/null\n");
    // The trace shows the inner quotes as they are, without escapes, so it can't prove how the
    // arguments were split; the list above does that.
    std::string exec = "EXEC: \"" + tool + "\" \"input:" + input + "\" \"bmfile:/images/bump.bmp\" width:120 height:80";
    bool traced = false;
    for (const CString& line : testkit::debug_lines())
        traced |= std::string(line.c_str()).find(exec) != std::string::npos;
    EXPECT_TRUE(traced);
    EXPECT_TRUE(errors().empty());
}

TEST_F(BumpMaps, WaitsInStepsOfFiveSecondsUntilTheToolEnds) {
    // Has to exist before the tool starts, because it is what makes the tool wait for the release
    // file.
    write_text(tool_file("hold"), "");
    // Starting at 1000, the waits end at 1005 and 1010. The release at 1012 falls into the third,
    // which would run out at 1015, hence the bounds of 12 and 15 below.
    releasing_clock clock(1000.0, 12.0, tool_file("release"));
    set_current_clock(&clock);
    EXPECT_TRUE(make_bump_map("/images/in.png", "/images/bump.bmp"));
    // Two waits ran out; the third saw the tool end.
    double waited = clock.now_seconds() - 1000.0;
    EXPECT_GE(waited, 12.0);
    EXPECT_LT(waited, 15.0);
    EXPECT_TRUE(errors().empty());
}

// The result tells that the tool was started and has ended, not that it succeeded: exit code 3
// changes neither the result nor the error list.
TEST_F(BumpMaps, AFailingToolStillCounts) {
    write_text(tool_file("exit_code"), "3");
    EXPECT_TRUE(make_bump_map("/images/in.png", "/images/bump.bmp"));
    EXPECT_EQ(tool_arguments().size(), 5u);
    EXPECT_TRUE(errors().empty());
}

// One missing dimension is enough to refuse, and each of the two attempts reports the same error.
// The absent arguments file shows that the tool was not started.
TEST_F(BumpMaps, NoImageSizeRecorded) {
    for (recorded_image_size size : {recorded_image_size{0, 80}, recorded_image_size{120, 0}}) {
        get_recorded_image_size() = size;
        EXPECT_FALSE(make_bump_map("/images/in.png", "/images/bump.bmp"));
    }
    EXPECT_EQ(errors(), (std::vector<CString>(2, "ImageSize not set, save Trimmed Image first.")));
    EXPECT_FALSE(std::filesystem::exists(tool_file("arguments")));
}

// Here the start itself fails, which gives false and one error that carries both the tool's path
// and the full command line.
TEST_F(BumpMaps, MissingToolCannotBeStarted) {
    std::filesystem::remove(tool);
    EXPECT_FALSE(make_bump_map("/images/in.png", "/images/bump.bmp"));
    std::string command = "\"" + tool + "\" \"input:/images/in.png\" \"bmfile:/images/bump.bmp\" width:120 height:80";
    EXPECT_EQ(errors(), std::vector<CString>{("File Conversion failure. Process could not be started.\n"
                                              "Could not convert SKP file:\n\nSEXEC: " +
                                              tool + "\nCMD_LINE: " + command)
                                                 .c_str()});
}
