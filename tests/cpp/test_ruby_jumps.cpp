// Jumps of the interpreter that are not errors (throw, return from a block, exit, a
// thread kill, a timeout) leaving a Ruby callback inside a framed method: they reach
// their target as through any Ruby method, after the C++ objects of the body are gone,
// and no further Ruby code of the body runs on the way.
#include <gtest/gtest.h>

#include "bridge/method_frame.h"
#include "bridge/ruby_commands.h"
#include "bridge/ruby_protect.h"
#include "bridge/ruby_values.h"
#include "core/trace.h"
#include "ruby_test_support.h"
#include "testkit.h"

namespace {

int destroyed = 0;

struct counted {
    ~counted() { ++destroyed; }
};

// Converts both arguments to texts, in order, and joins them.
VALUE join(VALUE, VALUE first, VALUE second) {
    return dll_frame(SEXT_PLACE(join), [&] {
        counted guard;
        CString text = cl_ruby::value_to_CString(first);
        text += cl_ruby::value_to_CString(second);
        return cl_ruby::CString_to_value(text);
    });
}

// Runs the code as the dialogs run a script's procedure; true when it ran.
VALUE evaluate(VALUE, VALUE code) {
    return dll_frame(SEXT_PLACE(evaluate), [&] {
        counted guard;
        CString text = cl_ruby::value_to_CString(code);
        bool ran = eval_ruby_string(text);
        // Nothing more of Ruby runs while a jump travels.
        bool more = eval_ruby_string("$after_jump = true");
        return ran || more ? Qtrue : Qfalse;
    });
}

// A trace echoed on the Ruby console, whose failures the trace drops.
VALUE trace_text(VALUE, VALUE text) {
    return dll_frame(SEXT_PLACE(trace_text), [&] {
        counted guard;
        TRACE(TRACE_INFO, "%s", cl_ruby::value_to_CString(text).c_str());
        return Qtrue;
    });
}

// An inner operation that converts inside a frameless method.
VALUE inner_join(VALUE, VALUE value) {
    return dll_boundary(SEXT_PLACE(inner_join), [&] {
        return dll_inner_frame(INNER_PLACE(inner_join_op), [&] {
            counted guard;
            return cl_ruby::CString_to_value(cl_ruby::value_to_CString(value));
        });
    });
}

// Evaluates outside any method frame, as a hook of the module might.
VALUE unframed_eval(VALUE, VALUE code) {
    CString text = cl_ruby::value_to_CString(code);
    return eval_ruby_string(text) ? Qtrue : Qfalse;
}

class RubyJumps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        VALUE module = rb_define_module("JumpTest");
        rb_define_module_function(module, "join", RUBY_METHOD_FUNC(join), 2);
        rb_define_module_function(module, "evaluate", RUBY_METHOD_FUNC(evaluate), 1);
        rb_define_module_function(module, "trace_text", RUBY_METHOD_FUNC(trace_text), 1);
        rb_define_module_function(module, "inner_join", RUBY_METHOD_FUNC(inner_join), 1);
        rb_define_module_function(module, "unframed_eval", RUBY_METHOD_FUNC(unframed_eval), 1);
        ruby_eval(R"(
            module JumpTest
              # An object whose to_s runs the block, and records that it ran.
              def self.texted(&block)
                o = Object.new
                o.define_singleton_method(:to_s) { $texted << :ran; block.call }
                o
              end
            end)");
    }
    void SetUp() override {
        testkit::reset_tracing();
        testkit::clear_captures();
        destroyed = 0;
        ruby_eval("$texted = []; $after_jump = false");
    }
    void TearDown() override { trace_settings().show_traces_in_ruby = false; }

    static std::string inspect(const std::string& code) {
        VALUE value = ruby_eval("(" + code + ").inspect");
        return value == Qundef ? "error: " + ruby_error_of(code) : std::string(RSTRING_PTR(value), RSTRING_LEN(value));
    }
};

