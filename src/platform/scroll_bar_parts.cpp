/*
 * Works out where a scroll bar's parts lie, draws them, and turns presses and drags into
 * WM_VSCROLL and WM_HSCROLL requests. Drawing, hit tests and dragging all start from
 * layout_scroll_bar, which lays the bar out afresh from its current SCROLLINFO, so no layout is
 * kept between events. One held_bar, shared by all bars, describes the press under way:
 * scroll_press fills it, scroll_pointer_moved and the repeat timer act on it, and scroll_released
 * or scroll_cancelled ends it. Nothing here sets the scroll position; that is left to the window
 * receiving the requests.
 */
#include "platform/scroll_bar_parts.h"

#include <algorithm>

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/window_internal.h"

namespace {

// The smallest thumb, and the bar too short for one.
constexpr int smallest_thumb = 8;
// Auto-repeat of a held arrow or track: the first repeat, then each next.
constexpr UINT first_repeat_ms = 300;
constexpr UINT repeat_ms = 50;
// Timer ids belong to a window, so a window with a scroll bar must not use this one for a timer of
// its own.
constexpr UINT_PTR repeat_timer = 0xFFF3;

// For arrows and track alone: thumb or none would come out as SB_LINEDOWN, and scroll_press
// returns before calling this for either.
int request_of(scroll_part part) {
    switch (part) {
        case scroll_part::line_up: return SB_LINEUP;
        case scroll_part::page_up: return SB_PAGEUP;
        case scroll_part::page_down: return SB_PAGEDOWN;
        default: return SB_LINEDOWN;
    }
}

// The press under way, meaningful while active is true. scroll_press fills it with a brace list by
// position, so the order of the fields matters. grab is in pixels, track in scroll positions.
struct held_bar {
    scroll_bar_ref ref;
    scroll_part part = scroll_part::none;
    bool over = false;  // the pointer is over the part held (arrows and track)
    int grab = 0;       // where in the thumb the pointer took it, along the bar
    int track = 0;      // the thumb's position while it is dragged
    POINT pointer{};
    bool active = false;
};

held_bar& held() {
    static held_bar state;
    return state;
}

// A window can have two bars of its own, so the handle alone does not identify one.
bool same(const scroll_bar_ref& a, const scroll_bar_ref& b) { return a.hwnd == b.hwnd && a.bar == b.bar; }

SCROLLINFO info_of(const scroll_bar_ref& ref) {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(ref.hwnd, ref.bar, &info);
    return info;
}

// The layout is in screen coordinates, like the pointer's points. When the bar is not shown, the
// layout is left untouched.
bool layout_of(const scroll_bar_ref& ref, scroll_layout* layout) {
    RECT rect;
    if (!scroll_bar_screen_rect(ref, &rect)) return false;
    *layout = layout_scroll_bar(rect, scroll_bar_vertical(ref), info_of(ref));
    return true;
}

// A control's request goes to its parent with the control in lParam; a window's own bar sends to
// the window itself with 0. MAKEWPARAM keeps the low 16 bits of the position, so 70000 arrives as
// 4464.
void send_request(const scroll_bar_ref& ref, int code, int position) {
    UINT message = scroll_bar_vertical(ref) ? WM_VSCROLL : WM_HSCROLL;
    WPARAM request = MAKEWPARAM(code, position);
    if (ref.bar == SB_CTL)
        SendMessage(GetParent(ref.hwnd), message, request, LPARAM(ref.hwnd));
    else
        SendMessage(ref.hwnd, message, request, 0);
}

void redraw(const scroll_bar_ref& ref) {
    if (IsWindow(ref.hwnd)) InvalidateRect(ref.hwnd, nullptr, TRUE);
}

// A held arrow repeats while the pointer stays on it; the held track repeats until the thumb
// reaches the pointer.
void repeat(HWND, UINT, UINT_PTR, DWORD) {
    held_bar& h = held();
    if (!h.active || !IsWindow(h.ref.hwnd)) return;
    // Setting the same id again replaces the first delay of 300 ms by 50 ms. This comes before the
    // tests, so the timer keeps running while the pointer is off the part and repeating resumes
    // when it returns.
    SetTimer(h.ref.hwnd, repeat_timer, repeat_ms, repeat);
    scroll_layout layout;
    // The part is looked up again on each tick because the thumb moves under a resting pointer:
    // once paging brings the thumb there, the part is no longer the track and requests cease.
    if (!h.over || !layout_of(h.ref, &layout) || scroll_part_at(layout, h.pointer) != h.part) return;
    send_request(h.ref, request_of(h.part), 0);
}

// Sends no request, so cancelling needs nothing more, and scroll_released sends its last ones
// afterwards.
void stop(held_bar& h) {
    h.active = false;
    if (IsWindow(h.ref.hwnd)) KillTimer(h.ref.hwnd, repeat_timer);
    redraw(h.ref);
}

}  // namespace

