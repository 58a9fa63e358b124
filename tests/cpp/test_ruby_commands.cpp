/*
 * Follows a command from its name and parameters to evaluated Ruby: rb_command_call_text quotes
 * the parameters into a call, ruby_command_expression puts the prefix before it, and
 * run_ruby_command evaluates the result. The script module records evaluated texts and received
 * calls, and the tests read those records back through ruby_eval. The fixture sets the prefix and
 * clears the records before each test, so a record's last entry belongs to the test that reads it.
 */
#include <gtest/gtest.h>

#include "bridge/ruby_commands.h"
#include "bridge/skp_dll_app.h"
#include "ruby_test_support.h"
#include "sample_texts.h"

namespace {

class RubyCommands : public ::testing::Test {
protected:
    void SetUp() override {
        get_skp_dll_app().ruby_command_prefix = "QuimbScripts.";
        ruby_eval("QuimbScripts.reset");
    }
    void TearDown() override { get_skp_dll_app().ruby_command_prefix.Empty(); }

    static std::string last_eval() {
        VALUE text = ruby_eval("QuimbScripts.evals.last.to_s");
        return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
    }
    static std::string last_call() {
        VALUE text = ruby_eval("QuimbScripts.calls.last.inspect");
        return std::string(RSTRING_PTR(text), RSTRING_LEN(text));
    }
};

}  // namespace

TEST_F(RubyCommands, ProceduresRunThroughTheScriptsEval) {
    run_ruby_command("rb_refresh");
    EXPECT_EQ(std::string(last_ruby_command()), "QuimbScripts.rb_eval(\"QuimbScripts.rb_refresh\")");
    EXPECT_EQ(last_eval(), "QuimbScripts.rb_refresh");
    EXPECT_EQ(last_call(), "[\"rb_refresh\"]");
}

TEST_F(RubyCommands, NameWithRbEvalIsEvaluatedAsItStands) {
    EXPECT_EQ(std::string(ruby_command_expression("rb_eval('1 + 1')")), "QuimbScripts.rb_eval('1 + 1')");
    EXPECT_EQ(NUM2INT(run_ruby_command("rb_eval('1 + 1')")), 2);
}

TEST_F(RubyCommands, FailingProcedureGivesNil) {
    EXPECT_EQ(run_ruby_command("no_such_procedure"), Qnil);
    EXPECT_EQ(run_ruby_command("rb_eval('raise \"x\"')"), Qnil);
    // Starts as Qtrue so that the Qnil below shows a failed evaluation overwrites the result.
    VALUE result = Qtrue;
    EXPECT_FALSE(eval_ruby_string("1 +", &result));
    EXPECT_EQ(result, Qnil);
    EXPECT_TRUE(eval_ruby_string("40 + 2", &result));
    EXPECT_EQ(NUM2INT(result), 42);
}

TEST_F(RubyCommands, CommandCallTexts) {
    // With the key Up, 'go %KEY% %KEY%' becomes 'go Up Up' while the second parameter keeps its
    // %KEY%; an empty key leaves the placeholder alone. A quote or backslash gains a backslash,
    // since either could otherwise end or extend the single-quoted literal.
    struct {
        std::vector<CString> parameters;
        const char* key;
        const char* text;
    } cases[] = {
        {{}, "", "rb_pick"},
        {{"a", "b"}, "", "rb_pick('a', 'b')"},
        {{"go %KEY% %KEY%", "%KEY%"}, "Up", "rb_pick('go Up Up', '%KEY%')"},
        {{"%KEY%"}, "", "rb_pick('%KEY%')"},
        {{"it's", "C:\\dir\\"}, "", "rb_pick('it\\'s', 'C:\\\\dir\\\\')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(rb_command_call_text("rb_pick", c.parameters, c.key)), c.text);
    }
}

TEST_F(RubyCommands, HostileParametersStayInsideTheirLiterals) {
    const CString hostile[] = {"x'); system('echo owned'); ('", "\\'); x = 1 #", "\"#{exit}\"", "a\\", "#{1+1}"};
    for (const CString& text : hostile) {
        SCOPED_TRACE(text.c_str());
        CString call = rb_command_call_text("rb_pick", {text, "second"}, "");
        run_ruby_command(call);
        VALUE arguments = ruby_eval("QuimbScripts.calls.last");
        ASSERT_TRUE(RB_TYPE_P(arguments, T_ARRAY));
        // The procedure name and two parameters: a text that closed its literal early would change
        // this count, run as code or arrive altered.
        ASSERT_EQ(RARRAY_LEN(arguments), 3);
        VALUE first = rb_ary_entry(arguments, 1);
        EXPECT_EQ(std::string(RSTRING_PTR(first), RSTRING_LEN(first)), text.c_str());
    }
}

// Evaluated text is UTF-8 source, so the scripts receive Strings equal to their own.
TEST_F(RubyCommands, ParametersArriveEqualToTheScriptsTexts) {
    for (const sample_text& text : sample_texts()) {
        SCOPED_TRACE(text.utf8);
        run_ruby_command(rb_command_call_text("rb_pick", {text.utf8, "second"}, ""));
        // Compared inside Ruby, because equal bytes in incompatible encodings are not equal
        // Strings there.
        EXPECT_EQ(ruby_eval(std::string("QuimbScripts.calls.last[1] == ") + text.ruby), Qtrue);
        VALUE result = Qnil;
        ASSERT_TRUE(eval_ruby_string(CString("'") + text.utf8 + "'", &result));
        EXPECT_EQ(rb_equal(result, ruby_eval(text.ruby)), Qtrue);
    }
}
