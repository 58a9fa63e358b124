#include "dialog/dcl_tables.h"

#include <cstring>

namespace {

// Searched from the first row; the first match wins, so the second image_name row is
// never found.
const dcl_keyword keywords[] = {
    {"INCLUDE", DCL_CONTROL, 0, 0, ct_INCLUDE, ""},
    {"align", DCL_STRING_VARIABLE, ta_align, 0, 0, ""},
    {"alignment", DCL_STRING_VARIABLE, ta_align, 0, 0, ""},
    {"always_on_top", DCL_INT_VARIABLE, ia_always_on_top, 0, 0, ""},
    {"arrow_command", DCL_COMMAND_VARIABLE, list_arrow_command, 0, 0, ""},
    {"aspect", DCL_DOUBLE_VARIABLE, ra_aspect, 0, 0, ""},
    {"autogrid", DCL_INT_VARIABLE, ia_autogrid, 0, 0, ""},
    {"auto_select", DCL_INT_VARIABLE, ia_auto_select, 0, 0, ""},
    {"begin_value", DCL_INT_VARIABLE, ia_begin_value, 0, 0, ""},
    {"begin_radio", DCL_INT_VARIABLE, ia_begin_value, 0, 0, ""},
    {"black_frame", DCL_INT_VARIABLE, ia_black_frame, 0, 0, ""},
    {"button_tab_control", DCL_CONTROL, 0, 0, ct_button_tab_control, "button_tab_ctrl"},
    {"button_row", DCL_CONTROL, 0, 0, ct_button_row, "button_row"},
    {"icon_button", DCL_CONTROL, 0, 0, ct_icon_button, "image"},
    {"image_box", DCL_CONTROL, 0, 0, ct_image_box, "image"},
    {"image_button", DCL_CONTROL, 0, 0, ct_image_button, "image"},
    {"image_name", DCL_STRING_VARIABLE, ta_image_name, 0, 0, ""},
    {"bmp_width", DCL_DOUBLE_VARIABLE, ra_bmp_width, 0, 0, ""},
    {"check_box", DCL_CONTROL, 0, 0, ct_check_box, "cbox"},
    {"class", DCL_STRING_VARIABLE, ta_class, 0, 0, ""},
    {"color_box", DCL_CONTROL, 0, 0, ct_color_box, "color"},
    {"color_button", DCL_CONTROL, 0, 0, ct_color_button, "color"},
    {"colsel", DCL_INT_VARIABLE, ia_colsel, 0, 0, ""},
    {"column", DCL_CONTROL, 0, 0, ct_column, "col"},
    {"combo_box", DCL_CONTROL, 0, 0, ct_combo_box, "combo"},
    {"combo_height", DCL_DOUBLE_VARIABLE, ra_combo_height, 0, 0, ""},
    {"compact_path", DCL_INT_VARIABLE, ia_compact_path, 0, 0, ""},
    {"control_pane_width", DCL_DOUBLE_VARIABLE, ra_control_pane_width, 0, 0, ""},
    {"date_box", DCL_CONTROL, 0, 0, ct_date_box, "date"},
    {"disable_if_global", DCL_STRING_VARIABLE, ta_disable_if_global, 0, 0, ""},
    {"disable_if_global2", DCL_STRING_VARIABLE, ta_disable_if_global2, 0, 0, ""},
    {"disable_if_not_global", DCL_STRING_VARIABLE, ta_disable_if_not_global, 0, 0, ""},
    {"disable_if_not_global2", DCL_STRING_VARIABLE, ta_disable_if_not_global2, 0, 0, ""},
    {"disable_if_radio0", DCL_STRING_VARIABLE, ta_disable_if_radio0, 0, 0, ""},
    {"disable_if_radio1", DCL_STRING_VARIABLE, ta_disable_if_radio1, 0, 0, ""},
    {"decimal_places", DCL_INT_VARIABLE, ia_decimal_places, 0, 0, ""},
    {"cleanup_command", DCL_COMMAND_VARIABLE, list_cleanup_command, 0, 0, ""},
    {"dialog", DCL_DIALOG, 0, 0, ct_dialog, "dlg"},
    {"distort", DCL_INT_VARIABLE, ia_distort, 0, 0, ""},
    {"dlg_type", DCL_STRING_VARIABLE, ta_dlg_type, 0, 0, ""},
    {"edit", DCL_INT_VARIABLE, ia_edit, 0, 0, ""},
    {"edit_box", DCL_CONTROL, 0, 0, ct_edit_box, "edit"},
    {"characters", DCL_DOUBLE_VARIABLE, ra_characters, 0, 0, ""},
    {"edit_max", DCL_INT_VARIABLE, ia_edit_max, 0, 0, ""},
    {"command", DCL_COMMAND_VARIABLE, list_command, 0, 0, ""},
    {"cr_command", DCL_COMMAND_VARIABLE, list_cr_command, 0, 0, ""},
    {"exit_command", DCL_COMMAND_VARIABLE, list_exit_command, 0, 0, ""},
    {"global_variable", DCL_STRING_VARIABLE, ta_global_variable, 0, 0, ""},
    {"global", DCL_STRING_VARIABLE, ta_global_variable, 0, 0, ""},
    {"face_name", DCL_STRING_VARIABLE, ta_face_name, 0, 0, ""},
    {"false", DCL_CONSTANT, 0, 0, 0, ""},
    {"finish_command", DCL_COMMAND_VARIABLE, list_finish_command, 0, 0, ""},
    {"finish_label", DCL_STRING_VARIABLE, ta_finish_label, 0, 0, ""},
    {"fixed_location", DCL_INT_VARIABLE, ia_fixed_location, 0, 0, ""},
    {"flyout", DCL_INT_VARIABLE, ia_flyout, 0, 0, ""},
    {"font_size", DCL_INT_VARIABLE, ia_font_size, 0, 0, ""},
    {"getvals", DCL_INT_VARIABLE, ia_getvals, 0, 0, ""},
    {"group_alignment", DCL_STRING_VARIABLE, ta_group_alignment, 0, 0, ""},
    {"group_column", DCL_CONTROL, 0, 0, ct_group_column, "col"},
    {"group_row", DCL_CONTROL, 0, 0, ct_group_row, "row"},
    {"has_subs", DCL_INT_VARIABLE, ia_has_subs, 0, 0, ""},
    {"height", DCL_DOUBLE_VARIABLE, ra_height, 0, 0, ""},
    {"help_additional", DCL_STRING_VARIABLE, ta_help_additional, 0, 0, ""},
    {"help_index", DCL_STRING_VARIABLE, ta_help_index, 0, 0, ""},
    {"help_key", DCL_STRING_VARIABLE, ta_help_key, 0, 0, ""},
    {"help_label", DCL_STRING_VARIABLE, ta_help_label, 0, 0, ""},
    {"help_move_left", DCL_INT_VARIABLE, ia_help_move_left, 0, 0, ""},
    {"help_next", DCL_INT_VARIABLE, ia_help_next, 0, 0, ""},
    {"help_image", DCL_STRING_VARIABLE, ta_help_image, 0, 0, ""},
    {"help_image_alignment", DCL_STRING_VARIABLE, ta_help_image_alignment, 0, 0, ""},
    {"help_image_default_width", DCL_INT_VARIABLE, ia_help_image_default_width, 0, 0, ""},
    {"help_image_width", DCL_INT_VARIABLE, ia_help_image_width, 0, 0, ""},
    {"help_text", DCL_STRING_VARIABLE, ta_help_text, 0, 0, ""},
    {"help_tip", DCL_STRING_VARIABLE, ta_help_tip, 0, 0, ""},
    {"help_toolbar_position", DCL_INT_VARIABLE, ia_help_toolbar_position, 0, 0, ""},
    {"sid", DCL_STRING_VARIABLE, ta_sid, 0, 0, ""},
    {"id", DCL_STRING_VARIABLE, ta_sid, 0, 0, ""},
    {"include_if_global", DCL_STRING_VARIABLE, ta_include_if_global, 0, 0, ""},
    {"include_if_not_global", DCL_STRING_VARIABLE, ta_include_if_not_global, 0, 0, ""},
    {"skip_if_not_global", DCL_STRING_VARIABLE, ta_skip_if_not_global, 0, 0, ""},
    {"skip_if_not_global2", DCL_STRING_VARIABLE, ta_skip_if_not_global2, 0, 0, ""},
    {"skip_if_global", DCL_STRING_VARIABLE, ta_skip_if_global, 0, 0, ""},
    {"skip_if_global2", DCL_STRING_VARIABLE, ta_skip_if_global2, 0, 0, ""},
    {"skip_if_not_debug", DCL_INT_VARIABLE, ia_skip_if_not_debug, 0, 0, ""},
    {"skip_if_not_kvs", DCL_INT_VARIABLE, ia_skip_if_not_debug, 0, 0, ""},
    {"skip_if_debug", DCL_INT_VARIABLE, ia_skip_if_debug, 0, 0, ""},
    {"ignoremods", DCL_INT_VARIABLE, ia_ignoremods, 0, 0, ""},
    {"image_pixels_x", DCL_INT_VARIABLE, ia_image_pixels_x, 0, 0, ""},
    {"image_pixels_y", DCL_INT_VARIABLE, ia_image_pixels_y, 0, 0, ""},
    {"increment", DCL_DOUBLE_VARIABLE, ra_increment, 0, 0, ""},
    {"increment2", DCL_DOUBLE_VARIABLE, ra_increment2, 0, 0, ""},
    {"increment3", DCL_DOUBLE_VARIABLE, ra_increment3, 0, 0, ""},
    {"increment_type", DCL_STRING_VARIABLE, ta_increment_type, 0, 0, ""},
    {"init_command", DCL_COMMAND_VARIABLE, list_init_command, 0, 0, ""},
    {"is_cancel", DCL_INT_VARIABLE, ia_is_cancel, 0, 0, ""},
    {"is_default", DCL_INT_VARIABLE, ia_is_default, 0, 0, ""},
    {"is_enabled", DCL_INT_VARIABLE, ia_is_enabled, 0, 0, ""},
    {"label", DCL_STRING_VARIABLE, ta_label, 0, 0, ""},
    {"list_box", DCL_CONTROL, 0, 0, ct_list_box, "list"},
    {"list_box_values", DCL_STRING_VARIABLE, ta_list_box_values, 0, 0, ""},
    {"list_tree", DCL_CONTROL, 0, 0, ct_list_tree, "list_tree"},
    {"list_tree_nochk", DCL_CONTROL, 0, 0, ct_list_tree_nochk, "list_tree_nochk"},
    {"main_dialog", DCL_INT_VARIABLE, ia_main_dialog, 0, 0, ""},
    {"status_dialog", DCL_INT_VARIABLE, ia_status_dialog, 0, 0, ""},
    {"imargx", DCL_INT_VARIABLE, ia_imargx, 0, 0, ""},
    {"margx", DCL_INT_VARIABLE, ia_margx, 0, 0, ""},
    {"imargy", DCL_INT_VARIABLE, ia_imargy, 0, 0, ""},
    {"margy", DCL_INT_VARIABLE, ia_margy, 0, 0, ""},
    {"max_height", DCL_INT_VARIABLE, ia_max_height, 0, 0, ""},
    {"max_value", DCL_DOUBLE_VARIABLE, ra_max_value, 0, 0, ""},
    {"min_value", DCL_DOUBLE_VARIABLE, ra_min_value, 0, 0, ""},
    {"minimizable", DCL_INT_VARIABLE, ia_minimizable, 0, 0, ""},
    {"modeless", DCL_INT_VARIABLE, ia_modeless, 0, 0, ""},
    {"multi_line", DCL_INT_VARIABLE, ia_multi_line, 0, 0, ""},
    {"multiple_select", DCL_INT_VARIABLE, ia_multiple_select, 0, 0, ""},
    {"no_commas", DCL_INT_VARIABLE, ia_no_commas, 0, 0, ""},
    {"nocommas", DCL_INT_VARIABLE, ia_no_commas, 0, 0, ""},
    {"nocheck_val", DCL_INT_VARIABLE, ia_nocheck_val, 0, 0, ""},
    {"no_check_val", DCL_INT_VARIABLE, ia_nocheck_val, 0, 0, ""},
    {"nocolor_swap", DCL_INT_VARIABLE, ia_nocolor_swap, 0, 0, ""},
    {"no_color_swap", DCL_INT_VARIABLE, ia_nocolor_swap, 0, 0, ""},
    {"nodocumentation", DCL_INT_VARIABLE, ia_nodocumentation, 0, 0, ""},
    {"no_documentation", DCL_INT_VARIABLE, ia_nodocumentation, 0, 0, ""},
    {"noexec", DCL_INT_VARIABLE, ia_noexec, 0, 0, ""},
    {"no_exec", DCL_INT_VARIABLE, ia_noexec, 0, 0, ""},
    {"nogroup", DCL_INT_VARIABLE, ia_nogroup, 0, 0, ""},
    {"no_group", DCL_INT_VARIABLE, ia_nogroup, 0, 0, ""},
    {"nohelp", DCL_INT_VARIABLE, ia_nohelp, 0, 0, ""},
    {"no_help", DCL_INT_VARIABLE, ia_nohelp, 0, 0, ""},
    {"nonumber", DCL_INT_VARIABLE, ia_nonumber, 0, 0, ""},
    {"no_number", DCL_INT_VARIABLE, ia_nonumber, 0, 0, ""},
    {"noframe", DCL_INT_VARIABLE, ia_noframe, 0, 0, ""},
    {"no_frame", DCL_INT_VARIABLE, ia_noframe, 0, 0, ""},
    {"norelief", DCL_INT_VARIABLE, ia_norelief, 0, 0, ""},
    {"no_relief", DCL_INT_VARIABLE, ia_norelief, 0, 0, ""},
    {"nosizex", DCL_INT_VARIABLE, ia_nosizex, 0, 0, ""},
    {"no_sizex", DCL_INT_VARIABLE, ia_nosizex, 0, 0, ""},
    {"nosizey", DCL_INT_VARIABLE, ia_nosizey, 0, 0, ""},
    {"no_sizey", DCL_INT_VARIABLE, ia_nosizey, 0, 0, ""},
    {"nosort", DCL_INT_VARIABLE, ia_nosort, 0, 0, ""},
    {"no_sort", DCL_INT_VARIABLE, ia_nosort, 0, 0, ""},
    {"nowrap", DCL_INT_VARIABLE, ia_nowrap, 0, 0, ""},
    {"no_wrap", DCL_INT_VARIABLE, ia_nowrap, 0, 0, ""},
    {"nozero", DCL_INT_VARIABLE, ia_nozero, 0, 0, ""},
    {"no_zero", DCL_INT_VARIABLE, ia_nozero, 0, 0, ""},
    {"numval", DCL_INT_VARIABLE, ia_numval, 0, 0, ""},
    {"orgx", DCL_INT_VARIABLE, ia_orgx, 0, 0, ""},
    {"orgy", DCL_INT_VARIABLE, ia_orgy, 0, 0, ""},
    {"owner_draw", DCL_INT_VARIABLE, ia_owner_draw, 0, 0, ""},
    {"palette", DCL_INT_VARIABLE, ia_palette, 0, 0, ""},
    {"parent_focus", DCL_INT_VARIABLE, ia_parent_focus, 0, 0, ""},
    {"sub_dialog_control", DCL_STRING_VARIABLE, ta_sub_dialog_control, 0, 0, ""},
    {"sub_dialog_scroll", DCL_INT_VARIABLE, ia_sub_dialog_scroll, 0, 0, ""},
    {"password", DCL_INT_VARIABLE, ia_password, 0, 0, ""},
    {"post_init_command", DCL_COMMAND_VARIABLE, list_post_init_command, 0, 0, ""},
    {"prefix", DCL_STRING_VARIABLE, ta_prefix, 0, 0, ""},
    {"database_global", DCL_STRING_VARIABLE, ta_database_global, 0, 0, ""},
    {"option_global", DCL_STRING_VARIABLE, ta_option_global, 0, 0, ""},
    {"option_non_database_global", DCL_STRING_VARIABLE, ta_option_non_database_global, 0, 0, ""},
    {"use_database_globals", DCL_INT_VARIABLE, ia_use_database_globals, 0, 0, ""},
    {"use_option_globals", DCL_INT_VARIABLE, ia_use_option_globals, 0, 0, ""},
    {"profile", DCL_STRING_VARIABLE, ta_profile, 0, 0, ""},
    {"properties_dialog", DCL_INT_VARIABLE, ia_properties_dialog, 0, 0, ""},
    {"push_button", DCL_CONTROL, 0, 0, ct_push_button, "button"},
    {"radio_button", DCL_CONTROL, 0, 0, ct_radio_button, "rad"},
    {"read_only", DCL_INT_VARIABLE, ia_read_only, 0, 0, ""},
    {"reset_command", DCL_COMMAND_VARIABLE, list_reset_command, 0, 0, ""},
    {"retire", DCL_INT_VARIABLE, ia_retire, 0, 0, ""},
    {"retirement_button", DCL_CONTROL, 0, 0, ct_retirement_button, "but"},
    {"reverse_image", DCL_INT_VARIABLE, ia_reverse_image, 0, 0, ""},
    {"rgb_link", DCL_STRING_VARIABLE, ta_rgb_link, 0, 0, ""},
    {"right_click_command", DCL_COMMAND_VARIABLE, list_right_click_command, 0, 0, ""},
    {"row", DCL_CONTROL, 0, 0, ct_row, "row"},
    {"set_focus", DCL_INT_VARIABLE, ia_set_focus, 0, 0, ""},
    {"show_alpha", DCL_INT_VARIABLE, ia_show_alpha, 0, 0, ""},
    {"sizeable", DCL_STRING_VARIABLE, ta_sizeable, 0, 0, ""},
    {"progress", DCL_CONTROL, 0, 0, ct_progress, "progress"},
    {"slider", DCL_CONTROL, 0, 0, ct_slider, "slider"},
    {"slider_bar_width", DCL_DOUBLE_VARIABLE, ra_slider_bar_width, 0, 0, ""},
    {"slider_bar_split_pos", DCL_INT_VARIABLE, ia_slider_bar_split_pos, 0, 0, ""},
    {"slider_bar_split_value", DCL_DOUBLE_VARIABLE, ra_slider_bar_split_value, 0, 0, ""},
    {"slider_bar_max_value", DCL_DOUBLE_VARIABLE, ra_slider_bar_max_value, 0, 0, ""},
    {"slider_end_command", DCL_COMMAND_VARIABLE, list_slider_end_command, 0, 0, ""},
    {"sliders", DCL_INT_VARIABLE, ia_sliders, 0, 0, ""},
    {"spacer", DCL_CONTROL, 0, 0, ct_spacer, "spacer"},
    {"spec_fmt", DCL_STRING_VARIABLE, ta_spec_fmt, 0, 0, ""},
    {"stretch", DCL_DOUBLE_VARIABLE, ra_stretch, 0, 0, ""},
    {"sub_dialog_box", DCL_CONTROL, 0, 0, ct_sub_dialog_box, "subdlg"},
    {"tab_ctrl", DCL_CONTROL, 0, 0, ct_tab_ctrl, "tab_ctrl"},
    {"tab_command", DCL_COMMAND_VARIABLE, list_tab_command, 0, 0, ""},
    {"tab_stop", DCL_INT_VARIABLE, ia_tab_stop, 0, 0, ""},
    {"tabs", DCL_STRING_VARIABLE, ta_tabs, 0, 0, ""},
    {"tackable", DCL_INT_VARIABLE, ia_tackable, 0, 0, ""},
    {"tackexec", DCL_INT_VARIABLE, ia_tackexec, 0, 0, ""},
    {"text", DCL_CONTROL, 0, 0, ct_text, "text"},
    {"text_just", DCL_STRING_VARIABLE, ta_text_just, 0, 0, ""},
    {"text_button", DCL_CONTROL, 0, 0, ct_text_button, "but"},
    {"text_rot", DCL_INT_VARIABLE, ia_text_rot, 0, 0, ""},
    {"text_background", DCL_STRING_VARIABLE, ta_text_background, 0, 0, ""},
    {"text_color", DCL_STRING_VARIABLE, ta_text_color, 0, 0, ""},
    {"text_scl", DCL_STRING_VARIABLE, ta_text_scl, 0, 0, ""},
    {"thumbnail_box", DCL_CONTROL, 0, 0, ct_thumbnail_box, "thumb"},
    {"tics", DCL_INT_VARIABLE, ia_tics, 0, 0, ""},
    {"time_box", DCL_CONTROL, 0, 0, ct_time_box, "time"},
    {"tool_tip", DCL_STRING_VARIABLE, ta_tool_tip, 0, 0, ""},
    {"true", DCL_CONSTANT, 0, 1, 0, ""},
    {"use_value_box", DCL_INT_VARIABLE, ia_use_value_box, 0, 0, ""},
    {"value", DCL_STRING_VARIABLE, ta_value, 0, 0, ""},
    {"value_box", DCL_CONTROL, 0, 0, ct_value_box, "value_box"},
    {"value_table_filter", DCL_STRING_VARIABLE, ta_value_table_filter, 0, 0, ""},
    {"format", DCL_STRING_VARIABLE, ta_format, 0, 0, ""},
    {"width", DCL_DOUBLE_VARIABLE, ra_width, 0, 0, ""},
    {"window", DCL_STRING_VARIABLE, ta_window, 0, 0, ""},
    {"window_box", DCL_CONTROL, 0, 0, ct_window_box, "win"},
    {"selection_list_box", DCL_CONTROL, 0, 0, ct_selection_list_box, "selection_list_box"},
    {"image_name", DCL_STRING_VARIABLE, ta_image_name, 0, 0, ""},
    {"sizeable_dialog", DCL_INT_VARIABLE, ia_sizeable_dialog, 0, 0, ""},
};

const char* const int_attribute_names[ia_count] = {
    "imargx",
    "imargy",
    "margx",
    "margy",
    "help_image_width",
    "help_image_default_width",
    "help_move_left",
    "help_next",
    "help_toolbar_position",
    "sub_dialog_scroll",
    "show_alpha",
    "set_focus",
    "skip_if_debug",
    "skip_if_not_debug",
    "auto_select",
    "autogrid",
    "begin_value",
    "black_frame",
    "is_cancel",
    "colsel",
    "compact_path",
    "decimal_places",
    "distort",
    "edit",
    "edit_max",
    "is_enabled",
    "fixed_location",
    "flyout",
    "font_size",
    "getvals",
    "has_subs",
    "ignoremods",
    "is_default",
    "main_dialog",
    "status_dialog",
    "sizeable_dialog",
    "max_height",
    "multi_line",
    "multiple_select",
    "no_commas",
    "nozero",
    "nocheck_val",
    "nocolor_swap",
    "nodocumentation",
    "noexec",
    "noframe",
    "nogroup",
    "nohelp",
    "nonumber",
    "norelief",
    "nosizex",
    "nosizey",
    "nosort",
    "nowrap",
    "numval",
    "orgx",
    "orgy",
    "owner_draw",
    "palette",
    "parent_focus",
    "password",
    "properties_dialog",
    "read_only",
    "retire",
    "reverse_image",
    "sliders",
    "slider_bar_split_pos",
    "tab_stop",
    "tackable",
    "tackexec",
    "text_rot",
    "tics",
    "use_value_box",
    "use_database_globals",
    "use_option_globals",
    "image_pixels_x",
    "image_pixels_y",
    "modeless",
    "always_on_top",
    "minimizable",
};

const char* const real_attribute_names[ra_count] = {
    "combo_height",
    "aspect",
    "bmp_width",
    "characters",
    "height",
    "increment",
    "increment2",
    "increment3",
    "max_value",
    "min_value",
    "width",
    "slider_bar_width",
    "slider_bar_split_value",
    "slider_bar_max_value",
    "stretch",
    "control_pane_width",
};

const char* const text_attribute_names[ta_count] = {
    "label",
    "text_just",
    "align",
    "class",
    "dlg_type",
    "global_variable",
    "profile",
    "database_global",
    "option_global",
    "option_non_database_global",
    "face_name",
    "finish_label",
    "group_alignment",
    "sid",
    "increment_type",
    "prefix",
    "rgb_link",
    "spec_fmt",
    "tabs",
    "text_scl",
    "value",
    "format",
    "image_name",
    "help_additional",
    "help_image",
    "help_image_alignment",
    "help_index",
    "help_label",
    "help_text",
    "help_tip",
    "help_key",
    "list_box_values",
    "sub_dialog_control",
    "skip_if_not_global",
    "skip_if_not_global2",
    "skip_if_global",
    "skip_if_global2",
    "include_if_global",
    "include_if_not_global",
    "disable_if_global",
    "disable_if_not_global",
    "disable_if_global2",
    "disable_if_not_global2",
    "disable_if_radio0",
    "disable_if_radio1",
    "sizeable",
    "text_background",
    "text_color",
    "tool_tip",
    "value_table_filter",
    "window",
};

const char* const command_list_names[list_count] = {
    "command", "right_click_command", "exit_command", "reset_command", "arrow_command", "cr_command",
    "init_command", "post_init_command", "cleanup_command", "tab_command", "finish_command", "slider_end_command",
};

struct control_type_row {
    const char* keyword;
    const char* item_class;
};

// Indexed by control type - 1.
const control_type_row control_types[ct_last] = {
    {"check_box", "cl_dialog_item"},
    {"color_box", "cl_dialog_item"},
    {"column", "cl_dialog_item"},
    {"combo_box", "cl_dialog_item"},
    {"dialog", "cl_dynamic_dialog"},
    {"edit_box", "cl_dialog_item"},
    {"group_column", "cl_dialog_item"},
    {"group_row", "cl_dialog_item"},
    {"image_box", "cl_image_box"},
    {"image_button", "cl_image_box"},
    {"INCLUDE", "cl_dialog_item"},
    {"list_box", "cl_dialog_item"},
    {"push_button", "cl_dialog_item"},
    {"radio_button", "cl_dialog_item"},
    {"retirement_button", "cl_dialog_item"},
    {"row", "cl_dialog_item"},
    {"spacer", "cl_dialog_item"},
    {"text", "cl_dialog_item"},
    {"value_box", "cl_value_box"},
    {"window_box", "cl_dialog_item"},
    {"sub_dialog_box", "cl_dialog_item"},
    {"tab_ctrl", "cl_tab_ctrl_box"},
    {"color_button", "cl_dialog_item"},
    {"list_tree", "cl_tree_ctrl_box"},
    {"thumbnail_box", "cl_thumbnail_box"},
    {"list_tree_nochk", "cl_tree_ctrl_box"},
    {"button_row", "cl_dialog_item"},
    {"icon_button", "cl_image_box"},
    {"slider", "cl_value_box"},
    {"selection_list_box", "dlg_selection_list_box"},
    {"date_box", "cl_date_ctrl_box"},
    {"time_box", "cl_date_ctrl_box"},
    {"text_button", "cl_dialog_item"},
    {"progress", "cl_dlg_progress_bar"},
    {"button_tab_control", "cl_button_tab_box"},
};

const dcl_control_defaults control_defaults[] = {
    {ct_push_button, 128, 0x50010000, 0},
    {ct_image_box, 128, 0x5000000B, 0},
    {ct_icon_button, 128, 0x5000000B, 0},
    {ct_image_button, 128, 0x5000000B, 0},
    {ct_color_box, 128, 0x5001000B, 0},
    {ct_color_button, 128, 0x5001000B, 0},
    {ct_text_button, 128, 0x5001000B, 0},
    {ct_check_box, 128, 0x50030003, 0},
    {ct_combo_box, 133, 0x50230143, 0},
    {ct_text, 130, 0x50000000, 0},
    {ct_dialog, 0, 0, 0},
    {ct_edit_box, 129, 0x50010080, 0x200},
    {ct_value_box, 128, 0x5001000B, 0},
    {ct_window_box, 128, 0x5000000B, 0},
    {ct_sub_dialog_box, 130, 0x5000000B, 0},
    {ct_group_row, 128, 0x50000007, 0},
    {ct_group_column, 128, 0x50000007, 0},
    {ct_list_box, 131, 0x50A10003, 0x200},
    {ct_selection_list_box, 131, 0x5001000D, 0x200},
    {ct_list_tree, 139, 0x5001000E, 0x200},
    {ct_list_tree_nochk, 139, 0x5001000E, 0x200},
    {ct_thumbnail_box, 131, 0x50810000, 0x200},
    {ct_radio_button, 128, 0x50000009, 0},
    {ct_tab_ctrl, 140, 0x50000200, 0x200},
    {ct_button_tab_control, 147, 0x50000000, 0x200},
    {ct_slider, 128, 0x5001000B, 0},
    {ct_progress, 135, 0x50010000, 0x200},
};

template <typename T, size_t N>
const char* name_at(const T (&names)[N], int index) {
    return index >= 0 && size_t(index) < N ? names[index] : "";
}

}  // namespace

