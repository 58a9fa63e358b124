// The vocabulary of the dialog-definition language: the keyword table (control types,
// attributes and command lists), the attribute set of one item with its defaults, the
// named integer constants and the window defaults of each control type.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <string>

#include "platform/cstring.h"

// Token codes the scanner hands to the parser.
enum dcl_token : int {
    DCL_END = 0,
    DCL_COMMAND = 257,
    DCL_COMMAND_VARIABLE = 258,
    DCL_CONTROL = 259,
    DCL_DIALOG = 260,
    DCL_CONSTANT = 261,
    DCL_INT_VARIABLE = 262,
    DCL_DOUBLE_VARIABLE = 263,
    DCL_DOUBLE_CONSTANT = 264,
    DCL_STRING_CONSTANT = 266,
    DCL_STRING_CONSTANT_SINGLE = 267,
    DCL_STRING_VARIABLE = 268,
    DCL_VALUE_TABLE = 269,
    DCL_MEMBER = 270,
    // A zero byte or a byte above 127 outside strings and comments: no grammar rule takes it.
    DCL_BAD_CHARACTER = 271,
};

// Control types of the keyword table.
enum dcl_control_type : int {
    ct_none = 0,
    ct_check_box = 1,
    ct_color_box = 2,
    ct_column = 3,
    ct_combo_box = 4,
    ct_dialog = 5,
    ct_edit_box = 6,
    ct_group_column = 7,
    ct_group_row = 8,
    ct_image_box = 9,
    ct_image_button = 10,
    ct_INCLUDE = 11,
    ct_list_box = 12,
    ct_push_button = 13,
    ct_radio_button = 14,
    ct_retirement_button = 15,
    ct_row = 16,
    ct_spacer = 17,
    ct_text = 18,
    ct_value_box = 19,
    ct_window_box = 20,
    ct_sub_dialog_box = 21,
    ct_tab_ctrl = 22,
    ct_color_button = 23,
    ct_list_tree = 24,
    ct_thumbnail_box = 25,
    ct_list_tree_nochk = 26,
    ct_button_row = 27,
    ct_icon_button = 28,
    ct_slider = 29,
    ct_selection_list_box = 30,
    ct_date_box = 31,
    ct_time_box = 32,
    ct_text_button = 33,
    ct_progress = 34,
    ct_button_tab_control = 35,
    ct_last = 35,
};

// The twelve command lists of an item, in the item's order.
enum dcl_command_list_kind : int {
    list_command,
    list_right_click_command,
    list_exit_command,
    list_reset_command,
    list_arrow_command,
    list_cr_command,
    list_init_command,
    list_post_init_command,
    list_cleanup_command,
    list_tab_command,
    list_finish_command,
    list_slider_end_command,
    list_count,
};

// Integer attributes; keywords that are spellings of one another share a member.
enum dcl_int_attribute : int {
    ia_imargx,
    ia_imargy,
    ia_margx,
    ia_margy,
    ia_help_image_width,
    ia_help_image_default_width,
    ia_help_move_left,
    ia_help_next,
    ia_help_toolbar_position,
    ia_sub_dialog_scroll,
    ia_show_alpha,
    ia_set_focus,
    ia_skip_if_debug,
    ia_skip_if_not_debug,
    ia_auto_select,
    ia_autogrid,
    ia_begin_value,
    ia_black_frame,
    ia_is_cancel,
    ia_colsel,
    ia_compact_path,
    ia_decimal_places,
    ia_distort,
    ia_edit,
    ia_edit_max,
    ia_is_enabled,
    ia_fixed_location,
    ia_flyout,
    ia_font_size,
    ia_getvals,
    ia_has_subs,
    ia_ignoremods,
    ia_is_default,
    ia_main_dialog,
    ia_status_dialog,
    ia_sizeable_dialog,
    ia_max_height,
    ia_multi_line,
    ia_multiple_select,
    ia_no_commas,
    ia_nozero,
    ia_nocheck_val,
    ia_nocolor_swap,
    ia_nodocumentation,
    ia_noexec,
    ia_noframe,
    ia_nogroup,
    ia_nohelp,
    ia_nonumber,
    ia_norelief,
    ia_nosizex,
    ia_nosizey,
    ia_nosort,
    ia_nowrap,
    ia_numval,
    ia_orgx,
    ia_orgy,
    ia_owner_draw,
    ia_palette,
    ia_parent_focus,
    ia_password,
    ia_properties_dialog,
    ia_read_only,
    ia_retire,
    ia_reverse_image,
    ia_sliders,
    ia_slider_bar_split_pos,
    ia_tab_stop,
    ia_tackable,
    ia_tackexec,
    ia_text_rot,
    ia_tics,
    ia_use_value_box,
    ia_use_database_globals,
    ia_use_option_globals,
    ia_image_pixels_x,
    ia_image_pixels_y,
    ia_modeless,
    ia_always_on_top,
    ia_minimizable,
    ia_count,
};

