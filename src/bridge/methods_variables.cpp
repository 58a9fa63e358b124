// The Ruby methods on the global variable store.
#include <vector>

#include "bridge/method_frame.h"
#include "bridge/method_table.h"
#include "bridge/ruby_protect.h"
#include "bridge/ruby_values.h"
#include "core/trace.h"
#include "globals/global_array.h"

namespace {

// Gives scripts typed access to the global variable store: they preset, set, read, list and reset
// variables by name. The first letter of a name tells its kind (b, c, i, r or s); the code checks
// it in many methods and chooses the conversion by it in the whole-store ones. Arguments are
// converted first and then handed to the store, in some cases through an inner operation with a
// frame of its own. A preset gives a variable its save type and default, so it belongs before
// other uses; the save type then decides which variables are listed as saved or reset.
cl_global_variable_array& store() { return get_global_variables(); }

CString name_text(VALUE name) { return cl_ruby::value_to_CString(name); }

// A method's own first-letter test: a name that does not fit is traced (recorded, not
// shown); false then.
bool check_name(const CString& name, char letter, const char* method, const char* format) {
    if (!name.IsEmpty() && name[0] == letter) return true;
    // The method name is passed in because the trace should name the script method that was called
    // and not this helper.
    cl_trace(__FILE__, __LINE__, method, TRACE_DEBUG_ERROR).print(format, name.c_str());
    return false;
}

// The save type a preset text names by its first letter; unknown texts give 2.
int get_save_type(const CString& name, const CString& text) {
    // An empty text has no first character to read, so it is mapped to a zero character, which
    // matches no case and falls through to the trace.
    switch (text.IsEmpty() ? '\0' : text[0]) {
        case 'g': return 1;
        case 'p': return 2;
        case 'd': return 3;
        case 'o': return 4;
        case 'n': return 5;
    }
    cl_trace(__FILE__, __LINE__, "get_save_type", TRACE_DEBUG_ERROR)
        .print("Save type not know for: %s: %s", name.c_str(), text.c_str());
    return 2;
}

// Not the reverse of get_save_type: types 1 and 5 both read as "n", and type 2 reads as "up",
// whose first letter is no preset letter. A script should therefore not feed this text back into a
// preset.
const char* save_type_letters(int save_type) {
    static const char* const letters[] = {"u", "n", "up", "d", "o", "n", "r", "l"};
    // The table has eight entries, for types 0 to 7, so the range test has to change together with
    // it. Anything outside reads as "u".
    return save_type >= 0 && save_type <= 7 ? letters[save_type] : "u";
}

VALUE text_value(const CString& text) { return cl_ruby::CString_to_value(text); }

// Inner operations: each has a frame of its own inside the method's.

VALUE get_global_bool_inner(const CString& name) {
    return dll_inner_frame(INNER_PLACE(dll_call_get_global_bool), [&] {
        if (!check_name(name, 'b', "dll_call_get_global_bool", "Boolean variable names should start with 'b': %s"))
            return Qfalse;
        return store().get_global_bool(name, true, 0) ? Qtrue : Qfalse;
    });
}

// Makes no check of the first letter, so a name that does not begin with r is read without a
// trace.
VALUE get_global_double_inner(const CString& name) {
    return dll_inner_frame(INNER_PLACE(dll_call_get_global_double),
                           [&] { return cl_ruby::double_to_value(store().get_global_double(name, true, 0)); });
}

VALUE get_global_COLORREF_inner(const CString& name) {
    return dll_inner_frame(INNER_PLACE(dll_call_get_global_COLORREF), [&] {
        check_name(name, 'c', "dll_call_get_global_COLORREF", "COLORREF variable names should start with 'c': %s");
        // A colour word uses the low three bytes, so it fits an int without becoming negative. Red
        // 255, green 128 and blue 0 give 255 + 128 * 256 = 33023.
        return cl_ruby::int_to_value(int(store().get_global_COLORREF(name, true, 0)));
    });
}

// A wrong first letter is traced but the value is still set, unlike in the getter, which refuses
// such a name.
VALUE set_global_bool_inner(const CString& name, bool value) {
    return dll_inner_frame(INNER_PLACE(dll_call_set_global_bool), [&] {
        check_name(name, 'b', "dll_call_set_global_bool", "Boolean variable names should start with 'b': %s");
        store().set_global_bool(name, value, 0);
        return Qtrue;
    });
}

VALUE set_global_double_inner(const CString& name, double value) {
    return dll_inner_frame(INNER_PLACE(dll_call_set_global_double), [&] {
        store().set_global_double(name, value, 0);
        return Qtrue;
    });
}

// Accepts a name of any kind without a check, because a text can be set on variables of other
// kinds, which convert it.
VALUE set_global_String_inner(const CString& name, const CString& value) {
    return dll_inner_frame(INNER_PLACE(dll_call_set_global_String), [&] {
        store().set_global_String(name, value, 0);
        return Qtrue;
    });
}

VALUE set_global_COLORREF_inner(const CString& name, COLORREF value) {
    return dll_inner_frame(INNER_PLACE(dll_call_set_global_COLORREF), [&] {
        check_name(name, 'c', "dll_call_set_global_COLORREF", "COLORREF variable names should start with 'c': %s");
        store().set_global_COLORREF(name, value, 0);
        return Qtrue;
    });
}

// Getters.

VALUE dll_call_get_global_int(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_get_global_int), [&] {
        CString text = name_text(name);
        check_name(text, 'i', "dll_call_get_global_int", "Integer variable names should start with 'i': '%s'");
        return cl_ruby::int_to_value(store().get_global_int(text, true, 0));
    });
}

