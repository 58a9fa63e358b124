// Picture conversions the reports need: the logo and the model image become PNG files.
#pragma once

// Loads the picture (its type chosen by the extension), saves it as a PNG file and
// gives back its size in pixels. False, with a size of 0, when either step fails.
bool convert_image_to_png(const char* from, const char* to, int& width, int& height);
