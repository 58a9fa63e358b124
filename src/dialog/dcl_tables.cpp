/*
 * Holds the vocabulary of the dialog language as constant tables, with lookups over them in both
 * directions. A written word goes through find_keyword to a row that carries its token, its
 * attribute number, its constant value or its control type. Those numbers then index the
 * attribute, command list and control type tables for a name or an explanation. Because these
 * tables are indexed by position, a row moved or inserted out of enum order shifts the names and
 * meanings of the rows after it. Separate lookups cover named constants, window defaults and name
 * prefixes, and the cl_dcl_data constructor sets the attribute values a definition starts from.
 */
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

// One attribute: its keyword and what a definition author reads of it. Unused marks an
// attribute the language accepts and keeps but that nothing in this library reads.
struct attribute_row {
    // The spelling reported for the attribute. Where the keyword table has several spellings for
    // one number, only one appears here: no_zero and nozero both give ia_nozero, whose row says
    // nozero.
    const char* name;
    // Text written for people, with other keywords in backquotes. A doubled backslash in the
    // literal gives one in the text, so the author reads \n as two characters and not as a line
    // break.
    const char* meaning;
};

// One shared string, so the rows that use it read alike. It comes back from get_attribute_meaning
// like an ordinary meaning and is not empty, which keeps an attribute without effect apart from a
// number that has no row. It has to stand before the arrays that name it.
const char* const unused = "Accepted and kept; no effect in this library.";

