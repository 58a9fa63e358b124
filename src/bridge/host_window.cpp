// The host's main window: found among the top-level windows by its title, or handed
// over by the scripts, and the methods that set it and give it the focus.
#include <unistd.h>

#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"
#include "core/trace.h"
#include "platform/afx_wnd.h"

namespace {

// The window object the scripts' handle is attached to; released at unload without
// destroying the host's window.
CWnd& handed_over_window() {
    // The holder's destructor body runs before its member's destructor, so the window has already
    // let go of the handle when the CWnd itself is destroyed. A plain static CWnd would give no
    // place for that Detach.
    static struct holder {
        CWnd window;
        ~holder() { window.Detach(); }
    } held;
    return held.window;
}

DWORD current_process() {
    static const DWORD id = DWORD(getpid());
    return id;
}

}  // namespace

// Gives back the window it was passed, or null when a test fails, so the caller can use the result
// directly. The title "house - SketchUp Pro" passes with a find position of 5; a title that is
// just "SketchUp" fails, as the leading " - " is part of the text looked for.
CWnd* check_for_sketchup_window(CWnd* window, const char* label) {
    TRACE(TRACE_INFO, "in  check_for_sketchup_window");
    if (!window || !IsWindow(window->m_hWnd)) {
        TRACE(TRACE_REPORT, "check_for_sketchup_window: bad window: %#lx (HWND: %#lx)",
              (unsigned long)(uintptr_t(window)), (unsigned long)(uintptr_t(window ? window->m_hWnd : nullptr)));
        return nullptr;
    }
    CString title = get_window_text(window->m_hWnd);
    TRACE(TRACE_INFO, "wtext %s", title.c_str());
    get_class_name(window->m_hWnd);
    DWORD process = 0;
    GetWindowThreadProcessId(window->m_hWnd, &process);
    // The process test keeps a second running host, whose title matches just as well, from being
    // taken for this one. Find gives a position, so 0 is a match too and only a negative result
    // means absent.
    return process == current_process() && title.Find(" - SketchUp") >= 0 ? window : nullptr;
}

// Keeps the handle, not the CWnd pointer, so nothing here depends on how long the caller's object
// lives. Null clears the stored window and makes the next get_sketchup_window search again.
void cl_skp_dll_app::set_sketchup_window(CWnd* window) { sketchup_window = window ? window->m_hWnd : nullptr; }

// Tries the stored handle, then a search, then the active window. A window found by the search is
// stored; the active window is not, so the search is repeated on each call until it succeeds. The
// result can be null when no window is active, which callers must test.
CWnd* cl_skp_dll_app::get_sketchup_window() {
    // The stored window may have been closed since, so the handle is tested at each use and a dead
    // one leads to a new search.
    if (sketchup_window && IsWindow(sketchup_window)) return CWnd::FromHandle(sketchup_window);
    TRACE(TRACE_INFO, "before while(pwndChild)");
    for (HWND child = GetWindow(GetDesktopWindow(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        CWnd* found = check_for_sketchup_window(CWnd::FromHandle(child), "Desktop Child");
        TRACE(TRACE_INFO, "after check_for_sketchup_window, ret_wnd %#lx", (unsigned long)(uintptr_t(found)));
        if (found) {
            set_sketchup_window(found);
            return found;
        }
    }
    TRACE(TRACE_INFO, "after while(pwndChild)");
    TRACE(TRACE_DEBUG_ERROR, "GET SKETCHUP WINDOW: return null");
    return CWnd::GetForegroundWindow();
}

namespace {

// Works through the side effect of get_sketchup_window, which stores what it finds. While an
// earlier stored handle still names a window, that one stays and no search takes place.
VALUE dll_call_set_sketchup_window(VALUE, VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_set_sketchup_window), [&] {
        get_skp_dll_app().get_sketchup_window();
        return Qnil;
    });
}

VALUE dll_call_set_sketchup_window_from_hwnd(VALUE, VALUE handle) {
    return dll_frame(SEXT_PLACE(dll_call_set_sketchup_window_from_hwnd), [&] {
        HWND hwnd = reinterpret_cast<HWND>(uintptr_t(cl_ruby::value_to_int(handle)));
        CWnd& window = handed_over_window();
        // A handle that is already attached is left alone. Otherwise the old one is detached
        // first, because a CWnd must be empty before Attach; if the new handle names no window the
        // object stays empty, and the call below then passes null and clears the stored window.
        if (window.m_hWnd != hwnd) {
            window.Detach();
            if (IsWindow(hwnd)) window.Attach(hwnd);
        }
        get_skp_dll_app().set_sketchup_window(window.m_hWnd ? &window : nullptr);
        return Qnil;
    });
}

// Needs no earlier call, since the getter searches by itself. When it falls back to the active
// window the focus goes there, and `true` comes back even when there was no window at all.
VALUE dll_call_set_sketchup_focus(VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_set_sketchup_focus), [&] {
        if (CWnd* window = get_skp_dll_app().get_sketchup_window()) window->SetFocus();
        return Qtrue;
    });
}

}  // namespace

REGISTER_DLL_METHOD(dll_call_set_sketchup_window, dll_call_set_sketchup_window, "unused", "`nil`",
                    "Finds the host's main window among the top-level windows (a window of this process whose title "
                    "holds \" - SketchUp\") and keeps it as the owner of the library's windows. Without one the "
                    "active window serves until a later call finds it.");
REGISTER_DLL_METHOD(dll_call_set_sketchup_window_from_hwnd, dll_call_set_sketchup_window_from_hwnd, "handle", "`nil`",
                    "Keeps the window with this handle as the host's main window (the owner of the library's "
                    "windows); a handle that names no window clears it.");
REGISTER_DLL_METHOD(dll_call_set_sketchup_focus, dll_call_set_sketchup_focus, "", "`true`",
                    "Gives the keyboard focus to the host's main window.");
