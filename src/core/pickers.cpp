/*
 * Lets the user pick a file or a folder with the Windows dialogs and hands back the chosen path.
 * For a file, the initial path is split into folder and name, the mode text becomes a filter list
 * and a default extension, and the kind becomes dialog flags; together they fill one request,
 * which goes to the open or the save dialog. For a folder, the shell's browser runs with a
 * callback that sets the starting selection and enables the OK button. The caller's result is
 * written only when a path was chosen.
 */
#include "core/pickers.h"

#include <string>
#include <vector>

#include "core/folders.h"
#include "core/trace.h"
#include "core/windows.h"
#include "dialog/dialog_table.h"

namespace {

// The folder and the title are held in 260 characters, the file buffer in 1040.
const int folder_size = 260;
const int title_size = 260;
const int file_buffer_size = 1040;

// One row of the mode table. The name must match the caller's mode exactly; each filter pairs the
// text shown in the list with its patterns. The first pair is the preselected one, since the
// request asks for filter 1.
struct picker_mode {
    const char* name;
    const char* default_extension;  // nullptr: none
    std::vector<std::pair<const char*, const char*>> filters;
};

// Built on the first call and shared afterwards. A mode without a row still works: filter_for_mode
// then takes its name as a file extension.
const std::vector<picker_mode>& picker_modes() {
    static const std::vector<picker_mode> modes = {
        {"txt",
         "txt",
         {{"Text or kWo Image Files (*.txt,*.kWoImage)", "*.txt;*.kWoImage"},
          {"Text Files (*.txt)", "*.txt"},
          {"kWo Image Files (*.kWoImage)", "*.kWoImage"}}},
        {"image",
         "jpg",
         {{"Image Files (*.jpg,*.png,*.bmp)", "*.jpg;*.jpeg;*.bmp;*.png"},
          {"JPEG Files (*.jpg)", "*.jpg;*.jpeg"},
          {"Bitmap Files (*.bmp)", "*.bmp"},
          {"PNG Files (*.png)", "*.png"}}},
        {"imagehdri",
         "jpg",
         {{"Image Files (*.jpg,*.png,*.bmp, *.hdr)", "*.jpg;*.jpeg;*.bmp;*.png;*.hdr"},
          {"JPEG Files (*.jpg)", "*.jpg;*.jpeg"},
          {"Bitmap Files (*.bmp)", "*.bmp"},
          {"PNG Files (*.png)", "*.png"},
          {"HDRi Files (*.hdr)", "*.hdr"},
          {"All files (*.*)", "*.*"}}},
        {"drawing", ".dr", {{"OBLEX Drawings (*.dr)", "*.dr"}}},
        {"text",
         "txt",
         {{"Text Files (*.txt,*.rtf)", "*.txt;*.rtf;"},
          {"TXT Files (*.txt)", "*.txt"},
          {"Rich Text Format (*.rtf)", "*.rtf"}}},
        {"insert",
         "jpg",
         {{"All Insertable Files", "*.jpg;*.jpeg;*.bmp;*.png;*.dr"},
          {"JPEG Files (*.jpg)", "*.jpg;*.jpeg"},
          {"Bitmap Files (*.bmp)", "*.bmp"},
          {"PNG Files (*.png)", "*.png"},
          {"OBLEX Drawings (*.dr)", "*.dr"}}},
        {"image_tsimage",
         "jpg",
         {{"Image Files (*.jpg,*.png,*.bmp,*.kWoImage)", "*.jpg;*.bmp;*.png;*.kWoImage"},
          {"JPEG Files (*.jpg)", "*.jpg"},
          {"Bitmap Files (*.bmp)", "*.bmp"},
          {"PNG Files (*.png)", "*.png"},
          {"kWoImage Files (*.kWoImage)", "*.kWoImage"}}},
        {"save_zezizevid_images",
         nullptr,
         {{"Image Files (*.jpg,*.png,*.bmp)", "*.jpg;*.bmp;*.png"},
          {"JPEG Files (*.jpg)", "*.jpg"},
          {"Bitmap Files (*.bmp)", "*.bmp"},
          {"PNG Files (*.png)", "*.png"},
          {"HDRi Files (*.hdr)", "*.hdr"},
          {"EXR Files (*.exr)", "*.exr"}}},
        {"save_render_kwo_images",
         nullptr,
         {{"Image Files (*.jpg,*.png,*.bmp,*.kWoImage)", "*.jpg;*.bmp;*.png;*.kWoImage"},
          {"JPEG Files (*.jpg)", "*.jpg"},
          {"Bitmap Files (*.bmp)", "*.bmp"},
          {"PNG Files (*.png)", "*.png"},
          {"kWoImage Files (*.kWoImage)", "*.kWoImage"},
          {"HDRi Files (*.hdr)", "*.hdr"},
          {"EXR Files (*.exr)", "*.exr"}}},
        {"animation",
         "avi",
         {{"AVI Files (*.avi)", "*avi"},
          {"JPEG Image Files (XXXXX.jpg)", "*.jpg"},
          {"PNG Image Files (XXXXX.png)", "*.png"},
          {"Windows Bitmap Files (XXXXX.bmp)", "*.bmp"}}},
        {"tsmaterial_or_jpeg",
         "tsmaterial",
         {{"TsMaterial or JPEG Files (*.tsmaterial,*.jpg)", "*tsmaterial;*.jpg"},
          {"TsMaterial Files (*.tsmaterial)", "*.tsmaterial"},
          {"JPEG Image Files (XXXXX.jpg)", "*.jpg"}}},
        {"room", ".jpg", {{"Room Files (*.jpg)", "*.jpg"}, {"Room Files", "*.jpg"}}},
    };
    return modes;
}

// The picker's filter list (pairs of NUL-ended texts, a second NUL at the end) and
// default extension for the mode.
std::string filter_for_mode(CString mode, CString& default_extension) {
    // This alias has no row of its own, so it must be renamed before the lookup, or it would be
    // taken as an extension.
    if (mode == "txt_or_kwo_image") mode = "txt";
    if (mode == "txt" || mode == "image" || mode == "imagehdri")
        TRACE(TRACE_INFO, "browse for file mode: %s", mode.c_str());
    std::string filter;
    for (const picker_mode& known : picker_modes()) {
        if (mode != known.name) continue;
        // A null extension becomes an empty text, so the request later gets a valid pointer.
        default_extension = known.default_extension ? known.default_extension : "";
        // The NULs are appended as single characters, because a C string would end at them. Each
        // pair becomes text, NUL, pattern, NUL; the NUL added at the return closes the list.
        for (const auto& entry : known.filters) filter += std::string(entry.first) + '\0' + entry.second + '\0';
        return filter + '\0';
    }
    // An unlisted mode is itself the extension: "dxf" gives the default extension "dxf" and the
    // pair "DXF Files (*.dxf)" and "*.dxf".
    default_extension = mode;
    CString upper = mode;
    upper.MakeUpper();
    // The carets hold the places of the NULs, which would end the format text early; they are
    // swapped once formatting is done.
    CString entry = format_text("%s Files (*.%s)^*.%s^", upper.c_str(), mode.c_str(), mode.c_str());
    entry.Replace('^', '\0');
    return entry.str() + '\0';
}

DWORD options_for_kind(int kind) {
    switch (kind) {
        case PICK_OPEN_EXISTING: return OFN_SHOWHELP | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
        case PICK_OPEN: return OFN_SHOWHELP;
        case PICK_SAVE_ASK_OVERWRITE: return OFN_SHOWHELP | OFN_OVERWRITEPROMPT;
        case PICK_SAVE: return OFN_SHOWHELP;
        // PICK_OPEN_SEVERAL lands here, as does any unknown kind. OFN_EXPLORER makes a multiple
        // selection come back separated by NULs.
        default: return OFN_SHOWHELP | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_LONGNAMES;
    }
}

bool ends_in_separator(const CString& path) { return path.Right(1) == "\\" || path.Right(1) == "/"; }

// The initial folder (ending in the separator) and file name of an initial path; false
// when either does not fit its buffer.
bool split_initial_path(const char* initial_path, CString& folder, CString& file_name) {
    CString path = initial_path;
    if (ends_in_separator(path)) {
        folder = path;
        file_name.Empty();
    } else {
        file_name = get_file_name_from_path(path);
        // The folder is what remains once the name is cut from the end: "C:/pics/a.jpg" has 13
        // characters and "a.jpg" has 5, so the left 8, "C:/pics/", are kept. A bare file name
        // leaves the folder empty.
        folder = path.Left(path.GetLength() - file_name.GetLength());
        if (!folder.IsEmpty() && !ends_in_separator(folder)) folder += "/";
    }
    folder = find_path_any_case(folder);
    // Strictly less, so that a NUL still fits: at most 259 characters for the folder and 1039 for
    // the name. The folder is measured as find_path_any_case returned it, since that is the text
    // the dialog gets.
    return folder.GetLength() < folder_size && file_name.GetLength() < file_buffer_size;
}

// The shell calls this while the folder browser is open; data is the lParam of the BROWSEINFO,
// here a pointer to the starting folder's text.
int cb_browse_for_folder(HWND browser, UINT notice, LPARAM item, LPARAM data) {
    if (notice == BFFM_INITIALIZED) {
        CString folder = reinterpret_cast<const char*>(data);
        if (folder.IsEmpty()) folder = get_user_folder();
        if (folder.IsEmpty()) folder = "\\";
        folder = find_path_any_case(folder);
        // TRUE says that the last argument is a path text; with FALSE it would be read as an item
        // list.
        SendMessage(browser, BFFM_SETSELECTION, TRUE, LPARAM(folder.c_str()));
    } else if (notice == BFFM_SELCHANGED) {
        char path[MAX_PATH] = {};
        // Virtual folders have no file system path, so the call fails for them and OK is disabled.
        BOOL has_path = SHGetPathFromIDList(reinterpret_cast<LPITEMIDLIST>(item), path);
        SendMessage(browser, BFFM_ENABLEOK, 0, has_path);
        SendMessage(browser, BFFM_SETSTATUSTEXT, 0, LPARAM(path));
    }
    return 0;
}

}  // namespace

