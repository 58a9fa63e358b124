// Laying out loaded dialogs: leaf sizes, margins, alignment, skipping, radio groups,
// includes and the dialog's extent, all in dialog units.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bridge/skp_dll_app.h"
#include "core/folders.h"
#include "core/trace.h"
#include "dialog/dcl_loader.h"
#include "dialog/dialog_layout.h"
#include "globals/global_array.h"
#include "testkit.h"

namespace {

// The environment variable wins over the compile-time macro of the same name, so a built test can
// be pointed at a source tree in another place. Without the variable the macro's path is used.
std::string source_dir() {
    const char* dir = getenv("QUIMBELORN_SOURCE_DIR");
    return dir ? dir : QUIMBELORN_SOURCE_DIR;
}

// Each test hands a definition text to lay_out, which fills dialog_, laid_out_ and errors_, and
// then looks items up by sid to check their numbers. The text measure and the application folder
// are global to the process, so SetUp sets them and TearDown puts them back; otherwise later tests
// would measure text and find files by this fixture's values.
class DialogLayout : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::reset_tracing();
        testkit::clear_captures();
        // Four units per character, as an average character of the dialog font.
        set_dialog_text_measure([](const CString& text) { return 4 * text.GetLength(); });
        add_dialog_commands();
        // The old folder has to be saved before the next line overwrites it, as TearDown restores
        // it from here.
        saved_folder_ = get_skp_dll_app().application_folder;
        get_skp_dll_app().application_folder = (source_dir() + "/tests/fixtures/dcl").c_str();
    }
    void TearDown() override {
        get_skp_dll_app().application_folder = saved_folder_;
        set_dialog_text_measure(nullptr);
        testkit::clear_captures();
    }

    // Loads the dialog quimb_test from the definition text and lays it out.
    void lay_out(const std::string& text) {
        // The test name and the process id keep test processes running side by side from writing
        // the same file. Calls within one test share the path, and each call overwrites it.
        CString path = get_temporary_directory() +
                       format_text("layout_%s_%d.dcl", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                   int(getpid()));
        // The stream is a temporary that dies at the end of this statement, which flushes and
        // closes the file before the loader opens it.
        std::ofstream(path.c_str()) << text;
        // Replacing dialog_ destroys the dialog of an earlier call together with its items, so
        // references got from item() do not outlive the next lay_out.
        dialog_ = std::make_unique<cl_dcl_dialog>("quimb", "quimb_test");
        cl_dcl_loader loader;
        loader.dialog = dialog_.get();
        // A result of 0 does not mean an empty error list: bad includes still load with 0 and are
        // reported only as text, which is why tests look at errors_ as well. A failed assertion
        // leaves only this function, and the calling test goes on.
        ASSERT_EQ(loader.load_from_dcl("quimb", "quimb_test", path, true), 0) << loader.error_list.str();
        laid_out_ = layout_dialog(*dialog_);
        // The list belongs to the local loader, so it is copied before the loader goes out of
        // scope.
        errors_ = loader.error_list.str();
        unlink(path.c_str());
    }

    cl_dialog_item& item(const char* sid) {
        // A definition and the copies made by including it can carry the same sid. Templates are
        // passed over so that a test sees the copy that is laid out; the first match wins.
        for (auto& entry : dialog_->items)
            if (!entry->is_template && entry->sid() == sid) return *entry;
        // A missing sid is recorded as a failure, and the dialog's own node is returned so that
        // the caller still holds a valid reference and the remaining checks can run.
        ADD_FAILURE() << "no item " << sid;
        return *dialog_->node;
    }

    std::unique_ptr<cl_dcl_dialog> dialog_;
    bool laid_out_ = false;
    std::string errors_;
    CString saved_folder_;
};

// Definitions d0 to d(count - 1), each a row holding the next one `width` times; the
// last holds an edit box. The dialog holds d0.
std::string include_chain(int count, int width) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // With count 2 and width 2 this gives "d0 : row { d1; d1; }" and "d1 : row { edit_box { }
        // edit_box { } }". Width 1 makes a plain chain as deep as count, while a larger width
        // multiplies the items at every level.
        std::string next = i + 1 < count ? "d" + std::to_string(i + 1) + ";" : "edit_box { }";
        text += "d" + std::to_string(i) + " : row {";
        for (int k = 0; k < width; ++k) text += " " + next;
        text += " }\n";
    }
    return text + "quimb_test : dialog { d0; }\n";
}

