// The definition-language scanner and preprocessor over in-memory text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/dcl_scanner.h"
#include "dialog/dcl_tables.h"
#include "dialog/dialog_commands.h"

namespace {

// A token as the tests write it: "NAME value" or the character in quotes.
std::string describe_dcl_token(int token, const dcl_token_value& value) {
    const char* name = nullptr;
    switch (token) {
    case DCL_COMMAND: name = "COMMAND"; break;
    case DCL_COMMAND_VARIABLE: name = "CMDVAR"; break;
    case DCL_CONTROL: name = "CONTROL"; break;
    case DCL_DIALOG: name = "DIALOG"; break;
    case DCL_CONSTANT: name = "INT"; break;
    case DCL_INT_VARIABLE: name = "INTVAR"; break;
    case DCL_DOUBLE_VARIABLE: name = "REALVAR"; break;
    case DCL_DOUBLE_CONSTANT: name = "REAL"; break;
    case DCL_STRING_CONSTANT: name = "STRING"; break;
    case DCL_STRING_CONSTANT_SINGLE: name = "BQSTRING"; break;
    case DCL_STRING_VARIABLE: name = "STRVAR"; break;
    case DCL_VALUE_TABLE: return "TABLE";
    case DCL_MEMBER: name = "MEMBER"; break;
    case DCL_BAD_CHARACTER: return "BAD " + std::to_string(value.integer);
    default: return std::string("'") + char(token) + "'";
    }
    if (value.kind == 2) return std::string(name) + " " + get_keyword(value.integer).word;
    return std::string(name) + " " + value.text.str();
}

class text_scanner : public dlg__scan {
public:
    explicit text_scanner(std::string text, const char* defines = "") : text_(std::move(text)) {
        define_text = defines;
    }

    // Every token up to the end, as "NAME value", with "line:" in front when asked.
    std::vector<std::string> tokens(bool with_lines = false) {
        std::vector<std::string> out;
        for (int token = dlg_lex(); token != DCL_END; token = dlg_lex())
            out.push_back((with_lines ? std::to_string(line) + ":" : "") + describe_dcl_token(token, token_value));
        return out;
    }

    std::vector<std::string> errors;
    std::vector<std::string> includes;

protected:
    int read_character() override {
        while (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        return pos_ < text_.size() ? (unsigned char)text_[pos_++] : -1;
    }
    int dlg_wrap() override { return 1; }
    void report_error(const char* format, ...) override {
        CString message;
        va_list args;
        va_start(args, format);
        message.FormatV(format, args);
        va_end(args);
        errors.push_back(std::to_string(line) + ": " + message.str());
    }
    void include_file(const CString& name) override { includes.push_back(name.str()); }

private:
    std::string text_;
    size_t pos_ = 0;
};

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : " | ") + part;
    return out;
}

class DclScanner : public ::testing::Test {
protected:
    void SetUp() override {
        get_dialog_command_table().clear();
        get_dialog_command_table().add_command(2, "dc_known", nullptr, 0, "");
    }
    void TearDown() override { get_dialog_command_table().clear(); }
};

TEST_F(DclScanner, TokenStreamOfEveryKindWithLines) {
    text_scanner scanner(
        "/* block\r\n"
        "   comment */ quimb_x : dialog { // line comment\n"
        "  row { label = \"a\\\"b\"; width = 2.5; nosort = -3;\n"
        "\n"
        "    command = rb_go(FOOT, true); value_table (2) \"M\" = 10; }\n"
        "}\n"
        "`Cancel` dc_known dc_unknown a.b ' #word \x80");
    EXPECT_EQ(joined(scanner.tokens(true)),
              "2:STRING quimb_x | 2:':' | 2:DIALOG dialog | 2:'{' | 3:CONTROL row | 3:'{' | 3:STRVAR label | "
              "3:'=' | 3:STRING a\"b | 3:';' | 3:REALVAR width | 3:'=' | 3:REAL 2.5 | 3:';' | 3:INTVAR nosort | "
              "3:'=' | 3:INT -3 | 3:';' | 5:CMDVAR command | 5:'=' | 5:COMMAND rb_go | 5:'(' | 5:INT 0 | 5:',' | "
              "5:INT 1 | 5:')' | 5:';' | 5:TABLE | 5:'(' | 5:INT 2 | 5:')' | 5:STRING M | 5:'=' | 5:INT 10 | "
              "5:';' | 5:'}' | 6:'}' | 7:BQSTRING `Cancel` | 7:COMMAND dc_known | 7:STRING dc_unknown | "
              "7:STRING a | 7:MEMBER .b | 7:''' | 7:STRING #word | 7:BAD 128");
    EXPECT_TRUE(scanner.errors.empty());
}

