// UTF-8 text helpers over GLib: validation, Windows-1252, case and character steps.
#include "platform/utf8_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <glib.h>
#include <sys/stat.h>
#include <vector>

namespace {

// GLib's strings as texts, freed here.
CString taken(gchar* owned) {
    CString text(owned ? owned : "");
    g_free(owned);
    return text;
}

// The characters of the code page's upper half, asked once of the converter GLib uses.
const std::array<uint32_t, 128>& windows_1252_upper_half() {
    static const std::array<uint32_t, 128> table = [] {
        std::array<uint32_t, 128> built{};
        for (int i = 0; i < 128; ++i) {
            char byte = char(0x80 + i);
            gsize written = 0;
            gchar* converted = g_convert(&byte, 1, "UTF-8", "WINDOWS-1252", nullptr, &written, nullptr);
            built[size_t(i)] = converted && written > 0 ? g_utf8_get_char(converted) : uint32_t(0x80 + i);
            g_free(converted);
        }
        return built;
    }();
    return table;
}

const uint64_t every_byte = 0x0101010101010101u;
const uint64_t high_bits = 0x8080808080808080u;

// Eight bytes of the text at a time, as one word.
uint64_t word_at(const char* bytes) {
    uint64_t word;
    memcpy(&word, bytes, sizeof word);
    return word;
}

// The ASCII case change of bytes (of an ASCII text, or of one that is not valid UTF-8):
// the other bytes stay.
void change_ascii_case(char* bytes, size_t size, bool upper) {
    const char first = upper ? 'a' : 'A';
    size_t i = 0;
    // Words of ASCII bytes change case together: the letters' high bits come out of
    // two additions that cannot carry from one byte into the next.
    for (; i + 8 <= size; i += 8) {
        uint64_t word = word_at(bytes + i);
        if (word & high_bits) break;
        uint64_t from_first = word + (0x80 - uint64_t(first)) * every_byte;
        uint64_t past_last = word + (0x80 - uint64_t(first) - 26) * every_byte;
        word ^= ((from_first & ~past_last) & high_bits) >> 2;
        memcpy(bytes + i, &word, sizeof word);
    }
    for (; i < size; ++i)
        if (bytes[i] >= first && bytes[i] <= first + 25) bytes[i] = char(bytes[i] ^ 0x20);
}

CString ascii_case(const CString& text, bool upper) {
    std::string bytes = text.str();
    change_ascii_case(bytes.data(), bytes.size(), upper);
    return CString(std::move(bytes));
}

unsigned char byte_at(const CString& text, int index) { return static_cast<unsigned char>(text[index]); }

bool is_continuation(const CString& text, int index) { return (byte_at(text, index) & 0xC0) == 0x80; }

// The bytes a sequence claims by its lead byte.
int sequence_size(const CString& text, int index) {
    unsigned char lead = byte_at(text, index);
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

bool is_ascii(std::string_view text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        if (word_at(text.data() + i) & high_bits) return false;
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

bool is_valid_utf8(const char* bytes, int length) {
    // Runs of ASCII without a NUL, eight bytes at a time, need no decoding.
    int ascii = 0;
    for (; ascii + 8 <= length; ascii += 8) {
        uint64_t word = word_at(bytes + ascii);
        if ((word & high_bits) != 0 || ((word - every_byte) & ~word & high_bits) != 0) break;
    }
    return length - ascii <= 0 || g_utf8_validate_len(bytes + ascii, gsize(length - ascii), nullptr);
}

CString valid_utf8(const CString& text) {
    if (is_valid_utf8(text)) return text;
    return taken(g_utf8_make_valid(text.c_str(), text.GetLength()));
}

CString utf8_from_windows_1252(const CString& bytes) {
    const std::array<uint32_t, 128>& upper = windows_1252_upper_half();
    std::string text;
    text.reserve(size_t(bytes.GetLength()) * 2);
    for (int i = 0; i < bytes.GetLength(); ++i) {
        unsigned char byte = byte_at(bytes, i);
        if (byte < 0x80)
            text += char(byte);
        else
            text += utf8_of_character(upper[byte - 0x80]).str();
    }
    return CString(text);
}

int windows_1252_byte(uint32_t character) {
    if (character < 0x80) return int(character);
    const std::array<uint32_t, 128>& upper = windows_1252_upper_half();
    auto found = std::find(upper.begin(), upper.end(), character);
    return found == upper.end() ? -1 : int(0x80 + (found - upper.begin()));
}

namespace {

// True when the bytes are UTF-8 but for NUL bytes: a NUL byte is a character of a file
// like any other, and only the pieces between them decide.
bool is_utf8_with_nuls(const char* bytes, int length) {
    for (int piece = 0; piece < length;) {
        const void* nul = memchr(bytes + piece, '\0', size_t(length - piece));
        int end = nul ? int(static_cast<const char*>(nul) - bytes) : length;
        if (!is_valid_utf8(bytes + piece, end - piece)) return false;
        piece = end + 1;
    }
    return true;
}

}  // namespace

CString text_from_file_bytes(std::string bytes) {
    static const char mark[] = "\xEF\xBB\xBF";
    if (bytes.compare(0, 3, mark) == 0) bytes.erase(0, 3);
    if (is_utf8_with_nuls(bytes.data(), int(bytes.size()))) return CString(std::move(bytes));
    // Line by line: a file of the Windows predecessor is Windows-1252 throughout, but a
    // line added to a UTF-8 file in another program (or a file name of another system
    // written into a list) must not turn the file's other lines into other characters.
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const char* line = bytes.data() + start;
        int length = int(end - start);
        if (is_utf8_with_nuls(line, length))
            text.append(line, size_t(length));
        else
            text += utf8_from_windows_1252(CString(line, length)).str();
        start = end;
    }
    return CString(std::move(text));
}

CString read_file_text(FILE* file) {
    std::string bytes;
    // A file's text is taken in one piece of the size the file has.
    struct stat info {};
    long position = ftell(file);
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && position >= 0 && info.st_size > position)
        bytes.reserve(size_t(info.st_size - position));
    char buffer[65536];
    for (size_t count; (count = fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, count);
    return text_from_file_bytes(std::move(bytes));
}

int utf8_character_count(const CString& text) {
    int count = 0;
    for (int i = 0; i < text.GetLength(); i = utf8_next_index(text, i)) ++count;
    return count;
}

int utf8_character_start(const CString& text, int index) {
    index = std::clamp(index, 0, text.GetLength());
    if (index == text.GetLength()) return index;
    int start = index;
    while (start > 0 && index - start < 3 && is_continuation(text, start)) --start;
    // A stray continuation byte of a broken text is a character of its own.
    if (!is_continuation(text, start) && start + sequence_size(text, start) > index) return start;
    return index;
}

int utf8_next_index(const CString& text, int index) {
    int length = text.GetLength();
    index = utf8_character_start(text, index);
    if (index >= length) return length;
    int end = index + (is_continuation(text, index) ? 1 : sequence_size(text, index));
    int next = index + 1;
    while (next < length && next < end && is_continuation(text, next)) ++next;
    return next;
}

int utf8_previous_index(const CString& text, int index) {
    index = utf8_character_start(text, index);
    if (index <= 0) return 0;
    return utf8_character_start(text, index - 1);
}

int utf8_index_of_character(const CString& text, int character) {
    int index = 0;
    for (int n = 0; n < character && index < text.GetLength(); ++n) index = utf8_next_index(text, index);
    return index;
}

CString utf8_whole_characters(const CString& text) {
    if (text.IsEmpty()) return text;
    int last = utf8_character_start(text, text.GetLength() - 1);
    bool cut = !is_continuation(text, last) && last + sequence_size(text, last) > text.GetLength();
    return cut ? text.Left(last) : text;
}

CString utf8_left(const CString& text, int count) { return text.Left(utf8_index_of_character(text, count)); }

CString utf8_right(const CString& text, int count) {
    int index = text.GetLength();
    for (int n = 0; n < count && index > 0; ++n) index = utf8_previous_index(text, index);
    return text.Mid(index);
}

uint32_t utf8_character_at(const CString& text, int index) {
    if (index < 0 || index >= text.GetLength()) return 0;
    int next = utf8_next_index(text, index);
    CString one = text.Mid(index, next - index);
    if (!is_valid_utf8(one)) return byte_at(text, index);
    return g_utf8_get_char(one.c_str());
}

CString utf8_of_character(uint32_t character) {
    char buffer[8] = {};
    int length = g_unichar_to_utf8(gunichar(character), buffer);
    return CString(buffer, length);
}

std::u16string utf16_of(const CString& text, int max_units) {
    std::u16string units;
    for (int i = 0; i < text.GetLength(); i = utf8_next_index(text, i)) {
        uint32_t c = utf8_character_at(text, i);
        std::u16string unit = c > 0xFFFF ? std::u16string{char16_t(0xD800 + ((c - 0x10000) >> 10)),
                                                          char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))}
                                         : std::u16string(1, char16_t(c));
        if (int(units.size() + unit.size()) > max_units) break;
        units += unit;
    }
    return units;
}