// The place of a row is its attribute number, as the lookups index straight into the array. A new
// integer attribute therefore needs a row here at the place of its ia_ number, and a keyword row
// with DCL_INT_VARIABLE and the same number. Too many rows do not compile, but too few do: the
// rows left at the end would hold null pointers instead of texts.
const attribute_row int_attributes[ia_count] = {
    {"imargx", "Inner horizontal margin of a group, between its edge and its children (dialog units; 3 for groups)."},
    {"imargy", "Inner vertical margin of a group (dialog units; 2 for groups)."},
    {"margx", "Space left and right of the item (dialog units; 3, 2 in group boxes, 0 in rows, columns and button "
              "rows). Neighbours are separated by the larger of their two margins."},
    {"margy", "Space above and below the item (dialog units; as `margx`)."},
    {"help_image_width", unused},
    {"help_image_default_width", unused},
    {"help_move_left", unused},
    {"help_next", unused},
    {"help_toolbar_position", unused},
    {"sub_dialog_scroll", "Dialog shown inside another's `sub_dialog_control`: keep its own size instead of the "
                          "control's."},
    {"show_alpha", "Image box: show the image's transparency (2, 255 and other non-zero values choose the way)."},
    {"set_focus", "The item gets the keyboard focus when the dialog opens."},
    {"skip_if_debug", unused},
    {"skip_if_not_debug", "Leave the item out (unless `include_if_global` or `include_if_not_global` takes it back)."},
    {"auto_select", unused},
    {"autogrid", unused},
    {"begin_value", "Radio group: the value of its first button; the group's variable holds this plus the checked "
                    "button's position."},
    {"black_frame", unused},
    {"is_cancel", "Marks the Cancel button of the common file; closing as Cancel comes from its `sid` IDCANCEL."},
    {"colsel", unused},
    {"compact_path", "Edit box or text: shorten the shown path to this many characters; the variable is then never "
                     "written back."},
    {"decimal_places", "Number of decimals shown for a real value (-1: as many as needed, up to nine digits)."},
    {"distort", "Image box: stretch the image to the box instead of keeping its aspect ratio."},
    {"edit", "Combo box: let the user type a text of their own (a drop-down instead of a drop-down list)."},
    {"edit_max", unused},
    {"is_enabled", "0 shows the item disabled when the dialog opens."},
    {"fixed_location", "Dialog: no position memory; a modeless dialog with a parent becomes a child window of it "
                       "at (`orgx`, `orgy`)."},
    {"flyout", unused},
    {"font_size", "Font height of the item (of the dialog's face); on the dialog: its point size (8 when 0)."},
    {"getvals", "1: the dialog's values are moved into their variables before the item's `command` list runs "
                "(buttons do so unless it is 2)."},
    {"has_subs", unused},
    {"ignoremods", unused},
    {"is_default", "Push button: drawn as the default button (black frame). Enter presses the focused push "
                   "button; in any other control it runs that control's `cr_command` and the dialog stays open."},
    {"main_dialog", "Dialog: with `fixed_location`, centred over a wider parent."},
    {"status_dialog", "Dialog: shown modeless at a fixed place in its parent (unless `main_dialog` is set)."},
    {"sizeable_dialog", unused},
    {"max_height", unused},
    {"multi_line", "Edit box: several lines, broken only where the text has line ends (long lines are not "
                   "wrapped); with `nowrap` it scrolls sideways to show them."},
    {"multiple_select", unused},
    {"no_commas", "Numbers are shown without thousands separators."},
    {"nozero", "Value box or bound number: 0 is not accepted; it becomes `min_value`."},
    {"nocheck_val", unused},
    {"nocolor_swap", "Image box: show the image's colours as they are (no key colour or disabled look)."},
    {"nodocumentation", unused},
    {"noexec", unused},
    {"noframe", "Image button: draw no button frame."},
    {"nogroup", "The item does not start or end a radio group or tab group."},
    {"nohelp", unused},
    {"nonumber", unused},
    {"norelief", unused},
    {"nosizex", "Keep the item's own width: a column does not widen it to its own width."},
    {"nosizey", "Keep the item's own height: a row does not make it as high as itself."},
    {"nosort", "List box or combo box: keep the entries in their written order (they are sorted otherwise)."},
    {"nowrap", "Multi-line edit box: scroll sideways to show long lines."},
    {"numval", unused},
    {"orgx", "Dialog: horizontal offset of a fixed-location or sub-dialog from its place (dialog units)."},
    {"orgy", "Dialog: vertical offset, as `orgx`."},
    {"owner_draw", "The control's face is drawn by the library (colour boxes and text buttons are always)."},
    {"palette", unused},
    {"parent_focus", "Dialog: give the focus back to the parent window when it opens (modeless) and closes."},
    {"password", "Edit box: show the typed characters as dots."},
    {"properties_dialog", "Dialog: shown modeless at a fixed place."},
    {"read_only", "The control shows its variable but the user cannot change it and it is not written back (list "
                  "and combo boxes are written back all the same); a read-only value box has no arrows."},
    {"retire", "Push button: after its commands have run the dialog closes as OK (`retirement_button` sets it)."},
    {"reverse_image", "Image box: show the image mirrored."},
    {"sliders", "Value box: number of arrow pairs, 1 to 3 (the right one steps by `increment`, the next by "
                "`increment2`, the left one by `increment3`)."},
    {"slider_bar_split_pos", "Slider: position at which the scale changes (0: one linear scale)."},
    {"tab_stop", unused},
    {"tackable", unused},
    {"tackexec", unused},
    {"text_rot", unused},
    {"tics", "Slider: number of tick intervals."},
    {"use_value_box", "Slider: show the value box beside the slider bar."},
    {"use_database_globals", "Dialog: the scripts' `rb_get_globals_from_sketchup_model` runs before the controls are "
                             "filled and `rb_save_globals_to_sketchup_model` after OK."},
    {"use_option_globals", "Dialog: as `use_database_globals`."},
    {"image_pixels_x", "Button tab control: width of the tab images in pixels."},
    {"image_pixels_y", "Button tab control: height of the tab images in pixels."},
    {"modeless", "Dialog: stays open after the loading call returns (the call returns 0)."},
    {"always_on_top", "Dialog: shown above all other windows."},
    {"minimizable", "Dialog: has a minimise box."},
};

// Indexed by the ra_ numbers, which count from 0 separately from the integer attributes, so number
// 0 is combo_height here and imargx there. Sizes are in characters or lines and not in dialog
// units: by the factors given below, a width of 10 is 40 dialog units and a height of 1.6 is 12.8.
// A control_pane_width left to its default in a control 60 characters wide comes to 10.
const attribute_row real_attributes[ra_count] = {
    {"combo_height", "Combo box: height of the opened list in lines (4); whatever it says, the list shows "
                     "thirty entries at least, or all of a shorter list."},
    {"aspect", unused},
    {"bmp_width", unused},
    {"characters", "Width of the control part in characters, beside a label to its left (8 for edit, value and "
                   "colour boxes, 4 for sliders)."},
    {"height", "Height in lines of 8 dialog units (by type: 1.1 check boxes and texts, 1.6 edit boxes, 1.7 "
               "buttons, lists one line per entry plus 1.5)."},
    {"increment", "Value box: the step of the right arrows (0: a default by `format` and `increment_type`). "
                  "Lengths (formats D and P) in inches."},
    {"increment2", "Value box: the step of the middle arrows."},
    {"increment3", "Value box: the step of the left arrows."},
    {"max_value", "Largest value a value box, slider, progress bar or bound number takes; larger ones become it. "
                  "Lengths in inches. Sliders and progress bars without one end at 100."},
    {"min_value", "Smallest value, as `max_value`; sliders and progress bars without one start at 0."},
    {"width", "Width in characters of 4 dialog units (the whole item, its label included)."},
    {"slider_bar_width", "Slider: width of the slider bar in characters (10)."},
    {"slider_bar_split_value", "Slider: the value at `slider_bar_split_pos`."},
    {"slider_bar_max_value", "Slider: the value at the right end of a split scale."},
    {"stretch", "Image box: draw the image at its size times this factor from the top-left corner."},
    {"control_pane_width", "Button tab control: width of the button strip in characters (a sixth of `width`)."},
};

