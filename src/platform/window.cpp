/*
 * Keeps the whole window system in one process-wide state: window records by handle, registered
 * classes, posted messages, timers, and the handles holding focus, activation, capture and the
 * mouse. Windows form a tree under a desktop record made on first use; each record lists its
 * children front to back. PeekMessage yields posted messages, then due timers, then the quit
 * request; DispatchMessage and SendMessage lead to the window's procedure, and DefWindowProc gives
 * the default answers. Creating, moving, showing and destroying windows change the record, send
 * the matching messages and inform the display driver, if there is one, about top-level windows
 * and damaged areas.
 */
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unistd.h>

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/system_clock.h"
#include "platform/window_internal.h"

namespace {

// A timer is never queued as a message: pop_due_timer makes WM_TIMER from this entry when asked.
// The due field is a tick count that may wrap, so it is compared by signed difference.
struct timer_entry {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    DWORD due;
    TIMERPROC proc;
};

// The one pending TrackMouseEvent request of the whole system. The flags hold the TME_HOVER and
// TME_LEAVE bits still to be answered; a request for another window takes over the same record.
struct hover_tracking {
    HWND hwnd = nullptr;
    DWORD flags = 0;
    DWORD due = 0;
    bool hover_sent = false;
};

// Other windows are referred to by handle, not by pointer, so a stale handle is found out by a
// failed lookup in the windows map.
struct window_system {
    std::map<CString, WNDCLASS> classes;  // by lower-case name
    std::unordered_map<uintptr_t, std::unique_ptr<window_record>> windows;
    // Grows by 4 for each record, so handles are not reused. The desktop is made first and gets
    // 0x10000; the next window gets 0x10004.
    uintptr_t next_handle = 0x10000;
    HWND desktop = nullptr;
    std::deque<MSG> posted;
    std::vector<timer_entry> timers;
    UINT_PTR next_timer_id = 1;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND foreground = nullptr;
    HWND mouse_window = nullptr;
    HWND capture = nullptr;
    hover_tracking tracking;
    // The messages now being handled, innermost last: SendMessage pushes one on entry and pops it
    // on return.
    std::vector<MSG> current;
    std::function<void(HWND)> creation_hook;
    std::function<void(HWND)> gone_hook;
    void (*pointer_watcher)(const MSG&) = nullptr;
    int quit_code = 0;
    // Quitting is a flag and not a queue entry, which lets PeekMessage hand out the remaining
    // posted messages and due timers before WM_QUIT.
    bool quit = false;
};

// The window system outlives every window object, static ones included: it is never freed.
window_system& system() {
    static auto* state = new window_system;
    return *state;
}

// The flag is set before the call because RegisterClass comes back here; a registration made
// inside register_standard_controls then returns at once instead of recursing without end.
void ensure_standard_classes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    register_standard_controls();
}

// Class names match without regard to letter case, so lookups and registrations both go through
// this key: "BUTTON" and "Button" meet at "button".
CString lower(const char* text) {
    CString result(text);
    result.MakeLower();
    return result;
}

LRESULT desktop_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// The map owns the record through a unique_ptr, so the returned pointer stays put when the map
// grows; it ends when send_nc_destroy erases the entry.
window_record* new_record(const CString& class_name) {
    window_system& s = system();
    auto record = std::make_unique<window_record>();
    record->handle = reinterpret_cast<HWND>(s.next_handle);
    s.next_handle += 4;
    record->class_name = class_name;
    window_record* result = record.get();
    s.windows[uintptr_t(result->handle)] = std::move(record);
    return result;
}

window_record* desktop_record() {
    window_system& s = system();
    if (!s.desktop) {
        window_record* desktop = new_record("#32769");
        desktop->proc = desktop_proc;
        desktop->style = WS_VISIBLE | WS_POPUP;
        desktop->rect = primary_screen_rect();
        s.desktop = desktop->handle;
    }
    return find_window(s.desktop);
}

// Owned pop-ups count as top-level too: CreateWindowEx gives every window without WS_CHILD the
// desktop as parent and keeps the owner separately.
bool is_top_level(const window_record* record) { return record->parent == system().desktop; }

bool is_topmost(HWND hwnd) {
    window_record* record = find_window(hwnd);
    return record && (record->ex_style & WS_EX_TOPMOST);
}

// Puts a window into its parent's z-order list at a position allowed by its topmost flag.
void insert_in_z_order(window_record* record, HWND insert_after, bool listed = true) {
    // The parent must exist, as its list is used without a check. A new window passes listed as
    // false, since it is in no list yet and the search for its old place can be skipped.
    window_record* parent = find_window(record->parent);
    std::vector<HWND>& list = parent->children;
    if (listed) list.erase(std::remove(list.begin(), list.end(), record->handle), list.end());
    // Topmost windows stand together at the front of the desktop's list. With two topmost windows
    // T1, T2 and two plain ones A, B, first_plain is 2: HWND_TOP puts a plain window at 2 and a
    // topmost one at 0, HWND_BOTTOM puts them at 4 and 2. Child lists have no such band, so it
    // stays 0.
    size_t first_plain = 0;
    if (is_top_level(record))
        while (first_plain < list.size() && is_topmost(list[first_plain])) ++first_plain;
    bool topmost = is_top_level(record) && (record->ex_style & WS_EX_TOPMOST);
    size_t position;
    if (insert_after == HWND_TOP)
        position = topmost ? 0 : first_plain;
    else if (insert_after == HWND_BOTTOM)
        position = topmost ? first_plain : list.size();
    else {
        // Places the window just behind insert_after, or last when that is not in the list, and
        // then keeps it in its band. In the list T1, T2, A, B, a plain window asked to go behind
        // T1 gets 1, raised to 2; a topmost one behind B gets 4, lowered to 2.
        auto found = std::find(list.begin(), list.end(), insert_after);
        position = found == list.end() ? list.size() : size_t(found - list.begin()) + 1;
        if (topmost)
            position = std::min(position, first_plain);
        else
            position = std::max(position, first_plain);
    }
    list.insert(list.begin() + long(position), record->handle);
}

// The screen position of a window's client area, added up along the parents because a child's
// rectangle is relative to its parent's client area. A top-level window at (100, 50) with insets 4
// and 24 holding a frameless child at (10, 5) gives the child (114, 79). The desktop and unknown
// handles give (0, 0).
POINT client_origin(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record || hwnd == system().desktop) return POINT{};
    POINT origin = is_top_level(record) ? POINT{} : client_origin(record->parent);
    const RECT& insets = record->client_insets;
    origin.x += record->rect.left + insets.left;
    origin.y += record->rect.top + insets.top;
    return origin;
}

