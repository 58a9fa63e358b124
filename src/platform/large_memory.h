// Memory of many megabytes: pictures and whole files. The system fills fresh memory page
// by page as it is first touched, and for a 12-megapixel picture those faults of 4 KB
// pages cost more than decoding or encoding it. A block advised for huge pages takes one
// fault for every huge page (2 MB on most machines) instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Asks for huge pages under every whole huge page of the block; a block smaller than one,
// and a system without them, stay as they are. Best called before the block is touched.
void advise_huge_pages(void* block, size_t size);

// Room for size bytes in an empty vector, advised for huge pages.
void reserve_in_huge_pages(std::vector<uint8_t>& bytes, size_t size);
