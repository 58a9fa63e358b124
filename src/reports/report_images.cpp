/*
 * Decodes a picture into memory and writes it out again as PNG, leaving the target untouched when
 * loading fails.
 */
#include "reports/report_images.h"

#include "image/ximage.h"
#include "platform/image_kit.h"

bool convert_image_to_png(const char* from, const char* to, int& width, int& height) {
    cl_ximage image;
    bool loaded = image.Load(from, KIT_TYPE_ANY);
    width = loaded ? image.GetWidth() : 0;
    height = loaded ? image.GetHeight() : 0;
    return loaded && image.Save(to, KIT_TYPE_PNG);
}
