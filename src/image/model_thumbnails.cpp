/*
 * Finds a file's picture by walking the shell's namespace: from the desktop to the folder, from
 * the folder to the file, and then to an image extractor whose bitmap becomes the image.
 * get_skp_thumbnail empties the image and splits the path for that walk, and write_skp_thumbnail
 * saves the result in the format of the target's extension. A failed walk leaves the image empty,
 * so a caller has to look at the image as well as the return value.
 */
#include "image/model_thumbnails.h"

#include <memory>

#include "core/folders.h"
#include "core/trace.h"
#include "image/ximage.h"
#include "platform/shell_thumbnails.h"

namespace {

const int thumbnail_colour_depth = 32;

// The picture of the file in the folder through the shell's namespace. Every failure
// is kept from the user: the image then stays empty.
void extract_thumbnail(kit_image& image, const char* path, const CString& folder_path, const CString& file_name,
                       int width, int height) {
    std::unique_ptr<shell_folder> desktop = current_shell_thumbnail_provider().get_desktop_folder();
    if (!desktop) return;
    CString folder_item;
    if (!desktop->parse_display_name(folder_path, folder_item)) {
        TRACE(TRACE_DEBUG_ERROR, "ParseDisplayName failed for: %s", path);
        return;
    }
    std::unique_ptr<shell_folder> folder = desktop->bind_to_folder(folder_item);
    if (!folder) {
        TRACE(TRACE_DEBUG_ERROR, "BindToObject failed for: %s", path);
        return;
    }
    CString file_item;
    if (!folder->parse_display_name(file_name, file_item)) {
        TRACE(TRACE_DEBUG_ERROR, "ParseDisplayName failed for: %s", path);
        return;
    }
    std::unique_ptr<shell_image_extractor> extractor;
    if (!folder->get_image_extractor(file_item, extractor)) {
        TRACE(TRACE_DEBUG_ERROR, "GetUIObjectOf failed for: %s", path);
        return;
    }
    if (!extractor) {
        TRACE(TRACE_DEBUG_ERROR, "pIExtract is NULL for: %s", path);
        return;
    }
    // The extractor must be told the size and colour depth before extract is called, as extract
    // works from them.
    extractor->get_location(width, height, thumbnail_colour_depth, IEIFLAG_ORIGSIZE | IEIFLAG_QUALITY);
    kit_bitmap picture;
    if (extractor->extract(picture)) image.CreateFromBitmap(picture);
}

// The text after the last dot, when there is one and it is not the last character.
CString extension_after_last_dot(const CString& path) {
    int dot = path.ReverseFind('.');
    return dot >= 0 && dot < path.GetLength() - 1 ? path.Mid(dot + 1) : CString();
}

}  // namespace

bool get_skp_thumbnail(kit_image& image, const char* path, int width, int height) {
    image.Destroy();
    if (!does_file_exist(path, "Thumbnail file", true)) return false;
    CString file_path = path;
    normalize_path(file_path);
    int slash = file_path.ReverseFind('/');
    CString file_name = file_path.Mid(slash + 1);
    // A file directly under the root keeps its slash as the folder: "/a.skp" gives "/" and
    // "a.skp", while "/m/a.skp" gives "/m". Without a slash the position is -1, so the folder is
    // empty and the whole path is the file name.
    CString folder_path = slash > 0 ? file_path.Left(slash) : file_path.Left(slash + 1);
    TRACE(TRACE_INFO, "get_skp_thumbnail sfile: %s spath: %s", file_name.c_str(), folder_path.c_str());
    extract_thumbnail(image, path, folder_path, file_name, width, height);
    return true;
}

void write_skp_thumbnail(const char* model_path, const char* image_path, int width, int height) {
    cl_ximage image;
    if (!get_skp_thumbnail(image, model_path, width, height)) return;
    CString extension = extension_after_last_dot(image_path);
    int type = extension.IsEmpty() ? KIT_TYPE_ANY : get_ximage_type(extension);
    image.Save(image_path, type);
}
