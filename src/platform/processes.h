// Starting and waiting for programs. Command lines follow the Windows quoting rules
// and are split into arguments here; nothing goes through a shell.
#pragma once

#include <sys/types.h>

#include <vector>

#include "platform/cstring.h"
#include "platform/win_types.h"

// Splits a command line as the Windows runtime does: blanks separate arguments,
// double quotes group them, backslashes escape quotes.
std::vector<CString> split_command_line(const char* command_line);

struct process_handle {
    pid_t pid = 0;
    bool ended = false;
    int exit_code = -1;
};

// How a program starts: its working folder (empty: ours) and whether it runs hidden,
// with its standard input and output on /dev/null so that nothing of it shows.
struct process_start_info {
    CString working_folder;
    bool hidden = false;
};

// Starts a program with its arguments (argument 0 names it; it is looked up in PATH
// when it has no folder). False when it cannot be started.
bool start_process(const std::vector<CString>& arguments, process_handle& process,
                   const process_start_info& start = process_start_info());
// Whether the process has ended, after waiting at most the given time for it.
bool wait_for_process(process_handle& process, DWORD milliseconds);

// Opens files, folders and web addresses with their associated programs. Tests put
// a recording opener in place.
class shell_opener {
public:
    virtual ~shell_opener() = default;
    // Opens the target; a started process comes back in *process when one is given.
    virtual bool open(const CString& target, process_handle* process);
    // The program the system associates with the file, or empty.
    virtual CString associated_program(const CString& path);
};

shell_opener& current_shell_opener();
// Puts an opener in place (nullptr restores the real one); the caller keeps ownership.
void set_shell_opener(shell_opener* opener);
