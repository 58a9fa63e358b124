// The parts of a scroll bar as the pointer meets them: where its arrows, track and thumb
// lie for a range, page and position; how it is drawn; and the pointer holding it, which
// sends the bar's owner its requests (repeating while an arrow or the track stays pressed,
// on the clock's time) until the button goes up. Scroll bar controls and the scroll bars of
// windows share these.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

enum class scroll_part { none, line_up, page_up, thumb, page_down, line_down };

// A bar's parts, in the coordinates of the rectangle it was laid out in.
struct scroll_layout {
    RECT bar;
    bool vertical = true;
    int arrow = 0;         // each arrow button's length along the bar
    int thumb_start = 0;   // along the bar, from its start
    int thumb_length = 0;  // 0: the bar cannot scroll and shows no thumb
    int moves = 0;         // positions past the first
    int minimum = 0;

    // A piece of the bar: from a distance along it, of a length, across its whole thickness.
    RECT piece(int along, int length) const;
    int length() const;
    // How far along the bar a point is.
    int along(POINT point) const;
};
scroll_layout layout_scroll_bar(const RECT& bar, bool vertical, const SCROLLINFO& info);
scroll_part scroll_part_at(const scroll_layout& layout, POINT point);
// The position whose thumb starts at a distance along the bar (kept in the range).
int scroll_position_at(const scroll_layout& layout, int thumb_start);

// The part held down (drawn pressed).
struct scroll_look {
    scroll_part pressed = scroll_part::none;
};
// Arrow buttons with their glyphs at both ends, a hatched track and a thumb sized to the
// page; a bar that cannot scroll (or is disabled) shows grey arrows and no thumb.
void draw_scroll_bar(HDC hdc, const RECT& rect, bool vertical, const SCROLLINFO& info, const scroll_look& look,
                     bool enabled);
// One arrow button as the bars draw it (also the drop and spin buttons of other controls):
// pointing up or left (toward_start) or down or right.
void draw_arrow_button(HDC hdc, const RECT& button, bool vertical, bool toward_start, bool enabled, bool pressed);

// A bar the pointer can hold: a scroll bar control (SB_CTL) or a window's own SB_VERT or SB_HORZ.
struct scroll_bar_ref {
    HWND hwnd = nullptr;
    int bar = SB_CTL;
};
// Where the bar lies on the screen; false when it is not shown.
bool scroll_bar_screen_rect(const scroll_bar_ref& ref, RECT* rect);
bool scroll_bar_vertical(const scroll_bar_ref& ref);

// The button went down on the bar at a screen point; an arrow or the track sends its first
// request at once. The caller holds the capture while the pointer holds the bar.
void scroll_press(const scroll_bar_ref& ref, POINT screen);
void scroll_pointer_moved(POINT screen);
void scroll_released(POINT screen);
// The capture went elsewhere: the bar lets go without a last request.
void scroll_cancelled();
// Whether the pointer holds this bar, and how it is drawn meanwhile: the part held down
// while the pointer is over it, and the thumb at the place it was dragged to.
bool scroll_held(const scroll_bar_ref& ref);
void held_bar_look(const scroll_bar_ref& ref, SCROLLINFO* info, scroll_look* look);
// The thumb's place while the pointer drags it (SIF_TRACKPOS), else the value given.
int held_track_position(const scroll_bar_ref& ref, int otherwise);
