/*
 * Checks the text helpers that decode file bytes, step through UTF-8 by whole characters, test
 * validity, change case and compare without case. Most tests run a table of byte strings through
 * one or more functions, and none depends on state left by another. Broken UTF-8 is part of the
 * contract: stepping, case changes and comparison must accept it. The CString methods for upper
 * case and caseless comparison are held to the same tables as the free functions. Literals are
 * split after some escapes because a hex escape would swallow a following letter such as "e".
 */
#include <gtest/gtest.h>

#include "platform/utf8_text.h"

// Decoding goes line by line: a line of valid UTF-8 is kept, and in any other line the bytes
// outside ASCII are read as Windows-1252. So the cut sequence e4 b8 becomes two characters, and
// one old line does not spoil its neighbours. A leading byte order mark is dropped in either case.
TEST(Utf8Text, FileBytesBecomeText) {
    struct {
        const char* name;
        // std::string rather than a pointer, because one row holds a NUL byte and needs its length
        // of 7.
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain", "abc", "abc"},
        {"UTF-8", "Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"mark skipped", "\xef\xbb\xbfGr\xc3\xb6\xc3\x9f" "e", "Gr\xc3\xb6\xc3\x9f" "e"},
        {"Windows-1252", "Caf\xe9 \x80 \x93" "x\x9f", "Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cx\xc5\xb8"},
        {"undefined bytes", "a\x81\x8d\x8f\x90\x9d", "a\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
        {"mark with Windows-1252 after it", "\xef\xbb\xbf\xc6r\xf8", "\xc3\x86r\xc3\xb8"},
        {"cut sequence", "ab\xe4\xb8", "ab\xc3\xa4\xc2\xb8"},
        {"only a mark", "\xef\xbb\xbf", ""},
        {"UTF-8 with a NUL byte", std::string("Caf\xc3\xa9\0x", 7), std::string("Caf\xc3\xa9\0x", 7)},
        {"a Windows-1252 line among UTF-8 lines", "Caf\xc3\xa9\r\ncaf\xe9\r\n\xe4\xb8\xad\n",
         "Caf\xc3\xa9\r\ncaf\xc3\xa9\r\n\xe4\xb8\xad\n"},
        {"Windows-1252 lines after a mark", "\xef\xbb\xbf\xc6r\xf8\nGr\xf6\xdf" "e", "\xc3\x86r\xc3\xb8\nGr\xc3\xb6\xc3\x9f" "e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_from_file_bytes(c.bytes).str(), c.text);
    }
}

TEST(Utf8Text, Windows1252BytesOfCharacters) {
    // Characters such as 0xE9 map to themselves, those like 0x20AC have a byte in the range 0x80
    // to 0x9F, and -1 means that the code page has none.
    struct {
        uint32_t character;
        int byte;
    } cases[] = {{'A', 'A'}, {0xE9, 0xE9}, {0x20AC, 0x80}, {0x2014, 0x97}, {0x178, 0x9F}, {0x4E2D, -1}, {0x1F642, -1}};
    for (const auto& c : cases) EXPECT_EQ(windows_1252_byte(c.character), c.byte) << c.character;
}

TEST(Utf8Text, CutsAndStepsKeepWholeCharacters) {
    // "a", "é" (2 bytes), "中" (3 bytes), "🙂" (4 bytes), "z"
    const CString text = "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x99\x82z";
    EXPECT_EQ(utf8_character_count(text), 5);
    // Byte offsets follow from the lengths 1, 2, 3, 4 and 1. Character 5 is one past the last and
    // gives the text length, 11.
    const int starts[] = {0, 1, 3, 6, 10, 11};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(utf8_index_of_character(text, n), starts[n]) << n;
    // An index inside a character counts as its start: 7 lies in the one at 6, so next is 10 and
    // previous is 3. At the ends the steps stay put, with previous of 0 being 0 and next of 11
    // being 11.
    struct {
        int index;
        int start;
        int next;
        int previous;
    } steps[] = {
        {0, 0, 1, 0}, {1, 1, 3, 0}, {2, 1, 3, 0}, {4, 3, 6, 1}, {5, 3, 6, 1},
        {7, 6, 10, 3}, {9, 6, 10, 3}, {10, 10, 11, 6}, {11, 11, 11, 10},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(utf8_character_start(text, s.index), s.start);
        EXPECT_EQ(utf8_next_index(text, s.index), s.next);
        EXPECT_EQ(utf8_previous_index(text, s.index), s.previous);
    }
    // Three characters here are 1 + 2 + 3 = 6 bytes. A count beyond the text returns all of it.
    EXPECT_EQ(utf8_left(text, 3), "a\xc3\xa9\xe4\xb8\xad");
    EXPECT_EQ(utf8_left(text, 99), text);
    EXPECT_EQ(utf8_right(text, 2), "\xf0\x9f\x99\x82z");
    EXPECT_EQ(utf8_character_at(text, 3), 0x4E2Du);
    EXPECT_EQ(utf8_character_at(text, 6), 0x1F642u);
    EXPECT_EQ(utf8_of_character(0x20AC), "\xe2\x82\xac");
}

TEST(Utf8Text, BrokenTextsStepByteByByte) {
    // Two continuation bytes without a lead and a lead without continuation: each counts as one
    // character, so a loop over broken text still moves on.
    const CString text = "a\xa9\xa9" "b\xe4";
    EXPECT_EQ(utf8_character_count(text), 5);
    EXPECT_EQ(utf8_next_index(text, 1), 2);
    EXPECT_EQ(utf8_previous_index(text, 5), 4);
    // Each broken byte is replaced by U+FFFD, which is three bytes long, so the result can be
    // longer than the input.
    EXPECT_EQ(valid_utf8(text), "a\xef\xbf\xbd\xef\xbf\xbd" "b\xef\xbf\xbd");
    // A NUL makes a text invalid here, although decoding file bytes keeps it.
    EXPECT_FALSE(is_valid_utf8(CString("a\0b", 3)));
}

TEST(Utf8Text, CaseByUnicodeRules) {
    // One character can become two: sharp s turns into SS, and changing only the first character
    // gives "SSe". Bytes that are not valid UTF-8 stay as they are, while the ASCII letters around
    // them still change.
    struct {
        const char* text;
        const char* upper;
        const char* lower;
        const char* upper_first;
    } cases[] = {
        {"chair_oak", "CHAIR_OAK", "chair_oak", "Chair_oak"},
        {"\xc3\xa9" "clair", "\xc3\x89" "CLAIR", "\xc3\xa9" "clair", "\xc3\x89" "clair"},
        {"\xc3\x9f" "e", "SSE", "\xc3\x9f" "e", "SSe"},
        {"\xc3\x86R\xc3\x98", "\xc3\x86R\xc3\x98", "\xc3\xa6r\xc3\xb8", "\xc3\x86R\xc3\x98"},
        {"\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87"},
        {"", "", "", ""},
        {"caf\xe9", "CAF\xe9", "caf\xe9", "Caf\xe9"},
        // Long ASCII texts change case word by word: the characters beside the letters stay.
        {"@AZ[`az{ 0189 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz~\x7f",
         "@AZ[`AZ{ 0189 ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEFGHIJKLMNOPQRSTUVWXYZ~\x7f",
         "@az[`az{ 0189 abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz~\x7f",
         "@AZ[`az{ 0189 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz~\x7f"},
        {"Chair Oak Long \xc3\xa9tag\xc3\xa8re", "CHAIR OAK LONG \xc3\x89TAG\xc3\x88RE", "chair oak long \xc3\xa9tag\xc3\xa8re",
         "Chair Oak Long \xc3\xa9tag\xc3\xa8re"},
        {"ABCDEFGHIJ\xe9KLMNOPQR", "ABCDEFGHIJ\xe9KLMNOPQR", "abcdefghij\xe9klmnopqr", "ABCDEFGHIJ\xe9KLMNOPQR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8_upper(c.text), c.upper);
        EXPECT_EQ(utf8_lower(c.text), c.lower);
        EXPECT_EQ(utf8_upper_first(c.text), c.upper_first);
        EXPECT_EQ(CString(c.text).MakeUpper(), c.upper);
    }
}

TEST(Utf8Text, ComparisonsByCaseFolding) {
    // Folding makes sharp s equal to "ss", but an accent still counts, so "café" differs from
    // "cafe".
    struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Chair", "CHAIR", true},
        {"\xc3\xa9" "clair", "\xc3\x89" "CLAIR", true},
        {"Stra\xc3\x9f" "e", "STRASSE", true},
        {"\xc3\x86r\xc3\xb8", "\xc3\xa6R\xc3\x98", true},
        {"\xe4\xb8\xad", "\xe6\x96\x87", false},
        {"caf\xc3\xa9", "cafe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(utf8_compare_no_case(c.a, c.b) == 0, c.equal);
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b) == 0, c.equal);
    }
    // The order: letters without case, then the bytes beside them as they are.
    struct {
        // Letters are compared in lower case: "a[" comes before "aZ" because '[' is 0x5B and 'z'
        // is 0x7A, whereas upper case 'Z', 0x5A, would turn the order round.
        const char* a;
        const char* b;
        int sign;
    } orders[] = {
        {"apple", "Banana", -1},
        {"a[", "aZ", -1},
        {"a_", "A@", 1},
        {"abc\xc3\xa9", "ABD", -1},
        {"Zed", "abc\xc3\xa9", 1},
        {"caf\xc3\xa9", "CAFE", 1},
        {"caf\xe9", "CAFE", 1},
        {"Same prefix, \xc3\xa9", "same PREFIX, \xc3\x89", 0},
        {"short", "Shorter", -1},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(std::string(o.a) + " / " + o.b);
        int order = utf8_compare_no_case(o.a, o.b);
        // Reduced to -1, 0 or 1, since only the sign of the result matters.
        EXPECT_EQ((order > 0) - (order < 0), o.sign);
        // Swapping the arguments must flip the sign, or sorting with this comparison would be
        // inconsistent.
        int reverse = utf8_compare_no_case(o.b, o.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -o.sign);
    }
    EXPECT_TRUE(utf8_starts_with_no_case("\xc3\x89" "clair", "\xc3\xa9" "cl"));
    EXPECT_TRUE(utf8_starts_with_no_case("Table", "ta"));
    EXPECT_FALSE(utf8_starts_with_no_case("Table", "tb"));
}

TEST(Utf8Text, ValidityWhereverTheBadByteLies) {
    // Sixteen ASCII bytes with one byte changed at each place in turn.
    const std::string ascii = "0123456789abcdef";
    // Moving the changed byte through all sixteen places catches a check that reads several bytes
    // at once and misses some position.
    for (size_t at = 0; at < ascii.size(); ++at) {
        SCOPED_TRACE(at);
        std::string with_nul = ascii, with_stray = ascii, with_letter = ascii;
        with_nul[at] = '\0';
        with_stray[at] = '\x80';
        // Replaces one byte by a two-byte letter, so this text is 17 bytes long and the letter
        // also crosses from one group of eight into the next.
        with_letter.replace(at, 1, "\xc3\xa9");
        // The length is passed along because the NUL would end a plain C string early.
        EXPECT_FALSE(is_valid_utf8(with_nul.data(), int(with_nul.size())));
        EXPECT_FALSE(is_valid_utf8(with_stray.data(), int(with_stray.size())));
        EXPECT_TRUE(is_valid_utf8(with_letter.data(), int(with_letter.size())));
        EXPECT_FALSE(is_ascii(CString(with_letter)));
    }
    EXPECT_TRUE(is_valid_utf8(ascii.data(), int(ascii.size())));
    EXPECT_TRUE(is_ascii(CString(ascii)));
    // A sequence cut at the end of the text.
    EXPECT_FALSE(is_valid_utf8("01234567\xc3", 9));
}
