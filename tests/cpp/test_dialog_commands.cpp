// Running command lists: parameter expansion, list results, the crash context, unknown
// commands, Ruby procedures and commands that destroy their own dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/error_report.h"
#include "core/trace.h"
#include "dialog/dcl_dialog.h"
#include "dialog/dialog_commands.h"
#include "ruby_test_support.h"
#include "testkit.h"

namespace {

// Built on first use and kept for the whole process, so SetUp has to empty it before each test.
std::vector<std::string>& ran() {
    static std::vector<std::string> names;
    return names;
}

int record(cl_dialog_command& command) {
    ran().push_back(command.line->name.str());
    return 0;
}

// Logs its name before failing, so a test can tell a command that ran and failed from one that was
// not reached.
int fail(cl_dialog_command& command) {
    ran().push_back(command.line->name.str());
    return -5;
}

// The context is empty again once the list ends, so it has to be copied while the command runs.
// Returning the parameter count lets a test see a positive result come back.
int remember_context(cl_dialog_command& command) {
    ran().push_back(error_context().str());
    return int(command.line->parameters.size());
}

int throw_error(cl_dialog_command&) { throw std::runtime_error("disk full"); }

// The name is logged first because command.line may belong to the dialog and would go with it.
int destroy_dialog(cl_dialog_command& command) {
    ran().push_back(command.line->name.str());
    delete command.dialog;
    return 0;
}

class DialogCommands : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        ran().clear();
        // Commands must be in the table before add_line is called: a line already holds its table
        // entry when it is built, as the Ruby test shows by reading entry before the list runs.
        add_dialog_commands();
        cl_dialog_command_table& table = get_dialog_command_table();
        table.add_command(2, "dc_t_record", record, 0, "");
        table.add_command(2, "dc_t_fail", fail, 0, "");
        table.add_command(2, "dc_t_context", remember_context, 0, "");
        table.add_command(2, "dc_t_throw", throw_error, 0, "");
        table.add_command(2, "dc_t_destroy", destroy_dialog, 0, "");
        dialog_ = std::make_unique<cl_dcl_dialog>("quimb", "quimb_setup");
        dialog_->title = "Setup";
        control_ = create_dialog_item("ok_button", ct_push_button, dialog_->node.get());
        dialog_->items.emplace_back(control_);
        control_->attributes.at(ta_sid) = "ok";
        control_->attributes.at(ta_profile) = "iquimb_count";
    }
    void TearDown() override { testkit::clear_captures(); }

    void add_line(const char* name, std::initializer_list<const char*> parameters = {}) {
        auto line = std::make_unique<cl_dialog_command_line>(name);
        // The 1 asks for expansion; the first test passes 0 and gets "%dlg%" back untouched.
        for (const char* text : parameters) line->parameters.push_back(std::make_unique<cl_dcl_parameter>(text, 1));
        list_.lines.push_back(std::move(line));
    }

    // Matches any part of an error's message, so the expected text need not be the whole report.
    // Reports of another type are passed over.
    bool reported(const char* text) const {
        for (const error_report& report : testkit::error_reports())
            if (report.type == TRACE_ERROR && report.message.Find(text) >= 0) return true;
        return false;
    }

    std::unique_ptr<cl_dcl_dialog> dialog_;
    cl_dialog_item* control_ = nullptr;
    cl_dialog_command_list list_;
};

}  // namespace

TEST_F(DialogCommands, ParametersExpandDialogSidAndVariable) {
    add_line("dc_t_record", {"%dlg%_%sid%", "%id%", "%global%", "100%"});
    // Parameters are numbered from 1. Both 0 and 5, one past the four given, fall outside and
    // return the caller's default.
    cl_dialog_command command(list_.lines[0].get(), dialog_.get(), control_);
    EXPECT_EQ(command.get_parameter_string(1, ""), "quimb_setup_ok");
    EXPECT_EQ(command.get_parameter_string(2, ""), "ok");
    EXPECT_EQ(command.get_parameter_string(3, ""), "iquimb_count");
    EXPECT_EQ(command.get_parameter_string(4, ""), "100%");
    EXPECT_EQ(command.get_parameter_int(5, 7), 7);
    EXPECT_EQ(command.get_parameter_string(0, "none"), "none");
    EXPECT_EQ(get_parameter_list_text(*list_.lines[0], dialog_.get(), control_),
              "(\"quimb_setup_ok\", \"ok\", \"iquimb_count\", \"100%\")");
    cl_dcl_parameter plain("%dlg%", 0);
    EXPECT_EQ(get_expanded_text(plain, dialog_.get(), control_), "%dlg%");
}

