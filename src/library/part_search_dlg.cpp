// The part search dialog and the browser's side of it: the search over the category tree,
// the list of matches with a thumbnail, and selecting the accepted match in the browser.
#include "library/part_search_dlg.h"

#include <memory>

#include "core/folders.h"
#include "core/language.h"
#include "core/message_box.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/hover_button.h"
#include "globals/global_array.h"
#include "image/model_thumbnails.h"
#include "library/lib_select_dlg.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "reports/quimbelorn_app.h"

namespace {

std::vector<BYTE> part_search_template() {
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // The window style has no WS_VISIBLE, so OnInitDialog can move the dialog to its stored place
    // before showing it.
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER | DS_SETFONT, 0, 0, 0, 174, 230,
                      "Component Search", 8, "MS Shell Dlg 2");
    // LBS_SORT puts rows in alphabetical order, so a row number says nothing about the position in
    // search_results; each row carries that position as item data. LBS_NOTIFY is what makes the
    // list send the LBN_SELCHANGE handled in OnCommand.
    t.add_item(child | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 0, 4, 24, 166, 80, IDC_SEARCH_RESULTS,
               "ListBox", "");
    t.add_item(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 4, 108, 166, 90, IDC_SEARCH_THUMBNAIL, "Button", "");
    t.add_item(child | WS_BORDER | ES_AUTOHSCROLL, 0, 4, 6, 120, 14, IDC_SEARCH_TEXT, "Edit", "");
    t.add_item(child | BS_PUSHBUTTON, 0, 128, 6, 42, 14, IDC_SEARCH_RUN, "Button", "Search");
    t.add_item(WS_CHILD | WS_VISIBLE, 0, 4, 200, 166, 10, IDC_SEARCH_STATUS, "Static", "Static");
    t.add_item(child | BS_DEFPUSHBUTTON, 0, 66, 212, 50, 14, IDOK, "Button", "OK");
    t.add_item(child | BS_PUSHBUTTON, 0, 120, 212, 50, 14, IDCANCEL, "Button", "Cancel");
    // The template object is local, so its bytes are copied out for the dialog to keep as a member
    // through the whole modal run.
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    return std::vector<BYTE>(bytes, bytes + t.size());
}

// The index may be -1 for no selection, or come from a global variable, so both bounds are checked
// before search_results is read.
bool valid_result(const cl_skp_component_data* data, int index) {
    return data && index >= 0 && index < int(data->tree_data.search_results.size());
}

// The part's key in the list: the text before its first blank, when the blank is not first.
CString list_text_key(const CString& list_text) {
    // "AB-12 Hinge" has its first blank at 5 and yields "AB-12". With no blank (-1) or a leading
    // one (0) the whole text is returned.
    const int blank = list_text.Find(' ');
    if (blank > 0) return list_text.Left(blank).Trim();
    return list_text;
}

}  // namespace

// Besides being the text shown in the list and the status line, this serves search as the identity
// of a result when it drops duplicates.
CString search_result_text(const cl_skp_xref_data& result) { return result.part_number + " - " + result.description; }

cl_skp_part_search_dlg::cl_skp_part_search_dlg(CWnd* parent)
    : CDialog(IDD_PART_SEARCH, parent), template_bytes_(part_search_template()) {}

INT_PTR cl_skp_part_search_dlg::run() {
    InitModalIndirect(template_bytes_.data(), m_pParentWnd);
    return do_modal_dialog(*this, "Search");
}

void cl_skp_part_search_dlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, IDC_SEARCH_STATUS, status_text);
    DDX_Text(exchange, IDC_SEARCH_TEXT, search_text);
}

BOOL cl_skp_part_search_dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    component_data = &get_quimbelorn_app().component_data;
    results_list.SubclassDlgItem(IDC_SEARCH_RESULTS, this);

    cl_global_variable_array& globals = get_global_variables();
    const int left = globals.get_global_int("i_comm_part_left");
    const int top = globals.get_global_int("i_comm_part_top");
    const int width = globals.get_global_int("i_comm_part_width");
    RECT rect;
    GetWindowRect(&rect);
    // The stored width can only widen the dialog: with a template width of 280 pixels, 400 is
    // taken over and 200 is ignored.
    if (rect.right - rect.left < width) rect.right = rect.left + width;
    // The right edge is computed first because it needs the old left edge. A stored left of 50
    // turns 300..580 into 50..330. Zero or a negative value keeps the position the window already
    // has, and the top works the same way.
    if (left > 0) {
        rect.right = left + (rect.right - rect.left);
        rect.left = left;
    }
    if (top > 0) {
        rect.bottom = top + (rect.bottom - rect.top);
        rect.top = top;
    }
    move_window_on_screen(this, rect);
    ShowWindow(SW_SHOW);

    if (CWnd* frame = GetDlgItem(IDC_SEARCH_THUMBNAIL)) frame->ShowWindow(SW_SHOW);
    search_type = globals.get_global_int("i_comm_part_search_typ");
    search_text = globals.get_global_String("scomm_search_pattern");
    // The stored pattern must reach the edit box before search runs, because search begins by
    // reading the box back into search_text.
    UpdateData(FALSE);
    selected_index = -1;
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
    search();
    return TRUE;
}

