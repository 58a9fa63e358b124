// Test roles run as processes of their own.
#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the running executable again as a child that executes one registered function, and reads
// the child's standard output through a pipe. CHILD_ROLE objects fill the role table during static
// initialisation, so run_child_role finds it complete when main calls it. In the parent, start
// sets pid_ and output_, read_line takes lines out of pending_ and refills it from the pipe, and
// finish drains the rest before collecting the exit status. A pid_ or output_ of -1 means nothing
// is left to reap or close.
extern char** environ;

namespace {

// The table is built on first use, because role entries in other source files may register before
// this file's own statics exist.
std::map<std::string, child_role>& roles() {
    static std::map<std::string, child_role> table;
    return table;
}

using deadline_clock = std::chrono::steady_clock;

// A passed deadline gives 0, since a negative timeout would make poll wait without end.
int milliseconds_left(deadline_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - deadline_clock::now()).count();
    return left > 0 ? int(left) : 0;
}

}  // namespace

child_role_entry::child_role_entry(const char* name, child_role role) { roles()[name] = role; }

int run_child_role(int argc, char** argv) {
    if (argc < 3 || strcmp(argv[1], "--child-role") != 0) return -1;
    auto found = roles().find(argv[2]);
    // Not negative, so main exits with it instead of running the whole test suite inside the
    // child.
    if (found == roles().end()) return 127;
    return found->second(std::vector<std::string>(argv + 3, argv + argc));
}

child_process::~child_process() {
    kill_now();
    if (output_ >= 0) close(output_);
}

bool child_process::start(const char* role, const std::vector<std::string>& arguments) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    std::vector<std::string> words = {"/proc/self/exe", "--child-role", role};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers refer into words, which must stay unchanged until the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    int result = posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, read would never report the end of the output.
    close(pipe_ends[1]);
    output_ = pipe_ends[0];
    if (result != 0) pid_ = -1;
    return result == 0;
}

bool child_process::read_line(std::string& line, double seconds) {
    auto deadline = deadline_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return true;
        }
        if (output_ < 0) return false;
        pollfd ready{output_, POLLIN, 0};
        int polled = poll(&ready, 1, milliseconds_left(deadline));
        if (polled < 0 && errno == EINTR) continue;  // a signal, say of another child's end
        if (polled <= 0) return false;
        char buffer[4096];
        ssize_t count = read(output_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // The -1 lets finish tell the output's end from a missed deadline.
            close(output_);
            output_ = -1;
            continue;
        }
        pending_.append(buffer, size_t(count));
    }
}

int child_process::finish(std::vector<std::string>& lines, double seconds) {
    auto deadline = deadline_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    std::string line;
    while (read_line(line, milliseconds_left(deadline) / 1000.0)) lines.push_back(line);
    if (output_ >= 0) {  // the deadline came first
        kill_now();
        return -1;
    }
    int status = 0;
    pid_t ended = -1;
    while (pid_ >= 0 && (ended = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void child_process::kill_now() {
    if (pid_ < 0) return;
    kill(pid_, SIGKILL);
    // Reaps the killed child; clearing pid_ then makes a repeated call, such as the destructor's,
    // do nothing.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
