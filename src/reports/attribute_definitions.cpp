/*
 * Moves report field definitions between four forms: the list in memory, a text file of key and
 * value lines, the add_attr globals, and Ruby objects. Loading a file switches the use flags of
 * the known fields off, fills each field from its block, and hands the finished list to the app.
 * The globals carry one definition at a time, with format and alignment as number codes; the file
 * and the Ruby copies carry them as words. Copies for Ruby are filtered by a selection built on
 * the same use flags. A new member of a definition therefore has to be added to each of these
 * paths by hand.
 */
#include "reports/attribute_definitions.h"

#include "bridge/ruby_protect.h"
#include "bridge/ruby_values.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/utf8_text.h"
#include "reports/quimbelorn_app.h"

namespace {

// Indexed directly by format code, so the order has to follow the FORMAT_ constants from
// FORMAT_TEXT to FORMAT_BOOLEAN, and the spelling has to match the comparisons in get_format_code.
const char* const format_names[] = {"Text", "Numeric", "Database", "Currency", "Boolean"};

// Decides only whether extra trace lines are written; what is loaded or saved does not depend on
// it.
bool has_marker(const CString& text) { return text.Find("XXX") >= 0; }

}  // namespace

cl_report_field::cl_report_field(const char* name) : sname(name) {}

// A word that matches none of the four names, an empty one included, counts as text. Such a word
// turns into "Text" once the definition has gone through the globals and back.
int cl_report_field::get_format_code() const {
    if (sformat == "Boolean") return FORMAT_BOOLEAN;
    if (sformat == "Currency") return FORMAT_CURRENCY;
    if (sformat == "Database") return FORMAT_DATABASE;
    if (sformat == "Numeric") return FORMAT_NUMERIC;
    return FORMAT_TEXT;
}

// A code outside the range leaves sformat as it was, which also keeps the index inside
// format_names.
void cl_report_field::set_format_from_code(int code) {
    if (code >= FORMAT_TEXT && code <= FORMAT_BOOLEAN) sformat = format_names[code];
}

bool cl_report_field::is_right_aligned() const { return alignment == "Right"; }

// Only 1 means right; 0 and other codes give "Left", so alignment holds one of two words after
// this call.
void cl_report_field::set_alignment_from_code(int code) { alignment = code == 1 ? "Right" : "Left"; }

// Decides which definitions reach the file. The names listed here are written even when the field
// is not viewed, edited or reported; other unused fields are left out, so a later load cannot
// bring them back.
bool is_kept_definition(const cl_report_field& field) {
    if (field.is_viewed_edited_or_reported()) return true;
    for (const char* name : {"$count", "$name", "cost", "extended_cost", "description"})
        if (field.sname == name) return true;
    return false;
}

// ---- The attribute file -------------------------------------------------------------

void cl_report_field::save_to_file(cl_output_file& file) const {
    if (has_marker(stitle)) {
        TRACE(TRACE_INFO, "SAVE: %s", sname.c_str());
        TRACE(TRACE_INFO, "WRITE STITLE: %s", stitle.c_str());
    }
    // The loader reads the name on this line to find or add the field before it hands the rest of
    // the block to load_from_file.
    file.write_key_string_line("START_ATT", sname);
    // Repeats the name as a check: load_from_file compares it with the field it is filling. It
    // comes before the values so that a mismatch is noticed before any of them is stored.
    file.write_key_string_line("sname", sname);
    file.write_key_string_line("stitle", stitle);
    file.write_key_string_line("sformat", sformat);
    file.write_key_bool_line("allow_view", allow_view);
    file.write_key_bool_line("allow_edit", allow_edit);
    file.write_key_bool_line("allow_report", allow_report);
    file.write_key_bool_line("suppress_from_report", suppress_from_report);
    file.write_key_int_line("idecimals", idecimals);
    file.write_key_int_line("imin_width", imin_width);
    file.write_key_bool_line("blank_if_zero", blank_if_zero);
    file.write_key_string_line("extend_from", extend_from);
    file.write_key_bool_line("show_total", show_total);
    file.write_key_bool_line("do_substitutions", do_substitutions);
    file.write_key_bool_line("on_instance", on_instance);
    file.write_key_bool_line("skip_if", skip_if);
    file.write_key_bool_line("no_drill", no_drill);
    file.write_key_bool_line("is_list", is_list);
    file.write_key_string_line("calculation", calculation);
    file.write_key_string_line("list_in", list_in);
    file.write_key_bool_line("skip_for_sorting", skip_for_sorting);
    file.write_key_string_line("alignment", alignment);
    file.write_key_bool_line("multi_line", multi_line);
    // Ends the block for load_from_file, which looks only at the key here and not at the name
    // after it.
    file.write_key_string_line("END_ATT", sname);
}

