/*
 * Turns a parsed dialog tree into controls with sizes, positions, styles and rectangles.
 * layout_dialog runs the steps in a fixed order, and each step reads what the one before left in
 * the items: INCLUDEs are replaced by copies of their definitions, sizes are worked out from the
 * leaves up, positions from the node down, then styles and radio groups are set and the dialog's
 * extent is collected. Every step walks the same raw parent, child and sibling links, while
 * dialog.items owns the items made here. Label widths come from a caller's measuring function or
 * from one device context that is shared for the length of a layout.
 */
#include "dialog/dialog_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/application_data.h"
#include "core/windows.h"
#include "dialog/dcl_loader.h"
#include "globals/global_array.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

namespace {

// While this holds no function, get_text_width measures on a device context instead.
dialog_text_measure& text_measure() {
    static dialog_text_measure measure;
    return measure;
}

// The window whose device context measures texts, looked up once per layout.
HWND& measuring_window() {
    // layout_dialog sets this and nothing clears it afterwards, so a later measurement may find a
    // handle whose window is gone. That is why measuring_context asks IsWindow before using it.
    static HWND hwnd = nullptr;
    return hwnd;
}

// The font is created at the first call and kept from then on, so callers must not delete it.
HFONT measuring_font() {
    // The integer arithmetic gives (768 + 36) / 72 = 11, so the height passed is -11. A negative
    // height asks CreateFont for a character height instead of a cell height.
    static HFONT font =
        CreateFont(-int((8 * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    return font;
}

// The device context of the measuring window (the screen's when there is none) with the
// dialog font selected.
class measuring_context {
public:
    // The initialisers run in the order the members are declared, so hwnd_ must stay declared
    // before dc_, which is obtained from it.
    measuring_context() : hwnd_(IsWindow(measuring_window()) ? measuring_window() : nullptr), dc_(GetDC(hwnd_)) {
        if (dc_) old_ = SelectObject(dc_, measuring_font());
    }
    // A copy would release the same device context a second time.
    measuring_context(const measuring_context&) = delete;
    measuring_context& operator=(const measuring_context&) = delete;
    ~measuring_context() {
        if (!dc_) return;
        // The earlier font goes back in before the release, because the dialog font outlives this
        // context and must not stay selected in it.
        SelectObject(dc_, old_);
        ReleaseDC(hwnd_, dc_);
    }
    HDC dc() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// The context a running layout measures on, kept for all its texts.
measuring_context*& layout_context() {
    // Null outside a layout. The object belongs to layout_dialog's stack frame, so the pointer may
    // not be kept beyond that call.
    static measuring_context* context = nullptr;
    return context;
}

// The text in the dialog font on the host window's device context, in units of that
// font's average character width.
int measure_on_host_window(const CString& text) {
    // Outside a layout a context is made for this one text and released when the function returns.
    std::unique_ptr<measuring_context> own;
    if (!layout_context()) own = std::make_unique<measuring_context>();
    HDC dc = layout_context() ? layout_context()->dc() : own->dc();
    if (!dc) return 0;
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), text.GetLength(), &size);
    // The result counts quarters of the base width: with a base of 6, a text 45 pixels wide gives
    // 45 * 4 / 6 = 30. The division drops the fraction, and a base of 0 gives 0 instead of
    // dividing by it.
    int base = get_font_base_units(measuring_font()).cx;
    return base > 0 ? size.cx * 4 / base : 0;
}

// This is a backslash followed by the letter n, two characters and not a newline, which is why the
// searches below step on by 2.
const char* const line_break = "\\n";

int count_line_breaks(const CString& text) {
    int count = 0;
    for (int at = text.Find(line_break); at >= 0; at = text.Find(line_break, at + 2)) ++count;
    return count;
}

// Gives one piece more than there are breaks, empty pieces included, so even an empty text yields
// one piece. For A\nB the break is found at 1, the first piece is Mid(0, 1), and start moves to 3,
// where B begins.
std::vector<CString> split_lines(const CString& text) {
    std::vector<CString> pieces;
    int start = 0;
    for (int at = text.Find(line_break); at >= 0; at = text.Find(line_break, start)) {
        pieces.push_back(text.Mid(start, at - start));
        start = at + 2;
    }
    pieces.push_back(text.Mid(start));
    return pieces;
}

// The width is that of the widest line and the height is 8 per line, so a label with one break is
// 16 high. An empty label has no width but still the height of one line.
void label_extent(const cl_dialog_item& item, int& width, int& height) {
    const CString& label = item.attributes.at(ta_label);
    width = 0;
    height = 8;
    if (label.IsEmpty()) return;
    std::vector<CString> pieces = split_lines(label);
    for (const CString& piece : pieces) width = std::max(width, get_text_width(piece));
    height = 8 * int(pieces.size());
}

// The zero character for an empty text matches no alignment letter, so callers fall through to
// their default alignment.
char first_letter(const CString& text) { return text.IsEmpty() ? '\0' : text[0]; }

// Copies a command list line by line; the copies look their commands up again.
void copy_command_list(const cl_dialog_command_list& from, cl_dialog_command_list& to) {
    to.lines.clear();
    for (const auto& line : from.lines) {
        auto copy = std::make_unique<cl_dialog_command_line>(line->name);
        for (const auto& parameter : line->parameters)
            copy->parameters.push_back(std::make_unique<cl_dcl_parameter>(parameter->text, parameter->kind));
        to.lines.push_back(std::move(copy));
    }
}

// Gives the item everything of the definition: type, attributes, command lists, values,
// and a copy of every child below it in the dialog's item array.
void copy_definition(cl_dcl_dialog& dialog, cl_dialog_item& item, const cl_dialog_item& definition) {
    // The item's own name, index, id and tree position are left alone. It must already be of the
    // class that definition.type needs, as only its data is replaced here.
    item.type = definition.type;
    item.attributes = definition.attributes;
    for (int list = 0; list < list_count; ++list)
        copy_command_list(definition.command_lists[list], item.command_lists[list]);
    item.values = definition.values;
    item.frame_inset_top = definition.frame_inset_top;
    item.frame_inset_side = definition.frame_inset_side;
    for (const cl_dialog_item* child = definition.first_child; child; child = child->next_sibling) {
        cl_dialog_item* copy = create_dialog_item(child->name, child->type, &item);
        // dialog.items takes ownership of the copy; the tree refers to it by raw pointer only.
        dialog.items.emplace_back(copy);
        // index must equal the item's place in dialog.items, since take_place later uses it to
        // find the slot to replace. The id follows from it: index 12 gives 7000 + 120 = 7120.
        copy->index = int(dialog.items.size()) - 1;
        copy->id = 7000 + 10 * copy->index;
        copy_definition(dialog, *copy, *child);
    }
}

// How far INCLUDEs may take a dialog: the depth in the item tree at which an INCLUDE is
// still expanded (nothing else makes a tree deep, as the parser's stack bounds nested
// braces), and the items a dialog may have once every INCLUDE is expanded.
const int include_depth_limit = 256;
const size_t dialog_item_limit = 100000;

// The named definitions by name, the first of a name winning; one written as a name
// followed by another name (type INCLUDE) is no definition to include.
using definition_map = std::map<CString, const cl_dialog_item*>;

definition_map map_definitions(const cl_dcl_dialog& dialog) {
    // The map points at items held by the dialog's include_list, so that list must not change
    // while the map is in use.
    definition_map definitions;
    for (const dcl_include_entry& entry : dialog.include_list) definitions.emplace(entry.name, entry.item.get());
    return definitions;
}

// Null stands for both an unknown name and an entry that is itself an INCLUDE, so callers treat
// the two alike.
const cl_dialog_item* usable_definition(const definition_map& definitions, const CString& name) {
    auto found = definitions.find(name);
    return found == definitions.end() || found->second->type == ct_INCLUDE ? nullptr : found->second;
}

// Counts the items a tree becomes once its INCLUDEs are expanded, without expanding
// them: every definition is counted once, in a walk with a stack of its own, so that
// neither a long chain of definitions nor one that includes the next twice over costs
// more than the definitions themselves. Counts stop a little above the cap.
class expanded_count {
public:
    expanded_count(const definition_map& definitions, size_t cap) : definitions_(definitions), cap_(cap) {}

    // An INCLUDE counts as the items of its definition, because the definition's root takes the
    // INCLUDE's own place. A tree with 1 item of its own and two INCLUDEs of a 5 item definition
    // counts 1 + 5 + 5 = 11.
    size_t of_tree(const cl_dialog_item& root) {
        tree_parts parts = parts_of(root);
        size_t count = parts.items;
        for (const CString& name : parts.includes) count = add(count, of_include(name));
        return count;
    }

private:
    // The items of a tree that are not INCLUDEs, and the names its INCLUDEs give.
    struct tree_parts {
        size_t items = 0;
        std::vector<CString> includes;
    };
    // counting marks a definition that is on the stack and waits for the ones it includes; counted
    // means its total is final.
    enum state { counting, counted };
    struct definition_count {
        state progress = counting;
        size_t items = 0;
    };

    // Stopping at cap + 1 is enough to show that the cap was passed and keeps sums from
    // overflowing when definitions double each other. With a cap of 100000, 60000 + 60000 becomes
    // 100001.
    size_t add(size_t a, size_t b) const { return std::min(cap_ + 1, a + b); }

    tree_parts parts_of(const cl_dialog_item& root) const {
        tree_parts parts;
        // The order in which the stack hands out items does not matter, since only a count and a
        // list of names are collected. A name included twice is listed twice and so counted twice.
        std::vector<const cl_dialog_item*> stack{&root};
        while (!stack.empty()) {
            const cl_dialog_item* item = stack.back();
            stack.pop_back();
            if (item->type == ct_INCLUDE && item != &root) {
                parts.includes.push_back(item->name);
                continue;
            }
            ++parts.items;
            for (const cl_dialog_item* child = item->first_child; child; child = child->next_sibling)
                stack.push_back(child);
        }
        return parts;
    }

    // An INCLUDE that finds no definition, or one that includes itself, stays one item.
    size_t of_include(const CString& name) {
        if (!usable_definition(definitions_, name)) return 1;
        std::vector<CString> stack{name};
        while (!stack.empty()) {
            CString top = stack.back();
            auto known = counts_.find(top);
            if (known != counts_.end() && known->second.progress == counted) {
                stack.pop_back();
                continue;
            }
            tree_parts& parts = parts_[top];
            if (known == counts_.end()) {
                // The entry is made before any include is pushed. Without this mark, definitions
                // that include each other would push one another without end.
                counts_[top];
                parts = parts_of(*usable_definition(definitions_, top));
            }
            bool ready = true;
            for (const CString& include : parts.includes)
                if (usable_definition(definitions_, include) && !counts_.count(include)) {
                    stack.push_back(include);
                    ready = false;
                }
            if (!ready) continue;
            size_t items = parts.items;
            for (const CString& include : parts.includes) {
                auto count = counts_.find(include);
                // An include still being counted here lies further down the stack, so it closes a
                // cycle. It counts as 1, matching expand, which leaves such an INCLUDE in place.
                bool done = count != counts_.end() && count->second.progress == counted;
                items = add(items, done ? count->second.items : 1);
            }
            counts_[top] = {counted, items};
            stack.pop_back();
        }
        return counts_[name].items;
    }

    const definition_map& definitions_;
    size_t cap_;
    std::map<CString, definition_count> counts_;
    std::map<CString, tree_parts> parts_;
};

// Expands the INCLUDE items below the dialog's node, depth first, an item before its
// children. The definitions being expanded above an item are the open ones, so that a
// definition that includes itself, directly or through others, is reported instead of
// expanded without end.
class include_expansion {
public:
    explicit include_expansion(cl_dcl_dialog& dialog) : dialog_(dialog), definitions_(map_definitions(dialog)) {}

    // False when the dialog cannot be built: too deep or too large.
    bool run() {
        // The size is checked before anything is copied, so a dialog that would grow too large is
        // refused with its tree untouched.
        if (expanded_count(definitions_, dialog_item_limit).of_tree(*dialog_.node) > dialog_item_limit) {
            report_dcl_error(format_text("Dialog too large: %s", dialog_.name.c_str()));
            return false;
        }
        resolve_children(*dialog_.node, 1);
        return !stopped_;
    }

private:
    void resolve_children(cl_dialog_item& parent, int depth) {
        // Siblings are linked forwards only, so the item before the current one is remembered for
        // take_place to relink.
        cl_dialog_item* previous = nullptr;
        for (cl_dialog_item* child = parent.first_child; child && !stopped_; child = child->next_sibling) {
            CString opened;
            // child must be replaced by the returned item, because a successful expansion destroys
            // the INCLUDE. The loop then goes on through the copy's children, which expands
            // INCLUDEs inside the definition, and through its next_sibling.
            if (child->type == ct_INCLUDE) child = expand(parent, previous, *child, depth, opened);
            if (stopped_) return;
            resolve_children(*child, depth + 1);
            // The name is closed once its subtree is done. Later siblings may therefore include
            // the same definition again; only an INCLUDE below it counts as including itself.
            if (!opened.IsEmpty()) open_.erase(opened);
            previous = child;
        }
    }

    // The item that takes the INCLUDE's place: the definition's copy, or the INCLUDE
    // itself when it cannot be expanded.
    cl_dialog_item* expand(cl_dialog_item& parent, cl_dialog_item* previous, cl_dialog_item& item, int depth,
                           CString& opened) {
        const cl_dialog_item* definition = usable_definition(definitions_, item.name);
        if (!definition) {
            report_dcl_error(format_text("%s: '%s'", "Control to include not found", item.name.c_str()));
            return &item;
        }
        // Unlike the depth limit below, this does not stop the layout. The INCLUDE stays in the
        // tree, and style_item reports it again and gives it no window.
        if (open_.count(item.name)) {
            report_dcl_error(format_text("%s: '%s'", "Control includes itself", item.name.c_str()));
            return &item;
        }
        // Children of the dialog's node are at depth 1, so an INCLUDE at depth 256 is still
        // expanded and one at 257 ends the whole walk.
        if (depth > include_depth_limit) {
            report_dcl_error(format_text("Include nesting too deep: %s", item.name.c_str()));
            stopped_ = true;
            return &item;
        }
        cl_dialog_item* copy = take_place(parent, previous, item, definition->type);
        copy_definition(dialog_, *copy, *definition);
        // The name is read from the copy, because item no longer exists after take_place.
        opened = copy->name;
        open_.insert(opened);
        return copy;
    }

    // A new item of the class the type needs, in the INCLUDE's place in the tree and in
    // the dialog's items; the INCLUDE item is gone afterwards.
    cl_dialog_item* take_place(cl_dialog_item& parent, cl_dialog_item* previous, cl_dialog_item& item, int type) {
        // No parent is passed; it is set by hand below, since the new item takes the INCLUDE's
        // place among the siblings.
        std::unique_ptr<cl_dialog_item> copy(create_dialog_item(item.name, type, nullptr));
        copy->parent = &parent;
        copy->index = item.index;
        copy->id = item.id;
        copy->next_sibling = item.next_sibling;
        (previous ? previous->next_sibling : parent.first_child) = copy.get();
        if (parent.last_child == &item) parent.last_child = copy.get();
        cl_dialog_item* placed = copy.get();
        // This assignment destroys the INCLUDE, so its links and numbers must be copied and its
        // neighbours redirected first. placed is taken beforehand because copy is empty after the
        // move.
        dialog_.items.at(size_t(item.index)) = std::move(copy);
        return placed;
    }

    cl_dcl_dialog& dialog_;
    definition_map definitions_;
    std::set<CString> open_;
    bool stopped_ = false;
};

bool global_is_zero(const CString& name) { return get_global_variables().get_global_int(name, true, 0) == 0; }

// The first skip condition that holds decides. The include conditions can only undo a skip: an
// item skipped because its ta_skip_if_global is nonzero comes back when its ta_include_if_global
// is nonzero too, but they change nothing for an item that was not skipped.
bool decide_skip(const cl_dcl_data& a) {
    bool skip = a.at(ia_skip_if_not_debug) != 0;
    if (!skip && !a.at(ta_skip_if_not_global).IsEmpty()) skip = global_is_zero(a.at(ta_skip_if_not_global));
    if (!skip && !a.at(ta_skip_if_not_global2).IsEmpty()) skip = global_is_zero(a.at(ta_skip_if_not_global2));
    if (!skip && !a.at(ta_skip_if_global).IsEmpty()) skip = !global_is_zero(a.at(ta_skip_if_global));
    if (!skip && !a.at(ta_skip_if_global2).IsEmpty()) skip = !global_is_zero(a.at(ta_skip_if_global2));
    if (skip && !a.at(ta_include_if_global).IsEmpty() && !global_is_zero(a.at(ta_include_if_global))) skip = false;
    if (skip && !a.at(ta_include_if_not_global).IsEmpty() && global_is_zero(a.at(ta_include_if_not_global)))
        skip = false;
    return skip;
}

// For a skipped group these marks are final, as its children are never sized. For a group that is
// kept they are only a reset, since size_item then decides each child's skip afresh.
void set_subtree_skip(cl_dialog_item& item, int skip) {
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling) {
        child->attributes.skip = skip;
        set_subtree_skip(*child, skip);
    }
}

// The first pass sizes the children and finds the group's extent across the stacking direction;
// the second adds up the extent along it and stretches children to the full cross extent. They
// cannot be merged, because stretching needs the final cross extent. The group must have at least
// one child.
void size_group(cl_dialog_item& group) {
    cl_dcl_data& g = group.attributes;
    group.width = group.content_width;
    group.height = group.content_height;
    set_subtree_skip(group, g.skip);
    if (g.skip) return;
    bool row = group.is_row();
    for (cl_dialog_item* child = group.first_child; child; child = child->next_sibling) {
        size_item(*child);
        const cl_dcl_data& c = child->attributes;
        if (row)
            group.height = std::max(group.height, std::max(c.outer_top, g.inner_top) + child->height +
                                                      std::max(c.outer_bottom, g.inner_bottom));
        else
            group.width = std::max(group.width, std::max(c.outer_left, g.inner_left) + child->width +
                                                    std::max(c.outer_right, g.inner_right));
    }
    // Neighbouring margins are not added up; the larger one counts. In a row with inner margins of
    // 6 and children 40 and 30 wide with outer margins of 4, the width grows by 6 + 40, then 4 +
    // 30, then 6 at the end, 86 in all.
    int gap = row ? g.inner_left : g.inner_top;
    const cl_dialog_item* last = nullptr;
    for (cl_dialog_item* child = group.first_child; child; child = child->next_sibling) {
        const cl_dcl_data& c = child->attributes;
        if (row) {
            int top = std::max(c.outer_top, g.inner_top), bottom = std::max(c.outer_bottom, g.inner_bottom);
            // A child 14 high in a row 30 high with margins of 2 becomes 30 - 2 - 2 = 26 high. If
            // the child is itself a group, only its own box grows, and position_item later places
            // its children in the larger space.
            if (top + bottom + child->height < group.height && !c.at(ia_nosizey) && !c.skip)
                child->height = group.height - bottom - top;
            group.width += std::max(gap, c.outer_left) + child->width;
            gap = c.outer_right;
        } else {
            int left = std::max(c.outer_left, g.inner_left), right = std::max(c.outer_right, g.inner_right);
            if (left + right + child->width < group.width && !c.at(ia_nosizex) && !c.skip)
                child->width = group.width - 2 * left;
            group.height += std::max(gap, c.outer_top) + child->height;
            gap = c.outer_bottom;
        }
        last = child;
    }
    if (row)
        group.width += std::max(last->attributes.outer_right, g.inner_right);
    else
        group.height += std::max(last->attributes.outer_bottom, g.inner_bottom);
}

// Writes the defaults back into the item's attributes, where 0 stands for a value that was not
// given. Heights count in units of 8 and widths in units of 4, as size_leaf converts them.
void apply_leaf_defaults(cl_dialog_item& item) {
    cl_dcl_data& a = item.attributes;
    double& W = a.at(ra_width);
    double& H = a.at(ra_height);
    double& C = a.at(ra_characters);
    bool has_label = !a.at(ta_label).IsEmpty();
    auto preset = [](double& value, double preset_value) {
        if (value == 0) value = preset_value;
    };
    // The two extreme values mark limits that were not given and become the range 0 to 100; a
    // limit that was set is kept.
    auto limits = [&a]() {
        if (a.at(ra_min_value) == -99999999.0) a.at(ra_min_value) = 0;
        if (a.at(ra_max_value) == 99999999.0) a.at(ra_max_value) = 100;
        if (a.at(ia_tics) == 0) a.at(ia_tics) = 10;
    };
    // Five values give a height of 5 + 1.5 = 6.5, and a label raises it to 7.6. The addition for
    // the label applies to a height given in the dialog as well.
    auto list_height = [&]() {
        if (H == 0) H = item.get_value_count() + 1.5;
        if (has_label) {
            H += 1.1;
            a.label_position = 2;
        }
    };
    switch (item.type) {
    case ct_check_box:
    case ct_image_box:
    case ct_radio_button:
        preset(H, 1.1);
        break;
    case ct_color_box:
    case ct_color_button:
        preset(H, 1.8);
        preset(C, 8);
        break;
    case ct_combo_box:
        preset(a.at(ra_combo_height), 4);
        preset(C, 8);
        preset(H, 1.5);
        // The default height must be set before this addition, or preset would find a nonzero
        // value and leave a labelled box only 1.2 high.
        if (has_label) {
            H += 1.2;
            a.label_position = 2;
        }
        break;
    case ct_edit_box:
    case ct_value_box:
        // The ia_nosizey and ia_nosizex flags set in this switch override the dialog's own values
        // and keep size_group from stretching the control in that direction.
        a.at(ia_nosizey) = 1;
        if (has_label) a.label_position = 1;
        preset(H, 1.6);
        preset(C, 8);
        break;
    case ct_image_button:
        a.at(ia_nosizex) = a.at(ia_nosizey) = 1;
        // The width comes first because the default height is half of it: without either value the
        // button gets 4 by 2.
        preset(W, 4);
        preset(H, W * 0.5);
        break;
    case ct_push_button:
    case ct_retirement_button:
    case ct_text_button:
        a.at(ia_nosizex) = a.at(ia_nosizey) = 1;
        preset(H, 1.7);
        break;
    case ct_text:
        if (H == 0) {
            // A label with two breaks gives 1.1 + 1.15 * 2 = 3.4, and a font size of 28 doubles
            // that to 6.8. A height given in the dialog is not scaled.
            H = 1.1 + 1.15 * count_line_breaks(a.at(ta_label));
            if (a.at(ia_font_size) > 0) H = a.at(ia_font_size) / 14.0 * H;
        }
        break;
    case ct_window_box:
    case ct_sub_dialog_box:
        if (has_label) a.label_position = 2;
        preset(H, 8);
        preset(W, 24);
        break;
    case ct_thumbnail_box:
        preset(H, 8);
        preset(W, 24);
        break;
    case ct_icon_button:
        preset(W, 4);
        preset(H, W * 0.5);
        a.at(ia_margx) = a.at(ia_margy) = 0;
        a.at(ia_nosizex) = a.at(ia_nosizey) = 1;
        break;
    case ct_slider:
        a.at(ia_nosizey) = 1;
        if (has_label) a.label_position = 1;
        preset(H, 1.6);
        preset(C, 4);
        preset(a.at(ra_slider_bar_width), 10);
        limits();
        if (a.at(ia_slider_bar_split_pos) == 0 && a.at(ta_format).IsEmpty()) a.at(ta_format) = "I";
        break;
    case ct_date_box:
    case ct_time_box:
        preset(H, 1.8);
        // Room for the longest date or time and the picker's button.
        preset(C, item.type == ct_date_box ? 30 : 13);
        break;
    case ct_progress:
        if (has_label) a.label_position = 1;
        preset(H, 2);
        preset(C, 20);
        limits();
        break;
    case ct_button_tab_control:
        // When no width was given, W / 6 is 0 and the pane width stays 0.
        preset(a.at(ra_control_pane_width), W / 6);
        list_height();
        break;
    case ct_list_box:
    case ct_tab_ctrl:
    case ct_list_tree:
    case ct_list_tree_nochk:
    case ct_selection_list_box:
        list_height();
        break;
    default:
        break;
    }
}

// The defaults have to be filled in first, as the width and height are computed from them.
void size_leaf(cl_dialog_item& item) {
    apply_leaf_defaults(item);
    cl_dcl_data& a = item.attributes;
    double W = a.at(ra_width), H = a.at(ra_height), C = a.at(ra_characters);
    int label_width = 0, label_height = 0;
    label_extent(item, label_width, label_height);
    item.content_width = label_width + 8;
    if (W > 0) {
        // A given width wins over both characters and label: 10 gives 40, however long the label
        // is.
        item.content_width = int(W * 4);
    } else {
        // With 8 characters and a label 20 wide this is 8 * 4 + 8 + 20 + 8 = 68. Without
        // characters the width stays at the label plus 8.
        if (C > 0) item.content_width = int(C * 4 + 8 + label_width + 8);
        if (item.type == ct_check_box || item.type == ct_radio_button) item.content_width += 8;
        // A slider with the defaults, no label and ia_sliders at 0 starts from 4 * 4 + 8 + 8 = 32,
        // gains 2 here and then 4 * 10 + 2 for the bar, which makes 76.
        if (item.type == ct_value_box || item.type == ct_slider) {
            item.content_width = item.content_width + 7 * a.at(ia_sliders) + 2;
            if (a.at(ra_slider_bar_width) > 0)
                item.content_width = int(4 * a.at(ra_slider_bar_width) + 2 + item.content_width);
        }
    }
    item.content_height = label_height;
    // Rounds to the nearest whole unit with exact halves going down: 1.1 gives 8.8 and becomes 9,
    // while a product of 8.5 becomes 8.
    if (H > 0) item.content_height = int(std::floor(H * 8 + 0.49999));
    item.width = a.inner_left + item.content_width + a.inner_right;
    item.height = a.inner_top + item.content_height + a.inner_bottom;
}

// The extent of the children along the stacking direction, with the margin rule of the sizes.
int children_extent(const cl_dialog_item& group) {
    const cl_dcl_data& g = group.attributes;
    bool row = group.is_row();
    int extent = 0;
    int gap = row ? g.inner_left : g.inner_top;
    const cl_dialog_item* last = nullptr;
    for (const cl_dialog_item* child = group.first_child; child; child = child->next_sibling) {
        const cl_dcl_data& c = child->attributes;
        if (row) {
            extent += std::max(gap, c.outer_left) + child->width;
            gap = c.outer_right;
        } else {
            extent += std::max(gap, c.outer_top) + child->height;
            gap = c.outer_bottom;
        }
        last = child;
    }
    if (last)
        extent += row ? std::max(last->attributes.outer_right, g.inner_right)
                      : std::max(last->attributes.outer_bottom, g.inner_bottom);
    return extent;
}

// One object travels through the whole walk by reference, so a radio group is formed by the order
// of the items in the tree and not by their common parent.
struct radio_state {
    // Starts true so that the first radio button opens a group; containers without ia_nogroup set
    // it again for the next radio button.
    bool group_break = true;
    // Cleared by the next control with a window that is not a radio button, unless that control
    // has ia_nogroup.
    bool in_group = false;
    cl_dialog_item* leader = nullptr;
    cl_dialog_item* last = nullptr;
};

void style_text(cl_dialog_item& item) {
    cl_dcl_data& a = item.attributes;
    // Only item.text gets real newlines. The label attribute keeps the two-character breaks.
    if (item.text.Find(line_break) >= 0) {
        item.text.Replace(line_break, "\n");
        a.at(ia_multi_line) = 1;
    }
    // When given, this attribute takes precedence over ta_align, and its second letter decides: mr
    // sets 0x2, ml sets nothing, and mc or a lone m sets 0x1.
    const CString& just = a.at(ta_text_just);
    if (just.IsEmpty()) {
        item.style &= ~0x3u;
        char align = first_letter(a.at(ta_align));
        if (align == 'c') item.style |= 0x1;
        if (align == 'r') item.style |= 0x2;
    } else {
        char second = just.GetLength() > 1 ? just[1] : '\0';
        if (second == 'r')
            item.style |= 0x2;
        else if (second != 'l')
            item.style |= 0x1;
    }
    // Tested after the breaks were replaced, because a text with a break has just been made
    // multi-line and must not get this bit.
    if (!a.at(ia_multi_line)) item.style |= 0x200;
}

void style_item(cl_dialog_item& item, radio_state& radio) {
    cl_dcl_data& a = item.attributes;
    // The text is copied before the ampersand is removed, so for &Open the text stays &Open while
    // the label attribute becomes Open.
    item.text = a.at(ta_label);
    int ampersand = a.at(ta_label).Find('&');
    if (ampersand >= 0) a.at(ta_label).Delete(ampersand);
    item.left = item.x;
    item.top = item.y;
    item.right = item.x + item.width;
    item.bottom = item.y + item.height;
    const dcl_control_defaults& defaults = find_control_defaults(item.type);
    item.style = defaults.style;
    if (a.at(ia_owner_draw)) item.style |= 0xB;
    item.has_window = 1;
    bool nogroup = a.at(ia_nogroup) != 0;
    switch (item.type) {
    case ct_none:
    case ct_dialog:
    case ct_spacer:
        item.has_window = 0;
        break;
    case ct_column:
        item.has_window = 0;
        if (!nogroup) radio.group_break = true;
        if (a.at(ta_group_alignment).IsEmpty()) a.at(ta_group_alignment) = "left";
        break;
    case ct_row:
    case ct_button_row:
        item.has_window = 0;
        if (!nogroup) radio.group_break = true;
        break;
    case ct_group_column:
        if (!nogroup) radio.group_break = true;
        if (a.at(ta_group_alignment).IsEmpty()) a.at(ta_group_alignment) = "left";
        break;
    case ct_group_row:
        if (!nogroup) radio.group_break = true;
        break;
    case ct_combo_box:
        if (a.at(ia_edit) == 1) item.style = (item.style & ~0x1u) | 0x2u;
        // Only bottom is moved, to make room for the list that drops down; item.height and the
        // neighbours' positions stay as they are. The default combo height of 4 gives 4 * 8 + 18 =
        // 50.
        if (a.at(ra_combo_height) > 0)
            item.bottom = item.top + int(a.at(ra_combo_height) * 8 + 18);
        else if (item.values.empty())
            item.bottom = item.top + 50;
        else
            item.bottom = item.top + 8 * item.get_value_count() + 18;
        break;
    case ct_edit_box:
        if (a.at(ia_multi_line)) item.style |= a.at(ia_nowrap) ? 0x301084u : 0x201004u;
        break;
    case ct_radio_button:
        // For radio buttons A and B, an edit box and a radio button C in one column, A leads and
        // links to B, the edit box closes the group and takes the 0x20000 bit, and C leads a new
        // group without that bit.
        if (radio.group_break) {
            item.style |= 0x20000;
            radio.group_break = false;
            radio.in_group = false;
        }
        if (!radio.in_group) {
            radio.in_group = true;
            radio.leader = &item;
            radio.last = nullptr;
        }
        item.group_leader = radio.leader;
        if (radio.last) radio.last->next_in_group = &item;
        radio.last = &item;
        break;
    case ct_retirement_button:
        a.at(ia_retire) = 1;
        break;
    case ct_text:
        style_text(item);
        break;
    default:
        // An INCLUDE that could not be expanded ends up here. It is reported and gets no window,
        // but the layout goes on.
        if (item.type == ct_INCLUDE || item.type > ct_last) {
            report_dcl_error(("UNKNOWN CONTROL: " + item.name + " " + item.describe_item()).c_str());
            item.has_window = 0;
        }
        break;
    }
    if (item.has_window && item.type != ct_radio_button && !nogroup && radio.in_group) {
        radio.in_group = false;
        item.style |= 0x20000;
    }
    item.defaults = &defaults;
    // Children come after their parent, so a group break set by a container already applies to the
    // radio buttons inside it.
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling) style_item(*child, radio);
}

}  // namespace