// Indexed by the ta_ numbers. The names are again one spelling out of several: a definition may
// write global, alignment or id, but the rows for those numbers say global_variable, align and
// sid. Some meanings use the short spelling, so global in the text below is the attribute listed
// as global_variable. Many of these attributes hold the name of a variable and not the value
// itself, as the skip, include and disable conditions do.
const attribute_row text_attributes[ta_count] = {
    {"label", "The text of the item: a button's caption, a text's words, the label beside an edit or value box "
              "(left of it) or above a list; the dialog's title. \\n breaks the line; & marks the mnemonic. "
              "It passes through the translation file and its %APP%-style macros are expanded."},
    {"text_just", "Text: justification by its second letter (\"xl\" left, \"xr\" right, else centred)."},
    {"align", "Place of the item in its row or column by its first letter: l, c, r across a column; t, c, b "
              "down a row (\"l\": left in columns, centred in rows). Of a column: where its children start."},
    {"class", "Dialog: opening a dialog of this class first closes every open dialog of the same class."},
    {"dlg_type", unused},
    {"global_variable", "The variable the control shows and sets, kept for the session (save type plain, "
                        "\"g\"). The first letter of its name gives its kind."},
    {"profile", "As `global`, but the variable is kept in the registry between sessions (save type \"p\")."},
    {"database_global", "As `global`, but the variable is kept with the model by the scripts and in settings "
                        "files (save type \"d\")."},
    {"option_global", "As `database_global` (save type \"o\")."},
    {"option_non_database_global", "As `global`, an option not kept with the model (save type \"n\")."},
    {"face_name", "Dialog: the font face (\"MS Shell Dlg\")."},
    {"finish_label", "Page dialog of a tab box: the caption of the \"next\" button on the last tab."},
    {"group_alignment", "Group: the `align` its children take."},
    {"sid", "The control's name for commands, scripts and tests (unique in the dialog; IDOK and IDCANCEL close "
            "it). Without one the item is called <name>-<index>."},
    {"increment_type", "Value box: default steps by its first letter: B big, Q quarter, S small, else normal."},
    {"prefix", unused},
    {"rgb_link", unused},
    {"spec_fmt", unused},
    {"tabs", unused},
    {"text_scl", unused},
    {"value", unused},
    {"format", "Value box or slider: the kind of number by its first letter: I integer, D length in the user's "
               "unit, P length in inches or millimetres, C currency, F two decimals, R real slider, else a "
               "number."},
    {"image_name", "Image box or button: the image file in the application's `images` folder (or the `comm` "
                   "application's)."},
    {"help_additional", unused},
    {"help_image", unused},
    {"help_image_alignment", unused},
    {"help_index", unused},
    {"help_label", "Tool tip text when `tool_tip` is empty."},
    {"help_text", unused},
    {"help_tip", unused},
    {"help_key", unused},
    {"list_box_values", "Combo box: a text variable whose lines (\\n) become the entries, each with value 0."},
    {"sub_dialog_control", "Dialog: the `sid` of the parent dialog's control over which this dialog is shown."},
    {"skip_if_not_global", "Leave the item out when the integer variable named here is 0."},
    {"skip_if_not_global2", "A second `skip_if_not_global`."},
    {"skip_if_global", "Leave the item out when the integer variable named here is not 0."},
    {"skip_if_global2", "A second `skip_if_global`."},
    {"include_if_global", "Take a left-out item back when the integer variable named here is not 0."},
    {"include_if_not_global", "Take a left-out item back when the integer variable named here is 0."},
    {"disable_if_global", "Disable the control while the boolean variable named here is true (on open and on "
                          "`dc_update_dialog`)."},
    {"disable_if_not_global", "Disable the control while the boolean variable named here is false."},
    {"disable_if_global2", "A second `disable_if_global`."},
    {"disable_if_not_global2", "A second `disable_if_not_global`."},
    {"disable_if_radio0", "Disable the control while the integer variable named here is 0."},
    {"disable_if_radio1", "Disable the control while the integer variable named here is 1."},
    {"sizeable", "\"1\" on the dialog: its size is kept with its position; on an item: it grows with the dialog. "
                 "\"n\": fixed."},
    {"text_background", unused},
    {"text_color", unused},
    {"tool_tip", "The tool tip shown over the control (at most 79 characters)."},
    {"value_table_filter", "List or combo box: the integer variable whose value picks the filtered `value_table` "
                           "entries shown."},
    {"window", unused},
};

