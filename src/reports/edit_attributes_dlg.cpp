/*
 * Builds the text of a dialog with one control block per attribute definition, writes it to a
 * temporary .dcl file, and shows a loaded dialog inside a resizable frame with its own scroll
 * bars. The text generator picks a control from each definition's format and flags, and the frame
 * hosts the result as a child window behind a viewport. Scroll positions and page sizes are
 * percentages of the sub-dialog's full size, not pixels. Layout runs in a fixed order: place the
 * controls, measure the viewport and reset the bars, then position the sub-dialog.
 */
#include "reports/edit_attributes_dlg.h"

#include <algorithm>

#include "bridge/ruby_commands.h"
#include "core/folders.h"
#include "core/registry_values.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dcl_scanner.h"
#include "dialog/dynamic_dialog.h"
#include "platform/afx_controls.h"
#include "platform/dialog.h"
#include "reports/define_attributes_dlg.h"
#include "reports/quimbelorn_app.h"

namespace {

// The trailing backslash matters, because window_value appends the value name directly. The
// constructor passes the same key to the base class.
const char* const window_key = "Software\\Korvath Systems\\AttributeEditDlg\\";
// The extended style that shows a window in the task bar.
constexpr DWORD app_window_style = 0x00040000;

// Returns a copy of the template bytes, since the local builder is gone once the function ends.
std::vector<BYTE> edit_attributes_template() {
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, app_window_style, 0, 0, 213, 341,
                      "Edit  Attributes", 8, "MS Shell Dlg");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 70, 320, 50, 14, IDOK, "Button", "OK");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 124, 320, 50, 14, IDCANCEL, "Button", "Cancel");
    t.add_item(WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 7, 170, 268, IDC_EDIT_ATTRIBUTES_VIEWPORT, "Static", "");
    // Only the thickness of the two scroll bars survives from these numbers: arrange_controls
    // reads this bar's height and the next one's width, then replaces positions and lengths.
    t.add_item(WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 12, 305, 40, 11, IDC_EDIT_ATTRIBUTES_HSCROLL, "ScrollBar", "");
    t.add_item(WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 200, 40, 10, 40, IDC_EDIT_ATTRIBUTES_VSCROLL, "ScrollBar", "");
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    return std::vector<BYTE>(bytes, bytes + t.size());
}

// One definition's pieces of the generated dialog.
class attribute_block {
public:
    // The output string and the field are held by reference, so a block must not outlive either.
    // Label and sid are quoted once here, and the writers insert them as they are.
    attribute_block(CString& out, const cl_report_field& field, const CString& label)
        : out_(out), field_(field), label_(dcl_quoted_text(label)), sid_(dcl_quoted_text(field.sname)) {}

    // A list is shown in the tall box even when it is not multi-line. The closing brace ends the
    // row that write_box_row leaves open.
    void write_read_only() {
        write_box_row("sedit_attribute_", field_.multi_line || field_.is_list, true);
        out_ += "\t\t}\n";
    }

    // The first letter of the format selects the control, and case counts: 'D' gives a number box,
    // 'd' a plain edit box. An empty format or any other letter falls through to the text row.
    void write_editable() {
        CString format = field_.sformat;
        char first = format.IsEmpty() ? '\0' : format[0];
        if (first == 'B') {
            put("\t\t\tcheck_box\n\t\t\t{\n");
            put_label(), put_sid(), put_global("bedit_attribute_");
            put("\t\t\t\tnosizex = true;\n\t\t\t}\n");
        } else if (first == 'C') {
            put("\t\t\tvalue_box\n\t\t\t{\n");
            put_label(), put_sid();
            put("\t\t\t\tformat = C;\n");
            put_global("redit_attribute_");
            put("\t\t\t\twidth = 40;\n\t\t\t\tcharacters = 12;\n\t\t\t\tnosizex = true;\n\t\t\t}\n");
        } else if (first == 'D' || first == 'N') {
            write_number(format == "Database");
        } else if (first == 'd' || first == 't') {
            put("\t\t\tedit_box\n\t\t\t{\n");
            put_label(), put_sid(), put_global("sedit_attribute_");
            put("\t\t\t\twidth = 40;\n\t\t\t\tcharacters = 12;\n\t\t\t}\n");
        } else {
            write_text_row();
        }
    }

private:
    void put(const char* text) { out_ += text; }
    void put_label() { out_ += "\t\t\t\tlabel = \"" + label_ + "\";\n"; }
    void put_sid() { out_ += "\t\t\t\tsid = \"" + sid_ + "\";\n"; }
    void put_global(const char* prefix) { out_ += "\t\t\t\tglobal = \"" + global_name(prefix) + "\";\n"; }
    // Quotes prefix and name together, so callers must not quote the result again.
    CString global_name(const char* prefix) const { return dcl_quoted_text(CString(prefix) + field_.sname); }

