/*
 * Carries out text operations on one std::string, with int positions and -1 for not found.
 * Formatting runs through FormatV, the trims through the overloads that take a character set, and
 * the case work through the UTF-8 helpers. Left, Right and Mid pull positions outside the text
 * back into range, while Find refuses them. GetBuffer and ReleaseBuffer form a pair: the first may
 * lengthen the text, the second cuts it to what was written.
 */
#include "platform/cstring.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/utf8_text.h"

namespace {

const char* const kBlanks = " \t\r\n\v\f";

}  // namespace

bool CString::FormatV(const char* format, va_list args) {
    // Emptied before formatting, so the arguments must not point into this same text; AppendFormat
    // formats into a separate one and has no such limit.
    text_.clear();
    if (!format) return false;
    va_list copy;
    // The first vsnprintf uses up its argument list, and a long result needs a second run over
    // args.
    va_copy(copy, args);
    char small[512];
    int needed = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return false;
    // needed leaves out the closing NUL: 511 bytes still fit in small, while 512 need a big of
    // 513.
    if (size_t(needed) < sizeof small) {
        text_.assign(small, size_t(needed));
        return true;
    }
    std::string big(size_t(needed) + 1, '\0');
    vsnprintf(&big[0], big.size(), format, args);
    big.resize(size_t(needed));
    text_.swap(big);
    return true;
}

bool CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = FormatV(format, args);
    va_end(args);
    return ok;
}

void CString::AppendFormat(const char* format, ...) {
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    text_ += more.text_;
}

CString format_text(const char* format, ...) {
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return text;
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(text_.substr(0, size_t(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(text_.substr(text_.size() - size_t(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // Relies on first being clamped already: in a text of 5 bytes, Mid(3, 10) gets 2.
    count = std::clamp(count, 0, GetLength() - first);
    return CString(text_.substr(size_t(first), size_t(count)));
}

int CString::Find(char c, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    size_t at = text_.find(c, size_t(start));
    return at == std::string::npos ? -1 : int(at);
}

int CString::Find(const char* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t at = text_.find(sub, size_t(start));
    return at == std::string::npos ? -1 : int(at);
}

int CString::ReverseFind(char c) const {
    size_t at = text_.rfind(c);
    return at == std::string::npos ? -1 : int(at);
}

int CString::FindOneOf(const char* chars) const {
    size_t at = text_.find_first_of(chars ? chars : "");
    return at == std::string::npos ? -1 : int(at);
}

int CString::Replace(const char* old_text, const char* new_text) {
    // An empty pattern would match at pos without moving on, and the loop below would not end.
    if (!old_text || !*old_text) return 0;
    std::string with = new_text ? new_text : "";
    size_t old_length = strlen(old_text);
    int count = 0;
    std::string out;
    size_t pos = 0;
    // The search goes on behind each match in the old text, so inserted text is not searched
    // again: replacing a with aa turns aa into aaaa, with a count of 2.
    for (size_t at; (at = text_.find(old_text, pos)) != std::string::npos; pos = at + old_length) {
        out.append(text_, pos, at - pos);
        out += with;
        ++count;
    }
    if (count) {
        out.append(text_, pos, std::string::npos);
        text_.swap(out);
    }
    return count;
}

int CString::Replace(char old_char, char new_char) {
    int count = 0;
    for (char& c : text_)
        if (c == old_char) { c = new_char; ++count; }
    return count;
}

int CString::Remove(char c) {
    size_t before = text_.size();
    text_.erase(std::remove(text_.begin(), text_.end(), c), text_.end());
    return int(before - text_.size());
}

int CString::Insert(int index, const char* text) {
    index = std::clamp(index, 0, GetLength());
    text_.insert(size_t(index), text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count) {
    // erase stops at the end of the text: Delete(3, 10) on hello leaves hel.
    if (index >= 0 && index < GetLength() && count > 0) text_.erase(size_t(index), size_t(count));
    return GetLength();
}

CString& CString::MakeUpper() {
    text_ = utf8_upper(*this).str();
    return *this;
}

CString& CString::MakeLower() {
    text_ = utf8_lower(*this).str();
    return *this;
}

CString& CString::Trim() { return Trim(kBlanks); }
CString& CString::TrimLeft() { return TrimLeft(kBlanks); }
CString& CString::TrimRight() { return TrimRight(kBlanks); }
CString& CString::Trim(const char* chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft(const char* chars) {
    // When the whole text consists of chars the search gives npos, and min turns that into erasing
    // everything.
    text_.erase(0, std::min(text_.find_first_not_of(chars), text_.size()));
    return *this;
}

CString& CString::TrimRight(const char* chars) {
    size_t last = text_.find_last_not_of(chars);
    text_.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

// strcmp stops at the first NUL, unlike the == operator on two CStrings, which compares the full
// length.
int CString::Compare(const char* other) const { return strcmp(text_.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const {
    return utf8_compare_no_case(text_.c_str(), other);
}

CString CString::Tokenize(const char* delimiters, int& pos) const {
    if (pos < 0) return CString();
    size_t start = text_.find_first_not_of(delimiters, size_t(pos));
    if (start == std::string::npos) {
        pos = -1;
        return CString();
    }
    size_t end = text_.find_first_of(delimiters, start);
    if (end == std::string::npos) end = text_.size();
    // For a,,b split at commas, pos goes 0, 2, 4, then -1: the double comma yields no empty token,
    // and the last token leaves pos at the end, so only a further call reports -1.
    pos = int(std::min(end + 1, text_.size()));
    return CString(text_.substr(start, end - start));
}

CString CString::SpanExcluding(const char* chars) const {
    return Left(int(std::min(text_.find_first_of(chars), text_.size())));
}

CString CString::SpanIncluding(const char* chars) const {
    return Left(int(std::min(text_.find_first_not_of(chars), text_.size())));
}

char* CString::GetBuffer(int min_length) {
    // The added bytes are NULs and count as text until ReleaseBuffer cuts them off: GetBuffer(10)
    // on abc makes the length 10.
    if (min_length > GetLength()) text_.resize(size_t(min_length));
    return &text_[0];
}

void CString::ReleaseBuffer(int new_length) {
    // A given length is capped at the current one, so it can shorten the text but not extend it.
    if (new_length < 0)
        text_.resize(strlen(text_.c_str()));
    else
        text_.resize(size_t(std::min(new_length, GetLength())));
}