VALUE dll_call_get_global_bool(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_get_global_bool), [&] { return get_global_bool_inner(name_text(name)); });
}

VALUE dll_call_get_global_double(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_get_global_double), [&] { return get_global_double_inner(name_text(name)); });
}

// No first letter is checked, since a variable of any kind can be read as text.
VALUE dll_call_get_global_String(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_get_global_String),
                     [&] { return text_value(store().get_global_String(name_text(name), true, 0)); });
}

VALUE dll_call_get_global_COLORREF(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_get_global_COLORREF),
                     [&] { return get_global_COLORREF_inner(name_text(name)); });
}

// Setters.

VALUE dll_call_set_global_int(VALUE, VALUE name, VALUE value) {
    return dll_frame(SEXT_PLACE(dll_call_set_global_int), [&] {
        CString text = name_text(name);
        check_name(text, 'i', "dll_call_set_global_int", "Integer variable names should start with 'i': %s");
        store().set_global_int(text, cl_ruby::value_to_int(value), 0);
        return Qnil;
    });
}

// set_global_bool and set_global_double have no frame of their own: the handler alone
// covers their conversions, the inner operation has the frame.
VALUE dll_call_set_global_bool(VALUE, VALUE name, VALUE value) {
    return dll_boundary(SEXT_PLACE(dll_call_set_global_bool),
                        [&] { return set_global_bool_inner(name_text(name), cl_ruby::value_to_bool(value)); });
}

VALUE dll_call_set_global_double(VALUE, VALUE name, VALUE value) {
    return dll_boundary(SEXT_PLACE(dll_call_set_global_double),
                        [&] { return set_global_double_inner(name_text(name), cl_ruby::value_to_double(value)); });
}

VALUE dll_call_set_global_String(VALUE, VALUE name, VALUE value) {
    return dll_frame(SEXT_PLACE(dll_call_set_global_String),
                     [&] { return set_global_String_inner(name_text(name), cl_ruby::value_to_CString(value)); });
}

// The colour is converted to one colour word before the inner operation, which therefore need not
// know in which form the script gave it.
VALUE dll_call_set_global_COLORREF(VALUE, VALUE name, VALUE value) {
    return dll_frame(SEXT_PLACE(dll_call_set_global_COLORREF),
                     [&] { return set_global_COLORREF_inner(name_text(name), cl_ruby::value_to_COLORREF(value)); });
}

