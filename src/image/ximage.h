// cl_ximage: the kit's image with the decoder chosen from the file name, recolouring
// of the key colour of button and icon images, and loading by application.
#pragma once

#include "platform/cstring.h"
#include "platform/image_kit_images.h"

class cl_ximage : public kit_image {
public:
    cl_ximage() = default;
    explicit cl_ximage(const char* path) { Load(path, KIT_TYPE_ANY); }

    // Type 0 takes the type from the path's extension (the path itself is used as given).
    bool Load(const char* path, int type) override;
    // Recolours the key colour (192, 192, 192); mode 3 greys the image out.
    void swap_colors(int mode);
    bool load_from_application(const char* application, const char* name, const char* pack = nullptr);
};

// The kit type for saving from an extension without its dot; 0 when unknown.
int get_ximage_type(const char* extension);
// No HDR decoder exists: always false.
bool load_hdr_image(const char* path);
