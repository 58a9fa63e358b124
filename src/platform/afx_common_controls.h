// MFC-named classes of the common controls: up-down buttons, sliders and tab controls.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/common_controls.h"

// Turns method calls into the messages that up-down, slider and tab controls understand. Create
// passes CWnd the control's window class, and the other methods send to the resulting window, so
// they need a window first. The classes add no fields of their own: positions, ranges and tabs
// live in the control, and getters ask it afresh.
class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(UPDOWN_CLASS, "", style, rect, parent, id);
    }
    void SetRange32(int low, int high) { SendMessage(UDM_SETRANGE32, WPARAM(low), LPARAM(high)); }
    // The control writes both limits straight through the two addresses, so one message returns
    // the whole range.
    void GetRange32(int& low, int& high) const { SendMessage(UDM_GETRANGE32, WPARAM(&low), LPARAM(&high)); }
    int SetPos32(int pos) { return int(SendMessage(UDM_SETPOS32, 0, LPARAM(pos))); }
    int GetPos32() const { return int(SendMessage(UDM_GETPOS32)); }
};

class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(TRACKBAR_CLASS, "", style, rect, parent, id);
    }
    // The minimum goes out with redraw off, so the slider repaints at most once, after both ends
    // are in place.
    void SetRange(int low, int high, BOOL redraw = FALSE) {
        SendMessage(TBM_SETRANGEMIN, FALSE, LPARAM(low));
        SendMessage(TBM_SETRANGEMAX, WPARAM(redraw), LPARAM(high));
    }
    int GetRangeMin() const { return int(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return int(SendMessage(TBM_GETRANGEMAX)); }
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, WPARAM(frequency)); }
    int GetPos() const { return int(SendMessage(TBM_GETPOS)); }
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, LPARAM(pos)); }
};

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_TABCONTROL, "", style, rect, parent, id);
    }
    // The index of the new tab, or -1.
    int InsertItem(int index, LPCSTR text) {
        // mask marks the text as the one valid field; the members left unset here are ignored by
        // the control.
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text);
        return int(SendMessage(TCM_INSERTITEMA, WPARAM(index), LPARAM(&item)));
    }
    BOOL DeleteItem(int index) { return BOOL(SendMessage(TCM_DELETEITEM, WPARAM(index))); }
    int GetItemCount() const { return int(SendMessage(TCM_GETITEMCOUNT)); }
    int GetCurSel() const { return int(SendMessage(TCM_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(TCM_SETCURSEL, WPARAM(index))); }
};
