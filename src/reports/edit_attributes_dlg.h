// The edit attributes dialog: one control per attribute definition, written as a
// definition file to the temporary folder on every run and shown as a scrolling
// sub-dialog inside a resizable window.
#pragma once

#include <vector>

#include "platform/afx_dialog.h"
#include "platform/cstring.h"
#include "reports/resizable_dialog.h"

class cl_dynamic_dialog;
class cl_report_data;

enum : UINT {
    IDD_EDIT_ATTRIBUTES = 31031,
    IDC_EDIT_ATTRIBUTES_VIEWPORT = 11008,
    IDC_EDIT_ATTRIBUTES_HSCROLL = 11001,
    IDC_EDIT_ATTRIBUTES_VSCROLL = 11005,
};

// The definition of the dialog for the list, lines ended by "\n".
CString attr_edit_dialog_text(const char* dialog_name, const cl_report_data& list, int mode);
// 0 when written, -1 when the file could not be created.
int save_temp_attr_edit_dialog_file(const char* dialog_name, int mode);

class cl_kv_edit_attributes_dlg : public cl_resizable_dialog {
public:
    explicit cl_kv_edit_attributes_dlg(CWnd* parent);

    void set_scroll_bars();
    void position_sub_dialog();
    void arrange_controls();

    cl_dynamic_dialog* sub_dialog = nullptr;
    RECT viewport_rect = {};
    int sub_dialog_width = 0;
    int sub_dialog_height = 0;
    int viewport_width = 0;
    int viewport_height = 0;
    int h_position = 0;
    int h_maximum = 100;
    int h_page = 100;
    int v_position = 0;
    int v_maximum = 100;
    int v_page = 100;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void layout_after_resize() override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSysCommand(UINT id, LPARAM lparam) override;

private:
    void restore_window_rect();
    // The new position of a scroll request, or -1 when the request changes nothing.
    int scrolled_position(UINT code, UINT pos, int position, int maximum, int page) const;
    void scroll_to(int& position, int new_position, UINT bar_id);
    std::vector<BYTE> template_bytes_;
};