void set_dialog_text_measure(dialog_text_measure measure) { text_measure() = std::move(measure); }

int get_text_width(const CString& text) { return text_measure() ? text_measure()(text) : measure_on_host_window(text); }

bool resolve_includes(cl_dcl_dialog& dialog) { return include_expansion(dialog).run(); }

// Works out margins and skip before going down, since size_group reads a child's margins after
// sizing it even when that child is skipped. Macros are replaced first, so that the label is
// measured as it will be shown.
void size_item(cl_dialog_item& item) {
    cl_dcl_data& a = item.attributes;
    a.at(ta_label) = get_application_data().replace_macros(a.at(ta_label));
    a.inner_left = a.inner_right = a.at(ia_imargx);
    a.inner_top = a.at(ia_imargy) + item.frame_inset_top;
    // frame_inset_side is added to the bottom margin; left and right take ia_imargx alone.
    a.inner_bottom = a.at(ia_imargy) + item.frame_inset_side;
    a.outer_left = a.outer_right = a.at(ia_margx);
    a.outer_top = a.outer_bottom = a.at(ia_margy);
    a.skip = decide_skip(a) ? 1 : 0;
    // A skipped group still goes to size_group, which has to pass the skip on to everything below
    // it.
    if (item.first_child) {
        size_group(item);
        return;
    }
    if (a.skip) return;
    size_leaf(item);
}

