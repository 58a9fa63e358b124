// The library's message box: shown over its owner between the dialog table's disable
// and enable calls. Every box shown is recorded; without an answer from an input script
// a box takes its default button.
#pragma once

#include "platform/cstring.h"
#include "platform/message_box_window.h"

// With an owner the box is the owner's; without one it has none and is system-modal.
int do_message_box(const char* text, const char* caption, UINT flags, HWND owner);
// True while someone can answer a box: a person at a display, or an input script with
// steps left. Questions that would be asked again and again count as Cancel otherwise.
bool someone_can_answer();