TEST_F(DialogLayout, LeafSizesByType) {
    lay_out(R"(quimb_test : dialog {
        check_box { sid = "check"; label = "Use"; }
        edit_box { sid = "edit"; label = "Name"; }
        text { sid = "two_lines"; label = "a\nb"; }
        text { sid = "small"; label = "x"; font_size = 7; }
        push_button { sid = "button"; label = "OK"; }
        combo_box { sid = "combo"; }
        list_box { sid = "list"; label = "L"; value_table "a" = 1; value_table "b" = 2; }
        value_box { sid = "value"; sliders = 1; }
        slider { sid = "slider"; sliders = 1; }
        thumbnail_box { sid = "thumb"; }
    })");
    struct expected {
        const char* sid;
        int content_width, content_height, label_position;
    };
    // The sums follow the fixture's 4 units per character: "Use" is 12, "Name" is 16 and an empty
    // label 0. The text of two lines is as wide as its longest line, 4 and not 12, and twice 9
    // high. The list's height is int(36.8 + 0.49999) = 37.
    const expected cases[] = {
        {"check", 12 + 16, 9, 0},
        {"edit", 32 + 8 + 16 + 8, 13, 1},
        {"two_lines", 4 + 8, 18, 0},
        // 7 / 14 of one line's 1.1: a real division, not a zero height.
        {"small", 4 + 8, 4, 0},
        {"button", 8 + 8, 14, 0},
        {"combo", 32 + 8 + 0 + 8, 12, 0},
        {"list", 4 + 8, int(4.6 * 8 + 0.49999), 2},
        {"value", 32 + 8 + 8 + 7 + 2, 13, 0},
        {"slider", int(4 * 10 + 2 + (16 + 8 + 8 + 7 + 2)), 13, 0},
        {"thumb", 96, 64, 0},
    };
    for (const expected& e : cases) {
        cl_dialog_item& it = item(e.sid);
        EXPECT_EQ(it.content_width, e.content_width) << e.sid;
        EXPECT_EQ(it.content_height, e.content_height) << e.sid;
        EXPECT_EQ(it.attributes.label_position, e.label_position) << e.sid;
    }
    cl_dialog_item& two_lines = item("two_lines");
    // Inside the raw string the label holds a backslash and an n; here the expected text holds a
    // real line break, so the escape must have been translated on the way.
    EXPECT_EQ(two_lines.text, "a\nb");
    EXPECT_EQ(two_lines.attributes.at(ia_multi_line), 1);
    // The style bit 0x200 is expected on text of one line only: it is clear for the two-line item
    // and set for the small one.
    EXPECT_EQ(two_lines.style & 0x200u, 0u);
    EXPECT_NE(item("small").style & 0x200u, 0u);
    // The opened list of a combo box: 4 lines of 8 and 18.
    EXPECT_EQ(item("combo").bottom - item("combo").top, 50);
    EXPECT_EQ(item("combo").class_name, "COMBOBOX");
    EXPECT_EQ(item("check").class_name, "BUTTON");
}

TEST_F(DialogLayout, FacingMarginsGiveTheLargerGap) {
    lay_out(R"(quimb_test : dialog {
        column { imargy = 0;
            push_button { sid = "a"; label = "A"; margy = 2; }
            push_button { sid = "b"; label = "B"; margy = 2; }
        }
    })");
    // Both buttons ask for 2 on the sides that face each other. The gap is the larger of the two,
    // 2, where adding them would give 4.
    EXPECT_EQ(item("b").top - item("a").bottom, 2);
    EXPECT_EQ(item("a").left, item("b").left);
}

TEST_F(DialogLayout, RowChildrenAlignAndTheExtentGrowsByFive) {
    lay_out(R"(quimb_test : dialog {
        row {
            list_box { sid = "list"; value_table "a" = 1; value_table "b" = 2; value_table "c" = 3; }
            push_button { sid = "go"; label = "Go"; align = "b"; }
        }
    })");
    cl_dialog_item& list = item("list");
    cl_dialog_item& go = item("go");
    EXPECT_EQ(std::vector<int>({list.left, list.top, list.right, list.bottom}), std::vector<int>({6, 4, 14, 40}));
    // y + o + (row height - u - child height) = 2 + 2 + (40 - 2 - 14).
    EXPECT_EQ(std::vector<int>({go.left, go.top, go.right, go.bottom}), std::vector<int>({17, 28, 33, 42}));
    EXPECT_EQ(dialog_->node->width, 39);
    EXPECT_EQ(dialog_->node->height, 44);
    // An edge moves to an item's edge plus 5 only when the item lies past it. On the right the
    // list gives 14 + 5 = 19 and the button then 33 + 5 = 38. At the bottom the list gives 40 + 5
    // = 45, and the button's 42 is not past that, so 45 stays and not 47.
    EXPECT_EQ(
        std::vector<int>({dialog_->extent_left, dialog_->extent_top, dialog_->extent_right, dialog_->extent_bottom}),
        std::vector<int>({0, 0, 38, 45}));
}

