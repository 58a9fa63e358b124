// The library browser's shell: its window, layout and position memory, and the commands
// that drive the category tree and the parts list.
#include "library/lib_select_dlg.h"

#include <algorithm>
#include <vector>

#include "bridge/ruby_commands.h"
#include "core/registry_values.h"
#include "core/trace.h"
#include "core/windows.h"
#include "globals/global_array.h"
#include "library/component_list_file.h"
#include "library/library_display.h"
#include "library/opengl_imager.h"
#include "library/preview_camera.h"
#include "library/window_box.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "reports/quimbelorn_app.h"

namespace {

// The hive is part of the path here because get_int_from_registry takes one string, while the
// write path leaves it out because set_registry_int_data gets the hive as its own argument. Both
// must go on naming the same key, or OnInitDialog no longer finds what save_position stored.
const char* const registry_read_root = "HKEY_CURRENT_USER\\Software\\Korvath Systems\\SkpLibSelectDlg\\";
const char* const registry_write_root = "Software\\Korvath Systems\\SkpLibSelectDlg\\";
constexpr DWORD window_minimized = 0x20000000;
// Left to right order within the View frame. The template and position_buttons both walk this
// array; in a narrow window the first two buttons keep their place and the later ones are the
// first to go.
const int view_buttons[] = {31045, 31046, 31047, 31042, 31048, 31049, 31050};

// The preview's state buttons, downwards beside the compass while the wizard is open, each
// shown when this many button steps fit into the compass side (0: always).
struct state_button {
    int id;
    // Compared as shown_below * step < L in position_buttons. With a step of 24 and a compass side
    // L of 80, a value of 3 shows the button (72 < 80) and a value of 4 hides it (96).
    int shown_below;
};
const state_button state_button_rows[] = {{31056, 1}, {31057, 2}, {31052, 0}, {31053, 4}, {31054, 3},
                                          {31068, 3}, {31069, 3}, {31070, 3}, {31071, 3}};

// Builds the dialog in memory, in dialog units. The positions are mostly a starting point, since
// position_buttons moves nearly all controls in pixels, but it reads many widths and heights back
// from the controls, so the sizes given here do carry through to the final layout.
std::vector<BYTE> lib_select_template() {
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    dialog_template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER | DS_SETFONT, 0, 0, 0, 530, 166,
                      "Select Component to Place", 8, "MS Shell Dlg 2");
    t.add_item(child | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 4, 4, 170,
               120, IDC_LIB_TREE, WC_TREEVIEW, "");
    t.add_item(child | WS_BORDER | LVS_SHOWSELALWAYS | LVS_REPORT, 0, 178, 18, 170, 90, IDC_LIB_PARTS, WC_LISTVIEW,
               "");
    // Disabled, as it only marks the place of the picture: the preview window is created over its
    // rectangle, and position_buttons moves the two together.
    t.add_item(WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW, WS_EX_STATICEDGE, 352, 30, 174, 110,
               IDC_LIB_PREVIEW, "Button", "");
    t.add_item(child | BS_OWNERDRAW, 0, 4, 128, 14, 14, IDC_LIB_EXPAND, "Button", "Exp");
    t.add_item(child | BS_OWNERDRAW, 0, 20, 128, 14, 14, IDC_LIB_COLLAPSE, "Button", "Col");
    t.add_item(child | BS_OWNERDRAW, 0, 36, 128, 14, 14, IDC_LIB_REFRESH, "Button", "Ref");
    // WS_GROUP opens the radio group and Thumbnails follows without it, so checking one of the two
    // clears the other. Keep them next to each other.
    t.add_item(child | BS_AUTORADIOBUTTON | WS_GROUP, 0, 178, 4, 50, 12, IDC_LIB_LIST_VIEW, "Button", "List");
    t.add_item(child | BS_AUTORADIOBUTTON, 0, 230, 4, 70, 12, IDC_LIB_THUMBNAIL_VIEW, "Button", "Thumbnails");
    t.add_item(WS_CHILD | ES_MULTILINE | ES_READONLY, 0, 178, 150, 10, 10, IDC_LIB_NOTES, "Edit", "");
    t.add_item(WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 178, 110, 170, 34, IDC_LIB_PLACE_FRAME, "Button",
               "Part No. Search");
    t.add_item(child | WS_BORDER | ES_AUTOHSCROLL, 0, 182, 122, 110, 14, IDC_LIB_SEARCH_TEXT, "Edit", "");
    t.add_item(child | BS_OWNERDRAW, 0, 296, 122, 20, 14, IDC_LIB_WEB_SEARCH, "Button", "Go");
    t.add_item(child | BS_OWNERDRAW, 0, 320, 122, 20, 14, IDC_LIB_ADVANCED_SEARCH, "Button", "Adv");
    t.add_item(WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 352, 2, 174, 26, IDC_LIB_VIEW_FRAME, "Button", "View");
    short x = 356;
    for (int id : view_buttons) {
        t.add_item(child | BS_OWNERDRAW, 0, x, 10, 14, 14, WORD(id), "Button", "Button1");
        x = short(x + 16);
    }
    t.add_item(child | BS_OWNERDRAW, 0, 480, 10, 14, 14, IDC_LIB_COMPASS, "Button", "<->");
    // The placement controls: the wizard's caption bar under the preview, its state buttons
    // and vertical modes beside the compass, Place Adjacent and the display toggle in the
    // bottom row while the wizard is open, and Component Spray beside Place. The layout
    // places and shows them.
    t.add_item(child | BS_OWNERDRAW, 0, 352, 140, 174, 16, IDC_LIB_WIZARD, "Button", "");
    // All of these start on one spot; position_buttons spreads the ones that fit and hides the
    // rest.
    for (const state_button& button : state_button_rows)
        t.add_item(child | BS_OWNERDRAW, 0, 512, 10, 14, 14, WORD(button.id), "Button", "");
    t.add_item(child | BS_PUSHBUTTON, 0, 260, 148, 40, 14, IDC_LIB_DISPLAY_TOGGLE, "Button", "&Display");
    t.add_item(child | BS_OWNERDRAW, 0, 316, 148, 80, 14, IDC_LIB_PLACE_ADJACENT, "Button", "Place Adjacent");
    t.add_item(child | BS_OWNERDRAW, 0, 384, 148, 14, 14, IDC_LIB_SPRAY, "Button", "Spray");
    t.add_item(child | BS_DEFPUSHBUTTON, 0, 400, 148, 50, 14, IDC_LIB_PLACE, "Button", "&Place");
    t.add_item(child | BS_PUSHBUTTON, 0, 470, 148, 50, 14, IDCANCEL, "Button", "&Close");
    // The bytes are copied out because t ends with this function, while create() needs the
    // template later, from template_bytes_.
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    return std::vector<BYTE>(bytes, bytes + t.size());
}

