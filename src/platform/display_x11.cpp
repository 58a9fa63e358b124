// The X11 display driver: each top-level window of the model that is shown becomes an X
// window. Pixels come from the renderer into a backing image of the window's size and
// only the damaged part goes to the screen; the desktop draws the frame of windows with
// a caption (the X window is their client area), pop-ups are override-redirect windows
// showing the whole window. X events come back as calls of input_events.h and as moves,
// activations and close commands of the model.
#include "platform/display_x11.h"

#include <cairo-xcb.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "platform/display_x11_internal.h"
#include "platform/input_events.h"
#include "platform/render_png.h"
#include "platform/window.h"

namespace {

// ICCCM and EWMH property layouts the driver writes.
enum : uint32_t { HINT_US_POSITION = 1, HINT_P_POSITION = 4, HINT_P_MIN_SIZE = 16, HINT_P_MAX_SIZE = 32 };
enum : uint32_t { WM_HINT_INPUT = 1, WM_HINT_STATE = 2, WM_STATE_NORMAL = 1 };
enum : uint32_t { MOTIF_HINT_DECORATIONS = 2 };

// The cursors of the model (Windows IDC_ values) and the X cursor font's glyphs.
struct cursor_glyph {
    int cursor_id;
    uint16_t glyph;
};
const cursor_glyph cursor_glyphs[] = {
    {32512, 68},  /* arrow: left_ptr */       {32513, 152}, /* I-beam: xterm */
    {32514, 150}, /* wait: watch */           {32515, 34},  /* cross: crosshair */
    {32516, 114}, /* up arrow: sb_up_arrow */ {32642, 120}, /* size NW-SE: sizing */
    {32643, 120}, /* size NE-SW: sizing */    {32644, 108}, /* size W-E: sb_h_double_arrow */
    {32645, 116}, /* size N-S: sb_v_double_arrow */ {32646, 52}, /* size all: fleur */
    {32648, 88},  /* no: pirate */            {32649, 60},  /* hand: hand2 */
    {32650, 150}, /* app starting: watch */
};

// The smallest rectangle holding both, which may cover far more than the two: {0,0,10,10} with
// {50,50,60,60} gives {0,0,60,60}. An empty rectangle still counts with its corners, so a caller
// must know beforehand that both hold something.
RECT united(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Rectangles that do not meet give an empty result instead of an inverted one: {0,0,10,10} with
// {20,0,30,10} would have left 20 and right 10, and right is raised to 20.
RECT intersected(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// One shown top-level window.
struct x_window {
    HWND hwnd = nullptr;
    xcb_window_t id = 0;
    bool popup = false;        // override-redirect: the whole window, placed by us alone
    bool client_only = false;  // the desktop draws the frame: the X window shows the client area
    // With frame insets of 4 at the sides and bottom and 30 at the top, a 300 by 200 window shows
    // {4,30,296,196}. Its left and top are the offset between X window coordinates and window
    // coordinates everywhere below.
    RECT shown{};              // what the X window shows, in window coordinates
    int width = 0, height = 0;  // the window's size (and the backing image's)
    // The backing image holds the whole window, frame included, and outlives hiding; the target is
    // the cairo surface over the X window. Both belong to this record and are given up in release.
    cairo_surface_t* backing = nullptr;
    cairo_surface_t* target = nullptr;
    RECT damage{};
    bool damaged = false;
    // Follows the X server's map notice, not the request to map: until the notice arrives,
    // painting reaches only the backing image, and focus and pointer grabs wait.
    bool mapped = false;
    // The focus was asked for before the window was mapped. X refuses the focus to a window that
    // is not viewable, so the map notice hands it over.
    bool focus_wanted = false;
    xcb_window_t parent = 0;         // the root, or the desktop's frame after reparenting
    std::deque<RECT> sent_geometry;  // configurations sent and not yet confirmed

    int shown_width() const { return shown.right - shown.left; }
    int shown_height() const { return shown.bottom - shown.top; }
};

struct wait_request {
    int fds[2];
    int timeout_ms;
};

// Runs inside run_blocking_wait, perhaps while other threads work, so it touches only the request
// and its two descriptors, not the driver. A timeout or an interrupted poll simply returns; the
// caller then dispatches whatever is there.
void wait_for_input(void* data) {
    auto* request = static_cast<wait_request*>(data);
    pollfd polled[2] = {{request->fds[0], POLLIN, 0}, {request->fds[1], POLLIN, 0}};
    if (poll(polled, 2, request->timeout_ms) > 0 && (polled[1].revents & POLLIN)) {
        char drained[64];
        // Empties the pipe so that several wake-ups end one wait, not several. The loop stops
        // because the read end is non-blocking: an empty pipe gives an error instead of holding
        // the thread.
        while (read(request->fds[1], drained, sizeof drained) > 0) {
        }
    }
}

// Model calls change the x_window records and queue X requests; flush paints the damage and sends
// the queue; the dispatch methods turn X events into model calls. Those model calls can come
// straight back into the overrides here, which is why applying_desktop_change_ exists. Everything
// but wake belongs to one thread.
class x11_display : public display_driver {
public:
    x11_display(xcb_connection_t* connection, int screen_number) : connection_(connection) {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screen_number && it.rem; ++i) xcb_screen_next(&it);
        screen_ = it.data;
        // Needs screen_ to be set already, since find_visual walks that screen's depths. The
        // windows are created with the same root visual, so the cairo surfaces match them.
        visual_ = find_visual(screen_->root_visual);
        atoms_ = intern_x11_atoms(connection, screen_number);
    }

    ~x11_display() override {
        // Everything made over the connection goes before the disconnect: surfaces and windows
        // first, then the kept events, the clipboard and the keyboard. Left to the members' own
        // destruction, the last two would outlive the connection. This also runs after a failed
        // open, when the pointers may be null and the pipe ends still -1.
        for (auto& entry : windows_) release(entry.second);
        for (xcb_generic_event_t* event : kept_) free(event);
        clipboard_.reset();
        keyboard_.reset();
        xcb_disconnect(connection_);
        for (int fd : wake_pipe_)
            if (fd >= 0) close(fd);
    }

    bool open(CString* error) {
        if (!screen_ || !visual_) {
            *error = "The X server offers no screen with a true-colour visual.";
            return false;
        }
        keyboard_ = open_x11_keyboard(connection_, error);
        if (!keyboard_) return false;
        // Both ends are non-blocking: wake must not stall on a full pipe, and wait_for_input reads
        // until the pipe is empty.
        if (pipe2(wake_pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
            *error = "Cannot make the display's wake-up pipe.";
            return false;
        }
        // A 1 by 1 window that is not mapped here; it gives the clipboard a window of its own to
        // work with, independent of the model's windows, which come and go. Property changes are
        // selected because X selections hand over their data through window properties.
        xcb_window_t selection_window = xcb_generate_id(connection_);
        uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, selection_window, screen_->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_EVENT_MASK, &events);
        clipboard_ = std::make_unique<x11_clipboard>(connection_, selection_window, atoms_);
        // Lets the PropertyNotify case in handle hear when the desktop changes its work area on
        // the root window.
        uint32_t root_events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &root_events);
        read_x11_screen_facts(connection_, screen_, atoms_);
        xcb_flush(connection_);
        return true;
    }

    // The X window is made at the first show, in ensure_window. Until then the other overrides
    // find no record and do nothing.
    void window_created(HWND top) override {}

    void window_shown(HWND top, bool shown) override {
        if (shown) {
            x_window& w = ensure_window(top);
            // A window shown again may have a stale backing image, so it is painted whole at the
            // next flush.
            damage_all(w);
            // Window managers do not stack override-redirect windows, so a pop-up is raised here
            // by hand.
            if (w.popup) {
                uint32_t above = XCB_STACK_MODE_ABOVE;
                xcb_configure_window(connection_, w.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            }
            xcb_map_window(connection_, w.id);
            // The map request has only been queued, so the focus is noted and given at the map
            // notice. Activation may have come before the X window existed, in which case
            // window_activated found no record to mark.
            if (GetActiveWindow() == top) w.focus_wanted = true;
        } else if (x_window* w = find(top)) {
            xcb_unmap_window(connection_, w->id);
            if (!w->popup) {  // the desktop hears that the window is withdrawn (ICCCM)
                xcb_unmap_notify_event_t notice{};
                notice.response_type = XCB_UNMAP_NOTIFY;
                notice.event = screen_->root;
                notice.window = w->id;
                xcb_send_event(connection_, 0, screen_->root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&notice));
            }
            // Set without waiting for the unmap notice, so that a flush in between does not copy
            // to a window that is going away. The record and the X window stay for the next show.
            w->mapped = false;
            xcb_flush(connection_);  // a window that went is gone from the screen at once
        }
    }

    void window_moved(HWND top) override {
        x_window* w = find(top);
        if (!w) return;
        RECT window;
        GetWindowRect(top, &window);
        int width = window.right - window.left, height = window.bottom - window.top;
        // Comes before the check below: the backing image must follow the new size even when the
        // desktop caused the change. It also updates the shown part that screen_geometry reads.
        if (width != w->width || height != w->height) resize(*w, width, height);
        // The X window already has this geometry when on_configure is the caller; sending it back
        // could set the model and the desktop chasing each other.
        if (applying_desktop_change_) return;
        RECT geometry = screen_geometry(*w, window);
        uint32_t values[4] = {uint32_t(geometry.left), uint32_t(geometry.top), uint32_t(geometry.right - geometry.left),
                              uint32_t(geometry.bottom - geometry.top)};
        // Recorded so that on_configure can tell the echo of this request from a move by the
        // desktop. At most 16 are kept, the oldest dropped first, since a desktop may fold several
        // requests into one notice and leave some unanswered.
        w->sent_geometry.push_back(geometry);
        if (w->sent_geometry.size() > 16) w->sent_geometry.pop_front();
        xcb_configure_window(connection_, w->id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        if (!w->popup) set_size_hints(*w, geometry);
    }

    void window_title_changed(HWND top) override {
        if (x_window* w = find(top)) set_title(*w);
    }

    // A disabled window keeps its X window: the model refuses its clicks.
    void window_enabled(HWND top, bool enabled) override {}

    void window_destroyed(HWND top) override {
        auto found = windows_.find(top);
        if (found == windows_.end()) return;
        // The grab is dropped while its window still exists, and grab_window_ is cleared with it,
        // so it does not keep the id of a destroyed window.
        if (grab_window_ == found->second.id) ungrab();
        release(found->second);
        windows_.erase(found);
        xcb_flush(connection_);
    }

    void window_damaged(HWND top, const RECT& area) override {
        x_window* w = find(top);
        if (!w) return;
        // The flag decides whether there is an old area to join. Joining with the zero rectangle
        // would stretch {50,50,60,60} to {0,0,60,60}.
        w->damage = w->damaged ? united(w->damage, area) : area;
        w->damaged = true;
    }

    void capture_changed(HWND capture) override {
        capture_ = capture;
        if (!capture) {
            ungrab();
            return;
        }
        grab_for_capture();
    }

    // The cursor goes to every existing X window and is remembered for those ensure_window makes
    // later.
    void cursor_changed(int cursor_id) override {
        uint32_t cursor = cursor_for(cursor_id);
        for (auto& entry : windows_) xcb_change_window_attributes(connection_, entry.second.id, XCB_CW_CURSOR, &cursor);
        current_cursor_ = cursor;
    }

    void window_activated(HWND top) override {
        // The activation came from the desktop's own focus event, so the X window has the focus
        // already and asking again could fight the person's next choice.
        if (applying_desktop_change_) return;
        x_window* w = find(top);
        if (!w) return;
        if (w->mapped)
            give_focus(*w);
        else
            w->focus_wanted = true;
    }

    // Hidden or not yet mapped windows are painted too, but only into the backing image, so that
    // the first Expose finds finished pixels to copy.
    void flush() override {
        for (auto& entry : windows_) {
            x_window& w = entry.second;
            if (!w.damaged) continue;
            // Cleared before painting, so damage reported during the paint marks the window again
            // for the next flush instead of being wiped afterwards.
            w.damaged = false;
            RECT area = intersected(w.damage, RECT{0, 0, w.width, w.height});
            if (is_empty(area)) continue;
            paint_window_area(w.hwnd, w.backing, area);
            if (w.mapped) copy_to_screen(w, area);
        }
        xcb_flush(connection_);
    }

    bool wait_and_dispatch(int timeout_ms) override {
        // Damage is drawn and queued requests leave before the thread sleeps; otherwise the server
        // could not answer them and the screen would stay old for the whole wait. Flushing can
        // also read events into xcb's queue, so the check for waiting events comes after it.
        flush();
        if (!events_waiting()) {
            wait_request request{{xcb_get_file_descriptor(connection_), wake_pipe_[0]}, timeout_ms};
            run_blocking_wait(wait_for_input, &request);
        }
        dispatch_pending();
        return !xcb_connection_has_error(connection_);
    }

    void dispatch_pending() override {
        // Kept events arrived earlier than those still with xcb, so they go first and keep the
        // order of keys and clicks.
        while (!kept_.empty()) {
            xcb_generic_event_t* event = kept_.front();
            // Taken off the queue before it is handled: a handler may enter a nested dispatch,
            // which must not see the same event again.
            kept_.pop_front();
            handle(event);
            free(event);
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handle(event);
            free(event);
        }
    }

    // While waiting for a reply, xcb may read events off the socket into its own queue, where a
    // poll on the descriptor cannot see them. One such event is moved to kept_ without reading the
    // socket; as this happens only when kept_ is empty, the order holds.
    bool events_waiting() override {
        if (kept_.empty())
            if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection_)) kept_.push_back(queued);
        return !kept_.empty();
    }

