/*
 * Splits command lines into arguments, spawns programs directly from such arguments, and polls for
 * their end. Each started pid goes into a shared list; a successful wait takes it out, and every
 * later start collects those that ended meanwhile. Opening a file or address goes through a
 * replaceable opener, whose real version starts xdg-open. The list has no lock.
 */
#include "platform/processes.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/system_clock.h"

extern char** environ;

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Processes we stopped waiting for are collected when they end, so none stays a zombie.
std::vector<pid_t>& unreaped() {
    static std::vector<pid_t> pids;
    return pids;
}

void reap_finished() {
    auto& pids = unreaped();
    for (size_t i = 0; i < pids.size();) {
        int status = 0;
        // Nonzero means collected or no longer our child; either way the pid leaves the list. The
        // last pid moves into its place, so i stays to check that one too.
        if (waitpid(pids[i], &status, WNOHANG) != 0) {
            pids[i] = pids.back();
            pids.pop_back();
        } else {
            ++i;
        }
    }
}

// A collected pid may be given to a new process, so it must not stay listed.
void forget(pid_t pid) {
    auto& pids = unreaped();
    for (size_t i = 0; i < pids.size(); ++i)
        if (pids[i] == pid) {
            pids[i] = pids.back();
            pids.pop_back();
            return;
        }
}

shell_opener real_opener;
shell_opener* active_opener = &real_opener;

}  // namespace

std::vector<CString> split_command_line(const char* command_line) {
    std::vector<CString> arguments;
    const char* p = command_line ? command_line : "";
    while (is_blank(*p)) ++p;
    if (!*p) return arguments;

    // The program name: quotes group, backslashes are plain characters.
    CString program;
    bool quoted = false;
    for (; *p && (quoted || !is_blank(*p)); ++p) {
        if (*p == '"')
            quoted = !quoted;
        else
            program += *p;
    }
    arguments.push_back(program);

    for (;;) {
        while (is_blank(*p)) ++p;
        if (!*p) break;
        CString argument;
        quoted = false;
        while (*p && (quoted || !is_blank(*p))) {
            int backslashes = 0;
            while (*p == '\\') {
                ++backslashes;
                ++p;
            }
            if (*p == '"') {
                // Before a quote, backslashes count in pairs: three and a quote give one backslash
                // and a literal quote, two and a quote give one backslash and open or close the
                // quoting.
                argument += CString('\\', backslashes / 2);
                if (backslashes % 2) {
                    argument += '"';
                    ++p;
                } else if (quoted && p[1] == '"') {
                    // Inside quotes, a doubled quote stands for one literal quote and the quoting
                    // goes on.
                    argument += '"';
                    p += 2;
                } else {
                    quoted = !quoted;
                    ++p;
                }
            } else {
                argument += CString('\\', backslashes);
                // Checked again, since the backslashes may have run up to a blank or the end.
                if (*p && (quoted || !is_blank(*p))) argument += *p++;
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

bool start_process(const std::vector<CString>& arguments, process_handle& process, const process_start_info& start) {
    reap_finished();
    // Cleared first, so a failed start leaves pid 0, which wait_for_process reports as ended.
    process = process_handle{};
    if (arguments.empty() || arguments[0].IsEmpty()) return false;
    std::vector<char*> argv;
    // These pointers borrow the caller's strings, which must live until the spawn returns.
    for (const CString& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (start.hidden)
        for (int stream : {0, 1, 2})
            posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
    if (!start.working_folder.IsEmpty()) posix_spawn_file_actions_addchdir_np(&actions, start.working_folder);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    process.pid = pid;
    unreaped().push_back(pid);
    return true;
}

bool wait_for_process(process_handle& process, DWORD milliseconds) {
    if (process.ended || process.pid <= 0) return true;
    DWORD waited = 0;
    for (;;) {
        int status = 0;
        pid_t done = waitpid(process.pid, &status, WNOHANG);
        // ECHILD means the process was collected elsewhere, for instance by reap_finished; its
        // exit code is then lost and stays -1, as for one killed by a signal.
        if (done == process.pid || (done < 0 && errno == ECHILD)) {
            process.ended = true;
            process.exit_code = done == process.pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            forget(process.pid);
            return true;
        }
        if (waited >= milliseconds) return false;
        // A wait of 25 ms sleeps 10, 10 and 5; a wait of 0 checks once.
        DWORD step = milliseconds - waited < 10 ? milliseconds - waited : 10;
        Sleep(step);
        waited += step;
    }
}

bool shell_opener::open(const CString& target, process_handle* process) {
    process_handle started;
    if (!start_process({"xdg-open", target}, started)) return false;
    // The handle is that of xdg-open, not of the program it launches.
    if (process) *process = started;
    return true;
}

CString shell_opener::associated_program(const CString& path) { return ""; }

shell_opener& current_shell_opener() { return *active_opener; }

void set_shell_opener(shell_opener* opener) { active_opener = opener ? opener : &real_opener; }
