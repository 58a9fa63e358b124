// cl_skp_lib_select_dlg: the modeless library browser "Select Component to Place". A
// category tree, the parts of the chosen category, a 3D preview of the chosen part and the
// commands to place it.
#pragma once

#include <memory>
#include <vector>

#include "core/fpt.h"
#include "dialog/hover_button.h"
#include "image/ximage.h"
#include "library/component_data.h"
#include "library/parts_list_ctrl.h"
#include "platform/afx_dialog.h"
#include "platform/tree_view.h"

class cl_d1_window_box;

// An image button of the browser: its hover state and its pictures.
struct lib_select_button {
    int id = 0;
    CHoverButton hover;
    cl_ximage image;
    // The other look of a state button, or the selected look of a vertical mode.
    cl_ximage second_image;
};

enum : int {
    IDD_LIB_SELECT = 31022,
    IDC_LIB_PLACE_FRAME = 31003,
    IDC_LIB_LIST_VIEW = 31004,
    IDC_LIB_THUMBNAIL_VIEW = 31005,
    IDC_LIB_EXPAND = 31007,
    IDC_LIB_PREVIEW = 31008,
    IDC_LIB_TREE = 31009,
    IDC_LIB_COLLAPSE = 31010,
    IDC_LIB_PARTS = 31013,
    IDC_LIB_ADVANCED_SEARCH = 31014,
    IDC_LIB_WEB_SEARCH = 31015,
    IDC_LIB_DESCRIPTION = 31016,
    IDC_LIB_PART_LABEL = 31018,
    IDC_LIB_PLACE = 31020,
    IDC_LIB_PLACE_ADJACENT = 31021,
    IDC_LIB_SEARCH_TEXT = 31028,
    IDC_LIB_REFRESH = 31037,
    IDC_LIB_COMPASS = 31039,
    IDC_LIB_VIEW_FRAME = 31043,
    IDC_LIB_NOTES = 31044,
    IDC_LIB_SPRAY = 31065,
    IDC_LIB_DISPLAY_TOGGLE = 31051,
    IDC_LIB_SECOND_PREVIEW = 31056,
    IDC_LIB_THIRD_PREVIEW = 31057,
    IDC_LIB_WIZARD = 31025,
    IDC_LIB_VERTICAL_FIRST = 31068,
};

class cl_skp_lib_select_dlg : public CDialog {
public:
    explicit cl_skp_lib_select_dlg(CWnd* parent);
    ~cl_skp_lib_select_dlg() override;

    // Creates the modeless window.
    BOOL create();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnCancel() override;

    void position_buttons();
    void save_position();

    // The tree and the list.
    void show_libtree();
    void fill_parts(int category);
    void FillMyListCtrl();
    bool OnPartListCheckbox(int index, int unused);
    void select_by_part_number(const CString& part_number);
    bool select_category_by_index(HTREEITEM start, int category);
    void expand();
    void collapse();
    void refresh_list_file();
    void web_search();
    // Adv: the part search dialog; the accepted match is selected here.
    void OnStnClickedPsearch();

    // Place: hands the chosen part to the scripts.
    void place();
    // Component Spray: the same names to the scripts' spray tool.
    void spray();
    // Stores the side of the selection to place at; only while a preview imager exists.
    void set_place_adjacent_direction(int direction);
    // View presets, vertical modes and the display toggle; false for other commands.
    bool placement_command(int id);
    // A click on the compass chooses the side of the selection under the cursor.
    void compass_click();
    // The wizard caption bar: opens the wizard, or closes it by its close box.
    void wizard_click();
    // The compass face; measures the selection footprint its clicks are read against.
    void draw_compass(DRAWITEMSTRUCT* item);
    // The preview's angles from the host's active view.
    void take_view_angles();
    void refresh_preview();
    void repaint_control(int id);
    // A new imager for the next part's geometry, facing the preview's angles.
    void prepare_imager();
    // Places the part beside the selection, renders it and shows the picture.
    void display_opengl();

    CTreeCtrl tree;
    CMyListCtrl parts_list;
    cl_d1_window_box* preview = nullptr;
    cl_skp_component_data* component_data = nullptr;
    int selected_index = -1;
    CString remembered_text;
    int thumbnail_flag = 0;
    CImageList thumbnail_images;
    bool list_ready = false;
    bool busy = false;
    bool wizard = false;
    bool compass_used = false;
    // Half-extents of the selection footprint the compass drew last; 0 until drawn.
    double compass_footprint[2] = {0, 0};
    bool save_position_allowed = false;
    CString part_number;
    CString description;
    CString full_path;
    CString component_name;
    CString part_label;
    CString search_text;

protected:
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
    BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;

private:
    // The chosen part's names for the scripts.
    void set_part_globals();
    void on_tree_selection(const NMTREEVIEW* notice);
    void on_part_changed(int index);
    // One picture per part into the thumbnail images, at the part's index.
    void draw_thumbnails();
    void set_view(int flag);
    void move_control(int id, int x, int y, int width, int height);
    void clear_preview();
    // The pictures of the image buttons; the owner-drawn ones get their hover state.
    void load_button_images();
    // The image button of a control id, or nullptr.
    lib_select_button* image_button(int id);
    void draw_image_button(lib_select_button& button, DRAWITEMSTRUCT* item);
    HTREEITEM insert_category(const char* name, HTREEITEM parent, int index);
    int tree_item_data(HTREEITEM item) const;
    void create_tree_images();

    std::vector<BYTE> template_bytes_;
    std::vector<std::unique_ptr<lib_select_button>> buttons_;
    std::unique_ptr<CImageList> tree_images_;  // the category pictures, while the dialog is open
};

// The full path of a part: its folder when absolute, else below the component folder.
CString component_part_path(const CString& component_folder, const CString& folder, const CString& file_name);
// The compass sector (a Place Adjacent direction 0 to 7) of a click at (dx, dy) from the
// compass centre, y downwards, for the preview's X-axis angle and the drawn footprint.
int compass_sector(double dx, double dy, double axis_angle, double hx, double hy);
// Whole-degree preview angles for a view direction and up vector; the elevation below 90
// and at least -270, the azimuth in -180..179.
void preview_angles_from_view(const fpt& direction, const fpt& up, int& azimuth, int& elevation);
// The half-extents of the compass footprint for a compass circle of the radius and a
// model of x and y size mx, my.
void compass_footprint_for(int radius, double mx, double my, double& hx, double& hy);
// The file name without ".skp" (compared case-insensitively).
CString part_name_without_skp(const CString& file_name);
