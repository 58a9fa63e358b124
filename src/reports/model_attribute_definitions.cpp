// The attribute definitions kept in the model's dictionary, the completion of a list
// with the built-in attributes, the report order and the attribute CSV.
#include <filesystem>

#include "bridge/ruby_protect.h"
#include "bridge/ruby_values.h"
#include "core/folders.h"
#include "core/text_files.h"
#include "core/trace.h"
#include "globals/global_array.h"
#include "platform/utf8_text.h"
#include "reports/attribute_list_columns.h"
#include "reports/quimbelorn_app.h"

namespace {

const char* const dictionary_name = "kvs_attribute_definitions";
const char* const count_key = "kvs_attr_definitions";

CString trimmed(const CString& text) { return CString(text).Trim(); }
CString lower(const CString& text) { return CString(text).MakeLower(); }
CString trimmed_lower(const CString& text) { return lower(trimmed(text)); }
bool is_dc_name(const CString& name) { return name.Left(4) == "DC: "; }

void trace_title_bytes(const char* label, const CString& title) {
    if (title.Find("XXX") < 0) return;
    TRACE(TRACE_INFO, "%s: %s", label, title.c_str());
    trace_hex_dump(label, title.c_str(), title.GetLength(), cl_trace_source(__FILE__, __LINE__, label));
}

// The call runs inside ruby_protect because a Ruby exception leaves by longjmp, which would skip
// the destructors of the C++ frames in between.
VALUE call_model(VALUE model, const char* method, int argc, const VALUE* argv) {
    ID id = rb_intern(method);
    return ruby_protect([&] { return rb_funcallv(model, id, argc, argv); });
}

// ---- Storing -------------------------------------------------------------------------

class dictionary_writer {
public:
    explicit dictionary_writer(VALUE model) : model_(model) {}

