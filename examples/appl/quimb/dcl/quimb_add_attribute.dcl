// Adding one attribute definition. OK adds it and goes on to edit it.
#include "quimb_attribute_fields"

quimb_add_attribute : dialog {
    label = "Add Attribute";
    attribute_fields;
    ok_cancel;
}
