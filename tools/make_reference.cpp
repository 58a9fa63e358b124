// Writes the generated references of docs/ from the library's own tables: the keyword,
// control-type, constant and built-in command tables of the definition language, and the
// Ruby method table with the description registered beside each method's body.
//
//   make_reference folder           writes definition_tables.md and ruby_methods.md there
//   make_reference --check folder   fails, naming them, when the files there differ
//
// The build writes them into build/docs; a test runs the check against docs/.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/method_table.h"
#include "dialog/builtin_commands.h"
#include "dialog/dcl_tables.h"
#include "platform/file_replace.h"

namespace {

// Both generated texts begin with this note, so the check compares it too: rewording it makes the
// files in docs/ differ until they are written again.
const char* const generated_note =
    "<!-- Made by tools/make_reference.cpp from the library's own tables; edit those, then run\n"
    "     build/make_reference docs (the build writes the same files into build/docs). -->\n\n";

// A table cell: pipes would end the cell, line breaks the row.
std::string cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Example: "a|b", a line break and "c" come out as "a\|b c", which stays one cell in one
        // row.
        if (c == '|') out += "\\|";
        else if (c == '\n') out += ' ';
        else out += c;
    }
    return out;
}

// Pipes are not escaped here, so inside a table row this suits only names without them. spellings
// also relies on the backticks to tell whole words apart.
std::string code(const std::string& text) { return "`" + text + "`"; }

// As "%.9g" (the Ruby headers turn snprintf into Ruby's own, which needs the interpreter).
std::string number_text(double value) {
    std::ostringstream text;
    // Nine significant digits without trailing zeros: 2.0 becomes "2" and a third becomes
    // "0.333333333".
    text.precision(9);
    text << value;
    return text.str();
}

// The control types, in the order of their type numbers.
void write_control_types(std::ostream& out) {
    out << "## Control types\n\n"
           "An item without a name of its own is named by the second column; its `sid` is then "
           "`<name>-<index>`.\n\n"
           "| keyword | unnamed items | what it is |\n|---|---|---|\n";
    // Type numbers start at 1 and ct_last is itself a type, hence the inclusive bound. Row order
    // follows the numbers, so renumbering types reorders the table.
    for (int type = 1; type <= ct_last; ++type)
        out << "| " << code(get_control_type_name(type)) << " | " << cell(get_control_name_prefix(type)) << " | "
            << cell(get_control_type_meaning(type)) << " |\n";
    out << "\n";
}

const char* value_kind(int token) {
    switch (token) {
        case DCL_INT_VARIABLE: return "integer";
        case DCL_DOUBLE_VARIABLE: return "number";
        case DCL_STRING_VARIABLE: return "text";
        default: return "";
    }
}

std::string default_text(int token, int attribute) {
    // A default-constructed item supplies the defaults, so the table follows whatever its
    // constructor sets. It is built on the first call and kept, as this runs for many keywords.
    static const cl_dcl_data defaults;
    switch (token) {
        case DCL_INT_VARIABLE: return std::to_string(defaults.ints[attribute]);
        case DCL_DOUBLE_VARIABLE: return number_text(defaults.reals[attribute]);
        // The quotes make an empty default visible as "" instead of a blank cell. Callers must
        // pass one of the three value kinds, as any other token would index the texts.
        default: return "\"" + defaults.texts[attribute].str() + "\"";
    }
}

const char* attribute_name(int token, int attribute) {
    // An attribute number has a meaning only together with its token, because each kind has its
    // own numbering: the same number can name an integer in one list and a text in another.
    switch (token) {
        case DCL_INT_VARIABLE: return get_int_attribute_name(attribute);
        case DCL_DOUBLE_VARIABLE: return get_real_attribute_name(attribute);
        case DCL_STRING_VARIABLE: return get_text_attribute_name(attribute);
        // Everything that is not a value kind is looked up as a command list. write_attributes
        // calls this before it sorts out the tokens, so each keyword row passes through here.
        default: return get_command_list_name(attribute);
    }
}

// Every keyword that sets the attribute, its own name first.
std::string spellings(int token, int attribute) {
    // Held as std::string so that the comparison with keyword.word below compares characters, not
    // pointers.
    std::string name = attribute_name(token, attribute);
    std::string text = code(name);
    for (int row = 0; row < get_keyword_count(); ++row) {
        const dcl_keyword& keyword = get_keyword(row);
        // Searching for the word with its backticks keeps a short keyword from being taken as
        // present inside a longer one: `ab` is not found in `abc`. A word listed twice in the
        // table is added once.
        if (keyword.token == token && keyword.attribute == attribute && name != keyword.word &&
            text.find(code(keyword.word)) == std::string::npos)
            text += ", " + code(keyword.word);
    }
    return text;
}

