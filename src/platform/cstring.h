// CString: the text class the library uses throughout. Texts are UTF-8; indexes and
// lengths are in bytes (platform/utf8_text.h steps and cuts by characters), while the
// case changes and the case-insensitive comparison work on characters.
#pragma once

#include <cstdarg>
#include <string>
#include <utility>

class CString {
public:
    CString() = default;
    CString(const char* text) : text_(text ? text : "") {}
    CString(const char* text, int length) : text_(text ? std::string(text, size_t(length)) : std::string()) {}
    CString(const std::string& text) : text_(text) {}
    CString(std::string&& text) : text_(std::move(text)) {}
    CString(char c, int count = 1) : text_(size_t(count > 0 ? count : 0), c) {}

    int GetLength() const { return int(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    // The text becomes the length bytes there (the room the text had is kept).
    void SetString(const char* text, int length) { text_.assign(text, size_t(length)); }
    char GetAt(int index) const { return text_.at(size_t(index)); }
    void SetAt(int index, char c) { text_.at(size_t(index)) = c; }
    char operator[](int index) const { return GetAt(index); }

    operator const char*() const { return text_.c_str(); }
    const char* c_str() const { return text_.c_str(); }
    const std::string& str() const { return text_; }

    // printf-style formatting; a format that fails leaves the text empty and returns false.
    bool Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* chars) const;

    int Replace(const char* old_text, const char* new_text);
    int Replace(char old_char, char new_char);
    int Remove(char c);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    CString& MakeUpper();
    CString& MakeLower();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const char* chars);
    CString& TrimLeft(const char* chars);
    CString& TrimRight(const char* chars);

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;

    // Next token separated by any of the delimiters, starting at pos; pos becomes -1 at the end.
    CString Tokenize(const char* delimiters, int& pos) const;
    CString SpanExcluding(const char* chars) const;
    CString SpanIncluding(const char* chars) const;

    // Raw buffer access in the MFC manner: GetBuffer gives room for at least min_length
    // bytes; ReleaseBuffer takes the text up to its first NUL (or new_length bytes).
    char* GetBuffer(int min_length = 0);
    void ReleaseBuffer(int new_length = -1);

    CString& operator=(const char* text) { text_ = text ? text : ""; return *this; }
    CString& operator+=(const CString& other) { text_ += other.text_; return *this; }
    CString& operator+=(const char* text) { if (text) text_ += text; return *this; }
    CString& operator+=(char c) { text_ += c; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.text_ + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.text_); }
    friend CString operator+(const CString& a, char b) { return CString(a.text_ + b); }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.text_ != b.text_; }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }

private:
    std::string text_;
};

// Formats into a new text (the library's usual one-liner for CString::Format).
CString format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