int read_registry_dword(const char* name) {
    return get_int_from_registry((CString(registry_read_root) + name).c_str(), 0);
}

// A negative coordinate is stored as its unsigned 32-bit pattern, for example -8 as 4294967288.
void write_registry_dword(const char* name, int value) {
    set_registry_int_data(HKEY_CURRENT_USER, (CString(registry_write_root) + name).c_str(), DWORD(value), false);
}

// The rectangle is in the dialog's client coordinates, as MoveWindow expects for a child. A
// missing control gives an all-zero rectangle, so its width and height count as 0 in the layout.
RECT child_rect(HWND dialog, int id) {
    RECT rect{};
    HWND control = GetDlgItem(dialog, id);
    if (!control) return rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

// The browser whose preview the scripts' display step renders.
void display_open_browser() {
    // The dialog is looked up at each call, not remembered, and OnCancel clears the pointer, so a
    // display step that comes after closing does nothing.
    if (cl_skp_lib_select_dlg* dialog = get_quimbelorn_app().library_dialog) {
        dialog->UpdateData(TRUE);
        dialog->display_opengl();
    }
}

}  // namespace

// Joins a part's path, leaving the component folder out when the folder is absolute: "C:/parts"
// and "a.skp" give "C:/parts/a.skp", while "bolts" under "D:/lib" gives "D:/lib/bolts/a.skp". The
// length test comes first so that folder[1] is read only when there is a second character.
CString component_part_path(const CString& component_folder, const CString& folder, const CString& file_name) {
    // A drive letter or a leading separator makes the folder absolute.
    const bool absolute = (folder.GetLength() > 1 && folder[1] == ':') || folder.Left(1) == "/" || folder.Left(1) == "\\";
    if (absolute) return folder + "/" + file_name;
    return component_folder + "/" + folder + "/" + file_name;
}