// Presets: (name, save-type text, default, force).

VALUE dll_call_preset_global_int(VALUE, VALUE name, VALUE save_type, VALUE default_value, VALUE force) {
    return dll_frame(SEXT_PLACE(dll_call_preset_global_int), [&] {
        CString text = name_text(name);
        check_name(text, 'i', "dll_call_preset_global_int", "Integer variable names should start with 'i': %s");
        // name_text is used for the save type simply because it turns a Ruby value into text. The
        // first name is passed along so that the trace for an unknown save type can say which
        // variable it concerns.
        store().preset_global_int(text, get_save_type(text, name_text(save_type)), cl_ruby::value_to_int(default_value),
                                  false, false, false, cl_ruby::value_to_int(force) != 0);
        return Qnil;
    });
}

// The default goes through the boolean conversion but force through the integer one, so force has
// to be a number such as 0 or 1.
VALUE dll_call_preset_global_bool(VALUE, VALUE name, VALUE save_type, VALUE default_value, VALUE force) {
    return dll_frame(SEXT_PLACE(dll_call_preset_global_bool), [&] {
        CString text = name_text(name);
        check_name(text, 'b', "dll_call_preset_global_bool", "Boolean variable names should start with 'b': '%s'");
        store().preset_global_bool(text, get_save_type(text, name_text(save_type)),
                                   cl_ruby::value_to_bool(default_value), false, false, false,
                                   cl_ruby::value_to_int(force) != 0);
        return Qnil;
    });
}

// Real names are not checked for their letter here, in line with the getter and setter for
// doubles.
VALUE dll_call_preset_global_double(VALUE, VALUE name, VALUE save_type, VALUE default_value, VALUE force) {
    return dll_frame(SEXT_PLACE(dll_call_preset_global_double), [&] {
        CString text = name_text(name);
        store().preset_global_double(text, get_save_type(text, name_text(save_type)),
                                     cl_ruby::value_to_double(default_value), false, false, false,
                                     cl_ruby::value_to_int(force) != 0);
        return Qnil;
    });
}

// Text names are not checked either. A misfit letter matters later, because the whole-store
// methods choose the kind by it.
VALUE dll_call_preset_global_String(VALUE, VALUE name, VALUE save_type, VALUE default_value, VALUE force) {
    return dll_frame(SEXT_PLACE(dll_call_preset_global_String), [&] {
        CString text = name_text(name);
        store().preset_global_String(text, get_save_type(text, name_text(save_type)),
                                     cl_ruby::value_to_CString(default_value), false, false, false,
                                     cl_ruby::value_to_int(force) != 0);
        return Qnil;
    });
}

// The default may come in any form that value_to_COLORREF reads, as in the colour setter, and
// reaches the store as a colour word.
VALUE dll_call_preset_global_COLORREF(VALUE, VALUE name, VALUE save_type, VALUE default_value, VALUE force) {
    return dll_frame(SEXT_PLACE(dll_call_preset_global_COLORREF), [&] {
        CString text = name_text(name);
        check_name(text, 'c', "dll_call_preset_global_COLORREF", "COLORREF variable names should start with 'c': %s");
        store().preset_global_COLORREF(text, get_save_type(text, name_text(save_type)),
                                       cl_ruby::value_to_COLORREF(default_value), false, false, false,
                                       cl_ruby::value_to_int(force) != 0);
        return Qnil;
    });
}

// Whole-store methods.

