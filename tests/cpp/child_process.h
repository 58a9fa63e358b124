// Other processes for a test: the test program started again in a named role, its
// standard output read line by line and its end awaited, always with a deadline.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

using child_role = int (*)(const std::vector<std::string>& arguments);

struct child_role_entry {
    child_role_entry(const char* name, child_role role);
};

// Defines a role: a function of the arguments that returns the exit status.
#define CHILD_ROLE(name)                                                  \
    static int name(const std::vector<std::string>& arguments);           \
    static const child_role_entry name##_entry(#name, name);              \
    static int name(const std::vector<std::string>& arguments)

// Runs the role the command line names ("--child-role NAME ARGUMENTS..."); -1 when it
// names none.
int run_child_role(int argc, char** argv);

class child_process {
public:
    child_process() = default;
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;
    // A child still running is killed.
    ~child_process();

    bool start(const char* role, const std::vector<std::string>& arguments);
    // The next line of the child's output; false at its end or past the deadline.
    bool read_line(std::string& line, double seconds);
    // Reads the rest of the output into lines and waits for the end; the exit status,
    // or -1 when the child had not ended by the deadline (it is then killed).
    int finish(std::vector<std::string>& lines, double seconds);
    void kill_now();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};