enum dcl_real_attribute : int {
    ra_combo_height,
    ra_aspect,
    ra_bmp_width,
    ra_characters,
    ra_height,
    ra_increment,
    ra_increment2,
    ra_increment3,
    ra_max_value,
    ra_min_value,
    ra_width,
    ra_slider_bar_width,
    ra_slider_bar_split_value,
    ra_slider_bar_max_value,
    ra_stretch,
    ra_control_pane_width,
    ra_count,
};

enum dcl_text_attribute : int {
    ta_label,
    ta_text_just,
    ta_align,
    ta_class,
    ta_dlg_type,
    ta_global_variable,
    ta_profile,
    ta_database_global,
    ta_option_global,
    ta_option_non_database_global,
    ta_face_name,
    ta_finish_label,
    ta_group_alignment,
    ta_sid,
    ta_increment_type,
    ta_prefix,
    ta_rgb_link,
    ta_spec_fmt,
    ta_tabs,
    ta_text_scl,
    ta_value,
    ta_format,
    ta_image_name,
    ta_help_additional,
    ta_help_image,
    ta_help_image_alignment,
    ta_help_index,
    ta_help_label,
    ta_help_text,
    ta_help_tip,
    ta_help_key,
    ta_list_box_values,
    ta_sub_dialog_control,
    ta_skip_if_not_global,
    ta_skip_if_not_global2,
    ta_skip_if_global,
    ta_skip_if_global2,
    ta_include_if_global,
    ta_include_if_not_global,
    ta_disable_if_global,
    ta_disable_if_not_global,
    ta_disable_if_global2,
    ta_disable_if_not_global2,
    ta_disable_if_radio0,
    ta_disable_if_radio1,
    ta_sizeable,
    ta_text_background,
    ta_text_color,
    ta_tool_tip,
    ta_value_table_filter,
    ta_window,
    ta_count,
};

// One row of the keyword table.
struct dcl_keyword {
    const char* word;
    int token;
    // The attribute member (attribute tokens) or the command list (DCL_COMMAND_VARIABLE).
    int attribute;
    // 1 for true, 0 otherwise.
    int value;
    int control_type;
    // The name given to an item of this control type that has no name of its own.
    const char* name_prefix;
};

int get_keyword_count();
const dcl_keyword& get_keyword(int row);
// Exact, case-sensitive search from the first row; -1 when the word is no keyword.
int find_keyword(const char* word);
// The keyword of a control type (empty for an unknown type) and the item class it is built as.
const char* get_control_type_name(int type);
const char* get_item_class_name(int type);
const char* get_command_list_name(int kind);
const char* get_int_attribute_name(int attribute);
const char* get_real_attribute_name(int attribute);
const char* get_text_attribute_name(int attribute);
// What a definition author reads of a keyword: of a control type, and of an attribute or
// command list by its row's token and attribute (empty for any other).
const char* get_control_type_meaning(int type);
const char* get_attribute_meaning(int token, int attribute);

// The attribute set of one item, every member at its default. Besides the keyword
// attributes it holds the members the layout fills.
class cl_dcl_data {
public:
    cl_dcl_data();

    int& at(dcl_int_attribute a) { return ints[a]; }
    int at(dcl_int_attribute a) const { return ints[a]; }
    double& at(dcl_real_attribute a) { return reals[a]; }
    double at(dcl_real_attribute a) const { return reals[a]; }
    CString& at(dcl_text_attribute a) { return texts[a]; }
    const CString& at(dcl_text_attribute a) const { return texts[a]; }

    int ints[ia_count];
    double reals[ra_count];
    CString texts[ta_count];

    // Filled by the layout: the item is left out, where its label stands (0 none, 1 left,
    // 2 above) and a colour box's colour.
    int skip = 0;
    int label_position = 0;
    uint32_t colour = 0;
    // The margins as the layout uses them.
    int inner_left = 0, inner_right = 0, inner_top = 0, inner_bottom = 0;
    int outer_left = 0, outer_right = 0, outer_top = 0, outer_bottom = 0;
};

// One named constant; the first row of each group carries the group's meaning.
struct dcl_constant_row {
    const char* name;
    int value;
    const char* group_meaning;
};
int get_constant_row_count();
const dcl_constant_row& get_constant_row(int row);

// Named integer constants usable wherever a definition expects an integer.
class cl_constant_table {
public:
    cl_constant_table();
    bool find(const char* name, int& value) const;
    int get_count() const { return int(constants_.size()); }

private:
    std::unordered_map<std::string, int> constants_;
};

const cl_constant_table& get_constant_table();

// The window defaults of one control type.
struct dcl_control_defaults {
    int control_type;
    // 128-147, resolved to a window-class name by get_window_class_name; 0 for none.
    int class_code;
    uint32_t style;
    uint32_t extended_style;
};

// The first row for the type; the push_button row for a type without a row of its own.
const dcl_control_defaults& find_control_defaults(int control_type);
CString get_window_class_name(int class_code);

// The name given to an item of a control type that has no name of its own.
const char* get_control_name_prefix(int type);
