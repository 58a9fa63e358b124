// The X11 display driver: the model's top-level windows as X windows.
#include "platform/display_x11.h"

display_driver* open_x11_display(CString* error) {
    if (error) *error = "This build has no X display driver.";
    return nullptr;
}
