// The definition-language tables, the command table's names and an item's defaults.
#include <gtest/gtest.h>

#include "dialog/dcl_tables.h"
#include "dialog/dialog_commands.h"
#include "dialog/dialog_item.h"

namespace {

int attribute_of(const char* word) { return get_keyword(find_keyword(word)).attribute; }

TEST(DclTables, KeywordRowsAndSpellings) {
    EXPECT_EQ(get_keyword_count(), 217);
    EXPECT_EQ(find_keyword("INCLUDE"), 0);
    EXPECT_EQ(find_keyword("image_name"), 16);
    EXPECT_EQ(find_keyword("sizeable_dialog"), 216);
    for (const char* word : {"TRUE", "Dialog", "LABEL", "value_table"}) EXPECT_EQ(find_keyword(word), -1) << word;

    const char* same[][2] = {{"skip_if_not_kvs", "skip_if_not_debug"}, {"begin_radio", "begin_value"},
                             {"nocommas", "no_commas"},     {"no_zero", "nozero"},
                             {"alignment", "align"},        {"global", "global_variable"},
                             {"id", "sid"},                 {"no_sizey", "nosizey"}};
    for (const auto& pair : same) {
        EXPECT_EQ(get_keyword(find_keyword(pair[0])).token, get_keyword(find_keyword(pair[1])).token) << pair[0];
        EXPECT_EQ(attribute_of(pair[0]), attribute_of(pair[1])) << pair[0];
    }
    EXPECT_NE(attribute_of("increment3"), attribute_of("increment2"));
    EXPECT_EQ(get_keyword(find_keyword("true")).value, 1);
    EXPECT_EQ(get_keyword(find_keyword("slider_end_command")).attribute, int(list_slider_end_command));
    EXPECT_EQ(get_keyword(find_keyword("dialog")).token, int(DCL_DIALOG));
}

TEST(DclTables, ControlTypesDefaultsAndConstants) {
    EXPECT_STREQ(get_control_name_prefix(ct_group_column), "col");
    EXPECT_STREQ(get_control_name_prefix(ct_INCLUDE), "");
    EXPECT_STREQ(get_control_name_prefix(ct_button_tab_control), "button_tab_ctrl");
    EXPECT_STREQ(get_item_class_name(ct_slider), "cl_value_box");
    EXPECT_STREQ(get_item_class_name(ct_selection_list_box), "dlg_selection_list_box");

    for (int type : {int(ct_row), int(ct_spacer), int(ct_date_box), int(ct_INCLUDE)}) {
        EXPECT_EQ(find_control_defaults(type).class_code, 128) << type;
        EXPECT_EQ(find_control_defaults(type).style, 0x50010000u) << type;
    }
    const dcl_control_defaults& edit = find_control_defaults(ct_edit_box);
    EXPECT_EQ(edit.class_code, 129);
    EXPECT_EQ(edit.style, 0x50010080u);
    EXPECT_EQ(edit.extended_style, 0x200u);
    EXPECT_EQ(get_window_class_name(147), "BUTTON");
    EXPECT_EQ(get_window_class_name(143), "SysDateTimePick32");
    EXPECT_EQ(get_window_class_name(148), "");

    const cl_constant_table& constants = get_constant_table();
    EXPECT_EQ(constants.get_count(), 47);
    int value = -1;
    EXPECT_TRUE(constants.find("UNIT_DATABASE", value));
    EXPECT_EQ(value, 100);
    EXPECT_TRUE(constants.find("PRINT_ORIENTATION_LANDSCAPE", value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(constants.find("foot", value));

    cl_dcl_data data;
    EXPECT_EQ(data.at(ia_use_value_box), 1);
    EXPECT_EQ(data.at(ia_decimal_places), -1);
    EXPECT_EQ(data.at(ia_tics), 10);
    EXPECT_EQ(data.at(ra_min_value), -99999999.0);
    EXPECT_EQ(data.at(ta_sizeable), "n");
    EXPECT_EQ(data.at(ia_help_next), 0);
}

int handler(cl_dialog_command&) { return 0; }

TEST(DclCommandTable, FindAndRubyProcedures) {
    cl_dialog_command_table table;
    table.add_command(0, "dc_run_rb_auto", handler, 0, "");
    table.add_command(2, "dc_set_focus", nullptr, 1, "ss");
    table.add_command(2, "dc_set_focus", handler, 1, "ss");
    EXPECT_EQ(table.find_command("dc_set_focus")->handler, &handler);
    EXPECT_EQ(table.find_command("dc_missing"), nullptr);
    EXPECT_EQ(table.find_command("set_focus"), nullptr);
    EXPECT_EQ(table.find_command("RB_go"), nullptr);

    cl_dialog_command_table_entry* ruby = table.find_command("rb_go");
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(ruby->kind, -1);
    EXPECT_EQ(ruby->handler, &handler);
    EXPECT_EQ(table.find_command("rb_go"), ruby);
}

TEST(DclItem, TypeDefaultsAndBinding) {
    const struct {
        int type;
        int imargx, imargy, margx, margy, frame_top;
        const char* align;
        bool row;
    } cases[] = {
        {ct_dialog, 3, 2, 3, 2, 0, "l", false},      {ct_group_row, 3, 2, 2, 2, 9, "l", true},
        {ct_group_column, 3, 2, 2, 2, 9, "l", false}, {ct_row, 0, 0, 0, 0, 0, "l", true},
        {ct_button_row, 0, 0, 0, 0, 0, "r", true},    {ct_push_button, 0, 0, 3, 2, 0, "c", false},
        {ct_edit_box, 0, 0, 3, 2, 0, "l", false},
    };
    for (const auto& c : cases) {
        cl_dialog_item item("x", c.type, nullptr);
        const cl_dcl_data& a = item.attributes;
        EXPECT_EQ(a.at(ia_imargx), c.imargx) << c.type;
        EXPECT_EQ(a.at(ia_imargy), c.imargy) << c.type;
        EXPECT_EQ(a.at(ia_margx), c.margx) << c.type;
        EXPECT_EQ(a.at(ia_margy), c.margy) << c.type;
        EXPECT_EQ(item.frame_inset_top, c.frame_top) << c.type;
        EXPECT_EQ(a.at(ta_align), c.align) << c.type;
        EXPECT_EQ(item.is_row(), c.row) << c.type;
    }
    cl_dialog_item button("ok", ct_push_button, nullptr);
    EXPECT_EQ(button.attributes.at(ia_getvals), 1);
    cl_dialog_item image("logo", ct_image_box, nullptr);
    EXPECT_EQ(image.attributes.at(ia_nocolor_swap), 1);

    cl_dialog_item group("g", ct_group_column, nullptr);
    group.attributes.at(ta_group_alignment) = "c";
    cl_dialog_item first("a", ct_text, &group);
    cl_dialog_item second("b", ct_text, &group);
    EXPECT_EQ(first.attributes.at(ta_align), "c");
    EXPECT_EQ(group.first_child, &first);
    EXPECT_EQ(first.next_sibling, &second);
    EXPECT_EQ(group.last_child, &second);

    // An INCLUDE item that takes a row's type is laid out as a row.
    cl_dialog_item included("parts_row", ct_INCLUDE, nullptr);
    EXPECT_FALSE(included.is_row());
    included.type = ct_row;
    EXPECT_TRUE(included.is_row());

    cl_dialog_item edit("edit", ct_edit_box, nullptr);
    EXPECT_EQ(edit.get_global_save_type(), 0);
    edit.attributes.at(ta_global_variable) = "sname";
    EXPECT_EQ(edit.get_global_save_type(), 1);
    edit.attributes.at(ta_option_global) = "soption";
    EXPECT_EQ(edit.get_global_name(), "soption");
    EXPECT_EQ(edit.get_global_save_type(), 4);
    edit.attributes.at(ta_profile) = "sprofile";
    EXPECT_EQ(edit.get_global_save_type(), 2);

    edit.attributes.at(ta_sid) = "edit-3";
    EXPECT_EQ(edit.describe_item(), "(edit) edit-3: skip: 0 :");
    edit.attributes.at(ta_label) = "Name";
    edit.attributes.at(ta_image_name) = "n.bmp";
    EXPECT_EQ(edit.describe_item(), "(edit) edit-3: skip: 0 : Name n.bmp");
}

}  // namespace
