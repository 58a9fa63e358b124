// The names (atoms) of the X properties, selections and messages the display driver uses.
#include <cstdlib>
#include <cstring>

#include "platform/display_x11_internal.h"

// Fills a table of atom numbers in two passes: it sends every request first and only then reads
// the replies, so the whole set costs about one round trip to the server. A local table pairs the
// address of each result field with the name to look up. The replies are matched to the fields by
// position alone, so both loops must follow the same order.
x11_atoms intern_x11_atoms(xcb_connection_t* connection, int screen_number) {
    x11_atoms atoms{};
    // One such selection exists per screen: screen 0 gives "_XSETTINGS_S0". The table keeps a
    // pointer into this string, so it must live until the requests are sent.
    CString xsettings_owner = format_text("_XSETTINGS_S%d", screen_number);
    struct entry {
        xcb_atom_t* atom;
        const char* name;
    };
    const entry entries[] = {
        {&atoms.wm_protocols, "WM_PROTOCOLS"},
        {&atoms.wm_delete_window, "WM_DELETE_WINDOW"},
        {&atoms.wm_take_focus, "WM_TAKE_FOCUS"},
        {&atoms.net_wm_name, "_NET_WM_NAME"},
        {&atoms.utf8_string, "UTF8_STRING"},
        {&atoms.net_wm_window_type, "_NET_WM_WINDOW_TYPE"},
        {&atoms.net_wm_window_type_normal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&atoms.net_wm_window_type_dialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&atoms.net_wm_window_type_dropdown_menu, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
        {&atoms.net_wm_state, "_NET_WM_STATE"},
        {&atoms.net_wm_state_above, "_NET_WM_STATE_ABOVE"},
        {&atoms.net_wm_state_modal, "_NET_WM_STATE_MODAL"},
        {&atoms.net_active_window, "_NET_ACTIVE_WINDOW"},
        {&atoms.net_workarea, "_NET_WORKAREA"},
        {&atoms.net_wm_pid, "_NET_WM_PID"},
        {&atoms.motif_wm_hints, "_MOTIF_WM_HINTS"},
        {&atoms.clipboard, "CLIPBOARD"},
        {&atoms.targets, "TARGETS"},
        {&atoms.text, "TEXT"},
        {&atoms.text_plain_utf8, "text/plain;charset=utf-8"},
        {&atoms.incr, "INCR"},
        {&atoms.clipboard_property, "QUIMBELORN_CLIPBOARD"},
        {&atoms.time_property, "QUIMBELORN_TIME"},
        {&atoms.xsettings_settings, "_XSETTINGS_SETTINGS"},
        {&atoms.xsettings_owner, xsettings_owner.c_str()},
    };
    xcb_intern_atom_cookie_t cookies[sizeof entries / sizeof entries[0]];
    size_t count = 0;
    // The 0 asks the server to create a name it does not know yet, rather than answer with none.
    for (const entry& e : entries) cookies[count++] = xcb_intern_atom(connection, 0, uint16_t(strlen(e.name)), e.name);
    for (size_t i = 0; i < count; ++i) {
        // A failed request leaves XCB_NONE in its field and the others still get their values.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        *entries[i].atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
        free(reply);
    }
    return atoms;
}
