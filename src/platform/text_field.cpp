// Caret steps, words, lines and the clipboard's text for edit fields (text_field.h).
#include "platform/text_field.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

#include "platform/clipboard.h"
#include "platform/utf8_text.h"

namespace {

// Just the pair is a line end; a lone CR or LF is an ordinary character.
bool is_line_end_at(const CString& text, int at) { return at + 1 < text.GetLength() && text.Mid(at, 2) == "\r\n"; }

// CR and LF count as spaces too, so word steps pass from line to line.
bool is_space_at(const CString& text, int at) { return g_unichar_isspace(gunichar(utf8_character_at(text, at))); }

// The number of characters from the line's start to a position.
int column_of(const CString& text, int at) {
    int column = 0;
    for (int i = field_line_start(text, at); i < at; i = field_next(text, i)) ++column;
    return column;
}

}  // namespace

// Turns any number into a byte index where a caret may stand: in "a\r\nb", 2 becomes 1 and 99
// becomes 4. The other functions pass their argument through here first.
int field_position(const CString& text, int at) {
    at = utf8_character_start(text, std::clamp(at, 0, text.GetLength()));
    // Never between the CR and the LF of a line end.
    if (at > 0 && at < text.GetLength() && text[at] == '\n' && text[at - 1] == '\r') --at;
    return at;
}

int field_next(const CString& text, int at) {
    at = field_position(text, at);
    // A line end is one step: in "a\r\nb" the caret goes from 1 to 3, and field_previous takes it
    // back.
    if (is_line_end_at(text, at)) return at + 2;
    return utf8_next_index(text, at);
}

int field_previous(const CString& text, int at) {
    at = field_position(text, at);
    if (at >= 2 && text.Mid(at - 2, 2) == "\r\n") return at - 2;
    return utf8_previous_index(text, at);
}

// Passes the rest of the word and then the spaces after it, ending at the next word's start or the
// text's end: in "ab  cd", 0 goes to 4.
int field_word_right(const CString& text, int at) {
    int length = text.GetLength();
    at = field_position(text, at);
    while (at < length && !is_space_at(text, at)) at = field_next(text, at);
    while (at < length && is_space_at(text, at)) at = field_next(text, at);
    return at;
}

// Tests the character before the caret, first passing spaces and then the word: in "ab  cd", 5
// goes to 4 and 4 goes to 0.
int field_word_left(const CString& text, int at) {
    at = field_position(text, at);
    while (at > 0 && is_space_at(text, field_previous(text, at))) at = field_previous(text, at);
    while (at > 0 && !is_space_at(text, field_previous(text, at))) at = field_previous(text, at);
    return at;
}

// Finds the caret place for a pointer at x pixels from start. Each prefix is measured whole, so
// the result agrees with the text's width as width_of gives it. The caret passes a character once
// x reaches its middle: with edges at 0, 10 and 20, x 4 stays at start and x 5 goes after the
// first.
int field_position_nearest(const CString& text, int start, int end, int x,
                           const std::function<int(const CString&)>& width_of) {
    int at = start, previous_width = 0;
    while (at < end) {
        int next = field_next(text, at);
        int width = width_of(text.Mid(start, next - start));
        if (x < (previous_width + width) / 2) break;
        previous_width = width;
        at = next;
    }
    return at;
}

int field_line_start(const CString& text, int at) {
    at = field_position(text, at);
    // Searches back for the nearest LF with a CR before it; the line starts just after. In
    // "ab\r\ncd", 5 gives 4.
    for (int i = at - 1; i > 0; --i)
        if (text[i] == '\n' && text[i - 1] == '\r') return i + 1;
    return 0;
}

int field_line_end(const CString& text, int at) {
    int end = text.Find("\r\n", field_position(text, at));
    return end < 0 ? text.GetLength() : end;
}

