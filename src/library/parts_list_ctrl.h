// CMyListCtrl: the library browser's parts list. A list control that keeps one text per
// item beside the control's own, answers tooltip requests and frames owner-drawn items.
#pragma once

#include <vector>

#include "platform/afx_listctrl.h"

class CMyListCtrl : public CListCtrl {
public:
    // The item texts: one per list item, set by the browser at the item's index.
    std::vector<CString> item_texts;

    void set_item_text(int index, const CString& text);

protected:
    int OnCreate(CREATESTRUCT* create) override;
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
};