void cl_skp_part_search_dlg::search() {
    UpdateData(TRUE);
    search_type = get_global_variables().get_global_int("i_comm_part_search_typ");
    // The results live in the shared component data rather than in the dialog, so the browser can
    // still look up the accepted index after the dialog has closed.
    std::vector<cl_skp_xref_data>& results = component_data->tree_data.search_results;
    results.clear();
    results_list.ResetContent();
    repaint_thumbnail();
    if (search_text.IsEmpty()) return;

    CString wanted = search_text;
    wanted.MakeUpper();
    int matches = 0;
    for (const cl_component_libtree_item& category : component_data->tree_data.items) {
        for (const cl_component_libtree_part& part : category.parts) {
            // Pattern and text are both upper-cased, so case does not matter. The pattern is
            // sought in the joined text and can span both fields: "12 - hin" finds part "AB-12"
            // with description "Hinge".
            CString text = part.part_number + " - " + part.description;
            text.MakeUpper();
            if (text.Find(wanted.c_str()) < 0) continue;
            ++matches;
            cl_skp_xref_data result;
            result.part_number = part.part_number;
            result.description = part.description;
            result.relative_path = part.folder + "\\" + part.file_name;
            const CString result_text = search_result_text(result);
            bool known = false;
            // A part with the same number and description in several categories is listed once,
            // with the path of the first one found. The match counter still counts each hit, but
            // only its being zero matters later.
            for (const cl_skp_xref_data& earlier : results) known |= search_result_text(earlier) == result_text;
            if (!known) results.push_back(result);
        }
    }

    selected_index = -1;
    for (size_t i = 0; i < results.size(); ++i) {
        // AddString returns the row after sorting. If "B-2 - Nut" is result 0 and "A-1 - Bolt" is
        // result 1, the bolt ends up in row 0 with item data 1.
        const int item = results_list.AddString(search_result_text(results[i]).c_str());
        results_list.SetItemData(item, DWORD_PTR(i));
    }
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
    show_selection();

    if (matches == 0) {
        cl_language_handler& language = get_language_handler();
        CString message;
        message.Format(language.translate_format("No matches found for: *%s*").c_str(), search_text.c_str());
        do_message_box(message.c_str(), language.translate("Item search").c_str(), MB_OK, m_hWnd);
    }
}

void cl_skp_part_search_dlg::on_selection_change() {
    const int current = results_list.GetCurSel();
    // Translates the sorted row into an index of search_results; -1 stands for no selection.
    selected_index = current >= 0 ? int(results_list.GetItemData(current)) : -1;
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
    show_selection();
}

void cl_skp_part_search_dlg::show_selection() {
    // An index out of range is reset to -1 and the controls are left as they are, which is what
    // happens when search calls this with nothing selected yet.
    if (!valid_result(component_data, selected_index)) {
        selected_index = -1;
        return;
    }
    const cl_skp_xref_data& result = component_data->tree_data.search_results[size_t(selected_index)];
    thumbnail_path = result.relative_path;
    load_thumbnail();
    repaint_thumbnail();
    status_text = search_result_text(result);
    UpdateData(FALSE);
}

void cl_skp_part_search_dlg::load_thumbnail() {
    // The old picture goes first, so that a missing file or a failed load leaves an invalid image,
    // which OnDrawItem shows as a plain button-coloured area.
    thumbnail.Destroy();
    int width = 120, height = 120;
    if (CWnd* frame = GetDlgItem(IDC_SEARCH_THUMBNAIL)) {
        RECT client;
        frame->GetClientRect(&client);
        // The picture is kept 6 pixels smaller than the control in each direction, leaving room
        // inside the 2 pixel inset of OnDrawItem. The size of 120 applies only if the control
        // cannot be found.
        width = client.right - client.left - 6;
        height = client.bottom - client.top - 6;
    }
    CString path = component_data->component_folder + "\\" + thumbnail_path;
    path.Trim();
    if (path.IsEmpty() || !does_file_exist(path.c_str(), "Thumbnail file", true)) return;
    if (!get_skp_thumbnail(thumbnail, path.c_str(), width, height)) thumbnail.Destroy();
}

void cl_skp_part_search_dlg::repaint_thumbnail() {
    if (CWnd* frame = GetDlgItem(IDC_SEARCH_THUMBNAIL)) frame->Invalidate();
}