// Reads the lines after START_ATT up to and including END_ATT. Keys may come in any order, and a
// member whose key is absent keeps the value it had, so a short block changes only what it names.
void cl_report_field::load_from_file(cl_input_file& file) {
    struct text_key {
        const char* key;
        CString cl_report_field::*field;
    };
    // The tables tie a key to a member through a member pointer, split by type because each type
    // has its own reader. The keys must be spelled as in save_to_file; a key written there but not
    // listed here is traced as unknown and its value dropped.
    static const text_key text_keys[] = {{"stitle", &cl_report_field::stitle},
                                         {"sformat", &cl_report_field::sformat},
                                         {"extend_from", &cl_report_field::extend_from},
                                         {"calculation", &cl_report_field::calculation},
                                         {"list_in", &cl_report_field::list_in},
                                         {"alignment", &cl_report_field::alignment}};
    struct int_key {
        const char* key;
        int cl_report_field::*field;
    };
    static const int_key int_keys[] = {{"idecimals", &cl_report_field::idecimals},
                                       {"imin_width", &cl_report_field::imin_width}};
    struct flag_key {
        const char* key;
        bool cl_report_field::*field;
    };
    static const flag_key flag_keys[] = {{"allow_view", &cl_report_field::allow_view},
                                         {"allow_edit", &cl_report_field::allow_edit},
                                         {"allow_report", &cl_report_field::allow_report},
                                         {"suppress_from_report", &cl_report_field::suppress_from_report},
                                         {"blank_if_zero", &cl_report_field::blank_if_zero},
                                         {"show_total", &cl_report_field::show_total},
                                         {"do_substitutions", &cl_report_field::do_substitutions},
                                         {"on_instance", &cl_report_field::on_instance},
                                         {"skip_if", &cl_report_field::skip_if},
                                         {"no_drill", &cl_report_field::no_drill},
                                         {"is_list", &cl_report_field::is_list},
                                         {"skip_for_sorting", &cl_report_field::skip_for_sorting},
                                         {"multi_line", &cl_report_field::multi_line}};
    CString line;
    // The end of the file ends the block too, so a last block without END_ATT keeps the values
    // read so far.
    while (file.ReadString(line)) {
        if (has_marker(line)) TRACE(TRACE_INFO, "INPUT LINE: %s", line.c_str());
        // The key has to be taken off the line first; the read calls further down then find the
        // value as the next field of the same line.
        CString key = cl_input_file::read_field_csv(line);
        if (key == "END_ATT") return;
        if (key == "sname") {
            CString name = cl_input_file::read_field_csv(line);
            // On a mismatch the rest of the block is left unread. The caller's loop then meets
            // those lines, traces them as unknown and skips them until the next START_ATT.
            if (name != sname) {
                TRACE(TRACE_ERROR, "Bad sname field: %s (%s)", name.c_str(), sname.c_str());
                return;
            }
            continue;
        }
        bool known = false;
        for (const text_key& entry : text_keys)
            if (key == entry.key) {
                this->*entry.field = cl_input_file::read_field_csv(line);
                known = true;
            }
        for (const int_key& entry : int_keys)
            if (key == entry.key) {
                this->*entry.field = cl_input_file::read_int_field_csv(line);
                known = true;
            }
        for (const flag_key& entry : flag_keys)
            if (key == entry.key) {
                this->*entry.field = cl_input_file::read_bool_field_csv(line);
                known = true;
            }
        // An unknown key costs only its own line; reading goes on, so a file with additional keys
        // still loads.
        if (!known) TRACE(TRACE_REPORT, "Unknown attribute field: %s", key.c_str());
        if (key == "stitle" && has_marker(stitle)) TRACE(TRACE_INFO, "READ STITLE: %s", stitle.c_str());
    }
}