int get_keyword_count() { return int(sizeof(keywords) / sizeof(keywords[0])); }

const dcl_keyword& get_keyword(int row) { return keywords[row]; }

int find_keyword(const char* word) {
    for (int row = 0; row < get_keyword_count(); ++row)
        if (strcmp(keywords[row].word, word) == 0) return row;
    return -1;
}

const char* get_control_type_name(int type) {
    return type >= 1 && type <= ct_last ? control_types[type - 1].keyword : "";
}

const char* get_item_class_name(int type) {
    return type >= 1 && type <= ct_last ? control_types[type - 1].item_class : "";
}

const char* get_command_list_name(int kind) { return name_at(command_list_names, kind); }
const char* get_int_attribute_name(int attribute) { return name_at(int_attribute_names, attribute); }
const char* get_real_attribute_name(int attribute) { return name_at(real_attribute_names, attribute); }
const char* get_text_attribute_name(int attribute) { return name_at(text_attribute_names, attribute); }

cl_dcl_data::cl_dcl_data() : ints{}, reals{} {
    ints[ia_help_toolbar_position] = -1;
    ints[ia_decimal_places] = -1;
    ints[ia_is_enabled] = 1;
    ints[ia_sliders] = 2;
    ints[ia_tics] = 10;
    ints[ia_use_value_box] = 1;
    reals[ra_max_value] = 99999999.0;
    reals[ra_min_value] = -99999999.0;
    texts[ta_sizeable] = "n";
}