    void write_number(bool database) {
        put("\t\t\tvalue_box\n\t\t\t{\n");
        put_label();
        if (database) {
            put_sid();
            put("\t\t\t\tformat = \"D\";\n");
            put_global("redit_attribute_");
        } else if (field_.idecimals == 0) {
            put("\t\t\t\tformat = \"I\";\n");
            put_global("iedit_attribute_");
        } else {
            put_sid();
            put("\t\t\t\tformat = \"F\";\n");
            put_global("redit_attribute_");
        }
        put("\t\t\t\twidth = 40;\n\t\t\t\tnosizex = true;\n\t\t\t}\n");
    }

    // The row with the edit box; the caller closes the row.
    void write_box_row(const char* prefix, bool tall, bool read_only) {
        put("\t\trow\n\t\t{\n");
        // A tall box gets its label from a separate text item placed before it; a single-line box
        // carries its own label.
        if (tall) {
            put("\t\t\ttext\n\t\t\t{\n");
            put_label();
            put("\t\t\t}\n\t\t\tedit_box\n\t\t\t{\n");
        } else {
            put("\t\t\tedit_box\n\t\t\t{\n");
            put_label();
        }
        put_sid(), put_global(prefix);
        put("\t\t\t\twidth = 63;\n\t\t\t\tcharacters = 40;\n");
        if (read_only) put("\t\t\t\tread_only = true;\n");
        if (tall) put("\t\t\t\theight = 4;\n\t\t\t\tmulti_line = true;\n\t\t\t\tnowrap = true;\n");
        put("\t\t\t}\n");
    }

    void write_text_row() {
        write_box_row("sedit_attribute_", field_.multi_line, false);
        // The button goes into the row that is still open, next to the box. Its command names the
        // same global as the box, so both refer to one value.
        if (field_.multi_line) {
            put("\t\t\t\tpush_button\n\t\t\t\t{\n\t\t\t\t\tlabel = \"...\";\n\t\t\t\t\theight = 1.5;\n");
            out_ += "\t\t\t\t\tcommand=dc_batch_edit(\"" + label_ + "\", \"" + global_name("sedit_attribute_") +
                    "\");\n";
            put("\t\t\t\t}\n");
        }
        put("\t\t}\n");
    }

    CString& out_;
    const cl_report_field& field_;
    CString label_;
    CString sid_;
};

// The allow_edit flag alone is not enough: names starting with "DC: " or "$" and list fields are
// never editable here. Both prefixes are compared with case.
bool is_editable(const cl_report_field& field) {
    return field.allow_edit && field.sname.Left(4) != "DC: " && field.sname.Left(1) != "$" && !field.is_list;
}

// A missing value reads as 0, which restore_window_rect takes as no stored size when it is the
// width or height.
int window_value(const char* name) {
    return get_int_from_registry(CString("HKEY_CURRENT_USER\\") + window_key + name, 0);
}

void set_bar(CWnd* bar, int position, int maximum, int page) {
    if (!bar) return;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = UINT(page);
    info.nPos = position;
    ::SetScrollInfo(bar->m_hWnd, SB_CTL, &info, TRUE);
    // A page that fills the range means everything is visible, so the bar is disabled: page 40 of
    // 100 enables it, 100 of 100 does not.
    bar->EnableWindow(page < maximum);
}

}  // namespace

CString attr_edit_dialog_text(const char* dialog_name, const cl_report_data& list, int mode) {
    CString out;
    out.Format("%s : dialog\n", dialog_name);
    out += "{\n";
    out += "modeless = true;\n";
    out += "fixed_location = true;\n";
    out += "orgy = 23;\n";
    out += "sub_dialog_scroll = true;\t// do not resize sub-dialog and scroll\n";
    out += "\t\n";
    bool instance_note = false;
    for (const cl_report_field& field : list.fields) {
        // The lowered and trimmed copy serves only the tests below, so "$Count" is skipped too;
        // the blocks are written with the name unchanged.
        CString name = field.sname;
        name.MakeLower();
        name.Trim();
        if (name == "$count" || name.IsEmpty() || !field.extend_from.IsEmpty()) continue;
        // Modes 2 and 3 keep only the fields stored on the instance. Mode 1 keeps the others as
        // well and marks the instance ones, so "Size" becomes "Size (*)".
        if ((mode == 2 || mode == 3) && !field.on_instance) continue;
        CString label = field.stitle;
        if (mode == 1 && field.on_instance) {
            label += " (*)";
            instance_note = true;
        }
        bool editable = is_editable(field);
        // The view flag matters only for fields that cannot be edited; an editable field is
        // written even when viewing is off.
        if (!editable && !field.allow_view) continue;
        attribute_block block(out, field, label);
        if (editable) block.write_editable();
        else block.write_read_only();
    }
    if (instance_note) {
        out += "\t\t\ttext\n";
        out += "\t\t\t{\n";
        out += "\t\t\t\tlabel = \"(*) Default Value - Attribute stored on Component Instance)\";\n";
        out += "\t\t\t\talign = center;\n";
        out += "\t\t\t}\n";
    }
    out += "}\n";
    return out;
}