// Only a final .skp goes, in upper or lower case: "M8.5.SKP" becomes "M8.5", and "M8.5" stays
// whole. Once the ending is known to match, the last dot is the one that starts it.
CString part_name_without_skp(const CString& file_name) {
    if (file_name.GetLength() >= 4 && file_name.Right(4).CompareNoCase(".skp") == 0)
        return file_name.Left(file_name.ReverseFind('.'));
    return file_name;
}

// No window exists yet after this; create() makes it. The wizard state and the adjacent direction
// are taken from the application object, so they outlast a single browser.
cl_skp_lib_select_dlg::cl_skp_lib_select_dlg(CWnd* parent)
    : CDialog(IDD_LIB_SELECT, parent), template_bytes_(lib_select_template()) {
    wizard = get_quimbelorn_app().place_adjacent_mode;
    set_place_adjacent_direction(get_quimbelorn_app().place_adjacent_direction);
    set_library_display_step(display_open_browser);
}

// The window goes here, while the members its message handlers use still exist.
cl_skp_lib_select_dlg::~cl_skp_lib_select_dlg() {
    if (m_hWnd) DestroyWindow();
}

BOOL cl_skp_lib_select_dlg::create() { return CreateIndirect(template_bytes_.data(), m_pParentWnd); }

void cl_skp_lib_select_dlg::DoDataExchange(CDataExchange* exchange) {
    // The first exchange has to come from CDialog::OnInitDialog, because OnInitDialog uses
    // parts_list before its own UpdateData. The handle test keeps later exchanges from subclassing
    // the control a second time.
    if (!parts_list.m_hWnd) parts_list.SubclassDlgItem(IDC_LIB_PARTS, this);
    DDX_Text(exchange, IDC_LIB_SEARCH_TEXT, search_text);
    // The template above creates neither the label nor the description control, so these two
    // exchanges run only if the description control is there; otherwise the members keep their
    // values.
    if (GetDlgItem(IDC_LIB_DESCRIPTION)) {
        DDX_Text(exchange, IDC_LIB_PART_LABEL, part_label);
        DDX_Text(exchange, IDC_LIB_DESCRIPTION, description);
    }
}

