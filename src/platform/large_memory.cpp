// Advising large blocks of memory for huge pages.
#include "platform/large_memory.h"

#include <sys/mman.h>

#include <fstream>

namespace {

// The system's huge page size, 2 MB when it does not say.
uintptr_t huge_page_size() {
    static const uintptr_t size = [] {
        uintptr_t bytes = 0;
        std::ifstream("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") >> bytes;
        return bytes && (bytes & (bytes - 1)) == 0 ? bytes : uintptr_t(2) << 20;
    }();
    return size;
}

}  // namespace

void advise_huge_pages(void* block, size_t size) {
    const uintptr_t huge = huge_page_size();
    const uintptr_t start = (uintptr_t(block) + huge - 1) & ~(huge - 1);
    const uintptr_t end = (uintptr_t(block) + size) & ~(huge - 1);
    // Advice only: where it is refused, the memory works as it did.
    if (block && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void reserve_in_huge_pages(std::vector<uint8_t>& bytes, size_t size) {
    bytes.reserve(size);
    advise_huge_pages(bytes.data(), bytes.capacity());
}