// Each parent finds its children by identifier without a scan.
void index_child(window_record* parent, window_record* child) {
    parent->children_by_id.emplace(child->id, child->handle);
}

// The entry is looked up by the child's present identifier, so this must run before the identifier
// changes. Siblings may share an identifier; the handle picks the right entry.
void unindex_child(window_record* parent, window_record* child) {
    auto range = parent->children_by_id.equal_range(child->id);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == child->handle) {
            parent->children_by_id.erase(it);
            return;
        }
}

// Lists a window before its children. Owned windows are not children and are left out.
void collect_subtree(HWND hwnd, std::vector<HWND>& out) {
    out.push_back(hwnd);
    if (window_record* record = find_window(hwnd))
        for (HWND child : record->children) collect_subtree(child, out);
}

// The root counts as part of its own subtree. The walk goes by parent, not owner, and ends because
// the desktop has no ancestor; a null hwnd gives false.
bool in_subtree(HWND root, HWND hwnd) {
    for (HWND h = hwnd; h; h = GetAncestor(h, GA_PARENT))
        if (h == root) return true;
    return false;
}

// The display driver hears of top-level windows only.
display_driver* display_for(const window_record* record) {
    return record && is_top_level(record) && record->handle != system().desktop ? current_display() : nullptr;
}

// Tells the display that a window's area (in its own window coordinates) needs drawing.
void damage_area(HWND hwnd, RECT area) {
    display_driver* display = current_display();
    if (!display || !IsWindowVisible(hwnd)) return;
    HWND top = GetAncestor(hwnd, GA_ROOT);
    RECT window, top_window;
    if (!top || !GetWindowRect(hwnd, &window) || !GetWindowRect(top, &top_window)) return;
    // Shifts the area from the window's own coordinates to those of its top-level window. A child
    // at screen (114, 79) in a window at (100, 50) gives 14 and 29, so the area (0, 0, 20, 10)
    // becomes (14, 29, 34, 39).
    int dx = window.left - top_window.left, dy = window.top - top_window.top;
    RECT damaged{std::max(LONG(0), LONG(area.left + dx)), std::max(LONG(0), LONG(area.top + dy)),
                 std::min(LONG(top_window.right - top_window.left), LONG(area.right + dx)),
                 std::min(LONG(top_window.bottom - top_window.top), LONG(area.bottom + dy))};
    // After clipping to the top-level window nothing may be left; an empty rectangle is not
    // reported.
    if (damaged.right > damaged.left && damaged.bottom > damaged.top) display->window_damaged(top, damaged);
}

void damage_window(HWND hwnd) {
    if (window_record* record = find_window(hwnd)) damage_area(hwnd, RECT{0, 0, record->width(), record->height()});
}

// A child's place in its parent changed: the parent draws again where it was and is.
void damage_in_parent(window_record* record, const RECT& old_rect) {
    if (is_top_level(record) || !current_display()) return;
    HWND parent = record->parent;
    // Child rectangles count from the parent's client area while damage_area counts from its outer
    // corner, so the parent's insets are added.
    RECT insets{};
    if (window_record* p = find_window(parent)) insets = p->client_insets;
    for (const RECT& r : {old_rect, record->rect})
        damage_area(parent, RECT{r.left + insets.left, r.top + insets.top, r.right + insets.left, r.bottom + insets.top});
}

// WM_DESTROY goes to the parent first and then down, so a parent can still reach its children
// while it handles the message.
void send_destroy(HWND hwnd) {
    SendMessage(hwnd, WM_DESTROY);
    window_record* record = find_window(hwnd);
    if (!record) return;
    // A copy, because the children's handlers may change the parent's list during the loop.
    std::vector<HWND> children = record->children;
    for (HWND child : children) send_destroy(child);
}

// Children go before their parent; a parent that goes too drops its lists of them at once.
void send_nc_destroy(HWND hwnd, bool parent_goes_too = false) {
    window_record* record = find_window(hwnd);
    if (!record) return;
    std::vector<HWND> children = record->children;
    for (HWND child : children) send_nc_destroy(child, true);
    // The lists are emptied before WM_NCDESTROY, so the handler finds no children; their records
    // were erased in the loop above.
    record = find_window(hwnd);
    record->children.clear();
    record->children_by_id.clear();
    // The record still exists during this message and the hook after it, so both can look the
    // window up.
    SendMessage(hwnd, WM_NCDESTROY);
    window_system& s = system();
    if (s.gone_hook) s.gone_hook(hwnd);
    destroy_system_menu(hwnd);
    record = find_window(hwnd);
    window_record* parent = find_window(record->parent);
    // Only the root of the destroyed tree is taken out of its parent's lists. For the windows
    // below it this would be wasted work, as their parent clears its lists in one go.
    if (parent && !parent_goes_too) {
        std::vector<HWND>& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
        unindex_child(parent, record);
    }
    // Frees the record; pointers to it are invalid from here on.
    s.windows.erase(uintptr_t(hwnd));
}

// Picks who becomes active when a window goes: its owner if that is visible, so closing a dialog
// returns to the window that opened it, otherwise the frontmost visible top-level window, or null.
HWND next_active_after(HWND gone, HWND owner) {
    if (owner && IsWindow(owner) && IsWindowVisible(owner)) return owner;
    for (HWND top : desktop_record()->children)
        if (top != gone && IsWindowVisible(top)) return top;
    return nullptr;
}

// Turns the first due timer, in the order they were set, into a WM_TIMER message, and after the
// timers a due hover into WM_MOUSEHOVER. Without remove nothing changes, and the same message is
// found again.
bool pop_due_timer(HWND hwnd, MSG* msg, bool remove) {
    window_system& s = system();
    DWORD now = GetTickCount();
    for (timer_entry& timer : s.timers) {
        if (hwnd && timer.hwnd != hwnd) continue;
        // The signed difference survives the wrap of the tick count: due 0xFFFFFFFB and now 5 give
        // 10, which is due, though due is the larger number.
        if (int32_t(now - timer.due) < 0) continue;
        *msg = MSG{timer.hwnd, WM_TIMER, timer.id, LPARAM(timer.proc), now, POINT{}};
        // The next tick counts from now, so missed ticks are not made up: a 100 ms timer due at
        // 1000 but taken at 1350 is next due at 1450.
        if (remove) timer.due = now + timer.elapse;
        return true;
    }
    hover_tracking& tracking = s.tracking;
    // A hover fires only while the mouse is still in the window that asked for it.
    if ((tracking.flags & TME_HOVER) && !tracking.hover_sent && tracking.hwnd == s.mouse_window &&
        IsWindow(tracking.hwnd) && int32_t(now - tracking.due) >= 0 && (!hwnd || hwnd == tracking.hwnd)) {
        *msg = MSG{tracking.hwnd, WM_MOUSEHOVER, 0, 0, now, POINT{}};
        if (remove) {
            tracking.hover_sent = true;
            // Hover is answered once per request; a pending TME_LEAVE stays.
            tracking.flags &= ~TME_HOVER;
        }
        return true;
    }
    return false;
}

}  // namespace