// Keeps the column, counted in characters, so lines with multibyte characters line up by count.
// Moving above the first line gives 0, and below the last the text's end.
int field_line_moved(const CString& text, int at, int lines) {
    at = field_position(text, at);
    int column = column_of(text, at);
    int line = field_line_start(text, at);
    for (; lines < 0; ++lines) {
        if (line == 0) return 0;
        // line - 2 is the CR that ends the line above, a position that still belongs to that line.
        line = field_line_start(text, line - 2);
    }
    for (; lines > 0; --lines) {
        int end = field_line_end(text, line);
        if (end >= text.GetLength()) return text.GetLength();
        line = end + 2;
    }
    int end = field_line_end(text, line);
    int moved = line;
    // A line shorter than the column puts the caret at its end.
    for (int n = 0; n < column && moved < end; ++n) moved = field_next(text, moved);
    return moved;
}

// A result of -1 means the key does not move the caret; 0 is a real position, so callers must test
// for less than 0. A page counts as at least one line, so the page keys move even in a very low
// field.
int caret_after_key(const CString& text, int caret, int virtual_key, bool control, bool multi_line,
                    int page_lines) {
    switch (virtual_key) {
        case VK_LEFT: return control ? field_word_left(text, caret) : field_previous(text, caret);
        case VK_RIGHT: return control ? field_word_right(text, caret) : field_next(text, caret);
        case VK_HOME: return control || !multi_line ? 0 : field_line_start(text, caret);
        case VK_END: return control || !multi_line ? text.GetLength() : field_line_end(text, caret);
        case VK_UP: return multi_line ? field_line_moved(text, caret, -1) : -1;
        case VK_DOWN: return multi_line ? field_line_moved(text, caret, 1) : -1;
        case VK_PRIOR: return multi_line ? field_line_moved(text, caret, -std::max(1, page_lines)) : -1;
        case VK_NEXT: return multi_line ? field_line_moved(text, caret, std::max(1, page_lines)) : -1;
        default: return -1;
    }
}

// Control characters, DEL and values that are no character, such as the surrogate 0xD800, give an
// empty text, which type treats as nothing typed.
CString typed_character(unsigned int code_point) {
    if (code_point < 0x20 || code_point == 0x7F || !g_unichar_validate(gunichar(code_point))) return "";
    return utf8_of_character(code_point);
}

// Typing, pasting, cutting and deleting all change the text here. It does not test read_only, so a
// caller has to do that first.
field_outcome text_field::replace(CString insert) {
    // Case is changed before counting, since that can alter the number of characters.
    if (rules.upper_case) insert = utf8_upper(insert);
    if (rules.lower_case) insert = utf8_lower(insert);
    field_outcome outcome;
    int start = selection.start(), end = selection.end();
    // The limit counts characters, not bytes, and the selected ones make way: with limit 10 and 3
    // of 8 characters selected, kept is 5 and room is 5.
    int kept = utf8_character_count(text) - utf8_character_count(text.Mid(start, end - start));
    int room = std::max(0, rules.limit - kept);
    if (utf8_character_count(insert) > room) {
        insert = utf8_left(insert, room);
        outcome.over_limit = true;
    }
    // With a selection, an empty insert deletes it; without one nothing changes, though over_limit
    // may still be reported.
    if (insert.IsEmpty() && start == end) return outcome;
    text = text.Left(start) + insert + text.Mid(end);
    selection.move_to(start + insert.GetLength(), false);
    outcome.moved = outcome.changed = true;
    return outcome;
}

field_outcome text_field::type(unsigned int code_point) {
    switch (code_point) {
        case 0x01:  // Ctrl+A
            selection.anchor = 0;
            selection.caret = text.GetLength();
            return field_outcome{true, false, false};
        case 0x03: copy(); return {};        // Ctrl+C
        case 0x16: return paste();           // Ctrl+V
        case 0x18: return cut();             // Ctrl+X
        // delete_to tests read_only itself, as do paste and cut. That lets these cases stand
        // before the test below, and selecting all and copying work in a read-only field.
        case VK_BACK: return delete_to(field_previous(text, selection.caret));
        default: break;
    }
    if (rules.read_only) return {};
    if (code_point == '\r' || code_point == '\n') return rules.multi_line ? replace("\r\n") : field_outcome{};
    if (code_point == '\t') return rules.multi_line ? replace("\t") : field_outcome{};
    CString typed = typed_character(code_point);
    if (typed.IsEmpty() || (rules.digits_only && (code_point < '0' || code_point > '9'))) return {};
    return replace(typed);
}