// The named constants, by group; the first row of a group says what the group is for.
const dcl_constant_row constant_rows[] = {
    {"FOOT", 0, "Length unit kinds (lengths are kept in inches)"},
    {"INCH", 1, ""}, {"METER", 10, ""}, {"MM", 11, ""}, {"CM", 12, ""},
    {"UNIT_DATABASE", 100, "The user's unit when shown, inches when stored"},
    {"SQFT", 0, "Area units, numbered as the length units"},
    {"SQIN", 1, ""}, {"SQMETER", 10, ""}, {"SQMM", 11, ""}, {"SQCM", 12, ""},
    {"DATA_TYPE_UNKNOWN", 0, "Kinds of variable"},
    {"DATA_TYPE_int", 1, ""}, {"DATA_TYPE_String", 2, ""}, {"DATA_TYPE_double", 3, ""}, {"DATA_TYPE_fpt", 4, ""},
    {"DATA_TYPE_COLORREF", 5, ""},
    {"OUTPUT_DECIMAL", 0, "Number output: decimal or fractional"},
    {"OUTPUT_FRACTIONAL", 1, ""},
    {"MARKS_OFF", 0, "Unit marks on lengths"},
    {"MARKS_ON", 1, ""}, {"MARKS_BOTH", 2, ""}, {"MARKS_BOTH_WITH_DASH", 3, ""}, {"MARKS_WITH_DASH", 4, ""},
    {"OVERRIDE_NONE", 0, "Property overrides"},
    {"OVERRIDE_ALL", 1, ""}, {"OVERRIDE_BYBLOCK", 2, ""},
    {"LAYERS_ALL", 0, "Which layers a command works on"},
    {"LAYERS_ALL_OVERRIDE", 1, ""}, {"LAYERS_EDIT", 2, ""}, {"LAYERS_DISPLAY", 3, ""}, {"LAYERS_ONE", 4, ""},
    {"LAYER_OFF", 0, "State of one layer"},
    {"LAYER_DISPLAY_AND_EDIT", 1, ""}, {"LAYER_DISPLAY_ONLY", 2, ""},
    {"LEVEL_0", 0, "Levels"},
    {"LEVEL_1", 1, ""}, {"LEVEL_2", 2, ""},
    {"NO_INPUT_GRID", 0, "Input grid display"},
    {"INPUT_GRID_DOTTED_LINE", 1, ""}, {"INPUT_GRID_LINE", 2, ""}, {"INPUT_GRID_CORNERS", 3, ""},
    {"INPUT_GRID_USE_ROUNDING", 0, "Input grid snapping"},
    {"INPUT_GRID_USE_SPACING_FACTOR", 1, ""},
    {"PRINT_ORIENTATION_NOT_SET", 0, "Print orientation"},
    {"PRINT_ORIENTATION_PORTRAIT", 1, ""}, {"PRINT_ORIENTATION_LANDSCAPE", 2, ""},
};

// Indexed by the list_ numbers. Command lists are no plain values, but they share the row type of
// the attributes so that name_at and get_attribute_meaning can treat the four kinds alike. The
// rows also record the order of a dialog's life: init_command before the controls are filled,
// post_init_command after, then exit_command on OK or cleanup_command on Cancel.
const attribute_row command_lists[list_count] = {
    {"command", "When the control is used: a button clicked, a list entry chosen, an edit box's text changed or "
                "left, a value box's value changed."},
    {"right_click_command", "Tree or thumbnail box: when an entry is clicked with the right button."},
    {"exit_command", "On OK, after the values were stored (the dialog's list after its items'); an `IDAPPLY` "
                     "button runs the dialog's."},
    {"reset_command", "The dialog's list, run by an `IDRESET` button."},
    {"arrow_command", "The dialog's list, run when an arrow key is pressed in a control; `%KEY%` in an `rb_` "
                      "command's first parameter becomes Left, Right, Up or Down (with Shift- or Ctrl- before it)."},
    {"cr_command", "When Enter is pressed in the control; the dialog stays open."},
    {"init_command", "When the dialog opens, after its controls were made and before they are filled."},
    {"post_init_command", "When the dialog opens, after its controls were filled."},
    {"cleanup_command", "On Cancel (and on closing by the close box); a negative result keeps the dialog open."},
    {"tab_command", "Page dialog of a tab box: when its tab is shown."},
    {"finish_command", "Last page dialog of a tab box: run by `dc_sel_tab` -1 (Next) on the last tab, after which "
                       "the tab box's dialog closes as OK."},
    {"slider_end_command", "Value box or slider: when the value changed, in place of `command`."},
};

