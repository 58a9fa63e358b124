// The wait dialog: a message and a progress bar shown while the library waits.
#pragma once

#include "platform/cstring.h"
#include "platform/win_types.h"

class cl_sleep_dialog {
public:
    cl_sleep_dialog(const char* title, const char* message, HWND parent = nullptr);
    virtual ~cl_sleep_dialog();

    void set_progress(int position, const char* status);

    CString title;
    CString message;
    CString status;
    int position = 0;
};