VALUE dll_call_set_global_value(VALUE, VALUE name, VALUE value) {
    return dll_frame(SEXT_PLACE(dll_call_set_global_value), [&] {
        CString text = name_text(name);
        // The value is converted inside the chosen case, so for an unknown letter or an empty name
        // it is not looked at and nothing is raised or traced. "i_rows" with 12, for example, goes
        // to set_global_int.
        switch (text.IsEmpty() ? '\0' : text[0]) {
            case 'b': store().set_global_bool(text, cl_ruby::value_to_bool(value), 0); break;
            case 'c': store().set_global_COLORREF(text, cl_ruby::value_to_COLORREF(value), 0); break;
            case 'i': store().set_global_int(text, cl_ruby::value_to_int(value), 0); break;
            case 'r': store().set_global_double(text, cl_ruby::value_to_double(value), 0); break;
            case 's': store().set_global_String(text, cl_ruby::value_to_CString(value), 0); break;
        }
        return Qnil;
    });
}

// The number from the store is turned into letters, so scripts do not depend on the numbering of
// the save types.
VALUE dll_call_get_global_save_type(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_get_global_save_type),
                     [&] { return text_value(save_type_letters(store().get_global_save_type(name_text(name)))); });
}

VALUE dll_call_get_global_keyword(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_get_global_keyword), [&] {
        CString text = name_text(name);
        // The result is null for a name that is not in the store, so it must be tested before any
        // member is read.
        cl_variable_base* variable = store().lookup_global(text);
        if (!variable) {
            cl_trace(__FILE__, __LINE__, "dll_call_get_global_keyword", TRACE_DEBUG_ERROR)
                .print("Global not defined: %s", text.c_str());
            return Qnil;
        }
        // Reads the stored field directly and does not call get_keyword(), so asking for the
        // keyword does not make one.
        return text_value(variable->keyword);
    });
}

// An unknown name is answered with a readable text instead of nil and without a trace, so the
// result can be shown to a person as it is.
VALUE dll_call_get_global_display_string(VALUE, VALUE name) {
    return dll_frame(SEXT_PLACE(dll_call_get_global_display_string), [&] {
        CString text = name_text(name);
        cl_variable_base* variable = store().lookup_global(text);
        if (!variable) return text_value(format_text("global %s not defined", text.c_str()));
        // get_keyword() makes the keyword where there is none yet, so after this call
        // dll_call_get_global_keyword finds it filled.
        CString keyword = variable->get_keyword();
        return text_value(format_text("%s = %s", keyword.c_str(), variable->get_variable_value_String().c_str()));
    });
}

// The value of a variable as the Hash of get_globals holds it, by its first letter.
VALUE hash_value(cl_variable_base& variable) {
    switch (variable.name.IsEmpty() ? '\0' : variable.name[0]) {
        // The boolean is read as an integer, and any number but 0 counts as true.
        case 'b': return variable.get_variable_value_int() != 0 ? Qtrue : Qfalse;
        case 'c': return cl_ruby::int_to_value(int(variable.get_variable_value_COLORREF()));
        case 'i': return cl_ruby::int_to_value(variable.get_variable_value_int());
        case 'r': return cl_ruby::double_to_value(variable.get_variable_value_double());
        case 's': return text_value(variable.get_variable_value_String());
    }
    return Qnil;
}

// The two filters work together: with both set, a variable must pass each of them. With neither,
// the whole store is returned.
VALUE dll_call_get_globals(VALUE, VALUE saved_only_value, VALUE changed_only_value) {
    return dll_frame(SEXT_PLACE(dll_call_get_globals), [&] {
        bool saved_only = cl_ruby::value_to_bool(saved_only_value);
        bool changed_only = cl_ruby::value_to_bool(changed_only_value);
        // Ruby reports errors by a long jump that would skip the destructors of C++ objects such
        // as the vector below, so calls into Ruby are wrapped. The Hash stays in a local while the
        // loop allocates, where Ruby's collector finds it on the stack.
        VALUE hash = ruby_protect([] { return rb_hash_new(); });
        std::vector<CString> names;
        store().get_sorted_global_names(names);
        for (const CString& name : names) {
            // The pointer is used without a test because the name was just taken from the store's
            // own list. Anything that removes variables during the loop would break this.
            cl_variable_base* variable = store().find_global(name, 0, false);
            // 3 and 4 are the numbers get_save_type gives for "d" and "o". Plain (1), registry (2)
            // and "n" (5) variables are left out.
            if (saved_only && variable->save_type != 3 && variable->save_type != 4) continue;
            if (changed_only && variable->set_flag == 0) continue;
            // Key and value are made after the filters, so variables that are skipped cost no Ruby
            // objects.
            VALUE key = text_value(name);
            VALUE value = hash_value(*variable);
            ruby_protect([&] { return rb_hash_aset(hash, key, value); });
        }
        return hash;
    });
}

