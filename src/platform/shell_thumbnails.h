// The desktop shell's thumbnail pictures of files: folders of the shell's namespace
// and the extractors that draw a file's picture. No shell offers them on this
// platform, so by default the desktop folder cannot be had; tests put a provider in
// place.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "platform/image_kit.h"
#include "platform/win_types.h"

// Flags of a thumbnail request, with the shell's values.
enum : DWORD { IEIFLAG_ORIGSIZE = 0x0040, IEIFLAG_QUALITY = 0x0200 };

// Draws the picture of one file.
class shell_image_extractor {
public:
    virtual ~shell_image_extractor() = default;
    // Asks for a picture of the given size and colour depth.
    virtual void get_location(int width, int height, int colour_depth, DWORD flags) = 0;
    // The picture; false when none can be drawn.
    virtual bool extract(kit_bitmap& picture) = 0;
};

// A folder of the shell's namespace. Items are named by the ids its parse gives.
class shell_folder {
public:
    virtual ~shell_folder() = default;
    // The id of the item with the display name (a path below the desktop, a file name
    // in a folder); false when the folder knows no such item.
    virtual bool parse_display_name(const CString& name, CString& item) = 0;
    // The folder the item is; nullptr when it cannot be bound as one.
    virtual std::unique_ptr<shell_folder> bind_to_folder(const CString& item) = 0;
    // The item's extractor. False when the request fails; true with no extractor when
    // the folder offers none for the item.
    virtual bool get_image_extractor(const CString& item, std::unique_ptr<shell_image_extractor>& extractor) = 0;
};

class shell_thumbnail_provider {
public:
    virtual ~shell_thumbnail_provider() = default;
    // The root of the shell's namespace; nullptr when there is no shell.
    virtual std::unique_ptr<shell_folder> get_desktop_folder();
};

shell_thumbnail_provider& current_shell_thumbnail_provider();
// Puts a provider in place (nullptr restores the one without a shell); the caller
// keeps ownership.
void set_shell_thumbnail_provider(shell_thumbnail_provider* provider);