// What is known of a control type apart from its window: the word that declares it, the class
// named for its items and its description. Window class code and styles are in control_defaults,
// and the name prefix is in the keyword table, so a new control type needs entries in more than
// one table.
struct control_type_row {
    // The word written after the colon in a definition. It matches the spelling in the keyword
    // table, from which the scanner's side gets the same control type.
    const char* keyword;
    // The class name as text. Several types share one, so it does not identify the type: value_box
    // and slider both give cl_value_box, and list_tree and list_tree_nochk both give
    // cl_tree_ctrl_box.
    const char* item_class;
    // Description for the author of a definition, in the same style as the attribute meanings.
    // Letters in brackets, such as (i) or (c), are the first letter of the variable's name, which
    // gives its kind.
    const char* meaning;
};

// Indexed by control type - 1.
const control_type_row control_types[ct_last] = {
    {"check_box", "cl_dialog_item", "A check box; its variable (b or i) holds 0 or 1."},
    {"color_box", "cl_dialog_item", "A colour field; a click opens the colour chooser. Its variable (c) holds the "
                                    "colour."},
    {"column", "cl_dialog_item", "An invisible group whose children stand one below the other."},
    {"combo_box", "cl_dialog_item", "A drop-down list of `value_table` entries (or of `list_box_values`); an s "
                                    "variable holds the chosen text, any other the chosen entry's value."},
    {"dialog", "cl_dynamic_dialog", "The dialog itself: `name : dialog { ... }`."},
    {"edit_box", "cl_dialog_item", "A text field with its label to the left; its variable holds the text "
                                   "(numbers of i and r variables as text)."},
    {"group_column", "cl_dialog_item", "A column in a group box whose title is its `label`."},
    {"group_row", "cl_dialog_item", "A row in a group box whose title is its `label`."},
    {"image_box", "cl_image_box", "An image from the `images` folder: the one its variable names, else "
                                  "`image_name`."},
    {"image_button", "cl_image_box", "A push button showing an image."},
    {"INCLUDE", "cl_dialog_item", "Written as a bare name and a semicolon: a copy of the named control "
                                  "definition."},
    {"list_box", "cl_dialog_item", "A list of `value_table` entries; its variable (i) holds the chosen entry's "
                                   "value."},
    {"push_button", "cl_dialog_item", "A button that runs its `command` list; `sid` IDOK and IDCANCEL close the "
                                      "dialog."},
    {"radio_button", "cl_dialog_item", "One button of a radio group (the buttons that follow one another); the "
                                       "first button's variable holds `begin_value` plus the checked one's "
                                       "position."},
    {"retirement_button", "cl_dialog_item", "A push button that closes the dialog as OK after its commands."},
    {"row", "cl_dialog_item", "An invisible group whose children stand side by side."},
    {"spacer", "cl_dialog_item", "Empty space of its `width` and `height`."},
    {"text", "cl_dialog_item", "A static text (its `label`, or its variable's text)."},
    {"value_box", "cl_value_box", "A number field with up to three pairs of arrows (`sliders`) and its label to "
                                  "the left; `format` says what kind of number its variable holds."},
    {"window_box", "cl_dialog_item", "Space kept for a window the library draws itself; no control is made."},
    {"sub_dialog_box", "cl_dialog_item", "Space over which another dialog is shown (its `sub_dialog_control`)."},
    {"tab_ctrl", "cl_tab_ctrl_box", "Tabs along the top, each a page dialog added by `dc_add_tab`; its variable "
                                    "(i) holds the current tab."},
    {"color_button", "cl_dialog_item", "A button showing a colour, as `color_box`."},
    {"list_tree", "cl_tree_ctrl_box", "A tree with check boxes."},
    {"thumbnail_box", "cl_thumbnail_box", "A list of pictures."},
    {"list_tree_nochk", "cl_tree_ctrl_box", "A tree without check boxes."},
    {"button_row", "cl_dialog_item", "A row of buttons at the right (the common file's `ok_cancel` is one)."},
    {"icon_button", "cl_image_box", "A small button (4 by 2 characters) showing a 24-pixel image."},
    {"slider", "cl_value_box", "A slider bar with an optional value box (`use_value_box`)."},
    {"selection_list_box", "dlg_selection_list_box", "A list with check marks, filled and read by "
                                                      "`dll_call_selection_list_box`."},
    {"date_box", "cl_date_ctrl_box", "A date picker."},
    {"time_box", "cl_date_ctrl_box", "A time picker."},
    {"text_button", "cl_dialog_item", "A flat button showing its text."},
    {"progress", "cl_dlg_progress_bar", "A progress bar, set by `dll_call_set_progress`; its variable (i) holds the "
                                        "position."},
    {"button_tab_control", "cl_button_tab_box", "Tabs as a strip of image buttons at the left, pages as for "
                                                 "`tab_ctrl`."},
};