// The names are copied into a vector first, so the loop does not walk the store itself while its
// variables change.
VALUE dll_call_reset_globals(VALUE) {
    return dll_frame(SEXT_PLACE(dll_call_reset_globals), [&] {
        std::vector<CString> names;
        store().get_sorted_global_names(names);
        for (const CString& name : names) {
            cl_variable_base* variable = store().lookup_global(name);
            int type = variable->save_type;
            // Lists the types that are reset, so a new save type is left alone until it is added
            // here. Besides the registry type 2, type 0 is skipped: a variable never preset keeps
            // its value.
            if (type == 1 || type == 3 || type == 4 || type == 5) variable->reset_to_preset();
        }
        return Qnil;
    });
}

}  // namespace

// "n" is given for two save types, so a script cannot tell a plain variable from an option that is
// not kept with the model.
REGISTER_DLL_METHOD(dll_call_get_global_save_type, dll_call_get_global_save_type, "name", "String",
                    "The save type's letters: \"u\" none (also for a name never used), \"n\" plain (preset "
                    "\"g\"), \"up\" registry (preset \"p\"), \"d\" with the model (\"d\"), \"o\" option "
                    "(\"o\"), \"n\" option not kept with the model (\"n\").");
REGISTER_DLL_METHOD(dll_call_get_global_String, dll_call_get_global_String, "name", "String",
                    "The value of a text variable (names begin with s). Any variable reads as text: numbers in their "
                    "text form. A variable never preset is created empty (traced: not preset).");
REGISTER_DLL_METHOD(dll_call_get_global_int, dll_call_get_global_int, "name", "Integer",
                    "The value of an integer variable (names begin with i; a b name works too). A variable never "
                    "preset is created as 0.");
// Because a misfit name gives false, a script that mistypes the first letter sees an ordinary
// answer; only the trace tells the difference.
REGISTER_DLL_METHOD(dll_call_get_global_bool, dll_call_get_global_bool, "name", "`true` or `false`",
                    "The value of a boolean variable; a name not beginning with b gives `false` without reading "
                    "the store.");
REGISTER_DLL_METHOD(dll_call_get_global_double, dll_call_get_global_double, "name", "Float",
                    "The value of a real variable (names begin with r). Lengths are in inches.");
REGISTER_DLL_METHOD(dll_call_get_global_COLORREF, dll_call_get_global_COLORREF, "name", "Integer",
                    "The value of a colour variable (names begin with c) as a colour word: red in the low byte, "
                    "green in the second, blue in the third, so `format('#%02x%02x%02x', w & 255, (w >> 8) & 255, "
                    "w >> 16)` is the colour as a person reads it.");
REGISTER_DLL_METHOD(dll_call_set_global_String, dll_call_set_global_String, "name, value", "`true`",
                    "Sets a variable from a text; a variable of another kind converts it (\"12\" to 12). A "
                    "registry-saved variable is written at once.");
REGISTER_DLL_METHOD(dll_call_set_global_int, dll_call_set_global_int, "name, value", "`nil`",
                    "Sets an integer or boolean variable (a variable named with another letter takes the number in "
                    "its own kind). A registry-saved variable is written at once.");
REGISTER_DLL_METHOD(dll_call_set_global_bool, dll_call_set_global_bool, "name, value", "`true`",
                    "Sets a boolean variable: `nil`, `false`, 0 and \"0\" are false.");
