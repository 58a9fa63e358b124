#include "core/message_box.h"

#include "platform/debug_output.h"

int default_message_box_result(UINT flags) {
    static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
    static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
    static const int third[] = {IDOK, IDCANCEL, IDIGNORE, IDCANCEL, IDNO, IDCANCEL};
    UINT kind = flags & 0xf;
    if (kind > 5) kind = 0;
    if (flags & MB_DEFBUTTON3) return third[kind];
    if (flags & MB_DEFBUTTON2) return second[kind];
    return first[kind];
}

int do_message_box(const char* text, const char* caption, UINT flags, HWND owner) {
    OutputDebugString(format_text("MESSAGE BOX: %s: %s\n", caption ? caption : "", text ? text : ""));
    return default_message_box_result(flags);
}