// Compares the names exactly and gives the first match, so a later duplicate is never reached. The
// pointer leads into fields; use it before the list changes.
cl_report_field* cl_report_data::find(const char* name) {
    for (cl_report_field& field : fields)
        if (field.sname == name) return &field;
    return nullptr;
}

// The old file is replaced only when the new one was written whole.
bool cl_report_data::save_report_data_to_file(const char* path) const {
    cl_output_file file;
    // When the file cannot be opened, nothing is written and the save fails here.
    if (!file.open(path)) return false;
    for (const cl_report_field& field : fields)
        if (is_kept_definition(field)) field.save_to_file(file);
    // The result of Close is the result of the whole save, so callers have to look at it.
    return file.Close();
}

// Merges the file into the list: known fields are updated in place, new names are added at the
// end, and fields the file does not name stay in the list. A file that cannot be opened leaves the
// list untouched, because the flags are cleared only after the open.
bool cl_report_data::load_report_data_from_file(const char* path) {
    cl_input_file file;
    if (!file.open(path, true)) return false;
    // Makes the file decide which fields are in use. If "cost" is in the list but not in the file,
    // it stays with its other values, yet all three flags are off and is_selected passes it over
    // for each selection.
    for (cl_report_field& field : fields) field.allow_report = field.allow_view = field.allow_edit = false;
    CString line;
    while (file.ReadString(line)) {
        if (has_marker(line)) TRACE(TRACE_INFO, "INPUT LINE: %s", line.c_str());
        CString key = cl_input_file::read_field_csv(line);
        // Between blocks only START_ATT is expected; another line is traced and skipped without
        // ending the load.
        if (key != "START_ATT") {
            TRACE(TRACE_REPORT, "Unknown attribute file line: %s", key.c_str());
            continue;
        }
        CString name = cl_input_file::read_field_csv(line);
        cl_report_field* field = find(name);
        if (!field) {
            TRACE(TRACE_INFO, "load_report_data_from_file: ADD ATTRIBUTE: %s", name.c_str());
            fields.emplace_back(name);
            // The pointer is taken after the field was added, since adding may move the elements
            // of the list.
            field = &fields.back();
        }
        // Reads on in the same file, so the loop continues behind the block just taken. A second
        // block for the same name fills the same field again, and its values win.
        field->load_from_file(file);
    }
    file.Close();
    // Runs once, after the blocks are merged, so the app gets the finished list and not a
    // half-loaded one.
    get_quimbelorn_app().save_report_fields_in_sketchup(*this);
    return true;
}

// ---- The add_attr globals -------------------------------------------------------------

void cl_report_field::put_to_add_attr_globals() const {
    // The names used here must match those in get_from_add_attr_globals, which reads the same set
    // back.
    cl_global_variable_array& globals = get_global_variables();
    globals.set_global_String("skv_add_attr_sname", sname, 0);
    globals.set_global_String("skv_add_attr_stitle", stitle, 0);
    // The format travels as its code; get_from_add_attr_globals turns it back into the word
    // through set_format_from_code.
    globals.set_global_int("ikv_add_attr_format", get_format_code(), 0);
    globals.set_global_int("ikv_add_attr_idecimals", idecimals, 0);
    globals.set_global_int("ikv_add_attr_imin_width", imin_width, 0);
    globals.set_global_bool("bkv_add_attr_blank_if_zero", blank_if_zero, 0);
    globals.set_global_String("skv_add_attr_extend_from", extend_from, 0);
    globals.set_global_bool("bkv_add_attr_show_total", show_total, 0);
    globals.set_global_bool("bkv_add_attr_do_substitutions", do_substitutions, 0);
    globals.set_global_bool("bkv_add_attr_on_instance", on_instance, 0);
    globals.set_global_bool("bkv_add_attr_skip_if", skip_if, 0);
    globals.set_global_bool("bkv_add_attr_no_drill", no_drill, 0);
    globals.set_global_bool("bkv_add_attr_is_list", is_list, 0);
    globals.set_global_String("skv_add_attr_calculation", calculation, 0);
    globals.set_global_String("skv_add_attr_list_in", list_in, 0);
    globals.set_global_bool("bkv_add_attr_skip_for_sorting", skip_for_sorting, 0);
    globals.set_global_bool("bkv_add_attr_suppress_from_report", suppress_from_report, 0);
    globals.set_global_bool("bkv_add_attr_allow_view", allow_view, 0);
    globals.set_global_bool("bkv_add_attr_allow_edit", allow_edit, 0);
    globals.set_global_bool("bkv_add_attr_allow_report", allow_report, 0);
    // Alignment becomes 1 for "Right" and 0 for anything else, the codes set_alignment_from_code
    // understands.
    globals.set_global_int("ikv_add_attr_just", is_right_aligned() ? 1 : 0, 0);
    globals.set_global_bool("bkv_add_attr_multi_line", multi_line, 0);
}

