// Editing one attribute definition. The buttons store it and say where to go next through
// iquimb_navigate: -1 the previous definition, 1 the next, 99 stay on this one, 98 add a new one.
#include "quimb_attribute_fields"

quimb_edit_attribute : dialog {
    label = "Edit Attribute";
    attribute_fields;
    row {
        retirement_button { sid = "previous"; label = "< Previous"; command = dc_set_global_int("iquimb_navigate", "-1"); }
        retirement_button { sid = "next"; label = "Next >"; command = dc_set_global_int("iquimb_navigate", "1"); }
        retirement_button { sid = "apply"; label = "Apply"; command = dc_set_global_int("iquimb_navigate", "99"); }
        retirement_button { sid = "new"; label = "New"; command = dc_set_global_int("iquimb_navigate", "98"); }
        spacer { width = 1; }
        ok_cancel;
    }
}
