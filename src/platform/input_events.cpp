// The person's pointer and keys turned into window messages. Mouse messages go to the
// capture holder or the window under the pointer; keys go to the focus window (or the
// active window). Messages are posted, as input is, so the modal loop's dialog keyboard
// sees them first.
#include "platform/input_events.h"

#include <glib.h>

#include <cstdlib>
#include <map>
#include <set>

#include "platform/cursor.h"
#include "platform/screen.h"
#include "platform/system_clock.h"
#include "platform/window_internal.h"

namespace {

struct pointer_state {
    POINT at{};
    WPARAM buttons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
};

pointer_state& pointer() {
    static pointer_state state;
    return state;
}

// What key-downs typed, kept until TranslateMessage asks (the high half of lParam names
// the entry). Only the last few are kept: a key-down nobody translated drops its text.
struct typed_texts {
    std::map<uint32_t, CString> texts;
    uint32_t next = 1;
};

typed_texts& typed() {
    static typed_texts state;
    return state;
}

uint32_t keep_typed_text(const char* text) {
    typed_texts& t = typed();
    uint32_t id = t.next++;
    if (t.next == 0) t.next = 1;
    t.texts[id] = text;
    while (t.texts.size() > 64) t.texts.erase(t.texts.begin());
    return id;
}

// Keys held: as the person holds them now (what the next key message will say), and as
// of the key message being handled (what GetKeyState answers).
struct key_states {
    std::set<int> now;
    std::set<int> handled;
};

key_states& keys() {
    static key_states state;
    return state;
}

void set_held(std::set<int>& keys, int key, bool down) {
    if (down)
        keys.insert(key);
    else
        keys.erase(key);
}

bool held_now(int key) { return keys().now.count(key) != 0; }

// The buttons and keys held as the person holds them when the pointer message is made
// (key messages still in the queue count: the person pressed them first).
WPARAM key_flags() {
    WPARAM flags = pointer().buttons;
    if (held_now(VK_SHIFT)) flags |= MK_SHIFT;
    if (held_now(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

WPARAM button_flag(pointer_button button) {
    switch (button) {
        case pointer_button::left: return MK_LBUTTON;
        case pointer_button::right: return MK_RBUTTON;
        default: return MK_MBUTTON;
    }
}

UINT button_message(pointer_button button, bool down) {
    switch (button) {
        case pointer_button::left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case pointer_button::right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

LPARAM client_point_of(HWND hwnd, POINT screen) {
    ScreenToClient(hwnd, &screen);
    return MAKELPARAM(screen.x, screen.y);
}

// The window that keys go to: the focus, or else the active window.
HWND key_target() {
    if (HWND focus = GetFocus()) return focus;
    return GetActiveWindow();
}

// The built-in layout (a US keyboard): keys that type one character, plain and shifted.
struct layout_key {
    int key;
    char plain, shifted;
};

const layout_key layout_keys[] = {
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
    {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
    {0xDE, '\'', '"'}, {VK_SPACE, ' ', ' '}, {VK_RETURN, '\r', '\r'}, {VK_TAB, '\t', '\t'},
    {VK_BACK, '\b', '\b'}, {VK_ESCAPE, '\x1b', '\x1b'}, {0x60, '0', '0'}, {0x61, '1', '1'},
    {0x62, '2', '2'}, {0x63, '3', '3'}, {0x64, '4', '4'}, {0x65, '5', '5'}, {0x66, '6', '6'},
    {0x67, '7', '7'}, {0x68, '8', '8'}, {0x69, '9', '9'}, {0x6A, '*', '*'}, {0x6B, '+', '+'},
    {0x6D, '-', '-'}, {0x6E, '.', '.'}, {0x6F, '/', '/'},
};

// Text the built-in layout gives a key with the modifiers held.
CString layout_text(int key, bool shift, bool control, bool alt) {
    if (control && alt) return "";
    if (key >= 'A' && key <= 'Z') {
        if (control) return CString(char(key - 'A' + 1));
        return CString(char(shift ? key : key - 'A' + 'a'));
    }
    if (control) {
        if (key == VK_RETURN) return CString(char(10));
        if (key == VK_BACK) return CString(char(127));
        return "";
    }
    for (const layout_key& k : layout_keys)
        if (k.key == key) return CString(shift ? k.shifted : k.plain);
    return "";
}

void post_characters(HWND target, UINT message, const CString& text, LPARAM lparam) {
    const char* at = text.c_str();
    const char* end = at + text.GetLength();
    if (!g_utf8_validate(at, text.GetLength(), nullptr)) return;
    for (; at < end; at = g_utf8_next_char(at))
        PostMessage(target, message, WPARAM(g_utf8_get_char(at)), LPARAM(lparam & 0xFFFFFFFF));
}


// A mouse message for the part of the window that the hit code names: the client area
// (client coordinates and the buttons and keys held), or the non-client area (the hit code
// and the screen point). Points nowhere in the window send nothing.
void post_mouse_message(HWND target, int hit, UINT client_message, POINT screen) {
    if (hit == HTCLIENT) {
        PostMessage(target, client_message, key_flags(), client_point_of(target, screen));
    } else if (hit != HTNOWHERE && hit != HTTRANSPARENT && hit != HTERROR) {
        UINT non_client = client_message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        PostMessage(target, non_client, WPARAM(hit), MAKELPARAM(screen.x, screen.y));
    }
}

UINT double_click_message(pointer_button button) {
    switch (button) {
        case pointer_button::left: return WM_LBUTTONDBLCLK;
        case pointer_button::right: return WM_RBUTTONDBLCLK;
        default: return WM_MBUTTONDBLCLK;
    }
}

// The last button press, which the next may make a double click of.
struct press_record {
    HWND hwnd = nullptr;
    pointer_button button = pointer_button::left;
    POINT at{};
    DWORD time = 0;
    bool armed = false;
};

press_record& last_press() {
    static press_record record;
    return record;
}

// Whether a press makes a double click with the one before: the same button on the same
// window, soon enough and near enough. The client area of a window takes double clicks only
// when its class asks for them (CS_DBLCLKS); the frame always does. A double click starts
// over, so a third press is a plain one again.
bool second_click(HWND target, pointer_button button, int hit, POINT screen) {
    press_record& last = last_press();
    DWORD now = GetTickCount();
    bool near = std::abs(int(screen.x - last.at.x)) * 2 <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                std::abs(int(screen.y - last.at.y)) * 2 <= GetSystemMetrics(SM_CYDOUBLECLK);
    bool second = last.armed && last.hwnd == target && last.button == button && near &&
                  now - last.time <= GetDoubleClickTime();
    window_record* record = find_window(target);
    bool wanted = hit != HTCLIENT || (record && (record->class_style & CS_DBLCLKS));
    if (second && wanted) {
        last.armed = false;
        return true;
    }
    last = press_record{target, button, screen, now, true};
    return false;
}
}  // namespace

HWND window_for_pointer(POINT screen, int* hit_code) {
    HWND target = GetCapture();
    if (!target) target = window_at_screen_point(screen, true);
    if (hit_code)
        *hit_code = target ? int(SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y))) : HTNOWHERE;
    if (GetCapture() && hit_code) *hit_code = HTCLIENT;
    return target;
}

void input_pointer_move(POINT screen) {
    pointer().at = screen;
    SetCursorPos(screen.x, screen.y);
    int hit = HTNOWHERE;
    HWND target = window_for_pointer(screen, &hit);
    set_mouse_window(target);
    if (!target) return;
    if (!GetCapture()) SendMessage(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(hit, WM_MOUSEMOVE));
    post_mouse_message(target, hit, WM_MOUSEMOVE, screen);
}

void input_pointer_button(pointer_button button, bool down, POINT screen) {
    pointer().at = screen;
    SetCursorPos(screen.x, screen.y);
    if (down)
        pointer().buttons |= button_flag(button);
    else
        pointer().buttons &= ~button_flag(button);
    int hit = HTNOWHERE;
    HWND target = window_for_pointer(screen, &hit);
    if (!target) return;
    HWND top = GetAncestor(target, GA_ROOT);
    bool captured = GetCapture() != nullptr;
    if (!captured && top && !IsWindowEnabled(top)) return;  // a window under a modal one takes no clicks
    UINT message = button_message(button, down);
    if (down && !captured) {
        if (top && GetActiveWindow() != top) {
            LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, WPARAM(top), MAKELPARAM(hit, message));
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(top);
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
            if (!IsWindow(target)) return;
        }
        SendMessage(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(hit, message));
        if (!IsWindow(target)) return;
    }
    if (down && second_click(target, button, hit, screen)) message = double_click_message(button);
    post_mouse_message(target, hit, message, screen);
}

void input_pointer_wheel(int delta, POINT screen) {
    pointer().at = screen;
    HWND target = GetFocus();
    if (!target) target = window_for_pointer(screen);
    if (!target) return;
    PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(int(key_flags()), delta), MAKELPARAM(screen.x, screen.y));
}

void input_pointer_left() { set_mouse_window(nullptr); }

void forget_last_press() { last_press().armed = false; }

short GetKeyState(int virtual_key) { return keys().handled.count(virtual_key) ? short(0x8000) : 0; }

void set_key_down(int virtual_key, bool down) {
    set_held(keys().now, virtual_key, down);
    set_held(keys().handled, virtual_key, down);
}

void key_message_taken(const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: set_held(keys().handled, int(msg.wParam), true); break;
        case WM_KEYUP:
        case WM_SYSKEYUP: set_held(keys().handled, int(msg.wParam), false); break;
        default: break;
    }
}

void input_key(int virtual_key, bool down, const char* text) {
    bool was_down = held_now(virtual_key);
    set_held(keys().now, virtual_key, down);
    HWND target = key_target();
    if (!target) {
        set_held(keys().handled, virtual_key, down);
        return;
    }
    bool alt = held_now(VK_MENU);
    bool control = held_now(VK_CONTROL);
    bool system_key = (alt && !control) || virtual_key == 0x79 /* F10 */ || virtual_key == VK_MENU;
    UINT message = down ? (system_key ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system_key ? WM_SYSKEYUP : WM_KEYUP);
    uint64_t lparam = 1;
    if (alt) lparam |= 1u << 29;
    if (was_down) lparam |= 1u << 30;
    if (!down) lparam |= (1u << 30) | (1u << 31);
    if (down && text) lparam |= uint64_t(keep_typed_text(text)) << 32;
    PostMessage(target, message, WPARAM(virtual_key), LPARAM(lparam));
}

bool layout_key_for(unsigned int code_point, int* virtual_key, bool* shift) {
    if ((code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z')) {
        *shift = code_point <= 'Z';
        *virtual_key = int(code_point <= 'Z' ? code_point : code_point - 'a' + 'A');
        return true;
    }
    if (code_point == '\n') code_point = '\r';
    for (const layout_key& k : layout_keys) {
        if (k.key >= 0x60 && k.key <= 0x6F) continue;  // the keypad only doubles the main keys
        if (BYTE(k.plain) != code_point && BYTE(k.shifted) != code_point) continue;
        *virtual_key = k.key;
        *shift = BYTE(k.plain) != code_point;
        return true;
    }
    return false;
}

void input_text(const char* utf8_text) {
    if (HWND target = key_target()) post_characters(target, WM_CHAR, utf8_text ? utf8_text : "", 1);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    uint32_t id = uint32_t(uint64_t(msg->lParam) >> 32);
    CString text;
    auto found = typed().texts.find(id);
    if (id && found != typed().texts.end()) {
        text = found->second;
        typed().texts.erase(found);
    } else {
        text = layout_text(int(msg->wParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                           GetKeyState(VK_MENU) < 0);
    }
    if (text.IsEmpty()) return FALSE;
    post_characters(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, text, msg->lParam);
    return TRUE;
}
