// The library's message box. Every box shown is recorded; without an answer from an
// input script a box takes its default button.
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/win_types.h"

enum : UINT {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_SYSTEMMODAL = 0x1000,
};

int do_message_box(const char* text, const char* caption, UINT flags, HWND owner);

// The button a box takes when nobody answers it.
int default_message_box_result(UINT flags);
