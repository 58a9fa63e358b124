// What the X desktop says about its screen, handed to the window model's settings
// (screen.h): the monitors (RandR, the primary one first), the work area that the panels
// leave (_NET_WORKAREA of the first desktop) and the double-click time and distance of
// the desktop's settings manager (XSETTINGS), where it runs one.
#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display_x11_internal.h"
#include "platform/screen.h"

namespace {

std::vector<RECT> read_monitors(xcb_connection_t* connection, const xcb_screen_t* screen) {
    std::vector<RECT> monitors;
    // The extension data is cached by the connection, so unlike the replies below it must not be
    // freed.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (randr && randr->present) {
        // The last request argument asks for active monitors alone. Errors are dropped through the
        // nullptr, so a failed request just gives a null reply and ends in the whole-screen
        // fallback.
        xcb_randr_get_monitors_reply_t* reply =
            xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, screen->root, 1), nullptr);
        if (reply) {
            for (xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                // Right and bottom are exclusive: a 1920x1080 monitor at x 1920 becomes {1920, 0,
                // 3840, 1080}.
                RECT r{m->x, m->y, m->x + m->width, m->y + m->height};
                if (m->primary)
                    monitors.insert(monitors.begin(), r);
                else
                    monitors.push_back(r);
            }
            free(reply);
        }
    }
    // The list handed on is never empty; without RandR the root window's size stands in as one
    // monitor.
    if (monitors.empty()) monitors.push_back(RECT{0, 0, screen->width_in_pixels, screen->height_in_pixels});
    return monitors;
}

// An XSETTINGS blob: byte order, serial, count, then typed entries (name, serial, value).
struct settings_reader {
    const uint8_t* at;
    const uint8_t* end;
    bool big_endian;

    // word() and skip() do no bounds checks of their own, so a caller has to ask here first for
    // the bytes it will consume.
    bool has(size_t bytes) const { return size_t(end - at) >= bytes; }
    // Builds the value from its most significant byte down and moves past it. The bytes 13 00
    // (hex) give 0x13 in little-endian order and 0x1300 in big-endian order.
    uint32_t word(size_t size) {
        uint32_t v = 0;
        for (size_t i = 0; i < size; ++i) {
            uint32_t b = at[big_endian ? i : size - 1 - i];
            v = (v << 8) | b;
        }
        at += size;
        return v;
    }
    void skip(size_t bytes) { at += bytes; }
};

// Names and strings are filled up to a multiple of four: the 19 characters of
// "Net/DoubleClickTime" take 20 bytes.
size_t padded(size_t length) { return (length + 3) & ~size_t(3); }

void read_double_click_settings(xcb_connection_t* connection, const x11_atoms& atoms) {
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atoms.xsettings_owner), nullptr);
    xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_NONE);
    free(owner);
    if (manager == XCB_NONE) return;
    // The length limit counts 32-bit units, so 0x10000 allows up to 256 KiB of settings.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, manager, atoms.xsettings_settings, atoms.xsettings_settings, 0, 0x10000),
        nullptr);
    if (!reply) return;
    const auto* bytes = static_cast<const uint8_t*>(xcb_get_property_value(reply));
    settings_reader r{bytes, bytes + xcb_get_property_value_length(reply), false};
    double_click_settings settings;
    if (r.has(12)) {
        r.big_endian = r.at[0] == 1;
        // Skips the byte-order byte, its three padding bytes and the serial, which leaves the
        // reader at the entry count.
        r.skip(8);
        uint32_t count = r.word(4);
        // The count comes from another process, so the bytes left bound the loop as well.
        for (uint32_t i = 0; i < count && r.has(4); ++i) {
            uint8_t type = r.at[0];
            r.skip(2);
            size_t name_length = r.word(2);
            // The extra 4 bytes are the entry's own serial, skipped together with the name.
            if (!r.has(padded(name_length) + 4)) break;
            CString name(reinterpret_cast<const char*>(r.at), int(name_length));
            r.skip(padded(name_length) + 4);
            if (type == 0 && r.has(4)) {  // an integer
                int value = int32_t(r.word(4));
                if (name == "Net/DoubleClickTime" && value > 0) settings.time_ms = UINT(value);
                // The distance reaches to both sides of the first click, so 5 gives a box 10 wide
                // and 10 high.
                if (name == "Net/DoubleClickDistance" && value > 0) settings.cx = settings.cy = 2 * value;
            } else if (type == 1 && r.has(4)) {  // a string
                size_t length = r.word(4);
                if (!r.has(padded(length))) break;
                r.skip(padded(length));
            } else if (type == 2 && r.has(8)) {  // a colour
                r.skip(8);
            } else {
                // The size of an unknown or cut-off entry can't be told, so the next one can't be
                // found; values read so far are kept.
                break;
            }
        }
    }
    free(reply);
    set_double_click_settings(settings);
}

}  // namespace

void read_x11_work_area(xcb_connection_t* connection, const xcb_screen_t* screen, const x11_atoms& atoms) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, atoms.net_workarea, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    RECT area{};
    // Four 32-bit values, x, y, width and height, make the 16 bytes.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        area = RECT{LONG(v[0]), LONG(v[1]), LONG(v[0] + v[2]), LONG(v[1] + v[3])};
        // The work area may span all monitors, so it is cut to the primary one. With two 1920x1080
        // monitors side by side, 0, 27, 3840, 1053 becomes {0, 27, 1920, 1080}.
        RECT primary = primary_screen_rect();
        area = RECT{std::max(area.left, primary.left), std::max(area.top, primary.top),
                    std::min(area.right, primary.right), std::min(area.bottom, primary.bottom)};
    }
    free(reply);
    // Without a usable property an all-zero rectangle is passed on.
    set_work_area(area);
}

void read_x11_screen_facts(xcb_connection_t* connection, const xcb_screen_t* screen, const x11_atoms& atoms) {
    // The monitors have to be set before the work area is read, since that is clipped to
    // primary_screen_rect().
    set_monitor_layout(read_monitors(connection, screen));
    read_x11_work_area(connection, screen, atoms);
    read_double_click_settings(connection, atoms);
}