// Found by comparing the first column, not by position, so the order is free except for the first
// row: find_control_defaults falls back to it, and it has to stay the push button. The second
// column uses the codes that get_window_class_name turns into names, for example 133 for a combo
// box and 139 for both trees. The dialog has a row of zeros, so that it does not pick up the push
// button's values through the fallback.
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

// Stands in for a row when a number is out of range. Both texts are empty strings and not null, so
// callers can print or compare the result without a test of their own.
const attribute_row no_attribute = {"", ""};

// Bounds-checked access shared by the four attribute tables. The array is taken by reference so
// that the compiler supplies its length as N; passed as a pointer, the length would be lost and
// each caller would have to give it.
template <size_t N>
const attribute_row& name_at(const attribute_row (&rows)[N], int index) {
    // The sign is tested before the cast, so -1 is turned away as a negative number and does not
    // depend on becoming a huge size_t. The first index past the end, N, is refused as well. Both
    // branches name objects that live as long as the program, so the returned reference stays
    // valid.
    return index >= 0 && size_t(index) < N ? rows[index] : no_attribute;
}

}  // namespace

// Taken from the array itself, so adding a row needs no change here. The result is an int because
// row numbers are passed around as int, with -1 for a word that was not found.
int get_keyword_count() { return int(sizeof(keywords) / sizeof(keywords[0])); }

// Takes a row from 0 to get_keyword_count() - 1 and does no check of its own. A result of
// find_keyword must be compared with -1 before it is passed on. The reference points into the
// constant table, so it can be kept.
const dcl_keyword& get_keyword(int row) { return keywords[row]; }

// Gives the row number of a word, not its token, so that the caller can read the token, attribute
// number, constant value and control type from one row. The comparison is exact and case matters:
// label is found, Label is not, and INCLUDE is found only in capitals. The word must be a valid
// zero-terminated string, since strcmp reads it directly.
int find_keyword(const char* word) {
    // A plain scan, as the rows are only roughly alphabetical and a binary search would miss
    // words. A second spelling has a row of its own, so no_help ends at a later row than nohelp,
    // yet both rows carry ia_nohelp.
    for (int row = 0; row < get_keyword_count(); ++row)
        if (strcmp(keywords[row].word, word) == 0) return row;
    // Row 0 is a real keyword, so only a negative number can mean that the word is none.
    return -1;
}

// The way back from a control type number to the word that declares it.
const char* get_control_type_name(int type) {
    // Types count from 1 and the array from 0: type 4 reads control_types[3], which is combo_box,
    // and ct_last itself is still valid. Type 0, which the keyword rows of attributes and
    // constants carry, gives the empty string instead of reading in front of the array.
    return type >= 1 && type <= ct_last ? control_types[type - 1].keyword : "";
}

// Gives the class name only as text; nothing is created here.
const char* get_item_class_name(int type) {
    // The same shift by one and the same range as for the type name, so type 19 reads
    // control_types[18] and gives cl_value_box.
    return type >= 1 && type <= ct_last ? control_types[type - 1].item_class : "";
}

// Counts the rows of the written table and not the entries of the lookup map. Together with
// get_constant_row it lets a caller go through the constants in their written order.
int get_constant_row_count() { return int(sizeof constant_rows / sizeof constant_rows[0]); }

// Takes a row from 0 to get_constant_row_count() - 1, without a check. The third column is filled
// only where a group begins, so a caller that lists the constants starts a new group at a row
// whose text is not empty and stays in the current one otherwise. cl_constant_table keeps neither
// this text nor the order.
const dcl_constant_row& get_constant_row(int row) { return constant_rows[row]; }

