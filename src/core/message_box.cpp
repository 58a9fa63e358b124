/*
 * Shows message boxes and tells whether anybody could answer one.
 */
#include "core/message_box.h"

#include "dialog/dialog_table.h"
#include "platform/afx_wnd.h"
#include "platform/display.h"
#include "platform/input_script.h"

int do_message_box(const char* text, const char* caption, UINT flags, HWND owner) {
    // Lives until the function returns, so it spans the box with or without an owner window.
    modal_bracket bracket("do_message_box");
    if (CWnd* window = CWnd::FromHandle(owner)) return window->MessageBox(text, caption, flags);
    return MessageBox(nullptr, text, caption, flags | MB_SYSTEMMODAL);
}

bool someone_can_answer() { return current_display() != nullptr || pending_input_steps() > 0; }
