/*
 * Plays a queue of scripted user actions against the windows that are open. Steps wait in one list
 * and run strictly from the front: run_next_input_step finds the window for the first step, takes
 * the step off the list and calls its action, which normally uses the user_ functions. Pointer and
 * key functions feed the input_ entry points and then drain the message queue, so the effects have
 * landed when they return; a few others send messages straight to the control. A missing control
 * is recorded as a failure and ends just that step.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <deque>

#include "platform/controls.h"
#include "platform/controls_listview.h"
#include "platform/input_events.h"
#include "platform/menus.h"
#include "platform/modal_loop.h"
#include "platform/system_clock.h"
#include "platform/window_internal.h"
#include "platform/utf8_text.h"

namespace {

struct input_step {
    CString window_title;
    std::function<void(HWND)> action;
    CString description;
};

// Built on first use, so a step added while other static objects are still being constructed finds
// a working list.
std::deque<input_step>& steps() {
    static std::deque<input_step> list;
    return list;
}

// Walks the top-level windows from the top of the z-order down, so of several windows with the
// same title the uppermost one wins. A disabled window, such as the owner of an open modal dialog,
// is passed over and its step keeps waiting.
HWND find_open_window(const CString& title) {
    for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
        if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && get_window_text(hwnd) == title) return hwnd;
    return nullptr;
}

// A missing control never comes back as nullptr: fail_input_step throws, which unwinds the running
// action. Callers therefore need no check of their own for that case.
HWND control_of(HWND window, int id) {
    if (!id) return window;
    if (HWND control = GetDlgItem(window, id)) return control;
    fail_input_step(window, format_text("%d", id));
}

// Delivers what a person's keys and pointer left in the queue.
void deliver_input() {
    while (deliver_next_message()) {
    }
}

// Bit i of modifiers stands for held[i], so the array order must match key_shift, key_control and
// key_alt. Modifiers go down in array order and come up in reverse: for 0x3, Shift down, Control
// down, the key down and up, Control up, Shift up.
void press(int virtual_key, UINT modifiers, const char* text = nullptr) {
    const int held[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    for (int i = 0; i < 3; ++i)
        if (modifiers & (1u << i)) input_key(held[i], true);
    input_key(virtual_key, true, text);
    input_key(virtual_key, false);
    for (int i = 2; i >= 0; --i)
        if (modifiers & (1u << i)) input_key(held[i], false);
}

// Sends a text to a control as the characters it types, one code point a message.
void send_characters(HWND control, const CString& text) {
    // The index moves by whole UTF-8 characters, so a two-byte character is sent as one WM_CHAR
    // and not as two halves.
    for (int at = 0; at < text.GetLength(); at = utf8_next_index(text, at))
        SendMessage(control, WM_CHAR, WPARAM(utf8_character_at(text, at)));
}

// Input reaches a control only when it and its window accept it.
bool accepts_input(HWND control) {
    // Climbs from the control through each parent; one disabled or hidden ancestor is enough to
    // refuse. Only reaching the desktop counts as success, so nullptr or a chain that ends early
    // gives false.
    for (HWND h = control; h; h = GetAncestor(h, GA_PARENT)) {
        if (h == GetDesktopWindow()) return true;
        if (!IsWindowEnabled(h) || !IsWindowVisible(h)) return false;
    }
    return false;
}

// The middle of a window, on the screen.
POINT centre_of(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

void add_input_step(const CString& window_title, std::function<void(HWND)> action, const CString& description) {
    steps().push_back(input_step{window_title, std::move(action), description});
}

void clear_input_script() { steps().clear(); }

int pending_input_steps() { return int(steps().size()); }

// Only the front step is considered: a later step whose window is already open still waits its
// turn. The result is true once a step was taken, even if it failed.
bool run_next_input_step(HWND modal_window) {
    if (steps().empty()) return false;
    const input_step& next = steps().front();
    HWND window = next.window_title.IsEmpty() ? modal_window : find_open_window(next.window_title);
    if (!window || !IsWindow(window)) return false;
    // The action is moved out and the step removed before the call, because the action may add
    // steps, clear the script or open a modal loop that comes back here. Running it in place could
    // destroy it while it executes, or start the same step twice. After pop_front the reference
    // next is no longer valid.
    std::function<void(HWND)> action = std::move(steps().front().action);
    steps().pop_front();
    // A step that finds nothing has kept its failure (input_step_failures); the loop goes on.
    try {
        action(window);
    } catch (const input_step_failure&) {
    }
    return true;
}

// A missing control fails the step, but one that is disabled or hidden is silently left unclicked,
// as it would be for a person.
void user_click(HWND window, int id) {
    HWND control = control_of(window, id);
    if (accepts_input(control)) user_click_at(centre_of(control));
}

void user_double_click(HWND window, int id) {
    HWND control = control_of(window, id);
    if (!accepts_input(control)) return;
    POINT at = centre_of(control);
    // user_click_at forgets earlier presses, so this press counts as a first one. The second press
    // below goes through user_pointer_press, which forgets nothing, and so can pair with it.
    user_click_at(at);
    user_pointer_press(at);
    user_pointer_release(at);
}

void user_click_at(POINT screen) {
    forget_last_press();
    user_pointer_move(screen);
    user_pointer_press(screen);
    user_pointer_release(screen);
}

void user_pointer_move(POINT screen) {
    input_pointer_move(screen);
    deliver_input();
}

void user_pointer_press(POINT screen, pointer_button button) {
    input_pointer_move(screen);
    input_pointer_button(button, true, screen);
    deliver_input();
}

void user_pointer_release(POINT screen, pointer_button button) {
    input_pointer_move(screen);
    input_pointer_button(button, false, screen);
    deliver_input();
}

void user_drag(POINT from, POINT to, int steps) {
    forget_last_press();
    user_pointer_press(from);
    // At least one step, which also keeps the division below from dividing by zero.
    steps = std::max(1, steps);
    // Multiplying before dividing makes the last move land exactly on the target. From x 10 to 50
    // in 4 steps the pointer visits 20, 30, 40 and 50.
    for (int i = 1; i <= steps; ++i)
        user_pointer_move(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    user_pointer_release(to);
}

POINT screen_point_of(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

// Sleeps only as far as the next timer, so timers fire in order during the wait. With 500 ms to
// wait and a timer due in 200, it sleeps 200, delivers, then asks again with 300 left.
void user_wait(DWORD milliseconds) {
    while (milliseconds > 0) {
        int next = milliseconds_to_next_timer();
        // When no positive time is reported, the whole remainder is slept at once; a slice of 0
        // would never end the loop.
        DWORD slice = next > 0 && DWORD(next) < milliseconds ? DWORD(next) : milliseconds;
        Sleep(slice);
        milliseconds -= slice;
        deliver_input();
    }
}

void user_pointer_sequence(HWND window, const std::vector<pointer_step>& steps) {
    // Forgotten once for the whole sequence and not per step, so two click steps close together
    // can still form a double click.
    forget_last_press();
    for (const pointer_step& step : steps) {
        // An earlier step may have closed the window; the rest of the sequence is then dropped.
        // The point is converted anew for each step, so it follows a window that moves meanwhile.
        if (!IsWindow(window)) return;
        POINT at = screen_point_of(window, step.at);
        switch (step.what) {
            case pointer_step::act::move: user_pointer_move(at); break;
            case pointer_step::act::press: user_pointer_press(at, step.button); break;
            case pointer_step::act::release: user_pointer_release(at, step.button); break;
            case pointer_step::act::click:
                user_pointer_press(at, step.button);
                user_pointer_release(at, step.button);
                break;
            case pointer_step::act::wait: user_wait(step.milliseconds); break;
        }
    }
}

void user_set_text(HWND window, int id, const char* text) {
    HWND control = control_of(window, id);
    if (!accepts_input(control)) return;
    SetFocus(control);
    // Selects the whole text, so that the first character typed replaces it.
    SendMessage(control, EM_SETSEL, 0, -1);
    // A combo box is emptied by backspaces instead, one for each unit of the length read before
    // the loop starts.
    if (get_class_name(control).CompareNoCase("ComboBox") == 0)
        for (int n = GetWindowTextLength(control); n > 0; --n) SendMessage(control, WM_CHAR, VK_BACK);
    CString typed(text);
    // With nothing to type, no character would replace the selection, so a backspace deletes it.
    if (typed.IsEmpty()) SendMessage(control, WM_CHAR, VK_BACK);
    send_characters(control, typed);
}

void user_type(HWND window, const char* text) {
    if (!GetFocus()) SetFocus(window);
    input_text(text);
    deliver_input();
}

void user_press_key(HWND window, int virtual_key, UINT modifiers) {
    HWND focus = GetFocus();
    // Focus is kept if it lies anywhere in the same top-level window, so the key reaches the
    // control that has it; otherwise the window itself takes the focus.
    if (!focus || GetAncestor(focus, GA_ROOT) != GetAncestor(window, GA_ROOT)) SetFocus(window);
    press(virtual_key, modifiers);
    deliver_input();
}

void user_type_keys(HWND window, const char* text) {
    HWND focus = GetFocus();
    if (!focus || GetAncestor(focus, GA_ROOT) != GetAncestor(window, GA_ROOT)) SetFocus(window);
    CString typed(text ? text : "");
    // "A" becomes a key with Shift held. A character the layout lacks goes out as VK_PACKET with
    // its own bytes, cut from at to the next index, for example 2 bytes for "é". Each character is
    // delivered before the next is typed.
    for (int at = 0; at < typed.GetLength(); at = utf8_next_index(typed, at)) {
        int key = 0;
        bool shift = false;
        if (layout_key_for(utf8_character_at(typed, at), &key, &shift))
            press(key, shift ? UINT(key_shift) : 0u);
        else
            press(VK_PACKET, 0, typed.Mid(at, utf8_next_index(typed, at) - at));
        deliver_input();
    }
}

bool user_choose(HWND window, int id, int index) {
    HWND control = control_of(window, id);
    return control && user_choose_item(control, index);
}

bool user_choose_item(HWND control, int index) {
    if (!accepts_input(control)) return false;
    bool combo = get_class_name(control).CompareNoCase("ComboBox") == 0;
    // The arrow is clicked only while the list is closed, since a click on it would close an open
    // list. The click runs the program's handlers, hence the IsWindow check that follows.
    if (combo && !SendMessage(control, CB_GETDROPPEDSTATE)) user_click_at(combobox_arrow_point(control));
    POINT at;
    if (!IsWindow(control) || !entry_point_for_user(control, index, &at)) {
        // An entry that is not there: the person closes the list again.
        if (combo && IsWindow(control) && SendMessage(control, CB_GETDROPPEDSTATE))
            user_click_at(combobox_arrow_point(control));
        return false;
    }
    user_click_at(at);
    return true;
}

bool user_choose_text(HWND window, int id, const char* text) {
    HWND control = control_of(window, id);
    if (!control) return false;
    bool combo = get_class_name(control).CompareNoCase("ComboBox") == 0;
    // Starting at -1 searches from the first entry, and a failed search gives a negative index.
    int index = int(
        SendMessage(control, combo ? UINT(CB_FINDSTRINGEXACT) : UINT(LB_FINDSTRINGEXACT), WPARAM(-1), LPARAM(text)));
    return index >= 0 && user_choose(window, id, index);
}

void user_scroll_bar(HWND window, int id, int request, int position) {
    HWND bar = control_of(window, id);
    if (bar && accepts_input(bar)) user_scroll(bar, request, position);
}

bool user_scroll(HWND window, int bar, int request, int position) {
    DWORD style = bar == SB_VERT ? DWORD(WS_VSCROLL) : bar == SB_HORZ ? DWORD(WS_HSCROLL) : 0;
    if (!style || !window || !accepts_input(window) || !(GetWindowLong(window, GWL_STYLE) & style)) return false;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    GetScrollInfo(window, bar, &info);
    UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // Only the two thumb requests carry the caller's position; others report where the bar stands
    // now.
    int reported = request == SB_THUMBPOSITION || request == SB_THUMBTRACK ? position : info.nPos;
    SendMessage(window, message, MAKEWPARAM(request, reported));
    // Ends the scroll as letting go of the bar does, for windows that wait for this before
    // settling.
    SendMessage(window, message, MAKEWPARAM(SB_ENDSCROLL, 0));
    return true;
}

bool user_wheel(HWND window, int notches) {
    if (!window || !accepts_input(window)) return false;
    // The wheel turns the focus window's content: the window gets the focus first, as the
    // click a person gives it before scrolling would.
    HWND focus = GetFocus();
    // Focus on a child of the window is left there. The pointer then moves over the window before
    // the wheel turns.
    if (focus != window && !IsChild(window, focus)) SetFocus(window);
    POINT at = centre_of(window);
    user_pointer_move(at);
    input_pointer_wheel(notches * WHEEL_DELTA, at);
    deliver_input();
    return true;
}

void user_close(HWND window) {
    // Sent as the system command that the title bar's close button gives, so the window can handle
    // or refuse it.
    if (accepts_input(window)) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE);
}

bool user_choose_system_menu(HWND window, const char* text) {
    CMenu* menu = CMenu::FromHandle(GetSystemMenu(window, FALSE));
    if (!menu || !accepts_input(window)) return false;
    for (int position = 0; position < int(menu->GetMenuItemCount()); ++position) {
        CString entry;
        menu->GetMenuString(UINT(position), entry, MF_BYPOSITION);
        UINT id = menu->GetMenuItemID(position);
        // Separators are stored with id 0 and so are never chosen.
        if (id && entry == text) {
            SendMessage(window, WM_SYSCOMMAND, id);
            return true;
        }
    }
    return false;
}

void user_hover(HWND window, int id) {
    HWND control = control_of(window, id);
    if (control && accepts_input(control)) user_pointer_move(screen_point_of(control, POINT{2, 2}));
}

bool user_drag_header(HWND window, int id, int from_position, int to_position) {
    HWND control = control_of(window, id);
    if (!control || !accepts_input(control)) return false;
    // A list view is asked for its header control; any other control is taken to be the header
    // itself.
    HWND header = get_class_name(control).CompareNoCase(WC_LISTVIEW) == 0
                      ? reinterpret_cast<HWND>(SendMessage(control, LVM_GETHEADER))
                      : control;
    return user_drag_header_item(header, from_position, to_position);
}

void fail_input_step(HWND window, const CString& control) {
    CString message = format_text("input step: no control %s in the window \"%s\"", control.c_str(),
                                  get_window_text(window).c_str());
    // Recorded before the throw, because run_next_input_step swallows the exception and this entry
    // is what remains of it.
    input_step_failures().push_back(message);
    throw input_step_failure(message.c_str());
}

std::vector<CString> pending_input_step_failures() {
    std::vector<CString> failures;
    // Only reads the queue: the steps stay pending, and calling this again reports them again.
    for (const input_step& step : steps()) {
        CString window = step.window_title.IsEmpty() ? CString("of the modal loop") : "\"" + step.window_title + "\"";
        CString what = step.description.IsEmpty() ? CString("a step") : step.description;
        failures.push_back("input step: no window " + window + " for: " + what);
    }
    return failures;
}

std::vector<CString>& input_step_failures() {
    static std::vector<CString> list;
    return list;
}

void record_shown_window(const char* kind, const CString& title, const CString& text, UINT flags, INT_PTR result) {
    shown_windows().push_back(shown_window{kind, title, text, flags, result});
}

std::vector<shown_window>& shown_windows() {
    static std::vector<shown_window> list;
    return list;
}