// Companion of get_attribute_meaning for control types, which have their own table and are counted
// from 1 and not from 0.
const char* get_control_type_meaning(int type) {
    // An empty result means that the number is no control type.
    return type >= 1 && type <= ct_last ? control_types[type - 1].meaning : "";
}

// This function and the three after it turn a number back into a word, each for its own numbering.
// The number alone does not say which kind it belongs to: 0 gives command here, imargx as an
// integer, combo_height as a real and label as a text. A number out of range gives an empty string
// through name_at.
const char* get_command_list_name(int kind) { return name_at(command_lists, kind).name; }
// For ia_ numbers. The result is the listed spelling and not the one the definition used:
// begin_radio comes back as begin_value, and skip_if_not_kvs as skip_if_not_debug.
const char* get_int_attribute_name(int attribute) { return name_at(int_attributes, attribute).name; }
// For ra_ numbers. No real attribute has a second spelling in the keyword table, so here the name
// is the one the author wrote.
const char* get_real_attribute_name(int attribute) { return name_at(real_attributes, attribute).name; }
// For ta_ numbers. Both align and alignment come back as align, and both sid and id as sid.
const char* get_text_attribute_name(int attribute) { return name_at(text_attributes, attribute).name; }

// Needs the token together with the number because the four kinds are numbered separately. Both
// can be taken from one keyword row: for margx these are DCL_INT_VARIABLE and ia_margx. Both
// parameters are plain int, so the compiler does not notice when they are swapped.
const char* get_attribute_meaning(int token, int attribute) {
    switch (token) {
        // Each case must pick the table whose enum the number comes from. With the wrong table the
        // range check may still pass, and the meaning of an unrelated attribute would come back.
        case DCL_INT_VARIABLE: return name_at(int_attributes, attribute).meaning;
        case DCL_DOUBLE_VARIABLE: return name_at(real_attributes, attribute).meaning;
        case DCL_STRING_VARIABLE: return name_at(text_attributes, attribute).meaning;
        // The number is a list_ value here, as the keyword rows of the command lists carry it in
        // the attribute column.
        case DCL_COMMAND_VARIABLE: return name_at(command_lists, attribute).meaning;
        // Controls, the dialog and the constants true and false are keywords too, but they have no
        // attribute number. For the first two, get_control_type_meaning has the text.
        default: return "";
    }
}

// The values a definition has before its attributes are read. The empty braces set the numbers to
// zero, so the body names only those that must start with something else. A new attribute for
// which 0 does not mean "not given" needs a line here.
cl_dcl_data::cl_dcl_data() : ints{}, reals{} {
    // Starts negative so that a definition which leaves the attribute out differs from one that
    // writes 0.
    ints[ia_help_toolbar_position] = -1;
    // 0 is a real request, a number without decimals, so it cannot also mean "not given". By the
    // attribute table -1 shows as many decimals as needed, up to nine.
    ints[ia_decimal_places] = -1;
    // Without this line the zero from the initialiser would stand, and 0 means that the item opens
    // disabled.
    ints[ia_is_enabled] = 1;
    // Two pairs of arrows: the right one steps by increment and the other by increment2. The third
    // pair, which steps by increment3, appears only when the definition asks for 3.
    ints[ia_sliders] = 2;
    // Ten intervals; on a linear slider from 0 to 100 the ticks are then 10 apart.
    ints[ia_tics] = 10;
    // On from the start, so a slider without its value box has to set the attribute to 0.
    ints[ia_use_value_box] = 1;
    // A bound far out that leaves ordinary numbers alone. Zero could not serve, since values above
    // max_value are cut down to it and everything positive would become 0. Sliders and progress
    // bars without a written maximum end at 100, according to the attribute table.
    reals[ra_max_value] = 99999999.0;
    // The mirror image of the upper bound. With 0 here, negative input would be raised to 0.
    reals[ra_min_value] = -99999999.0;
    // The one text that does not start empty: "n" is the written form of fixed, so an item keeps
    // its size unless the definition says otherwise.
    texts[ta_sizeable] = "n";
}

// Fills the name lookup from constant_rows, which stays the only place where constants are written
// down. A row added there is found by name without a change here.
cl_constant_table::cl_constant_table() {
    // More room than the 47 rows need, so the map does not have to grow while it is filled.
    constants_.reserve(301);
    // Assignment through the brackets lets a later row with the same name replace an earlier one,
    // the opposite of find_keyword, where the first wins. Equal values under different names are
    // fine: INCH and SQIN are both 1, which is also why there is no lookup from value to name.
    for (const dcl_constant_row& row : constant_rows) constants_[row.name] = row.value;
}

