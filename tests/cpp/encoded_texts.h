// The sample texts as the library's files may hold them: UTF-8, UTF-8 behind a
// byte-order mark, and the Windows-1252 bytes the library's Windows predecessor wrote.
// A test writes a file of its own format around the bytes and reads it back.
#pragma once

#include <string>
#include <vector>

#include "sample_texts.h"

struct encoded_text {
    std::string name;
    std::string mark;   // what the file begins with
    std::string bytes;  // the text as the file holds it
    std::string utf8;   // the text as the library must read it
};

inline std::vector<encoded_text> encoded_texts() {
    std::vector<encoded_text> texts;
    for (const sample_text& text : sample_texts()) {
        texts.push_back({std::string("UTF-8 ") + text.utf8, "", text.utf8, text.utf8});
        texts.push_back({std::string("marked UTF-8 ") + text.utf8, "\xef\xbb\xbf", text.utf8, text.utf8});
    }
    const std::pair<const char*, const char*> windows_1252[] = {
        {"Caf\xe9", "Caf\xc3\xa9"},
        {"Gr\xf6\xdf" "e", "Gr\xc3\xb6\xc3\x9f" "e"},
        {"\xc6r\xf8", "\xc3\x86r\xc3\xb8"},
        {"\x80 12 \x96 \x84x\x93", "\xe2\x82\xac 12 \xe2\x80\x93 \xe2\x80\x9ex\xe2\x80\x9c"},
    };
    for (const auto& [bytes, utf8] : windows_1252) texts.push_back({std::string("Windows-1252 ") + utf8, "", bytes, utf8});
    return texts;
}
