// Colour words between the platform's COLORREF layout (red in the low byte), packed
// RGB (red in bits 16..23) and hue, lightness and saturation on a 0..255 scale.
#pragma once

#include "platform/win_types.h"

// Exchanges the lowest and the third byte; the top byte becomes 0.
DWORD swap_red_blue(DWORD colour);
// COLORREF to hue << 16 | saturation << 8 | lightness, in integers.
DWORD rgb_to_hls(COLORREF colour);
// Lightness << 16 | saturation << 8 | hue to packed RGB, in single-precision steps.
DWORD hls_to_rgb(DWORD value);
// One colour component 0..1 for a hue in degrees between the two levels.
double hue_to_value(double low, double high, double hue);