TEST_F(DialogLayout, ColumnChildrenCentreAndAlignRight) {
    lay_out(R"(quimb_test : dialog {
        column {
            edit_box { sid = "wide"; characters = 20; }
            push_button { sid = "centre"; label = "C"; align = "c"; }
            push_button { sid = "right"; label = "R"; align = "r"; }
        }
    })");
    // Column width 3 + 96 + 3; the buttons are 12 wide with margins of 3.
    EXPECT_EQ(item("wide").right - item("wide").left, 96);
    // The free space is shared equally: (102 - 18) / 2 = 42, so the button starts at 48. Right
    // alignment puts all of it in front, giving 93.
    EXPECT_EQ(item("centre").left, 3 + 3 + (102 - 12 - 3 - 3) / 2);
    EXPECT_EQ(item("right").left, 3 + 3 + 102 - 12 - 3);
}

TEST_F(DialogLayout, SkipAndIncludeConditions) {
    cl_global_variable_array& globals = get_global_variables();
    // The conditions name globals by string, so both must have their values before the text is
    // loaded and laid out.
    globals.set_global_int("iquimb_layout_zero", 0);
    globals.set_global_int("iquimb_layout_one", 1);
    lay_out(R"(quimb_test : dialog {
        check_box { sid = "taken_back"; skip_if_not_global = "iquimb_layout_zero";
                    include_if_not_global = "iquimb_layout_zero"; }
        check_box { sid = "not_debug"; skip_if_not_debug = 1; }
        check_box { sid = "debug_included"; skip_if_not_debug = 1; include_if_global = "iquimb_layout_one"; }
        check_box { sid = "skip_global"; skip_if_global = "iquimb_layout_one"; }
        check_box { sid = "skip_if_debug"; skip_if_debug = 1; }
        column { sid = "group"; skip_if_global2 = "iquimb_layout_one"; check_box { sid = "inner"; } }
    })");
    // An include condition that holds takes back a skip, as in "taken_back" and "debug_included".
    // The two plain debug cases expect debugging to be off. "inner" has no condition of its own
    // and is skipped because its column is.
    const std::pair<const char*, int> cases[] = {{"taken_back", 0},  {"not_debug", 1},     {"debug_included", 0},
                                                 {"skip_global", 1}, {"skip_if_debug", 0}, {"group", 1},
                                                 {"inner", 1}};
    for (const auto& c : cases) EXPECT_EQ(item(c.first).attributes.skip, c.second) << c.first;
    // A skipped item stays in the dialog's list and can still be looked up; it just takes no room.
    EXPECT_EQ(item("not_debug").width, 0);
    EXPECT_EQ(item("not_debug").height, 0);
    // Skipped items keep their margins: the next check box is two gaps below the one before.
    EXPECT_EQ(item("debug_included").top - item("taken_back").bottom, 2 + 2);
}

TEST_F(DialogLayout, RadioGroupsAndGroupStyle) {
    lay_out(R"(quimb_test : dialog {
        column {
            radio_button { sid = "r1"; label = "1"; }
            radio_button { sid = "r2"; label = "2"; }
            radio_button { sid = "r3"; label = "3"; }
            push_button { sid = "after"; label = "OK"; }
        }
        column { radio_button { sid = "s1"; } }
    })");
    // Radio buttons that follow each other in one column form a group led by the first. Every
    // member points to the leader, and next_in_group chains them in order, with null after the
    // last.
    cl_dialog_item* r1 = &item("r1");
    EXPECT_EQ(item("r2").group_leader, r1);
    EXPECT_EQ(item("r3").group_leader, r1);
    EXPECT_EQ(r1->next_in_group, &item("r2"));
    EXPECT_EQ(item("r2").next_in_group, &item("r3"));
    EXPECT_EQ(item("r3").next_in_group, nullptr);
    // The bit 0x20000 marks where a group begins. "after" has it too, which ends the radio group
    // before it, and "s1" starts a group of its own because it sits in another column.
    const std::pair<const char*, bool> group_style[] = {
        {"r1", true}, {"r2", false}, {"r3", false}, {"after", true}, {"s1", true}};
    for (const auto& c : group_style) EXPECT_EQ((item(c.first).style & 0x20000u) != 0, c.second) << c.first;
    EXPECT_EQ(item("s1").group_leader, &item("s1"));
}

