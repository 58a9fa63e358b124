// The report format dialog: one grid column per reported attribute, one row per format
// property (title, width, alignment, format, decimals, blank-if-zero, total); OK stores the
// edited definitions in the application's list and in the model.
#pragma once

#include <vector>

#include "dialog/list_control_kit.h"
#include "platform/afx_dialog.h"
#include "reports/resizable_dialog.h"

enum : UINT {
    IDD_REPORT_FORMAT = 4004,
    IDC_REPORT_FORMAT_GRID = 4000,
    IDC_REPORT_FORMAT_LABELS = 4003,
    IDC_REPORT_FORMAT_TEST1 = 4005,
    IDC_REPORT_FORMAT_TEST2 = 4006,
    IDC_REPORT_FORMAT_HINT = 45090,
};

class cl_report_format_dlg : public cl_resizable_dialog {
public:
    explicit cl_report_format_dlg(CWnd* parent);

    CXListCtrl grid;
    CXListCtrl label_list;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void layout_after_resize() override;
    void OnSysCommand(UINT id, LPARAM lparam) override;

private:
    void get_globals();
    void fill_list_controls();
    void fill_labels();
    void fill_grid();
    void arrange_controls();
    void on_grid_click(const NMITEMACTIVATE& click);
    void store_column(int column);
    std::vector<BYTE> template_bytes_;
    CImageList header_images_;  // the check-box pictures the headers of both lists use
    std::vector<int> format_rows_;  // the column-table entry of each grid row
};