// The attributes (sorted by name) and the command lists of the keyword table.
void write_attributes(std::ostream& out) {
    // Keying by attribute name sorts the rows and merges synonyms: an attribute with three
    // keywords is met three times, and each pass stores the same row again. Nothing can be written
    // until the whole keyword table has been read.
    std::map<std::string, std::string> rows;
    std::map<std::string, std::string> lists;
    for (int row = 0; row < get_keyword_count(); ++row) {
        const dcl_keyword& keyword = get_keyword(row);
        std::string name = attribute_name(keyword.token, keyword.attribute);
        // Command lists have neither a value kind nor a default, so they go to a table of their
        // own. Keywords with any other token than these four are left out of both.
        if (keyword.token == DCL_COMMAND_VARIABLE) {
            lists[name] =
                "| " + code(name) + " | " + cell(get_attribute_meaning(keyword.token, keyword.attribute)) + " |\n";
        } else if (keyword.token == DCL_INT_VARIABLE || keyword.token == DCL_DOUBLE_VARIABLE ||
                   keyword.token == DCL_STRING_VARIABLE) {
            // The spellings are already in backticks and go in as they are; default and meaning
            // are free text and need cell.
            rows[name] = "| " + spellings(keyword.token, keyword.attribute) + " | " + value_kind(keyword.token) +
                         " | " + cell(default_text(keyword.token, keyword.attribute)) + " | " +
                         cell(get_attribute_meaning(keyword.token, keyword.attribute)) + " |\n";
        }
    }
    out << "## Attributes\n\n"
           "Written `keyword = value;` inside an item's braces, before its first child. Integers take "
           "`true` (1), `false` (0) and the constants below; flags are 1 when set. The default is the "
           "language's; where the meaning names one for a control type, the layout gives that instead "
           "while the attribute is 0. Sizes are dialog units: 4 across and 8 down make one average "
           "character.\n\n"
           "| keyword | value | default | what it does |\n|---|---|---|---|\n";
    for (const auto& row : rows) out << row.second;
    out << "\n## Command lists\n\n"
           "Written `keyword = command(parameters);` for one command or `keyword { command(...); "
           "command(...); }` for several. A command that returns a negative number ends its list.\n\n"
           "| keyword | runs |\n|---|---|\n";
    for (const auto& row : lists) out << row.second;
    out << "\n";
}

// One row per group of constants.
void write_constants(std::ostream& out) {
    out << "## Constants\n\n"
           "Usable wherever an integer is written (case matters; `true` is 1 and `false` 0).\n\n"
           "| group | names and values |\n|---|---|\n";
    // Rows of one group must be adjacent, with the group's meaning on the first and an empty one
    // on the rest. Rows (G, A, 1), ("", B, 2), (H, C, 3) give "| G | `A` 1, `B` 2 |" and then "| H
    // | `C` 3 |".
    for (int row = 0; row < get_constant_row_count(); ++row) {
        const dcl_constant_row& constant = get_constant_row(row);
        // A new group first closes the row of the previous one, except at row 0, where none is
        // open. Row 0 therefore has to carry a group meaning.
        if (*constant.group_meaning) out << (row ? " |\n| " : "| ") << cell(constant.group_meaning) << " | ";
        else out << ", ";
        out << code(constant.name) << " " << constant.value;
    }
    // Closes the last group, which has no successor to do it.
    out << " |\n\n";
}

void write_builtin_commands(std::ostream& out) {
    out << "## Built-in commands\n\n"
           "Parameters are texts in double quotes, numbers or bare words; `%dlg%` becomes the dialog's "
           "name, `%sid%` and `%id%` the control's `sid`, `%global%` the name of the control's "
           "variable. Missing parameters take their defaults (empty, 0).\n\n"
           "| command | parameters | what it does |\n|---|---|---|\n";
    // Rows keep the order of the command table; parameters and descriptions pass through cell
    // because they are free text.
    for (int row = 0; row < get_builtin_command_count(); ++row) {
        const builtin_command_row& command = get_builtin_command(row);
        out << "| " << code(command.name) << " | " << cell(command.parameters) << " | " << cell(command.description)
            << " |\n";
    }
    out << "\n";
}

std::string definition_tables() {
    std::ostringstream out;
    out << generated_note
        << "# Definition language tables\n\n"
           "The vocabulary of dialog-definition files, as the library's tables hold it. How the files "
           "are written, laid out and checked is in [the definition language](definition_language.md).\n\n";
    write_control_types(out);
    write_attributes(out);
    write_constants(out);
    write_builtin_commands(out);
    return out.str();
}

int argument_count(const char* arguments) {
    // Without this test an empty text would count as one argument. Otherwise it is commas plus
    // one: "a, b, c" gives 3. A registered argument text may therefore use commas only between
    // arguments.
    if (!*arguments) return 0;
    int count = 1;
    for (const char* c = arguments; *c; ++c) count += *c == ',';
    return count;
}

