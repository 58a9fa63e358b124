// What a person does at the keyboard in the key tests: a key with modifiers, or a text
// typed key by key, each sent through the input steps (the road a display's keys take).
#pragma once

#include <vector>

#include "platform/input_script.h"

// A test takes the names in with a using-declaration: Ruby's headers declare a `type` of
// their own at the top level.
namespace key_acts {

struct act {
    int key = 0;
    UINT modifiers = 0;
    const char* typed = nullptr;
};

inline act key(int virtual_key, UINT modifiers = 0) { return act{virtual_key, modifiers, nullptr}; }
inline act type(const char* text) { return act{0, 0, text}; }

// Does the acts in turn at the window's focus.
inline void perform_acts(HWND window, const std::vector<act>& acts) {
    for (const act& a : acts) {
        if (a.typed)
            user_type_keys(window, a.typed);
        else
            user_press_key(window, a.key, a.modifiers);
    }
}

}  // namespace key_acts