    void text(const CString& key, const CString& value) { put(key, cl_ruby::CString_to_value(value)); }
    void number(const CString& key, int value) { put(key, cl_ruby::int_to_value(value)); }
    void flag(const CString& key, bool value) { put(key, value ? Qtrue : Qfalse); }

private:
    void put(const CString& key, VALUE value) { cl_ruby::set_skp_attribute_value(model_, dictionary_name, key, value); }
    VALUE model_;
};

// Writes one definition as a group of entries whose keys start with its name: the decimals of
// "cost" go under "cost; decimals". The name itself goes under a numbered key such as
// "kvs_attr_def_0", which is how read_stored_definitions finds the group again. The property names
// are also the format of saved models, so renaming one cuts off the values already stored under
// it.
void store_definition(dictionary_writer& out, const cl_report_field& field, int k) {
    auto key = [&](const char* property) { return format_text("%s; %s", field.sname.c_str(), property); };
    trace_title_bytes("save_report_fields_in_sketchup", field.stitle);
    out.flag(key("suppress_from_report"), field.suppress_from_report);
    out.flag(key("allow_report"), field.allow_report);
    out.flag(key("allow_view"), field.allow_view);
    out.flag(key("allow_edit"), field.allow_edit);
    out.flag(key("suppress_from_report"), field.suppress_from_report);
    out.text(key("title"), field.stitle);
    out.number(key("decimals"), field.idecimals);
    out.text(key("just"), field.alignment);
    out.text(key("format"), field.sformat);
    out.number(key("imin_width"), field.imin_width);
    out.flag(key("show_total"), field.show_total);
    out.flag(key("blank_if_zero"), field.blank_if_zero);
    out.text(key("extend_from"), field.extend_from);
    out.number(key("ipos"), field.ipos);
    out.text(format_text("kvs_attr_def_%d", k), field.sname);
    out.flag(key("do_substitutions"), field.do_substitutions);
    out.flag(key("on_instance"), field.on_instance);
    out.flag(key("skip_if"), field.skip_if);
    out.flag(key("no_drill"), field.no_drill);
    out.flag(key("is_list"), field.is_list);
    out.text(key("calculation"), field.calculation);
    out.text(key("list_in"), field.list_in);
    out.flag(key("skip_for_sorting"), field.skip_for_sorting);
    out.flag(key("multi_line"), field.multi_line);
}

// ---- Rebuilding ----------------------------------------------------------------------

// A title the host holds as UTF-8 becomes single-byte text; one that is not valid
// UTF-8 is taken byte for byte.
CString title_text(VALUE value) {
    try {
        return cl_ruby::to_ansi(value);
    } catch (const ruby_error&) {
        return cl_ruby::value_to_CString(value);
    }
}

// Reads back what store_definition wrote, by the same keys; a property added to one of the two has
// to be added to the other, or it is lost on the next load.
cl_report_field read_definition(VALUE model, const CString& name) {
    auto get = [&](const char* property) {
        return cl_ruby::get_skp_attribute_value(model, dictionary_name, format_text("%s; %s", name.c_str(), property),
                                                Qnil);
    };
    cl_report_field field(name);
    field.stitle = title_text(get("title"));
    field.alignment = cl_ruby::value_to_CString(get("just"));
    field.sformat = cl_ruby::value_to_CString(get("format"));
    field.extend_from = cl_ruby::value_to_CString(get("extend_from"));
    field.calculation = cl_ruby::value_to_CString(get("calculation"));
    field.list_in = cl_ruby::value_to_CString(get("list_in"));
    field.imin_width = cl_ruby::value_to_int(get("imin_width"));
    field.idecimals = cl_ruby::value_to_int(get("decimals"));
    field.ipos = cl_ruby::value_to_int(get("ipos"));
    field.show_total = cl_ruby::value_to_int(get("show_total")) != 0;
    field.suppress_from_report = cl_ruby::value_to_bool(get("suppress_from_report"));
    field.allow_report = cl_ruby::value_to_bool(get("allow_report"));
    field.allow_view = cl_ruby::value_to_bool(get("allow_view"));
    field.allow_edit = cl_ruby::value_to_bool(get("allow_edit"));
    field.blank_if_zero = cl_ruby::value_to_bool(get("blank_if_zero"));
    field.do_substitutions = cl_ruby::value_to_bool(get("do_substitutions"));
    field.on_instance = cl_ruby::value_to_bool(get("on_instance"));
    field.skip_if = cl_ruby::value_to_bool(get("skip_if"));
    field.no_drill = cl_ruby::value_to_bool(get("no_drill"));
    field.is_list = cl_ruby::value_to_bool(get("is_list"));
    field.skip_for_sorting = cl_ruby::value_to_bool(get("skip_for_sorting"));
    field.multi_line = cl_ruby::value_to_bool(get("multi_line"));
    // Trimmed here so that later exact comparisons, such as sformat with "Numeric", do not fail on
    // stray blanks.
    for (CString* text : {&field.stitle, &field.alignment, &field.sformat, &field.extend_from, &field.calculation})
        text->Trim();
    trace_title_bytes("fill_report_fields_array STITLE", field.stitle);
    return field;
}

// Reads the stored definitions into the list; false when the model held none.
bool read_stored_definitions(VALUE model, cl_report_data& list) {
    // nil means that no count was stored. A stored 0 passes this test but gives the same answer at
    // the end, so fill_report_fields_array stores the completed defaults in both cases.
    VALUE count = cl_ruby::get_skp_attribute_value(model, dictionary_name, count_key, Qnil);
    if (NIL_P(count)) return false;
    int n = cl_ruby::value_to_int(count);
    for (int k = 0; k < n; ++k) {
        VALUE name = cl_ruby::get_skp_attribute_value(model, dictionary_name, format_text("kvs_attr_def_%d", k), Qnil);
        // A gap in the numbering is passed over, and the definitions after it are still read.
        if (NIL_P(name)) continue;
        list.fields.push_back(read_definition(model, trimmed(cl_ruby::value_to_CString(name))));
    }
    return n > 0;
}

// The name passed in must already be in lower case, as just the list's side is converted: "cost"
// finds a field named "Cost" or "COST", while "Cost" would find nothing. Gives the first match, or
// -1.
int find_lower(const cl_report_data& list, const CString& name) {
    for (size_t i = 0; i < list.fields.size(); ++i)
        if (lower(list.fields[i].sname) == name) return int(i);
    return -1;
}

void append(cl_report_data& list, const cl_report_field& field) {
    list.fields.push_back(field);
    list.insert_after = int(list.fields.size()) - 1;
}

// ipos is the place in the report order, and -1 leaves the field without one;
// sorted_report_field_indexes ranks such a field one past the number of reported fields.
cl_report_field built_in(const char* name, const char* title, const char* format, const char* alignment, int ipos) {
    cl_report_field field(name);
    field.stitle = title;
    field.sformat = format;
    field.alignment = alignment;
    field.ipos = ipos;
    return field;
}

void add_count_name_description_and_layer(cl_report_data& list, bool model_had_definitions) {
    cl_report_field count = built_in("$count", "Count", "Numeric", "Right", 0);
    count.allow_report = true;
    count.show_total = true;
    cl_report_field description = built_in("$comp_desc", "Component Desc.", "Text", "Left", 2);
    description.imin_width = 32;
    const cl_report_field fields[] = {count, built_in("$name", "Component Name", "Text", "Left", 1), description,
                                      built_in("$layer", "Layer", "Text", "Left", 3)};
    // The test goes by lower-cased name, so an attribute already in the model keeps its stored
    // title, format and flags.
    for (const cl_report_field& field : fields)
        if (find_lower(list, field.sname) < 0) append(list, field);
    if (model_had_definitions) return;
    // find_lower cannot give -1 here, because the loop above has added whichever of the four were
    // absent. The places run from 0 for $count to 3 for $layer.
    for (int ipos = 0; ipos < 4; ++ipos) list.fields[size_t(find_lower(list, fields[ipos].sname))].ipos = ipos;
}

void add_cost_attributes(cl_report_data& list) {
    int found = find_lower(list, "cost");
    // The spelling found in the list is kept, so in a model that has "Cost" the new extended_cost
    // extends from "Cost" and not from "cost".
    CString cost_name = found >= 0 ? list.fields[size_t(found)].sname : CString("cost");
    if (found < 0) {
        cl_report_field cost = built_in("cost", "Cost", "Currency", "Right", -1);
        cost.idecimals = 2;
        cost.allow_report = cost.allow_view = cost.allow_edit = true;
        append(list, cost);
    }
    if (find_lower(list, "extended_cost") < 0) {
        cl_report_field extended = built_in("extended_cost", "Ext. Cost", "Currency", "Right", -1);
        extended.idecimals = 2;
        extended.allow_report = true;
        extended.extend_from = cost_name;
        extended.show_total = true;
        append(list, extended);
    }
    if (find_lower(list, "description") < 0) {
        cl_report_field description = built_in("description", "Description", "Text", "left", -1);
        description.allow_report = description.allow_view = description.allow_edit = true;
        // Because the field has a calculation, force_formats_and_flags turns its allow_edit off
        // again.
        description.calculation = "DEF:%n%";
        description.imin_width = 32;
        description.do_substitutions = true;
        append(list, description);
    }
}

void add_wall_attributes(cl_report_data& list) {
    cl_global_variable_array& globals = get_global_variables();
    // The names are numbered from 1 and the first empty one ends the loop, so names after a gap
    // are not read.
    for (int i = 1;; ++i) {
        CString value = globals.get_global_String(format_text("squimb_report_wall_att_name%d", i), false, 0);
        if (value.IsEmpty()) return;
        CString name = trimmed(value);
        bool known = false;
        // Both sides are trimmed and lower-cased, so "Height " in the settings is not added beside
        // a stored "height". Names added in earlier rounds are seen too, which keeps a repeated
        // setting from adding a second entry.
        for (const cl_report_field& field : list.fields) known = known || trimmed_lower(field.sname) == lower(name);
        if (known) continue;
        cl_report_field field(name);
        field.stitle = utf8_upper_first(name);
        field.alignment = "Left";
        field.allow_view = field.allow_edit = true;
        field.do_substitutions = name == "description";
        list.fields.push_back(field);
        TRACE(TRACE_INFO, "ADD REPORT FIELD: %s", name.c_str());
    }
}

// Matches the units by exact spelling, and the first hit ends the search. Case counts, which is
// why "DOLLARS" and "Dollars" both have entries: each gives Currency with 2 decimals, while
// "INCHES" gives Database with -1. Units that are not in the table leave the field as it was and
// are traced.
void set_format_by_units(cl_report_field& field, const CString& units) {
    struct unit_format {
        const char* format;
        int decimals;
        std::vector<const char*> units;
    };
    static const unit_format table[] = {
        {nullptr, 0, {"", "DEFAULT", "BOOLEAN", "STRING", "POUNDS", "KILOGRAMS", "True/False", "Text"}},
        {"Numeric", 0, {"INTEGER", "Whole Number"}},
        {"Numeric", -1,
         {"FLOAT", "PERCENT", "DEGREES", "Decimal Number", "Percentage", "Degrees", "Yen", "Pounds (weight)",
          "Kilograms"}},
        {"Database", -1,
         {"INCHES", "FEET", "MILLIMETERS", "CENTIMETERS", "METERS", "End user's model units", "Inches",
          "Decimal Feet", "Millimeters", "Centimeters", "Meters"}},
        {"Currency", 2, {"DOLLARS", "Dollars", "Euros"}},
        {"Currency", -1, {"EUROS", "YEN"}},
    };
    for (const unit_format& entry : table)
        for (const char* name : entry.units)
            if (units == name) {
                // A null format marks units that are known but leave format and decimals alone:
                // "BOOLEAN" returns from here without a trace line.
                if (entry.format) {
                    field.sformat = entry.format;
                    field.idecimals = entry.decimals;
                }
                return;
            }
    TRACE(TRACE_REPORT, "DC Unit not known: %s", units.c_str());
}

void add_dynamic_component_attributes(cl_report_data& list) {
    static const char* const length_names[] = {"lenx", "leny", "lenz", "x", "y", "z", "lengthx", "lengthy", "lengthz"};
    cl_global_variable_array& globals = get_global_variables();
    for (int i = 1;; ++i) {
        CString name = globals.get_global_String(format_text("squimb_report_dc_att_name%d", i), false, 0);
        if (name.IsEmpty()) return;
        CString units = globals.get_global_String(format_text("squimb_report_dc_att_units%d", i), false, 0);
        CString label = globals.get_global_String(format_text("squimb_report_dc_att_label%d", i), false, 0);
        if (label.IsEmpty()) label = utf8_upper_first(name);
        // The prefix becomes part of the name, so a component's "lenx" is kept apart from a plain
        // attribute of that name. The search below is then for "dc: lenx".
        CString definition_name = trimmed("DC: " + name);
        int found = find_lower(list, lower(definition_name));
        if (found >= 0) {
            list.fields[size_t(found)].sname = definition_name;
            continue;
        }
        cl_report_field field(definition_name);
        field.stitle = label;
        field.alignment = "Left";
        bool is_length = false;
        // These names are treated as lengths whatever units come with them: "lenx" gets the
        // Database format and its units are not looked at.
        for (const char* length_name : length_names) is_length = is_length || name == length_name;
        if (is_length)
            field.sformat = "Database";
        else
            set_format_by_units(field, trimmed(units));
        list.fields.push_back(field);
    }
}

// Runs after each source has added its fields, so stored, built-in and added ones come under the
// same rules, and before the list is stored, so a new model keeps the result.
void force_formats_and_flags(cl_report_data& list) {
    for (cl_report_field& field : list.fields) {
        if (field.skip_if || field.no_drill) field.sformat = "Boolean";
        if (!field.calculation.IsEmpty()) field.allow_edit = false;
        if (field.is_list) {
            field.allow_edit = false;
            field.multi_line = true;
        }
    }
}

// Shown definitions first, the dynamic-component ones last in each group, names ascending.
bool comes_after(const cl_report_field& a, const cl_report_field& b) {
    // Two fields that rank the same give false. sort_definitions needs that: if equal neighbours
    // counted as out of order, they would be swapped on each pass and its loop would not end.
    bool a_shown = a.is_viewed_edited_or_reported(), b_shown = b.is_viewed_edited_or_reported();
    if (a_shown != b_shown) return b_shown;
    if (is_dc_name(a.sname) != is_dc_name(b.sname)) return is_dc_name(a.sname);
    // Names compare by character code, so "$count" comes before "cost". This puts the $ attributes
    // ahead of names that start with a letter, and insert_separators relies on it to find where
    // they end.
    return a.sname.str() > b.sname.str();
}

void sort_definitions(cl_report_data& list) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 1; i < list.fields.size(); ++i)
            if (comes_after(list.fields[i - 1], list.fields[i])) {
                std::swap(list.fields[i - 1], list.fields[i]);
                swapped = true;
            }
    }
}