field_outcome text_field::press(int virtual_key, bool shift, bool control) {
    switch (virtual_key) {
        case VK_DELETE:
            // Shift+Delete, Ctrl+Insert and Shift+Insert are the older keys for cut, copy and
            // paste.
            if (shift) return cut();
            return delete_to(control ? field_word_right(text, selection.caret) : field_next(text, selection.caret));
        case VK_INSERT:
            if (control) copy();
            return shift && !control ? paste() : field_outcome{};
        case VK_TAB:
            // Ctrl+Tab types a tab into a multi-line field (a plain Tab moves on in a dialog).
            return control && rules.multi_line && !rules.read_only ? replace("\t") : field_outcome{};
        default: break;
    }
    // Left and Right without Shift first close a selection at its edge.
    if (!shift && !control && !selection.empty() && (virtual_key == VK_LEFT || virtual_key == VK_RIGHT)) {
        selection.move_to(virtual_key == VK_LEFT ? selection.start() : selection.end(), false);
        return field_outcome{true, false, false};
    }
    int to = caret_after_key(text, selection.caret, virtual_key, control, rules.multi_line, rules.page_lines);
    if (to < 0) return {};
    selection.move_to(to, shift);
    return field_outcome{true, false, false};
}

// Does nothing in a password field, so its text does not reach the clipboard this way.
void text_field::copy() {
    if (!selection.empty() && !rules.password)
        put_clipboard_text(owner, text.Mid(selection.start(), selection.end() - selection.start()));
}

field_outcome text_field::cut() {
    if (rules.read_only || selection.empty() || rules.password) return {};
    // The text is removed after the clipboard has taken it, so a failed cut loses nothing.
    if (!put_clipboard_text(owner, text.Mid(selection.start(), selection.end() - selection.start()))) return {};
    return replace("");
}

// Pasted text is valid UTF-8 with CR LF line ends in a multi-line field; a single-line
// field takes it up to its first line break.
field_outcome text_field::paste() {
    CString pasted;
    if (rules.read_only || !get_clipboard_text(owner, &pasted)) return {};
    pasted = valid_utf8(pasted);
    if (!rules.multi_line) {
        int line_break = pasted.FindOneOf("\r\n");
        if (line_break >= 0) pasted = pasted.Left(line_break);
    } else {
        // The order matters: pairs shrink to LF first, so that the CR of a pair does not become a
        // second break. "a\r\nb\rc" turns into "a\nb\nc", and then each LF becomes CR LF.
        pasted.Replace("\r\n", "\n");
        pasted.Replace('\r', '\n');
        pasted.Replace("\n", "\r\n");
    }
    return replace(pasted);
}

field_outcome text_field::delete_to(int to) {
    if (rules.read_only) return {};
    // An existing selection is what gets deleted, and to is ignored. Otherwise the stretch between
    // to and the caret is selected for replace to remove; when the two are equal, replace reports
    // no change.
    if (selection.empty()) selection.anchor = to;
    return replace("");
}

bool put_clipboard_text(HWND owner, const CString& text) {
    // The extra byte holds the terminating zero that CF_TEXT requires.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size_t(text.GetLength()) + 1);
    if (!memory) return false;
    memcpy(GlobalLock(memory), text.c_str(), size_t(text.GetLength()) + 1);
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    bool put = EmptyClipboard() && SetClipboardData(CF_TEXT, memory);
    // Once SetClipboardData succeeds, the system owns the memory, so it is freed here just when it
    // was not taken over.
    if (!put) GlobalFree(memory);
    return CloseClipboard() && put;
}

bool get_clipboard_text(HWND owner, CString* text) {
    if (!OpenClipboard(owner)) return false;
    HANDLE memory = GetClipboardData(CF_TEXT);
    const char* data = memory ? static_cast<const char*>(GlobalLock(memory)) : nullptr;
    // Bounded by the block's size, so data without a terminating zero is not read past its end.
    // The text is copied out before the clipboard closes, because the block stays the clipboard's.
    if (data) *text = CString(data, int(strnlen(data, GlobalSize(memory))));
    if (memory) GlobalUnlock(memory);
    CloseClipboard();
    return data != nullptr;
}
