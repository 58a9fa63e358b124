// Menus: pop-up menus of string entries and separators, and every window's own system
// menu (its standard entries and whatever the window appends). Menus are data only:
// nothing draws them; choosing an entry sends its command to the window (input_script.h).
#pragma once

#include "platform/cstring.h"
#include "platform/win_messages.h"

enum : UINT { MF_STRING = 0x0, MF_BYCOMMAND = 0x0, MF_BYPOSITION = 0x400, MF_SEPARATOR = 0x800 };

HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// Appends a string entry with its command identifier, or a separator (MF_SEPARATOR, whose
// identifier and text are not used).
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
// -1 when there is no such menu.
int GetMenuItemCount(HMENU menu);
// The command identifier of the entry at the position (0 for a separator), UINT(-1) when
// there is no such entry.
UINT GetMenuItemID(HMENU menu, int position);
// Copies the text of the entry found by command (MF_BYCOMMAND) or position (MF_BYPOSITION)
// and answers its length; without a buffer only the length; 0 when there is no such entry.
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);

// The window's own system menu, made on first request for a window with WS_SYSMENU, with
// the standard entries Restore, Move, Size, Minimize, Maximize, a separator and Close;
// nullptr for other windows. Reverting drops the window's menu, so that the next request
// makes a fresh standard one, and answers nullptr.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// The window model drops a window's system menu when the window goes.
void destroy_system_menu(HWND hwnd);

// The MFC-named object of a menu handle; it does not own the menu.
class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The object of a handle, kept until the menu is destroyed; nullptr for no menu.
    static CMenu* FromHandle(HMENU menu);
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;

    HMENU m_hMenu = nullptr;
};