RECT scroll_layout::piece(int along, int size) const {
    return vertical ? RECT{bar.left, bar.top + along, bar.right, bar.top + along + size}
                    : RECT{bar.left + along, bar.top, bar.left + along + size, bar.bottom};
}

int scroll_layout::length() const { return vertical ? bar.bottom - bar.top : bar.right - bar.left; }

int scroll_layout::along(POINT point) const { return vertical ? point.y - bar.top : point.x - bar.left; }

// Example: a vertical bar 16 wide and 132 long, range 0 to 99, page 10, position 45. The arrows
// take 16 each and leave room 100; moves is 90, the thumb 10 long, its travel 90, and thumb_start
// 16 + 45 = 61.
scroll_layout layout_scroll_bar(const RECT& bar, bool vertical, const SCROLLINFO& info) {
    scroll_layout layout;
    layout.bar = bar;
    layout.vertical = vertical;
    layout.minimum = info.nMin;
    int length = layout.length();
    int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    // In a bar too short for two square arrows each takes half: 20 long and 16 thick gives 10 and
    // 10.
    layout.arrow = std::min(thickness, length / 2);
    // nMax is itself a position, hence the + 1. A page of 0 counts as 1, so the range 0 to 99 then
    // has 99 moves.
    int span = info.nMax - info.nMin + 1;
    layout.moves = std::max(0, span - std::max(1, int(info.nPage)));
    int room = length - 2 * layout.arrow;
    // Leaves thumb_length at 0, the sign that the bar cannot scroll. It also keeps moves from
    // being a zero divisor below and room from falling under the lower bound of the clamp.
    if (layout.moves <= 0 || room < smallest_thumb) return layout;
    // Without a page size the thumb is as long as the bar is thick. The product is taken in double
    // because a large page could overflow an int.
    int size = info.nPage ? int(room * double(info.nPage) / span) : thickness;
    layout.thumb_length = std::clamp(size, smallest_thumb, room);
    int travel = room - layout.thumb_length;
    int position = std::clamp(info.nPos - info.nMin, 0, layout.moves);
    layout.thumb_start = layout.arrow + int(double(travel) * position / layout.moves + 0.5);
    return layout;
}

// The point must be in the coordinates of layout.bar. The tests run from the bar's start to its
// end, after both arrows are ruled out, so each needs just an upper bound.
scroll_part scroll_part_at(const scroll_layout& layout, POINT point) {
    if (!point_in_rect(layout.bar, point)) return scroll_part::none;
    int at = layout.along(point);
    if (at < layout.arrow) return scroll_part::line_up;
    if (at >= layout.length() - layout.arrow) return scroll_part::line_down;
    if (!layout.thumb_length) return scroll_part::none;
    if (at < layout.thumb_start) return scroll_part::page_up;
    if (at < layout.thumb_start + layout.thumb_length) return scroll_part::thumb;
    return scroll_part::page_down;
}

// Reverses the thumb placement of layout_scroll_bar, rounding to the nearest position: with travel
// 90 and 180 moves, a thumb 45 pixels past the arrow gives minimum + 90. A start beyond either end
// is held at that end.
int scroll_position_at(const scroll_layout& layout, int thumb_start) {
    int travel = layout.length() - 2 * layout.arrow - layout.thumb_length;
    if (travel <= 0 || layout.moves <= 0) return layout.minimum;
    int offset = std::clamp(thumb_start - layout.arrow, 0, travel);
    return layout.minimum + int(double(offset) * layout.moves / travel + 0.5);
}