// Sets the browser up in a fixed order: controls and preview window, stored position, category
// tree, parts list, and last the part the scripts chose before. Selecting that part needs the tree
// and the list to be filled already.
BOOL cl_skp_lib_select_dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Hidden until the stored position is applied, so the window does not jump on screen.
    ShowWindow(SW_HIDE);
    tree.SubclassDlgItem(IDC_LIB_TREE, this);
    load_button_images();
    cl_quimbelorn_app& app = get_quimbelorn_app();

    // The preview window over its frame; the last part's imager and picture go.
    if (CWnd* frame = GetDlgItem(IDC_LIB_PREVIEW)) frame->ShowWindow(SW_SHOW);
    if (app.preview_imager) {
        // Made current first so that the imager is deleted with its own OpenGL context active;
        // OnCancel and prepare_imager keep the same order.
        app.preview_imager->make_current();
        delete app.preview_imager;
        app.preview_imager = nullptr;
    }
    delete app.preview_image;
    app.preview_image = nullptr;
    preview = new cl_d1_window_box;
    preview->create(this, child_rect(m_hWnd, IDC_LIB_PREVIEW));

    thumbnail_flag = read_registry_dword("Thumbnails") ? 1 : 0;
    int x = read_registry_dword("X"), y = read_registry_dword("Y");
    int w = read_registry_dword("W"), h = read_registry_dword("H");
    // A stored size of 0 means there is nothing to restore, and the template's centred placement
    // stays. Otherwise the window is pulled onto the main screen: on a width of 1920, w = 1000 and
    // x = 1500 give x = 920, and x = -200 gives 0. A window wider than the screen also starts at
    // 0.
    if (w > 0 && h > 0) {
        x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - w));
        y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - h));
        MoveWindow(x, y, w, h);
    }
    part_number.Empty();
    description.Empty();

    ShowWindow(SW_SHOW);
    take_view_angles();
    component_data = &app.component_data;
    get_global_variables().set_global_int("istart_with_catalog", 1);

    busy = true;
    // Comes before show_libtree, since it loads the categories from the list file when the tree
    // holds none and picks the category of the last chosen part. A tree that is already filled is
    // left as it is.
    fill_libtree_data_array(component_data->tree_data);
    position_buttons();
    show_libtree();
    create_tree_images();

    // Place stays disabled until display_opengl has a rendered picture of a part.
    if (CWnd* place_button = GetDlgItem(IDC_LIB_PLACE)) place_button->EnableWindow(FALSE);
    CheckRadioButton(m_hWnd, IDC_LIB_LIST_VIEW, IDC_LIB_THUMBNAIL_VIEW,
                     thumbnail_flag ? IDC_LIB_THUMBNAIL_VIEW : IDC_LIB_LIST_VIEW);
    parts_list.SetExtendedStyle(parts_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
    // The 68 pixel spacing leaves 2 pixels between the 66 pixel thumbnails; change both together.
    parts_list.SetIconSpacing(68, 68);
    thumbnail_images.Create(66, 66, ILC_COLOR24, 0, 1);
    parts_list.SetImageList(&thumbnail_images, LVSIL_NORMAL);
    // Track select picks the item under a resting mouse pointer. The hover time of 3600000 ms, one
    // hour, in effect keeps that from happening.
    parts_list.SetHoverTime(3600000);

    list_ready = false;
    FillMyListCtrl();

    cl_global_variable_array& globals = get_global_variables();
    CString number = globals.get_global_String("sff_skp_spartno");
    globals.get_global_String("sff_skp_desc");
    globals.get_global_String("sff_skp_fullpath");
    if (!number.IsEmpty()) {
        part_number = number;
        select_by_part_number(number);
    }
    // save_position writes nothing while this is false. It is set last, after the window has been
    // placed from the stored values.
    save_position_allowed = true;
    UpdateData(FALSE);
    return TRUE;
}

void cl_skp_lib_select_dlg::move_control(int id, int x, int y, int width, int height) {
    if (CWnd* control = GetDlgItem(id)) control->MoveWindow(x, y, width, height, TRUE);
}

