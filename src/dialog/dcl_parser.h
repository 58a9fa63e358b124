// The grammar of the dialog-definition language, parsed by recursive descent over the
// scanner's tokens. Actions go to the loader in the order the grammar gives them; a
// syntax error is reported and parsing resumes at the next item of the enclosing list.
#pragma once

#include "dialog/dcl_loader.h"

class dlg__parse {
public:
    explicit dlg__parse(cl_dcl_loader& loader);

    // Parses the whole input. False when the parse was abandoned: the input ended while
    // recovering inside a definition, or definitions nested too deep.
    bool parse();

    // Braces open at one time; more is "Parser stack overflow".
    static const int max_nesting = 64;

private:
    struct abandon {};

    int look();
    dcl_token_value shift();
    void discard();
    bool syntax_error();
    void recover(bool in_block);

    void parse_list(bool in_block);
    bool parse_item();
    bool parse_block();
    bool parse_unnamed_block();
    bool expect_block();
    bool finish_bad_value();
    template <typename Set>
    bool end_assignment(const CString& value, const char* missing_semicolon, Set set);
    bool parse_control();
    bool parse_string_item();
    bool parse_backquoted_item();
    bool parse_int_assignment();
    bool parse_real_assignment();
    bool parse_text_assignment();
    bool parse_value_table();
    bool parse_value_row(const CString& text, int filtered, int filter_key);
    bool parse_command_list();
    bool parse_command();
    bool parse_parameter();
    void open_block();

    cl_dcl_loader& loader_;
    // The look-ahead token, -1 when none has been read.
    int token_ = -1;
    dcl_token_value value_;
    // Tokens taken since the last error; below 3 the parser is still recovering.
    int shifted_since_error_ = 3;
    int nesting_ = 0;
};
