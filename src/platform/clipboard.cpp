#include "platform/clipboard.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

struct global_block {
    std::vector<char> bytes;
};

std::set<global_block*>& blocks() {
    static std::set<global_block*> all;
    return all;
}

global_block* block_of(HGLOBAL memory) {
    auto* block = static_cast<global_block*>(memory);
    return blocks().count(block) ? block : nullptr;
}

struct clipboard_state {
    bool open = false;
    std::map<UINT, HGLOBAL> data;
};

clipboard_state& clipboard() {
    static clipboard_state state;
    return state;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    auto* block = new global_block;
    block->bytes.assign(bytes, 0);
    blocks().insert(block);
    return block;
}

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
    return TRUE;
}

BOOL CloseClipboard() { return std::exchange(clipboard().open, false); }

BOOL EmptyClipboard() {
    if (!clipboard().open) return FALSE;
    for (auto& entry : clipboard().data) GlobalFree(entry.second);
    clipboard().data.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
    if (!clipboard().open || !block_of(memory)) return nullptr;
    HGLOBAL& slot = clipboard().data[format];
    if (slot && slot != memory) GlobalFree(slot);
    slot = memory;
    return memory;
}

HANDLE GetClipboardData(UINT format) {
    if (!clipboard().open) return nullptr;
    auto found = clipboard().data.find(format);
    return found == clipboard().data.end() ? nullptr : found->second;
}

UINT EnumClipboardFormats(UINT format) {
    if (!clipboard().open) return 0;
    auto next = clipboard().data.upper_bound(format);
    return next == clipboard().data.end() ? 0 : next->first;
}

BOOL IsClipboardFormatAvailable(UINT format) { return clipboard().data.count(format) ? TRUE : FALSE; }