// Lays out everything in pixels: a button row along the bottom and three columns above it for
// tree, parts and preview. With W = 800 the column width c is 264, the columns start at 2, 268 and
// 536, and the preview is s = 260 wide. It runs on every size change and can be repeated at will,
// since it works from the client area and the controls' current sizes.
void cl_skp_lib_select_dlg::position_buttons() {
    if (!m_hWnd) return;
    HWND self = m_hWnd;
    // A size message can arrive before the child controls exist; without Place there is nothing to
    // lay out yet.
    if (!GetDlgItem(IDC_LIB_PLACE)) return;
    if (!GetDlgItem(IDCANCEL)) {
        TRACE(TRACE_ERROR, "Cannot resize Close button.");
        return;
    }
    RECT client;
    GetClientRect(&client);
    const int W = width_of(client), H = height_of(client);
    const RECT place_rect = child_rect(self, IDC_LIB_PLACE);
    const int bh = height_of(place_rect);
    const int y0 = H - 2 - bh;

    // The bottom row.
    const RECT close_rect = child_rect(self, IDCANCEL);
    // The row is packed from the right. From here on x is the left edge of the last button placed,
    // so Place Adjacent takes room only while the wizard is open, and Place, Spray and the display
    // toggle move left to suit.
    int x = W - 14 - width_of(close_rect);
    move_control(IDCANCEL, x, y0, 68, height_of(close_rect));
    if (CWnd* adjacent = GetDlgItem(IDC_LIB_PLACE_ADJACENT)) {
        if (wizard) {
            const RECT r = child_rect(self, IDC_LIB_PLACE_ADJACENT);
            x -= width_of(r) + 2;
            move_control(IDC_LIB_PLACE_ADJACENT, x, y0, width_of(r), height_of(r));
            adjacent->ShowWindow(SW_SHOW);
        } else {
            adjacent->ShowWindow(SW_HIDE);
        }
    }
    const int place_x = x - 70;
    move_control(IDC_LIB_PLACE, place_x, y0, 68, bh);
    int spray_x = place_x;
    if (GetDlgItem(IDC_LIB_SPRAY)) {
        const RECT r = child_rect(self, IDC_LIB_SPRAY);
        spray_x = place_x - 2 - width_of(r);
        move_control(IDC_LIB_SPRAY, spray_x, y0, width_of(r), height_of(r));
    }
    // The display toggle serves the wizard's placement view: beside Spray while it is open.
    if (CWnd* toggle = GetDlgItem(IDC_LIB_DISPLAY_TOGGLE)) {
        const RECT r = child_rect(self, IDC_LIB_DISPLAY_TOGGLE);
        move_control(IDC_LIB_DISPLAY_TOGGLE, spray_x - 2 - width_of(r), y0, width_of(r), bh);
        toggle->ShowWindow(wizard ? SW_SHOW : SW_HIDE);
    }

    // The tree column.
    const int c = std::max(80, (W - 8) / 3);
    // Below a height of 150 the tree takes over the room of its three buttons, which are put at y
    // = H, just under the visible area. With H = 400 and bh = 22, y0 is 376, the tree is 346 high
    // and the buttons start at 350.
    const int t = H < 150 ? 0 : bh;
    move_control(IDC_LIB_TREE, 2, 2, c, y0 - 8 - t);
    const int buttons_y = H < 150 ? H : 2 + (y0 - 8 - t) + 2;
    const int tree_buttons[] = {IDC_LIB_EXPAND, IDC_LIB_COLLAPSE, IDC_LIB_REFRESH};
    for (int i = 0; i < 3; ++i) move_control(tree_buttons[i], 2 + i * (bh + 2), buttons_y, bh, bh);

    // The parts column.
    const int x2 = c + 4;
    int list_bottom = y0 - 4;
    const RECT group = child_rect(self, IDC_LIB_PLACE_FRAME);
    const int group_h = height_of(group);
    // Below a height of 200 the search group and its controls are put under the visible area too,
    // and the parts list reaches down to the bottom row instead.
    const int group_y = H >= 200 ? y0 - 4 - group_h : H;
    move_control(IDC_LIB_PLACE_FRAME, x2, group_y, c, group_h);
    const int search_y = H >= 200 ? group_y + 18 : H;
    const RECT adv = child_rect(self, IDC_LIB_ADVANCED_SEARCH), go = child_rect(self, IDC_LIB_WEB_SEARCH);
    const RECT edit = child_rect(self, IDC_LIB_SEARCH_TEXT);
    // Placed from the right, ending 4 pixels inside the column's edge at 2c + 4; the search field
    // takes what is left and never gets a negative width.
    const int adv_x = 2 * c - width_of(adv), go_x = adv_x - 2 - width_of(go);
    move_control(IDC_LIB_ADVANCED_SEARCH, adv_x, search_y, width_of(adv), height_of(adv));
    move_control(IDC_LIB_WEB_SEARCH, go_x, search_y, width_of(go), height_of(go));
    move_control(IDC_LIB_SEARCH_TEXT, c + 8, search_y, std::max(0, go_x - 2 - (c + 8)), height_of(edit));
    if (H >= 200) list_bottom = group_y - 6;
    const RECT radio = child_rect(self, IDC_LIB_LIST_VIEW);
    const int radio_h = height_of(radio);
    // List gets three sevenths of the column less a gap, but at most 50 pixels: c = 264 gives 50,
    // c = 80 gives 32.
    const int list_w = 3 * c / 7 > 52 ? 50 : 3 * c / 7 - 2;
    move_control(IDC_LIB_LIST_VIEW, x2, 4, list_w, radio_h);
    move_control(IDC_LIB_THUMBNAIL_VIEW, x2 + list_w + 2, 4, 4 * c / 7 - 2, radio_h);
    const int list_top = 4 + radio_h + 2;
    move_control(IDC_LIB_PARTS, x2, list_top, c, std::max(0, list_bottom - list_top));

    // The preview column.
    const int x3 = 2 * c + 8, s = W - 2 * c - 12;
    const RECT view_frame = child_rect(self, IDC_LIB_VIEW_FRAME);
    const int G = height_of(view_frame);
    move_control(IDC_LIB_VIEW_FRAME, x3, 2, c, G);
    int bx = 2 * c + 12;
    for (size_t i = 0; i < std::size(view_buttons); ++i) {
        const RECT r = child_rect(self, view_buttons[i]);
        const int bw = width_of(r);
        // A button from the third on that would pass the column's right edge goes to W + 2,
        // outside the window. With c = 80 and 22 pixel buttons the edge is 248: the third ends at
        // 242 and stays, the fourth would end at 266 and goes.
        const int at = i >= 2 && bx + bw > 3 * c + 8 ? W + 2 : bx;
        move_control(view_buttons[i], at, G - height_of(r) - 2, bw, height_of(r));
        bx += bw + 2;
    }
    // L is the side of the square compass, 0 without the wizard, and P the height of the preview;
    // together with the 24 pixel caption bar they fill the column. If P comes out smaller, the two
    // are evened out with their sum unchanged: with y0 = 376, G = 42, s = 260 and bh = 22, L = 234
    // and P = 70 both become 152.
    int L = wizard ? s - bh - 4 : 0;
    int P = (y0 - 4) - (G + 2) - L - 24;
    if (P < L) {
        const int half = (L - P) / 2;
        L -= half;
        P += half;
    }
    move_control(IDC_LIB_PREVIEW, x3, G + 2, s, P);
    if (preview && preview->m_hWnd) preview->MoveWindow(x3, G + 2, s, P, TRUE);
    move_control(IDC_LIB_WIZARD, x3, G + 2 + P, s, 24);

    // The preview's state buttons, downwards beside the compass while the wizard is open; a
    // column that would run into the bottom row goes on in a column to its left, so that
    // every button stays where a person can click it.
    const int step = bh + 2, state_top = G + 2 + P + 24 + 4;
    // The + 2 is there because the last button in a column needs no gap below it. With state_top =
    // 224, y0 = 376 and step = 24 this is 150 / 24 = 6. The minimum of 1 also prevents a division
    // by zero further down.
    const int per_column = std::max(1, (y0 - 4 - state_top + 2) / step);
    std::vector<CWnd*> shown_buttons;
    for (const state_button& button : state_button_rows) {
        CWnd* control = GetDlgItem(button.id);
        if (!control) continue;
        // Uses L as balanced against the preview, before the button columns narrow it, so the
        // choice of buttons does not depend on how many columns they need.
        const bool shown = wizard && (button.shown_below == 0 || button.shown_below * step < L);
        control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        if (shown) shown_buttons.push_back(control);
    }
    const int state_x = x3 + s - bh - 2;
    // Fills each column downwards, then moves one step left. With 6 per column, i = 7 lands in the
    // second column, second row.
    for (size_t i = 0; i < shown_buttons.size(); ++i)
        shown_buttons[i]->MoveWindow(state_x - int(i) / per_column * step, state_top + int(i) % per_column * step, bh,
                                     bh, TRUE);
    // Rounds up: 9 buttons at 6 per column need 2 columns.
    const int columns = shown_buttons.empty() ? 1 : (int(shown_buttons.size()) + per_column - 1) / per_column;
    const int leftmost = state_x - (columns - 1) * step;
    // The compass keeps left of the state buttons, smaller where they take more room.
    L = std::max(0, std::min(L, leftmost - x3));
    // Centres the compass in the column unless that would run under the state buttons, in which
    // case it ends at their left edge.
    const int compass_x = std::min(x3 + (s - L) / 2, leftmost - L);
    move_control(IDC_LIB_COMPASS, std::max(x3, compass_x), G + 2 + P + 24, L, L);

    Invalidate();
    save_position();
}