TEST_F(DclScanner, LongestMatchAndWordClassification) {
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"value_table value_tables", "TABLE | STRING value_tables"},
        {"-5 --5 -.5 5. 1.5.3 - x", "INT -5 | INT --5 | REAL -.5 | INT 5 | '.' | REAL 1.5 | REAL .3 | '-' | STRING x"},
        {"true false FOOT UNIT_DATABASE TRUE Dialog LABEL",
         "INT 1 | INT 0 | INT 0 | INT 100 | STRING TRUE | STRING Dialog | STRING LABEL"},
        {"skip_if_not_kvs image_name INCLUDE", "INTVAR skip_if_not_kvs | STRVAR image_name | CONTROL INCLUDE"},
        {"\"x\\ny\" \"a\\b\"", "STRING x\\ny | STRING a\\b"},
        {"\"ab\"  \n  \"cd\"", "STRING abcd"},
        {"\"ab\" + // more\n \"cd\"", "STRING abcd"},
        {"\"ab\" // more\n\"cd\"", "STRING abcd"},
        {"\"ab\" + \"cd\"", "STRING ab | '+' | STRING cd"},
        {"\"ab\" +\n\"cd\"", "STRING ab | '+' | STRING cd"},
        {"`ab` +\n`cd` `x`", "BQSTRING `abcd` | BQSTRING `x`"},
        {"# ifdef x #else", "'#' | STRING ifdef | STRING x | STRING #else"},
        {"#define\n", "STRING #define"},
        {"\"end\\<5C>\" \"a\\<0d>\\<0A>b\"", "STRING end\\ | STRING a\r\nb"},
        {"\"\\<41>\\<5G>\\<5C\"", "STRING \\<41>\\<5G>\\<5C"},
    };
    for (const auto& c : cases) {
        text_scanner scanner(c.text);
        EXPECT_EQ(joined(scanner.tokens()), c.tokens) << c.text;
        EXPECT_TRUE(scanner.errors.empty()) << c.text;
    }
}

// Every text written by dcl_quoted_text between quotes reads back as that text, alone in
// its string.
TEST_F(DclScanner, QuotedTextsReadBackAsTheyWere) {
    const char* const texts[] = {"plain",      "slash\\",        "\\\"",       "\"; command = rb_x(); \"",
                                 "two\r\nlines", "tab\there",       "\\<5C>",      "a\\nb",
                                 "\x7f\x01",      "caf\xc3\xa9 \\\\",  "",              "%sid% \"\""};
    for (const char* text : texts) {
        text_scanner scanner("\"" + dcl_quoted_text(text).str() + "\" ;");
        EXPECT_EQ(joined(scanner.tokens()), "STRING " + std::string(text) + " | ';'") << text;
        EXPECT_TRUE(scanner.errors.empty()) << text;
    }
}

TEST_F(DclScanner, ErrorsWithTheirLines) {
    const std::string long_word(501, 'w');
    const struct {
        std::string text;
        const char* tokens;
        const char* errors;
    } cases[] = {
        {"a\n\"abc\nb", "STRING a | STRING b", "2: Unterminated quoted string - missing \""},
        {"`abc\n`d`", "BQSTRING `d`", "1: Unterminated quote - missing '"},
        {"\n#define\tX\n", "", "2: #define line not properly formed: #define\tX"},
        {"x\n#endif\ny", "STRING x | STRING y", "2: Unexected endif"},
        {long_word, "STRING w", "1: Token buffer overflow"},
        {"#include \"" + std::string(500, 'a') + "\"", "STRING aaaaaaaaaa", "1: Token buffer overflow"},
    };
    for (const auto& c : cases) {
        text_scanner scanner(c.text);
        EXPECT_EQ(joined(scanner.tokens()), c.tokens) << c.text;
        EXPECT_EQ(joined(scanner.errors), c.errors) << c.text;
    }
    text_scanner long_string("\"" + std::string(501, 's') + "\"");
    EXPECT_EQ(long_string.tokens(), std::vector<std::string>{"STRING " + std::string(501, 's')});
    EXPECT_TRUE(long_string.errors.empty());
}

TEST_F(DclScanner, ContinuationFault) {
    const struct {
        const char* text;
        bool fault;
    } cases[] = {
        {"\"ab\"\n\"cd\"", true},
        {"\"ab \"\n\"cd\"", false},
        {"\"ab\\n\"\n\"cd\"", false},
        {"\"ab\"\n\" cd\"", false},
        {"\"ab\"\n\"\\ncd\"", false},
        {"\"a\"\n\"cd\"", false},
    };
    for (const auto& c : cases) {
        text_scanner scanner(c.text);
        ASSERT_EQ(scanner.dlg_lex(), DCL_STRING_CONSTANT) << c.text;
        EXPECT_EQ(scanner.continuation_fault, c.fault) << c.text;
    }
}

TEST_F(DclScanner, Preprocessor) {
    const char* if_else = "#ifdef modal\na\n#else\nb\n#endif\nc";
    const struct {
        const char* defines;
        const char* text;
        const char* tokens;
        const char* errors;
    } cases[] = {
        {"modal", if_else, "STRING a | STRING c", ""},
        {"", if_else, "STRING b | STRING c", ""},
        {"modal wide", if_else, "STRING b | STRING c", ""},
        {"", "#define modal\n#ifdef modal\na\n#endif\n", "STRING a", ""},
        {"X", "#ifdef  X\na\n#endif\nb", "STRING b", ""},
        {"", "#ifdef a\n#ifdef b\nx\n#endif\ny\n#endif\nz", "STRING y | STRING z", "6: Unexected endif"},
        {"", "#ifdef x\na\nb #else\nc\n#endif\nd", "STRING c | STRING d", ""},
        {"", "#include \"quimb_parts\"\na #include \"a b.c\"", "STRING a", ""},
    };
    for (const auto& c : cases) {
        text_scanner scanner(c.text, c.defines);
        EXPECT_EQ(joined(scanner.tokens()), c.tokens) << c.text;
        EXPECT_EQ(joined(scanner.errors), c.errors) << c.text;
    }
    text_scanner includes("#include \"quimb_parts\"\na #  include  \"a b.c\"");
    includes.tokens();
    EXPECT_EQ(includes.includes, (std::vector<std::string>{"quimb_parts", "a b.c"}));
    text_scanner defines("#define one\n# define two\n", "mode");
    defines.tokens();
    EXPECT_EQ(defines.define_text, "mode one two");
}

}  // namespace
