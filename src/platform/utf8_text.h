// The library's texts are UTF-8. These helpers are the one place that knows how a
// text is made of characters: validation, conversion from Windows-1252 (the form of
// the files the Windows predecessor wrote), case changes and case-insensitive
// comparison by Unicode rules, and cutting and stepping by whole characters. They are
// built on GLib's UTF-8 functions; nothing else in the library decodes UTF-8 itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cstring.h"

// True when every byte of the text is ASCII.
bool is_ascii(std::string_view text);
inline bool is_ascii(const CString& text) { return is_ascii(std::string_view(text.str())); }
// True when the bytes are well-formed UTF-8 without a NUL byte.
bool is_valid_utf8(const char* bytes, int length);
inline bool is_valid_utf8(const CString& text) { return is_valid_utf8(text.c_str(), text.GetLength()); }
// The text with every invalid byte sequence replaced by U+FFFD.
CString valid_utf8(const CString& text);

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined become
// the control characters of the same number, as the platform itself converts them.
CString utf8_from_windows_1252(const CString& bytes);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int windows_1252_byte(uint32_t character);

// The text of a file's bytes: a leading UTF-8 byte-order mark is skipped; each line
// that is not valid UTF-8 is taken as Windows-1252.
CString text_from_file_bytes(std::string bytes);
// The rest of an open file, read to its end, as text_from_file_bytes gives it.
CString read_file_text(FILE* file);

// Character counts, steps and cuts. Byte indexes given to these may point anywhere;
// results are always at the start of a character (or at the end of the text).
int utf8_character_count(const CString& text);
// The byte index of the character after the one at or around index.
int utf8_next_index(const CString& text, int index);
// The byte index of the character before index (0 at the start).
int utf8_previous_index(const CString& text, int index);
// The start of the character that holds the byte at index.
int utf8_character_start(const CString& text, int index);
// The byte index of the character with the given number (the text's length past it).
int utf8_index_of_character(const CString& text, int character);
// The text without a character cut off at its end (a byte count that fell inside one).
CString utf8_whole_characters(const CString& text);
// The first count characters.
CString utf8_left(const CString& text, int count);
// The last count characters.
CString utf8_right(const CString& text, int count);
// The code point of the character that starts at index (0 past the end).
uint32_t utf8_character_at(const CString& text, int index);
// One character as UTF-8.
CString utf8_of_character(uint32_t character);

// The text in UTF-16, as many whole characters as fit in max_units code units.
std::u16string utf16_of(const CString& text, int max_units);
// UTF-16 text as UTF-8 (a lone surrogate becomes U+FFFD).
CString utf8_of_utf16(const std::u16string& text);

// Case by Unicode rules ("ß" upper-cased is "SS"); bytes that are not UTF-8 keep their value.
CString utf8_upper(const CString& text);
CString utf8_lower(const CString& text);
// Appends the text lower-cased, as utf8_lower gives it.
void append_utf8_lower(std::string& out, std::string_view text);
// The text with its first character upper-cased.
CString utf8_upper_first(const CString& text);
// Compares by Unicode case folding: negative, 0 or positive like strcmp.
int utf8_compare_no_case(const char* a, const char* b);
// True when text begins with prefix, letter case aside.
bool utf8_starts_with_no_case(const CString& text, const CString& prefix);
// The byte index in text of the first match of wanted at or after the byte index from,
// letter case aside (Unicode case folding: "STRASSE" matches "Straße"), or -1; *length
// (when given) is the match's length in bytes of text. Matches hold whole characters.
int utf8_find_no_case(const CString& text, const CString& wanted, int from, int* length = nullptr);
