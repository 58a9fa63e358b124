/*
 * Checks how failures inside native methods called from Ruby reach the script and the error
 * reports. Small methods are registered on a Ruby module, each running its body in a frame that
 * turns a C++ exception, a Ruby error or a fatal trace into a Ruby exception. The tests call them
 * through evaluated script text and compare the error the script sees with the reports captured on
 * the native side. A shared counter of destroyed guard objects shows whether the C++ stack was
 * unwound on the way out.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/method_frame.h"
#include "bridge/ruby_values.h"
#include "core/error_report.h"
#include "core/trace.h"
#include "ruby_test_support.h"
#include "testkit.h"

namespace {

int destroyed = 0;

// Ruby raises by jumping over C++ frames without running destructors. A count of 1 after a failure
// therefore shows that the body was left properly before the error was raised.
struct counted {
    ~counted() { ++destroyed; }
};

VALUE boom(VALUE) {
    return dll_frame(SEXT_PLACE(boom), []() -> VALUE {
        counted guard;
        throw std::runtime_error("inside");
    });
}

VALUE fine(VALUE) {
    return dll_frame(SEXT_PLACE(fine), [] { return cl_ruby::int_to_value(7); });
}

// The conversion fails while the guard is alive, so a Ruby error, too, has to be held back until
// the guard is destroyed.
VALUE convert(VALUE, VALUE argument) {
    return dll_frame(SEXT_PLACE(convert), [&] {
        counted guard;
        return cl_ruby::double_to_value(cl_ruby::value_to_double(argument));
    });
}

VALUE fatal(VALUE) {
    return dll_frame(SEXT_PLACE(fatal), []() -> VALUE {
        counted guard;
        // The fatal trace ends the body here, so the script gets an exception and not true.
        TRACE(TRACE_FATAL, "stop here");
        return Qtrue;
    });
}

// An inner operation that fails inside a frameless method.
VALUE inner_failure(VALUE) {
    return dll_boundary(SEXT_PLACE(inner_failure), [] {
        // The thrown int is no std::exception, so the frames have to cope with a value that
        // carries no message.
        dll_inner_frame(INNER_PLACE(inner_op), []() -> VALUE { throw 42; });
        return Qtrue;
    });
}

class MethodFrame : public ::testing::Test {
protected:
    // The methods are defined once for the whole suite. The last argument is the number of script
    // arguments, 1 for convert and 0 for the others.
    static void SetUpTestSuite() {
        VALUE module = rb_define_module("FrameTest");
        rb_define_module_function(module, "boom", RUBY_METHOD_FUNC(boom), 0);
        rb_define_module_function(module, "fine", RUBY_METHOD_FUNC(fine), 0);
        rb_define_module_function(module, "convert", RUBY_METHOD_FUNC(convert), 1);
        rb_define_module_function(module, "fatal", RUBY_METHOD_FUNC(fatal), 0);
        rb_define_module_function(module, "inner_failure", RUBY_METHOD_FUNC(inner_failure), 0);
    }
    void SetUp() override {
        testkit::reset_tracing();
        testkit::clear_captures();
        // The counter is global, so each test starts it from zero.
        destroyed = 0;
    }
};

}  // namespace

TEST_F(MethodFrame, ExceptionBecomesTheFixedRubyException) {
    EXPECT_EQ(ruby_error_of("FrameTest.boom"), "Exception: Unknown error during Korvath DLL CALL");
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    const CString& message = testkit::error_reports()[0].message;
    // Position 0 means that the report begins with this text. The script sees only the fixed
    // sentence, while the report also names the place of the failure.
    EXPECT_EQ(message.Find("Unknown error during DLL CALL: "), 0) << message.c_str();
    EXPECT_GE(message.Find(": (") , 0);
    EXPECT_GE(message.Find(":: (SEXT_calls::boom) errinfo: nil called by: "), 0) << message.c_str();
    // The next call works normally.
    EXPECT_EQ(NUM2INT(ruby_eval("FrameTest.fine")), 7);
}

TEST_F(MethodFrame, RubyConversionErrorsReachTheScriptUnchanged) {
    EXPECT_EQ(ruby_error_of("FrameTest.convert(false)"), "TypeError: no implicit conversion to float from false");
    EXPECT_EQ(destroyed, 1);
    // A Ruby error is the script's own affair: it passes with its class and text kept, and nothing
    // is reported.
    EXPECT_TRUE(testkit::error_reports().empty());
    EXPECT_EQ(ruby_eval("FrameTest.convert('2.5')"), rb_float_new(2.5));
}

TEST_F(MethodFrame, FatalTraceRaisesItsMessageAtTheFrame) {
    std::string error = ruby_error_of("FrameTest.fatal");
    EXPECT_EQ(error.find("Exception: Fatal Error encountered\n\rstop here"), 0u) << error;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(testkit::error_reports().size(), 1u);
}

TEST_F(MethodFrame, InnerOperationFailureIsReportedOnceAndRaisedAtTheBoundary) {
    EXPECT_EQ(ruby_error_of("FrameTest.inner_failure"), "Exception: Unknown error during Korvath DLL CALL");
    ASSERT_EQ(testkit::error_reports().size(), 1u);
    // The failure passes two levels, but only one report is made, and it names the inner operation
    // and not just the method around it.
    EXPECT_GE(testkit::error_reports()[0].message.Find("(inner_op)"), 0);
}
