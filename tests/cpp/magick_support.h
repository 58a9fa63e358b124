// ImageMagick as the reference the image tests and the benchmark hold the codecs to:
// the files are made by its convert command and decoded by it once more for the
// pixels it reads.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

// Runs convert with the arguments; true when it ran and exited with 0.
inline bool run_convert(const std::vector<std::string>& arguments, std::string* failure = nullptr) {
    std::vector<std::string> words = {"convert"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int started = posix_spawnp(&pid, "convert", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        if (failure) *failure = "convert cannot be started (is ImageMagick installed?)";
        return false;
    }
    int status = 0;
    pid_t ended;
    // The embedded interpreter's timer signals interrupt the wait.
    while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (failure) {
            *failure = "convert failed:";
            for (const std::string& word : arguments) *failure += " " + word;
        }
        return false;
    }
    return true;
}

inline std::vector<uint8_t> read_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return bytes;
    uint8_t buffer[65536];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + count);
    fclose(file);
    return bytes;
}

inline bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

// The pixels ImageMagick reads from a file, as 8-bit red, green, blue and alpha, turned
// the way the file's orientation says (a TGA file's rows run from the bottom).
inline std::vector<uint8_t> magick_pixels(const std::string& path, std::string* failure = nullptr) {
    std::string raw = path + ".rgba";
    if (!run_convert({path + "[0]", "-auto-orient", "-depth", "8", "rgba:" + raw}, failure)) return {};
    std::vector<uint8_t> pixels = read_bytes(raw);
    remove(raw.c_str());
    return pixels;
}
