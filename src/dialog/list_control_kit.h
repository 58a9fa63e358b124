// The grid control of the attribute and report-format dialogs: a report-style list whose
// cells carry their own colours and weight, check boxes, radio boxes, progress bars,
// drop-down choices and in-place editing, with a flat-painted header. The list tells its
// parent about user actions through registered window messages.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx_controls.h"
#include "platform/afx_gdi.h"
#include "platform/afx_listctrl.h"

// Drop-down to list.
extern const UINT WM_XCOMBOLIST_VK_RETURN;
extern const UINT WM_XCOMBOLIST_VK_ESCAPE;
extern const UINT WM_XCOMBOLIST_KEYDOWN;
extern const UINT WM_XCOMBOLIST_LBUTTONUP;
// List to parent: wParam the row, lParam the column.
extern const UINT WM_XLISTCTRL_COMBO_SELECTION;
extern const UINT WM_XLISTCTRL_CHECKBOX_CLICKED;
extern const UINT WM_XLISTCTRL_RADIOBOX_CLICKED;
// List to parent when an in-place edit changed a cell (row, column).
enum : UINT { WM_XLISTCTRL_CELL_EDITED = WM_APP + 10002 };

// One cell of a row; a row's cells are its item data.
struct list_cell {
    int enabled = 1;  // 0 greys the text; a row whose first cell is disabled ignores clicks
    int bold = 0;
    int image = -1;  // radio cells use image 1 (off) and 2 (on)
    int combo = 0;
    int dropped = 0;                               // the combo button is pressed and its drop-down shown
    const std::vector<CString>* strings = nullptr;  // the combo's choices, not owned
    int list_height = 10;                          // rows of the drop-down; 1 or fewer: no button
    int initial_index = 0;
    COLORREF text_colour = 0;
    COLORREF background_colour = 0;
    int progress = 0;
    int percent = 0;
    CString progress_text;  // empty: "%d%%"
    int show_progress_text = 1;
    int check = -1;  // -1 no check box, 0 clear, 1 checked
    int radio = 0;
    int radio_on = 0;
    int reserved = 0;
};

// A context that paints into a bitmap of a rectangle and copies it to its target when it goes
// (there are no printing contexts here, so it always draws off screen).
class CMemDC : public CDC {
public:
    CMemDC(CDC* target, const RECT& rect);
    ~CMemDC() override;
    CMemDC* operator->() { return this; }

private:
    CDC* target_;
    CBitmap bitmap_;
    HGDIOBJ previous_bitmap_ = nullptr;
    CRect rect_;
};

class CXHeaderCtrl : public CHeaderCtrl {
public:
    CXHeaderCtrl();
    int get_item_image(int item) const;
    void set_item_image(int item, int image);
    // Keeps the size of the list's first image.
    CImageList* SetImageList(CImageList* images) override;

    bool double_buffer = true;
    int spacing = 6;
    int image_width = 0;
    int image_height = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    void load_colours();
    void draw_items(CDC* dc);
    COLORREF highlight_ = 0;
    COLORREF shadow_ = 0;
    COLORREF face_ = 0;
    COLORREF text_ = 0;
};

class CXListCtrl;

// The drop-down window of a combo cell.
class CXComboList : public CWnd {
public:
    explicit CXComboList(CXListCtrl* owner);
    ~CXComboList() override;
    BOOL create(const RECT& screen_rect, HFONT font);
    CListBox& list_box();
    // Takes the focus and fits the list to whole rows; only the first call lays out.
    void layout();
    // The selected string, or an empty text.
    CString selected_text() const;
    // Tells the owner that the mouse button went down or up on the list.
    void mouse_button();
    void mouse_moved(POINT list_point);

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* next) override;
    void OnTimer(UINT_PTR id) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    void move_selection(int row);
    void tell_owner(UINT message);
    class combo_list_box;
    std::unique_ptr<combo_list_box> list_;
    CScrollBar scroll_bar_;
    CXListCtrl* owner_;
    int focus_losses_ = 0;
    bool first_layout_ = true;
    bool mouse_seen_ = false;
    POINT mouse_point_{0, 0};
};