cl_constant_table::cl_constant_table() {
    constants_.reserve(301);
    const struct {
        const char* name;
        int value;
    } rows[] = {
        {"FOOT", 0}, {"INCH", 1}, {"METER", 10}, {"MM", 11}, {"CM", 12}, {"UNIT_DATABASE", 100},
        {"SQFT", 0}, {"SQIN", 1}, {"SQMETER", 10}, {"SQMM", 11}, {"SQCM", 12},
        {"DATA_TYPE_UNKNOWN", 0}, {"DATA_TYPE_int", 1}, {"DATA_TYPE_String", 2}, {"DATA_TYPE_double", 3},
        {"DATA_TYPE_fpt", 4}, {"DATA_TYPE_COLORREF", 5},
        {"OUTPUT_DECIMAL", 0}, {"OUTPUT_FRACTIONAL", 1},
        {"MARKS_OFF", 0}, {"MARKS_ON", 1}, {"MARKS_BOTH", 2}, {"MARKS_BOTH_WITH_DASH", 3}, {"MARKS_WITH_DASH", 4},
        {"OVERRIDE_NONE", 0}, {"OVERRIDE_ALL", 1}, {"OVERRIDE_BYBLOCK", 2},
        {"LAYERS_ALL", 0}, {"LAYERS_ALL_OVERRIDE", 1}, {"LAYERS_EDIT", 2}, {"LAYERS_DISPLAY", 3}, {"LAYERS_ONE", 4},
        {"LAYER_OFF", 0}, {"LAYER_DISPLAY_AND_EDIT", 1}, {"LAYER_DISPLAY_ONLY", 2},
        {"LEVEL_0", 0}, {"LEVEL_1", 1}, {"LEVEL_2", 2},
        {"NO_INPUT_GRID", 0}, {"INPUT_GRID_DOTTED_LINE", 1}, {"INPUT_GRID_LINE", 2}, {"INPUT_GRID_CORNERS", 3},
        {"INPUT_GRID_USE_ROUNDING", 0}, {"INPUT_GRID_USE_SPACING_FACTOR", 1},
        {"PRINT_ORIENTATION_NOT_SET", 0}, {"PRINT_ORIENTATION_PORTRAIT", 1}, {"PRINT_ORIENTATION_LANDSCAPE", 2},
    };
    for (const auto& row : rows) constants_[row.name] = row.value;
}

