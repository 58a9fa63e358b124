// Tab boxes: a control that shows one of several pages, each page a dialog of its own
// loaded from its definition and placed over the tab box's dialog. The tab-control box
// has its tabs along the top; the button tab box has a scrolling strip of image buttons.
#pragma once

#include <memory>
#include <vector>

#include "dialog/dialog_item.h"
#include "image/fast_image.h"
#include "platform/afx_common_controls.h"

class cl_dialog_command;

struct cl_tab_entry {
    CString text;
    // The name of the page's dialog.
    CString dialog;
};

class cl_tabs_box : public cl_dialog_item {
public:
    using cl_dialog_item::cl_dialog_item;

    virtual bool add_tab(const CString& text, const CString& dialog, const CString& image_name);
    virtual bool insert_tab(const CString& text, const CString& dialog) = 0;
    virtual bool delete_tab(int index) = 0;
    virtual int get_tab_count() = 0;
    // -1 when there is none.
    virtual int get_current_tab() = 0;
    // The current tab's text and page dialog; std::invalid_argument without tabs.
    virtual CString get_tab_text() = 0;
    virtual CString get_tab_dialog() = 0;
    // -1 selects the next tab, -2 the previous one; clamped to the tabs.
    virtual void select_tab(int index) = 0;
    // Creates the box's windows over the rectangle (dialog units); false on failure.
    virtual bool create_tab_box(cl_dynamic_dialog* dialog, const CRect& rect) = 0;
    // Moves a page shown by the box to where it belongs; it stays where it was placed here.
    virtual void fit_page(cl_dynamic_dialog*) {}

    // Fetches the values of the page left, hides the other pages, shows (loading it on
    // first use) the current one and runs its tab_command list.
    void show_current_tab();
    // The page shown last while it is open, else none.
    cl_dynamic_dialog* current_page() const;
    // Destroys every page dialog of the tabs that is open.
    void close_pages();

    std::vector<cl_tab_entry> tabs;
    cl_dynamic_dialog* page = nullptr;
    int page_x_offset = 0;
    int page_y_offset = 0;

protected:
    // The index that select_tab means: -1 and -2 step from the current tab, then clamped.
    int resolve_index(int index);
    const cl_tab_entry& current_entry();
};

// The tabs along the top: the item's window is the platform's tab control.
class cl_tab_ctrl_box : public cl_tabs_box {
public:
    using cl_tabs_box::cl_tabs_box;

    bool insert_tab(const CString& text, const CString& dialog) override;
    bool delete_tab(int index) override;
    int get_tab_count() override;
    int get_current_tab() override;
    CString get_tab_text() override;
    CString get_tab_dialog() override;
    void select_tab(int index) override;
    bool create_tab_box(cl_dynamic_dialog* dialog, const CRect& rect) override;
    // A page lies inside the panel's border, whatever its origin asks.
    void fit_page(cl_dynamic_dialog* page) override;
    void get_item_value(int& value) override;
    void set_item_value(const int& value) override;
    using cl_dialog_item::get_item_value;
    using cl_dialog_item::set_item_value;

protected:
    // The user's selection change: the variable follows and the command list runs.
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
};

class cl_button_tab_box;
class cl_tab_strip;

// One button of the strip: its tab index, image and text.
class cl_tab_strip_button {
public:
    enum state { normal, hot, pressed, current };
    int index = 0;
    cl_fast_image image;
    CString text;
    cl_tab_strip* strip = nullptr;
    // Fills the band and draws the image and the text in the state's colours.
    void draw(HDC hdc, const RECT& band, state shown);
};

// The vertical, scrolling strip of tab buttons: an owner-drawn button with a scroll bar.
class cl_tab_strip : public CButton {
public:
    // False when the image cannot be loaded (the button is left out).
    bool add_button(int index, const CString& text, const CString& image_name, int width, int height);
    void remove_button(int index);
    void scroll_current_into_view();
    void DrawItem(DRAWITEMSTRUCT* item) override;

    std::vector<std::unique_ptr<cl_tab_strip_button>> buttons;
    cl_button_tab_box* owner = nullptr;
    int image_width = 0, image_height = 0;
    int button_width = 0;
    int row_height = 0;
    int scroll_position = 0, scroll_maximum = 0, page_size = 0;
    CFont font;
    int hover_index = -1;
    BYTE tracking = 0;
    BYTE pressed = 0;
    int relayout_pending = 0;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

private:
    // The button under a client y, or -1 past the last one.
    int button_at(int y) const;
    void redraw_button(int index);
    void scroll_to(int position);
    // Key release: page and arrow keys; false for keys it does not handle.
    bool key_released(UINT key);
};

// The tabs as a strip of image buttons on the left, the pages to its right.
class cl_button_tab_box : public cl_tabs_box {
public:
    using cl_tabs_box::cl_tabs_box;

    bool add_tab(const CString& text, const CString& dialog, const CString& image_name) override;
    bool insert_tab(const CString& text, const CString& dialog) override;
    bool delete_tab(int index) override;
    int get_tab_count() override;
    int get_current_tab() override;
    CString get_tab_text() override;
    CString get_tab_dialog() override;
    void select_tab(int index) override;
    bool create_tab_box(cl_dynamic_dialog* dialog, const CRect& rect) override;
    void get_item_value(int& value) override;
    void set_item_value(const int& value) override;
    using cl_dialog_item::get_item_value;
    using cl_dialog_item::set_item_value;
    // Loads a button image: "folder::file" under the per-user folder, "application:image",
    // or an image of the dialog's application; false when it cannot be loaded.
    bool load_tab_image(const CString& name, cl_fast_image& image);

    cl_tab_strip strip;
    int current_tab = 0;
};

// The built-in tab commands.
int dc_add_tab(cl_dialog_command& command);
int dc_do_tab(cl_dialog_command& command);
int dc_start_tab(cl_dialog_command& command);
int dc_sel_tab(cl_dialog_command& command);
