/*
 * Captures debug output and error reports in memory and exposes them, with switches for tracing
 * and the clock, to Ruby test scripts. Loading the library runs the init function at the end,
 * which installs the capture callbacks and then registers the Ruby functions. From then on the
 * callbacks append to two process-wide lists, which grow until clear_captures empties them. The
 * Ruby functions are thin wrappers that convert values and call the testkit functions of the same
 * job.
 */
#include "testkit.h"

#include <memory>

#include "bridge/module_entry.h"
#include "bridge/ruby_commands.h"
#include "bridge/ruby_compat.h"
#include "bridge/ruby_values.h"
#include "core/folders.h"
#include "core/trace.h"
#include "platform/debug_output.h"


namespace testkit {

namespace {

// What the installed error display answers for each report. It is read at the time of the report,
// so a change takes effect without installing again.
bool display_result = true;
// Owns the manual clock, since set_current_clock is handed only a plain pointer; it must stay
// alive while that clock is current.
std::unique_ptr<manual_clock> test_clock;

}  // namespace

std::vector<CString>& debug_lines() {
    static std::vector<CString> lines;
    return lines;
}

// Matches any part of a line, with case as CString::Find treats it: a match at the very start
// gives 0, hence the test for >= 0.
bool has_debug_line(const char* text) {
    for (const CString& line : debug_lines())
        if (line.Find(text) >= 0) return true;
    return false;
}

std::vector<error_report>& error_reports() {
    static std::vector<error_report> reports;
    return reports;
}

void install_capture() {
    set_debug_output_sink([](const char* text) { debug_lines().push_back(text); });
    // The report is stored before the answer is given, so it is captured even when display_result
    // is false.
    set_error_display([](const error_report& report) {
        error_reports().push_back(report);
        return display_result;
    });
}

void clear_captures() {
    debug_lines().clear();
    error_reports().clear();
}

void set_error_display_result(bool shown) { display_result = shown; }

// The returned reference holds until the next call, which destroys that clock and puts a new one
// in its place.
manual_clock& use_manual_clock(double start_seconds) {
    test_clock = std::make_unique<manual_clock>(start_seconds);
    set_current_clock(test_clock.get());
    return *test_clock;
}

void use_real_clock() { set_current_clock(nullptr); }

void reset_tracing() {
    reset_trace_state_for_tests();
    set_tracing_enabled(true);
}

}  // namespace testkit

namespace {

VALUE strings_to_array(const std::vector<CString>& texts) {
    VALUE array = rb_ary_new();
    for (const CString& text : texts) rb_ary_push(array, cl_ruby::CString_to_value(text));
    return array;
}

// The testkit:: prefix is needed: the bare name here means this Ruby wrapper, not the list.
VALUE debug_lines(VALUE) { return strings_to_array(testkit::debug_lines()); }

VALUE error_reports(VALUE) {
    VALUE array = rb_ary_new();
    for (const error_report& report : testkit::error_reports()) {
        VALUE hash = rb_hash_new();
        rb_hash_aset(hash, ID2SYM(rb_intern("type")), INT2NUM(report.type));
        rb_hash_aset(hash, ID2SYM(rb_intern("message")), cl_ruby::CString_to_value(report.message));
        rb_hash_aset(hash, ID2SYM(rb_intern("location")), cl_ruby::CString_to_value(report.location));
        rb_ary_push(array, hash);
    }
    return array;
}

VALUE clear_captures(VALUE) {
    testkit::clear_captures();
    return Qnil;
}

// Sets all five switches on every call. A key that is absent reads as nil and turns its switch
// off, so { time: true } leaves only the time on. Keys must be symbols, and 0 counts as true, as
// it does in Ruby.
VALUE set_trace_switches(VALUE, VALUE switches) {
    cl_trace_settings& settings = trace_settings();
    auto flag = [&](const char* key) { return RTEST(rb_hash_aref(switches, ID2SYM(rb_intern(key)))); };
    settings.show_traces_in_release = flag("release");
    settings.show_trace_time = flag("time");
    settings.show_trace_memory = flag("memory");
    settings.use_debug_file = flag("debug_file");
    settings.show_traces_in_ruby = flag("ruby");
    return Qnil;
}

VALUE reset_tracing(VALUE) {
    testkit::reset_tracing();
    return Qnil;
}

VALUE use_manual_clock(VALUE, VALUE seconds) {
    testkit::use_manual_clock(NUM2DBL(seconds));
    return Qnil;
}

// Needs use_manual_clock first, with no use_real_clock since: the cast to manual_clock is
// unchecked.
VALUE advance_clock(VALUE, VALUE seconds) {
    static_cast<manual_clock&>(current_clock()).advance(NUM2DBL(seconds));
    return Qnil;
}

VALUE use_real_clock(VALUE) {
    testkit::use_real_clock();
    return Qnil;
}

VALUE kit_last_ruby_command(VALUE) { return cl_ruby::CString_to_value(last_ruby_command()); }

VALUE log_path(VALUE) { return cl_ruby::CString_to_value(get_log_path()); }

VALUE temporary_directory(VALUE) { return cl_ruby::CString_to_value(get_temporary_directory()); }

}  // namespace

// Ruby finds this function by its name on loading, so it needs C linkage and must be exported.
// Output from init_quimbelorn_module is not captured, as the callbacks are installed after it.
extern "C" __attribute__((visibility("default"))) void Init_QuimbelornTest() {
    init_quimbelorn_module();
    testkit::install_capture();
    VALUE kit = rb_define_module("QuimbelornTest");
    // The last number is the count of arguments Ruby checks for, without the receiver:
    // set_trace_switches takes two VALUEs but registers 1.
    rb_define_module_function(kit, "debug_lines", RUBY_METHOD_FUNC(debug_lines), 0);
    rb_define_module_function(kit, "error_reports", RUBY_METHOD_FUNC(error_reports), 0);
    rb_define_module_function(kit, "clear_captures", RUBY_METHOD_FUNC(clear_captures), 0);
    rb_define_module_function(kit, "set_trace_switches", RUBY_METHOD_FUNC(set_trace_switches), 1);
    rb_define_module_function(kit, "reset_tracing", RUBY_METHOD_FUNC(reset_tracing), 0);
    rb_define_module_function(kit, "use_manual_clock", RUBY_METHOD_FUNC(use_manual_clock), 1);
    rb_define_module_function(kit, "advance_clock", RUBY_METHOD_FUNC(advance_clock), 1);
    rb_define_module_function(kit, "use_real_clock", RUBY_METHOD_FUNC(use_real_clock), 0);
    rb_define_module_function(kit, "last_ruby_command", RUBY_METHOD_FUNC(kit_last_ruby_command), 0);
    rb_define_module_function(kit, "log_path", RUBY_METHOD_FUNC(log_path), 0);
    rb_define_module_function(kit, "temporary_directory", RUBY_METHOD_FUNC(temporary_directory), 0);
    testkit::define_window_hooks(kit);
    testkit::define_preview_hooks(kit);
    testkit::define_dialog_hooks(kit);
}