void cl_skp_part_search_dlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (id != IDC_SEARCH_THUMBNAIL) {
        CDialog::OnDrawItem(id, item);
        return;
    }
    CDC dc;
    dc.Attach(item->hDC);
    RECT rect = item->rcItem;
    rect.left += 2, rect.top += 2, rect.right -= 2, rect.bottom -= 2;
    if (thumbnail.IsValid()) {
        dc.FillSolidRect(&rect, RGB(255, 255, 255));
        draw_ximage_button(&dc, rect, nullptr, item->itemState, thumbnail, true, false);
    } else {
        dc.FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    }
    // The device context belongs to the sender of the draw request. Detaching it keeps the CDC
    // destructor from deleting it.
    dc.Detach();
}

void cl_skp_part_search_dlg::OnOK() {
    // The row is read while the list window still exists. The chosen index goes to the browser
    // through i_part_search_index, where -1 is turned down by valid_result. Position and pattern
    // are stored here alone, so leaving by Cancel does not change them.
    const int current = results_list.GetCurSel();
    selected_index = current >= 0 ? int(results_list.GetItemData(current)) : -1;
    RECT rect;
    GetWindowRect(&rect);
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_int("i_comm_part_left", rect.left, 0);
    globals.set_global_int("i_comm_part_top", rect.top, 0);
    globals.set_global_int("i_comm_part_width", rect.right - rect.left, 0);
    globals.set_global_int("i_part_search_index", selected_index, 0);
    globals.set_global_String("scomm_search_pattern", search_text.c_str(), 0);
    CDialog::OnOK();
}

BOOL cl_skp_part_search_dlg::OnCommand(WPARAM wparam, LPARAM lparam) {
    if (LOWORD(wparam) == IDC_SEARCH_RUN && HIWORD(wparam) == BN_CLICKED) {
        search();
        return TRUE;
    }
    if (LOWORD(wparam) == IDC_SEARCH_RESULTS && HIWORD(wparam) == LBN_SELCHANGE) {
        on_selection_change();
        return TRUE;
    }
    return CDialog::OnCommand(wparam, lparam);
}

void cl_skp_lib_select_dlg::OnStnClickedPsearch() {
    UpdateData(TRUE);
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("scomm_search_pattern", search_text.c_str(), 0);
    search_text.Trim();
    // Pattern and search type travel to the dialog as global variables. They must be set before
    // run, because the dialog searches as soon as it opens.
    globals.set_global_int("i_comm_part_search_typ", 1, 0);

    cl_skp_part_search_dlg dialog(this);
    if (dialog.run() != IDOK) return;
    search_text = globals.get_global_String("scomm_search_pattern");
    const int index = globals.get_global_int("i_part_search_index");
    if (!valid_result(component_data, index)) return;

    CString p = component_data->tree_data.search_results[size_t(index)].part_number;
    // Only a number with at least two dashes gets a shortened form: "AB-12-L" has dashes at 2 and
    // 5 and gives "AB-12", while "AB-12" leaves s empty and the second search below is skipped.
    const int first_dash = p.Find('-'), last_dash = p.ReverseFind('-');
    const CString s = first_dash >= 0 && first_dash < last_dash ? p.Left(last_dash) : CString();

    const std::vector<cl_component_libtree_item>& items = component_data->tree_data.items;
    int category = -1;
    // The first pass compares the full number with the key of each part's list text. The break
    // leaves only the inner loop; the category test in the outer condition then ends the search at
    // the first match.
    for (size_t j = 0; j < items.size() && category < 0; ++j) {
        for (const cl_component_libtree_part& part : items[j].parts) {
            CString text = part.list_text;
            text.Trim();
            if (list_text_key(text) != p) continue;
            category = int(j);
            remembered_text = text;
            break;
        }
    }
    // The fallback compares the shortened number with the part_number field instead of the list
    // text. On a match p takes the shortened value too, since the record lookup below has to find
    // that part and not the longer number.
    for (size_t j = 0; j < items.size() && category < 0 && !s.IsEmpty(); ++j) {
        for (const cl_component_libtree_part& part : items[j].parts) {
            if (part.part_number != s) continue;
            category = int(j);
            remembered_text = part.list_text;
            p = s;
            break;
        }
    }
    if (category < 0) {
        TRACE(TRACE_REPORT, "tree_index not in TOC %d", -1);
        return;
    }
    // The category is chosen before parts_data and parts_list are searched for the part.
    if (!select_category_by_index(tree.GetRootItem(), category) || items[size_t(category)].parts.empty()) return;
    int record = -1;
    // Without a break, the last record with this number wins if there are several.
    for (size_t i = 0; i < component_data->parts_data.size(); ++i)
        if (component_data->parts_data[i].part_number == p) record = int(i);
    for (int row = 0; row < parts_list.GetItemCount(); ++row) {
        // Rows are matched by their item data, the index into parts_data, and not by row number.
        // With no record found, each row is skipped and no part is selected.
        if (record < 0 || parts_list.GetItemData(row) != DWORD_PTR(record)) continue;
        parts_list.EnsureVisible(row, TRUE);
        OnPartListCheckbox(row, 0);
    }
}
