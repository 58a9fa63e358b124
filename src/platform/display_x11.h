// The X11 display driver: the model's top-level windows as X windows.
#pragma once

#include "platform/display.h"

// Connects to the X server named by DISPLAY; nullptr with the reason when it cannot.
display_driver* open_x11_display(CString* error);
