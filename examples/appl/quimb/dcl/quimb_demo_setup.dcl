// The demo's modal dialog: one control of every kind the dialog engine builds here.
quimb_demo_setup : dialog {
    label = "%APP% Demo Setup";
    exit_command = rb_demo_stored("%dlg%");
    column {
        text { label = "Project settings\nEvery value is bound to a variable."; }
        row {
            column {
                edit_box { sid = "project"; label = "Project"; global = "squimb_demo_project"; characters = 18;
                           cr_command = rb_demo_enter("%sid%"); }
                edit_box { sid = "width"; label = "Width"; global = "rquimb_demo_width"; characters = 18; }
                edit_box { sid = "count"; label = "Count"; global = "iquimb_demo_count"; characters = 18; }
                combo_box { sid = "unit"; label = "Unit"; global = "iquimb_demo_unit";
                            value_table "Inches" = 1; value_table "Millimetres" = 11; value_table "Metres" = 10; }
                check_box { sid = "grid"; label = "Show grid"; global = "bquimb_demo_grid"; }
            }
            spacer { width = 1; }
            group_column { label = "Alignment";
                radio_button { sid = "left"; label = "Left"; global = "iquimb_demo_align"; begin_value = 1; }
                radio_button { sid = "centre"; label = "Centre"; }
                radio_button { sid = "right"; label = "Right"; }
            }
        }
        group_row { label = "Colours";
            color_box { sid = "colour"; label = "Face"; global = "cquimb_demo_colour"; }
            list_box { sid = "finish"; global = "iquimb_demo_finish"; nosort = 1; width = 14;
                       value_table "Matt" = 1; value_table "Satin" = 2; value_table "Gloss" = 3; }
        }
        row {
            text_button { sid = "about"; label = "About"; command = rb_demo_about(); }
            push_button { sid = "apply"; label = "Apply"; command = rb_demo_apply("%global%"); }
        }
        ok_cancel;
    }
}