// Tells a waiting loop how long it may sleep: 0 when something is already due, -1 when no timer or
// hover is pending.
int milliseconds_to_next_timer() {
    window_system& s = system();
    DWORD now = GetTickCount();
    long soonest = -1;
    auto consider = [&](DWORD due) {
        // The signed difference turns an overdue entry into a negative wait, which becomes 0; due
        // 950 at tick 1000 gives -50 and so 0.
        long wait = std::max(0L, long(int32_t(due - now)));
        if (soonest < 0 || wait < soonest) soonest = wait;
    };
    for (const timer_entry& timer : s.timers) consider(timer.due);
    if ((s.tracking.flags & TME_HOVER) && !s.tracking.hover_sent) consider(s.tracking.due);
    return int(soonest);
}

// Returns null for null, unknown and destroyed handles. Handlers can destroy windows, so a pointer
// held across a SendMessage may no longer be valid; the handle can be looked up again.
window_record* find_window(HWND hwnd) {
    window_system& s = system();
    auto found = s.windows.find(uintptr_t(hwnd));
    return found == s.windows.end() ? nullptr : found->second.get();
}

// The hook serves one window only: CreateWindowEx removes it before calling it.
void set_window_creation_hook(std::function<void(HWND)> hook) { system().creation_hook = std::move(hook); }
// Unlike the creation hook this one stays set and runs for each destroyed window, children
// included, after its WM_NCDESTROY.
void set_window_gone_hook(std::function<void(HWND)> hook) { system().gone_hook = std::move(hook); }
void set_pointer_message_watcher(void (*watcher)(const MSG& msg)) { system().pointer_watcher = watcher; }

// Sends WM_COMMAND at once, with the control's identifier in the low word and the code in the high
// word: identifier 5 and code 1 give 0x10005. Top-level windows have no parent to tell and send
// nothing.
void notify_parent(HWND control, UINT code) {
    window_record* record = find_window(control);
    if (!record || is_top_level(record)) return;
    SendMessage(record->parent, WM_COMMAND, MAKEWPARAM(int(record->id), int(code)), LPARAM(control));
}

bool RegisterClass(const WNDCLASS& window_class) {
    ensure_standard_classes();
    if (!window_class.lpszClassName || !window_class.lpfnWndProc) return false;
    CString key = lower(window_class.lpszClassName);
    auto& classes = system().classes;
    // The first registration of a name stays; a second one, in whatever letter case, is refused
    // and changes nothing.
    if (classes.count(key)) return false;
    classes[key] = window_class;
    return true;
}

// The window_class pointer may be null when a caller only wants to know whether the class exists.
bool GetClassInfo(LPCSTR class_name, WNDCLASS* window_class) {
    ensure_standard_classes();
    auto& classes = system().classes;
    auto found = classes.find(lower(class_name));
    if (found == classes.end()) return false;
    if (window_class) *window_class = found->second;
    return true;
}

// Copies at most size - 1 bytes and a closing NUL and returns the length without it: "Button" into
// a buffer of 4 gives "But" and 3.
int GetClassName(HWND hwnd, char* buffer, int size) {
    CString name = get_class_name(hwnd);
    if (!buffer || size <= 0) return 0;
    int length = std::min(name.GetLength(), size - 1);
    memcpy(buffer, name.c_str(), size_t(length));
    buffer[length] = 0;
    return length;
}

CString get_class_name(HWND hwnd) {
    window_record* record = find_window(hwnd);
    return record ? record->class_name : CString();
}

