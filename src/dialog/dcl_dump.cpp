/*
 * Turns a loaded dialog into indented text by walking its tree of items depth first. The walk
 * starts at the dialog's own node and is then repeated for each named definition, one level
 * deeper. Every step appends to one string that is passed down by reference, and an item's own
 * lines come before those of its children.
 */
#include "dialog/dcl_dump.h"

namespace {

CString indent(int level) { return CString(' ', 2 * level); }

// Writes a command as a call with quoted parameters, such as name("a", "b"), or name() when there
// are none.
CString command_line_text(const cl_dialog_command_line& line) {
    CString text = line.name + "(";
    for (size_t i = 0; i < line.parameters.size(); ++i) {
        if (i) text += ", ";
        text += "\"" + line.parameters[i]->text + "\"";
    }
    return text + ")";
}

void dump_attributes(const cl_dialog_item& item, int level, CString& out) {
    // A type outside the known range is compared with the defaults of ct_none, since the reference
    // item needs a valid type.
    int type = item.type >= 0 && item.type <= ct_last ? item.type : ct_none;
    cl_dialog_item reference("", type, nullptr);
    // The reference item has no parent, so the parent's group alignment is copied in by hand. A
    // child whose alignments merely equal it then shows no difference.
    if (item.parent && !item.parent->attributes.at(ta_group_alignment).IsEmpty())
        reference.attributes.at(ta_align) = reference.attributes.at(ta_group_alignment) =
            item.parent->attributes.at(ta_group_alignment);
    const cl_dcl_data& mine = item.attributes;
    const cl_dcl_data& defaults = reference.attributes;
    for (int a = 0; a < ia_count; ++a)
        if (mine.ints[a] != defaults.ints[a])
            out.AppendFormat("%s%s = %d\n", indent(level).c_str(), get_int_attribute_name(a), mine.ints[a]);
    for (int a = 0; a < ra_count; ++a)
        if (mine.reals[a] != defaults.reals[a])
            out.AppendFormat("%s%s = %.9g\n", indent(level).c_str(), get_real_attribute_name(a), mine.reals[a]);
    for (int a = 0; a < ta_count; ++a)
        if (a != ta_sid && mine.texts[a] != defaults.texts[a])
            out.AppendFormat("%s%s = \"%s\"\n", indent(level).c_str(), get_text_attribute_name(a), mine.texts[a].c_str());
}

void dump_item(const cl_dialog_item& item, int level, CString& out) {
    out += indent(level) + get_control_type_name(item.type);
    if (!item.name.IsEmpty()) out += " " + item.name;
    if (!item.sid().IsEmpty()) out += " sid=" + item.sid();
    // An item with a negative index has no position in a list, so neither its index nor its id is
    // shown.
    if (item.index >= 0) out.AppendFormat(" index=%d id=%d", item.index, item.id);
    if (item.is_row()) out += " row";
    if (item.is_template) out += " template";
    out += "\n";
    dump_attributes(item, level + 1, out);
    for (const cl_dcl_value& value : item.values) {
        out += indent(level + 1) + "value_table ";
        if (value.filtered) out.AppendFormat("(%d) ", value.filter_key);
        out.AppendFormat("\"%s\" = %d\n", value.text.c_str(), value.value);
    }
    // Each list that is not empty takes one line, with its commands in order and parted by
    // semicolons.
    for (int kind = 0; kind < list_count; ++kind) {
        const cl_dialog_command_list& list = item.command_lists[kind];
        if (list.empty()) continue;
        out += indent(level + 1) + get_command_list_name(kind) + ":";
        for (size_t i = 0; i < list.lines.size(); ++i)
            out += (i ? "; " : " ") + command_line_text(*list.lines[i]);
        out += "\n";
    }
    for (const cl_dialog_item* child = item.first_child; child; child = child->next_sibling)
        dump_item(*child, level + 1, out);
}

}  // namespace

CString dump_dcl_dialog(const cl_dcl_dialog& dialog) {
    CString out;
    dump_item(*dialog.node, 0, out);
    for (const dcl_include_entry& entry : dialog.include_list) {
        out += "definition " + entry.name + ":\n";
        dump_item(*entry.item, 1, out);
    }
    return out;
}