CString utf8_of_utf16(const std::u16string& text) {
    CString result;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        bool high = c >= 0xD800 && c < 0xDC00;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        result += utf8_of_character(c);
    }
    return result;
}

CString utf8_upper(const CString& text) {
    if (is_ascii(text) || !is_valid_utf8(text)) return ascii_case(text, true);
    return taken(g_utf8_strup(text.c_str(), text.GetLength()));
}

CString utf8_lower(const CString& text) {
    std::string lower;
    append_utf8_lower(lower, text.str());
    return CString(std::move(lower));
}

void append_utf8_lower(std::string& out, std::string_view text) {
    if (is_ascii(text) || !is_valid_utf8(text.data(), int(text.size()))) {
        size_t start = out.size();
        out += text;
        change_ascii_case(&out[start], text.size(), false);
        return;
    }
    gchar* lower = g_utf8_strdown(text.data(), gssize(text.size()));
    out += lower ? lower : "";
    g_free(lower);
}

CString utf8_upper_first(const CString& text) {
    if (!text.IsEmpty() && static_cast<unsigned char>(text[0]) < 0x80) {
        std::string bytes = text.str();
        if (bytes[0] >= 'a' && bytes[0] <= 'z') bytes[0] = char(bytes[0] - 'a' + 'A');
        return CString(std::move(bytes));
    }
    int first = utf8_next_index(text, 0);
    return utf8_upper(text.Left(first)) + text.Mid(first);
}

