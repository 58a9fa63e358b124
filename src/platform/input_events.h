// The person's pointer and keys as the window model receives them. The display driver
// and the input steps (input_script.h) both come in through here, so a scripted click
// and a real one take the same road: hit testing, capture, the messages a window gets.
#pragma once

#include "platform/cstring.h"
#include "platform/window.h"

enum class pointer_button { left, right, middle };

// The pointer moved to a point of the screen.
void input_pointer_move(POINT screen);
// A button went down or up at a point of the screen.
void input_pointer_button(pointer_button button, bool down, POINT screen);
// The wheel turned by a delta (WHEEL_DELTA a notch; positive: away from the person).
void input_pointer_wheel(int delta, POINT screen);
// The pointer left every window of ours.
void input_pointer_left();
// The next press is taken as a first one, whatever came before (the input steps' single
// clicks begin so).
void forget_last_press();

// A key went down or up. text is what the key typed (UTF-8) as the display's keyboard
// layout gives it; nullptr asks the built-in layout (what the input steps use).
void input_key(int virtual_key, bool down, const char* text = nullptr);
// Text that arrived without a key (an input method).
void input_text(const char* utf8_text);
// The key of the built-in layout (a US keyboard) that types a character, and whether it
// needs Shift; false for characters that layout has no key for.
bool layout_key_for(unsigned int code_point, int* virtual_key, bool* shift);
// The key that carries a typed character the layout has no key for.
enum : int { VK_PACKET = 0xE7 };

// The window that a point of the screen reaches, as the mouse messages go: the capture
// holder aside, the deepest visible window under it that does not answer HTTRANSPARENT,
// with disabled children passing the point to their parent. nullptr outside every window.
HWND window_for_pointer(POINT screen, int* hit_code = nullptr);
