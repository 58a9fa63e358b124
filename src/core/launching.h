// Starting programs, opening files and web addresses with their programs, and
// making sure a file can be written.
#pragma once

#include "platform/cstring.h"
#include "platform/win_types.h"

// Runs a command line (Windows quoting rules, no shell). Waits for the program
// unless no_wait, at most timeout_ms when that is above 0, polling every 500 ms.
bool run_process(const char* command_line, const char* label, bool no_wait = false, bool hidden = false,
                 bool no_dialog = false, DWORD timeout_ms = 0);
// Opens a file with its associated program.
bool launch_file(const char* path, const char* label, bool no_wait = true, bool no_dialog = true,
                 DWORD timeout_ms = 0);
// Opens an http or https address with the default handler.
bool open_url(const char* address);
// The program remembered for files of the path's extension, or the system's.
CString get_launch_application(const char* path);
bool check_file_for_write(const char* path, const char* kind_label, bool ask_overwrite, bool retry, bool quiet);