// Fills the globals for a blank definition: no name, the three use flags on, and the alignment of
// this field. Nothing else of this field is passed on, and the field itself does not change.
void cl_report_field::preset_add_attr_globals() const {
    cl_report_field preset("");
    preset.allow_view = preset.allow_edit = preset.allow_report = true;
    preset.alignment = alignment;
    preset.put_to_add_attr_globals();
}

void cl_report_field::get_from_add_attr_globals() {
    cl_global_variable_array& globals = get_global_variables();
    sname = globals.get_global_String("skv_add_attr_sname", true, 0);
    // Trimming has to come before the prefix test, or a leading space would hide "DC:". So "
    // DC:LenX " becomes "DC:LenX" with its case kept, while " Part_No " becomes "part_no".
    sname.Trim();
    if (sname.Left(3) != "DC:") sname.MakeLower();
    stitle = globals.get_global_String("skv_add_attr_stitle", true, 0);
    stitle.Trim();
    // Uses the name as already trimmed and lowercased, so the name must be settled before the
    // title.
    if (stitle.IsEmpty()) stitle = utf8_upper_first(sname);
    set_format_from_code(globals.get_global_int("ikv_add_attr_format", true, 0));
    idecimals = globals.get_global_int("ikv_add_attr_idecimals", true, 0);
    // Needs sformat from the line above. For text and Boolean fields the number from the globals
    // is replaced by -1; the other formats keep it.
    if (sformat == "Text" || sformat == "Boolean") idecimals = -1;
    imin_width = globals.get_global_int("ikv_add_attr_imin_width", true, 0);
    blank_if_zero = globals.get_global_bool("bkv_add_attr_blank_if_zero", true, 0);
    extend_from = globals.get_global_String("skv_add_attr_extend_from", true, 0);
    show_total = globals.get_global_bool("bkv_add_attr_show_total", true, 0);
    do_substitutions = globals.get_global_bool("bkv_add_attr_do_substitutions", true, 0);
    on_instance = globals.get_global_bool("bkv_add_attr_on_instance", true, 0);
    skip_if = globals.get_global_bool("bkv_add_attr_skip_if", true, 0);
    no_drill = globals.get_global_bool("bkv_add_attr_no_drill", true, 0);
    is_list = globals.get_global_bool("bkv_add_attr_is_list", true, 0);
    calculation = globals.get_global_String("skv_add_attr_calculation", true, 0);
    list_in = globals.get_global_String("skv_add_attr_list_in", true, 0);
    skip_for_sorting = globals.get_global_bool("bkv_add_attr_skip_for_sorting", true, 0);
    suppress_from_report = globals.get_global_bool("bkv_add_attr_suppress_from_report", true, 0);
    allow_view = globals.get_global_bool("bkv_add_attr_allow_view", true, 0);
    allow_edit = globals.get_global_bool("bkv_add_attr_allow_edit", true, 0);
    allow_report = globals.get_global_bool("bkv_add_attr_allow_report", true, 0);
    set_alignment_from_code(globals.get_global_int("ikv_add_attr_just", true, 0));
    multi_line = globals.get_global_bool("bkv_add_attr_multi_line", true, 0);
}

// ---- Copies for the scripts ----------------------------------------------------------

