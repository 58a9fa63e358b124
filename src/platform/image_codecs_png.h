// What the PNG reader, its quick road and the writer share.
#pragma once

#include <cstddef>
#include <cstdlib>

// Deflate packs at most 1032 bytes into one: a header that claims more pixel data than
// the file can hold is refused before any of it is allocated.
const size_t png_deflate_ratio = 1032;

// The Paeth predictor of PNG's filter 4: of left, up and up-left, the one nearest to
// left + up - up-left.
inline int png_paeth(int left, int up, int up_left) {
    int estimate = left + up - up_left;
    int to_left = std::abs(estimate - left), to_up = std::abs(estimate - up), to_up_left = std::abs(estimate - up_left);
    // Both tests and both choices are taken every time, which compilers turn into moves
    // without jumps: on photographs the nearest one is as good as random.
    int up_or_up_left = to_up <= to_up_left ? up : up_left;
    return (to_left <= to_up) & (to_left <= to_up_left) ? left : up_or_up_left;
}
