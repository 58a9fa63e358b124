/*
 * Shortens a path by cutting its folder part first, and its file name only when that is not
 * enough.
 */
#include "platform/path_compact.h"
#include "platform/utf8_text.h"

// Lengths are counted in characters; cuts fall between characters.
CString compact_path(const CString& path, int max_characters) {
    if (utf8_character_count(path) <= max_characters) return path;
    if (max_characters <= 3) return CString("...").Left(max_characters < 0 ? 0 : max_characters);
    int separator = path.FindOneOf("/\\") < 0 ? -1 : path.GetLength() - 1;
    while (separator >= 0 && path[separator] != '/' && path[separator] != '\\') --separator;
    CString last = separator >= 0 ? path.Mid(separator) : path;
    // With a limit of 16, "/data/projects/plan.txt" leaves 16 - 3 - 9 = 4, giving
    // "/dat.../plan.txt".
    int room = max_characters - 3 - utf8_character_count(last);
    if (separator < 0 || room < 0) {
        CString file = separator >= 0 ? path.Mid(separator + 1) : path;
        return utf8_left(file, max_characters - 3) + "...";
    }
    return utf8_left(path, room) + "..." + last;
}