// Needs the final sizes of the whole subtree. Children are placed along the stacking direction by
// the group's own alignment, and across it by each child's alignment.
void position_item(cl_dialog_item& item, int x, int y) {
    item.x = x;
    item.y = y;
    if (!item.first_child) return;
    const cl_dcl_data& g = item.attributes;
    bool row = item.is_row();
    int extent = children_extent(item);
    char align = first_letter(g.at(ta_align));
    int cx = x, cy = y;
    if (row) {
        // Free space goes before the children. A row starts at the left by default, while a column
        // is centred unless it is aligned to t or b: with a height of 100 and an extent of 60 its
        // children start 20 down.
        if (align == 'c')
            cx = x + (item.width - extent) / 2;
        else if (align == 'r')
            cx = x + item.width - extent;
    } else {
        if (align == 'b')
            cy = y + item.height - extent;
        else if (align != 't')
            cy = y + (item.height - extent) / 2;
    }
    // Only the value along the stacking direction changes in the loop, to the previous child's
    // outer margin. The other one stays at the group's inner margin for every child.
    int running_left = g.inner_left, running_top = g.inner_top;
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling) {
        const cl_dcl_data& c = child->attributes;
        int m = std::max(c.outer_left, running_left);
        int o = std::max(c.outer_top, running_top);
        int t = std::max(c.outer_right, g.inner_right);
        int u = std::max(c.outer_bottom, g.inner_bottom);
        char child_align = first_letter(c.at(ta_align));
        int w = 0;
        if (row) {
            // w is the extra offset across the row. By default the child is centred: in a row 30
            // high with margins of 2, a child 14 high gets (30 - 2 - 2 - 14) / 2 = 6. A child that
            // fills the row keeps w at 0.
            if (o + u + child->height < item.height) {
                if (child_align == 'b')
                    w = item.height - u - child->height;
                else if (child_align != 't')
                    w = (item.height - u - o - child->height) / 2;
            }
            position_item(*child, cx + m, cy + o + w);
            cx += m + child->width;
            running_left = c.outer_right;
        } else {
            if (t + child->width + m < item.width) {
                if (child_align == 'c')
                    w = (item.width - child->width - t - m) / 2;
                else if (child_align == 'r')
                    w = item.width - child->width - t;
            }
            position_item(*child, cx + m + w, cy + o);
            cy += o + child->height;
            running_top = c.outer_bottom;
        }
    }
}

