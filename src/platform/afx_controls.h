// MFC-named classes of the standard controls.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/controls.h"

// Wraps the standard Windows controls so that callers use typed methods in place of raw messages.
// A control object is made first and its window by Create; after that the methods pack their
// arguments into WPARAM and LPARAM, send them and cast the answer. Contents, selection and ranges
// stay in the window, so nothing here has to be kept in step with it. Scroll bars go through the
// scroll functions of the system, and owner-drawn buttons receive their drawing through
// OnChildNotify and DrawItem.
class CStatic : public CWnd {
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class CButton : public CWnd {
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return int(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
    UINT GetState() const { return UINT(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, WPARAM(pushed)); }
    // The low byte holds the button kind, and the mask removes the general window style bits:
    // 0x5001000B gives 0x0B, BS_OWNERDRAW.
    UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // The face of an owner-drawn button.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

protected:
    // Override DrawItem to paint a button; this method is the link that calls it when WM_DRAWITEM
    // arrives.
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void GetSel(int& start, int& end) const;
    // Start 0 with end -1 selects the whole text, and start -1 drops the selection. EM_SETSEL does
    // not scroll by itself, hence the second message that brings the caret into view.
    void SetSel(int start, int end, BOOL no_scroll = FALSE) {
        SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
        if (!no_scroll) SendMessage(EM_SCROLLCARET);
    }
    // Without a selection the text is inserted at the caret. Pass TRUE for can_undo if the user
    // should be able to undo it.
    void ReplaceSel(LPCSTR text, BOOL can_undo = FALSE) { SendMessage(EM_REPLACESEL, WPARAM(can_undo), LPARAM(text)); }
    // Limits what the user can type, not what the program sets. Zero selects the control's own
    // maximum, not an empty field.
    void LimitText(int limit = 0) { SendMessage(EM_LIMITTEXT, WPARAM(limit)); }
    UINT GetLimitText() const { return UINT(SendMessage(EM_GETLIMITTEXT)); }
    BOOL SetReadOnly(BOOL read_only = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, WPARAM(read_only))); }
    int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
    // Gives the character index at which a line starts; -1 as the line means the one with the
    // caret.
    int LineIndex(int line = -1) const { return int(SendMessage(EM_LINEINDEX, WPARAM(line))); }
    int LineLength(int index = -1) const { return int(SendMessage(EM_LINELENGTH, WPARAM(index))); }
    BOOL GetModify() const { return BOOL(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, WPARAM(modified)); }
};

class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Returns the new item's index, which in a sorted list need not be the last one; negative
    // values report failure.
    int AddString(LPCSTR text) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(text))); }
    // Index -1 appends. The list is not sorted by this call, even if it has the sorting style.
    int InsertString(int index, LPCSTR text) { return int(SendMessage(LB_INSERTSTRING, WPARAM(index), LPARAM(text))); }
    // Later items move down by one, so delete several items from the highest index to the lowest.
    // The result is the number of items left.
    int DeleteString(UINT index) { return int(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
    // Index -1 clears the selection and also returns -1, so that answer is not an error in this
    // case. For lists with single selection; SetSel serves the multiple ones.
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }
    int GetSel(int index) const { return int(SendMessage(LB_GETSEL, WPARAM(index))); }
    // The arguments travel in reverse: the flag in WPARAM and the index in LPARAM. Index -1
    // applies the flag to the whole list.
    int SetSel(int index, BOOL select = TRUE) { return int(SendMessage(LB_SETSEL, WPARAM(select), LPARAM(index))); }
    int GetSelCount() const { return int(SendMessage(LB_GETSELCOUNT)); }
    // items must have room for max integers; the result is how many were written, or -1 for a
    // single-selection list.
    int GetSelItems(int max, int* items) const { return int(SendMessage(LB_GETSELITEMS, WPARAM(max), LPARAM(items))); }
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(index))); }
    // Matches the beginning of items without regard to case. The search starts after start and
    // wraps around, so -1 searches from the top.
    int FindString(int start, LPCSTR text) const {
        return int(SendMessage(LB_FINDSTRING, WPARAM(start), LPARAM(text)));
    }
    int FindStringExact(int start, LPCSTR text) const {
        return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(start), LPARAM(text)));
    }
    int SelectString(int start, LPCSTR text) { return int(SendMessage(LB_SELECTSTRING, WPARAM(start), LPARAM(text))); }
    // An error comes back as -1, which cannot be told from a stored value of -1.
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(index))); }
};

// Mirrors CListBox with the CB_ messages; indexes refer to the drop-down list, and -1 again stands
// for no selection or an error.
class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCSTR text) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, LPCSTR text) { return int(SendMessage(CB_INSERTSTRING, WPARAM(index), LPARAM(text))); }
    int DeleteString(UINT index) { return int(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(CB_GETCURSEL)); }
    // Also changes the text shown in the edit field; -1 clears both.
    int SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const { return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(index))); }
    int FindString(int start, LPCSTR text) const {
        return int(SendMessage(CB_FINDSTRING, WPARAM(start), LPARAM(text)));
    }
    int FindStringExact(int start, LPCSTR text) const {
        return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(start), LPARAM(text)));
    }
    int SelectString(int start, LPCSTR text) { return int(SendMessage(CB_SELECTSTRING, WPARAM(start), LPARAM(text))); }
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(CB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, WPARAM(show)); }
    BOOL GetDroppedState() const { return BOOL(SendMessage(CB_GETDROPPEDSTATE)); }
    BOOL LimitText(int limit) { return BOOL(SendMessage(CB_LIMITTEXT, WPARAM(limit))); }
};

// SB_CTL tells the system functions that the handle is the scroll bar itself, not a window with
// bars along its edges. The :: prefix is needed because the methods have the same names as those
// functions.
class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void GetScrollRange(int* min, int* max) const { ::GetScrollRange(m_hWnd, SB_CTL, min, max); }
    void SetScrollRange(int min, int max, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, min, max, redraw); }
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) {
        return ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw) >= 0;
    }
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) {
        // Replaces the mask the caller put into the structure; its other fields go to the system
        // as they are.
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
};

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Both limits share one LPARAM as 16-bit halves: 0 to 100 is sent as 0x00640000. Wider ranges
    // need SetRange32.
    void SetRange(short low, short high) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(low, high)); }
    void SetRange32(int low, int high) { SendMessage(PBM_SETRANGE32, WPARAM(low), LPARAM(high)); }
    void GetRange(int& low, int& high) const;
    int SetPos(int pos) { return int(SendMessage(PBM_SETPOS, WPARAM(pos))); }
    int GetPos() const { return int(SendMessage(PBM_GETPOS)); }
    // Moves relative to the present position and returns the position before the move.
    int OffsetPos(int delta) { return int(SendMessage(PBM_DELTAPOS, WPARAM(delta))); }
    int SetStep(int step) { return int(SendMessage(PBM_SETSTEP, WPARAM(step))); }
    // Advances by the amount given to SetStep and returns the previous position.
    int StepIt() { return int(SendMessage(PBM_STEPIT)); }
};
