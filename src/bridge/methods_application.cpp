// The methods that set up the application: the Ruby command prefix, the product,
// the registry profile, the unit kind and the application folder.
#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_values.h"
#include "bridge/skp_dll_app.h"

namespace {

// The four conversions run inside the frame, so an error in one reaches Ruby through its handler.
// All of them finish before init_application starts: a bad argument leaves the application as it
// was, never partly set up.
VALUE dll_call_init(VALUE, VALUE prefix, VALUE vendor_name, VALUE product_name, VALUE unit_index) {
    return dll_frame(SEXT_PLACE(dll_call_init), [&] {
        get_skp_dll_app().init_application(cl_ruby::value_to_CString(prefix), cl_ruby::value_to_CString(vendor_name),
                                           cl_ruby::value_to_CString(product_name),
                                           cl_ruby::value_to_int(unit_index));
        return Qtrue;
    });
}

// The inner operation of dll_call_set_unit: its own hooks, and its method's handler.
void set_unit_operation(int unit_index) {
    // These hooks nest inside those of the caller's frame, so the module state is set a second
    // time. There is no handler here: an exception from set_unit_kind skips the end hook and is
    // caught by run_frame, which names the outer method's place.
    start_dll_call("dll_call_set_unit", __FILE__, __LINE__);
    get_skp_dll_app().set_unit_kind(unit_index);
    end_dll_call("dll_call_set_unit", __FILE__, __LINE__);
}

// The index is converted before the inner operation begins, so a value that cannot be converted
// never reaches its hooks. `true` says that the call ran, not that the unit changed: an index of 7
// gives it too.
VALUE dll_call_set_unit(VALUE, VALUE unit_index) {
    return dll_frame(SEXT_PLACE(dll_call_set_unit), [&] {
        set_unit_operation(cl_ruby::value_to_int(unit_index));
        return Qtrue;
    });
}

// The unnamed last parameter has to stay. The registered arity is counted from this signature, and
// without it the body would have 1 argument against the table's 2, which aborts when the class is
// defined.
VALUE dll_call_set_application_folder(VALUE, VALUE folder, VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_set_application_folder), [&] {
        get_skp_dll_app().application_folder = cl_ruby::value_to_CString(folder);
        return Qtrue;
    });
}

}  // namespace

// The macro counts the parameters after the receiver: five VALUEs make the arity 4, as in the
// table. Changing the signature means changing the table entry as well.
REGISTER_DLL_METHOD(dll_call_init, dll_call_init, "prefix, vendor, product, unit", "`true`",
                    "Sets up the application; call it first. `prefix` is the Ruby text put before every procedure the "
                    "library runs (for example `\"MyPlugin.\"`: the library then runs `MyPlugin.rb_eval(...)`). "
                    "The registry profile of the variables and dialog positions lives under "
                    "`HKEY_CURRENT_USER\\Software\\<vendor>\\<product, blanks as _>`. `unit` is the host's length "
                    "unit: 0 inches, 1 feet, 2 millimetres, 3 centimetres, 4 metres; another number leaves the unit "
                    "(inches at load).");
REGISTER_DLL_METHOD(dll_call_set_unit, dll_call_set_unit, "unit", "`true`",
                    "Sets the length unit from the host's unit index: 0 inches, 1 feet, 2 millimetres, "
                    "3 centimetres, 4 metres; another number changes nothing.");
REGISTER_DLL_METHOD(dll_call_set_application_folder, dll_call_set_application_folder, "folder, unused", "`true`",
                    "Sets the application folder: dialog definitions are read from `<folder>/appl/<application>/dcl`, "
                    "images from `<folder>/appl/<application>/images`, the report converter from "
                    "`<folder>/RTF2PDF`. The second argument is not used.");
