/*
 * Turns tooltip calls into messages that carry a filled TTTOOLINFO; a tool is found again by the
 * window and id pair it was added with.
 */
#include "platform/afx_tooltip.h"

#include <vector>

BOOL CToolTipCtrl::Create(CWnd* owner, DWORD style) {
    return CreateEx(0, TOOLTIPS_CLASS, "", WS_POPUP | style, RECT{0, 0, 0, 0}, owner, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, const RECT* rect, UINT_PTR id) {
    TTTOOLINFO info;
    HWND tool = window ? window->m_hWnd : nullptr;
    // A whole-window tool is registered under its parent, with its own handle as the id; a
    // rectangle tool keeps its window and the caller's id.
    info.uFlags = rect ? 0 : TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = rect ? tool : ::GetParent(tool);
    info.uId = rect ? id : UINT_PTR(tool);
    if (rect) info.rect = *rect;
    // LPSTR_TEXTCALLBACKA is a marker, not a readable string, so it must not be copied as text.
    CString copy = text && text != LPSTR_TEXTCALLBACKA ? text : "";
    std::vector<char> buffer(copy.c_str(), copy.c_str() + copy.GetLength() + 1);
    info.lpszText = text == LPSTR_TEXTCALLBACKA ? LPSTR_TEXTCALLBACKA : buffer.data();
    return BOOL(SendMessage(TTM_ADDTOOLA, 0, LPARAM(&info)));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id) {
    TTTOOLINFO info;
    info.hwnd = window ? window->m_hWnd : nullptr;
    info.uId = id;
    CString copy = text ? text : "";
    std::vector<char> buffer(copy.c_str(), copy.c_str() + copy.GetLength() + 1);
    info.lpszText = buffer.data();
    SendMessage(TTM_UPDATETIPTEXTA, 0, LPARAM(&info));
}

void CToolTipCtrl::GetText(CString& text, CWnd* window, UINT_PTR id) const {
    TTTOOLINFO info;
    info.hwnd = window ? window->m_hWnd : nullptr;
    info.uId = id;
    // Zeroed, so text ends up empty when nothing is written.
    std::vector<char> buffer(1024, 0);
    info.lpszText = buffer.data();
    SendMessage(TTM_GETTEXTA, WPARAM(buffer.size()), LPARAM(&info));
    text = buffer.data();
}
