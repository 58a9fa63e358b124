/*
 * Takes colour words apart, works on the three components and packs them again, keeping no state
 * between calls. rgb_to_hls puts hue in the third byte, while hls_to_rgb expects lightness there
 * and hue in the lowest byte, so a result of the first must be repacked before it goes to the
 * second. hue_to_value serves hls_to_rgb, once per component.
 */
#include "image/colour_conversions.h"

#include <algorithm>

DWORD swap_red_blue(DWORD colour) {
    return ((colour & 0xff) << 16) | (colour & 0xff00) | ((colour >> 16) & 0xff);
}

DWORD rgb_to_hls(COLORREF colour) {
    int red = GetRValue(colour);
    int green = GetGValue(colour);
    int blue = GetBValue(colour);
    int max = std::max({red, green, blue});
    int min = std::min({red, green, blue});
    int lightness = ((max + min) * 255 + 255) / 510;
    if (max == min) return DWORD(170 << 16 | lightness);

    // The divisor cannot be 0: greys have already returned, so max + min is above 0 and the two
    // are not both 255.
    int divisor = lightness <= 127 ? max + min : 510 - max - min;
    int saturation = ((max - min) * 255 + divisor / 2) / divisor;
    int diff = max - min;
    auto delta = [&](int component) { return ((max - component) * 42 + diff / 2) / diff; };
    int hue;
    if (red == max) hue = delta(blue) - delta(green);
    else if (green == max) hue = 85 + delta(red) - delta(blue);
    else hue = 170 + delta(green) - delta(red);
    // The mask wraps a negative hue round the circle: red 255, green 0, blue 255 gives 0 - 42 =
    // -42, stored as 214.
    return DWORD((hue & 0xff) << 16 | saturation << 8 | lightness);
}

double hue_to_value(double low, double high, double hue) {
    if (hue > 360) hue -= 360;
    else if (hue < 0) hue += 360;
    if (hue < 60) return low + (high - low) * hue / 60;
    if (hue < 180) return high;
    if (hue < 240) return low + (high - low) * (240 - hue) / 60;
    return low;
}

DWORD hls_to_rgb(DWORD value) {
    int hue_byte = int(value & 0xff);
    int saturation_byte = int((value >> 8) & 0xff);
    int lightness_byte = int((value >> 16) & 0xff);
    // Each step is evaluated in double precision and stored in single precision.
    float saturation = float(saturation_byte / 255.0);
    float lightness = float(lightness_byte / 255.0);
    if (saturation_byte == 0) {
        DWORD grey = DWORD(lightness * 255.0);
        return grey << 16 | grey << 8 | grey;
    }
    double l = lightness;
    double s = saturation;
    float high = float(l <= 0.5 ? l * (1.0 + s) : l + s - l * s);
    float low = float(2.0 * l - high);
    float hue = float(hue_byte * 360.0 / 255.0);
    // The hue arguments stay within -120..480 degrees, so the single wrap in hue_to_value is
    // enough.
    DWORD red = DWORD(255.0 * hue_to_value(low, high, double(hue) + 120));
    DWORD green = DWORD(255.0 * hue_to_value(low, high, hue));
    DWORD blue = DWORD(255.0 * hue_to_value(low, high, double(hue) - 120));
    return red << 16 | green << 8 | blue;
}
