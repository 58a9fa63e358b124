// The library browser's category tree and parts list: filling them from the component
// data, showing the chosen part and finding parts by number.
#include <algorithm>
#include <memory>

#include "bridge/ruby_commands.h"
#include "core/application_data.h"
#include "core/folders.h"
#include "core/language.h"
#include "core/message_box.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "image/model_thumbnails.h"
#include "image/ximage.h"
#include "library/component_list_file.h"
#include "library/lib_select_dlg.h"
#include "library/opengl_imager.h"
#include "library/window_box.h"
#include "platform/message_box_window.h"
#include "platform/processes.h"
#include "reports/quimbelorn_app.h"

namespace {

// Stands in the folder field of parts that have no file in the component folder.
// OnPartListCheckbox compares the field with it to skip the file checks, and load_part_picture
// looks for it inside the whole path.
const char* const model_folder = "(in SKP Model)";
// The host's online model warehouse.
const char* const warehouse_search = "http://warehouse.example.com/3dwarehouse/search?q=%s&btnG=Search&styp=m";

// Used both for the size asked of the shell and for the square bitmap, so the two change together.
const int thumbnail_side = 66;

// The part's picture: a model part's from the file the scripts save, else the shell's.
bool load_part_picture(kit_image& picture, const cl_component_parts_data& part, const CString& path) {
    if (path.Find(model_folder) >= 0) {
        TRACE(TRACE_INFO, "%s", path.c_str());
        cl_global_variable_array& globals = get_global_variables();
        // The name has to be in the globals before the command runs, and the picture's path is
        // read back from them after it. An empty path or a missing file counts as no picture.
        globals.set_global_String("sff_skp_scomponent", part_name_without_skp(part.file_name).c_str());
        run_ruby_command("rb_lib_select_save_thumbnail");
        const CString file = globals.get_global_String("sff_skp_temp_thumbnail");
        if (file.IsEmpty() || !does_file_exist(file.c_str(), "Thumbnail", true)) return false;
        const int dot = file.ReverseFind('.');
        return picture.Load(file.c_str(), get_ximage_type(dot >= 0 ? file.Mid(dot + 1).c_str() : "")) &&
               picture.IsValid();
    }
    // get_skp_thumbnail is true for an existing file even without a picture, hence the second
    // test.
    return get_skp_thumbnail(picture, path.c_str(), thumbnail_side, thumbnail_side) && picture.IsValid();
}

// A white square with the picture scaled into it, keeping its aspect.
CBitmap* thumbnail_bitmap(const kit_image& picture) {
    HBITMAP bitmap = create_bitmap(thumbnail_side, thumbnail_side);
    BITMAP_PIXELS pixels;
    if (!bitmap || !get_bitmap_pixels(bitmap, &pixels)) return nullptr;
    // Rows are reached through the stride, which may be larger than the width times four bytes.
    for (int y = 0; y < pixels.height; ++y) std::fill_n(pixels.bits + y * pixels.stride, pixels.width * 4, BYTE(255));
    if (picture.IsValid() && picture.GetWidth() > 0 && picture.GetHeight() > 0) {
        const double ratio = double(picture.GetHeight()) / picture.GetWidth();
        // The longer side fills the square. A picture 200 wide and 100 high has ratio 0.5, so w =
        // 66, h = 33 and top = 16. A very flat one can end with h = 0; the loop then does not run,
        // and the division by h is never reached.
        const int w = ratio > 1 ? int(thumbnail_side / ratio) : thumbnail_side;
        const int h = ratio > 1 ? thumbnail_side : int(ratio * thumbnail_side);
        const int left = (thumbnail_side - w) / 2, top = (thumbnail_side - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Image rows run bottom-up.
                const int source_y = picture.GetHeight() - 1 - y * picture.GetHeight() / h;
                // Takes the nearest source pixel, without smoothing. With 100 source rows shown in
                // 33, y = 0 reads row 99 and y = 32 reads row 3.
                const kit_rgbquad colour = picture.GetPixelColor(x * picture.GetWidth() / w, source_y);
                BYTE* pixel = pixels.bits + (top + y) * pixels.stride + (left + x) * 4;
                pixel[0] = colour.blue, pixel[1] = colour.green, pixel[2] = colour.red;
            }
        }
    }
    // The caller owns the returned object, which takes the bitmap handle with it.
    CBitmap* result = new CBitmap;
    result->m_hObject = bitmap;
    return result;
}

}  // namespace