// Returns 0 once the file is completely written and -1 when it cannot be opened, written or
// closed. The file is opened first, so a failure there returns before the script command runs or
// the list is rebuilt.
int save_temp_attr_edit_dialog_file(const char* dialog_name, int mode) {
    CString path = get_temporary_directory() + dialog_name + ".dcl";
    cl_output_file file;
    if (!file.open(path, false)) {
        TRACE(TRACE_REPORT, "Could not create file: %s", path.c_str());
        return -1;
    }
    run_ruby_command("rb_set_globals_for_all_attributes");
    const cl_report_data& list = get_quimbelorn_app().rebuild_attribute_list();
    bool written = file.WriteString(attr_edit_dialog_text(dialog_name, list, mode));
    // Close comes first in the test so that the file is closed even when the write failed.
    if (!file.Close() || !written) {
        TRACE(TRACE_ERROR, "Could not write file: %s", path.c_str());
        return -1;
    }
    return 0;
}

cl_kv_edit_attributes_dlg::cl_kv_edit_attributes_dlg(CWnd* parent)
    : cl_resizable_dialog(IDD_EDIT_ATTRIBUTES, parent, window_key), template_bytes_(edit_attributes_template()) {
    // The call keeps only a pointer to the template, so the bytes live in a member that lasts as
    // long as the dialog.
    InitModalIndirect(template_bytes_.data(), parent);
}

BOOL cl_kv_edit_attributes_dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The stored rectangle is read before arrange_controls runs below, because that ends by saving
    // the current one.
    restore_window_rect();
    ShowWindow(SW_SHOW);
    append_show_model_attributes(this);
    if (GetDlgItem(IDC_EDIT_ATTRIBUTES_VIEWPORT)) {
        cl_dynamic_dialog* loaded = nullptr;
        int result = dlg_load_dialog_or_sub("tmp_edit_attributes", this, "", 0, 0, 0, true, &loaded);
        if (result == DIALOG_LOAD_OPEN && loaded) {
            sub_dialog = loaded;
            CRect r;
            // The full size is recorded before position_sub_dialog starts resizing the window.
            // Scrolling relies on these two numbers, so they must not be measured again later.
            sub_dialog->GetWindowRect(&r);
            sub_dialog->MoveWindow(0, 0, r.Width(), r.Height());
            sub_dialog_width = r.Width();
            sub_dialog_height = r.Height();
        }
    }
    // Until this is set, set_scroll_bars returns at once, so a resize during start-up cannot set
    // the bars before the sub-dialog's size is known.
    initialised = true;
    arrange_controls();
    set_scroll_bars();
    position_sub_dialog();
    return TRUE;
}

void cl_kv_edit_attributes_dlg::restore_window_rect() {
    int x = window_value("X"), y = window_value("Y"), width = window_value("W"), height = window_value("H");
    if (width > 0 && height > 0) move_window_on_screen(this, RECT{x, y, x + width, y + height});
}

// Lays out the bars and viewport above the button row. With width 300, row top 400 and bars 16
// thick, the horizontal bar sits at y 380 and is 284 wide, the vertical bar sits at x 284 and is
// 380 high, and the viewport is 286 by 382. A missing bar counts as thickness 0.
void cl_kv_edit_attributes_dlg::arrange_controls() {
    button_row row;
    if (!place_button_row(this, {IDOK}, row)) return;
    int w = row.width, y = row.top;
    CWnd* vertical = GetDlgItem(IDC_EDIT_ATTRIBUTES_VSCROLL);
    CWnd* horizontal = GetDlgItem(IDC_EDIT_ATTRIBUTES_HSCROLL);
    int b = vertical ? child_rect(this, vertical).Width() : 0;
    int c = horizontal ? child_rect(this, horizontal).Height() : 0;
    if (horizontal) horizontal->MoveWindow(0, y - c - 4, w - b, c);
    if (vertical) vertical->MoveWindow(w - b, 0, b, y - c - 4);
    viewport_rect = RECT{0, 0, w - b + 2, y - c - 2};
    if (CWnd* viewport = GetDlgItem(IDC_EDIT_ATTRIBUTES_VIEWPORT))
        viewport->MoveWindow(0, 0, viewport_rect.right, viewport_rect.bottom);
    Invalidate();
    save_window_rect();
}