REGISTER_DLL_METHOD(dll_call_set_global_double, dll_call_set_global_double, "name, value", "`true`",
                    "Sets a real variable.");
REGISTER_DLL_METHOD(dll_call_set_global_COLORREF, dll_call_set_global_COLORREF, "name, value", "`true`",
                    "Sets a colour variable from a colour word (red in the low byte), a \"#rrggbb\" text or a "
                    "Sketchup::Color.");
// The other preset registrations refer to this text for their rules, so it has to stay true for
// all five kinds.
REGISTER_DLL_METHOD(dll_call_preset_global_String, dll_call_preset_global_String, "name, save_type, default, force",
                    "`nil`",
                    "Declares a text variable with its save type and default. `save_type` by its first letter: "
                    "\"g\" plain, \"p\" registry, \"d\" with the model, \"o\" option, \"n\" option not kept "
                    "with the model; any other text means registry (traced). A new variable starts with the default, "
                    "or for \"p\" with the value saved in the registry; an existing one keeps its value and only its "
                    "default changes. `force` not 0 sets the value to the default instead.");
REGISTER_DLL_METHOD(dll_call_preset_global_int, dll_call_preset_global_int, "name, save_type, default, force", "`nil`",
                    "Declares an integer variable, as `dll_call_preset_global_String`.");
REGISTER_DLL_METHOD(dll_call_preset_global_bool, dll_call_preset_global_bool, "name, save_type, default, force",
                    "`nil`",
                    "Declares a boolean variable, as `dll_call_preset_global_String`.");
REGISTER_DLL_METHOD(dll_call_preset_global_COLORREF, dll_call_preset_global_COLORREF, "name, save_type, default, force",
                    "`nil`",
                    "Declares a colour variable (default as for `dll_call_set_global_COLORREF`), as "
                    "`dll_call_preset_global_String`.");
REGISTER_DLL_METHOD(dll_call_preset_global_double, dll_call_preset_global_double, "name, save_type, default, force",
                    "`nil`", "Declares a real variable, as `dll_call_preset_global_String`.");
// The conversion by first letter is done in hash_value and the filters in dll_call_get_globals, so
// this text depends on both.
REGISTER_DLL_METHOD(dll_call_get_globals, dll_call_get_globals, "saved_only, changed_only", "Hash of name to value",
                    "Every variable, sorted by name, as its kind gives it (b `true`/`false`, c and i Integer, r Float, "
                    "s String, others `nil`). `saved_only` keeps those kept with the model and in settings files "
                    "(\"d\" and \"o\"); `changed_only` those a setter has set since load.");
REGISTER_DLL_METHOD(dll_call_reset_globals, dll_call_reset_globals, "", "`nil`",
                    "Gives every variable preset \"g\", \"d\", \"o\" or \"n\" its default back; registry-saved "
                    "variables keep their values.");
// An unknown letter raises nothing and also answers nil, so a script sees no difference between a
// value set and a name passed over.
REGISTER_DLL_METHOD(dll_call_set_global_value, dll_call_set_global_value, "name, value", "`nil`",
                    "Sets a variable of the kind its first letter names (b, c, i, r, s), converting the value; any "
                    "other letter changes nothing. An entry of `dll_call_get_globals` can be set back with it.");
REGISTER_DLL_METHOD(dll_call_get_global_keyword, dll_call_get_global_keyword, "name",
                    "String; `nil` for a name not in the store",
                    "The variable's keyword as stored: empty until `dll_call_get_global_display_string` or a dialog "
                    "has made it.");
REGISTER_DLL_METHOD(dll_call_get_global_display_string, dll_call_get_global_display_string, "name", "String",
                    "\"Keyword = value\": the keyword is the name after its first underscore with blanks for "
                    "underscores and a capital first letter (`rkvreports_top_margin` gives \"Top margin = 0.5\"). A "
                    "name not in the store gives \"global <name> not defined\".");
