/*
 * Recursive-descent parser that turns the scanner's tokens into calls on the loader with one token
 * of look-ahead. parse_list loops over items, parse_item picks a handler by the first token, and a
 * block leads back into parse_list, so the loader sees a definition's start, its contents and its
 * end in that order. A handler returns true once its item is dealt with, even if it reported a
 * specific error, and false after syntax_error, which sends parse_list into recover.
 */
#include "dialog/dcl_parser.h"

#include <climits>
#include <cstdlib>

#include "core/trace.h"
#include "dialog/dcl_tables.h"
#include "dialog/dialog_commands.h"

namespace {

// The usual decimal conversions: text the number does not begin gives 0.
int to_int(const CString& text) {
    // strtol takes one sign only, so the scanner's integer "--5" gives 0. Where long is wider than
    // int, 3000000000 is clamped to INT_MAX instead of being cut down by the cast.
    long value = strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

double to_double(const CString& text) { return strtod(text, nullptr); }

// Tokens that may follow a value where a semicolon is missing.
bool is_word(int token) {
    switch (token) {
    case DCL_DOUBLE_CONSTANT:
    case DCL_CONSTANT:
    case DCL_STRING_CONSTANT_SINGLE:
    case DCL_STRING_CONSTANT:
    case DCL_CONTROL:
    case DCL_INT_VARIABLE:
    case DCL_DOUBLE_VARIABLE:
    case DCL_STRING_VARIABLE: return true;
    default: return false;
    }
}

// Keep in step with the cases of parse_item: recover stops at these tokens, and a token that
// begins an item but is missing here would be thrown away during recovery.
bool starts_item(int token) {
    switch (token) {
    case '{':
    case DCL_CONTROL:
    case DCL_STRING_CONSTANT:
    case DCL_STRING_CONSTANT_SINGLE:
    case DCL_INT_VARIABLE:
    case DCL_DOUBLE_VARIABLE:
    case DCL_STRING_VARIABLE:
    case DCL_VALUE_TABLE:
    case DCL_COMMAND_VARIABLE: return true;
    default: return false;
    }
}

// The scanner gives a keyword token its table row as integer value, so the type is looked up here.
int control_type_of(int keyword_row) { return get_keyword(keyword_row).control_type; }

const char* const unknown_syntax = "Unknown Syntax error in dialog";
const char* const bad_filter = "Value table filter is not an integer";

}  // namespace

dlg__parse::dlg__parse(cl_dcl_loader& loader) : loader_(loader) {}

// True does not mean free of errors, since a parse that recovered returns true as well.
// dcl_error_limit is not caught and passes on to the caller.
bool dlg__parse::parse() {
    try {
        parse_list(false);
        return true;
    } catch (const abandon&) {
        return false;
    }
}

// The scanner runs here, so its own errors and include switches happen when a token is first
// looked at. The next read overwrites value_, which is why handlers copy a text before looking
// further.
int dlg__parse::look() {
    if (token_ < 0) {
        token_ = loader_.dlg_lex();
        value_ = loader_.token_value;
    }
    return token_;
}

// Does not fetch the following token: a loader action called after the last shift of an item runs
// before anything beyond that item is scanned.
dcl_token_value dlg__parse::shift() {
    look();
    token_ = -1;
    ++shifted_since_error_;
    return value_;
}

void dlg__parse::discard() { token_ = -1; }

// Reports the error unless still recovering from the last one; an error right after the
// last one drops the offending token first.
bool dlg__parse::syntax_error() {
    // recover sets the count to 0 and taking its semicolon makes it 1. If the next item is "a;"
    // with a an integer attribute, it fails at 2, so no second "Syntax error" is reported, though
    // recover still counts the bad item.
    if (shifted_since_error_ >= 3) {
        loader_.report_error("Syntax error");
    } else if (shifted_since_error_ == 0) {
        // The count is 0 here when recover stopped at the end of the input inside a block; no
        // closing brace can follow, so the parse is given up.
        if (look() == DCL_END) throw abandon();
        discard();
    }
    return false;
}

// The failed text becomes a bad item; tokens that can neither end it nor begin the next
// item are dropped, each one counted as a further bad item.
void dlg__parse::recover(bool in_block) {
    for (;;) {
        // For the leftover "= 7 ;" this runs three times: '=' and 7 are dropped and the semicolon
        // ends the recovery. Each round counts towards the loader's error limit.
        loader_.dlg_error(unknown_syntax);
        shifted_since_error_ = 0;
        int token = look();
        if (token == ';') {
            shift();
            return;
        }
        // A '}' is left for open_block to take; at the top level no block waits for it, so it is
        // dropped.
        if (token == DCL_END || starts_item(token) || (token == '}' && in_block)) return;
        discard();
    }
}

void dlg__parse::parse_list(bool in_block) {
    for (;;) {
        int token = look();
        if (token == '}' && in_block) return;
        if (token == DCL_END) {
            if (!in_block) return;
            syntax_error();
            loader_.dlg_error(unknown_syntax);
            throw abandon();
        }
        if (!parse_item()) recover(in_block);
    }
}

bool dlg__parse::parse_item() {
    switch (look()) {
    case '{': return parse_unnamed_block();
    case DCL_CONTROL: return parse_control();
    case DCL_STRING_CONSTANT: return parse_string_item();
    case DCL_STRING_CONSTANT_SINGLE: return parse_backquoted_item();
    case DCL_INT_VARIABLE: return parse_int_assignment();
    case DCL_DOUBLE_VARIABLE: return parse_real_assignment();
    case DCL_STRING_VARIABLE: return parse_text_assignment();
    case DCL_VALUE_TABLE: return parse_value_table();
    case DCL_COMMAND_VARIABLE: return parse_command_list();
    default: return syntax_error();
    }
}

// The limit also bounds the recursion through parse_list: the 65th open brace abandons the parse.
void dlg__parse::open_block() {
    shift();
    if (++nesting_ > max_nesting) {
        loader_.report_error("Parser stack overflow");
        throw abandon();
    }
    parse_list(true);
    shift();
    --nesting_;
}

// At '{' after a definition's head.
bool dlg__parse::parse_block() {
    open_block();
    loader_.end_definition();
    return true;
}

bool dlg__parse::parse_unnamed_block() {
    open_block();
    // No definition was started, so the contents went to the loader as part of the enclosing one,
    // and end_definition must not be called.
    loader_.dlg_error("Unexpected '{}' group. Not preceeded by : dialog or a control name.");
    return true;
}

bool dlg__parse::expect_block() { return look() == '{' ? parse_block() : syntax_error(); }

// After a bad value a semicolon may follow.
bool dlg__parse::finish_bad_value() {
    // The error is already reported; returning true keeps recover from counting another.
    if (look() == ';') shift();
    return true;
}

// set runs only once the semicolon is taken. In "a = 5 b = 7;" with two integer attributes, b is
// taken as the misplaced word, a is not set, and the leftover "= 7;" becomes a syntax error of its
// own.
template <typename Set>
bool dlg__parse::end_assignment(const CString& value, const char* missing_semicolon, Set set) {
    int token = look();
    if (token == ';') {
        shift();
        set();
        return true;
    }
    if (is_word(token)) {
        shift();
        loader_.dlg_error(missing_semicolon, value);
        return true;
    }
    return syntax_error();
}

bool dlg__parse::parse_control() {
    int row = shift().integer;
    int token = look();
    if (token == '{') {
        loader_.start_control(control_type_of(row), "");
        return parse_block();
    }
    if (is_word(token)) {
        shift();
        loader_.dlg_error("Missing semicolon");
        return true;
    }
    return syntax_error();
}

// An unquoted word that is no keyword, constant or command arrives as the same token as a
// double-quoted string, so names of definitions and misspelt attributes both end up here.
bool dlg__parse::parse_string_item() {
    CString name = shift().text;
    int token = look();
    if (token == ':') {
        shift();
        token = look();
        if (token == DCL_DIALOG) {
            shift();
            loader_.start_dialog(name);
            return expect_block();
        }
        if (token == DCL_CONTROL) {
            int row = shift().integer;
            loader_.start_named_definition(name, control_type_of(row), "");
            return expect_block();
        }
        if (token == DCL_STRING_CONSTANT) {
            CString base = shift().text;
            loader_.start_named_definition(name, ct_INCLUDE, base);
            return expect_block();
        }
        return syntax_error();
    }
    if (token == ';') {
        shift();
        // A bare "name;" has no block, so the item is started and ended at once.
        loader_.start_control(ct_INCLUDE, name);
        loader_.end_definition();
        return true;
    }
    if (token == '=') {
        shift();
        token = look();
        if (token != DCL_DOUBLE_CONSTANT && token != DCL_STRING_CONSTANT && token != DCL_CONSTANT)
            return syntax_error();
        shift();
        loader_.dlg_error("Unknown variable to left of '='", name);
        return finish_bad_value();
    }
    if (is_word(token)) {
        shift();
        loader_.dlg_error("Missing semicolon after string", name);
        return true;
    }
    return syntax_error();
}

bool dlg__parse::parse_backquoted_item() {
    CString text = shift().text;
    if (!is_word(look())) return syntax_error();
    shift();
    loader_.dlg_error("Missing semicolon after string", text);
    return true;
}

bool dlg__parse::parse_int_assignment() {
    int row = shift().integer;
    if (look() != '=') return syntax_error();
    shift();
    int token = look();
    if (token == DCL_CONSTANT) {
        CString text = shift().text;
        return end_assignment(text, "Missing semicolon after int constant",
                              [&] { loader_.set_int_attribute(row, to_int(text)); });
    }
    if (token == DCL_DOUBLE_CONSTANT) {
        loader_.dlg_error("Cannot set this variable to a floating point value. Integer value expected.", shift().text);
        return finish_bad_value();
    }
    if (token == DCL_STRING_CONSTANT) {
        loader_.dlg_error("Cannot set this variable to a string. Integer value expected.", shift().text);
        return finish_bad_value();
    }
    return syntax_error();
}

bool dlg__parse::parse_real_assignment() {
    int row = shift().integer;
    if (look() != '=') return syntax_error();
    shift();
    int token = look();
    if (token == DCL_CONSTANT || token == DCL_DOUBLE_CONSTANT) {
        CString text = shift().text;
        const char* missing =
            token == DCL_CONSTANT ? "Missing semicolon after int value" : "Missing semicolon after real value";
        return end_assignment(text, missing, [&] { loader_.set_real_attribute(row, to_double(text)); });
    }
    if (token == DCL_STRING_CONSTANT) {
        loader_.dlg_error("Cannot set this variable to a string. Floating point value expected.", shift().text);
        return finish_bad_value();
    }
    return syntax_error();
}

bool dlg__parse::parse_text_assignment() {
    int row = shift().integer;
    if (look() != '=') return syntax_error();
    shift();
    int token = look();
    const char* missing = nullptr;
    switch (token) {
    case DCL_CONSTANT: missing = "Missing semicolon after int constant"; break;
    case DCL_DOUBLE_CONSTANT: missing = "Missing semicolon after real constant"; break;
    case DCL_STRING_CONSTANT_SINGLE: missing = "Missing semicolon after translated string"; break;
    case DCL_STRING_CONSTANT: missing = "Missing semicolon after string constant"; break;
    default: return syntax_error();
    }
    CString text = shift().text;
    // Numbers keep their spelling, so 007 is passed on as "007", and a backquoted text still
    // carries its backquotes.
    if (token != DCL_STRING_CONSTANT)
        return end_assignment(text, missing, [&] { loader_.set_text_attribute(row, text); });
    // A text followed by a member, as in x.y, is accepted and traced but calls no loader action.
    if (look() == DCL_MEMBER) {
        shift();
        if (look() != ';') return syntax_error();
        shift();
        TRACE(TRACE_DEBUG_ERROR, "Member not allowed");
        return true;
    }
    return end_assignment(text, missing, [&] { loader_.set_string_attribute(row, text); });
}

bool dlg__parse::parse_value_table() {
    shift();
    int token = look();
    if (token == DCL_STRING_CONSTANT) {
        CString text = shift().text;
        // filtered tells a row without a filter from one with filter key 0, so a filter of (0) is
        // passed on as 1 and 0.
        return parse_value_row(text, 0, 0);
    }
    if (token != '(') return syntax_error();
    shift();
    token = look();
    if (token == DCL_CONSTANT) {
        CString key = shift().text;
        if (look() == ')') {
            shift();
            if (look() != DCL_STRING_CONSTANT) return syntax_error();
            CString text = shift().text;
            return parse_value_row(text, 1, to_int(key));
        }
        loader_.dlg_error(bad_filter, key);
        return finish_bad_value();
    }
    if (token == DCL_STRING_CONSTANT || token == DCL_STRING_CONSTANT_SINGLE || token == DCL_DOUBLE_CONSTANT) {
        loader_.dlg_error(bad_filter, shift().text);
        return finish_bad_value();
    }
    return syntax_error();
}

bool dlg__parse::parse_value_row(const CString& text, int filtered, int filter_key) {
    if (look() != '=') return syntax_error();
    shift();
    if (look() != DCL_CONSTANT) return syntax_error();
    CString value = shift().text;
    if (look() != ';') return syntax_error();
    shift();
    loader_.add_value_table_row(text, to_int(value), filtered, filter_key);
    return true;
}

// Takes either "name = command;" or a braced list in which each command has its own semicolon. The
// loader's list is opened before the first command is parsed.
bool dlg__parse::parse_command_list() {
    int row = shift().integer;
    if (look() == '=') {
        shift();
        loader_.dcl_start_command_list(row);
        if (!parse_command()) return false;
        if (look() != ';') return syntax_error();
        shift();
        loader_.end_command_list();
        return true;
    }
    loader_.dcl_start_command_list(row);
    if (look() != '{') return syntax_error();
    shift();
    // At least one command is required: in "{}" parse_command meets '}' and fails.
    do {
        if (!parse_command()) return false;
        if (look() != ';') return syntax_error();
        shift();
    } while (look() != '}');
    shift();
    loader_.end_command_list();
    return true;
}

bool dlg__parse::parse_command() {
    int token = look();
    if (token == DCL_COMMAND) {
        loader_.dcl_start_command(shift().text);
        if (look() != '(') return syntax_error();
        shift();
        if (look() != ')') {
            if (!parse_parameter()) return false;
            while (look() == ',') {
                shift();
                if (!parse_parameter()) return false;
            }
        }
        if (look() != ')') return syntax_error();
        shift();
        loader_.end_command();
        return true;
    }
    if (token == '!') {
        shift();
        // '!' is short for a dc_print command with exactly one parameter and no parentheses.
        loader_.dcl_start_command("dc_print");
        if (!parse_parameter()) return false;
        loader_.end_command();
        return true;
    }
    if (token == DCL_STRING_CONSTANT) {
        shift();
        // The scanner asks the same table whether a word is a command, so this trace tells an
        // unfilled table from a misspelt word.
        if (!get_dialog_command_table().is_filled())
            TRACE(TRACE_DEBUG_ERROR, "command_table not initialized - run: add_dialog_commands");
        loader_.dlg_error("Unknown dialog command. Either command is in quotes, or command is not defined.");
        return true;
    }
    return syntax_error();
}

bool dlg__parse::parse_parameter() {
    int token = look();
    if (token != DCL_DOUBLE_CONSTANT && token != DCL_CONSTANT && token != DCL_STRING_CONSTANT) return syntax_error();
    loader_.dcl_add_parameter(shift().text, 1);
    return true;
}