    int connection_fd() const override { return xcb_get_file_descriptor(connection_); }

    // Touches only the pipe, which is what allows the call from another thread. If no wait is
    // under way, the byte stays in the pipe and ends the next one at once.
    void wake() override {
        char one = 1;
        if (write(wake_pipe_[1], &one, 1) < 0) {
            // The pipe is full: a wake-up is already waiting.
        }
    }

    bool set_clipboard_text(const CString& text) override {
        // Events the clipboard hands back through this callback join kept_, which owns them until
        // dispatch_pending or the destructor frees them.
        return clipboard_->set_text(text, [this](xcb_generic_event_t* event) { kept_.push_back(event); });
    }

    bool get_clipboard_text(CString* text) override {
        return clipboard_->get_text(text, [this](xcb_generic_event_t* event) { kept_.push_back(event); });
    }

private:
    // Only a true-colour visual with the given id will do; null otherwise, which makes open fail.
    xcb_visualtype_t* find_visual(xcb_visualid_t id) {
        if (!screen_) return nullptr;
        for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d))
            for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == id && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return v.data;
        return nullptr;
    }

    // Null means the window has not been shown yet or is gone, which callers treat as nothing to
    // do. The pointer stays valid while other windows are added to the map, but not once this
    // window's own entry is erased.
    x_window* find(HWND top) {
        auto found = windows_.find(top);
        return found == windows_.end() ? nullptr : &found->second;
    }

    x_window* find(xcb_window_t id) {
        for (auto& entry : windows_)
            if (entry.second.id == id) return &entry.second;
        return nullptr;
    }

    // Where the X window goes on the screen for a window rectangle.
    RECT screen_geometry(const x_window& w, const RECT& window) const {
        return RECT{window.left + w.shown.left, window.top + w.shown.top, window.left + w.shown.right,
                    window.top + w.shown.bottom};
    }

    // The clamps keep the rectangle from turning inside out in tiny windows: a width of 5 with
    // insets of 4 on both sides gives left 4 and right 4, a width of 0. X has no windows of size
    // 0, so the creating and resizing code raises such sizes to 1.
    RECT shown_part(HWND top, bool client_only, int width, int height) const {
        if (!client_only) return RECT{0, 0, width, height};
        RECT insets = get_frame_insets(DWORD(GetWindowLong(top, GWL_STYLE)), DWORD(GetWindowLong(top, GWL_EXSTYLE)));
        return RECT{insets.left, insets.top, std::max(LONG(insets.left), LONG(width - insets.right)),
                    std::max(LONG(insets.top), LONG(height - insets.bottom))};
    }

    x_window& ensure_window(HWND top) {
        if (x_window* existing = find(top)) return *existing;
        x_window& w = windows_[top];
        w.hwnd = top;
        DWORD style = DWORD(GetWindowLong(top, GWL_STYLE));
        // WS_CAPTION is made of two style bits, and both must be set: a window with only a border
        // has one of them and is not framed by the desktop. Frame and pop-up kind are settled here
        // once and not revisited if the style changes later.
        w.client_only = (style & WS_CAPTION) == WS_CAPTION;
        // A captionless window is a pop-up unless it is of the dialog class, #32770, which stays
        // under the window manager.
        w.popup = !w.client_only && get_class_name(top) != "#32770";
        RECT window;
        GetWindowRect(top, &window);
        w.width = std::max(1, int(window.right - window.left));
        w.height = std::max(1, int(window.bottom - window.top));
        w.shown = shown_part(top, w.client_only, w.width, w.height);
        w.parent = screen_->root;
        RECT geometry = screen_geometry(w, window);

        w.id = xcb_generate_id(connection_);
        uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
                          XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
                          XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                          XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
        // X expects the values in the order of their mask bits. The cursor has the highest bit and
        // stands last, so leaving its bit out before any cursor is known does not shift the
        // others. With no background pixmap the server does not clear exposed areas, which avoids
        // a flash before the pixels are copied.
        uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_GRAVITY_NORTH_WEST, w.popup ? 1u : 0u, events,
                             current_cursor_};
        uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BIT_GRAVITY | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
                        (current_cursor_ ? uint32_t(XCB_CW_CURSOR) : 0u);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, w.id, screen_->root, int16_t(geometry.left),
                          int16_t(geometry.top), uint16_t(std::max(1, w.shown_width())),
                          uint16_t(std::max(1, w.shown_height())), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, mask, values);
        w.backing = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w.width, w.height);
        w.target = cairo_xcb_surface_create(connection_, w.id, visual_, std::max(1, w.shown_width()),
                                            std::max(1, w.shown_height()));
        // Done before window_shown maps the window, since window managers read these properties
        // when the map request reaches them. Pop-ups bypass the window manager and need none.
        if (!w.popup) describe_to_desktop(w, geometry);
        return w;
    }

    // The properties a window manager reads: title, class, protocols, size hints,
    // owner, kind and state.
    void describe_to_desktop(x_window& w, const RECT& geometry) {
        set_title(w);
        static const char wm_class[] = "quimbelorn\0Quimbelorn";
        // WM_CLASS is two strings, instance and class, each ended by a zero byte. The sizeof
        // counts both zeros: 10 + 1 + 10 + 1 = 22 bytes.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wm_class, wm_class);
        xcb_atom_t protocols[] = {atoms_.wm_delete_window};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, atoms_.wm_protocols, XCB_ATOM_ATOM, 32, 1,
                            protocols);
        uint32_t pid = uint32_t(getpid());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, atoms_.net_wm_pid, XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        uint32_t hints[9] = {WM_HINT_INPUT | WM_HINT_STATE, 1, WM_STATE_NORMAL, 0, 0, 0, 0, 0, 0};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                            hints);
        set_size_hints(w, geometry);
        HWND owner = GetWindow(w.hwnd, GW_OWNER);
        x_window* owner_window = owner ? find(owner) : nullptr;
        // Only an owner that already has an X window can be named here; one not shown yet leaves
        // the property unset, and the window then counts as a dialog only by its class.
        if (owner_window)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                                32, 1, &owner_window->id);
        bool dialog = owner_window || get_class_name(w.hwnd) == "#32770";
        xcb_atom_t kind = dialog ? atoms_.net_wm_window_type_dialog : atoms_.net_wm_window_type_normal;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, atoms_.net_wm_window_type, XCB_ATOM_ATOM, 32, 1,
                            &kind);
        if (GetWindowLong(w.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, atoms_.net_wm_state, XCB_ATOM_ATOM, 32, 1,
                                &atoms_.net_wm_state_above);
        if (!w.client_only) {  // a frameless dialog: the renderer draws its border
            uint32_t motif[5] = {MOTIF_HINT_DECORATIONS, 0, 0, 0, 0};
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, atoms_.motif_wm_hints, atoms_.motif_wm_hints,
                                32, 5, motif);
        }
    }

    void set_title(const x_window& w) {
        CString title = get_window_text(w.hwnd);
        // The title is written both to the older property and to the EWMH one, so window managers
        // that read just one of them still show it. The length is in bytes, without a closing
        // zero.
        for (xcb_atom_t name : {xcb_atom_t(XCB_ATOM_WM_NAME), atoms_.net_wm_name})
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, name, atoms_.utf8_string, 8,
                                uint32_t(title.GetLength()), title.c_str());
    }

    // The program's position; a window without a sizing frame keeps its size.
    void set_size_hints(const x_window& w, const RECT& geometry) {
        uint32_t hints[18] = {};
        hints[0] = HINT_US_POSITION | HINT_P_POSITION;
        hints[1] = uint32_t(geometry.left);
        hints[2] = uint32_t(geometry.top);
        hints[3] = uint32_t(geometry.right - geometry.left);
        hints[4] = uint32_t(geometry.bottom - geometry.top);
        if (!(GetWindowLong(w.hwnd, GWL_STYLE) & WS_THICKFRAME)) {
            hints[0] |= HINT_P_MIN_SIZE | HINT_P_MAX_SIZE;
            // Equal minimum and maximum sizes tell the window manager not to offer resizing. A 292
            // by 166 client area gives 292 in fields 5 and 7 and 166 in fields 6 and 8. As the
            // limits follow the size, window_moved writes these hints again after each change by
            // the program.
            hints[5] = hints[7] = hints[3];
            hints[6] = hints[8] = hints[4];
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    }

    void release(x_window& w) {
        // The surfaces go before the X window, because the target draws on it. The map entry is
        // left to the caller.
        if (w.target) cairo_surface_destroy(w.target);
        if (w.backing) cairo_surface_destroy(w.backing);
        w.target = w.backing = nullptr;
        xcb_destroy_window(connection_, w.id);
    }

    void resize(x_window& w, int width, int height) {
        w.width = std::max(1, width);
        w.height = std::max(1, height);
        w.shown = shown_part(w.hwnd, w.client_only, w.width, w.height);
        cairo_surface_destroy(w.backing);
        w.backing = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w.width, w.height);
        // Cairo cannot notice that an X window changed size and must be told, or it would clip to
        // the old one. The new backing image starts blank, hence the full damage below.
        cairo_xcb_surface_set_size(w.target, std::max(1, w.shown_width()), std::max(1, w.shown_height()));
        damage_all(w);
    }

    void damage_all(x_window& w) {
        w.damage = RECT{0, 0, w.width, w.height};
        w.damaged = true;
    }

    // Copies an area (window coordinates) of the backing image to the X window.
    void copy_to_screen(x_window& w, const RECT& window_area) {
        RECT area = intersected(window_area, w.shown);
        if (is_empty(area)) return;
        cairo_t* cr = cairo_create(w.target);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        // Shifts the image so that the first shown pixel lands at the X window's origin: with a
        // shown part starting at 4,30, backing pixel 4,30 goes to 0,0. The frame pixels outside
        // the shown part stay in the image.
        cairo_set_source_surface(cr, w.backing, -w.shown.left, -w.shown.top);
        cairo_rectangle(cr, area.left - w.shown.left, area.top - w.shown.top, area.right - area.left,
                        area.bottom - area.top);
        cairo_fill(cr);
        cairo_destroy(cr);
        // Passes cairo's drawing on to xcb; the requests leave with the next xcb_flush, which
        // flush() makes even when nothing is damaged.
        cairo_surface_flush(w.target);
    }

    void give_focus(x_window& w) {
        w.focus_wanted = false;
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, w.id, XCB_CURRENT_TIME);
        // The window manager does not know pop-ups, so the plain X focus is all they get. For
        // managed windows the message below also asks it to raise and activate the window, with
        // the time of the last key or click so that it can judge whether the request is recent.
        if (w.popup) return;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = w.id;
        message.type = atoms_.net_active_window;
        message.data.data32[0] = 1;  // from an application
        message.data.data32[1] = last_time_;
        xcb_send_event(connection_, 0, screen_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }

    // The pointer stays with the capture holder's window wherever it goes, as the
    // model's capture does (a drop-down list hears the click outside it).
    void grab_for_capture() {
        HWND top = capture_ ? GetAncestor(capture_, GA_ROOT) : nullptr;
        x_window* w = top ? find(top) : nullptr;
        if (!w || !w->mapped) return;  // grabbed when it is mapped
        uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                          XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
        // The 1 asks for owner events: over one of our windows the event names that window as
        // usual, and elsewhere it is reported to the grabbing window. Either way handle finds a
        // record and can work out the screen point.
        xcb_grab_pointer(connection_, 1, w->id, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME);
        grab_window_ = w->id;
    }

    void ungrab() {
        if (!grab_window_) return;
        xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        grab_window_ = 0;
    }

    uint32_t cursor_for(int cursor_id) {
        auto cached = cursors_.find(cursor_id);
        if (cached != cursors_.end()) return cached->second;
        // An id missing from the table gets the arrow.
        uint16_t glyph = 68;
        for (const cursor_glyph& entry : cursor_glyphs)
            if (entry.cursor_id == cursor_id) glyph = entry.glyph;
        if (!cursor_font_) {
            cursor_font_ = xcb_generate_id(connection_);
            static const char name[] = "cursor";
            xcb_open_font(connection_, cursor_font_, sizeof name - 1, name);
        }
        xcb_cursor_t cursor = xcb_generate_id(connection_);
        // In the cursor font each shape is followed by its mask, hence glyph + 1: the hand uses 60
        // and 61. The colours are black on a white outline. Each cursor is made once and cached,
        // and the font is opened at the first need.
        xcb_create_glyph_cursor(connection_, cursor, cursor_font_, cursor_font_, glyph, uint16_t(glyph + 1), 0, 0, 0,
                                0xFFFF, 0xFFFF, 0xFFFF);
        cursors_[cursor_id] = cursor;
        return cursor;
    }

    // The screen point of a point in one of our X windows.
    POINT screen_point(const x_window& w, int x, int y) {
        RECT window;
        GetWindowRect(w.hwnd, &window);
        return POINT{window.left + w.shown.left + x, window.top + w.shown.top + y};
    }

    // Marks the time in which the model is being told of something the desktop did, so
    // window_moved and window_activated do not send it back to X. The old value is restored, so a
    // nested change does not clear the mark of an outer one.
    struct desktop_change {
        bool& flag;
        bool old;
        explicit desktop_change(bool& f) : flag(f), old(f) { flag = true; }
        ~desktop_change() { flag = old; }
    };

    void handle(xcb_generic_event_t* event) {
        // The top bit only says that another client sent the event; without the mask such events
        // would match no case. on_configure reads that bit separately.
        uint8_t type = event->response_type & 0x7F;
        // The keyboard extension's event number is given by the server at run time, so it cannot
        // be a case of the switch.
        if (type == keyboard_->first_event()) {
            keyboard_->handle_xkb_event(event);
            return;
        }
        if (clipboard_->handle_event(event)) return;
        switch (type) {
            case XCB_EXPOSE: {
                auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
                // The pixels are still in the backing image, so nothing is painted again; the
                // exposed area is only moved from X window to window coordinates.
                if (x_window* w = find(e->window))
                    copy_to_screen(*w, RECT{w->shown.left + e->x, w->shown.top + e->y,
                                            w->shown.left + e->x + e->width, w->shown.top + e->y + e->height});
                break;
            }
            case XCB_CONFIGURE_NOTIFY: on_configure(reinterpret_cast<xcb_configure_notify_event_t*>(event)); break;
            case XCB_REPARENT_NOTIFY: {
                auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                // on_configure needs the parent to know whether an event's position is relative to
                // the screen or to the desktop's frame.
                if (x_window* w = find(e->window)) w->parent = e->parent;
                break;
            }
            case XCB_MAP_NOTIFY: {
                auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                x_window* w = find(e->window);
                if (!w) break;
                w->mapped = true;
                // Focus and pointer grab both need a viewable window, so requests made before this
                // notice are carried out now.
                if (w->focus_wanted) give_focus(*w);
                if (capture_ && GetAncestor(capture_, GA_ROOT) == w->hwnd) grab_for_capture();
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
                if (x_window* w = find(e->window)) w->mapped = false;
                break;
            }
            case XCB_FOCUS_IN: {
                auto* e = reinterpret_cast<xcb_focus_in_event_t*>(event);
                x_window* w = find(e->event);
                // Focus that only follows the pointer's position is no activation, and neither is
                // a late event for a window the model has hidden meanwhile.
                if (!w || e->detail == XCB_NOTIFY_DETAIL_POINTER || !IsWindowVisible(w->hwnd)) break;
                desktop_change change(applying_desktop_change_);
                if (GetActiveWindow() != w->hwnd) SetActiveWindow(w->hwnd);
                break;
            }
            case XCB_FOCUS_OUT: {
                auto* e = reinterpret_cast<xcb_focus_out_event_t*>(event);
                // Focus events caused by a keyboard grab, such as a desktop shortcut, have another
                // mode and do not end the capture; nor does focus moving to a child of the window.
                if (e->mode != XCB_NOTIFY_MODE_NORMAL || e->detail == XCB_NOTIFY_DETAIL_INFERIOR) break;
                if (!find(e->event)) break;
                // The keys went to another program: a held pointer lets go, as a pop-up
                // list closes when its program loses the keyboard.
                if (GetCapture()) ReleaseCapture();
                break;
            }
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
                // Kept for give_focus, which reports it as the time of the person's last action.
                last_time_ = e->time;
                keyboard_->handle_key(e->detail, type == XCB_KEY_PRESS);
                break;
            }
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: {
                auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
                last_time_ = e->time;
                x_window* w = find(e->event);
                if (!w) break;
                on_button(e->detail, type == XCB_BUTTON_PRESS, screen_point(*w, e->event_x, e->event_y));
                break;
            }
            case XCB_MOTION_NOTIFY: {
                auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
                if (x_window* w = find(e->event)) input_pointer_move(screen_point(*w, e->event_x, e->event_y));
                break;
            }
            case XCB_ENTER_NOTIFY: {
                auto* e = reinterpret_cast<xcb_enter_notify_event_t*>(event);
                // Entering counts as a move, so the model knows the position even if the pointer
                // stops right after crossing the edge.
                if (x_window* w = find(e->event)) input_pointer_move(screen_point(*w, e->event_x, e->event_y));
                break;
            }
            case XCB_LEAVE_NOTIFY: {
                auto* e = reinterpret_cast<xcb_leave_notify_event_t*>(event);
                // Crossings caused by a grab starting or ending are not real departures, and
                // neither is moving onto a child of the window.
                if (e->mode == XCB_NOTIFY_MODE_NORMAL && e->detail != XCB_NOTIFY_DETAIL_INFERIOR && find(e->event))
                    input_pointer_left();
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
                x_window* w = find(e->window);
                if (w && e->type == atoms_.wm_protocols && e->data.data32[0] == atoms_.wm_delete_window)
                    PostMessage(w->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                auto* e = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (e->window == screen_->root && e->atom == atoms_.net_workarea)
                    read_x11_work_area(connection_, screen_, atoms_);
                break;
            }
            default: break;
        }
    }

    void on_button(uint8_t button, bool down, POINT at) {
        switch (button) {
            case 1: input_pointer_button(pointer_button::left, down, at); break;
            case 2: input_pointer_button(pointer_button::middle, down, at); break;
            case 3: input_pointer_button(pointer_button::right, down, at); break;
            // X reports each wheel notch as a press and a release of button 4 or 5; acting on the
            // press alone makes one notch count once.
            case 4:
                if (down) input_pointer_wheel(WHEEL_DELTA, at);
                break;
            case 5:
                if (down) input_pointer_wheel(-WHEEL_DELTA, at);
                break;
            default: break;
        }
    }

    // The desktop moved or sized a window: the model follows, without telling X again.
    // A window without a sizing frame keeps its size.
    void on_configure(const xcb_configure_notify_event_t* e) {
        x_window* w = find(e->window);
        if (!w || e->event != e->window) return;
        RECT geometry{e->x, e->y, e->x + e->width, e->y + e->height};
        bool synthetic = e->response_type & 0x80;
        // A real notice gives the position relative to the parent, which after reparenting is the
        // desktop's frame, so the server is asked for the screen position. A notice sent by the
        // window manager already carries screen coordinates. No reply, for instance because the
        // window is gone, drops the event.
        if (!synthetic && w->parent != screen_->root) {
            xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, w->id, screen_->root, 0, 0), nullptr);
            if (!at) return;
            geometry = RECT{at->dst_x, at->dst_y, at->dst_x + e->width, at->dst_y + e->height};
            free(at);
        }
        auto sent = std::find_if(w->sent_geometry.begin(), w->sent_geometry.end(), [&](const RECT& r) {
            return r.left == geometry.left && r.top == geometry.top && r.right == geometry.right &&
                   r.bottom == geometry.bottom;
        });
        if (sent != w->sent_geometry.end()) {  // our own request coming back
            // Older entries go too: requests are answered in order, so anything sent before the
            // confirmed one has been overtaken.
            w->sent_geometry.erase(w->sent_geometry.begin(), sent + 1);
            return;
        }
        RECT window;
        GetWindowRect(w->hwnd, &window);
        // Adds back the frame that the X window leaves out: with a 300 wide window showing 292, a
        // client width of 392 becomes 392 + 8 = 400.
        int width = e->width + (w->width - w->shown_width());
        int height = e->height + (w->height - w->shown_height());
        bool sizable = GetWindowLong(w->hwnd, GWL_STYLE) & WS_THICKFRAME;
        // A desktop may ignore the size hints, as tiling ones do. The old size is then asked for
        // again, while the new position is still taken over below.
        if (!sizable && (width != w->width || height != w->height)) {
            width = w->width;
            height = w->height;
            uint32_t size[2] = {uint32_t(w->shown_width()), uint32_t(w->shown_height())};
            xcb_configure_window(connection_, w->id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        }
        // Goes from the client corner back to the window corner: a client area at 204,130 with a
        // shown part starting at 4,30 puts the window at 200,100.
        int left = geometry.left - w->shown.left, top = geometry.top - w->shown.top;
        // Many notices repeat what the model already has; stopping here spares it a move that
        // changes nothing.
        if (left == window.left && top == window.top && width == window.right - window.left &&
            height == window.bottom - window.top)
            return;
        desktop_change change(applying_desktop_change_);
        SetWindowPos(w->hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_visualtype_t* visual_ = nullptr;
    x11_atoms atoms_{};
    std::unique_ptr<x11_keyboard> keyboard_;
    std::unique_ptr<x11_clipboard> clipboard_;
    std::map<HWND, x_window> windows_;
    // Events read from the connection but not yet handled, oldest first; each is freed after
    // handling or in the destructor.
    std::deque<xcb_generic_event_t*> kept_;
    std::map<int, uint32_t> cursors_;
    xcb_font_t cursor_font_ = 0;
    uint32_t current_cursor_ = 0;
    HWND capture_ = nullptr;
    // The X window holding our pointer grab, 0 without one. It can be 0 while capture_ is set,
    // when the capture holder's window is not mapped yet.
    xcb_window_t grab_window_ = 0;
    xcb_timestamp_t last_time_ = XCB_CURRENT_TIME;
    bool applying_desktop_change_ = false;
    // The read end, watched by wait_for_input, then the write end used by wake.
    int wake_pipe_[2] = {-1, -1};
};

}  // namespace

// The caller owns the driver returned. On failure the result is null and the reason goes to error,
// which may itself be null; hence the local string that open can write to freely.
display_driver* open_x11_display(CString* error) {
    CString reason;
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    // xcb_connect returns a connection object even when it fails, so the error has to be asked for
    // and the object still has to be disconnected.
    if (xcb_connection_has_error(connection)) {
        const char* name = getenv("DISPLAY");
        reason.Format("Cannot open the X display \"%s\": no X server answers.", name ? name : "");
        xcb_disconnect(connection);
        if (error) *error = reason;
        return nullptr;
    }
    auto display = std::make_unique<x11_display>(connection, screen_number);
    // On failure the unique_ptr destroys the display, whose destructor closes the connection, so
    // no disconnect is needed on this path.
    if (!display->open(&reason)) {
        if (error) *error = reason;
        return nullptr;
    }
    return display.release();
}