void draw_scroll_bar(HDC hdc, const RECT& r, bool vertical, const SCROLLINFO& info, const scroll_look& look,
                     bool enabled) {
    HBRUSH track = CreateHatchBrush(HS_DIAGCROSS, GetSysColor(COLOR_BTNHIGHLIGHT));
    // In opaque mode the gaps between the hatch lines take the background colour. The context is
    // handed back transparent and with this background colour, not as it came.
    SetBkColor(hdc, GetSysColor(COLOR_SCROLLBAR));
    SetBkMode(hdc, OPAQUE);
    FillRect(hdc, &r, track);
    DeleteObject(track);
    SetBkMode(hdc, TRANSPARENT);
    scroll_layout layout = layout_scroll_bar(r, vertical, info);
    bool scrolls = enabled && layout.thumb_length > 0;
    draw_arrow_button(hdc, layout.piece(0, layout.arrow), vertical, true, scrolls,
                      look.pressed == scroll_part::line_up);
    draw_arrow_button(hdc, layout.piece(layout.length() - layout.arrow, layout.arrow), vertical, false, scrolls,
                      look.pressed == scroll_part::line_down);
    if (!scrolls) return;
    if (look.pressed == scroll_part::page_up)
        fill_solid(hdc, layout.piece(layout.arrow, layout.thumb_start - layout.arrow), GetSysColor(COLOR_3DDKSHADOW));
    if (look.pressed == scroll_part::page_down) {
        int after = layout.thumb_start + layout.thumb_length;
        fill_solid(hdc, layout.piece(after, layout.length() - layout.arrow - after), GetSysColor(COLOR_3DDKSHADOW));
    }
    RECT thumb = layout.piece(layout.thumb_start, layout.thumb_length);
    fill_solid(hdc, thumb, GetSysColor(COLOR_BTNFACE));
    DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT);
}

bool scroll_bar_vertical(const scroll_bar_ref& ref) {
    if (ref.bar == SB_CTL) return GetWindowLong(ref.hwnd, GWL_STYLE) & SBS_VERT;
    return ref.bar == SB_VERT;
}

