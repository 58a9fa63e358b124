/*
 * Keeps menus as plain data in one table that maps numeric handles to records. Each function looks
 * its handle up again, so an unknown or destroyed handle gives a failure result instead of a bad
 * access. System menus are ordinary menus that a second map ties to their window, made on first
 * request. CMenu forwards to the free functions.
 */
#include "platform/menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/window.h"

namespace {

struct menu_item {
    UINT flags = MF_STRING;
    UINT id = 0;
    CString text;
};

// The record owns its wrapper, so a CMenu pointer from FromHandle is good only until DestroyMenu
// is called on that handle.
struct menu_record {
    std::vector<menu_item> items;
    std::unique_ptr<CMenu> wrapper;  // made by CMenu::FromHandle
};

struct menu_system {
    std::map<uintptr_t, std::unique_ptr<menu_record>> menus;
    uintptr_t next_handle = 0x20000;
    std::map<HWND, HMENU> system_menus;
};

// Like the window system, the menus outlive every static object: they are never freed.
menu_system& menus() {
    static auto* state = new menu_system;
    return *state;
}

menu_record* find_menu(HMENU menu) {
    auto& all = menus().menus;
    auto found = all.find(uintptr_t(menu));
    return found == all.end() ? nullptr : found->second.get();
}

// Finds an item by index or by command id. Separators are skipped in the id search, since their
// stored id of 0 would otherwise match a search for 0. The pointer leads into the items vector, so
// a later AppendMenu to that menu can invalidate it.
const menu_item* find_item(HMENU menu, UINT item, UINT flags) {
    menu_record* record = find_menu(menu);
    if (!record) return nullptr;
    if (flags & MF_BYPOSITION) return item < record->items.size() ? &record->items[item] : nullptr;
    for (const menu_item& entry : record->items)
        if (!(entry.flags & MF_SEPARATOR) && entry.id == item) return &entry;
    return nullptr;
}

HMENU standard_system_menu() {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, SC_RESTORE, "Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "Move");
    AppendMenu(menu, MF_STRING, SC_SIZE, "Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Minimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Maximize");
    AppendMenu(menu, MF_SEPARATOR);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "Close");
    return menu;
}

}  // namespace

HMENU CreatePopupMenu() {
    menu_system& s = menus();
    HMENU menu = reinterpret_cast<HMENU>(s.next_handle);
    // Handles count upwards (0x20000, 0x20004) and are not handed out again after DestroyMenu, so
    // a stale handle does not come to name a newer menu.
    s.next_handle += 4;
    s.menus[uintptr_t(menu)] = std::make_unique<menu_record>();
    return menu;
}

BOOL DestroyMenu(HMENU menu) { return menus().menus.erase(uintptr_t(menu)) ? TRUE : FALSE; }

BOOL IsMenu(HMENU menu) { return find_menu(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    menu_record* record = find_menu(menu);
    if (!record) return FALSE;
    bool separator = flags & MF_SEPARATOR;
    record->items.push_back(menu_item{flags, separator ? 0 : UINT(id), separator || !text ? "" : text});
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    menu_record* record = find_menu(menu);
    return record ? int(record->items.size()) : -1;
}

// A negative position is caught before the cast to UINT. A separator gives 0, while a position or
// menu that does not exist gives UINT(-1).
UINT GetMenuItemID(HMENU menu, int position) {
    const menu_item* entry = position < 0 ? nullptr : find_item(menu, UINT(position), MF_BYPOSITION);
    return entry ? entry->id : UINT(-1);
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    const menu_item* entry = find_item(menu, item, flags);
    if (!entry) return 0;
    // Without a buffer the full length is returned, not counting the ending zero. With one, the
    // text is cut to fit: "Restore" into size 4 stores "Res" and returns 3.
    if (!buffer) return entry->text.GetLength();
    if (size <= 0) return 0;
    int length = std::min(entry->text.GetLength(), size - 1);
    memcpy(buffer, entry->text.c_str(), size_t(length));
    buffer[length] = 0;
    return length;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd) || !(GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU)) return nullptr;
    // Reverting only drops the window's menu and returns nullptr; the next call without revert
    // builds a standard one.
    if (revert) {
        destroy_system_menu(hwnd);
        return nullptr;
    }
    // The first request for a window creates an empty entry here. IsMenu rejects that, and also a
    // menu someone has destroyed directly, so both cases get a new standard menu.
    HMENU& menu = menus().system_menus[hwnd];
    if (!IsMenu(menu)) menu = standard_system_menu();
    return menu;
}

void destroy_system_menu(HWND hwnd) {
    auto& system_menus = menus().system_menus;
    auto found = system_menus.find(hwnd);
    if (found == system_menus.end()) return;
    DestroyMenu(found->second);
    system_menus.erase(found);
}

CMenu* CMenu::FromHandle(HMENU menu) {
    menu_record* record = find_menu(menu);
    if (!record) return nullptr;
    // Made once per menu, so repeated calls with the same handle return the same object.
    if (!record->wrapper) {
        record->wrapper = std::make_unique<CMenu>();
        record->wrapper->m_hMenu = menu;
    }
    return record->wrapper.get();
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) { return ::AppendMenu(m_hMenu, flags, id, text); }

UINT CMenu::GetMenuItemCount() const { return UINT(::GetMenuItemCount(m_hMenu)); }

UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // The first call measures and the second copies, with one byte more for the ending zero:
    // "Close" needs 6. For a missing item both give 0 and text ends up empty.
    int length = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    char* buffer = text.GetBuffer(length + 1);
    int copied = ::GetMenuString(m_hMenu, item, buffer, length + 1, flags);
    text.ReleaseBuffer(copied);
    return copied;
}