struct jump_case {
    const char* what;
    const char* code;  // evaluated by the test; its value is compared
    const char* value;
};

}  // namespace

TEST_F(RubyJumps, ReachTheirTargetThroughAFramedMethod) {
    const jump_case cases[] = {
        {"throw to an outer catch", "catch(:out) { JumpTest.join(JumpTest.texted { throw :out, 5 }, 'x') }", "5"},
        {"throw through the second argument", "catch(:out) { JumpTest.join('a', JumpTest.texted { throw :out, 6 }) }",
         "6"},
        {"return from the method that made the block",
         "Object.new.instance_eval { def go; JumpTest.join(JumpTest.texted { return :back }, 'x'); :no; end; go }",
         ":back"},
        {"exit as an exception the script can rescue",
         "begin; JumpTest.join(JumpTest.texted { exit 3 }, 'x'); rescue SystemExit => e; e.status; end", "3"},
        {"a timeout", "require 'timeout'; begin; Timeout.timeout(0.05) { JumpTest.join(JumpTest.texted { sleep 5 }, "
                      "'x') }; rescue Timeout::Error; :expired; end",
         ":expired"},
        {"an inner operation's jump, resumed by the outer method",
         "catch(:out) { JumpTest.inner_join(JumpTest.texted { throw :out, 7 }) }", "7"},
    };
    for (const jump_case& c : cases) {
        SCOPED_TRACE(c.what);
        destroyed = 0;
        EXPECT_EQ(inspect(c.code), c.value);
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(ruby_jump_pending());
        EXPECT_TRUE(testkit::error_reports().empty());
    }
}

TEST_F(RubyJumps, NoFurtherRubyRunsOnTheWay) {
    // The first argument's to_s throws: the second's never runs.
    EXPECT_EQ(inspect("catch(:out) { JumpTest.join(JumpTest.texted { throw :out, 1 }, JumpTest.texted { 'b' }) }"),
              "1");
    EXPECT_EQ(inspect("$texted"), "[:ran]");
    // A script procedure that throws: the next one of the same body never runs.
    EXPECT_EQ(inspect("catch(:out) { JumpTest.evaluate('throw :out, 2') }"), "2");
    EXPECT_EQ(inspect("$after_jump"), "false");
    EXPECT_EQ(destroyed, 2);
    // A procedure that only fails is dropped, and the next one runs.
    EXPECT_EQ(inspect("JumpTest.evaluate('raise \"no\"')"), "true");
    EXPECT_EQ(inspect("$after_jump"), "true");
}

TEST_F(RubyJumps, AJumpFromTheConsoleEchoOfATraceIsResumed) {
    trace_settings().show_traces_in_ruby = true;
    ruby_eval("class << Kernel; alias_method :saved_puts, :puts; def puts(*) throw :echo, :caught; end; end");
    std::string result = inspect("catch(:echo) { JumpTest.trace_text('hello') }");
    ruby_eval("class << Kernel; alias_method :puts, :saved_puts; end");
    EXPECT_EQ(result, ":caught");
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RubyJumps, AThreadKilledInsideAMethodEnds) {
    EXPECT_EQ(inspect("t = Thread.new { JumpTest.join(JumpTest.texted { sleep 5 }, 'x') }; "
                      "Thread.pass until t.status == 'sleep'; t.kill; t.join(5).status"),
              "false");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(inspect("JumpTest.join('still', ' works')"), "\"still works\"");
}

TEST_F(RubyJumps, AJumpCaughtOutsideAnyMethodIsDroppedAtOnce) {
    // Nothing would resume it: the hook's evaluation swallows the throw like an error.
    EXPECT_EQ(inspect("catch(:out) { JumpTest.unframed_eval('throw :out, 1') }"), "false");
    EXPECT_FALSE(ruby_jump_pending());
    EXPECT_EQ(inspect("$!"), "nil");
    EXPECT_EQ(inspect("JumpTest.join('next', ' call')"), "\"next call\"");
}