bool scroll_bar_screen_rect(const scroll_bar_ref& ref, RECT* rect) {
    if (!IsWindow(ref.hwnd)) return false;
    if (ref.bar == SB_CTL) {
        GetClientRect(ref.hwnd, rect);
        // The rectangle is converted as two points, its top-left and bottom-right corners.
        MapWindowPoints(ref.hwnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
        return true;
    }
    RECT strip, window;
    // The strip is measured from the window's top-left corner, so the window's place on the screen
    // is added.
    if (!window_scroll_bar_rect(ref.hwnd, ref.bar, &strip) || !GetWindowRect(ref.hwnd, &window)) return false;
    *rect = RECT{strip.left + window.left, strip.top + window.top, strip.right + window.left, strip.bottom + window.top};
    return true;
}

void scroll_press(const scroll_bar_ref& ref, POINT screen) {
    // Ends an earlier hold first; its timer would otherwise go on running after the shared state
    // is overwritten.
    scroll_cancelled();
    scroll_layout layout;
    if (!layout_of(ref, &layout)) return;
    scroll_part part = scroll_part_at(layout, screen);
    if (part == scroll_part::none) return;
    held_bar& h = held();
    // track starts at the current position, so SB_THUMBTRACK goes out once the dragged position
    // differs from it.
    h = held_bar{ref, part, true, 0, info_of(ref).nPos, screen, true};
    if (part == scroll_part::thumb) {
        // Keeping the pointer's distance from the thumb's start stops the thumb from jumping to
        // the pointer on the first move.
        h.grab = layout.along(screen) - layout.thumb_start;
        redraw(ref);
        return;
    }
    redraw(ref);
    // Set before the request, whose handler may cancel the hold; a timer set afterwards would
    // outlive it.
    SetTimer(ref.hwnd, repeat_timer, first_repeat_ms, repeat);
    send_request(ref, request_of(part), 0);
}

void scroll_pointer_moved(POINT screen) {
    held_bar& h = held();
    if (!h.active) return;
    h.pointer = screen;
    scroll_layout layout;
    if (!layout_of(h.ref, &layout)) return;
    // Leaving a held arrow or track keeps the hold but lifts the pressed look and pauses
    // repeating; returning brings both back.
    if (h.part != scroll_part::thumb) {
        bool over = scroll_part_at(layout, screen) == h.part;
        if (over != h.over) redraw(h.ref);
        h.over = over;
        return;
    }
    // Just the distance along the bar counts, so straying sideways off it does not end the drag.
    int position = scroll_position_at(layout, layout.along(screen) - h.grab);
    if (position == h.track) return;
    // Stored before the request goes out, so a handler asking held_track_position gets the new
    // place, in full rather than 16 bits.
    h.track = position;
    redraw(h.ref);
    send_request(h.ref, SB_THUMBTRACK, position);
}

void scroll_released(POINT screen) {
    held_bar& h = held();
    if (!h.active) return;
    // Brings track up to the release point before the final position is sent.
    scroll_pointer_moved(screen);
    // A copy, because stop clears active and a handler of the requests below may start a new press
    // in the shared state.
    held_bar was = h;
    stop(h);
    if (!IsWindow(was.ref.hwnd)) return;
    if (was.part == scroll_part::thumb) send_request(was.ref, SB_THUMBPOSITION, was.track);
    // Closes arrow and track presses as well as drags, unless the handler before it destroyed the
    // window.
    if (IsWindow(was.ref.hwnd)) send_request(was.ref, SB_ENDSCROLL, 0);
}

void scroll_cancelled() {
    held_bar& h = held();
    if (h.active) stop(h);
}

bool scroll_held(const scroll_bar_ref& ref) { return held().active && same(held().ref, ref); }

// Changes the caller's copy for drawing, so the thumb follows the pointer even if the owner
// ignores SB_THUMBTRACK. For a bar not held, both arguments stay as they were.
void held_bar_look(const scroll_bar_ref& ref, SCROLLINFO* info, scroll_look* look) {
    if (!scroll_held(ref)) return;
    const held_bar& h = held();
    if (h.part == scroll_part::thumb) {
        info->nPos = h.track;
        look->pressed = scroll_part::thumb;
    } else if (h.over) {
        look->pressed = h.part;
    }
}

int held_track_position(const scroll_bar_ref& ref, int otherwise) {
    return scroll_held(ref) && held().part == scroll_part::thumb ? held().track : otherwise;
}

void draw_arrow_button(HDC hdc, const RECT& button, bool vertical, bool toward_start, bool enabled, bool pressed) {
    fill_solid(hdc, button, GetSysColor(COLOR_BTNFACE));
    RECT edge = button;
    if (pressed)
        FrameRect(hdc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
    else
        DrawEdge(hdc, &edge, EDGE_RAISED, BF_RECT);
    int shift = pressed ? 1 : 0;
    int cx = (button.left + button.right) / 2 + shift, cy = (button.top + button.bottom) / 2 + shift;
    // A quarter of the shorter side: a 16 by 16 button gets 4 lines, 1, 3, 5 and 7 pixels long
    // from the tip. The + 1 in the LineTo calls makes up for the end point it leaves out.
    int size = std::max(1, std::min(int(button.right - button.left), int(button.bottom - button.top)) / 4);
    // A triangle of lines, narrowing towards the end it points to.
    auto glyph = [&](int dx, int dy, COLORREF colour) {
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ old = SelectObject(hdc, pen);
        for (int row = 0; row < size; ++row) {
            int tip = toward_start ? -size / 2 + row : size / 2 - row;
            if (vertical) {
                MoveToEx(hdc, cx + dx - row, cy + dy + tip, nullptr);
                LineTo(hdc, cx + dx + row + 1, cy + dy + tip);
            } else {
                MoveToEx(hdc, cx + dx + tip, cy + dy - row, nullptr);
                LineTo(hdc, cx + dx + tip, cy + dy + row + 1);
            }
        }
        SelectObject(hdc, old);
        DeleteObject(pen);
    };
    if (enabled) {
        glyph(0, 0, GetSysColor(COLOR_BTNTEXT));
    } else {
        // The light copy, one pixel right and down, goes first so that the grey glyph covers it
        // and looks engraved.
        glyph(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        glyph(0, 0, GetSysColor(COLOR_GRAYTEXT));
    }
}