bool cl_constant_table::find(const char* name, int& value) const {
    auto found = constants_.find(name);
    if (found == constants_.end()) return false;
    value = found->second;
    return true;
}

const cl_constant_table& get_constant_table() {
    static const cl_constant_table table;
    return table;
}

const dcl_control_defaults& find_control_defaults(int control_type) {
    for (const dcl_control_defaults& row : control_defaults)
        if (row.control_type == control_type) return row;
    return control_defaults[0];
}

CString get_window_class_name(int class_code) {
    switch (class_code) {
    case 128:
    case 147: return "BUTTON";
    case 129: return "EDIT";
    case 130: return "STATIC";
    case 131: return "LISTBOX";
    case 132: return "SCROLLBAR";
    case 133: return "COMBOBOX";
    case 134: return "msctls_updown32";
    case 135: return "msctls_progress32";
    case 136: return "msctls_trackbar32";
    case 137: return "msctls_hotkey32";
    case 138: return "SysListView32";
    case 139: return "SysTreeView32";
    case 140: return "SysTabControl32";
    case 141: return "SysAnimate32";
    case 142: return "RICHEDIT";
    case 143: return "SysDateTimePick32";
    case 144: return "SysMonthCal32";
    case 145: return "SysIPAddress32";
    case 146: return "ComboBoxEx32";
    default: return "";
    }
}

const char* get_control_name_prefix(int type) {
    for (const dcl_keyword& keyword : keywords)
        if ((keyword.token == DCL_CONTROL || keyword.token == DCL_DIALOG) && keyword.control_type == type)
            return keyword.name_prefix;
    return "";
}
