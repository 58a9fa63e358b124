// The clipboard: in-process while headless; with a display, its text is the desktop's
// (the CLIPBOARD selection), read when the clipboard is first read after opening and
// written when text is put on it.
#include "platform/clipboard.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/display.h"

namespace {

struct global_block {
    std::vector<char> bytes;
};

// Each live block is listed here from GlobalAlloc to GlobalFree.
std::set<global_block*>& blocks() {
    static std::set<global_block*> all;
    return all;
}

// Looks the handle up by address without following it, so null or a pointer that is not a live
// block gives nullptr.
global_block* block_of(HGLOBAL memory) {
    auto* block = static_cast<global_block*>(memory);
    return blocks().count(block) ? block : nullptr;
}

struct clipboard_state {
    bool open = false;
    bool desktop_read = false;  // the desktop's text was fetched (or emptied) in this opening
    std::map<UINT, HGLOBAL> data;
};

clipboard_state& clipboard() {
    static clipboard_state state;
    return state;
}

void drop_data() {
    for (auto& entry : clipboard().data) GlobalFree(entry.second);
    clipboard().data.clear();
}

// With a display, the clipboard holds what the desktop's holds now.
void read_desktop_clipboard() {
    clipboard_state& c = clipboard();
    display_driver* display = current_display();
    // While the clipboard is open the desktop is asked once, so a second read does not free
    // handles already given out. While it is closed the flag stays false and each query asks
    // again.
    if (!display || (c.open && c.desktop_read)) return;
    c.desktop_read = c.open;
    CString text;
    bool has_text = display->get_clipboard_text(&text);
    drop_data();
    if (!has_text) return;
    // The extra byte holds the terminating zero: a text of 5 characters takes 6 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size_t(text.GetLength()) + 1);
    memcpy(GlobalLock(memory), text.c_str(), size_t(text.GetLength()) + 1);
    c.data[CF_TEXT] = memory;
}

}  // namespace

// The block is zero-filled whatever the flags say.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    auto* block = new global_block;
    block->bytes.assign(bytes, 0);
    blocks().insert(block);
    return block;
}

// The address stays the same until GlobalFree, as the bytes are never resized. No locks are
// counted, so GlobalUnlock has nothing to release.
void* GlobalLock(HGLOBAL memory) {
    global_block* block = block_of(memory);
    return block ? block->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL memory) { return FALSE; }

size_t GlobalSize(HGLOBAL memory) {
    global_block* block = block_of(memory);
    return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    global_block* block = block_of(memory);
    if (!block) return memory;
    blocks().erase(block);
    delete block;
    return nullptr;
}

BOOL OpenClipboard(HWND owner) {
    if (clipboard().open) return FALSE;
    clipboard().open = true;
    clipboard().desktop_read = false;
    return TRUE;
}

// Returns the earlier state, so closing a clipboard that is not open gives FALSE. The data stays
// for the next opening.
BOOL CloseClipboard() { return std::exchange(clipboard().open, false); }

BOOL EmptyClipboard() {
    if (!clipboard().open) return FALSE;
    drop_data();
    // Without this the next read in the same opening would fill the emptied clipboard from the
    // desktop again.
    clipboard().desktop_read = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
    if (!clipboard().open || !block_of(memory)) return nullptr;
    if (display_driver* display = current_display(); display && format == CF_TEXT) {
        const auto& bytes = block_of(memory)->bytes;
        // The length stops at the first zero or at the block's end, so text without a terminator
        // is not read past its block. A refusal returns before the slot changes, leaving the
        // memory with the caller.
        if (!display->set_clipboard_text(CString(bytes.data(), int(strnlen(bytes.data(), bytes.size())))))
            return nullptr;
        clipboard().desktop_read = true;
    }
    HGLOBAL& slot = clipboard().data[format];
    // Setting the same handle again must not free it, because it is about to be stored.
    if (slot && slot != memory) GlobalFree(slot);
    slot = memory;
    return memory;
}

HANDLE GetClipboardData(UINT format) {
    if (!clipboard().open) return nullptr;
    read_desktop_clipboard();
    auto found = clipboard().data.find(format);
    return found == clipboard().data.end() ? nullptr : found->second;
}

UINT EnumClipboardFormats(UINT format) {
    if (!clipboard().open) return 0;
    read_desktop_clipboard();
    // Takes the next higher format number. With formats 1 and 13 held, 0 gives 1, 1 gives 13, and
    // 13 gives 0, which ends the walk.
    auto next = clipboard().data.upper_bound(format);
    return next == clipboard().data.end() ? 0 : next->first;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    read_desktop_clipboard();
    return clipboard().data.count(format) ? TRUE : FALSE;
}
