// Texts in several scripts, for the tests that carry texts through a road of the
// library and back: each with its UTF-8 bytes and a Ruby literal that makes it.
#pragma once

#include <vector>

struct sample_text {
    const char* utf8;
    const char* ruby;  // a Ruby expression of the same text, in escapes only
};

inline const std::vector<sample_text>& sample_texts() {
    static const std::vector<sample_text> texts = {
        {"Plain text", "'Plain text'"},
        {"Caf\xc3\xa9", "\"Caf\\u00e9\""},
        {"Gr\xc3\xb6\xc3\x9f" "e", "\"Gr\\u00f6\\u00dfe\""},
        {"\xc3\x86r\xc3\xb8", "\"\\u00c6r\\u00f8\""},
        {"\xe4\xb8\xad\xe6\x96\x87", "\"\\u4e2d\\u6587\""},
        {"\xf0\x9f\x99\x82 ok", "\"\\u{1F642} ok\""},
    };
    return texts;
}
