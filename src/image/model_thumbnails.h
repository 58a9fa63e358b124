// Thumbnails of model files: the picture the desktop shell keeps for a file, written
// as an image file.
#pragma once

#include "platform/image_kit_images.h"

// Clears the image and fills it with the shell's picture of the file at the given
// size. True whenever the file exists, whether or not a picture was had.
bool get_skp_thumbnail(kit_image& image, const char* path, int width, int height);
// Writes the shell's picture of the model file to the image path, in the format its
// extension names; nothing is written when there is no picture.
void write_skp_thumbnail(const char* model_path, const char* image_path, int width, int height);