void cl_skp_lib_select_dlg::save_position() {
    // A minimized window reports a parking position off the screen, which would replace the real
    // one.
    if (!save_position_allowed || !m_hWnd || (GetStyle() & window_minimized)) return;
    RECT rect;
    GetWindowRect(&rect);
    if (rect.left == 0 && rect.top == 0) return;
    write_registry_dword("X", rect.left);
    write_registry_dword("Y", rect.top);
    write_registry_dword("W", width_of(rect));
    write_registry_dword("H", height_of(rect));
    // The view choice is stored along with the position, which is why set_view calls this
    // function.
    write_registry_dword("Thumbnails", thumbnail_flag);
}

void cl_skp_lib_select_dlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    invalidate_size_grip(this);
    position_buttons();
}

// The grip is drawn after the base class has erased the background, or it would be painted over.
BOOL cl_skp_lib_select_dlg::OnEraseBkgnd(CDC* dc) {
    BOOL erased = CDialog::OnEraseBkgnd(dc);
    draw_size_grip(this, dc);
    return erased;
}

void cl_skp_lib_select_dlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    save_position();
}

// Takes down what the window uses before the base class closes it. The tree lets go of its image
// list before that list is freed, and the preview's window is destroyed before its object is
// deleted.
void cl_skp_lib_select_dlg::OnCancel() {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    if (tree_images_) {
        tree.SetImageList(nullptr, TVSIL_NORMAL);
        tree_images_.reset();
    }
    if (preview) {
        preview->DestroyWindow();
        delete preview;
        preview = nullptr;
    }
    // Cleared only if it still points to this browser, so that another one registered in the
    // meantime stays registered.
    if (app.library_dialog == this) app.library_dialog = nullptr;
    if (app.preview_imager) {
        app.preview_imager->make_current();
        delete app.preview_imager;
        app.preview_imager = nullptr;
    }
    CDialog::OnCancel();
}