// Builds the record and links it into the tree before any message is sent, so handlers can already
// use the handle. Then come WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and, for windows
// without WS_CHILD, WM_MOVE; showing comes last. Returns null when the class or parent is unknown,
// when a handler refuses, or when the window is destroyed on the way.
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height,
                    HWND parent, UINT_PTR id_or_menu, HINSTANCE instance, void* param) {
    window_system& s = system();
    ensure_standard_classes();
    desktop_record();
    auto found = s.classes.find(lower(class_name ? class_name : ""));
    if (found == s.classes.end()) return nullptr;
    // A child needs a living parent. Other windows may pass null and then have no owner.
    if ((style & WS_CHILD) && !IsWindow(parent)) return nullptr;
    if (parent && !IsWindow(parent)) return nullptr;

    // The record takes the class name as it was registered, not as the caller spelled it.
    window_record* record = new_record(found->second.lpszClassName);
    record->proc = found->second.lpfnWndProc;
    record->class_background = found->second.hbrBackground;
    record->class_style = found->second.style;
    record->class_cursor = found->second.hCursor;
    // Visibility is held back so that the ShowWindow call at the end sees a change and sends
    // WM_SHOWWINDOW.
    record->style = style & ~WS_VISIBLE;
    record->ex_style = ex_style;
    record->text = title;
    if (style & WS_CHILD) {
        record->parent = parent;
        record->id = id_or_menu;
    } else {
        record->parent = s.desktop;
        // An owner is always a top-level window: when a control is passed as parent, the window
        // that contains it becomes the owner.
        record->owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    }
    record->rect = RECT{x, y, x + width, y + height};
    HWND hwnd = record->handle;
    // Provisional insets; update_client_area replaces them with the window's own answer after
    // WM_NCCREATE.
    record->client_insets = standard_client_insets(hwnd);
    // Children are added at the back, so their z-order is their order of creation. Top-level
    // windows start at the front of their band.
    insert_in_z_order(record, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP, false);
    if (style & WS_CHILD) index_child(find_window(parent), record);
    if (display_driver* display = display_for(record)) display->window_created(hwnd);

    if (s.creation_hook) {
        // The hook is moved out and cleared first, so windows created inside it do not trigger it
        // again and it may install a new hook. It runs before WM_NCCREATE, early enough to replace
        // the procedure for that message.
        auto hook = std::move(s.creation_hook);
        s.creation_hook = nullptr;
        hook(hwnd);
    }
    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hwndParent = parent;
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    create.style = LONG(style);
    create.lpszName = title;
    create.lpszClass = class_name;
    create.dwExStyle = ex_style;
    if (!SendMessage(hwnd, WM_NCCREATE, 0, LPARAM(&create))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // Waits for WM_NCCREATE to succeed, because it asks the procedure for the client area.
    update_client_area(hwnd);
    // Only -1 refuses creation; other results let it go on.
    if (SendMessage(hwnd, WM_CREATE, 0, LPARAM(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed its own window.
    if (!IsWindow(hwnd)) return nullptr;
    RECT client{};
    GetClientRect(hwnd, &client);
    SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    POINT origin = client_origin(hwnd);
    if (!(style & WS_CHILD)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    window_system& s = system();
    window_record* record = find_window(hwnd);
    if (!record || hwnd == s.desktop) return FALSE;
    // A handler that destroys its window again during destruction gets TRUE, and the work is not
    // started twice.
    if (record->destroying) return TRUE;

    // The owned windows are collected first because destroying them changes the desktop's list.
    // They go before their owner, while it still exists.
    std::vector<HWND> owned;
    for (HWND top : desktop_record()->children)
        if (window_record* other = find_window(top); other && other->owner == hwnd) owned.push_back(top);
    for (HWND window : owned) DestroyWindow(window);

    // Remembered now, since the child lists are gone by the time the message queue is cleaned
    // below.
    std::vector<HWND> subtree;
    collect_subtree(hwnd, subtree);
    for (HWND window : subtree) find_window(window)->destroying = true;
    HWND owner = record->owner;
    bool top_level = is_top_level(record);
    // Focus is dropped here without WM_KILLFOCUS, before the destroy messages start.
    if (s.focus && in_subtree(hwnd, s.focus)) s.focus = nullptr;
    // in_subtree follows parent links, so the timers must be sorted out while the records exist.
    // Timers without a window are in no subtree and keep running.
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [&](const timer_entry& t) { return in_subtree(hwnd, t.hwnd); }),
                   s.timers.end());
    if (s.mouse_window && in_subtree(hwnd, s.mouse_window)) s.mouse_window = nullptr;
    // Done while the window is still alive, so that it receives WM_CAPTURECHANGED.
    if (s.capture && in_subtree(hwnd, s.capture)) ReleaseCapture();
    if (!top_level && (record->style & WS_VISIBLE)) damage_in_parent(record, record->rect);
    // Fetched now because display_for reads the record, which is gone when window_destroyed is
    // reported.
    display_driver* display = display_for(record);

    // Two passes: WM_DESTROY runs from the parent down with the whole tree intact, then
    // WM_NCDESTROY from the children up, erasing each record.
    send_destroy(hwnd);
    send_nc_destroy(hwnd);
    // Runs after the destroy messages so that messages posted by their handlers are removed as
    // well.
    for (HWND window : subtree)
        s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), [&](const MSG& m) { return m.hwnd == window; }),
                       s.posted.end());
    if (display) display->window_destroyed(hwnd);
    // Activation moves on only if this window held it or the active handle no longer names a
    // window.
    if (top_level && (s.active == hwnd || !IsWindow(s.active))) {
        s.active = next_active_after(hwnd, owner);
        s.foreground = s.active;
        if (display && s.active) display->window_activated(s.active);
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return hwnd && find_window(hwnd) != nullptr; }

// The innermost message being handled, or an empty one outside SendMessage. The reference points
// into the stack, so copy what is needed before sending another message.
const MSG& current_message() {
    static const MSG none;
    window_system& s = system();
    return s.current.empty() ? none : s.current.back();
}

// Calls the window's procedure directly and returns its result; an unknown window or one without a
// procedure gives 0. After the call the record is not touched, so the procedure may destroy its
// own window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    window_record* record = find_window(hwnd);
    if (!record || !record->proc) return 0;
    window_system& s = system();
    s.current.push_back(MSG{hwnd, message, wparam, lparam, GetTickCount(), POINT{}});
    // Popping in a destructor keeps the stack balanced when the procedure leaves by an exception.
    struct pop_on_exit {
        std::vector<MSG>& stack;
        ~pop_on_exit() { stack.pop_back(); }
    } pop{s.current};
    return record->proc(hwnd, message, wparam, lparam);
}

// Adds nothing to the message stack, so in a procedure chained through here current_message still
// gives the message that SendMessage delivered.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return proc ? proc(hwnd, message, wparam, lparam) : 0;
}

// A null window is allowed and makes a message for no window. The cursor position is recorded at
// posting time, not when the message is taken.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (hwnd && !IsWindow(hwnd)) return FALSE;
    POINT cursor;
    GetCursorPos(&cursor);
    system().posted.push_back(MSG{hwnd, message, wparam, lparam, GetTickCount(), cursor});
    return TRUE;
}

