#include "reports/report_images.h"

#include "core/trace.h"

// No image kit is part of the library yet: every conversion fails, so reports go
// without their logo copy and model image.
bool convert_image_to_png(const char* from, const char* to, int& width, int& height) {
    width = 0;
    height = 0;
    TRACE(TRACE_DEBUG_ERROR, "Cannot convert image to PNG: %s -> %s", from, to);
    return false;
}