// Puts a blank entry at up to three borders, each at the first place it is met: where shown
// dynamic components give way to fields not shown, where the $ attributes end, and where dynamic
// components begin. With "$name" and "cost" side by side, the blank goes between them. It compares
// neighbours, so the list must already be sorted.
void insert_separators(cl_report_data& list) {
    const CString blanks(' ', 6);
    bool inserted[3] = {false, false, false};
    for (size_t i = 1; i < list.fields.size(); ++i) {
        const cl_report_field& a = list.fields[i - 1];
        const cl_report_field& b = list.fields[i];
        int kind = -1;
        if (!inserted[0] && a.is_viewed_edited_or_reported() && !b.is_viewed_edited_or_reported() && is_dc_name(a.sname))
            kind = 0;
        else if (!inserted[1] && a.sname.Left(1) == "$" && b.sname.Left(1) != "$")
            kind = 1;
        else if (!inserted[2] && !is_dc_name(a.sname) && is_dc_name(b.sname))
            kind = 2;
        if (kind < 0) continue;
        inserted[kind] = true;
        // The name is blanks alone, so the trimmed-name tests skip this entry when the definitions
        // are stored and when the report order is built.
        cl_report_field separator(blanks);
        separator.stitle = blanks;
        separator.alignment = "Left";
        // a and b refer into the vector and must not be used after this insert. The next round
        // compares the separator with the entry it was put before.
        list.fields.insert(list.fields.begin() + long(i), separator);
        if (kind == 0 || list.insert_after == 0) list.insert_after = int(i) - 1;
    }
}