// Decides by the control's id alone, whatever the notification code. Ids not listed go to
// placement_command first, and to the base class if that does not take them.
BOOL cl_skp_lib_select_dlg::OnCommand(WPARAM wparam, LPARAM lparam) {
    switch (LOWORD(wparam)) {
        case IDC_LIB_EXPAND: expand(); return TRUE;
        case IDC_LIB_COLLAPSE: collapse(); return TRUE;
        case IDC_LIB_REFRESH: refresh_list_file(); return TRUE;
        case IDC_LIB_WEB_SEARCH: web_search(); return TRUE;
        case IDC_LIB_ADVANCED_SEARCH: OnStnClickedPsearch(); return TRUE;
        case IDC_LIB_PLACE:
        // Place Adjacent places as Place does; the wizard's side goes with it in sff_adjacent_cmd.
        case IDC_LIB_PLACE_ADJACENT: place(); return TRUE;
        case IDC_LIB_LIST_VIEW: set_view(0); return TRUE;
        case IDC_LIB_THUMBNAIL_VIEW: set_view(1); return TRUE;
        case IDC_LIB_SPRAY: spray(); return TRUE;
        case IDC_LIB_COMPASS: compass_click(); return TRUE;
        case IDC_LIB_WIZARD: wizard_click(); return TRUE;
        default: return placement_command(LOWORD(wparam)) ? TRUE : CDialog::OnCommand(wparam, lparam);
    }
}

