// A generated dialog definition for the benchmarks: rows of three controls, an edit box,
// a check box and a combo box, each bound to a variable.
#pragma once

#include "platform/cstring.h"

inline CString generated_definition(const CString& name, int controls) {
    CString text = name + " : dialog {\n label = \"Generated\";\n column {\n";
    for (int i = 0; i < controls; i += 3) {
        text += " row {\n";
        text += format_text("  edit_box { label = \"Edit %d\"; global = \"squimb_bench_%d\"; }\n", i, i);
        if (i + 1 < controls)
            text += format_text("  check_box { label = \"Check\"; global = \"bquimb_bench_%d\"; }\n", i);
        if (i + 2 < controls)
            text += format_text(
                "  combo_box { global = \"iquimb_bench_%d\"; value_table \"a\" = 1; value_table \"b\" = 2; }\n", i);
        text += " }\n";
    }
    return text + " }\n}\n";
}