void PostQuitMessage(int exit_code) {
    system().quit = true;
    system().quit_code = exit_code;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    window_system& s = system();
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
        // A window filter lets through the window's own messages and those of its children.
        if (hwnd && it->hwnd != hwnd && !IsChild(hwnd, it->hwnd)) continue;
        // Zero for both bounds means no limit on the message number.
        if ((first || last) && (it->message < first || it->message > last)) continue;
        *msg = *it;
        if (remove & PM_REMOVE) {
            // The message was copied out before this, because erasing ends the iterator.
            s.posted.erase(it);
            key_message_taken(*msg);
        }
        return TRUE;
    }
    if (pop_due_timer(hwnd, msg, remove & PM_REMOVE)) return TRUE;
    if (s.quit) {
        *msg = MSG{nullptr, WM_QUIT, WPARAM(s.quit_code), 0, GetTickCount(), POINT{}};
        // Taking WM_QUIT clears the request, so it is delivered once; a mere peek leaves it.
        if (remove & PM_REMOVE) s.quit = false;
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    // A timer set with a callback carries it in lParam (see pop_due_timer). The callback is run
    // instead of the window's procedure.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    bool pointer = (msg->message >= WM_MOUSEMOVE && msg->message <= WM_MBUTTONDBLCLK) ||
                   (msg->message >= WM_NCMOUSEMOVE && msg->message <= WM_NCMBUTTONDBLCLK) ||
                   msg->message == WM_MOUSEWHEEL;
    // The watcher sees each pointer message first, even one that a running drag then takes away
    // from its window.
    if (pointer && system().pointer_watcher) system().pointer_watcher(*msg);
    if (pointer && route_to_pointer_drag(*msg)) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    window_record* record = find_window(hwnd);
    if (!record) return 0;
    switch (message) {
        // CreateWindowEx destroys a window whose WM_NCCREATE answer is 0, so the default must
        // agree.
        case WM_NCCREATE: return TRUE;
        case WM_SETTEXT:
            record->text = reinterpret_cast<const char*>(lparam);
            InvalidateRect(hwnd, nullptr, TRUE);
            if (display_driver* display = display_for(record)) display->window_title_changed(hwnd);
            return TRUE;
        case WM_NCCALCSIZE: {
            RECT* area = reinterpret_cast<RECT*>(lparam);
            RECT insets = standard_client_insets(hwnd);
            area->left += insets.left;
            area->top += insets.top;
            // The client area cannot turn inside out: for a window 6 wide with insets of 4, left
            // becomes 4 and right, which would be 2, is held at 4.
            area->right = std::max(area->left, LONG(area->right - insets.right));
            area->bottom = std::max(area->top, LONG(area->bottom - insets.bottom));
            return 0;
        }
        case WM_GETTEXT: {
            char* buffer = reinterpret_cast<char*>(lparam);
            int size = int(wparam);
            if (!buffer || size <= 0) return 0;
            // Counts bytes and leaves room for the NUL; the result excludes it.
            int length = std::min(record->text.GetLength(), size - 1);
            memcpy(buffer, record->text.c_str(), size_t(length));
            buffer[length] = 0;
            return length;
        }
        case WM_GETTEXTLENGTH: return record->text.GetLength();
        case WM_SETFONT:
            record->font = reinterpret_cast<HFONT>(wparam);
            if (lparam) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return LRESULT(record->font);
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SYSCOMMAND:
            // The low four bits are masked off before comparing, so 0xF063 still means SC_CLOSE.
            if ((wparam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE);
            return 0;
        case WM_KEYDOWN:
            if (wparam == WPARAM(VK_F1)) {
                HELPINFO help;
                // F1 becomes WM_HELP sent to this window but describing the focused control, or
                // the window itself when nothing has the focus.
                HWND focus = GetFocus() ? GetFocus() : hwnd;
                help.iCtrlId = GetDlgCtrlID(focus);
                help.hItemHandle = focus;
                SendMessage(hwnd, WM_HELP, 0, LPARAM(&help));
            }
            return 0;
        case WM_HELP:
            // Passes the question up one parent at a time until a window handles it or the
            // top-level window ends it.
            if (!is_top_level(record)) return SendMessage(record->parent, WM_HELP, wparam, lparam);
            return TRUE;
        case WM_ERASEBKGND:
            // Without a class background nothing is filled, and 0 tells the sender so.
            if (!record->class_background) return 0;
            {
                RECT client;
                GetClientRect(hwnd, &client);
                FillRect(HDC(wparam), &client, record->class_background);
            }
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(hwnd, &paint);
            EndPaint(hwnd, &paint);
            return 0;
        }
        default: {
            LRESULT result = 0;
            default_pointer_handling(hwnd, message, wparam, lparam, &result);
            return result;
        }
    }
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    window_record* record = find_window(hwnd);
    if (!record) return 0;
    switch (index) {
        case GWLP_WNDPROC: return LONG_PTR(record->proc);
        case GWLP_ID: return LONG_PTR(record->id);
        // The cast through LONG extends the sign: a style with WS_POPUP, the top bit of 32, reads
        // as a negative number where LONG_PTR is wider.
        case GWL_STYLE: return LONG_PTR(LONG(record->style));
        case GWL_EXSTYLE: return LONG_PTR(LONG(record->ex_style));
        case GWLP_USERDATA: return record->user_data;
        case DWLP_MSGRESULT: return record->dialog_words[0];
        case DWLP_DLGPROC: return record->dialog_words[1];
        case DWLP_USER: return record->dialog_words[2];
        default: return 0;
    }
}

// Stores the value and returns the former one. Only style changes have further effects; setting
// WS_VISIBLE here changes just the bit, without the messages and activation of ShowWindow.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    window_record* record = find_window(hwnd);
    if (!record) return 0;
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
        case GWLP_WNDPROC: record->proc = reinterpret_cast<WNDPROC>(value); break;
        case GWLP_ID:
            if (window_record* parent = is_top_level(record) ? nullptr : find_window(record->parent)) {
                // The child is indexed under its old identifier, so it is removed before the
                // change and added after it; otherwise GetDlgItem would search under the wrong
                // number.
                unindex_child(parent, record);
                record->id = UINT_PTR(value);
                index_child(parent, record);
            } else {
                record->id = UINT_PTR(value);
            }
            break;
        case GWL_STYLE: record->style = DWORD(value); break;
        case GWL_EXSTYLE: record->ex_style = DWORD(value); break;
        case GWLP_USERDATA: record->user_data = value; break;
        case DWLP_MSGRESULT: record->dialog_words[0] = value; break;
        case DWLP_DLGPROC: record->dialog_words[1] = value; break;
        case DWLP_USER: record->dialog_words[2] = value; break;
        default: break;
    }
    // A different style can mean a different frame, so the client area is worked out again before
    // the window hears of the change.
    if ((index == GWL_STYLE || index == GWL_EXSTYLE) && old != value) {
        update_client_area(hwnd);
        STYLESTRUCT change;
        change.styleOld = DWORD(old);
        change.styleNew = DWORD(value);
        SendMessage(hwnd, WM_STYLECHANGED, WPARAM(index), LPARAM(&change));
    }
    return old;
}

// Goes through WM_SETTEXT so that the window's procedure can take part. A null text is sent as an
// empty one.
BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    return BOOL(SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : "")));
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return int(SendMessage(hwnd, WM_GETTEXTLENGTH)); }

CString get_window_text(HWND hwnd) {
    int length = GetWindowTextLength(hwnd);
    CString text;
    // One byte more than the text, because WM_GETTEXT copies at most size - 1 bytes: a text of 5
    // bytes needs a size of 6.
    char* buffer = text.GetBuffer(length + 1);
    GetWindowText(hwnd, buffer, length + 1);
    text.ReleaseBuffer();
    return text;
}

HWND GetDesktopWindow() { return desktop_record()->handle; }