// Takes its names from the finished list, so it has to run after the steps that add fields. Each
// choice starts with a blank, and the first of the name choices is a blank alone, which allows for
// no name.
void rebuild_column_choices(const cl_report_data& list) {
    std::vector<CString> names = {" "};
    for (const cl_report_field& field : list.fields) {
        CString name = trimmed(field.sname);
        if (!name.IsEmpty() && name != "$count" && field.extend_from.IsEmpty()) names.push_back(" " + name);
    }
    for (cl_attribute_list_column& column : attribute_list_columns()) {
        if (column.title == "Align")
            column.choices = std::vector<CString>{" Left", " Right"};
        else if (column.title == "Format")
            column.choices = std::vector<CString>{" Text", " Numeric", " Database", " Currency", " Boolean"};
        else if (column.title == "Dec.")
            column.choices = std::vector<CString>{" All", " 0", " 1", " 2", " 3", " 4", " 5", " 6", " "};
        else if (column.title == "Extend from" || column.title == "List_In")
            column.choices = names;
        else if (column.title == "Attribute" || column.title == "Header Text" || column.title == "Width" ||
                 column.title == "Calculation")
            column.choices = std::vector<CString>{};
        else {
            if (column.kind != COLUMN_CHECK_BOX) TRACE(TRACE_DEBUG_ERROR, "Wrong data type: not FDT_BOOL: %d", column.kind);
            column.choices = std::vector<CString>{" False", " True"};
        }
    }
}