void cl_skp_lib_select_dlg::draw_thumbnails() {
    // Needs one image slot per part, which FillMyListCtrl sets up before calling this. Slot i
    // belongs to part i.
    const std::vector<cl_component_parts_data>& parts = component_data->parts_data;
    for (size_t i = 0; i < parts.size(); ++i) {
        const cl_component_parts_data& part = parts[i];
        const CString path = component_part_path(component_data->component_folder, part.folder, part.file_name);
        kit_image picture;
        // Emptying the image after a failure makes thumbnail_bitmap return a plain white square,
        // so the slot still gets a defined picture.
        if (!load_part_picture(picture, part, path)) picture.Destroy();
        std::unique_ptr<CBitmap> square(thumbnail_bitmap(picture));
        // The image list copies the pixels, so the square can be deleted at the end of the round.
        if (square) thumbnail_images.Replace(int(i), square.get(), nullptr);
    }
    parts_list.Invalidate();
}

// The category picture: a closed folder, on red where nothing is drawn.
void cl_skp_lib_select_dlg::create_tree_images() {
    // The list is built once and then kept.
    if (tree_images_) return;
    const int size = 16;
    const COLORREF mask = RGB(255, 0, 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap strip;
    strip.CreateCompatibleBitmap(&dc, size, size);
    CGdiObject* old = dc.SelectObject(&strip);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool tab = y >= 2 && y <= 3 && x >= 1 && x <= 6;
            const bool body = y >= 4 && y <= 13 && x >= 1 && x <= 14;
            const bool edge = (tab && (y == 2 || x == 1 || x == 6)) ||
                              (body && (y == 4 || y == 13 || x == 1 || x == 14));
            SetPixel(dc, x, y, edge ? RGB(128, 96, 0) : tab || body ? RGB(255, 208, 80) : mask);
        }
    // The bitmap has to leave the context before it is added, since an image list cannot take one
    // that is still selected.
    dc.SelectObject(old);
    tree_images_ = std::make_unique<CImageList>();
    tree_images_->Create(size, size, ILC_COLOR24 | ILC_MASK, 0, 1);
    // Pixels in the mask colour become transparent, so the folder itself must not use pure red.
    tree_images_->Add(&strip, mask);
    // The tree does not take ownership of the list, so tree_images_ has to live as long as the
    // tree shows it.
    tree.SetImageList(tree_images_.get(), TVSIL_NORMAL);
}

HTREEITEM cl_skp_lib_select_dlg::insert_category(const char* name, HTREEITEM parent, int index) {
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE;
    insert.item.pszText = const_cast<char*>(name);
    // Ties the item to its place in tree_data.items. tree_item_data reads it back, so items and
    // data must be emptied and refilled together.
    insert.item.lParam = LPARAM(index);
    insert.item.iImage = 0;
    return reinterpret_cast<HTREEITEM>(tree.SendMessage(TVM_INSERTITEM, 0, LPARAM(&insert)));
}

int cl_skp_lib_select_dlg::tree_item_data(HTREEITEM item) const {
    TVITEM data;
    data.mask = TVIF_HANDLE | TVIF_PARAM;
    data.hItem = item;
    // -1 is also the value fill_parts takes as no category, so a failed lookup ends in an empty
    // parts list.
    if (!tree.SendMessage(TVM_GETITEM, 0, LPARAM(&data))) return -1;
    return int(data.lParam);
}

void cl_skp_lib_select_dlg::show_libtree() {
    // While this is set, on_tree_selection does no more than clear the parts, whatever notices the
    // rebuild causes.
    busy = true;
    tree.DeleteAllItems();
    // Entry n is the latest item at level n and so the parent for level n + 1. After levels 0, 1,
    // 2, 1 it is cut back to two entries, and a following level 2 hangs under the second level 1
    // item.
    std::vector<HTREEITEM> last_at_level;
    HTREEITEM to_select = nullptr;
    const cl_component_libtree_data& data = component_data->tree_data;
    for (size_t j = 0; j < data.items.size(); ++j) {
        const cl_component_libtree_item& category = data.items[j];
        HTREEITEM parent = TVI_ROOT;
        if (category.level > 0) {
            // A category may go at most one level deeper than what came before: level 2 straight
            // after level 0 finds one entry, is reported and is left out.
            if (size_t(category.level) > last_at_level.size() || !last_at_level[size_t(category.level - 1)]) {
                TRACE(TRACE_ERROR, "Incorrect hmenu level encountered %d.", category.level);
                continue;
            }
            parent = last_at_level[size_t(category.level - 1)];
        }
        HTREEITEM item = insert_category(category.name.c_str(), parent, int(j));
        if (!item) {
            TRACE(TRACE_ERROR, "Could not create tree control item for: %s.", category.name.c_str());
            continue;
        }
        if (category.level > 0 && int(j) == data.selected_category) to_select = item;
        // A new item at a level ends the deeper levels below the previous one.
        last_at_level.resize(size_t(category.level) + 1);
        last_at_level[size_t(category.level)] = item;
    }
    if (HTREEITEM root = tree.GetRootItem()) tree.Expand(root, TVE_EXPAND);
    // Selected while busy is still set, so the notice clears the parts list instead of filling it.
    if (to_select) tree.SelectItem(to_select);
    // Cleared rather than restored: a caller that had set the flag itself, as collapse does, finds
    // it false on return.
    busy = false;
}

