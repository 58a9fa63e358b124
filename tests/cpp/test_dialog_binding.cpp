// Items bound to variables: which attribute binds, the save type it gives, reading
// with presets, clamping on writing, and texts that are shown shortened.
#include <gtest/gtest.h>

#include <memory>

#include "dialog/dialog_item.h"
#include "globals/global_array.h"
#include "globals/variables.h"
#include "platform/path_compact.h"
#include "temp_registry.h"
#include "testkit.h"

namespace {

class DialogBinding : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::install_capture();
        testkit::clear_captures();
        item_ = std::make_unique<cl_dialog_item>("edit", ct_edit_box, nullptr);
    }
    void TearDown() override { testkit::clear_captures(); }

    cl_dialog_item& bind(dcl_text_attribute attribute, const char* name) {
        item_->attributes.at(attribute) = name;
        return *item_;
    }

    temp_registry registry_;
    std::unique_ptr<cl_dialog_item> item_;
};

}  // namespace

TEST_F(DialogBinding, FirstBindingAttributeGivesNameAndSaveType) {
    struct binding_case {
        dcl_text_attribute attribute;
        const char* name;
        int save_type;
    };
    const binding_case cases[] = {{ta_global_variable, "iquimb_b_global", 1},
                                  {ta_option_non_database_global, "iquimb_b_nondb", 5},
                                  {ta_option_global, "iquimb_b_option", 4},
                                  {ta_database_global, "iquimb_b_database", 3},
                                  {ta_profile, "iquimb_b_profile", 2}};
    EXPECT_EQ(item_->get_global_kind(), 0);
    int value = 5;
    EXPECT_FALSE(item_->get_bound_int(value));
    // Each case adds a binding that takes precedence over the ones before it.
    for (const binding_case& c : cases) {
        bind(c.attribute, c.name);
        EXPECT_EQ(item_->get_global_name(), c.name);
        EXPECT_EQ(item_->get_global_save_type(), c.save_type);
        EXPECT_TRUE(item_->get_bound_int(value));
        EXPECT_EQ(get_global_variables().get_global_save_type(c.name), c.save_type) << c.name;
    }
}

TEST_F(DialogBinding, ReadingKeepsAnExistingValue) {
    get_global_variables().set_global_double("rquimb_b_precise", 1.23456789012, 1);
    bind(ta_global_variable, "rquimb_b_precise");
    double value = 0;
    ASSERT_TRUE(item_->get_bound_double(value));
    EXPECT_DOUBLE_EQ(value, 1.23456789012);
    CString text;
    ASSERT_TRUE(item_->get_bound_text(text));
    EXPECT_EQ(text, "1.23457");
    get_global_variables().set_global_COLORREF("cquimb_b_colour", 0x12345678u, 1);
    item_->attributes.at(ta_global_variable) = "cquimb_b_colour";
    COLORREF colour = 0;
    ASSERT_TRUE(item_->get_bound_COLORREF(colour));
    EXPECT_EQ(colour, 0x345678u);
}

TEST_F(DialogBinding, WritingClampsToTheLimits) {
    cl_dcl_data& a = item_->attributes;
    a.at(ra_min_value) = 1.6;
    a.at(ra_max_value) = 9.6;
    bind(ta_global_variable, "iquimb_b_clamped");
    const std::pair<int, int> int_cases[] = {{0, 2}, {-4, 2}, {5, 5}, {12, 10}};
    for (const auto& c : int_cases) {
        item_->set_bound_int(c.first);
        EXPECT_EQ(get_global_variables().get_global_int("iquimb_b_clamped"), c.second) << c.first;
    }
    item_->attributes.at(ta_global_variable) = "rquimb_b_clamped";
    a.at(ra_min_value) = -2;
    const std::pair<double, double> double_cases[] = {{0, 0}, {-3, -2}, {11, 9.6}};
    for (const auto& c : double_cases) {
        item_->set_bound_double(c.first);
        EXPECT_DOUBLE_EQ(get_global_variables().get_global_double("rquimb_b_clamped"), c.second) << c.first;
    }
    a.at(ia_nozero) = 1;
    item_->set_bound_double(1e-9);
    EXPECT_DOUBLE_EQ(get_global_variables().get_global_double("rquimb_b_clamped"), -2);
}

