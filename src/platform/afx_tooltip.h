// The MFC-named tooltip control.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/controls_tooltip.h"

class CToolTipCtrl : public CWnd {
public:
    // A pop-up tooltip owned by the window.
    BOOL Create(CWnd* owner, DWORD style = 0);
    // A tool over a rectangle of a window (an id of the caller's), or over a whole window
    // (without a rectangle: the window's parent is asked for the text when it is
    // LPSTR_TEXTCALLBACKA, and the tooltip follows the pointer over the window by itself).
    BOOL AddTool(CWnd* window, LPCSTR text = LPSTR_TEXTCALLBACKA, const RECT* rect = nullptr, UINT_PTR id = 0);
    void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id = 0);
    void GetText(CString& text, CWnd* window, UINT_PTR id = 0) const;
    int GetToolCount() const { return int(SendMessage(TTM_GETTOOLCOUNT)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, WPARAM(activate)); }
    void SetDelayTime(DWORD which, int time) { SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(time, 0)); }
    int GetDelayTime(DWORD which) const { return int(SendMessage(TTM_GETDELAYTIME, which)); }
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, LPARAM(msg)); }
};
