// The demo's modeless dialog: it stays open while the script goes on.
quimb_demo_palette : dialog {
    label = "%APP% Palette";
    modeless = true;
    column {
        combo_box { sid = "layer"; label = "Layer"; global = "squimb_demo_layer"; command = rb_demo_layer("%sid%");
                    value_table "Walls" = 1; value_table "Doors" = 2; value_table "Windows" = 3; }
        edit_box { sid = "note"; label = "Note"; global = "squimb_demo_note"; characters = 16; }
        ok_cancel;
    }
}