int utf8_compare_no_case(const char* a, const char* b) {
    a = a ? a : "";
    b = b ? b : "";
    // While both texts are ASCII they compare letter by letter: the first difference
    // there decides, whatever follows it.
    for (int i = 0;; ++i) {
        unsigned char l = static_cast<unsigned char>(a[i]), r = static_cast<unsigned char>(b[i]);
        if (l >= 0x80 || r >= 0x80) break;
        int lower_l = l >= 'A' && l <= 'Z' ? l + 32 : l, lower_r = r >= 'A' && r <= 'Z' ? r + 32 : r;
        if (lower_l != lower_r || l == 0) return lower_l - lower_r;
    }
    CString left(a);
    CString right(b);
    if ((is_ascii(left) && is_ascii(right)) || !is_valid_utf8(left) || !is_valid_utf8(right))
        return g_ascii_strcasecmp(left, right);
    CString folded_left = taken(g_utf8_casefold(left.c_str(), left.GetLength()));
    CString folded_right = taken(g_utf8_casefold(right.c_str(), right.GetLength()));
    return strcmp(folded_left, folded_right);
}

bool utf8_starts_with_no_case(const CString& text, const CString& prefix) {
    if (prefix.IsEmpty()) return true;
    if (is_ascii(prefix) && is_ascii(text.Left(prefix.GetLength())))
        return g_ascii_strncasecmp(text, prefix, size_t(prefix.GetLength())) == 0;
    CString folded_text = taken(g_utf8_casefold(valid_utf8(text).c_str(), -1));
    CString folded_prefix = taken(g_utf8_casefold(valid_utf8(prefix).c_str(), -1));
    return folded_text.Left(folded_prefix.GetLength()) == folded_prefix;
}

int utf8_find_no_case(const CString& text, const CString& wanted, int from, int* length) {
    // The text folded character by character, with where each character begins in the
    // folded text and in the text itself, so that a match maps back to whole characters.
    std::string folded;
    std::vector<size_t> folded_starts;
    std::vector<int> starts;
    for (int at = 0; at < text.GetLength();) {
        int next = utf8_next_index(text, at);
        folded_starts.push_back(folded.size());
        starts.push_back(at);
        unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80)
            folded += char(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
        else
            folded += taken(g_utf8_casefold(valid_utf8(text.Mid(at, next - at)).c_str(), -1)).str();
        at = next;
    }
    folded_starts.push_back(folded.size());
    starts.push_back(text.GetLength());
    std::string pattern = taken(g_utf8_casefold(valid_utf8(wanted).c_str(), -1)).str();
    if (pattern.empty()) return -1;
    size_t first = size_t(std::lower_bound(starts.begin(), starts.end(), std::max(from, 0)) - starts.begin());
    for (size_t pos = folded.find(pattern, folded_starts[first]); pos != std::string::npos;
         pos = folded.find(pattern, pos + 1)) {
        auto begin = std::lower_bound(folded_starts.begin(), folded_starts.end(), pos);
        auto end = std::lower_bound(begin, folded_starts.end(), pos + pattern.size());
        if (*begin != pos || end == folded_starts.end() || *end != pos + pattern.size()) continue;
        int start = starts[size_t(begin - folded_starts.begin())];
        if (length) *length = starts[size_t(end - folded_starts.begin())] - start;
        return start;
    }
    return -1;
}
