/*
 * Ties window handles to C++ objects and turns window messages into virtual handler calls. One map
 * holds the attached objects, which it does not own; two more own the wrappers made on demand and
 * drop them when their window goes. A message enters at afx_window_proc, which finds the attached
 * object and calls WindowProc; OnWndMsg picks a handler, and Default or DefWindowProc passes the
 * message to the procedure the window had before. Creation attaches the object through a hook, and
 * OnNcDestroy detaches it.
 */
#include "platform/afx_wnd.h"

#include <map>
#include <memory>
#include <typeindex>

#include "platform/afx_dialog.h"
#include "platform/afx_gdi.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/message_box_window.h"
#include "platform/module_state.h"
#include "platform/window_internal.h"

namespace {

// The maps outlive every window object, static ones included: they are never freed.
std::map<HWND, CWnd*>& permanent() {
    static auto* map = new std::map<HWND, CWnd*>;
    return *map;
}

// A wrapper for a handle that no object is attached to; it never destroys the window.
struct temporary_wnd : CWnd {
    // This runs before ~CWnd, which then sees no handle and skips DestroyWindow.
    ~temporary_wnd() override { m_hWnd = nullptr; }
};

// Typed wrappers of FromHandleAs, by handle and class.
using typed_key = std::pair<HWND, std::type_index>;
std::map<typed_key, std::unique_ptr<CWnd>>& typed_temporary() {
    static auto* map = new std::map<typed_key, std::unique_ptr<CWnd>>;
    return *map;
}

std::map<HWND, std::unique_ptr<temporary_wnd>>& temporary() {
    static auto* map = new std::map<HWND, std::unique_ptr<temporary_wnd>>;
    // The static sets the hook once, on first use. The hook clears both wrapper maps, so typed
    // wrappers also depend on this function having run.
    static bool hooked = [] {
        set_window_gone_hook([](HWND hwnd) {
            temporary().erase(hwnd);
            auto& typed = typed_temporary();
            for (auto it = typed.begin(); it != typed.end();)
                it = it->first.first == hwnd ? typed.erase(it) : std::next(it);
        });
        return true;
    }();
    (void)hooked;
    return *map;
}

}  // namespace

LRESULT afx_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto found = permanent().find(hwnd);
    if (found == permanent().end()) return ::DefWindowProc(hwnd, message, wparam, lparam);
    return found->second->WindowProc(message, wparam, lparam);
}

