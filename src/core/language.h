// Translation of user-interface texts: a map from each English text to its
// translation, read from and written to translation files.
#pragma once

#include <map>

#include "platform/cstring.h"

class cl_language_handler {
public:
    virtual ~cl_language_handler() = default;

    // Adds the entries of a translation file (a bare name is looked for in the project
    // folder); false when the file cannot be opened.
    bool load_language_file(const char* file_name);
    // Writes every entry as "key=value" lines; false when the file cannot be written.
    bool save_language_file(const char* file_name);
    // The translation of the text, or the text itself when it has none. A text met for
    // the first time is remembered with an empty translation.
    CString translate(const char* text);
    // The translation of a printf format; a translation whose conversions differ from
    // the format's is not used, so a translation can change the words but never the
    // arguments the format takes.
    CString translate_format(const char* format);

    // Source text to translation; an empty translation means none yet.
    std::map<CString, CString> entries;
    bool loaded = false;
};

cl_language_handler& get_language_handler();
