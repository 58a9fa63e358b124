// The platform's file pickers and folder browser: small modal dialogs on the window
// model. The file picker has the current folder, a list of its sub-folders, a list of
// its files that match the chosen filter, a name edit, the filter list, OK and Cancel;
// the folder browser a list of the selected folder's sub-folders, a path edit, OK and
// Cancel. Records, flags and notices keep their Windows names and values.
#pragma once

#include "platform/window.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

enum : DWORD {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_SHOWHELP = 0x10,
    OFN_ALLOWMULTISELECT = 0x200,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_EXPLORER = 0x80000,
    OFN_LONGNAMES = 0x200000,
};
enum : DWORD { FNERR_BUFFERTOOSMALL = 0x3003 };

struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    // Description and pattern pairs, each text ended by a NUL and the list by a second
    // NUL; a pattern holds one or more wildcards separated by ";".
    const char* lpstrFilter = nullptr;
    DWORD nFilterIndex = 1;  // counted from 1; the chosen filter on return
    // In: the initial file name. Out: the chosen path; with several files chosen, the
    // folder and then each name, every text ended by a NUL and the list by a second NUL.
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    // Added to a typed name that has no extension of its own.
    const char* lpstrDefExt = nullptr;
};

// TRUE when the user chose; FALSE on cancel or failure (CommDlgExtendedError tells).
BOOL GetOpenFileName(OPENFILENAME* request);
BOOL GetSaveFileName(OPENFILENAME* request);
// 0 after a cancel; FNERR_BUFFERTOOSMALL when the choice did not fit the file buffer.
DWORD CommDlgExtendedError();

// Controls of the file picker.
enum : int {
    IDC_PICKER_HELP = 1038,
    IDC_PICKER_READ_ONLY = 1040,
    IDC_PICKER_FOLDER = 1091,
    IDC_PICKER_FOLDERS = 1120,
    IDC_PICKER_FILES = 1121,
    IDC_PICKER_TYPES = 1136,
    IDC_PICKER_NAME = 1152,
};

// The folder browser.
enum : UINT { BIF_RETURNONLYFSDIRS = 0x1, BIF_STATUSTEXT = 0x4, BIF_EDITBOX = 0x10, BIF_NEWDIALOGSTYLE = 0x40 };
// Notices to the callback, and the messages it may send to the browser window.
enum : UINT {
    BFFM_INITIALIZED = 1,
    BFFM_SELCHANGED = 2,
    BFFM_SETSTATUSTEXT = WM_USER + 100,
    BFFM_ENABLEOK = WM_USER + 101,
    BFFM_SETSELECTION = WM_USER + 102,
};
// Controls of the folder browser.
enum : int { IDC_BROWSER_STATUS = 14, IDC_BROWSER_FOLDERS = 15, IDC_BROWSER_PATH = 16 };

// An item of the browser: here always a file-system folder.
struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef int (*BFFCALLBACK)(HWND browser, UINT notice, LPARAM item_or_zero, LPARAM data);

struct BROWSEINFO {
    HWND hwndOwner = nullptr;
    LPITEMIDLIST pidlRoot = nullptr;
    char* pszDisplayName = nullptr;  // MAX_PATH characters: the chosen folder's own name
    const char* lpszTitle = nullptr;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
};

// The chosen item (free it with CoTaskMemFree), or nullptr on cancel.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* info);
// The item's folder into a buffer of MAX_PATH characters; FALSE when it has none or
// it does not fit.
BOOL SHGetPathFromIDList(LPITEMIDLIST item, char* path);
// Frees an item that SHBrowseForFolder returned.
void CoTaskMemFree(void* memory);
