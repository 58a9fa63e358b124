// cl_skp_part_search_dlg: the modal "Component Search" dialog. It searches every part of
// the category tree for a text, lists the matches with a thumbnail of the chosen one and
// hands the chosen result index back through the global variables.
#pragma once

#include "image/ximage.h"
#include "library/component_data.h"
#include "platform/afx_controls.h"
#include "platform/afx_dialog.h"

#include <vector>

enum : int {
    IDD_PART_SEARCH = 31029,
    IDC_SEARCH_THUMBNAIL = 31008,
    IDC_SEARCH_RESULTS = 31030,
    IDC_SEARCH_TEXT = 31031,
    IDC_SEARCH_RUN = 31034,
    IDC_SEARCH_STATUS = 31035,
};

class cl_skp_part_search_dlg : public CDialog {
public:
    explicit cl_skp_part_search_dlg(CWnd* parent);

    // Runs the dialog modally; IDOK when a result was accepted.
    INT_PTR run();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    void search();
    void on_selection_change();

    cl_skp_component_data* component_data = nullptr;
    CListBox results_list;
    int selected_index = -1;
    int search_type = 0;
    CString status_text;
    CString search_text;
    cl_ximage thumbnail;
    CString thumbnail_path;

protected:
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

private:
    void show_selection();
    void load_thumbnail();
    void repaint_thumbnail();

    std::vector<BYTE> template_bytes_;
};

// A result's text: part number, " - ", description.
CString search_result_text(const cl_skp_xref_data& result);