// The methods in table order; a method whose registered arguments do not match its arity
// is a fault of the description, reported in problems.
std::string ruby_methods(std::vector<std::string>& problems) {
    std::ostringstream out;
    out << generated_note
        << "# Ruby methods\n\n"
           "The " << dll_method_count << " methods of the class `Quimbelorn`, in the order of its method table. "
           "They are called on any instance: `q = Quimbelorn.new; q.dll_call_init(...)`.\n\n"
           "- **Arguments** are converted: a text argument takes `nil` as an empty text and any other "
           "value as its text (`to_s`); a number argument takes `nil` as 0 and a String by its leading "
           "digits (\"12abc\" is 12); a flag is false for `nil`, `false`, 0 and a String that reads as "
           "0; for either, a value Ruby cannot make a number of raises TypeError. Colours are colour words with red in the low byte (`0x0000ff` is red), \"#rrggbb\" texts "
           "or `Sketchup::Color`s. Lengths are in inches.\n"
           "- **A wrong number of arguments** raises ArgumentError before the library runs.\n"
           "- **Failures a method handles itself** (a dialog that is not open, a file that cannot be "
           "read) are shown in the error dialog or traced, and its result says so, as below.\n"
           "- **A fault inside the library** is shown in the error dialog, naming the method and the "
           "script's line, and raised as `Exception` with the message \"Unknown error during Korvath "
           "DLL CALL\": `rescue Exception` catches it, and the next call works as usual.\n\n"
           "| # | method | returns |\n|---|---|---|\n";
    // The summary lists each method of the table, even one without a description, whose result
    // cell stays empty. Its links lead to the headings that the second loop writes.
    for (int i = 0; i < dll_method_count; ++i) {
        const dll_method_entry& entry = dll_method_table[i];
        const dll_method_doc* doc = find_dll_method_doc(entry.name);
        out << "| " << i + 1 << " | [" << code(entry.name) << "](#" << entry.name << ") | "
            << cell(doc && doc->result ? doc->result : "") << " |\n";
    }
    out << "\n";
    for (int i = 0; i < dll_method_count; ++i) {
        const dll_method_entry& entry = dll_method_table[i];
        const dll_method_doc* doc = find_dll_method_doc(entry.name);
        // Problems are collected rather than ending the loop, so that one run reports all of them.
        // The text is then incomplete, and main discards it.
        if (!doc) {
            problems.push_back(std::string(entry.name) + " has no body");
            continue;
        }
        // Null means not registered, while an empty argument text is valid for a method without
        // arguments. This test must come before argument_count, which reads through the pointer.
        if (!doc->arguments || !doc->result || !doc->description) {
            problems.push_back(std::string(entry.name) +
                               " has no description beside its body: REGISTER_DLL_METHOD(name, function, "
                               "\"arguments\", \"result\", \"description\")");
            continue;
        }
        // A mismatch still gets its section, but the recorded problem keeps main from using the
        // text.
        if (argument_count(doc->arguments) != entry.arity)
            problems.push_back(std::string(entry.name) + " names " + std::to_string(argument_count(doc->arguments)) +
                               " arguments, its arity is " + std::to_string(entry.arity));
        // Outside a table pipes and line breaks do no harm, so result and description are written
        // without cell and may span several lines.
        out << "### " << entry.name << "\n\n"
            << code(std::string(entry.name) + "(" + doc->arguments + ")") << " → " << doc->result << "\n\n"
            << doc->description << "\n\n";
    }
    return out.str();
}

bool read_file(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes as they are, so the comparison in main also notices changed line
    // endings.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // An empty file inserts nothing and leaves an empty text, which still counts as read; only a
    // file that cannot be opened returns false.
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

int usage() {
    fprintf(stderr, "usage: make_reference [--check] folder\n");
    // Wrong usage exits with 2, apart from the 1 for problems, differences and failed writes.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The option is recognised only as the first of exactly two arguments; any other pair of
    // arguments ends in the usage text.
    bool check = argc == 3 && strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) return usage();
    // The folder is the last argument in both forms.
    std::string folder = argv[argc - 1];

    std::vector<std::string> problems;
    // Both texts are complete before a file is read or written. Building the second fills
    // problems, which is why that vector is declared first and tested only afterwards.
    const std::pair<const char*, std::string> files[] = {
        {"definition_tables.md", definition_tables()},
        {"ruby_methods.md", ruby_methods(problems)},
    };
    for (const std::string& problem : problems) fprintf(stderr, "make_reference: %s\n", problem.c_str());
    // A faulty description stops both modes here, so the folder is neither changed nor compared.
    if (!problems.empty()) return 1;

    // Failures are remembered instead of returned at once, so that both files are handled and each
    // one that fails is named.
    int result = 0;
    for (const auto& file : files) {
        std::string path = folder + "/" + file.first;
        if (check) {
            std::string committed;
            // A file that cannot be read counts as different, so a missing reference fails the
            // check as well. The comparison is exact, byte for byte.
            if (!read_file(path, committed) || committed != file.second) {
                fprintf(stderr, "make_reference: %s is not what the tables give; run build/make_reference %s\n",
                        path.c_str(), folder.c_str());
                result = 1;
            }
        } else if (CString error; !replace_file_contents(path.c_str(), file.second, &error)) {
            fprintf(stderr, "make_reference: cannot write %s: %s\n", path.c_str(), error.c_str());
            result = 1;
        }
    }
    return result;
}
