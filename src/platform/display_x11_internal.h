// The parts of the X display driver that share the connection: the atoms it names, the
// keyboard (xkbcommon), the CLIPBOARD selection and the screen facts. Only the driver's
// own files (display_x11*.cpp) include this header; the window core never sees X.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <memory>

#include "platform/cstring.h"

struct x11_atoms {
    xcb_atom_t wm_protocols, wm_delete_window, wm_take_focus, net_wm_name, utf8_string, net_wm_window_type,
        net_wm_window_type_normal, net_wm_window_type_dialog, net_wm_window_type_dropdown_menu, net_wm_state,
        net_wm_state_above, net_wm_state_modal, net_active_window, net_workarea, net_wm_pid, motif_wm_hints, clipboard,
        targets, text, text_plain_utf8, incr, clipboard_property, time_property, xsettings_settings, xsettings_owner;
};

// Interns every atom the driver uses in one round of requests.
x11_atoms intern_x11_atoms(xcb_connection_t* connection, int screen_number);

// The keyboard: the keymap and modifier state from the server (XKB), and what each key
// typed, through the compose table of the person's locale (dead keys).
class x11_keyboard {
public:
    virtual ~x11_keyboard() = default;
    // The first event code of the XKB extension, to tell its events apart.
    virtual uint8_t first_event() const = 0;
    // An XKB event (keymap or state changed).
    virtual void handle_xkb_event(const xcb_generic_event_t* event) = 0;
    // A key went down or up: tells the window model through input_key / input_text.
    virtual void handle_key(uint8_t keycode, bool down) = 0;
};

// Sets up XKB on the connection; nullptr with the reason when the server lacks it.
std::unique_ptr<x11_keyboard> open_x11_keyboard(xcb_connection_t* connection, CString* error);

// The Windows virtual key of an X keysym (0: none); exposed for the tests of the table.
int virtual_key_of_keysym(uint32_t keysym);

// The CLIPBOARD selection as UTF-8 text: owned by an unmapped window of ours while we
// hold it, and asked from its owner otherwise. Both ways wait for the server (with a
// deadline); events that arrive meanwhile go to the keeper, to be handled later.
class x11_clipboard {
public:
    using keeper = std::function<void(xcb_generic_event_t*)>;
    x11_clipboard(xcb_connection_t* connection, xcb_window_t window, const x11_atoms& atoms);
    bool set_text(const CString& text, const keeper& keep_event);
    bool get_text(CString* text, const keeper& keep_event);
    // Selection events; true when the event was the clipboard's.
    bool handle_event(const xcb_generic_event_t* event);

private:
    void answer_request(const xcb_selection_request_event_t* request);
    // The server's time now (the property notice of a change to our window), or 0.
    xcb_timestamp_t server_time(const keeper& keep_event);
    // Waits until an event that wanted() picks arrives; the selection's own requests are
    // answered meanwhile. nullptr when the deadline passed first.
    xcb_generic_event_t* wait_for(const std::function<bool(const xcb_generic_event_t*)>& wanted,
                                  const keeper& keep_event);
    xcb_connection_t* connection_;
    xcb_window_t window_;
    x11_atoms atoms_;
    bool owned_ = false;
    CString text_;
};

// The monitors, the work area and the double-click settings the desktop gives, handed
// to the window model's screen settings (screen.h).
void read_x11_screen_facts(xcb_connection_t* connection, const xcb_screen_t* screen, const x11_atoms& atoms);
// The desktop's work area changed (a _NET_WORKAREA property notice on the root).
void read_x11_work_area(xcb_connection_t* connection, const xcb_screen_t* screen, const x11_atoms& atoms);