void cl_skp_lib_select_dlg::on_tree_selection(const NMTREEVIEW* notice) {
    if (busy) {
        // With -1 this clears the shown part, the preview and the list, then stops before any
        // category is read.
        fill_parts(-1);
        return;
    }
    if (notice->itemNew.hItem == notice->itemOld.hItem) return;
    part_number.Empty();
    if (CWnd* label = GetDlgItem(IDC_LIB_DESCRIPTION)) label->SetWindowText("");
    UpdateData(FALSE);
    fill_parts(tree_item_data(notice->itemNew.hItem));
}

void cl_skp_lib_select_dlg::clear_preview() {
    cl_quimbelorn_app& app = get_quimbelorn_app();
    delete app.preview_image;
    // Set to null at once, because the pointer is shared through the application object and the
    // repaints asked for below must not find a deleted image.
    app.preview_image = nullptr;
    if (CWnd* frame = GetDlgItem(IDC_LIB_PREVIEW)) frame->Invalidate();
    if (preview && preview->m_hWnd) preview->Invalidate();
}

void cl_skp_lib_select_dlg::fill_parts(int category) {
    // No part is shown until one is chosen: Place hands over four empty texts till then.
    part_number.Empty();
    description.Empty();
    full_path.Empty();
    UpdateData(FALSE);
    if (CWnd* place_button = GetDlgItem(IDC_LIB_PLACE)) place_button->EnableWindow(FALSE);
    clear_preview();
    // Rows carry indices into parts_data, so they are removed before the records they point to.
    parts_list.DeleteAllItems();
    component_data->parts_data.clear();
    if (category == -1 || busy) return;
    const std::vector<cl_component_libtree_item>& items = component_data->tree_data.items;
    if (category >= 0 && size_t(category) < items.size()) {
        // A category without parts of its own opens its branch instead. FillMyListCtrl still runs
        // afterwards and blanks the labels for the empty list.
        if (items[size_t(category)].parts.empty()) {
            if (HTREEITEM selected = tree.GetSelectedItem()) tree.Expand(selected, TVE_EXPAND);
        } else {
            component_data->fill_parts_data(items[size_t(category)]);
        }
    }
    FillMyListCtrl();
}

void cl_skp_lib_select_dlg::FillMyListCtrl() {
    // Keeps on_part_changed from acting on rows that are being deleted and inserted; it is set
    // again once the list is complete.
    list_ready = false;
    // Thumbnails frame the selected picture.
    parts_list.ModifyStyle(LVS_TYPEMASK, thumbnail_flag ? LVS_ICON : LVS_REPORT);
    const DWORD styles = parts_list.GetExtendedStyle() & ~DWORD(LVS_EX_BORDERSELECT);
    parts_list.SetExtendedStyle(thumbnail_flag ? styles | LVS_EX_BORDERSELECT : styles);
    parts_list.DeleteAllItems();
    parts_list.item_texts.clear();
    // One image per part, at the part's index; each stays blank until its picture is drawn.
    const std::vector<cl_component_parts_data>& parts = component_data->parts_data;
    // Going through zero drops the previous category's pictures, which would otherwise stay in the
    // slots that are kept.
    thumbnail_images.SetImageCount(0);
    thumbnail_images.SetImageCount(UINT(parts.size()));
    if (!thumbnail_flag) {
        // One column, "Name", as wide as the client area, less a scroll bar when the rows need one.
        while (parts_list.DeleteColumn(0)) {
        }
        RECT client;
        parts_list.GetClientRect(&client);
        // A client area 200 wide gives a column of 199, or 183 when the rows need a scroll bar.
        int width = client.right - client.left - 1;
        if (parts_list.ApproximateViewRect(CSize(-1, -1), int(parts.size())).cy > client.bottom - client.top)
            width -= 16;
        parts_list.InsertColumn(0, "Name", LVCFMT_LEFT, width);
    }

    int noted = -1;
    for (size_t i = 0; i < parts.size(); ++i) {
        const CString name = part_name_without_skp(parts[i].file_name);
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = int(i);
        item.iSubItem = 0;
        // In thumbnail view the control gets an empty text, so no caption is drawn; the name is
        // still stored through set_item_text.
        item.pszText = const_cast<char*>(thumbnail_flag ? "" : name.c_str());
        item.iImage = int(i);
        // The row leads back to its part through this index, which the selection code checks
        // against parts_data before use.
        item.lParam = LPARAM(i);
        parts_list.SendMessage(LVM_INSERTITEM, 0, LPARAM(&item));
        parts_list.set_item_text(int(i), name);
        if (noted < 0 && parts[i].list_text == remembered_text) noted = int(i);
    }
    // When the remembered part is not in this category it is forgotten and the first row is taken.
    // For an empty category noted stays -1 and becomes the selected index.
    if (!parts.empty() && (noted < 0 || size_t(noted) >= parts.size())) {
        remembered_text.Empty();
        noted = 0;
    }
    parts_list.Invalidate();
    if (thumbnail_flag) draw_thumbnails();

    selected_index = noted;
    if (parts.empty()) {
        if (CWnd* label = GetDlgItem(IDC_LIB_DESCRIPTION)) label->SetWindowText("");
        if (CWnd* label = GetDlgItem(IDC_LIB_PART_LABEL)) label->SetWindowText("");
        return;
    }
    // Must come before the selection below, or on_part_changed would ignore the part chosen there.
    list_ready = true;
    parts_list.SetFocus();
    int chosen = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].list_text == remembered_text) {
            chosen = int(i);
            break;
        }
    }
    parts_list.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    parts_list.EnsureVisible(chosen, FALSE);
}