TEST_F(DialogCommands, NegativeResultEndsTheList) {
    add_line("dc_t_record");
    add_line("dc_t_fail");
    add_line("dc_t_record");
    // The handler's -5 is not passed on: the caller sees -1.
    EXPECT_EQ(run_commands(list_, dialog_.get(), control_), -1);
    EXPECT_EQ(ran(), std::vector<std::string>({"dc_t_record", "dc_t_fail"}));
    cl_dialog_command_list empty;
    EXPECT_EQ(run_commands(empty, dialog_.get(), control_), 0);
    // A null dialog is refused even when there is nothing to run.
    EXPECT_EQ(run_commands(empty, nullptr, control_), -1);
}

TEST_F(DialogCommands, CrashContextNamesTheRunningCommand) {
    add_line("dc_t_context", {"a", "%sid%"});
    // With the two parameters "a" and "%sid%" the handler returns 2, and that becomes the result
    // of the list.
    EXPECT_EQ(run_commands(list_, dialog_.get(), control_), 2);
    ASSERT_EQ(ran().size(), 1u);
    EXPECT_EQ(ran()[0],
              "    Current dialog: 'Setup' ('quimb_setup' (ok_button) ok: skip: 0 :)\n"
              "    command: dc_t_context(\"a\", \"ok\")");
    EXPECT_TRUE(error_context().IsEmpty());
}

TEST_F(DialogCommands, FailuresAreReportedAndEndTheList) {
    add_line("dc_print", {"x"});
    EXPECT_EQ(run_commands(list_, dialog_.get(), control_), -1);
    EXPECT_TRUE(reported("'ok' dialog command : 'dc_print(\"x\")' not found. (from dialog: 'quimb_setup')"));
    list_.lines.clear();
    add_line("dc_t_throw");
    add_line("dc_t_record");
    EXPECT_EQ(run_commands(list_, dialog_.get(), control_), -1);
    // A command without parameters is written with an inner empty pair, hence "(())". The
    // exception's own text ends the message.
    EXPECT_TRUE(reported("Error while running command: dc_t_throw(()) \n\ndisk full"));
    // The throwing handler logs nothing, so an empty log means that dc_t_record was not reached.
    EXPECT_TRUE(ran().empty());
    EXPECT_TRUE(error_context().IsEmpty());
}

TEST_F(DialogCommands, CommandsNotBuiltHereStopTheList) {
    add_line("dc_replace_tab_dialog", {"a", "b"});
    add_line("dc_t_record");
    EXPECT_EQ(run_commands(list_, dialog_.get(), control_), -1);
    EXPECT_TRUE(ran().empty());
    add_line("dc_help");
    // Drops the first two lines so that dc_help runs alone; it ends with 0 where the tab command
    // gave -1.
    list_.lines.erase(list_.lines.begin(), list_.lines.begin() + 2);
    EXPECT_EQ(run_commands(list_, dialog_.get(), control_), 0);
}

TEST_F(DialogCommands, CommandDestroyingItsDialogEndsTheList) {
    add_line("dc_t_destroy");
    add_line("dc_t_record");
    // The list belongs to the dialog's own node here, as dialog-level lists do.
    cl_dcl_dialog* dialog = dialog_.release();
    // The fixture has let go of the dialog by now, because the command deletes it and a second
    // delete must not follow.
    cl_dialog_command_list& list = dialog->node->command_lists[list_exit_command];
    list.lines = std::move(list_.lines);
    // The handler returns 0, yet the list answers -1: once the dialog is gone, the lines freed
    // with it must not be read.
    EXPECT_EQ(run_commands(list, dialog, dialog->node.get()), -1);
    EXPECT_EQ(ran(), std::vector<std::string>({"dc_t_destroy"}));
}

TEST_F(DialogCommands, RubyProceduresGetQuotedParameters) {
    get_skp_dll_app().ruby_command_prefix = "QuimbScripts.";
    ruby_eval("QuimbScripts.reset");
    // The apostrophe checks that a quote character inside a parameter reaches Ruby intact after
    // expansion.
    add_line("rb_pick", {"a", "it's %sid%"});
    add_line("rb_refresh");
    // The fixture registers neither rb_ name, and such a line gets the general Ruby handler as
    // soon as it is built.
    EXPECT_EQ(list_.lines[0]->entry->handler, &dc_run_rb_auto);
    EXPECT_EQ(run_commands(list_, dialog_.get(), control_), 0);
    VALUE calls = ruby_eval("QuimbScripts.calls.inspect");
    EXPECT_EQ(std::string(RSTRING_PTR(calls), RSTRING_LEN(calls)),
              "[[\"rb_pick\", \"a\", \"it's ok\"], [\"rb_refresh\"]]");
    // The prefix sits in the application object, which outlives this test.
    get_skp_dll_app().ruby_command_prefix.Empty();
}
