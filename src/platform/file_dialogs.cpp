/*
 * Runs modal dialogs, built from templates in memory, that let the user choose files to open or
 * save, or a folder. Each call keeps its state in an object on the stack and passes its address
 * through the dialog's init message into DWLP_USER, where the dialog procedure finds it for later
 * messages. The file picker writes its result into the caller's request only once every chosen
 * name has passed its checks. The folder browser reports each change of folder to the caller's
 * callback and returns a heap item that the caller turns into a path and then releases. Both share
 * the helpers that list folders and join paths.
 */
#include "platform/file_dialogs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box_window.h"

// Holds nothing but a path. SHBrowseForFolder returns one made with new, while the browser's
// callback gets a temporary one on the stack.
struct ITEMIDLIST {
    CString path;
};

namespace {

namespace fs = std::filesystem;

// Cleared at the start of each file picker run and set only when the caller's buffer is too small,
// so a plain cancel leaves 0.
DWORD last_picker_error = 0;

const DWORD dialog_style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
const DWORD child = WS_CHILD | WS_VISIBLE;
// LBS_NOTIFY is what makes the lists send the selection and double-click notices that both dialogs
// act on.
const DWORD list_style = child | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

// Paths as the pickers hold them: "\" read as "/", no trailing separator but at the root.
CString clean_path(CString path) {
    path.Replace("\\", "/");
    while (path.GetLength() > 1 && path.Right(1) == "/") path = path.Left(path.GetLength() - 1);
    return path;
}

bool is_folder(const CString& path) {
    // The error_code overload keeps an unreadable path from throwing; it just counts as no folder.
    std::error_code error;
    return !path.IsEmpty() && fs::is_directory(path.str(), error);
}

bool exists(const CString& path) {
    std::error_code error;
    return fs::exists(path.str(), error);
}

CString current_folder() {
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? CString(buffer) : CString("/");
}

// A name typed or listed in a folder, as a full path.
CString path_in(const CString& folder, CString name) {
    name.Replace("\\", "/");
    // A full path replaces the folder instead of being joined to it.
    if (name.Left(1) == "/") return clean_path(name);
    CString joined = folder == "/" ? "/" + name : folder + "/" + name;
    // Normalizing is what makes the ".." row work: "/home/a" and ".." join to "/home/a/..", which
    // becomes "/home/" and, cleaned, "/home". It works on the text alone, so going up from a
    // symbolic link leads to the folder that holds the link.
    return clean_path(fs::path(joined.str()).lexically_normal().string().c_str());
}

CString parent_of(const CString& path) {
    int slash = path.ReverseFind('/');
    // Both "/a" (slash at 0) and a path without a slash (-1) give the root.
    return slash <= 0 ? CString("/") : path.Left(slash);
}

CString name_of(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

// The entries of a folder that are folders (or files), without hidden ones, sorted
// without regard to letter case.
std::vector<CString> list_folder(const CString& folder, bool folders) {
    std::vector<CString> names;
    std::error_code error;
    // An unreadable folder gives an empty list, and an error midway ends the listing with the
    // names found so far; neither throws.
    for (fs::directory_iterator it(folder.str(), error), end; !error && it != end; it.increment(error)) {
        std::error_code entry_error;
        CString name = it->path().filename().string().c_str();
        // is_directory follows symbolic links, so a link to a folder is listed among the folders.
        // Whatever isn't a folder, a dangling link included, counts as a file.
        if (name.Left(1) == "." || it->is_directory(entry_error) != folders) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    return names;
}

CString list_text(HWND list, int index) {
    int length = int(SendMessage(list, LB_GETTEXTLEN, WPARAM(index)));
    // A bad index gives LB_ERR, which is negative and must not reach the size computation below.
    if (length < 0) return "";
    std::string text(size_t(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, WPARAM(index), LPARAM(&text[0]));
    return text.c_str();
}

void fill_list(HWND list, const std::vector<CString>& names) {
    SendMessage(list, LB_RESETCONTENT);
    for (const CString& name : names) SendMessage(list, LB_ADDSTRING, 0, LPARAM(name.c_str()));
}

// The ";"-separated wildcards of a pattern; "*.*" matches every name.
bool matches(const CString& name, const CString& pattern) {
    CString rest = pattern;
    while (!rest.IsEmpty()) {
        int end = rest.Find(';');
        CString one = end < 0 ? rest : rest.Left(end);
        rest = end < 0 ? CString() : rest.Mid(end + 1);
        one.Trim();
        // fnmatch would want a real dot for "*.*" and so leave out names such as "Makefile".
        if (one == "*.*") one = "*";
        // Letter case is ignored, and empty parts, as in "*.c;;*.h", match nothing.
        if (!one.IsEmpty() && fnmatch(one, name, FNM_CASEFOLD) == 0) return true;
    }
    return false;
}

// The names of the edit: one name, or several names in double quotes.
std::vector<CString> typed_names(const CString& text) {
    std::vector<CString> names;
    if (text.Find('"') < 0) {
        if (!text.IsEmpty()) names.push_back(text);
        return names;
    }
    // For "a.txt" "b.txt" with its quotes, at is 0 and end is 6, which gives a.txt; the search
    // from 7 then finds the next opening quote at 8. Text between the quoted names is dropped, and
    // a missing last quote takes the rest of the text.
    for (int at = text.Find('"'); at >= 0;) {
        int end = text.Find('"', at + 1);
        if (end < 0) end = text.GetLength();
        CString name = text.Mid(at + 1, end - at - 1);
        if (!name.IsEmpty()) names.push_back(name);
        at = end + 1 < text.GetLength() ? text.Find('"', end + 1) : -1;
    }
    return names;
}

// --- The file picker ---

struct file_picker {
    file_picker(OPENFILENAME* request_, bool save_) : request(request_), save(save_) {}
    // Belongs to the caller and is both input and output: accept() writes the path, the filter
    // index and the read-only flag back.
    OPENFILENAME* request;
    bool save;
    // The folder on display, to which relative names are joined.
    CString folder;
    std::vector<std::pair<CString, CString>> filters;  // description, pattern
    // Null until init() runs; the methods that touch controls depend on it.
    HWND window = nullptr;

    bool flag(DWORD f) const { return (request->Flags & f) != 0; }
    CString title() const {
        return request->lpstrTitle && *request->lpstrTitle ? request->lpstrTitle : (save ? "Save As" : "Open");
    }
    int ask(const CString& text, UINT flags) const { return MessageBox(window, text, title(), flags); }
    CString pattern() const {
        int index = int(SendDlgItemMessage(window, IDC_PICKER_TYPES, CB_GETCURSEL, 0, 0));
        // Falls back to "*" when the caller gave no filters, as the combo box then has no
        // selection and CB_GETCURSEL returns -1.
        return index >= 0 && size_t(index) < filters.size() ? filters[size_t(index)].second : CString("*");
    }

    void show_folder(const CString& path) {
        // The folder has to be set first, since show_files() at the end reads it.
        folder = path;
        SetDlgItemText(window, IDC_PICKER_FOLDER, folder);
        std::vector<CString> folders = list_folder(folder, true);
        if (folder != "/") folders.insert(folders.begin(), "..");
        fill_list(GetDlgItem(window, IDC_PICKER_FOLDERS), folders);
        show_files();
    }
    void show_files() {
        std::vector<CString> files;
        CString wanted = pattern();
        for (const CString& name : list_folder(folder, false))
            if (matches(name, wanted)) files.push_back(name);
        fill_list(GetDlgItem(window, IDC_PICKER_FILES), files);
    }
    // The chosen files go into the name edit, quoted when there are several.
    void take_file_selection() {
        HWND list = GetDlgItem(window, IDC_PICKER_FILES);
        std::vector<CString> names;
        for (int i = 0, n = int(SendMessage(list, LB_GETCOUNT)); i < n; ++i) {
            // An extended-selection list is asked row by row, a single-selection list for its one
            // current row. The flag tested here is the one that chose the list's style in
            // run_file_picker().
            bool selected = flag(OFN_ALLOWMULTISELECT) ? SendMessage(list, LB_GETSEL, WPARAM(i)) > 0
                                                       : SendMessage(list, LB_GETCURSEL) == i;
            if (selected) names.push_back(list_text(list, i));
        }
        // A single name stays unquoted even with spaces in it, because typed_names() takes text
        // without quotes as one name. With nothing selected the edit is cleared.
        CString text = names.size() == 1 ? names[0] : CString();
        if (names.size() > 1)
            for (const CString& name : names) text += (text.IsEmpty() ? "\"" : " \"") + name + "\"";
        SetDlgItemText(window, IDC_PICKER_NAME, text);
    }
    void enter_chosen_folder() {
        HWND list = GetDlgItem(window, IDC_PICKER_FOLDERS);
        int index = int(SendMessage(list, LB_GETCURSEL));
        if (index >= 0) show_folder(path_in(folder, list_text(list, index)));
    }

    // The path of one typed name, with the default extension when it has none.
    CString full_path(const CString& name) const {
        CString path = path_in(folder, name);
        CString extension = request->lpstrDefExt ? request->lpstrDefExt : "";
        while (extension.Left(1) == ".") extension = extension.Mid(1);
        // Any dot in the name counts as an extension: with "txt", "notes" becomes "notes.txt" but
        // "v1.2" stays as it is.
        if (!extension.IsEmpty() && name_of(path).Find('.') < 0) path += "." + extension;
        return path;
    }
    // Tells the user why a path is refused; accept() then returns without ending the dialog, so
    // the name can be corrected. The parent folder must exist whatever the flags say.
    bool acceptable(const CString& path) const {
        if (!is_folder(parent_of(path))) {
            ask(path + "\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (flag(OFN_FILEMUSTEXIST) && !exists(path)) {
            ask(path + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (flag(OFN_OVERWRITEPROMPT) && exists(path))
            return ask(path + " already exists.\nDo you want to replace it?",
                       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
        return true;
    }
    // OK: a folder is entered; files that pass the checks end the picker.
    void accept() {
        char typed[4096] = {};
        GetDlgItemText(window, IDC_PICKER_NAME, typed, sizeof(typed));
        CString text = typed;
        text.Trim();
        std::vector<CString> names = typed_names(text);
        // With no name typed, OK opens the folder highlighted in the list, if there is one.
        if (names.empty()) return enter_chosen_folder();
        // Checked before the default extension is added, so that typing "src" enters that folder
        // instead of naming "src.txt".
        if (names.size() == 1 && is_folder(path_in(folder, names[0]))) {
            SetDlgItemText(window, IDC_PICKER_NAME, "");
            return show_folder(path_in(folder, names[0]));
        }
        if (names.size() > 1 && !flag(OFN_ALLOWMULTISELECT)) names.resize(1);
        // Gathered here first, so that a refusal of a later name leaves the caller's buffer
        // untouched.
        std::string chosen;
        for (const CString& name : names) {
            CString path = full_path(name);
            if (!acceptable(path)) return;
            if (names.size() == 1)
                chosen = path.str();
            else
                chosen += (chosen.empty() ? folder.str() + '\0' : std::string()) + name_of(path).str() + '\0';
        }
        // One path ends with its NUL, several names with a second one: nothing of the
        // initial name stays behind a shorter choice.
        chosen += '\0';
        if (names.size() == 1) chosen.pop_back();
        // Counts the NUL that c_str() adds: "/d/a" alone needs 5 bytes, while folder "/d" with the
        // names "a" and "b" needs 9.
        size_t needed = chosen.size() + 1;
        // Ends like a cancel, with the request unchanged; CommDlgExtendedError() tells the two
        // apart.
        if (needed > request->nMaxFile) {
            last_picker_error = FNERR_BUFFERTOOSMALL;
            EndDialog(window, IDCANCEL);
            return;
        }
        // memcpy, because a choice of several names has NULs inside, where a string copy would
        // stop.
        memcpy(request->lpstrFile, chosen.c_str(), needed);
        // The caller's index starts at 1. Without filters the -1 of an empty combo box turns into
        // 0.
        request->nFilterIndex = DWORD(SendDlgItemMessage(window, IDC_PICKER_TYPES, CB_GETCURSEL, 0, 0) + 1);
        bool read_only = IsDlgButtonChecked(window, IDC_PICKER_READ_ONLY) == BST_CHECKED;
        request->Flags = read_only ? request->Flags | OFN_READONLY : request->Flags & ~DWORD(OFN_READONLY);
        EndDialog(window, IDOK);
    }

    void init(HWND dialog) {
        window = dialog;
        // The types are filled and one is selected before show_folder() below, because the file
        // list is filtered by the current type.
        for (const auto& filter : filters)
            SendDlgItemMessage(window, IDC_PICKER_TYPES, CB_ADDSTRING, 0, LPARAM(filter.first.c_str()));
        // Turns the caller's index, which starts at 1, into a list index; 0 or one past the end
        // selects the first filter.
        DWORD index = request->nFilterIndex ? request->nFilterIndex - 1 : 0;
        SendDlgItemMessage(window, IDC_PICKER_TYPES, CB_SETCURSEL, index < filters.size() ? index : 0, 0);
        CString start = request->lpstrInitialDir ? clean_path(request->lpstrInitialDir) : CString();
        CString name = request->lpstrFile ? CString(request->lpstrFile) : CString();
        // An initial name that holds a path decides the starting folder: "/tmp/a.txt" opens "/tmp"
        // with "a.txt" in the edit. A relative one is taken from the initial folder if that
        // exists, else from the current folder.
        if (name.Find('/') >= 0 || name.Find('\\') >= 0) {
            CString path = path_in(is_folder(start) ? start : current_folder(), name);
            start = parent_of(path);
            name = name_of(path);
        }
        show_folder(is_folder(start) ? start : current_folder());
        SetDlgItemText(window, IDC_PICKER_NAME, name);
        SetFocus(GetDlgItem(window, IDC_PICKER_NAME));
    }

    // Returns TRUE for what it handled. Cancel is taken whatever the notification code, while OK
    // needs a real click code.
    BOOL command(int id, UINT code) {
        if (id == IDC_PICKER_FOLDERS && code == LBN_DBLCLK)
            enter_chosen_folder();
        else if (id == IDC_PICKER_FILES && code == LBN_SELCHANGE)
            take_file_selection();
        else if (id == IDC_PICKER_FILES && code == LBN_DBLCLK)
            accept();
        else if (id == IDC_PICKER_TYPES && code == CBN_SELCHANGE)
            show_files();
        else if (id == IDOK && code == BN_CLICKED)
            accept();
        else if (id == IDCANCEL)
            EndDialog(window, IDCANCEL);
        else
            return FALSE;
        return TRUE;
    }
};

INT_PTR file_picker_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer.
    auto* picker = reinterpret_cast<file_picker*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lparam);
        reinterpret_cast<file_picker*>(lparam)->init(dialog);
        // FALSE keeps the focus that init() put on the name edit; TRUE would let the dialog move
        // it to its first tab stop.
        return FALSE;
    }
    if (message == WM_COMMAND && picker) return picker->command(LOWORD(wparam), HIWORD(wparam));
    return FALSE;
}

// Reads pairs of NUL-terminated strings up to an empty one: "Text\0*.txt\0\0" gives one pair,
// "Text" and "*.txt". A null filter gives none.
std::vector<std::pair<CString, CString>> read_filters(const char* filter) {
    std::vector<std::pair<CString, CString>> filters;
    while (filter && *filter) {
        CString description = filter;
        filter += strlen(filter) + 1;
        CString pattern = filter;
        filters.emplace_back(description, pattern);
        // A description without a pattern leaves the pointer on the closing NUL, and stepping on
        // would read past the list.
        if (!*filter) break;
        filter += strlen(filter) + 1;
    }
    return filters;
}

BOOL run_file_picker(OPENFILENAME* request, bool save) {
    last_picker_error = 0;
    // The result is written in place, so a request without a buffer is refused before any window
    // opens.
    if (!request || !request->lpstrFile || request->nMaxFile == 0) return FALSE;
    file_picker picker(request, save);
    picker.filters = read_filters(request->lpstrFilter);
    dialog_template t(dialog_style, 0, 0, 0, 280, 192, picker.title(), 8, "MS Shell Dlg");
    // Labels share the id 0xFFFF, as nothing addresses them later.
    t.add_item(child, 0, 7, 7, 38, 8, 0xFFFF, "Static", "Look in:");
    t.add_item(child | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 47, 7, 226, 8, IDC_PICKER_FOLDER, "Static", "");
    t.add_item(child, 0, 7, 20, 100, 8, 0xFFFF, "Static", "Folders:");
    t.add_item(list_style, 0, 7, 30, 100, 102, IDC_PICKER_FOLDERS, "ListBox", "");
    t.add_item(child, 0, 112, 20, 100, 8, 0xFFFF, "Static", "Files:");
    DWORD files_style = list_style | (picker.flag(OFN_ALLOWMULTISELECT) ? DWORD(LBS_EXTENDEDSEL) : 0);
    t.add_item(files_style, 0, 112, 30, 161, 102, IDC_PICKER_FILES, "ListBox", "");
    t.add_item(child, 0, 7, 140, 46, 8, 0xFFFF, "Static", "File &name:");
    t.add_item(child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 55, 138, 160, 12, IDC_PICKER_NAME, "Edit", "");
    t.add_item(child, 0, 7, 157, 46, 8, 0xFFFF, "Static", "Files of &type:");
    t.add_item(child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 55, 155, 160, 80, IDC_PICKER_TYPES, "ComboBox",
               "");
    t.add_item(child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 223, 137, 50, 14, IDOK, "Button", save ? "&Save" : "&Open");
    t.add_item(child | WS_TABSTOP | BS_PUSHBUTTON, 0, 223, 154, 50, 14, IDCANCEL, "Button", "Cancel");
    if (!picker.flag(OFN_HIDEREADONLY))
        t.add_item(child | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 55, 173, 100, 10, IDC_PICKER_READ_ONLY, "Button",
                   "Open as &read-only");
    if (picker.flag(OFN_SHOWHELP))
        t.add_item(child | WS_TABSTOP | BS_PUSHBUTTON, 0, 223, 171, 50, 14, IDC_PICKER_HELP, "Button", "&Help");
    // The call is modal, so the picker on this stack frame outlives the dialog that points to it.
    // A cancel or a dialog that failed to open gives FALSE.
    return DialogBoxIndirectParam(nullptr, t.data(), request->hwndOwner, file_picker_proc, LPARAM(&picker)) == IDOK;
}

// --- The folder browser ---

struct folder_browser {
    explicit folder_browser(BROWSEINFO* info_) : info(info_) {}
    BROWSEINFO* info;
    CString selection;
    HWND window = nullptr;

    bool flag(UINT f) const { return (info->ulFlags & f) != 0; }
    // The callback gets the dialog's window and may send BFFM_ messages back to it, so handle()
    // and select() can run again inside this call.
    void notify(UINT notice, LPARAM item) {
        if (info->lpfn) info->lpfn(window, notice, item, info->lParam);
    }
    void select(const CString& path) {
        // The new folder is stored and shown before the callback hears of it, so whatever the
        // callback changes in the dialog isn't overwritten here.
        selection = path;
        std::vector<CString> folders = list_folder(selection, true);
        if (selection != "/") folders.insert(folders.begin(), "..");
        fill_list(GetDlgItem(window, IDC_BROWSER_FOLDERS), folders);
        SetDlgItemText(window, IDC_BROWSER_PATH, selection);
        // Lives only until the callback returns; a callback that needs the path later has to copy
        // it.
        ITEMIDLIST item{selection};
        notify(BFFM_SELCHANGED, LPARAM(&item));
    }
    void accept() {
        char typed[4096] = {};
        GetDlgItemText(window, IDC_BROWSER_PATH, typed, sizeof(typed));
        CString text = typed;
        text.Trim();
        // Without BIF_EDITBOX the edit is read-only and the selection stands as it is. Typed text
        // may be a full path or relative to the selection, and a missing folder keeps the dialog
        // open.
        if (flag(BIF_EDITBOX) && !text.IsEmpty()) {
            CString path = path_in(selection, text);
            if (!is_folder(path)) {
                MessageBox(window, path + "\nThe folder does not exist.", get_window_text(window),
                           MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            selection = path;
        }
        EndDialog(window, IDOK);
    }
    void init(HWND dialog) {
        window = dialog;
        // The callback therefore gets a BFFM_SELCHANGED before BFFM_INITIALIZED; on the latter it
        // can pick another starting folder.
        select(current_folder());
        notify(BFFM_INITIALIZED, 0);
    }
    INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam) {
        switch (message) {
            case BFFM_SETSELECTION: {
                // wparam tells what lparam points to: non-zero for path text, zero for an item
                // list.
                CString path = wparam ? clean_path(reinterpret_cast<const char*>(lparam))
                                      : reinterpret_cast<ITEMIDLIST*>(lparam)->path;
                // A path that isn't a folder leaves the selection alone, though the message still
                // counts as handled.
                if (is_folder(path)) select(path);
                return TRUE;
            }
            case BFFM_ENABLEOK: EnableWindow(GetDlgItem(window, IDOK), BOOL(lparam)); return TRUE;
            case BFFM_SETSTATUSTEXT:
                SetDlgItemText(window, IDC_BROWSER_STATUS, reinterpret_cast<const char*>(lparam));
                return TRUE;
            // Only commands go on below the switch.
            case WM_COMMAND: break;
            default: return FALSE;
        }
        int id = LOWORD(wparam);
        UINT code = HIWORD(wparam);
        HWND list = GetDlgItem(window, IDC_BROWSER_FOLDERS);
        // One click is enough to enter a folder here, while the file picker waits for a double
        // click.
        if (id == IDC_BROWSER_FOLDERS && code == LBN_SELCHANGE) {
            int index = int(SendMessage(list, LB_GETCURSEL));
            if (index >= 0) select(path_in(selection, list_text(list, index)));
        } else if (id == IDOK && code == BN_CLICKED) {
            accept();
        } else if (id == IDCANCEL) {
            EndDialog(window, IDCANCEL);
        } else {
            return FALSE;
        }
        return TRUE;
    }
};

INT_PTR folder_browser_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* browser = reinterpret_cast<folder_browser*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lparam);
        reinterpret_cast<folder_browser*>(lparam)->init(dialog);
        // TRUE leaves the first focus to the dialog, as init() sets none.
        return TRUE;
    }
    return browser ? browser->handle(message, wparam, lparam) : FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* request) { return run_file_picker(request, false); }

BOOL GetSaveFileName(OPENFILENAME* request) { return run_file_picker(request, true); }

DWORD CommDlgExtendedError() { return last_picker_error; }

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info) {
    if (!info) return nullptr;
    folder_browser browser(info);
    dialog_template t(dialog_style, 0, 0, 0, 220, 200, "Browse For Folder", 8, "MS Shell Dlg");
    t.add_item(child | SS_NOPREFIX, 0, 7, 7, 206, 18, 0xFFFF, "Static", info->lpszTitle ? info->lpszTitle : "");
    if (browser.flag(BIF_STATUSTEXT))
        t.add_item(child | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 7, 27, 206, 8, IDC_BROWSER_STATUS, "Static", "");
    t.add_item(list_style, 0, 7, 38, 206, 112, IDC_BROWSER_FOLDERS, "ListBox", "");
    // Without BIF_EDITBOX the path is only shown: it can't be edited, and the Tab key passes it
    // by.
    DWORD path_style = child | WS_BORDER | ES_AUTOHSCROLL | (browser.flag(BIF_EDITBOX) ? DWORD(WS_TABSTOP) : 0);
    if (!browser.flag(BIF_EDITBOX)) path_style |= ES_READONLY;
    t.add_item(child, 0, 7, 158, 30, 8, 0xFFFF, "Static", "Folder:");
    t.add_item(path_style, 0, 39, 156, 174, 12, IDC_BROWSER_PATH, "Edit", "");
    t.add_item(child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 107, 179, 50, 14, IDOK, "Button", "OK");
    t.add_item(child | WS_TABSTOP | BS_PUSHBUTTON, 0, 163, 179, 50, 14, IDCANCEL, "Button", "Cancel");
    INT_PTR result = DialogBoxIndirectParam(nullptr, t.data(), info->hwndOwner, folder_browser_proc, LPARAM(&browser));
    // Null means cancelled or not opened; no item is allocated then.
    if (result != IDOK) return nullptr;
    if (info->pszDisplayName) {
        // The root has no last part, so name_of() would give an empty name.
        CString name = browser.selection == "/" ? CString("/") : name_of(browser.selection);
        strncpy(info->pszDisplayName, name, MAX_PATH - 1);
        // strncpy writes no NUL when the name fills the limit. The caller's buffer must hold
        // MAX_PATH characters.
        info->pszDisplayName[MAX_PATH - 1] = '\0';
    }
    // Ownership passes to the caller, who releases the item with CoTaskMemFree().
    return new ITEMIDLIST{browser.selection};
}

BOOL SHGetPathFromIDList(LPITEMIDLIST item, char* path) {
    // A path of exactly MAX_PATH characters is refused too, since its NUL would no longer fit in a
    // buffer of that size.
    if (!item || !path || item->path.IsEmpty() || item->path.GetLength() >= MAX_PATH) return FALSE;
    strcpy(path, item->path);
    return TRUE;
}

// Takes only items returned by SHBrowseForFolder(), or null: the cast makes delete run the
// destructor of the path inside, which would be wrong for any other memory.
void CoTaskMemFree(void* memory) { delete static_cast<ITEMIDLIST*>(memory); }
