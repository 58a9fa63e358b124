// The text of an edit field as a person works it: where the caret steps by character,
// word and line, what a selection holds, and the clipboard's text. Edit controls and the
// edit part of combo boxes share it. Positions are byte offsets into the UTF-8 text and
// always fall at the start of a character; a CR LF line end counts as one character.
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/window.h"

// The selection: the anchor stays where it began, the caret is where the person is.
struct text_selection {
    int anchor = 0;
    int caret = 0;

    int start() const { return anchor < caret ? anchor : caret; }
    int end() const { return anchor < caret ? caret : anchor; }
    bool empty() const { return anchor == caret; }
    // Moves the caret; without extend the anchor follows it.
    void move_to(int at, bool extend) {
        caret = at;
        if (!extend) anchor = at;
    }
};

// The nearest start of a character at or before a byte offset (inside the text).
int field_position(const CString& text, int at);
// One character on or back (a CR LF pair as one).
int field_next(const CString& text, int at);
int field_previous(const CString& text, int at);
// The start of the next word, or of the word the caret is in or after. Words are runs of
// characters other than white space.
int field_word_right(const CString& text, int at);
int field_word_left(const CString& text, int at);
// The position between start and end (a line's) nearest to a distance x from where start is
// drawn, the width of a piece of the text measured as it is shown: where a click puts the caret.
int field_position_nearest(const CString& text, int start, int end, int x,
                           const std::function<int(const CString&)>& width_of);
// The start and end of the line that holds a position (lines end at CR LF).
int field_line_start(const CString& text, int at);
int field_line_end(const CString& text, int at);
// The same character column a number of lines up (negative) or down, kept at the line's end
// when that line is shorter; the first or last line's edge past the text's ends.
int field_line_moved(const CString& text, int at, int lines);

// The caret's place after a navigation key (Left, Right, Home, End, Up, Down, Page Up and
// Page Down; Ctrl moves by words and to the text's ends), or -1 when the key moves nothing.
// page_lines is how many lines a page key moves in a multi-line field.
int caret_after_key(const CString& text, int caret, int virtual_key, bool control, bool multi_line,
                    int page_lines);

// The characters a person types as one text: a code point as UTF-8; nothing for control codes
// and for values that are no character.
CString typed_character(unsigned int code_point);

// What a field lets a person do.
struct field_rules {
    bool multi_line = false;
    bool read_only = false;
    bool password = false;     // its text never goes to the clipboard
    bool digits_only = false;  // typing takes 0 to 9 only
    bool upper_case = false;
    bool lower_case = false;
    int limit = 0x7FFFFFFE;  // characters
    int page_lines = 1;      // lines Page Up and Page Down move
};

// What an edit did: the caret or selection moved, the text changed, an insertion was cut
// at the limit.
struct field_outcome {
    bool moved = false;
    bool changed = false;
    bool over_limit = false;
};

// A field's text and selection, and the window whose clipboard work it does.
struct text_field {
    HWND owner;
    CString& text;
    text_selection& selection;
    const field_rules& rules;

    // Replaces the selection with a text, cased and cut to the limit as the rules say (also
    // in a read-only field: programs may still change it).
    field_outcome replace(CString insert);
    // A character from WM_CHAR: typed text, Backspace, Enter and Tab in a multi-line field,
    // and Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X.
    field_outcome type(unsigned int code_point);
    // A key-down: the navigation keys (Shift extends the selection, Ctrl moves by words),
    // Delete (Ctrl: to the next word; Shift: cut), Insert (Ctrl: copy; Shift: paste).
    field_outcome press(int virtual_key, bool shift, bool control);
    void copy();
    field_outcome cut();
    field_outcome paste();
    // Deletes the selection, or else from the caret to a position.
    field_outcome delete_to(int to);
};

// The clipboard's plain text (the platform clipboard: the desktop's while a display is on).
bool put_clipboard_text(HWND owner, const CString& text);
bool get_clipboard_text(HWND owner, CString* text);