void style_items(cl_dialog_item& node) {
    // A fresh state for each walk keeps radio buttons from joining a group of an earlier dialog.
    radio_state radio;
    style_item(node, radio);
}

void set_item_rectangles(cl_dcl_dialog& dialog, cl_dialog_item& item) {
    // Returning here leaves out the whole subtree, so nothing below a skipped item adds to the
    // extent or gets a class name.
    if (item.attributes.skip) return;
    // Both has_window and defaults are set by style_items, which must therefore run first.
    if (item.has_window && item.defaults) {
        dialog.extent_left = std::min(dialog.extent_left, item.left);
        dialog.extent_top = std::min(dialog.extent_top, item.top);
        if (item.right > dialog.extent_right) dialog.extent_right = item.right + 5;
        if (item.bottom > dialog.extent_bottom) dialog.extent_bottom = item.bottom + 5;
        item.class_name = get_window_class_name(item.defaults->class_code);
    }
    for (cl_dialog_item* child = item.first_child; child; child = child->next_sibling)
        set_item_rectangles(dialog, *child);
}

bool layout_dialog(cl_dcl_dialog& dialog) {
    CWnd* host = get_app_window();
    // Must be set before the context below is built, as its constructor reads it.
    measuring_window() = host ? host->m_hWnd : nullptr;
    // One device context measures every text of the layout.
    measuring_context context;
    // The context of a layout already under way is kept, so that it is in use again when this one
    // ends.
    measuring_context* outer = layout_context();
    layout_context() = &context;
    struct restore {
        measuring_context* outer;
        ~restore() { layout_context() = outer; }
    } restored{outer};
    // The dialog must have a node; it is dereferenced without a test.
    cl_dialog_item& node = *dialog.node;
    if (!resolve_includes(dialog)) {
        report_dcl_compile_errors();
        return false;
    }
    node.attributes.at(ta_label) = get_application_data().replace_macros(node.attributes.at(ta_label));
    size_item(node);
    position_item(node, 0, 0);
    // Taken after the macros are replaced but before style_items, which removes the first
    // ampersand from the label.
    dialog.title = node.attributes.at(ta_label);
    style_items(node);
    // set_item_rectangles only ever widens the extent, so it has to start from zero. Left and top
    // then stay at 0 unless an item reaches into negative coordinates.
    dialog.extent_left = dialog.extent_top = dialog.extent_right = dialog.extent_bottom = 0;
    set_item_rectangles(dialog, node);
    return true;
}
