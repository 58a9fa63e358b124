// The platform's message box: a small dialog with the text and its buttons, run
// modally over its owner. Without an input-script answer it takes its default button.
#pragma once

#include "platform/window.h"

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

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);

// The buttons of a box kind, in order, and the one a box takes when nobody answers it.
int message_box_buttons(UINT flags, int* ids);
int default_message_box_result(UINT flags);
