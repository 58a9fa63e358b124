// The fields of one attribute definition, shared by the add and edit dialogs. Every control
// is bound to one of the add_attr variables the attribute dialogs exchange.
attribute_fields : column {
    row {
        column {
            edit_box { sid = "sname"; label = "Name"; global = "skv_add_attr_sname"; characters = 24; }
            edit_box { sid = "stitle"; label = "Header Text"; global = "skv_add_attr_stitle"; characters = 24; }
            combo_box { sid = "format"; label = "Format"; global = "ikv_add_attr_format"; nosort = 1;
                        value_table "Text" = 0; value_table "Numeric" = 1; value_table "Database" = 2;
                        value_table "Currency" = 3; value_table "Boolean" = 4; }
            edit_box { sid = "idecimals"; label = "Decimals"; global = "ikv_add_attr_idecimals"; characters = 6; }
            edit_box { sid = "imin_width"; label = "Min. Width"; global = "ikv_add_attr_imin_width"; characters = 6; }
            combo_box { sid = "just"; label = "Align"; global = "ikv_add_attr_just"; nosort = 1;
                        value_table "Left" = 0; value_table "Right" = 1; }
        }
        spacer { width = 1; }
        group_column { label = "Options";
            check_box { sid = "allow_view"; label = "View"; global = "bkv_add_attr_allow_view"; }
            check_box { sid = "allow_edit"; label = "Edit"; global = "bkv_add_attr_allow_edit"; }
            check_box { sid = "allow_report"; label = "Report"; global = "bkv_add_attr_allow_report"; }
            check_box { sid = "show_total"; label = "Show total"; global = "bkv_add_attr_show_total"; }
            check_box { sid = "blank_if_zero"; label = "Blank if zero"; global = "bkv_add_attr_blank_if_zero"; }
            check_box { sid = "multi_line"; label = "Several lines"; global = "bkv_add_attr_multi_line"; }
        }
        group_column { label = "Values";
            check_box { sid = "on_instance"; label = "On instance"; global = "bkv_add_attr_on_instance"; }
            check_box { sid = "do_substitutions"; label = "Substitutions"; global = "bkv_add_attr_do_substitutions"; }
            check_box { sid = "is_list"; label = "List"; global = "bkv_add_attr_is_list"; }
            check_box { sid = "skip_if"; label = "Skip if"; global = "bkv_add_attr_skip_if"; }
            check_box { sid = "no_drill"; label = "No drill"; global = "bkv_add_attr_no_drill"; }
            check_box { sid = "skip_for_sorting"; label = "Skip for sorting"; global = "bkv_add_attr_skip_for_sorting"; }
            check_box { sid = "suppress"; label = "Suppress from report"; global = "bkv_add_attr_suppress_from_report"; }
        }
    }
    edit_box { sid = "extend_from"; label = "Extend from"; global = "skv_add_attr_extend_from"; characters = 48; }
    edit_box { sid = "calculation"; label = "Calculation"; global = "skv_add_attr_calculation"; characters = 48; }
    edit_box { sid = "list_in"; label = "List in"; global = "skv_add_attr_list_in"; characters = 48; }
}