TEST_F(DialogBinding, ShortenedPathIsShownButNeverStored) {
    get_global_variables().set_global_String("squimb_b_path", "/home/user/projects/kitchen/models/final.skp", 1);
    bind(ta_global_variable, "squimb_b_path");
    item_->attributes.at(ia_compact_path) = 30;
    CString text;
    ASSERT_TRUE(item_->get_bound_text(text));
    EXPECT_LE(text.GetLength(), 30);
    EXPECT_EQ(text, "/home/user/projec.../final.skp");
    item_->set_bound_String(text);
    EXPECT_EQ(get_global_variables().get_global_String("squimb_b_path"),
              "/home/user/projects/kitchen/models/final.skp");
}

TEST(PathCompaction, KeepsTheFileName) {
    struct compaction_case {
        const char* path;
        int max;
        const char* shown;
    };
    const compaction_case cases[] = {
        {"C:\\a\\b.txt", 11, "C:\\a\\b.txt"},
        {"C:\\folder\\sub\\name.txt", 16, "C:\\f...\\name.txt"},
        {"/x/averyveryverylongname.txt", 11, "averyver..."},
        // Lengths count characters, and cuts fall between them.
        {"/m\xc3\xb6/b\xc3\xa4r\xc3\xb6\xc3\xb6/f\xc3\xafl\xc3\xa9.txt", 14, "/m.../f\xc3\xafl\xc3\xa9.txt"},
        {"/x/\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87.txt", 8,
         "\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad..."},
    };
    for (const compaction_case& c : cases) EXPECT_EQ(compact_path(c.path, c.max), c.shown) << c.path;
}

TEST_F(DialogBinding, ValueTextsShownAndReadBack) {
    struct format_case {
        int decimal_places;
        int no_commas;
        double value;
        const char* shown;
    };
    const format_case cases[] = {{2, 0, 1234.5, "1,234.50"},
                                 {2, 1, 1234.5, "1234.50"},
                                 {0, 0, 2.6, "3"},
                                 {-1, 0, 1e-9, "0"},
                                 {-1, 1, 0.125, "0.125"}};
    for (const format_case& c : cases) {
        item_->attributes.at(ia_decimal_places) = c.decimal_places;
        item_->attributes.at(ia_no_commas) = c.no_commas;
        EXPECT_EQ(item_->format_item_value(c.value), c.shown) << c.value;
    }
    EXPECT_DOUBLE_EQ(cl_dialog_item::parse_item_double("(12.5)"), -12.5);
    EXPECT_DOUBLE_EQ(cl_dialog_item::parse_item_double(" 1,234.5 "), 1234.5);
    EXPECT_EQ(cl_dialog_item::parse_item_int("12,345"), 12345);
}

TEST_F(DialogBinding, ValueListsFromVariablesAndFilters) {
    get_global_variables().set_global_String("squimb_b_rows", "one\ntwo\n", 1);
    item_->attributes.at(ta_list_box_values) = "squimb_b_rows";
    item_->add_value({"old", 1, 0, 0});
    item_->load_values_from_global();
    ASSERT_EQ(item_->get_value_count(), 3);
    EXPECT_EQ(item_->get_value_text(1), "two");
    EXPECT_EQ(item_->get_value_text(2), "");
    EXPECT_EQ(item_->get_value_text(3), "");

    item_->clear_values();
    item_->add_value({"always", 1, 0, 0});
    item_->add_value({"three", 2, 1, 3});
    item_->add_value({"four", 3, 1, 4});
    EXPECT_EQ(item_->get_shown_value_indexes(), std::vector<int>({0}));
    get_global_variables().set_global_int("iquimb_b_filter", 3, 1);
    item_->attributes.at(ta_value_table_filter) = "iquimb_b_filter";
    EXPECT_EQ(item_->get_shown_value_indexes(), std::vector<int>({0, 1}));
}
