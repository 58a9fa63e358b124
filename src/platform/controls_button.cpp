// Push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
#include <algorithm>
#include <vector>

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window_internal.h"

namespace {

// Hangs on the window record's extra pointer and is made by the first state_of call. The check is
// kept apart from pushed and focused; BM_GETSTATE joins the three into one value.
struct button_state : window_extra {
    int check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool lent_default = false;  // framed as the default only while it has the focus
};

// The window must exist, as its record is used without a test, and its extra must hold nothing but
// a button_state, because the cast is unchecked.
button_state& state_of(HWND hwnd) {
    window_record* record = find_window(hwnd);
    if (!record->extra) record->extra = std::make_unique<button_state>();
    return *static_cast<button_state*>(record->extra.get());
}

// The kind is a number in the low four bits, not a set of flags: 0x9 is an auto radio button and
// has nothing to do with 0x1, so compare it with ==.
DWORD kind_of(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool is_radio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

bool is_push(HWND hwnd) {
    // The class is tested first because the same low style bits mean other things in other
    // classes. Null gives false, and owner-drawn buttons do not count as push buttons.
    if (!hwnd || get_class_name(hwnd).CompareNoCase("Button") != 0) return false;
    DWORD kind = kind_of(hwnd);
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// The dialog whose default button a push button stands beside: the outermost dialog of the
// chain of child dialogs it is in (a page's buttons share the frame of the dialog around it).
HWND dialog_of(HWND button) {
    HWND dialog = nullptr;
    // The walk climbs while the parent is a dialog and ends at the first one without WS_CHILD, so
    // it does not go on to the dialog that owns a pop-up. A button whose direct parent is no
    // dialog gets null.
    for (HWND h = GetParent(button); h && is_dialog_window(h); h = GetParent(h)) {
        dialog = h;
        if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return dialog;
}

HWND default_button_of(HWND dialog) {
    // Only the low word of the DM_GETDEFID answer is the id; the high word carries the DC_HASDEFID
    // mark.
    HWND button = GetDlgItem(dialog, int(LOWORD(uintptr_t(SendMessage(dialog, DM_GETDEFID)))));
    return is_push(button) ? button : nullptr;
}

void show_as_default(HWND button, bool as_default) {
    DWORD kind = as_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Accepts null, which default_button_of may return, and sends nothing when the look is already
    // right, sparing a repaint.
    if (button && kind_of(button) != kind) SendMessage(button, BM_SETSTYLE, kind, TRUE);
}

// One default frame at a time: a push button with the focus looks like the default; when
// the focus goes to a control that is no push button, the default button takes it back.
void focus_came(HWND button) {
    HWND dialog = dialog_of(button);
    if (!dialog || !is_push(button)) return;
    HWND default_button = default_button_of(dialog);
    if (default_button != button) {
        show_as_default(default_button, false);
        // The kind has to be read before show_as_default changes it below; afterwards it would be
        // BS_DEFPUSHBUTTON every time and no look would ever count as lent.
        state_of(button).lent_default = kind_of(button) != BS_DEFPUSHBUTTON;
    }
    show_as_default(button, true);
}

// The lent frame goes before the default button is looked up, so that the button that only
// borrowed it is never taken for the default.
void focus_went(HWND button, HWND new_focus) {
    HWND dialog = dialog_of(button);
    if (!dialog || !is_push(button)) return;
    if (state_of(button).lent_default) {
        state_of(button).lent_default = false;
        show_as_default(button, false);
    }
    HWND default_button = default_button_of(dialog);
    // Covers a button that already had the default style when the focus came, so nothing was
    // marked as lent, but that is not the dialog's default now.
    if (button != default_button) show_as_default(button, false);
    // Another push button of the same outermost dialog takes the frame in its own focus_came. In
    // all other cases, a null new_focus included, the default button gets it back here.
    if (!(is_push(new_focus) && dialog_of(new_focus) == dialog)) show_as_default(default_button, true);
}

// The radio buttons of a button's group (from a WS_GROUP sibling up to the next).
std::vector<HWND> radio_group_of(HWND hwnd) {
    std::vector<HWND> group;
    window_record* record = find_window(GetParent(hwnd));
    if (!record) return group;
    const std::vector<HWND>& siblings = record->children;
    size_t self = size_t(std::find(siblings.begin(), siblings.end(), hwnd) - siblings.begin());
    if (self == siblings.size()) return group;
    // The walk back starts at the button itself, so one with WS_GROUP heads its own group. With
    // siblings A (WS_GROUP), B, C (WS_GROUP), D, the button D gives first = 2, and B gives 0 with
    // the loop below ending at C. Without any WS_GROUP before it, the group starts at the first
    // sibling.
    size_t first = self;
    while (first > 0 && !(GetWindowLong(siblings[first], GWL_STYLE) & WS_GROUP)) --first;
    for (size_t i = first; i < siblings.size(); ++i) {
        // The first sibling's own WS_GROUP must not end the walk, hence i > first.
        if (i > first && (GetWindowLong(siblings[i], GWL_STYLE) & WS_GROUP)) break;
        if (get_class_name(siblings[i]).CompareNoCase("Button") == 0 && is_radio(kind_of(siblings[i])))
            group.push_back(siblings[i]);
    }
    return group;
}

// Checks one auto radio button and clears the others of its group.
void check_in_group(HWND hwnd) {
    // Going through BM_SETCHECK rather than setting the state directly also repaints each button
    // and moves the tab stop to the checked one. The group is a copy, so these messages do not run
    // while iterating the parent's child list.
    for (HWND button : radio_group_of(hwnd))
        SendMessage(button, BM_SETCHECK, button == hwnd ? BST_CHECKED : BST_UNCHECKED);
}

// A radio group is tabbed into at its checked button: that one takes the group's tab stop.
void take_group_tab_stop(HWND checked) {
    for (HWND button : radio_group_of(checked)) {
        DWORD style = DWORD(GetWindowLong(button, GWL_STYLE));
        DWORD wanted = button == checked ? style | WS_TABSTOP : style & ~WS_TABSTOP;
        if (wanted != style) SetWindowLong(button, GWL_STYLE, LONG(wanted));
    }
}

// Only the auto kinds change their own check; for the others the parent decides when it hears
// BN_CLICKED. The notice comes last, so the parent reads the new check and may destroy the button
// without the state being used afterwards.
void click(HWND hwnd) {
    button_state& state = state_of(hwnd);
    switch (kind_of(hwnd)) {
        // An indeterminate check (2) is not BST_CHECKED, so it turns into checked.
        case BS_AUTOCHECKBOX: state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
        // Steps through unchecked 0, checked 1, indeterminate 2 and back to 0.
        case BS_AUTO3STATE: state.check = (state.check + 1) % 3; break;
        case BS_AUTORADIOBUTTON: check_in_group(hwnd); break;
        default: break;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    notify_parent(hwnd, BN_CLICKED);
}

void set_pushed(HWND hwnd, button_state& state, bool pushed) {
    // While the button is held this is called for every pointer move; only a real change repaints.
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The button goes down and holds the pointer until it goes up again.
void press(HWND hwnd, button_state& state) {
    if (kind_of(hwnd) == BS_GROUPBOX) return;
    SetFocus(hwnd);
    // The focus change sends notices whose handlers may destroy the button, and the state
    // reference would then be dead.
    if (!IsWindow(hwnd)) return;
    // With the capture the button also hears of a release outside its area, where WM_LBUTTONUP
    // drops the click.
    SetCapture(hwnd);
    set_pushed(hwnd, state, true);
}

bool pointer_over(HWND hwnd, LPARAM lparam) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The coordinates are signed: a captured pointer left of or above the button gives negative
    // ones, which must count as outside.
    return point_in_rect(client, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
}

void draw_push(HWND hwnd, HDC hdc, RECT r, const button_state& state, DWORD kind, bool enabled) {
    fill_solid(hdc, r, GetSysColor(COLOR_BTNFACE));
    if (kind == BS_DEFPUSHBUTTON || state.focused) {
        FrameRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The frame takes one pixel on each side and everything below is laid out inside it: a 75
        // by 23 button keeps 73 by 21 for its edge.
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (state.pushed) {
        HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
        FrameRect(hdc, &r, shadow);
    } else {
        DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT);
    }
    RECT text{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    // A pressed button's label sits one pixel lower and to the right. The shift must be undone
    // after the label, or the focus rectangle would move too.
    if (state.pushed) OffsetViewportOrgEx(hdc, 1, 1, nullptr);
    draw_label(hdc, get_window_text(hwnd), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    if (state.pushed) OffsetViewportOrgEx(hdc, -1, -1, nullptr);
    if (state.focused) {
        RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        DrawFocusRect(hdc, &focus);
    }
}

void draw_check_or_radio(HWND hwnd, HDC hdc, RECT r, const button_state& state, bool radio, bool enabled) {
    fill_solid(hdc, r, GetSysColor(COLOR_BTNFACE));
    const int box = 13;
    // Centres the mark vertically: in a button 23 high it starts 5 pixels down and ends at 18.
    int top = r.top + (r.bottom - r.top - box) / 2;
    RECT mark{r.left, top, r.left + box, top + box};
    COLORREF inside = enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
    if (radio) {
        HBRUSH brush = CreateSolidBrush(inside);
        HGDIOBJ old_brush = SelectObject(hdc, brush);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ old_pen = SelectObject(hdc, pen);
        Ellipse(hdc, mark.left, mark.top, mark.right - 1, mark.bottom - 1);
        // Any nonzero check shows the dot.
        if (state.check) {
            HBRUSH dot = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
            SelectObject(hdc, dot);
            SelectObject(hdc, GetStockObject(NULL_PEN));
            Ellipse(hdc, mark.left + 4, mark.top + 4, mark.left + 9, mark.top + 9);
            // The dot brush has to leave the device context before it is deleted; the outer brush
            // and pen are put back below for the same reason.
            SelectObject(hdc, old_brush);
            DeleteObject(dot);
        }
        SelectObject(hdc, old_brush);
        SelectObject(hdc, old_pen);
        DeleteObject(brush);
        DeleteObject(pen);
    } else {
        draw_check_box(hdc, mark, state.check, enabled);
    }
    RECT text{r.left + box + 4, r.top, r.right, r.bottom};
    DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    draw_label(hdc, get_window_text(hwnd), text, format, enabled);
    if (state.focused && !get_window_text(hwnd).IsEmpty()) {
        RECT measure = text;
        CString label = get_window_text(hwnd);
        // DT_CALCRECT only measures; nothing is drawn by this call.
        DrawText(hdc, label, label.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE);
        int height = measure.bottom - measure.top;
        // One pixel of space around the centred label: with 23 pixels of height and a label 13
        // high, it runs from 4 to 19.
        RECT focus{text.left - 1, r.top + (r.bottom - r.top - height) / 2 - 1, measure.right + 1,
                   r.top + (r.bottom - r.top + height) / 2 + 1};
        DrawFocusRect(hdc, &focus);
    }
}

void draw_group(HWND hwnd, HDC hdc, RECT r, bool enabled) {
    CString label = get_window_text(hwnd);
    int line = control_line_height(hwnd);
    RECT frame{r.left, r.top + line / 2, r.right, r.bottom};
    DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
    if (label.IsEmpty()) return;
    RECT text{r.left + 8, r.top, r.right - 8, r.top + line};
    RECT measure = text;
    DrawText(hdc, label, label.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE);
    // This strip wipes the edge behind the caption, two pixels beyond the text on both sides, so
    // it must come after the frame and before the label.
    RECT back{text.left - 2, r.top, measure.right + 2, r.top + line};
    fill_solid(hdc, back, GetSysColor(COLOR_BTNFACE));
    draw_label(hdc, label, text, DT_SINGLELINE, enabled);
}

void paint(HWND hwnd) {
    PAINTSTRUCT paint_info;
    HDC hdc = begin_control_paint(hwnd, paint_info);
    RECT r;
    GetClientRect(hwnd, &r);
    const button_state& state = state_of(hwnd);
    DWORD kind = kind_of(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    if (kind == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = UINT(GetDlgCtrlID(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (state.pushed ? UINT(ODS_SELECTED) : 0u) | (state.focused ? UINT(ODS_FOCUS) : 0u) |
                         (enabled ? 0u : UINT(ODS_DISABLED));
        item.hwndItem = hwnd;
        item.hDC = hdc;
        item.rcItem = r;
        // The parent draws during this call, so the item on the stack and the device context stay
        // valid until it returns; EndPaint must come after.
        SendMessage(GetParent(hwnd), WM_DRAWITEM, WPARAM(item.CtlID), LPARAM(&item));
    } else if (kind == BS_GROUPBOX) {
        draw_group(hwnd, hdc, r, enabled);
    } else if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
        draw_push(hwnd, hdc, r, state, kind, enabled);
    } else {
        // Every kind not named above lands here, the three-state ones included, and is drawn as a
        // check box unless it is a radio button.
        draw_check_or_radio(hwnd, hdc, r, state, is_radio(kind), enabled);
    }
    EndPaint(hwnd, &paint_info);
}

}  // namespace

bool has_lent_default_look(HWND button) {
    // The extra pointer is tested before state_of, which would otherwise create a state just for
    // the question.
    return is_push(button) && find_window(button)->extra && state_of(button).lent_default;
}

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The state is a reference and follows what the handlers below change, while kind is the style
    // as it was when the message arrived.
    button_state& state = state_of(hwnd);
    DWORD kind = kind_of(hwnd);
    switch (message) {
        case BM_GETCHECK: return state.check;
        case BM_SETCHECK: {
            // Keeps the check within 0 to 3, clear of the pushed (4) and focus (8) bits that
            // BM_GETSTATE adds.
            state.check = int(wparam) & 3;
            // Only checking moves the tab stop. Unchecking leaves it alone, so clearing the rest
            // of a group does not take it from the checked button.
            if (is_radio(kind) && state.check) take_group_tab_stop(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case BM_GETSTATE: return state.check | (state.pushed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
        case BM_SETSTATE:
            state.pushed = wparam != 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case BM_SETSTYLE:
            // Replaces the low word, which holds the button's own styles, and keeps the WS_ bits
            // in the high word.
            SetWindowLong(hwnd, GWL_STYLE,
                          LONG((DWORD(GetWindowLong(hwnd, GWL_STYLE)) & ~0xFFFFu) | (DWORD(wparam) & 0xFFFF)));
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case BM_CLICK:
            if (kind == BS_GROUPBOX || !IsWindowEnabled(hwnd)) return 0;
            // Takes the path of a real click, focus and capture included. The point 0, 0 is the
            // client area's corner, so the release counts as over the button.
            SendMessage(hwnd, WM_LBUTTONDOWN, 0, 0);
            SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
            return 0;
        case WM_NCHITTEST:
            // A group box is a frame around other controls: the pointer passes through it.
            if (kind == BS_GROUPBOX) return HTTRANSPARENT;
            return DefWindowProc(hwnd, message, wparam, lparam);
        case WM_LBUTTONDBLCLK:
            // Radio and owner-drawn buttons, and those that ask, tell of a double click;
            // any other button takes it as a second click.
            if ((GetWindowLong(hwnd, GWL_STYLE) & BS_NOTIFY) || is_radio(kind) || kind == BS_OWNERDRAW) {
                notify_parent(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            press(hwnd, state);
            return 0;
        case WM_LBUTTONDOWN: press(hwnd, state); return 0;
        case WM_MOUSEMOVE:
            // While the button is held, it looks pressed only with the pointer over it.
            if (GetCapture() == hwnd) set_pushed(hwnd, state, pointer_over(hwnd, lparam));
            return 0;
        case WM_LBUTTONUP: {
            bool held = GetCapture() == hwnd;
            // Has to be worked out before ReleaseCapture, whose WM_CAPTURECHANGED clears pushed
            // and would lose the click. Without the capture, pushed alone decides.
            bool clicked = state.pushed && (!held || pointer_over(hwnd, lparam));
            if (held) ReleaseCapture();
            set_pushed(hwnd, state, false);
            // Comes last, when the pointer is free and the button is up again, since the parent
            // may open a window or destroy the button in answer.
            if (clicked) click(hwnd);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Taking the capture again for the same window does not cancel the press. Losing it to
            // another does, and a later release then makes no click.
            if (HWND(lparam) != hwnd) set_pushed(hwnd, state, false);
            return 0;
        case WM_CHAR:
            // Space clicks at once on the character message, without showing the button pressed.
            if (wparam == WPARAM(VK_SPACE) && kind != BS_GROUPBOX) click(hwnd);
            return 0;
        case WM_GETDLGCODE:
            if (kind == BS_GROUPBOX) return DLGC_STATIC;
            if (is_radio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            // An owner-drawn button answers like a plain push button here, yet is_push rejects it,
            // so it never borrows the default frame.
            if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON;
        case WM_SETFOCUS:
            state.focused = true;
            focus_came(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            if (GetWindowLong(hwnd, GWL_STYLE) & BS_NOTIFY) notify_parent(hwnd, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            // A press cut short by losing the focus must not turn into a click on release.
            state.pushed = false;
            // wparam is the window receiving the focus, or null when there is none.
            focus_went(hwnd, reinterpret_cast<HWND>(wparam));
            InvalidateRect(hwnd, nullptr, TRUE);
            if (GetWindowLong(hwnd, GWL_STYLE) & BS_NOTIFY) notify_parent(hwnd, BN_KILLFOCUS);
            return 0;
        case WM_PAINT: paint(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProc(hwnd, message, wparam, lparam);
    }
}
