// Input scripts act as the user: a test or the demo lists what to do once a given window
// is open and the modal loop is idle (set a control's text, click, press a key, choose a
// list entry, answer a message box). Every box and dialog shown is recorded.
#pragma once

#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/cstring.h"
#include "platform/input_events.h"
#include "platform/window.h"

// Appends a step: once a visible, enabled top-level window with this title is open
// (an empty title: the window of the running modal loop), the action runs on it. The
// description says what it does ("click \"IDOK\"") for a step whose window never opens.
void add_input_step(const CString& window_title, std::function<void(HWND window)> action,
                    const CString& description = CString());
void clear_input_script();
int pending_input_steps();
// Runs the next step when its window is there; false when no step could run.
bool run_next_input_step(HWND modal_window);

// A step that cannot find what it acts on fails loudly: the failure is kept (a test run
// reports every one) and thrown, naming the window and the control; the step ends there
// and the script goes on with the next one.
struct input_step_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void fail_input_step(HWND window, const CString& control);
std::vector<CString>& input_step_failures();
// The steps still waiting for their window, each as a failure that names the window and
// what the step would do: input step: no window "Setup" for: click "IDOK".
std::vector<CString> pending_input_step_failures();

// What the user does to a window and its controls (control identifiers of that window;
// 0 names the window itself). A control that is not there fails the step. Clicks take the
// pointer's road (input_events.h): the pointer moves to the middle of the control, the left
// button goes down and up there, and the messages are delivered; the control gets the click
// only when it is what lies there.
void user_click(HWND window, int id);
// Two clicks in quick succession at the middle of the control.
void user_double_click(HWND window, int id);
void user_set_text(HWND window, int id, const char* text);
// Text that arrives without keys (an input method) at the focus.
void user_type(HWND window, const char* text);
// Keys held with a key press.
enum : UINT { key_shift = 0x1, key_control = 0x2, key_alt = 0x4 };
// Presses and releases a key with the modifiers held, as a person does, on the control that
// has the focus (or the window when the focus is elsewhere).
void user_press_key(HWND window, int virtual_key, UINT modifiers = 0);
// Types a text key by key: each character as the built-in layout's key (with Shift when it
// needs it), other characters as keys that carry them.
void user_type_keys(HWND window, const char* text);
// Chooses an entry of a list box, list view or combo box by the pointer: the entry is
// brought into view and clicked (a combo box's list is opened by its arrow first); false
// when there is no such entry or the control takes no input.
bool user_choose(HWND window, int id, int index);
bool user_choose_item(HWND control, int index);
bool user_choose_text(HWND window, int id, const char* text);
void user_scroll_bar(HWND window, int id, int request, int position);
// Uses a window's own scroll bar (SB_VERT or SB_HORZ; a list or tree, say): the request, the
// thumb dragged to the position for SB_THUMBTRACK and SB_THUMBPOSITION. False when the window
// has no such bar or takes no input.
bool user_scroll(HWND window, int bar, int request, int position);
// Turns the mouse wheel over a window by notches (positive: away from the user, scrolling up).
bool user_wheel(HWND window, int notches);
void user_close(HWND window);
// Chooses the entry of the window's system menu with the text; false when there is none.
bool user_choose_system_menu(HWND window, const char* text);
// Moves the pointer over a control (near its top-left corner).
void user_hover(HWND window, int id);

// The pointer step by step, at points of the screen; each step delivers its messages. The
// moment of each step is the clock's (system_clock.h), so two presses close in time and
// place make a double click as they would for a person, except that user_click_at and
// user_drag always begin with a press of their own.
void user_pointer_move(POINT screen);
void user_pointer_press(POINT screen, pointer_button button = pointer_button::left);
void user_pointer_release(POINT screen, pointer_button button = pointer_button::left);
void user_click_at(POINT screen);
// Presses at one point, moves to the other in even steps and lets go there.
void user_drag(POINT from, POINT to, int steps = 4);
// A point of a window's client area on the screen.
POINT screen_point_of(HWND window, POINT client);
// Lets time go by on the clock (system_clock.h) in the steps its timers need, delivering
// what falls due (a held button repeats meanwhile).
void user_wait(DWORD milliseconds);

// A sequence of pointer steps on a window: moves, presses and releases of a button at points
// of its client area, and waits on the clock between them.
struct pointer_step {
    enum class act { move, press, release, click, wait } what = act::move;
    POINT at{};  // in the window's client coordinates
    pointer_button button = pointer_button::left;
    DWORD milliseconds = 0;  // a wait's length
};
void user_pointer_sequence(HWND window, const std::vector<pointer_step>& steps);
// Drags the column title shown at one display position of a list view (or header) to another.
bool user_drag_header(HWND window, int id, int from_position, int to_position);

// The record of what was shown.
struct shown_window {
    CString kind;  // "dialog" (modal), "modeless dialog" or "message box"
    CString title;
    CString text;
    UINT flags = 0;
    INT_PTR result = 0;
};
void record_shown_window(const char* kind, const CString& title, const CString& text, UINT flags, INT_PTR result);
std::vector<shown_window>& shown_windows();
