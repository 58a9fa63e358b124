// The text of an edit field as a person works it: where the caret steps by character,
// word and line, what a selection holds, and the clipboard's text. Edit controls and the
// edit part of combo boxes share it. Positions are byte offsets into the UTF-8 text and
// always fall at the start of a character; a CR LF line end counts as one character.
#pragma once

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

// The clipboard's plain text (the platform clipboard: the desktop's while a display is on).
bool put_clipboard_text(HWND owner, const CString& text);
bool get_clipboard_text(HWND owner, CString* text);
