/*
 * Holds the parts of the standard control classes that need more than one message call. The Create
 * methods choose the window class and leave the rest to CWnd::Create; the text and range getters
 * fetch into local storage and convert for the caller. Owner-drawn buttons are routed from the
 * notification to the virtual DrawItem.
 */
#include "platform/afx_controls.h"

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("STATIC", text, style, rect, parent, id);
}

BOOL CButton::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", text, style, rect, parent, id);
}

void CButton::DrawItem(DRAWITEMSTRUCT*) {}

// A WM_DRAWITEM passed back to the button ends in DrawItem, and TRUE reports it as handled. Other
// messages keep the CWnd treatment.
BOOL CButton::OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wparam, lparam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
    return TRUE;
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("EDIT", "", style, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD from = 0, to = 0;
    SendMessage(EM_GETSEL, WPARAM(&from), LPARAM(&to));
    start = int(from);
    end = int(to);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("LISTBOX", "", style, rect, parent, id);
}

// The length is asked first because LB_GETTEXT has no size limit. A bad index gives -1 and so an
// empty string; a 3-character item gets a 4-character buffer, with room for the terminator.
void CListBox::GetText(int index, CString& text) const {
    int length = GetTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    SendMessage(LB_GETTEXT, WPARAM(index), LPARAM(text.GetBuffer(length + 1)));
    text.ReleaseBuffer();
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("COMBOBOX", "", style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const {
    int length = GetLBTextLen(index);
    if (length < 0) {
        text.Empty();
        return;
    }
    SendMessage(CB_GETLBTEXT, WPARAM(index), LPARAM(text.GetBuffer(length + 1)));
    // Sets the string's length again from the terminator the control wrote into the buffer.
    text.ReleaseBuffer();
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SCROLLBAR", "", style, rect, parent, id);
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(PROGRESS_CLASS, "", style, rect, parent, id);
}

void CProgressCtrl::GetRange(int& low, int& high) const {
    PBRANGE range;
    SendMessage(PBM_GETRANGE, 0, LPARAM(&range));
    low = range.iLow;
    high = range.iHigh;
}