void cl_skp_lib_select_dlg::on_part_changed(int index) {
    if (busy) return;
    UpdateData(TRUE);
    const std::vector<cl_component_parts_data>& parts = component_data->parts_data;
    // Notices can arrive while the list is half built or with no row selected, hence the tests on
    // list_ready and the index.
    if (!list_ready || index < 0 || index >= parts_list.GetItemCount()) return;
    const DWORD_PTR record = parts_list.GetItemData(index);
    if (record < parts.size()) component_name = parts[record].file_name;
    OnPartListCheckbox(index, 0);
}

bool cl_skp_lib_select_dlg::OnPartListCheckbox(int index, int) {
    if (index < 0 || index >= parts_list.GetItemCount()) return false;
    const DWORD_PTR record = parts_list.GetItemData(index);
    const std::vector<cl_component_parts_data>& parts = component_data->parts_data;
    if (record >= parts.size()) {
        TRACE(TRACE_REPORT, "Index not set for parts data, Cannot select part.");
        return false;
    }
    const cl_component_parts_data& part = parts[record];
    // Remembered before the file checks, so a refilled list comes back to this part even if its
    // file was not found.
    remembered_text = part.list_text;
    CString path;
    // A part in the model has no file to check; its path stays empty, and so do full_path and the
    // sff_skp_fullpath global.
    if (part.folder != model_folder) {
        path = component_part_path(component_data->component_folder, part.folder, part.file_name);
        const CString folder = path.Left(path.ReverseFind('/'));
        if (!does_file_exist(folder.c_str(), "Component folder", false)) return false;
        if (!does_file_exist(path.c_str(), "Component file", false)) return false;
    }
    part_label = " Part No. " + part.part_number;
    part_number = part.part_number;
    full_path = path;
    description = " " + part.description;
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("sff_skp_fullpath", path.c_str());
    CString last = path.Mid(path.ReverseFind('/') + 1);
    // Only the last ending is removed, so "bolt.v2.skp" gives "bolt.v2".
    if (last.ReverseFind('.') >= 0) last = last.Left(last.ReverseFind('.'));
    globals.set_global_String("sff_skp_scomponent", last.c_str());
    UpdateData(FALSE);

    // A dialog without a preview control skips the geometry, but the selection still counts as
    // made.
    if (!GetDlgItem(IDC_LIB_PREVIEW)) return true;
    prepare_imager();
    run_ruby_command("rb_get_component_geometry");
    display_opengl();
    return true;
}