void copy_project_settings() {
    cl_global_variable_array& globals = get_global_variables();
    CString folder = globals.get_global_String("skvreports_project_full_path", true, 0);
    CString base_name = globals.get_global_String("skvreports_project_base_name", true, 0);
    CString path = format_text("%s/%s_settings.csv", folder.c_str(), base_name.c_str());
    normalize_path(path);
    if (!does_file_exist(path, "", true)) {
        TRACE(TRACE_ERROR, "Settings file not found: %s", path.c_str());
        return;
    }
    std::error_code error;
    std::filesystem::copy_file(path.str(), (get_temporary_directory() + "quimb_settings.csv").str(),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) TRACE(TRACE_ERROR, "Cannot copy file: %s (%s)", path.c_str(), error.message().c_str());
}

}  // namespace

void cl_quimbelorn_app::save_report_fields_in_sketchup(const cl_report_data& list) {
    // Counted before the model changes: a store that fails half-way leaves the
    // application's list to be rebuilt.
    ++definition_stores_;
    VALUE model = cl_ruby::get_active_model();
    VALUE operation_name = cl_ruby::CString_to_value("save_kvs_attr_defs");
    call_model(model, "start_operation", 1, &operation_name);
    try {
        // The whole dictionary goes first, so definitions that are no longer in the list do not
        // stay behind in the model.
        cl_ruby::delete_skp_attribute_dictionary(model, dictionary_name);
        dictionary_writer out(model);
        // k counts the stored definitions and not the rounds of the loop, so skipped entries leave
        // no gap in the numbered names: with the second of three skipped, the keys end in 0 and 1
        // and the count is 2.
        int k = 0;
        for (const cl_report_field& field : list.fields) {
            if (trimmed(field.sname).IsEmpty() || !is_kept_definition(field)) continue;
            store_definition(out, field, k);
            ++k;
        }
        out.number(count_key, k);
        call_model(model, "commit_operation", 0, nullptr);
    } catch (...) {
        ruby_cleanup([&] { return rb_funcall(model, rb_intern("abort_operation"), 0); });
        throw;
    }
    // The application's own list is what the model now holds.
    if (&list == &report_data_) attribute_list_stamp_ = current_model_stamp();
}