// The answer comes in two parts because no number is free to mean "not found": FOOT and MARKS_OFF
// are constants with the value 0. The caller has to look at the returned bool before it uses the
// value.
bool cl_constant_table::find(const char* name, int& value) const {
    // Looks up without inserting. The brackets used in the constructor would add an entry for an
    // unknown name, and they are not available in a const method.
    auto found = constants_.find(name);
    // The caller's variable is left as it was, so a default put there beforehand survives a failed
    // lookup.
    if (found == constants_.end()) return false;
    value = found->second;
    return true;
}

// The one shared table. It is handed out as const, so callers can search it but not add constants.
const cl_constant_table& get_constant_table() {
    // Built at the first call and kept until the program ends. The language guarantees that the
    // construction runs once, even when several threads make that first call together.
    static const cl_constant_table table;
    return table;
}

// Compares types one by one, as control_defaults has gaps and cannot be indexed. The result always
// refers to a row of the table, so there is nothing to check for null or to free. A caller that
// must know whether the type has a row of its own compares control_type in the result with the
// type it asked for.
const dcl_control_defaults& find_control_defaults(int control_type) {
    for (const dcl_control_defaults& row : control_defaults)
        if (row.control_type == control_type) return row;
    // Types without a row, such as ct_row, ct_column, ct_spacer and ct_retirement_button, get the
    // push button's values. For ct_retirement_button these are the natural ones, since it is a
    // push button that also closes the dialog. The returned row then says ct_push_button and not
    // the type that was asked for.
    return control_defaults[0];
}

// Translates a class code, as found in the second column of control_defaults, into the window
// class name Windows knows. For ct_edit_box the path is: its row gives 129, and 129 gives EDIT.
// Codes 128 to 133 equal 0x80 to 0x85, the numbers Win32 dialog templates use for the predefined
// classes. The codes from 134 on have no such standing in Windows, so those controls can only be
// named by their class string.
CString get_window_class_name(int class_code) {
    switch (class_code) {
    case 128:
    // The button tab control's window is an ordinary button class too, but it has a code of its
    // own, so the codes stay distinct where the names do not. Going from BUTTON back to a code is
    // therefore ambiguous.
    case 147: return "BUTTON";
    case 129: return "EDIT";
    case 130: return "STATIC";
    case 131: return "LISTBOX";
    case 132: return "SCROLLBAR";
    case 133: return "COMBOBOX";
    // From here on most names belong to the common controls library, whose classes must be
    // registered in the process before a window of that class can be created.
    case 134: return "msctls_updown32";
    case 135: return "msctls_progress32";
    case 136: return "msctls_trackbar32";
    case 137: return "msctls_hotkey32";
    case 138: return "SysListView32";
    // Shared by ct_list_tree and ct_list_tree_nochk, whose rows in control_defaults are alike
    // apart from the type. Whether there are check boxes cannot be told from the class or from
    // those rows, only from the control type.
    case 139: return "SysTreeView32";
    case 140: return "SysTabControl32";
    case 141: return "SysAnimate32";
    // Not one of the common controls: this class exists only after the rich edit library has been
    // loaded.
    case 142: return "RICHEDIT";
    case 143: return "SysDateTimePick32";
    case 144: return "SysMonthCal32";
    case 145: return "SysIPAddress32";
    case 146: return "ComboBoxEx32";
    // Reached by 0, the code in the dialog's own row, as well as by unknown codes. An empty name
    // means that there is no control class to create.
    default: return "";
    }
}

// Gets the prefix from the keyword table, the only place where it is kept, by searching for the
// control type instead of the word: ct_check_box gives cbox, ct_slider gives slider. The token
// test keeps out attribute and constant rows, which hold 0 as their control type, and the dialog
// needs its own test because its token is DCL_DIALOG. Prefixes are not unique: image_box,
// image_button and icon_button all give image, so a prefix alone cannot name a control.
const char* get_control_name_prefix(int type) {
    for (const dcl_keyword& keyword : keywords)
        if ((keyword.token == DCL_CONTROL || keyword.token == DCL_DIALOG) && keyword.control_type == type)
            return keyword.name_prefix;
    // Unknown types end here. The empty string is also the prefix in the INCLUDE row, so an empty
    // result does not prove that the type is unknown.
    return "";
}
