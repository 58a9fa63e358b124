// The define attributes dialog: one grid row per attribute definition and one column per
// attribute-list column, typed, checked and chosen in place; buttons add, edit and delete
// one definition, load and save an attribute file, and run the report.
#pragma once

#include <vector>

#include "dialog/list_control_kit.h"
#include "platform/afx_dialog.h"
#include "reports/resizable_dialog.h"

enum : UINT {
    IDD_DEFINE_ATTRIBUTES = 31030,
    IDC_DEFINE_ATTRIBUTES_GRID = 4000,
    IDC_DEFINE_ATTRIBUTES_HIDDEN = 4003,
    IDC_DEFINE_ATTRIBUTES_ADD = 11000,
    IDC_DEFINE_ATTRIBUTES_EDIT = 4007,
    IDC_DEFINE_ATTRIBUTES_DELETE = 4008,
    IDC_DEFINE_ATTRIBUTES_LOAD = 4004,
    IDC_DEFINE_ATTRIBUTES_SAVE = 5,
    IDC_DEFINE_ATTRIBUTES_REPORT = 3,
    // System commands that show the model's attributes.
    IDM_SHOW_MODEL_ATTRIBUTES_FIRST = 112,
    IDM_SHOW_MODEL_ATTRIBUTES_LAST = 127,
};

// Appends a separator and "Show Model Attributes" to the dialog's system menu.
void append_show_model_attributes(CWnd* dialog);
bool is_show_model_attributes(UINT command);
// The attribute grids keep their first column first: the end of a drag of that column,
// or of another one onto its place, is refused.
bool refuses_end_of_drag(const NMHEADER& notice);

class cl_define_attributes_dlg : public cl_resizable_dialog {
public:
    explicit cl_define_attributes_dlg(CWnd* parent);

    void reload_and_redisplay_attributes();
    void get_data_from_dialog(bool store);
    // 0 when the add/edit dialog was cancelled or failed, 1 when it ended, -1 when the
    // definition to edit is not in the list.
    int add_or_edit_attribute(bool edit, const CString& name, CWnd* owner);
    // The scripts' account of the model's attributes, in the text box.
    static void show_model_attributes(CWnd* owner);

    CXListCtrl grid;
    int row_count = 0;
    CImageList header_images_;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void layout_after_resize() override;
    void OnSysCommand(UINT id, LPARAM lparam) override;

private:
    void restore_window_rect();
    void redraw_list_controls();
    void fill_row(int row, const class cl_report_field& field);
    void on_grid_click(const NMITEMACTIVATE& click);
    void on_edit();
    void on_delete();
    void on_load();
    void on_save();
    CString attributes_start_path();
    void arrange_controls();
    std::vector<BYTE> template_bytes_;
};