// Gathers what tells one state of the list from another: the model's object id, the stored count,
// with -1 for none, and the number of stores so far. Switching to another model or storing through
// this class therefore changes the stamp.
cl_quimbelorn_app::model_stamp cl_quimbelorn_app::current_model_stamp() const {
    VALUE model = cl_ruby::get_active_model();
    model_stamp stamp;
    stamp.built = true;
    VALUE id = ruby_protect([&] { return rb_obj_id(model); });
    stamp.model_id = long(cl_ruby::value_to_double(id));
    VALUE count = cl_ruby::get_skp_attribute_value(model, dictionary_name, count_key, Qnil);
    stamp.stored_count = NIL_P(count) ? -1 : cl_ruby::value_to_int(count);
    stamp.stores = definition_stores_;
    return stamp;
}

// Compares stamps on each call and rebuilds the list when they differ. The list object stays the
// same, but a rebuild clears its vector, so indexes and references to single fields must not be
// held across a change of model.
cl_report_data& cl_quimbelorn_app::attribute_list() {
    if (!(attribute_list_stamp_ == current_model_stamp())) rebuild_attribute_list();
    return report_data_;
}

cl_report_data& cl_quimbelorn_app::rebuild_attribute_list() {
    attribute_list_stamp_.built = false;
    report_data_.insert_after = 0;
    fill_report_fields_array(report_data_);
    // Taken after the fill, which may itself store the definitions and so change both the count
    // and the number of stores.
    attribute_list_stamp_ = current_model_stamp();
    return report_data_;
}