TEST_F(DialogLayout, IncludesCopyDefinitionsWithTheirChildren) {
    lay_out(R"(
        pair : row { push_button { sid = "IDOK"; label = "OK"; command = rb_ok("%sid%"); } nested; }
        nested : check_box { sid = "nested_check"; label = "N"; }
        quimb_test : dialog { text { sid = "t"; label = "x"; } pair; }
    )");
    EXPECT_TRUE(errors_.empty()) << errors_;
    cl_dialog_item& ok = item("IDOK");
    EXPECT_FALSE(ok.is_template);
    // The id comes from the position in the dialog's items, not from the sid: index 3 would give
    // 7030. This relies on index matching the item's real place in the list, which the next check
    // confirms.
    EXPECT_EQ(ok.id, 7000 + 10 * ok.index);
    EXPECT_EQ(dialog_->items[size_t(ok.index)].get(), &ok);
    EXPECT_EQ(ok.parent->type, ct_row);
    EXPECT_EQ(ok.command_lists[list_command].lines.size(), 1u);
    cl_dialog_item& nested = item("nested_check");
    EXPECT_FALSE(nested.is_template);
    EXPECT_EQ(nested.type, ct_check_box);
    // "nested" is included by "pair" and defined after it, so this also covers an include inside
    // an include. The copy must hang under the copied row, beside the button.
    EXPECT_EQ(nested.parent, ok.parent);
    EXPECT_TRUE(nested.has_window);
}

TEST_F(DialogLayout, IncludeErrors) {
    lay_out(R"(
        loop_a : column { loop_b; }
        loop_b : column { loop_a; }
        quimb_test : dialog { loop_a; missing; }
    )");
    // The circle runs from loop_a through loop_b back to loop_a, and the message names the
    // definition met again. An unknown name gives two messages, and neither error makes the load
    // itself fail.
    EXPECT_NE(errors_.find("Control includes itself: 'loop_a'"), std::string::npos) << errors_;
    EXPECT_NE(errors_.find("Control to include not found: 'missing'"), std::string::npos) << errors_;
    EXPECT_NE(errors_.find("UNKNOWN CONTROL: missing"), std::string::npos) << errors_;
}

TEST_F(DialogLayout, IncludesStopAtTheNestingAndSizeLimits) {
    struct limit_case {
        const char* what;
        int definitions, width;
        bool built;
        // A null error means the error list must be empty.
        const char* error;
        size_t most_items;
    };
    // Rows double from 1 to 131,072 over 18 levels, 262,143 in all, and the innermost ones hold
    // 262,144 edit boxes. The item bounds are loose ceilings that show the expansion was cut
    // short, not exact counts.
    const limit_case cases[] = {
        {"a chain of 200", 200, 1, true, nullptr, 400},
        {"a chain of 12,000", 12000, 1, false, "Include nesting too deep: d256", 600},
        // Each includes the next twice: about half a million items, none of them built.
        {"doubling 18 times", 18, 2, false, "Dialog too large: quimb_test", 40},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_out(include_chain(c.definitions, c.width));
        EXPECT_EQ(laid_out_, c.built);
        if (c.error)
            EXPECT_NE(errors_.find(c.error), std::string::npos) << errors_;
        else
            EXPECT_TRUE(errors_.empty()) << errors_;
        size_t built = 0;
        // Templates are left out of the count, as the definitions themselves, up to 12,000 of
        // them, would otherwise exceed the bound.
        for (const auto& entry : dialog_->items) built += entry->is_template ? 0 : 1;
        EXPECT_LE(built, c.most_items);
    }
}

TEST(DialogExtent, GrowsOnlyPastItsEdgePlusFive) {
    cl_dcl_dialog dialog("quimb", "quimb_extent");
    cl_dialog_item& node = *dialog.node;
    for (int right : {100, 103, 106}) {
        cl_dialog_item* item = create_dialog_item("b", ct_push_button, &node);
        // The list takes ownership of the raw pointer, so the item is freed with the dialog.
        dialog.items.emplace_back(item);
        // No definition text is loaded here, so the fields needed for the rectangles are filled in
        // by hand.
        item->has_window = 1;
        item->defaults = &find_control_defaults(ct_push_button);
        item->right = right;
    }
    set_item_rectangles(dialog, node);
    // 100 moves the edge to 105, 103 lies within that and changes nothing, and 106 is past it and
    // moves the edge to 111. The bottom stays 0 because no item reaches below it.
    EXPECT_EQ(dialog.extent_right, 111);
    EXPECT_EQ(dialog.extent_bottom, 0);
}

}  // namespace
