/*
 * Longest-match scanner with a separate rule set for each condition. dlg_lex repeats one round:
 * the match function of the current condition measures its candidates on the look-ahead text,
 * longest picks a rule, take removes the text, and the run function acts, either changing the
 * condition or returning a token. The match functions only peek, so a failed candidate costs
 * nothing. Quoted strings are gathered in string_ over many rounds. When an input runs out,
 * dlg_wrap decides whether scanning goes on with another one.
 */
#include "dialog/dcl_scanner.h"

#include "dialog/dcl_tables.h"
#include "dialog/dialog_commands.h"

namespace {

// One character more than a match may hold: reaching it means the match is too long.
const int scan_limit = dlg__scan::max_token_length + 1;

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter_or_digit(int c) { return is_letter(c) || is_digit(c); }
bool is_line_character(int c) { return c >= 0 && c != '\n'; }
bool is_minus(int c) { return c == '-'; }
bool is_include_name_character(int c) { return is_blank(c) || c == '.' || is_letter_or_digit(c); }
int hex_digit_value(int c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
// The characters a character escape \<hh> may stand for: those a string cannot hold as
// they are, and the backslash itself.
bool is_escaped_character(int c) { return (c > 0 && c < 0x20) || c == 0x7f || c == '\\'; }

// Rule numbers of the normal condition, in priority order.
enum normal_rule {
    r_block_comment = 1,
    r_line_comment,
    r_include,
    r_define,
    r_ifdef,
    r_else,
    r_endif,
    r_quote = 9,
    r_backquote,
    r_blanks,
    r_value_table,
    r_hash_word,
    r_word,
    r_member,
    r_real,
    r_integer,
    r_line_end,
    r_character,
    r_normal_count
};

enum quoted_rule { q_escaped_quote = 1, q_escaped_character, q_continue, q_continue_comment, q_continue_plus, q_end, q_line_end, q_character };
enum backquoted_rule { b_continue = 1, b_continue_plus, b_end, b_line_end, b_character };
enum skipping_rule { s_else = 1, s_endif, s_character };

// The longest of the candidate lengths, the first rule on a tie.
int longest(const int* lengths, int count, int& rule) {
    // A failed match is -1 or 0 and cannot win. "value_table" gives 11 for both r_value_table and
    // r_word, and the earlier rule takes it; "value_tables" gives 12 for r_word, which then wins.
    int best = 0;
    for (int r = 1; r < count; ++r) {
        if (lengths[r] > best) {
            best = lengths[r];
            rule = r;
        }
    }
    return best;
}

}  // namespace

// Reads just as far as asked. Once the input has ended nothing more is read until dlg_lex clears
// input_ended_, so a match cannot run from one file into the next. The cast keeps characters above
// 127 apart from the -1 for the end.
int dlg__scan::peek(int offset) {
    while (int(lookahead_.size()) <= offset && !input_ended_) {
        int c = read_character();
        if (c < 0)
            input_ended_ = true;
        else
            lookahead_ += char(c);
    }
    return int(lookahead_.size()) > offset ? (unsigned char)lookahead_[size_t(offset)] : -1;
}

CString dlg__scan::take(int length) {
    CString text(lookahead_.substr(0, size_t(length)));
    lookahead_.erase(0, size_t(length));
    // Newlines are held back in pending_lines_ until the next round of dlg_lex, so while this text
    // is acted on, line is still the one it began on.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == '\n') ++pending_lines_;
    return text;
}

// The matching helpers chain: a pos of -1 means an earlier part failed and is passed through. A
// pos at scan_limit is passed through as well, so an over-long match keeps a length that dlg_lex
// recognises as too long.
int dlg__scan::span(int pos, bool (*test)(int)) {
    if (pos < 0) return pos;
    while (pos < scan_limit && test(peek(pos))) ++pos;
    return pos;
}

int dlg__scan::literal(int pos, const char* text) {
    for (; pos >= 0 && *text; ++text) pos = one(pos, *text);
    return pos;
}

int dlg__scan::one(int pos, int c) {
    if (pos < 0 || pos >= scan_limit) return pos;
    return peek(pos) == c ? pos + 1 : -1;
}

int dlg__scan::rest_of_line(int pos) { return one(span(pos, is_line_character), '\n'); }

// Matches a newline, blanks and the quote that opens the next piece, so an empty line in between
// ends the string instead of continuing it.
int dlg__scan::line_break_to(int pos, int closing) { return one(span(one(pos, '\n'), is_blank), closing); }

int dlg__scan::match_include() {
    int pos = span(literal(span(1, is_blank), "include"), is_blank);
    pos = one(pos, '"');
    int name_end = span(pos, is_include_name_character);
    // Also true when an earlier part failed, since span returns a pos of -1 unchanged.
    if (name_end == pos) return -1;
    return one(name_end, '"');
}

int dlg__scan::match_define() {
    int pos = span(literal(span(1, is_blank), "define"), is_blank);
    int name_end = span(pos, is_letter_or_digit);
    return name_end == pos ? -1 : name_end;
}

int dlg__scan::match_ifdef() {
    int pos = span(literal(0, "#ifdef"), is_blank);
    if (pos < 0 || pos >= scan_limit) return pos;
    return is_letter(peek(pos)) ? span(pos + 1, is_letter_or_digit) : -1;
}

// -* (D+ . D+ | . D+) is a real, -* D+ an integer.
int dlg__scan::match_number(int& rule) {
    // Any number of leading minus signs is taken. "-1.5" has digits at 1 and end at 2, and the
    // real ends at 4. In "1.x" no digit follows the point, so 1 is an integer and .x is left for
    // r_member.
    int digits = span(0, is_minus);
    if (digits < scan_limit && is_digit(peek(digits))) {
        int end = span(digits, is_digit);
        if (end < scan_limit && peek(end) == '.' && is_digit(peek(end + 1))) {
            rule = r_real;
            return span(end + 1, is_digit);
        }
        rule = r_integer;
        return end;
    }
    if (digits < scan_limit && peek(digits) == '.' && is_digit(peek(digits + 1))) {
        rule = r_real;
        return span(digits + 1, is_digit);
    }
    return 0;
}

int dlg__scan::match_normal(int& rule) {
    int lengths[r_normal_count] = {};
    int c = peek(0);
    if (c == '/' && peek(1) == '*') lengths[r_block_comment] = 2;
    if (c == '/' && peek(1) == '/') lengths[r_line_comment] = 2;
    if (c == '#') {
        // None of these may peek past the closing quote of an #include: characters left in
        // lookahead_ are handed out before those of the file that include_file opens.
        lengths[r_include] = match_include();
        lengths[r_define] = match_define();
        lengths[r_ifdef] = match_ifdef();
        lengths[r_else] = rest_of_line(literal(0, "#else"));
        lengths[r_endif] = rest_of_line(literal(0, "#endif"));
        if (is_letter(peek(1))) lengths[r_hash_word] = span(2, is_letter_or_digit);
    }
    if (c == '"') lengths[r_quote] = 1;
    if (c == '`') lengths[r_backquote] = 1;
    if (is_blank(c)) lengths[r_blanks] = span(0, is_blank);
    if (c == 'v' && literal(0, "value_table") == 11) lengths[r_value_table] = 11;
    if (is_letter(c)) lengths[r_word] = span(1, is_letter_or_digit);
    if (c == '.' && is_letter(peek(1))) lengths[r_member] = span(2, is_letter_or_digit);
    if (c == '-' || c == '.' || is_digit(c)) {
        int number_rule = 0;
        int length = match_number(number_rule);
        if (number_rule) lengths[number_rule] = length;
    }
    if (c == '\n') lengths[r_line_end] = 1;
    lengths[r_character] = 1;
    return longest(lengths, r_normal_count, rule);
}

int dlg__scan::match_quoted(int& rule) {
    int lengths[q_character + 1] = {};
    int c = peek(0);
    if (c == '\\' && peek(1) == '"') lengths[q_escaped_quote] = 2;
    // \<0A> is five characters and stands for a newline. \<41> is no escape, because 'A' can be
    // written as it is, and stays five ordinary characters.
    if (c == '\\' && peek(1) == '<' && peek(4) == '>' && is_escaped_character(escaped_character()))
        lengths[q_escaped_character] = 5;
    if (c == '"') {
        int blanks = span(1, is_blank);
        // A quote may close this piece and be continued by another on the next line: "ab", a
        // newline, blanks and "cd" give one string abcd. The longer match then beats q_end, whose
        // length is 1.
        lengths[q_continue] = line_break_to(blanks, '"');
        lengths[q_continue_comment] = line_break_to(span(literal(blanks, "//"), is_line_character), '"');
        int plus = span(one(blanks, '+'), is_blank);
        lengths[q_continue_plus] = line_break_to(span(literal(plus, "//"), is_line_character), '"');
        lengths[q_end] = 1;
    }
    if (c == '\n') lengths[q_line_end] = 1;
    lengths[q_character] = 1;
    return longest(lengths, q_character + 1, rule);
}

// The character a \<hh> ahead stands for, -1 when the two digits are not hexadecimal.
int dlg__scan::escaped_character() {
    int high = hex_digit_value(peek(2));
    int low = hex_digit_value(peek(3));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

int dlg__scan::match_backquoted(int& rule) {
    int lengths[b_character + 1] = {};
    int c = peek(0);
    if (c == '`') {
        int blanks = span(1, is_blank);
        lengths[b_continue] = line_break_to(blanks, '`');
        lengths[b_continue_plus] = line_break_to(span(one(blanks, '+'), is_blank), '`');
        lengths[b_end] = 1;
    }
    if (c == '\n') lengths[b_line_end] = 1;
    lengths[b_character] = 1;
    return longest(lengths, b_character + 1, rule);
}

int dlg__scan::match_skipping(int& rule) {
    int lengths[s_character + 1] = {};
    if (peek(0) == '#') {
        lengths[s_else] = rest_of_line(literal(0, "#else"));
        lengths[s_endif] = rest_of_line(literal(0, "#endif"));
    }
    lengths[s_character] = 1;
    return longest(lengths, s_character + 1, rule);
}

int dlg__scan::dlg_lex() {
    for (;;) {
        // Must come before dlg_wrap: the lines of a file that has ended belong to its own count,
        // not to that of the file resumed after it.
        line += pending_lines_;
        pending_lines_ = 0;
        if (peek(0) < 0) {
            token_value = dcl_token_value();
            if (dlg_wrap() != 0) return DCL_END;
            input_ended_ = false;
            continue;
        }
        int rule = 0;
        int length = 0;
        switch (condition_) {
        case normal: length = match_normal(rule); break;
        case quoted_string: length = match_quoted(rule); break;
        case backquoted_string: length = match_backquoted(rule); break;
        case skipping: length = match_skipping(rule); break;
        case block_comment: length = peek(0) == '*' && peek(1) == '/' ? 2 : 1; break;
        case line_comment: length = 1; break;
        }
        // Concerns a single match. A quoted string may be longer, as its characters are matched
        // one by one.
        if (length > max_token_length) {
            // The over-long text is dropped and scanning goes on after it.
            report_error("Token buffer overflow");
            take(max_token_length);
            continue;
        }
        CString text = take(length);
        int token = -1;
        switch (condition_) {
        case normal: token = run_normal(rule, text); break;
        case quoted_string: token = run_quoted(rule, text); break;
        case backquoted_string: token = run_backquoted(rule, text); break;
        case skipping: run_skipping(rule, text); break;
        case block_comment:
            if (length == 2) condition_ = normal;
            break;
        case line_comment:
            if (text == "\n") condition_ = normal;
            break;
        }
        if (token >= 0) return token;
    }
}

int dlg__scan::run_normal(int rule, const CString& text) {
    switch (rule) {
    case r_block_comment: condition_ = block_comment; break;
    case r_line_comment: condition_ = line_comment; break;
    case r_include: {
        // Nothing beyond the directive has been read, so the next input starts clean.
        int open = text.Find('"');
        int close = text.Find('"', open + 1);
        include_file(text.Mid(open + 1, close - open - 1));
        break;
    }
    case r_define: define_name(text); break;
    case r_ifdef: open_conditional(text); break;
    case r_else: condition_ = skipping; break;
    case r_endif: close_conditional(); break;
    case r_quote:
        string_.Empty();
        continuation_pending_ = continuation_fault = false;
        condition_ = quoted_string;
        break;
    case r_backquote:
        // Both backquotes stay in the token's text, unlike the quotes of a double-quoted string.
        string_ = "`";
        continuation_pending_ = continuation_fault = false;
        condition_ = backquoted_string;
        break;
    case r_value_table: return integer_token(DCL_VALUE_TABLE, 0);
    case r_hash_word:
    case r_word: return classify_word(text);
    case r_member: return text_token(DCL_MEMBER, text);
    case r_real: return text_token(DCL_DOUBLE_CONSTANT, text);
    case r_integer: return text_token(DCL_CONSTANT, text);
    case r_character: {
        int c = (unsigned char)text[0];
        // An ordinary character is its own token number, which lets the parser compare with '{' or
        // ';'. Null and characters above 127 are returned as DCL_BAD_CHARACTER with their code as
        // value.
        return c == 0 || c > 127 ? integer_token(DCL_BAD_CHARACTER, c) : integer_token(c, c);
    }
    default: break;
    }
    return -1;
}

int dlg__scan::run_quoted(int rule, const CString& text) {
    switch (rule) {
    case q_escaped_quote: append_to_string('"'); break;
    case q_escaped_character: append_to_string(char(hex_digit_value(text[2]) * 16 + hex_digit_value(text[3]))); break;
    case q_continue:
    case q_continue_comment:
    case q_continue_plus: continue_string(); break;
    case q_end:
        continuation_pending_ = false;
        condition_ = normal;
        return text_token(DCL_STRING_CONSTANT, string_);
    case q_line_end:
        // The text read so far is dropped and no token comes out; take has already removed the
        // newline, so scanning resumes in normal on the next line.
        report_error("Unterminated quoted string - missing \"");
        string_.Empty();
        condition_ = normal;
        break;
    default: append_to_string(text[0]); break;
    }
    return -1;
}

int dlg__scan::run_backquoted(int rule, const CString& text) {
    switch (rule) {
    case b_continue:
    case b_continue_plus: break;
    case b_end:
        string_ += '`';
        condition_ = normal;
        return text_token(DCL_STRING_CONSTANT_SINGLE, string_);
    case b_line_end:
        report_error("Unterminated quote - missing '");
        string_.Empty();
        condition_ = normal;
        break;
    default: string_ += text[0]; break;
    }
    return -1;
}

void dlg__scan::run_skipping(int rule, const CString& text) {
    // An #else reached while skipping ends the branch left out; one reached in normal ends the
    // branch taken and starts skipping.
    if (rule == s_else) condition_ = normal;
    if (rule == s_endif) {
        close_conditional();
        condition_ = normal;
    }
}

int dlg__scan::classify_word(const CString& word) {
    // The order gives keywords precedence over constants and constants over commands. A named
    // constant with value 3 becomes the same token as a written 3, with text "3".
    int row = find_keyword(word);
    if (row >= 0) {
        const dcl_keyword& keyword = get_keyword(row);
        if (keyword.token == DCL_CONSTANT) return text_token(DCL_CONSTANT, format_text("%d", keyword.value));
        return integer_token(keyword.token, row);
    }
    int value = 0;
    if (get_constant_table().find(word, value)) return text_token(DCL_CONSTANT, format_text("%d", value));
    if (get_dialog_command_table().find_command(word)) return text_token(DCL_COMMAND, word);
    return text_token(DCL_STRING_CONSTANT, word);
}

void dlg__scan::append_to_string(char c) {
    if (continuation_pending_) {
        // Flags two pieces joined with no blank at the seam: "ab" continued by "cd" sets
        // continuation_fault, while "ab" continued by " cd" does not. Only the first character of
        // the new piece is tested.
        if (!is_blank(c) && c != '\\') continuation_fault = true;
        continuation_pending_ = false;
    }
    string_ += c;
}

void dlg__scan::continue_string() {
    int length = string_.GetLength();
    // The seam is not checked after a piece that ends in a blank or in the two characters \n, nor
    // while the string has fewer than two characters.
    if (length > 1 && !is_blank(string_[length - 1]) && string_.Right(2) != "\\n") continuation_pending_ = true;
}

void dlg__scan::define_name(const CString& directive) {
    // In "#define A" the last space is at 7 and the name is A. Names gather in define_text,
    // separated by spaces.
    int space = directive.ReverseFind(' ');
    if (space < 0) {
        report_error("#define line not properly formed: %s", directive.c_str());
        return;
    }
    CString name = directive.Mid(space + 1);
    define_text = define_text.IsEmpty() ? name : define_text + " " + name;
}

void dlg__scan::open_conditional(const CString& directive) {
    // Mid(7) drops "#ifdef" and one blank, so "#ifdef A" compares A with the whole of define_text.
    bool holds = directive.Mid(7) == define_text;
    conditions_.push_back(holds ? 0 : 1);
    if (!holds) condition_ = skipping;
}

void dlg__scan::close_conditional() {
    if (conditions_.empty())
        report_error("Unexected endif");
    else
        conditions_.pop_back();
}

int dlg__scan::text_token(int token, const CString& text) {
    token_value.kind = 1;
    token_value.text = text;
    token_value.integer = 0;
    return token;
}

int dlg__scan::integer_token(int token, int value) {
    token_value.kind = 2;
    token_value.text.Empty();
    token_value.integer = value;
    return token;
}

// Writes text so that match_quoted reads the same characters back: a newline becomes \<0A> and a
// backslash \<5C>, so a text that itself contains \<0A> is not taken for an escape. A null pointer
// gives an empty text.
CString dcl_quoted_text(const char* text) {
    CString out;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '"')
            out += "\\\"";
        else if (is_escaped_character((unsigned char)*c))
            out.AppendFormat("\\<%02X>", (unsigned char)*c);
        else
            out += *c;
    }
    return out;
}