// A child answers with its parent, other windows with their owner, which may be null; the desktop
// is not given as a top-level window's parent.
HWND GetParent(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record) return nullptr;
    if (record->style & WS_CHILD) return record->parent;
    return record->owner;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    window_record* record = find_window(hwnd);
    if (!record) return nullptr;
    if (relation == GW_OWNER) return record->owner;
    if (relation == GW_CHILD) return record->children.empty() ? nullptr : record->children.front();
    window_record* parent = find_window(record->parent);
    if (!parent) return nullptr;
    // Siblings are listed front to back, so GW_HWNDNEXT is the window just behind this one and
    // GW_HWNDPREV the one just in front.
    const auto& list = parent->children;
    auto self = std::find(list.begin(), list.end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST: return list.front();
        case GW_HWNDLAST: return list.back();
        case GW_HWNDNEXT: return self + 1 < list.end() ? *(self + 1) : nullptr;
        case GW_HWNDPREV: return self > list.begin() ? *(self - 1) : nullptr;
        default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

HWND GetDlgItem(HWND dialog, int id) {
    window_record* record = find_window(dialog);
    if (!record) return nullptr;
    auto range = record->children_by_id.equal_range(UINT_PTR(id));
    if (range.first == range.second) return nullptr;
    // One match needs no scan. With several, the index does not tell their z-order, so the child
    // list decides.
    if (std::next(range.first) == range.second) return range.first->second;
    for (HWND child : record->children)  // several share the identifier: the first in z-order
        if (find_window(child)->id == UINT_PTR(id)) return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    window_record* record = find_window(hwnd);
    return record && !is_top_level(record) ? int(record->id) : 0;
}

// A window is not its own child. The walk stops at the first window without WS_CHILD, so an owned
// pop-up is not a child of its owner.
BOOL IsChild(HWND parent, HWND hwnd) {
    window_record* record = find_window(hwnd);
    while (record && (record->style & WS_CHILD)) {
        if (record->parent == parent) return TRUE;
        record = find_window(record->parent);
    }
    return FALSE;
}

// GA_PARENT goes one step up and may give the desktop, GA_ROOT gives the containing top-level
// window, and GA_ROOTOWNER goes on through owners that still exist. The desktop itself has no
// ancestor.
HWND GetAncestor(HWND hwnd, UINT flags) {
    window_record* record = find_window(hwnd);
    if (!record || hwnd == system().desktop) return nullptr;
    if (flags == GA_PARENT) return record->parent;
    while (!is_top_level(record)) record = find_window(record->parent);
    if (flags == GA_ROOTOWNER)
        while (record->owner && find_window(record->owner)) record = find_window(record->owner);
    return record->handle;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
    if (!IsWindow(hwnd)) return 0;
    if (process_id) *process_id = DWORD(getpid());
    return 1;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    window_record* record = find_window(hwnd);
    if (!record) return FALSE;
    BOOL was_disabled = (record->style & WS_DISABLED) ? TRUE : FALSE;
    // Nothing changes, so no message is sent. The result tells in both cases whether the window
    // was disabled before.
    if (bool(enable) == !was_disabled) return was_disabled;
    if (enable)
        record->style &= ~WS_DISABLED;
    else
        record->style |= WS_DISABLED;
    window_system& s = system();
    // A disabled window may not keep the focus, even in one of its controls. SetFocus sends
    // WM_KILLFOCUS, and the root still remembers the control in last_focus.
    if (!enable && s.focus && in_subtree(hwnd, s.focus)) SetFocus(nullptr);
    if (s.capture && !enable && in_subtree(hwnd, s.capture)) ReleaseCapture();
    SendMessage(hwnd, WM_ENABLE, WPARAM(enable ? 1 : 0));
    InvalidateRect(hwnd, nullptr, TRUE);
    if (display_driver* display = display_for(record)) display->window_enabled(hwnd, enable != FALSE);
    // Counterpart of the focus loss above: when an owner is enabled again after a dialog, its last
    // focused control gets the focus back.
    if (enable && !(record->style & WS_CHILD)) give_back_focus(hwnd);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    window_record* record = find_window(hwnd);
    return record && !(record->style & WS_DISABLED);
}

BOOL ShowWindow(HWND hwnd, int command) {
    window_record* record = find_window(hwnd);
    if (!record) return FALSE;
    BOOL was_visible = (record->style & WS_VISIBLE) ? TRUE : FALSE;
    bool show = command != SW_HIDE;
    // Messages and redrawing happen only on a real change, while activation below also applies to
    // a window already visible.
    if (show != bool(was_visible)) {
        if (show)
            record->style |= WS_VISIBLE;
        else
            record->style &= ~WS_VISIBLE;
        SendMessage(hwnd, WM_SHOWWINDOW, WPARAM(show ? 1 : 0));
        // The WM_SHOWWINDOW handler may have destroyed the window, so the record is looked up
        // again.
        record = find_window(hwnd);
        if (!record) return was_visible;
        if (display_driver* display = display_for(record)) display->window_shown(hwnd, show);
        damage_in_parent(record, record->rect);
        if (show) damage_window(hwnd);
    }
    window_system& s = system();
    display_driver* display = display_for(record);
    if (is_top_level(record)) {
        // SW_SHOWNA shows a window without making it active.
        if (show && command != SW_SHOWNA) {
            s.active = hwnd;
            s.foreground = hwnd;
            if (display) display->window_activated(hwnd);
        } else if (!show && s.active == hwnd) {
            s.active = next_active_after(hwnd, record->owner);
            s.foreground = s.active;
            if (display && s.active) display->window_activated(s.active);
        }
    }
    if (!show && s.focus && in_subtree(hwnd, s.focus)) s.focus = nullptr;
    if (!show && s.capture && in_subtree(hwnd, s.capture)) ReleaseCapture();
    return was_visible;
}

// A window counts as visible only if its own style bit and those of all parents up to its
// top-level window are set.
BOOL IsWindowVisible(HWND hwnd) {
    for (window_record* record = find_window(hwnd); record; record = find_window(record->parent)) {
        if (!(record->style & WS_VISIBLE)) return FALSE;
        if (is_top_level(record)) return TRUE;
    }
    return FALSE;
}

// The border widths that the styles call for. WS_OVERLAPPEDWINDOW contains WS_THICKFRAME and gives
// 4 on each side plus the caption height on top; WS_BORDER with WS_EX_CLIENTEDGE gives 1 + 2 = 3.
RECT get_frame_insets(DWORD style, DWORD ex_style) {
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = 4;
    else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
        frame = 3;
    else if (style & WS_BORDER)
        frame = 1;
    if (ex_style & WS_EX_CLIENTEDGE) frame += 2;
    if (ex_style & WS_EX_STATICEDGE) frame += 1;
    RECT insets{frame, frame, frame, frame};
    // WS_CAPTION consists of the WS_BORDER and WS_DLGFRAME bits, so both must be present; a plain
    // bit test would give a merely bordered window a caption.
    if ((style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
    return insets;
}

// Lets the window choose its client area through WM_NCCALCSIZE and stores the distances from the
// outer edges, which stay right when the window only moves. An outer (100, 50, 300, 250) answered
// with (104, 74, 296, 246) gives insets 4, 24, 4, 4.
void update_client_area(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record) return;
    RECT area = record->rect;
    SendMessage(hwnd, WM_NCCALCSIZE, FALSE, LPARAM(&area));
    record = find_window(hwnd);
    if (!record) return;
    const RECT& outer = record->rect;
    // An answer that reaches beyond the window counts as no inset on that side.
    auto inset = [](LONG value) { return std::max(LONG(0), value); };
    record->client_insets = RECT{inset(area.left - outer.left), inset(area.top - outer.top),
                                 inset(outer.right - area.right), inset(outer.bottom - area.bottom)};
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    window_record* record = find_window(hwnd);
    if (!record || !rect) return FALSE;
    // Top-level rectangles are already in screen coordinates; a child's is relative to its
    // parent's client area and has to be shifted.
    POINT origin = is_top_level(record) || hwnd == system().desktop ? POINT{} : client_origin(record->parent);
    *rect = RECT{record->rect.left + origin.x, record->rect.top + origin.y, record->rect.right + origin.x,
                 record->rect.bottom + origin.y};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    window_record* record = find_window(hwnd);
    if (!record || !rect) return FALSE;
    // The client rectangle starts at (0, 0), so right and bottom are its width and height, never
    // below 0.
    const RECT& insets = record->client_insets;
    *rect = RECT{0, 0, std::max(0, record->width() - insets.left - insets.right),
                 std::max(0, record->height() - insets.top - insets.bottom)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    if (!IsWindow(hwnd) || !point) return FALSE;
    POINT origin = client_origin(hwnd);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    if (!IsWindow(hwnd) || !point) return FALSE;
    POINT origin = client_origin(hwnd);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Null for either window means screen coordinates. From a client origin of (114, 79) to one of
// (100, 50) each point moves by (14, 29); the result packs this shift, x in the low word and y in
// the high.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a = from ? client_origin(from) : POINT{};
    POINT b = to ? client_origin(to) : POINT{};
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return MAKELONG(a.x - b.x, a.y - b.y);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : UINT(SWP_NOREDRAW)));
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    window_record* record = find_window(hwnd);
    if (!record) return FALSE;
    RECT old = record->rect;
    RECT next = old;
    if (!(flags & SWP_NOMOVE)) {
        next.left = x;
        next.top = y;
    }
    next.right = next.left + ((flags & SWP_NOSIZE) ? old.right - old.left : width);
    next.bottom = next.top + ((flags & SWP_NOSIZE) ? old.bottom - old.top : height);
    // Stored before update_client_area, which reads the rectangle from the record.
    record->rect = next;
    bool sized = next.right - next.left != old.right - old.left || next.bottom - next.top != old.bottom - old.top;
    if (sized || (flags & SWP_FRAMECHANGED)) update_client_area(hwnd);
    if (!(flags & SWP_NOZORDER)) {
        // The flag is changed before the insertion because insert_in_z_order reads it to choose
        // the band. The two special handles name no window in the list, so they become HWND_TOP:
        // the front of the new band.
        if (insert_after == HWND_TOPMOST) record->ex_style |= WS_EX_TOPMOST;
        if (insert_after == HWND_NOTOPMOST) record->ex_style &= ~WS_EX_TOPMOST;
        bool special = insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST;
        insert_in_z_order(record, special ? HWND_TOP : insert_after);
    }
    bool moved = next.left != old.left || next.top != old.top;
    if ((moved || sized) && (record->style & WS_VISIBLE)) damage_in_parent(record, old);
    if (moved || sized)
        if (display_driver* display = display_for(record)) display->window_moved(hwnd);
    if (moved || (flags & SWP_FRAMECHANGED)) {
        // WM_MOVE reports where the client area begins, not the outer corner, hence the insets.
        const RECT& insets = record->client_insets;
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(next.left + insets.left, next.top + insets.top));
    }
    if (sized || (flags & SWP_FRAMECHANGED)) {
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (!(flags & SWP_NOREDRAW)) InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

HWND SetFocus(HWND hwnd) {
    window_system& s = system();
    HWND old = s.focus;
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    // Setting the same focus again sends no messages.
    if (hwnd == old) return old;
    // Changed before WM_KILLFOCUS goes out, so a handler asking GetFocus already gets the new
    // window.
    s.focus = hwnd;
    if (hwnd)
        if (window_record* root = find_window(GetAncestor(hwnd, GA_ROOT))) root->last_focus = hwnd;
    if (old) SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd));
    // The WM_KILLFOCUS handler may have moved the focus elsewhere; then this window must not be
    // told that it has it.
    if (hwnd && s.focus == hwnd) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        if (root) s.active = root;
        SendMessage(hwnd, WM_SETFOCUS, WPARAM(old));
    }
    return old;
}