void cl_skp_lib_select_dlg::select_by_part_number(const CString& t) {
    const int first_dash = t.Find('-'), last_dash = t.ReverseFind('-');
    // Drops the last group when there are at least two dashes: "AB-12-3" gives "AB-12", while
    // "AB-12" stays whole because its first dash is also its last.
    const CString s = first_dash >= 0 && first_dash < last_dash ? t.Left(last_dash) : t;
    const std::vector<cl_component_libtree_item>& items = component_data->tree_data.items;
    // Returns the first category, in data order, that holds a matching part, or -1. It is tried
    // with the full number, then with the shortened one, then with the shortened one as a prefix,
    // so "AB-12" can still find "AB-120".
    auto find_category = [&](auto matches) {
        for (size_t j = 0; j < items.size(); ++j)
            for (const cl_component_libtree_part& part : items[j].parts)
                if (matches(part.part_number)) return int(j);
        return -1;
    };
    int category = find_category([&](const CString& number) { return number == t; });
    if (category < 0 && s != t) category = find_category([&](const CString& number) { return number == s; });
    if (category < 0)
        category = find_category([&](const CString& number) { return number.Left(s.GetLength()) == s; });
    if (category < 0) {
        cl_language_handler& language = get_language_handler();
        CString text;
        text.Format(language.translate_format("No Part No. matches found for: %s*").c_str(), s.c_str());
        do_message_box(text.c_str(), language.translate("Item search").c_str(), MB_OK, m_hWnd);
    } else if (select_category_by_index(tree.GetRootItem(), category)) {
        // Called directly because selecting the category that is already current brings no change
        // notice to fill the list.
        fill_parts(category);
        const std::vector<cl_component_parts_data>& parts = component_data->parts_data;
        for (int row = 0; row < parts_list.GetItemCount(); ++row) {
            const DWORD_PTR record = parts_list.GetItemData(row);
            // Compares with the full number, so after a match on the shortened one there may be no
            // row to scroll to.
            if (record < parts.size() && parts[record].part_number == t) {
                parts_list.EnsureVisible(row, FALSE);
                break;
            }
        }
    }
    parts_list.Invalidate();
}

bool cl_skp_lib_select_dlg::select_category_by_index(HTREEITEM start, int category) {
    // Siblings are walked by the loop and children by the recursion, so a parent is tested before
    // its branch. A null start, as for a childless item, gives false.
    for (HTREEITEM item = start; item; item = tree.GetNextSiblingItem(item)) {
        if (tree_item_data(item) == category) {
            tree.SelectItem(item);
            return true;
        }
        if (select_category_by_index(tree.GetChildItem(item), category)) return true;
    }
    return false;
}

namespace {

void expand_all(CTreeCtrl& tree, HTREEITEM first) {
    // A null first item ends the recursion at childless items.
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        tree.Expand(item, TVE_EXPAND);
        expand_all(tree, tree.GetChildItem(item));
    }
}

}  // namespace

void cl_skp_lib_select_dlg::expand() {
    busy = true;
    if (HTREEITEM selected = tree.GetSelectedItem()) {
        tree.Expand(selected, TVE_EXPAND);
        expand_all(tree, tree.GetChildItem(selected));
        // Opening the branches can move the selected item out of view.
        tree.EnsureVisible(selected);
    } else {
        expand_all(tree, tree.GetRootItem());
    }
    busy = false;
}

void cl_skp_lib_select_dlg::collapse() {
    busy = true;
    // Closes the branches by building the tree anew. The root item is opened again, and so is the
    // way to the selected category.
    show_libtree();
    busy = false;
}

void cl_skp_lib_select_dlg::refresh_list_file() {
    if (do_message_box("Rebuild list of Components?", "Refresh List", MB_OKCANCEL, m_hWnd) != IDOK) return;
    busy = true;
    // The tree goes first, as its items hold indices into the data cleared next.
    tree.DeleteAllItems();
    component_data->tree_data.items.clear();
    component_data->parts_data.clear();
    fill_parts(-1);
    // Runs before fill_libtree_data_array, which refills the tree data emptied above.
    get_skp_files(true);
    part_number.Empty();
    description.Empty();
    UpdateData(FALSE);
    fill_libtree_data_array(component_data->tree_data);
    busy = false;
    // Shows the new data once it is complete and busy has been cleared.
    collapse();
}

void cl_skp_lib_select_dlg::web_search() {
    UpdateData(TRUE);
    // Trimming works on a copy, so the text in the search field stays as typed.
    CString text = search_text;
    text.Trim();
    if (text.IsEmpty()) {
        do_message_box("No Search Field entered.", "Search Error", MB_OK, m_hWnd);
        return;
    }
    CString address;
    address.Format(warehouse_search, text.c_str());
    address = get_application_data().replace_macros(address, true);
    // Tested after the macros are replaced, since they may change the start of the address; one
    // without a scheme gets the plain web scheme.
    if (address.Find("://") < 0) address = "http://" + address;
    current_shell_opener().open(address, nullptr);
}
