// Which display the window model uses: none (headless) or the X driver, chosen once
// from the environment; and the runner of blocking waits that the host bridge replaces.
#include "platform/display.h"

#include <cstdlib>
#include <cstring>

#include "platform/display_x11.h"

namespace {

struct display_choice {
    bool chosen = false;
    display_driver* driver = nullptr;
    CString error;
};

display_choice& choice() {
    static display_choice state;
    return state;
}

bool env_is(const char* name, const char* value) {
    const char* set = getenv(name);
    return set && strcmp(set, value) == 0;
}

void choose_display() {
    display_choice& c = choice();
    c.chosen = true;
    if (env_is("QUIMBELORN_HEADLESS", "1")) return;
    bool asked = env_is("QUIMBELORN_DISPLAY", "x11");
    const char* name = getenv("DISPLAY");
    if (!asked && (!name || !*name)) return;
    c.driver = open_x11_display(&c.error);
    if (!c.driver && !asked) c.error.Empty();  // no answer from an X server we were not asked for: headless
}

void run_directly(void (*wait)(void*), void* data) { wait(data); }

void (*&wait_runner())(void (*)(void*), void*) {
    static void (*runner)(void (*)(void*), void*) = run_directly;
    return runner;
}

}  // namespace

display_driver* current_display() {
    if (!choice().chosen) choose_display();
    return choice().driver;
}

const CString& display_error() {
    current_display();
    return choice().error;
}

void set_display_driver(display_driver* driver) {
    choice().chosen = true;
    choice().driver = driver;
    choice().error.Empty();
}

void set_blocking_wait_runner(void (*runner)(void (*wait)(void*), void* data)) {
    wait_runner() = runner ? runner : run_directly;
}

void run_blocking_wait(void (*wait)(void*), void* data) { wait_runner()(wait, data); }