void cl_report_field::copy_to_ruby_object(VALUE object) const {
    // The first name in each call is the member set on the Ruby object, so the Ruby class has to
    // use the same spelling. Unlike in the globals, format and alignment go over as words here,
    // not as codes.
    cl_ruby::set_class_member_CString(object, "sname", sname);
    cl_ruby::set_class_member_CString(object, "stitle", stitle);
    cl_ruby::set_class_member_CString(object, "sformat", sformat);
    cl_ruby::set_class_member_int(object, "idecimals", idecimals);
    cl_ruby::set_class_member_int(object, "imin_width", imin_width);
    cl_ruby::set_class_member_bool(object, "blank_if_zero", blank_if_zero);
    cl_ruby::set_class_member_CString(object, "extend_from", extend_from);
    cl_ruby::set_class_member_bool(object, "show_total", show_total);
    cl_ruby::set_class_member_bool(object, "do_substitutions", do_substitutions);
    cl_ruby::set_class_member_bool(object, "on_instance", on_instance);
    cl_ruby::set_class_member_bool(object, "skip_if", skip_if);
    cl_ruby::set_class_member_bool(object, "no_drill", no_drill);
    cl_ruby::set_class_member_bool(object, "is_list", is_list);
    cl_ruby::set_class_member_CString(object, "calculation", calculation);
    cl_ruby::set_class_member_CString(object, "list_in", list_in);
    cl_ruby::set_class_member_bool(object, "skip_for_sorting", skip_for_sorting);
    cl_ruby::set_class_member_bool(object, "suppress_from_report", suppress_from_report);
    cl_ruby::set_class_member_bool(object, "allow_view", allow_view);
    cl_ruby::set_class_member_bool(object, "allow_edit", allow_edit);
    cl_ruby::set_class_member_bool(object, "allow_report", allow_report);
    cl_ruby::set_class_member_CString(object, "alignment", alignment);
    cl_ruby::set_class_member_bool(object, "multi_line", multi_line);
}

// The match is exact. Any other text, a misspelt one included, selects the report order.
attribute_selection attribute_selection_of(const char* text) {
    CString selection = text;
    if (selection == "all") return SELECT_ALL;
    if (selection == "edit") return SELECT_EDIT;
    if (selection == "view") return SELECT_VIEW;
    if (selection == "instance") return SELECT_INSTANCE;
    return SELECT_REPORT_ORDER;
}

namespace {

// Tells whether a field belongs to a selection. A field with only allow_report set is in "all" and
// in the report order, but not in "edit", "view" or "instance", even when on_instance is set.
bool is_selected(const cl_report_field& field, attribute_selection selection) {
    // Trim changes the string it is called on, so it works on a copy. Fields with a blank name are
    // never handed to the scripts.
    if (CString(field.sname).Trim().IsEmpty()) return false;
    switch (selection) {
        case SELECT_ALL: return field.allow_edit || field.allow_view || field.allow_report;
        case SELECT_EDIT: return field.allow_edit || field.allow_view;
        case SELECT_VIEW: return field.allow_view;
        case SELECT_INSTANCE: return (field.allow_edit || field.allow_view) && field.on_instance;
        case SELECT_REPORT_ORDER: return field.allow_report;
    }
    // Reached only by a value that is none of the cases above; it selects nothing.
    return false;
}

void push_ruby_copy(VALUE klass, const cl_report_field& field, VALUE array) {
    static ID new_id = rb_intern("new");
    // Calls into Ruby go through ruby_protect because a Ruby exception would otherwise jump over
    // the C++ frames without running their destructors.
    VALUE object = ruby_protect([&] { return rb_funcall(klass, new_id, 0); });
    field.copy_to_ruby_object(object);
    ruby_protect([&] { return rb_ary_push(array, object); });
}

}  // namespace

// Appends to the array and does not empty it first, so what it already holds stays in front.
void add_report_fields_to_ruby_array(const cl_report_data& list, VALUE array, attribute_selection selection) {
    VALUE klass = cl_ruby::find_class("Quimbelorn::CL_quimb_attribute");
    if (selection == SELECT_REPORT_ORDER) {
        // The report order comes from sorted_report_field_indexes, whose numbers are positions in
        // list.fields. The filter still applies, so fields without allow_report drop out and the
        // rest keep that order.
        for (int index : sorted_report_field_indexes(list, true))
            if (is_selected(list.fields.at(size_t(index)), selection))
                push_ruby_copy(klass, list.fields[size_t(index)], array);
        return;
    }
    // The other selections keep the order of the list itself.
    for (const cl_report_field& field : list.fields)
        if (is_selected(field, selection)) push_ruby_copy(klass, field, array);
}
