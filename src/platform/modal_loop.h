// The modal loop: messages, timers and the input scripts, until a modal run ends.
#pragma once

#include <functional>

#include "platform/window.h"

// Runs a created dialog modally: the owner is disabled, the dialog shown, and the loop
// runs until EndDialog; the owner is enabled again and the dialog destroyed, also when
// a handler throws. Returns the EndDialog result.
INT_PTR run_modal_dialog(HWND dialog, HWND owner);

// A question the application answers: true while every modal run must end at once
// (the run ends with IDCANCEL, as if nobody answered). None is set by default.
void set_modal_abandon_check(bool (*check)());

// Delivers one posted message or due timer through the dialog keyboard of its window's
// dialog; false when there was none.
bool deliver_next_message();

// Delivers messages and runs input-script steps until neither is left (for modeless
// windows, which live outside a modal loop).
void pump_messages();