void cl_kv_edit_attributes_dlg::set_scroll_bars() {
    if (!initialised) return;
    if (CWnd* viewport = GetDlgItem(IDC_EDIT_ATTRIBUTES_VIEWPORT)) {
        CRect r = child_rect(this, viewport);
        viewport_rect = r;
        viewport_width = r.Width();
        viewport_height = r.Height();
    }
    // An empty or missing sub-dialog has nothing to scroll.
    v_position = 0;
    v_maximum = 100;
    // The page is the visible share in percent: a viewport 300 high over a sub-dialog 750 high
    // gives 40. The cap of 100 covers a viewport larger than its content, and the test avoids
    // dividing by zero.
    v_page = sub_dialog_height > 0 ? std::min(100, viewport_height * 100 / sub_dialog_height) : 100;
    set_bar(GetDlgItem(IDC_EDIT_ATTRIBUTES_VSCROLL), v_position, v_maximum, v_page);
    h_position = 0;
    h_maximum = 100;
    if (sub_dialog_width == 0) TRACE(TRACE_REPORT, "Width is 0");
    h_page = sub_dialog_width > 0 ? std::min(100, 100 * viewport_width / sub_dialog_width) : 100;
    set_bar(GetDlgItem(IDC_EDIT_ATTRIBUTES_HSCROLL), h_position, h_maximum, h_page);
}

// Moves the sub-dialog up and left by the scrolled share and stretches it to the viewport's far
// edges. At position 60 with height 750 and a viewport from 0 to 300, y is -450 and the window is
// 750 high, which brings its end into view.
void cl_kv_edit_attributes_dlg::position_sub_dialog() {
    if (!sub_dialog) return;
    int x = viewport_rect.left - int(h_position / 100.0 * sub_dialog_width);
    int y = viewport_rect.top - int(v_position / 100.0 * sub_dialog_height);
    sub_dialog->MoveWindow(x, y, viewport_rect.right - x, viewport_rect.bottom - y);
    sub_dialog->ShowWindow(SW_SHOW);
}

// Serves both bars, as the horizontal codes have the same values as the vertical ones. A result of
// -1 means the code moves nothing, such as the end of a scroll.
int cl_kv_edit_attributes_dlg::scrolled_position(UINT code, UINT pos, int position, int maximum, int page) const {
    int p = position;
    switch (code) {
    case SB_LINEUP: p -= 1; break;
    case SB_LINEDOWN: p += 1; break;
    case SB_PAGEUP: p -= 10; break;
    case SB_PAGEDOWN: p += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = int(pos); break;
    case SB_TOP:
    case SB_BOTTOM: break;
    default: return -1;
    }
    // The last position is the range less the page: with page 40, a page down from 55 stops at 60
    // instead of 65.
    return std::max(0, std::min(p, maximum - page));
}

// The position is a reference to the member for one axis, so it is already updated when
// position_sub_dialog reads it. Negative or unchanged positions return early, which spares a
// redraw during a drag.
void cl_kv_edit_attributes_dlg::scroll_to(int& position, int new_position, UINT bar_id) {
    if (new_position < 0 || new_position == position) return;
    position = new_position;
    if (CWnd* bar = GetDlgItem(int(bar_id))) {
        ::SetScrollPos(bar->m_hWnd, SB_CTL, position, TRUE);
        bar->Invalidate();
    }
    position_sub_dialog();
}

void cl_kv_edit_attributes_dlg::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    scroll_to(v_position, scrolled_position(code, pos, v_position, v_maximum, v_page),
              IDC_EDIT_ATTRIBUTES_VSCROLL);
}

void cl_kv_edit_attributes_dlg::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    if (code > SB_ENDSCROLL) TRACE(TRACE_REPORT, "Unknown (yet) value!!!: %d", pos);
    scroll_to(h_position, scrolled_position(code, pos, h_position, h_maximum, h_page), IDC_EDIT_ATTRIBUTES_HSCROLL);
}

// Resetting the bars puts both positions back to 0, so the sub-dialog must be positioned
// afterwards; each resize returns the view to the top left.
void cl_kv_edit_attributes_dlg::layout_after_resize() {
    arrange_controls();
    set_scroll_bars();
    position_sub_dialog();
}

void cl_kv_edit_attributes_dlg::OnOK() {
    // The values are fetched before the base class ends the dialog, while the sub-dialog's
    // controls still exist. Without a loaded sub-dialog, OK just closes.
    if (sub_dialog) sub_dialog->do_getvals(DO_DIALOG_AND_CONNECTED);
    CDialog::OnOK();
}

// The model's attributes are offered here as in the define and report format dialogs.
void cl_kv_edit_attributes_dlg::OnSysCommand(UINT id, LPARAM lparam) {
    // Other system commands, such as move and close, must reach the base class or they would stop
    // working.
    if (is_show_model_attributes(id))
        cl_define_attributes_dlg::show_model_attributes(this);
    else
        CDialog::OnSysCommand(id, lparam);
}