BOOL cl_skp_lib_select_dlg::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->idFrom == UINT_PTR(IDC_LIB_TREE) && header->code == TVN_SELCHANGED) {
        on_tree_selection(reinterpret_cast<const NMTREEVIEW*>(lparam));
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(IDC_LIB_PARTS)) {
        if (header->code == LVN_ITEMCHANGED) {
            // Both notification structures begin with the same header and item index, so iItem can
            // be read through this type. The message comes for items that lose the selection as
            // well as for those that gain it.
            on_part_changed(reinterpret_cast<const NMITEMACTIVATE*>(lparam)->iItem);
            return TRUE;
        }
        if (header->code == NM_DBLCLK) {
            place();
            return TRUE;
        }
        if (header->code == NM_RCLICK) {
            *result = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wparam, lparam, result);
}

void cl_skp_lib_select_dlg::set_view(int flag) {
    thumbnail_flag = flag;
    save_position();
    FillMyListCtrl();
}

// The script takes no arguments here; the part reaches it through the globals, so they must be set
// before the command runs.
void cl_skp_lib_select_dlg::place() {
    set_part_globals();
    run_ruby_command("rb_lib_select_place");
    set_focus_to_app_window();
}

void cl_skp_lib_select_dlg::set_part_globals() {
    // Paths can mix both separators, because component_part_path joins with "/" whatever the
    // folder uses. The later one counts, and with none at all ReverseFind gives -1, so Mid starts
    // at 0 and keeps the whole text.
    CString name = full_path.Mid(std::max(full_path.ReverseFind('\\'), full_path.ReverseFind('/')) + 1);
    if (name.ReverseFind('.') >= 0) name = name.Left(name.ReverseFind('.'));
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("sff_skp_spartno", part_number.c_str());
    globals.set_global_String("sff_skp_desc", description.c_str());
    globals.set_global_String("sff_skp_fullpath", full_path.c_str());
    globals.set_global_String("sff_skp_scomponent", name.c_str());
}

// Replaces the imager and drops the old picture, so each preparation starts afresh with the
// current view angles. The image is a square of twice the preview's shorter side: a 260 by 152
// preview gives 304 by 304.
void cl_skp_lib_select_dlg::prepare_imager() {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    const fpt direction = view_direction_from_angles(app.azimuth, app.elevation);
    const RECT rect = child_rect(m_hWnd, IDC_LIB_PREVIEW);
    const int side = std::min(width_of(rect), height_of(rect));
    if (app.preview_imager) {
        app.preview_imager->make_current();
        delete app.preview_imager;
    }
    delete app.preview_image;
    app.preview_image = nullptr;
    app.preview_imager = new cl_opengl_imager;
    app.preview_imager->set_light(0.7, 0.5);
    app.preview_imager->set_size(2 * side, 2 * side);
    app.preview_imager->set_view_direction(direction);
    app.preview_imager->set_background(1, 1, 1);
    app.preview_imager->reset(false);
}

// Renders with the imager from prepare_imager and returns quietly if that or the preview window is
// absent. Success is judged by preview_image, which prepare_imager sets to null, so after a fresh
// preparation a picture found here comes from the new render.
void cl_skp_lib_select_dlg::display_opengl() {
    cl_opengl_imager* imager = get_quimbelorn_app().preview_imager;
    if (!imager || !preview || !preview->m_hWnd) return;
    imager->position_component_around_selection_set();
    preview->refresh(true);
    // A failed render leaves Place as it was.
    if (!get_quimbelorn_app().preview_image)
        TRACE(TRACE_ERROR, "Could not make opengl bitmap for SketchUp Component:\n %s.\n hbmp: %d", full_path.c_str(),
              0);
    else if (CWnd* place_button = GetDlgItem(IDC_LIB_PLACE))
        place_button->EnableWindow(TRUE);
}