CWnd::~CWnd() {
    // Destroying a subclassed window sends WM_NCDESTROY, whose handler calls Detach and clears
    // m_hWnd; hence the second test. The derived parts are gone by now, so only CWnd's own
    // handlers run: a class that needs its overrides must destroy the window earlier.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    if (m_hWnd) Detach();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd || !::IsWindow(hwnd)) return nullptr;
    // An attached object wins over a temporary one. The temporary one belongs to the map, so
    // callers must not delete it or keep it past the window's life.
    if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
    auto& temps = temporary();
    auto& slot = temps[hwnd];
    if (!slot) {
        slot = std::make_unique<temporary_wnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

CWnd* temporary_window_of(HWND hwnd, const std::type_info& kind, std::unique_ptr<CWnd> (*make)()) {
    temporary();  // the hook that drops wrappers with their window
    // The class is part of the key, so one handle can have wrappers of several types, and the
    // static_cast in FromHandleAs relies on that.
    auto& slot = typed_temporary()[typed_key(hwnd, std::type_index(kind))];
    if (!slot) {
        slot = make();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    auto found = permanent().find(hwnd);
    return found == permanent().end() ? nullptr : found->second;
}

BOOL CWnd::Attach(HWND hwnd) {
    // An object holds one handle at a time and must Detach before it takes another. A handle that
    // another object held is simply taken over in the map.
    if (!hwnd || m_hWnd) return FALSE;
    m_hWnd = hwnd;
    permanent()[hwnd] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd) {
        auto found = permanent().find(hwnd);
        // The entry goes only while it is still this object's, since another object may have
        // attached to the handle in the meantime.
        if (found != permanent().end() && found->second == this) permanent().erase(found);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    // Attach comes first so that afx_window_proc finds the object from its first message. The old
    // procedure must be read before it is replaced, or m_pfnSuper would point at afx_window_proc
    // and the calls would recurse without end.
    if (!Attach(hwnd)) return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, LONG_PTR(afx_window_proc));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    HWND control = parent ? ::GetDlgItem(parent->m_hWnd, int(id)) : nullptr;
    return control && SubclassWindow(control);
}

void CWnd::hook_creation() {
    // The object gets its handle while CreateWindowEx is still running, so messages sent during
    // the rest of the creation reach its handlers.
    set_window_creation_hook([this](HWND hwnd) { SubclassWindow(hwnd); });
}

BOOL CWnd::Create(LPCSTR class_name, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, class_name, text, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, void* param) {
    hook_creation();
    HWND hwnd = ::CreateWindowEx(ex_style, class_name, text, style, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, id, nullptr, param);
    // The hook captures this; left in place, it could attach a later window to the wrong object or
    // to one that is gone.
    set_window_creation_hook(nullptr);
    return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
    return ::SendMessage(m_hWnd, message, wparam, lparam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
    return ::PostMessage(m_hWnd, message, wparam, lparam);
}

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
void CWnd::GetWindowText(CString& text) const { text = get_window_text(m_hWnd); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }

// A RECT is laid out as two points, left with top and right with bottom, so each corner is
// converted in place.
void CWnd::ClientToScreen(RECT* rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::ScreenToClient(RECT* rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect->right));
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags) {
    HWND after = insert_after ? insert_after->m_hWnd : HWND_TOP;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

DWORD CWnd::GetStyle() const { return DWORD(GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return DWORD(GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    DWORD style = GetStyle();
    // Bits are removed first, so one named in both arguments ends up set. Style 0x5 with 0x4
    // removed and 0x2 added gives 0x3. FALSE means that nothing changed, not that the call failed.
    DWORD next = (style & ~remove) | add;
    if (next == style) return FALSE;
    SetWindowLong(m_hWnd, GWL_STYLE, LONG(next));
    // Flags such as SWP_FRAMECHANGED make the window take up the new style; the ones added here
    // keep its place, size, order and activation.
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    DWORD style = GetExStyle();
    DWORD next = (style & ~remove) | add;
    if (next == style) return FALSE;
    SetWindowLong(m_hWnd, GWL_EXSTYLE, LONG(next));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

CWnd* CWnd::GetSafeOwner(CWnd* parent, HWND* top) {
    HWND owner = parent ? parent->m_hWnd : nullptr;
    CWinApp* app = AfxGetApp();
    // Each fallback runs only while there is no handle yet, which includes a parent whose window
    // does not exist. GA_ROOT then climbs from a child to its top-level window.
    if (!owner && app && app->m_pMainWnd) owner = app->m_pMainWnd->m_hWnd;
    if (!owner) owner = ::GetActiveWindow();
    owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (top) *top = owner;
    return FromHandle(owner);
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
void CWnd::SetFont(HFONT font, BOOL redraw) { SendMessage(WM_SETFONT, WPARAM(font), redraw); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
HDC CWnd::GetDC() { return ::GetDC(m_hWnd); }
int CWnd::ReleaseDC(HDC hdc) { return ::ReleaseDC(m_hWnd, hdc); }

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return ::MessageBox(m_hWnd, text, caption ? caption : "Error", type);
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }

BOOL CWnd::UpdateData(BOOL save) {
    CDataExchange exchange(this, save);
    try {
        // An exchange routine ends the pass by throwing. Values moved before that stay moved, and
        // exceptions of other types go on to the caller.
        DoDataExchange(&exchange);
    } catch (const data_exchange_failure&) {
        return FALSE;
    }
    return TRUE;
}

LRESULT CWnd::Default() {
    // The message is read again here, so changes a handler made to its own parameters do not reach
    // the default handling.
    const MSG& msg = current_message();
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wparam, lparam, &result)) result = DefWindowProc(message, wparam, lparam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    // A subclassed control must keep its own procedure, which does its drawing and input; the
    // plain default serves objects that saved none.
    if (m_pfnSuper) return CallWindowProc(m_pfnSuper, m_hWnd, message, wparam, lparam);
    return ::DefWindowProc(m_hWnd, message, wparam, lparam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    // The halves are signed, because positions can lie left of or above the origin: 0xFFFE gives
    // -2. The values mean something only for messages that carry a position.
    CPoint point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    UINT flags = UINT(wparam);
    *result = 0;
    switch (message) {
        case WM_CREATE: *result = OnCreate(reinterpret_cast<CREATESTRUCT*>(lparam)); return TRUE;
        case WM_NCCREATE: *result = OnNcCreate(reinterpret_cast<CREATESTRUCT*>(lparam)); return TRUE;
        case WM_DESTROY: OnDestroy(); return TRUE;
        case WM_NCDESTROY: OnNcDestroy(); return TRUE;
        // Sizes are unsigned halves: 0x02580320 is 800 wide and 600 high.
        case WM_SIZE: OnSize(UINT(wparam), LOWORD(uintptr_t(lparam)), HIWORD(uintptr_t(lparam))); return TRUE;
        case WM_MOVE: OnMove(point.x, point.y); return TRUE;
        case WM_HSCROLL:
        case WM_VSCROLL: {
            // For the window's own scroll bars lparam is 0, which makes bar nullptr.
            auto* bar = reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lparam)));
            if (message == WM_HSCROLL)
                OnHScroll(LOWORD(wparam), HIWORD(wparam), bar);
            else
                OnVScroll(LOWORD(wparam), HIWORD(wparam), bar);
            return TRUE;
        }
        case WM_MOUSEMOVE: OnMouseMove(flags, point); return TRUE;
        case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return TRUE;
        case WM_LBUTTONUP: OnLButtonUp(flags, point); return TRUE;
        case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return TRUE;
        case WM_RBUTTONUP: OnRButtonUp(flags, point); return TRUE;
        case WM_MOUSEHOVER: OnMouseHover(flags, point); return TRUE;
        case WM_MOUSELEAVE: OnMouseLeave(); return TRUE;
        case WM_KEYDOWN: OnKeyDown(UINT(wparam), LOWORD(uintptr_t(lparam)), HIWORD(uintptr_t(lparam))); return TRUE;
        case WM_CHAR: OnChar(UINT(wparam), LOWORD(uintptr_t(lparam)), HIWORD(uintptr_t(lparam))); return TRUE;
        case WM_HELP: *result = OnHelpInfo(reinterpret_cast<HELPINFO*>(lparam)); return TRUE;
        case WM_TIMER: OnTimer(UINT_PTR(wparam)); return TRUE;
        case WM_CLOSE: OnClose(); return TRUE;
        case WM_SYSCOMMAND: OnSysCommand(UINT(wparam), lparam); return TRUE;
        case WM_PAINT: OnPaint(); return TRUE;
        case WM_ERASEBKGND: {
            CDC* dc = CDC::FromHandle(HDC(wparam));
            *result = OnEraseBkgnd(dc);
            return TRUE;
        }
        case WM_DRAWITEM:
            OnDrawItem(int(wparam), reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
            *result = TRUE;
            return TRUE;
        case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wparam))); return TRUE;
        case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wparam))); return TRUE;
        case WM_COMMAND:
            if (OnCommand(wparam, lparam)) return TRUE;
            return FALSE;
        case WM_NOTIFY: return OnNotify(wparam, lparam, result);
        default: return FALSE;
    }
}

