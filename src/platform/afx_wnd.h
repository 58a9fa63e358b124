// MFC-named window classes over the window model. Message maps are plain virtual
// handlers: a handler that is not overridden passes the message on (Default()).
#pragma once

#include <memory>
#include <typeinfo>

#include "platform/cstring.h"
#include "platform/window.h"

class CDC;
class CMenu;
class CScrollBar;
class CDataExchange;

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int x_, int y_) { x = x_, y = y_; }
};

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int cx_, int cy_) { cx = cx_, cy = cy_; }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The object of a handle: the one attached to it, or a temporary one kept until the
    // window is gone.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    // The object attached to the handle when it is a T, else a wrapper of class T kept
    // for the handle's life (one per class), which never destroys the window.
    template <class T>
    static T* FromHandleAs(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Routes the window's messages through this object first.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    virtual BOOL Create(LPCSTR class_name, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD ex_style, LPCSTR class_name, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent,
                          UINT id, void* param = nullptr);
    virtual BOOL DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
    void SetWindowText(LPCSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    static CWnd* GetForegroundWindow();
    static CWnd* GetDesktopWindow();
    BOOL SetForegroundWindow();
    // The window that owns what a window shows: the top-level window of the parent,
    // else of the main window, else of the active window; nullptr when there is none.
    static CWnd* GetSafeOwner(CWnd* parent = nullptr, HWND* top = nullptr);
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT relation) const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFont() const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    HDC GetDC();
    int ReleaseDC(HDC hdc);
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = 0);
    // The window's system menu (menus.h GetSystemMenu); nullptr when it has none or after reverting.
    CMenu* GetSystemMenu(BOOL revert) const;
    // Moves values between the controls and their variables (DoDataExchange).
    BOOL UpdateData(BOOL save = TRUE);

    // The window's own handling of the current message.
    LRESULT Default();
    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

protected:
    virtual BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
    virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
    // A notification of this control, sent to its parent and reflected back here.
    virtual BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
    virtual void PostNcDestroy();
    virtual void DoDataExchange(CDataExchange* exchange);

    virtual int OnCreate(CREATESTRUCT* create);
    virtual BOOL OnNcCreate(CREATESTRUCT* create);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseHover(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT key, UINT repeat, UINT flags);
    virtual BOOL OnHelpInfo(HELPINFO* help);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnClose();
    // A command of the system menu; the default handling closes the window on SC_CLOSE.
    virtual void OnSysCommand(UINT id, LPARAM lparam);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    virtual void OnSetFocus(CWnd* old);
    virtual void OnKillFocus(CWnd* next);

    WNDPROC m_pfnSuper = nullptr;

private:
    void hook_creation();
    friend LRESULT afx_window_proc(HWND, UINT, WPARAM, LPARAM);
};

// The application object's window: what the library calls the main window and the
// active window. The current application is the one constructed last.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
};
CWinApp* AfxGetApp();

// Wrappers that FromHandleAs makes; the window stays when they go.
template <class T>
struct temporary_window_wrapper : T {
    ~temporary_window_wrapper() override { this->m_hWnd = nullptr; }
};
CWnd* temporary_window_of(HWND hwnd, const std::type_info& kind, std::unique_ptr<CWnd> (*make)());

template <class T>
T* CWnd::FromHandleAs(HWND hwnd) {
    if (!hwnd || !::IsWindow(hwnd)) return nullptr;
    if (T* attached = dynamic_cast<T*>(FromHandlePermanent(hwnd))) return attached;
    auto make = [] { return std::unique_ptr<CWnd>(new temporary_window_wrapper<T>); };
    return static_cast<T*>(temporary_window_of(hwnd, typeid(T), make));
}