// The order of the steps matters. Stored definitions come first, so they win over the defaults,
// which are added just where a name is absent. Formats and flags are settled before the list is
// sorted, and separators go in afterwards, since sorting would move them.
void cl_quimbelorn_app::fill_report_fields_array(cl_report_data& list) {
    list.fields.clear();
    VALUE model = cl_ruby::get_active_model();
    bool model_had_definitions = read_stored_definitions(model, list);
    add_count_name_description_and_layer(list, model_had_definitions);
    add_cost_attributes(list);
    add_wall_attributes(list);
    add_dynamic_component_attributes(list);
    force_formats_and_flags(list);
    sort_definitions(list);
    insert_separators(list);
    rebuild_column_choices(list);
    // A model without definitions gets the completed list at once, so the next load reads it back
    // from the model.
    if (!model_had_definitions) save_report_fields_in_sketchup(list);
    copy_project_settings();
}

std::vector<int> sorted_report_field_indexes(const cl_report_data& list, bool include_suppressed) {
    std::vector<int> indexes;
    for (size_t i = 0; i < list.fields.size(); ++i) {
        const cl_report_field& field = list.fields[i];
        if (field.stitle.Find("XXX") >= 0) TRACE(TRACE_INFO, "STITLE: %s", field.stitle.c_str());
        if (!trimmed(field.sname).IsEmpty() && field.allow_report && (include_suppressed || !field.suppress_from_report))
            indexes.push_back(int(i));
    }
    // A field with ipos -1 ranks one past the number of fields: with positions 2, -1 and 0 the
    // keys are 2, 4 and 0, so the third field comes first, then the first, then the second.
    int unpositioned = int(indexes.size()) + 1;
    auto key = [&](int index) {
        int ipos = list.fields[size_t(index)].ipos;
        return ipos == -1 ? unpositioned : ipos;
    };
    // A swap needs a strictly smaller key, so fields of equal rank keep the list's order and the
    // loop comes to an end.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 1; i < indexes.size(); ++i)
            if (key(indexes[i]) < key(indexes[i - 1])) {
                std::swap(indexes[i - 1], indexes[i]);
                swapped = true;
            }
    }
    return indexes;
}

// The indexes are kept in the shared sorted_field_indexes, so a call with another argument
// replaces the order an earlier caller left there.
int cl_quimbelorn_app::get_sorted_report_field_indexes(bool include_suppressed) {
    sorted_field_indexes = sorted_report_field_indexes(attribute_list(), include_suppressed);
    return int(sorted_field_indexes.size());
}

void cl_quimbelorn_app::write_attribute_csv() {
    const cl_report_data& list = attribute_list();
    get_sorted_report_field_indexes(false);
    CString path = get_temporary_directory() + "KVS_quimb_attdef.csv";
    get_global_variables().set_global_String("skvs_quimb_attdef", path, 0);
    cl_output_file file;
    if (!file.open(path)) return;
    bool ok = file.WriteString("Attribute,Label,Type,Decimal,MinWidth,Blank,Alignment,Substitutions,Calculation,"
                               "Multi_Line,Is_List\n");
    for (int index : sorted_field_indexes) {
        const cl_report_field& field = list.fields[size_t(index)];
        if (trimmed(field.sname).IsEmpty() || field.suppress_from_report || !field.list_in.IsEmpty()) continue;
        // The && chain leaves out the rest of a row after a failed write, but ok stands last, so
        // the next row is still tried and the failure is remembered to the end.
        ok = file.write_field(trimmed(field.sname), true) && file.write_field(field.stitle, false) &&
             file.write_field(field.sformat, false) && file.write_int_field(field.idecimals, false) &&
             file.write_int_field(field.imin_width, false) && file.write_bool_field(field.blank_if_zero, false) &&
             file.write_field(lower(field.alignment), false) && file.write_bool_field(field.do_substitutions, false) &&
             file.write_field(field.calculation, false) && file.write_bool_field(field.multi_line, false) &&
             file.write_bool_field(field.is_list, false) && file.WriteString("\n") && ok;
    }
    if (!file.Close() || !ok) TRACE(TRACE_ERROR, "Cannot write the attribute file: %s", path.c_str());
}