class CXListCtrl : public CListCtrl {
public:
    CXListCtrl();
    ~CXListCtrl() override;

    // Attaching to an existing list also attaches its header.
    BOOL SubclassWindow(HWND hwnd);

    int insert_item_colored(int row, LPCSTR text, COLORREF text_colour, COLORREF background_colour);
    int insert_item(int row, LPCSTR text);
    void delete_all_items();
    CString get_item_text(int row, int column);
    bool set_item_text(int row, int column, LPCSTR text);
    // A null text keeps the cell's text; -1 colours mean the list's defaults.
    bool set_item_text(int row, int column, LPCSTR text, COLORREF text_colour, COLORREF background_colour);
    int get_checkbox(int row, int column);
    bool set_checkbox(int row, int column, int state);
    bool set_bold(int row, int column, bool bold);
    bool set_enabled(int row, int column, bool enabled);
    // -1 when the cell is no radio box, else whether it is on.
    int get_radio(int row, int column);
    bool set_radio(int row, int column, bool on);
    bool set_progress(int row, int column, int percent);
    bool set_combo_box(int row, int column, bool combo, const std::vector<CString>* strings, int list_height,
                       int initial_index);
    int get_column_count();
    // The last selected row, or -1.
    int last_selected_row() const;
    CXHeaderCtrl* get_header();
    bool start_edit(int row, int column);
    bool end_edit(bool save);

    // Row states as bits: 2 select, 4 deselect, 8 check, 16 uncheck, 32 focus, 64 unfocus
    // (the check box is the first cell's).
    enum : int { ROW_SELECT = 2, ROW_DESELECT = 4, ROW_CHECK = 8, ROW_UNCHECK = 16, ROW_FOCUS = 32, ROW_UNFOCUS = 64 };
    bool set_row_state(int row, int bits);
    int get_row_state(int row);
    int count_checked_items(int column);

    bool highlight_selection = true;
    bool first_column_hit = true;
    bool editing_allowed = false;

    // For the drop-down.
    void on_combo_message(UINT message);
    CXComboList* combo_list() const { return combo_list_.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    int OnCreate(CREATESTRUCT* create) override;
    void OnDestroy() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;

private:
    list_cell* cell(int row, int column);
    CRect cell_rect(int row, int column);
    void redraw_cell(int row, int column);
    void draw_cell(CDC* dc, int row, int column);
    void draw_progress(CDC* dc, const list_cell& c, CRect rect);
    void draw_combo(CDC* dc, int row, int column, list_cell& c, CRect rect);
    void draw_mark_box(CDC* dc, int row, int column, const list_cell& c, bool checked, bool mark_enabled,
                       const CString& text, CRect rect);
    void draw_text_cell(CDC* dc, int row, int column, const list_cell& c, const CString& text, CRect rect);
    void cell_colours(int row, int column, const list_cell& c, COLORREF& text, COLORREF& background);
    int column_alignment(int column);
    void update_header_check(int column);
    void header_clicked(int column);
    void left_double_click(CPoint point);
    void close_combo_restoring();
    void destroy_combo_list();
    void create_combo_list(int row, int column, list_cell& c, CRect rect);
    void send_to_parent(UINT message, int row, int column, bool post);
    void load_colours();
    void subclass_header();

    CXHeaderCtrl header_;
    bool header_subclassed_ = false;
    CFont bold_font_;
    COLORREF colour_face_ = 0, colour_highlight_ = 0, colour_shadow_ = 0, colour_half_face_ = 0, colour_text_ = 0;
    COLORREF colour_grey_text_ = 0, colour_selection_ = 0, colour_selection_text_ = 0, colour_window_ = 0,
             colour_window_text_ = 0;
    bool combo_armed_ = false;
    int combo_row_ = -1;
    int combo_column_ = -1;
    CRect combo_button_rect_;
    std::unique_ptr<CXComboList> combo_list_;
    CFont combo_font_;
    bool combo_font_created_ = false;
    CString combo_restore_text_;
    CPoint mouse_point_{-1, -1};
    std::unique_ptr<CEdit> edit_;
    int edit_row_ = -1;
    int edit_column_ = -1;
    int edit_alignment_ = ES_LEFT;
};