HWND GetFocus() { return IsWindow(system().focus) ? system().focus : nullptr; }

// Restores the control last focused in this top-level window, but only when nothing has the focus,
// so it cannot take it from another window.
void give_back_focus(HWND root) {
    window_record* record = find_window(root);
    if (!record || GetFocus()) return;
    HWND control = record->last_focus;
    if (!IsWindow(control) || !in_subtree(root, control)) return;
    // Every window from the control up to the root must be visible and enabled, or the focus would
    // land where the user cannot use it.
    for (HWND h = control; h; h = GetParent(h)) {
        if (!IsWindowVisible(h) || !IsWindowEnabled(h)) return;
        if (h == root) break;
    }
    SetFocus(control);
}

HWND SetActiveWindow(HWND hwnd) {
    window_system& s = system();
    HWND old = s.active;
    if (IsWindow(hwnd)) s.active = GetAncestor(hwnd, GA_ROOT);
    // The display is told only when the active window really changed.
    if (display_driver* display = current_display(); display && s.active != old && s.active)
        display->window_activated(s.active);
    return old;
}

HWND GetActiveWindow() { return IsWindow(system().active) ? system().active : nullptr; }

BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    system().foreground = GetAncestor(hwnd, GA_ROOT);
    system().active = system().foreground;
    return TRUE;
}

HWND GetForegroundWindow() { return IsWindow(system().foreground) ? system().foreground : nullptr; }

