// The in-process window model: handles, window classes and procedures, sent and posted
// messages, timers, focus, capture, enabled and visible state, rectangles, parent, owner
// and z-order. Every window can be drawn (see render_png.h); a display driver, when there
// is one (display.h), shows the top-level windows on a desktop.
#pragma once

#include "platform/cstring.h"
#include "platform/win_messages.h"

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HINSTANCE hInstance = nullptr;
    HBRUSH hbrBackground = nullptr;
    HCURSOR hCursor = nullptr;  // the pointer shape over the client area (cursor.h)
    LPCSTR lpszClassName = nullptr;
};

// Registers a class; false when the name is taken. Names compare without case.
bool RegisterClass(const WNDCLASS& window_class);
bool GetClassInfo(LPCSTR class_name, WNDCLASS* window_class);
int GetClassName(HWND hwnd, char* buffer, int size);
CString get_class_name(HWND hwnd);

HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height,
                    HWND parent, UINT_PTR id_or_menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
void PostQuitMessage(int exit_code);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1 };
// Takes the next posted message or due timer. Nothing waits: without a message the
// answer is false.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
LRESULT DispatchMessage(const MSG* msg);
// Turns a key-down into the characters it typed: WM_CHAR (WM_SYSCHAR with Alt), one
// message a character, wParam the character's Unicode code point (input_events.cpp).
BOOL TranslateMessage(const MSG* msg);

// The message being handled by the innermost window procedure call.
const MSG& current_message();

// Window data.
enum : int {
    GWLP_WNDPROC = -4,
    GWLP_HINSTANCE = -6,
    GWLP_ID = -12,
    GWL_STYLE = -16,
    GWL_EXSTYLE = -20,
    GWLP_USERDATA = -21,
    DWLP_MSGRESULT = 0,
    DWLP_DLGPROC = 8,
    DWLP_USER = 16,
};
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND hwnd, int index) { return LONG(GetWindowLongPtr(hwnd, index)); }
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) { return LONG(SetWindowLongPtr(hwnd, index, value)); }

BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
CString get_window_text(HWND hwnd);

// Tree and z-order.
enum : UINT { GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5 };
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
enum : UINT { GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3 };
HWND GetAncestor(HWND hwnd, UINT flags);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id);

// State.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_SHOWNA = 8 };
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);

// Rectangles. A child's window rectangle is kept in its parent's client coordinates.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// The frame sizes around the client area that a style gives.
RECT get_frame_insets(DWORD style, DWORD ex_style);

#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
enum : UINT {
    SWP_NOSIZE = 0x1,
    SWP_NOMOVE = 0x2,
    SWP_NOZORDER = 0x4,
    SWP_NOREDRAW = 0x8,
    SWP_NOACTIVATE = 0x10,
    SWP_FRAMECHANGED = 0x20,
    SWP_SHOWWINDOW = 0x40,
    SWP_HIDEWINDOW = 0x80,
};
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND hwnd);

// Focus and activation.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// Painting. Windows keep no pixels: invalidation only counts; drawing happens when a
// window is rendered (render_png.h).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags);

// Timers post WM_TIMER through the message loop when the clock (system_clock.h) passes
// their time.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// How long until the next timer (or hover notice) is due, in milliseconds; -1: none.
int milliseconds_to_next_timer();

// The mouse: the window that holds it, and the windows under a point.
HWND SetCapture(HWND hwnd);
HWND GetCapture();
BOOL ReleaseCapture();
// The deepest visible, enabled window at a point of the screen.
HWND WindowFromPoint(POINT screen);
enum : UINT { CWP_ALL = 0x0, CWP_SKIPINVISIBLE = 0x1, CWP_SKIPDISABLED = 0x2, CWP_SKIPTRANSPARENT = 0x4 };
// The child of a window (or the window itself) at a point of its client area; nullptr
// outside the window.
HWND ChildWindowFromPoint(HWND parent, POINT client);
HWND ChildWindowFromPointEx(HWND parent, POINT client, UINT flags);

// Mouse tracking for hover and leave notices.
enum : DWORD { TME_HOVER = 0x1, TME_LEAVE = 0x2, TME_CANCEL = 0x80000000 };
enum : DWORD { HOVER_DEFAULT = 0xFFFFFFFF };
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = HOVER_DEFAULT;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
// The window the pointer is over; moving it sends WM_MOUSEMOVE and the leave notice.
void move_mouse_to(HWND hwnd, POINT client_point);

// The keyboard: keys held down (the input scripts hold Shift and Ctrl through here).
// GetKeyState is negative while a key is down.
short GetKeyState(int virtual_key);
void set_key_down(int virtual_key, bool down);
