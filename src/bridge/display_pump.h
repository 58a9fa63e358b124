// With a display, the windows the library shows stay live between Ruby calls: a Ruby
// thread waits for the display's events outside the interpreter lock and dispatches
// them inside the library lock. Modal loops wait without the interpreter lock too.
#pragma once

// Starts the pump when the window model has a display; raises a Ruby error when a
// display was asked for (QUIMBELORN_DISPLAY=x11) and could not be opened.
void start_display_pump();
