// What a person does to the controls of a definition-file dialog, as input-script steps
// name them: by the window's title and the control's sid. A control is looked for in the
// dialog of the window and in the dialogs shown inside it (tab pages, sub-dialogs).
#pragma once

#include "platform/cstring.h"
#include "platform/win_types.h"

namespace testkit {

// Each fails the step (fail_input_step), naming the window and the control, when the
// control is not there, has no such part (a number field, arrows) or no such entry.
void click_control(HWND window, const CString& sid);
// Types into the control's text: a value box's or slider's number field.
void set_control_text(HWND window, const CString& sid, const CString& text);
// Chooses an entry by its place (from 0) or its text: lists, combo boxes, list views,
// tab controls and button tab controls, trees (by text anywhere, by place among the
// entries shown).
void choose_control_entry(HWND window, const CString& sid, int index);
void choose_control_text(HWND window, const CString& sid, const CString& text);
// The same on a control of any window, by its identifier (0: the window itself).
void choose_entry_by_id(HWND window, int id, int index);
void choose_text_by_id(HWND window, int id, const CString& text);
// Clicks one pair of a value box's arrows: up for clicks above 0, down below; pair 1 is
// the right pair (increment), 2 and 3 those to its left.
void spin_value_box(HWND window, const CString& sid, int clicks, int pair);
// Focuses the control (a value box's number field, a slider's bar without one) and
// presses the key with the modifiers.
void press_key_on_control(HWND window, const CString& sid, int virtual_key, UINT modifiers);

}  // namespace testkit
