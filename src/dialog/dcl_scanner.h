// The lexical layer of the dialog-definition language: comments, the preprocessor
// directives, strings, numbers and words, each classified through the keyword,
// constant and command tables. Longest match wins; on equal length the earlier rule.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

// The text as the inside of a double-quoted string that the scanner reads back as the
// same text: quotes as \", and backslashes and control characters (line breaks among
// them) as character escapes \<hh>, so the text can neither end its string early nor
// add attributes or commands, and every text keeps its own string.
CString dcl_quoted_text(const char* text);

// The value of the last token: kind 1 text, 2 integer.
struct dcl_token_value {
    int kind = 0;
    CString text;
    int integer = 0;
};

class dlg__scan {
public:
    dlg__scan() = default;
    dlg__scan(const dlg__scan&) = delete;
    dlg__scan& operator=(const dlg__scan&) = delete;
    virtual ~dlg__scan() = default;

    // The next token code; its value is in token_value. 0 at the end of the input.
    int dlg_lex();

    dcl_token_value token_value;
    // The line on which the current token begins.
    int line = 1;
    // Names defined for #ifdef, separated by one space.
    CString define_text;
    // Set when a continued double-quoted string went on with a character that is neither
    // a blank nor a backslash after a part that did not end in one.
    bool continuation_fault = false;

    // The longest text one match may hold.
    static const int max_token_length = 500;

protected:
    // The next character of the current input, -1 at its end.
    virtual int read_character() = 0;
    // The current input is exhausted: 0 when reading goes on in another input, 1 at the end.
    virtual int dlg_wrap() = 0;
    virtual void report_error(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // An #include directive with its file name.
    virtual void include_file(const CString& name) = 0;

private:
    enum start_condition { normal, block_comment, line_comment, quoted_string, backquoted_string, skipping };

    int peek(int offset);
    CString take(int length);
    // Pattern pieces over the characters ahead: each gives the position after what it
    // matched, -1 when it does not match, and stops at the limit of a match's length.
    int span(int pos, bool (*test)(int));
    int literal(int pos, const char* text);
    int one(int pos, int c);
    int rest_of_line(int pos);
    int line_break_to(int pos, int closing);
    int escaped_character();
    int match_include();
    int match_define();
    int match_ifdef();
    int match_number(int& rule);
    int match_normal(int& rule);
    int match_quoted(int& rule);
    int match_backquoted(int& rule);
    int match_skipping(int& rule);
    int run_normal(int rule, const CString& text);
    int run_quoted(int rule, const CString& text);
    int run_backquoted(int rule, const CString& text);
    void run_skipping(int rule, const CString& text);
    int classify_word(const CString& word);
    void append_to_string(char c);
    void continue_string();
    void define_name(const CString& directive);
    void open_conditional(const CString& directive);
    void close_conditional();
    int text_token(int token, const CString& text);
    int integer_token(int token, int value);

    start_condition condition_ = normal;
    // Characters read from the current input but not yet matched.
    std::string lookahead_;
    bool input_ended_ = false;
    // Line ends in the previous match, counted when the next one begins.
    int pending_lines_ = 0;
    std::vector<int> conditions_;
    CString string_;
    bool continuation_pending_ = false;
};
