// The library browser's display step (collect the dialog's values, place, render, show),
// which the scripts can ask for after feeding a component. The browser sets it while open.
#pragma once

using library_display_step = void (*)();
void set_library_display_step(library_display_step step);
// Runs the step when the browser is open and has set one.
void run_library_display_step();