// The bracket lives until the function returns, so it spans the whole time the modal dialog is
// open.
BOOL run_open_file_dialog(OPENFILENAME& request) {
    modal_bracket bracket("GetOpenFileName");
    return GetOpenFileName(&request);
}

BOOL run_save_file_dialog(OPENFILENAME& request) {
    modal_bracket bracket("GetSaveFileName");
    return GetSaveFileName(&request);
}

bool browse_for_file(CWnd* owner, const char* title, const char* initial_path, CString& result, const char* mode,
                     int kind) {
    if (!owner) owner = get_app_window();
    CString folder, file_name;
    if (!split_initial_path(initial_path, folder, file_name)) {
        TRACE(TRACE_ERROR, "BROWSE FOR FILE error getting original_file_name");
        return false;
    }
    CString default_extension;
    std::string filter = filter_for_mode(mode, default_extension);
    CString title_text = CString(title).Left(title_size - 1);
    std::vector<char> file_buffer(file_buffer_size, '\0');
    // The name is copied to at most one byte short of the zero-filled buffer, so it ends in a NUL.
    // The dialog writes the chosen path into this same buffer.
    file_name.str().copy(file_buffer.data(), file_buffer.size() - 1);

    // The request holds bare pointers into filter, folder, title_text, default_extension and
    // file_buffer, so these locals must stay alive and unchanged until the dialog returns.
    OPENFILENAME request;
    request.hwndOwner = owner ? owner->m_hWnd : nullptr;
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = file_buffer.data();
    request.nMaxFile = DWORD(file_buffer.size());
    request.lpstrInitialDir = folder.c_str();
    request.lpstrTitle = title_text.c_str();
    request.lpstrDefExt = default_extension.c_str();
    request.Flags = options_for_kind(kind);
    bool save = kind == PICK_SAVE_ASK_OVERWRITE || kind == PICK_SAVE;
    if (save ? run_save_file_dialog(request) : run_open_file_dialog(request)) {
        // Copying stops at the first NUL. When several files are chosen the buffer holds the
        // folder, then the names, so only the folder arrives; a single choice arrives as a full
        // path.
        result = file_buffer.data();
        return true;
    }
    // Zero means that the user cancelled, which is not an error and leaves no trace.
    if (CommDlgExtendedError() != 0) TRACE(TRACE_ERROR, "BROWSE FOR FILE error getting new_file_name");
    return false;
}

bool browse_for_folder(CWnd* owner, const char* title, const char* initial_folder, CString& result) {
    CString start = initial_folder;
    BROWSEINFO info;
    info.hwndOwner = owner ? owner->m_hWnd : nullptr;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    info.lpfn = cb_browse_for_folder;
    // The callback reads this text while the browser runs, so start must outlive the call.
    info.lParam = LPARAM(start.c_str());
    modal_bracket bracket("SHBrowseForFolder");
    LPITEMIDLIST item = SHBrowseForFolder(&info);
    if (!item) return false;
    char path[MAX_PATH] = {};
    bool chosen = SHGetPathFromIDList(item, path);
    if (chosen) result = path;
    // The shell allocates the item list and leaves it to the caller, so it is freed whether or not
    // it gave a path.
    CoTaskMemFree(item);
    return chosen;
}