// No update region is kept here: the call counts up the record's invalidations and reports the
// area to the display. A null rect means the whole window with its frame; a given one is in client
// coordinates and is shifted by the insets.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    window_record* record = find_window(hwnd);
    if (!record) return FALSE;
    ++record->invalidations;
    if (!current_display()) return TRUE;
    if (!rect) {
        damage_window(hwnd);
        return TRUE;
    }
    const RECT& insets = record->client_insets;
    damage_area(hwnd, RECT{rect->left + insets.left, rect->top + insets.top, rect->right + insets.left,
                           rect->bottom + insets.top});
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd); }

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags) { return InvalidateRect(hwnd, rect, TRUE); }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
    window_system& s = system();
    if (hwnd && !IsWindow(hwnd)) return 0;
    // Timers without a window get a fresh identifier, so they do not replace one another; the
    // caller needs the returned number for KillTimer.
    if (!hwnd) id = s.next_timer_id++;
    DWORD due = GetTickCount() + elapse_ms;
    // Setting a timer again for the same window and identifier restarts it with the new interval
    // and callback instead of adding a second one.
    for (timer_entry& timer : s.timers)
        if (timer.hwnd == hwnd && timer.id == id) {
            timer = timer_entry{hwnd, id, elapse_ms, due, proc};
            return id;
        }
    s.timers.push_back(timer_entry{hwnd, id, elapse_ms, due, proc});
    return hwnd ? (id ? id : 1) : id;
}

// As due timers are made into messages only when asked for, a timer removed here sends no late
// WM_TIMER through PeekMessage.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& timers = system().timers;
    auto end = std::remove_if(timers.begin(), timers.end(),
                              [&](const timer_entry& t) { return t.hwnd == hwnd && t.id == id; });
    bool found = end != timers.end();
    timers.erase(end, timers.end());
    return found;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track || !IsWindow(track->hwndTrack)) return FALSE;
    hover_tracking& tracking = system().tracking;
    if (track->dwFlags & TME_CANCEL) {
        // A cancel counts only if it comes from the window being tracked, and clears just the
        // kinds it names.
        if (tracking.hwnd == track->hwndTrack) tracking.flags &= ~track->dwFlags;
        return TRUE;
    }
    DWORD hover = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
    tracking.hwnd = track->hwndTrack;
    // New bits join those already set, so asking for hover after leave keeps both pending.
    tracking.flags |= track->dwFlags & (TME_HOVER | TME_LEAVE);
    if (track->dwFlags & TME_HOVER) {
        tracking.due = GetTickCount() + hover;
        tracking.hover_sent = false;
    }
    return TRUE;
}

// Records which window the mouse is in and, if the window just left had asked for it, posts
// WM_MOUSELEAVE. Clearing the flags also drops a pending hover; the window must ask again for the
// next leave.
void set_mouse_window(HWND hwnd) {
    window_system& s = system();
    hover_tracking& tracking = s.tracking;
    if (s.mouse_window != hwnd && tracking.hwnd == s.mouse_window && (tracking.flags & TME_LEAVE) &&
        IsWindow(tracking.hwnd)) {
        tracking.flags = 0;
        PostMessage(tracking.hwnd, WM_MOUSELEAVE);
    }
    s.mouse_window = hwnd;
}

// The leave message for the old window is posted but the move is sent at once, so the new window
// hears first.
void move_mouse_to(HWND hwnd, POINT client_point) {
    set_mouse_window(hwnd);
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(client_point.x, client_point.y));
}


HWND SetCapture(HWND hwnd) {
    window_system& s = system();
    HWND old = s.capture;
    // An unknown window leaves the capture as it is; null releases it.
    if (hwnd && !IsWindow(hwnd)) return old;
    if (hwnd == old) return old;
    pointer_capture_moving(hwnd);
    // Set before WM_CAPTURECHANGED, so that GetCapture in the handler gives the new holder.
    s.capture = hwnd;
    if (IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    // Reports the stored value and not hwnd, as the handler just called may have moved the capture
    // again.
    if (display_driver* display = current_display()) display->capture_changed(s.capture);
    return old;
}

HWND GetCapture() { return IsWindow(system().capture) ? system().capture : nullptr; }

BOOL ReleaseCapture() {
    if (!system().capture) return TRUE;
    SetCapture(nullptr);
    return TRUE;
}

// Looks only at direct children, front to back, with the point in the parent's client coordinates.
// A point outside the client area gives null; one that no child takes gives the parent itself.
HWND ChildWindowFromPointEx(HWND parent, POINT client, UINT flags) {
    window_record* record = find_window(parent);
    if (!record) return nullptr;
    RECT inside;
    GetClientRect(parent, &inside);
    if (client.x < 0 || client.y < 0 || client.x >= inside.right || client.y >= inside.bottom) return nullptr;
    for (HWND child : record->children) {
        window_record* c = find_window(child);
        if (!c || client.x < c->rect.left || client.x >= c->rect.right || client.y < c->rect.top ||
            client.y >= c->rect.bottom)
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if (flags & CWP_SKIPTRANSPARENT) {
            // WM_NCHITTEST carries screen coordinates, while the child rectangles above are
            // compared in client coordinates.
            POINT screen = client;
            ClientToScreen(parent, &screen);
            if (SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) continue;
        }
        return child;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) { return ChildWindowFromPointEx(parent, client, CWP_ALL); }

namespace {

// The window that takes a screen point inside a window: the deepest visible window there.
// A window that answers HTTRANSPARENT lets the point through to what lies beneath it,
// though its own children, drawn over it, still take it; a disabled child stops the
// search when asked (its parent takes the point).
HWND deepest_window_at(HWND hwnd, POINT screen, bool skip_disabled) {
    window_record* record = find_window(hwnd);
    // A copy, since WM_NCHITTEST runs window procedures that may change the list.
    std::vector<HWND> children = record->children;
    for (HWND child : children) {
        window_record* c = find_window(child);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        RECT r;
        GetWindowRect(child, &r);
        if (!point_in_rect(r, screen)) continue;
        if (skip_disabled && (c->style & WS_DISABLED)) return hwnd;
        HWND found = deepest_window_at(child, screen, skip_disabled);
        // A result other than the child means that something inside it took the point, so the
        // child's own hit test is not asked.
        if (found != child) return found;
        if (SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) continue;
        return child;
    }
    return hwnd;
}

}  // namespace

// Searches the top-level windows front to back. Here HTTRANSPARENT passes over the window together
// with its children, unlike the rule for child windows. Null means that no visible window takes
// the point.
HWND window_at_screen_point(POINT screen, bool skip_disabled) {
    std::vector<HWND> tops = desktop_record()->children;
    for (HWND top : tops) {
        window_record* record = find_window(top);
        if (!record || !(record->style & WS_VISIBLE)) continue;
        if (!point_in_rect(record->rect, screen)) continue;
        // A pop-up that lets the pointer through (a tooltip's tip) leaves it to what lies below.
        if (SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) continue;
        return deepest_window_at(top, screen, skip_disabled);
    }
    return nullptr;
}

// Disabled children are skipped in favour of their parent. A disabled top-level window can still
// be the answer, because only children are tested for it.
HWND WindowFromPoint(POINT screen) { return window_at_screen_point(screen, true); }
