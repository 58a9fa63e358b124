// Windows of the library: the owner of everything it shows, modal runs inside the
// dialog table's bracket, the clipboard, and small window utilities.
#pragma once

#include <initializer_list>

#include "platform/afx_dialog.h"
#include "platform/afx_gdi.h"
#include "platform/cstring.h"

// The owner window: the host's main window, else the application's main window, else
// its active window, else the platform's safe owner, else the foreground window.
CWnd* get_app_window();
CString describe_window(CWnd* window);
// Runs the dialog modally between the dialog table's disable and enable calls with the
// label as tag; a failing run is traced and gives 0.
INT_PTR do_modal_dialog(CDialog& dialog, const char* label);
void set_focus_to_app_window();

bool copy_to_clipboard(const CString& text);
CString paste_from_clipboard();

// Moves the window to the rectangle after pulling the rectangle back onto the screen.
void move_window_on_screen(CWnd* window, RECT rect);
CString format_rect(const RECT& rect, const char* label);
// Narrows the rectangle to the image's aspect ratio; false when nothing changed.
bool fit_rect_to_aspect(RECT& rect, const RECT& image, const char* alignment);
// A child window's rectangle in its parent's client coordinates.
CRect child_rect(CWnd* parent, CWnd* child);
// The row of buttons at the bottom right of a resizable dialog: Cancel at the right, then
// each of the other buttons (missing ones are passed over) to its left, 68 pixels wide and
// as high as OK. False while the dialog, OK or Cancel is not there yet.
struct button_row {
    int width;  // of the dialog's client area
    int top;    // of the row, in client coordinates
    int left;   // of the leftmost place taken
};
bool place_button_row(CWnd* dialog, std::initializer_list<int> buttons_leftwards, button_row& row);
// Resizable product dialogs keep their window rectangle as the DWORD values X, Y, W and H
// under a key of the current user ("Software\\...\\", ending in a backslash); a window at
// 0, 0 has not been placed yet and is not saved.
void save_window_rect_values(CWnd* window, const char* key);
void invalidate_size_grip(CWnd* window);
void draw_size_grip(CWnd* window, CDC* dc);
