// The hello plugin's dialog. The loader finds it as appl/hello/dcl/hello_main.dcl below the
// application folder: "hello" is the part of the name before its first underscore.
hello_main : dialog {
    label = "Hello";
    column {
        edit_box { sid = "name"; label = "Name"; profile = "shello_name"; characters = 20; }
        value_box { sid = "width"; label = "Width"; global = "rhello_width"; format = "D";
                    min_value = 1; max_value = 120; }
        check_box { sid = "shout"; label = "Shout"; global = "bhello_shout"; }
        combo_box { sid = "colour"; label = "Colour"; global = "ihello_colour"; nosort = true;
                    value_table "Red" = 1; value_table "Green" = 2; value_table "Blue" = 3; }
        row {
            push_button { sid = "greet"; label = "Greet"; command = rb_hello_greet(); }
            text { sid = "greeting"; label = ""; width = 24; }
        }
        ok_cancel;
    }
}