BOOL CWnd::OnCommand(WPARAM wparam, LPARAM lparam) {
    // Only attached objects are looked up, as a temporary wrapper has no override to run. Menu
    // commands carry a null handle, which Attach never puts in the map, so they stay unhandled
    // here. The test against this keeps a window from reflecting a message to itself.
    CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lparam));
    LRESULT result = 0;
    return child && child != this && child->OnChildNotify(WM_COMMAND, wparam, lparam, &result);
}

BOOL CWnd::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    // Unlike in OnCommand, the child's result is handed on and becomes the answer to the sender.
    CWnd* child = header ? FromHandlePermanent(header->hwndFrom) : nullptr;
    return child && child != this && child->OnChildNotify(WM_NOTIFY, wparam, lparam, result);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
void CWnd::PostNcDestroy() {}
void CWnd::DoDataExchange(CDataExchange*) {}

// The base handlers ignore their arguments because Default takes the message itself. The value
// returned here answers the sender, so an override that returns -1 stops the creation.
int CWnd::OnCreate(CREATESTRUCT*) { return int(Default()); }
BOOL CWnd::OnNcCreate(CREATESTRUCT*) { return BOOL(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy() {
    // Default needs the handle, so it comes before Detach. PostNcDestroy comes last: nothing here
    // touches the object after it, so an override may delete the object, and ~CWnd then finds no
    // handle.
    Default();
    Detach();
    PostNcDestroy();
}

void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return BOOL(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }

void CWnd::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    CWnd* child = item ? FromHandlePermanent(item->hwndItem) : nullptr;
    LRESULT result = 0;
    // The control that owns the item is asked first. Its result is dropped, since OnWndMsg answers
    // TRUE in either case.
    if (child && child != this && child->OnChildNotify(WM_DRAWITEM, WPARAM(id), LPARAM(item), &result)) return;
    Default();
}

void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }

// The first application object built is the module's application.
CWinApp::CWinApp() {
    // This is a reference into the module state, so the assignment below changes the shared slot
    // that AfxGetApp reads.
    CWinApp*& current = get_current_module_state().current_application;
    if (!current) current = this;
}

CWinApp::~CWinApp() {
    CWinApp*& current = get_current_module_state().current_application;
    // Only the registered object clears the slot, so destroying another one leaves AfxGetApp
    // unchanged.
    if (current == this) current = nullptr;
}

CWinApp* AfxGetApp() { return get_current_module_state().current_application; }
