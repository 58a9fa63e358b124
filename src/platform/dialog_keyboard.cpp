// The dialog keyboard as a person uses it: Tab and Shift+Tab through the tab stops (into
// child dialogs that are control parents), arrows within a group, Enter and Escape, and
// mnemonics: Alt with a control's underlined letter, or the letter alone while the focus
// is on a control that takes no characters.
#include <glib.h>

#include <algorithm>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/utf8_text.h"
#include "platform/window_internal.h"

namespace {

DWORD style_of(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }

// Whether a control takes part in the dialog keyboard (its own flags: the dialog itself
// may not be shown yet).
bool shown_and_enabled(HWND hwnd) { return (style_of(hwnd) & WS_VISIBLE) && !(style_of(hwnd) & WS_DISABLED); }

bool is_control_parent(HWND hwnd) {
    return (style_of(hwnd) & WS_CHILD) && (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
}

// The shown and enabled controls of a dialog in order, the controls of a child control
// parent standing in its place.
void collect_controls(HWND parent, std::vector<HWND>& out) {
    window_record* record = find_window(parent);
    if (!record) return;
    for (HWND child : record->children) {
        if (!shown_and_enabled(child)) continue;
        if (is_control_parent(child))
            collect_controls(child, out);
        else
            out.push_back(child);
    }
}

std::vector<HWND> controls_of(HWND dialog) {
    std::vector<HWND> controls;
    collect_controls(dialog, controls);
    return controls;
}

bool is_class(HWND hwnd, const char* name) { return get_class_name(hwnd).CompareNoCase(name) == 0; }

bool is_push_button(HWND hwnd) {
    DWORD kind = style_of(hwnd) & BS_TYPEMASK;
    return is_class(hwnd, "Button") && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

void focus_control(HWND dialog, HWND control) { SendMessage(dialog, WM_NEXTDLGCTL, WPARAM(control), 1); }

// What a click on a button sends, to the dialog the button is in.
void press_button(HWND button) { press_dialog_button(GetParent(button), GetDlgCtrlID(button)); }

// The mnemonic of a control's text: the character after a single '&' ("&&" is an
// ampersand), in lower case; 0 without one.
gunichar mnemonic_of(const CString& text) {
    for (int at = 0; at + 1 < text.GetLength(); ++at) {
        if (text[at] != '&') continue;
        if (text[at + 1] != '&') return g_unichar_tolower(gunichar(utf8_character_at(text, at + 1)));
        ++at;
    }
    return 0;
}

// Controls that show a mnemonic: buttons of every kind and statics that keep prefixes.
bool has_mnemonic(HWND hwnd, gunichar wanted) {
    if (is_class(hwnd, "Static") && (style_of(hwnd) & SS_NOPREFIX)) return false;
    if (!is_class(hwnd, "Button") && !is_class(hwnd, "Static")) return false;
    return mnemonic_of(get_window_text(hwnd)) == wanted;
}

bool is_label(HWND hwnd) {
    return is_class(hwnd, "Static") || (is_class(hwnd, "Button") && (style_of(hwnd) & BS_TYPEMASK) == BS_GROUPBOX);
}

// A label's mnemonic reaches the control after it.
HWND labelled_control(const std::vector<HWND>& controls, size_t label) {
    for (size_t i = label + 1; i < controls.size(); ++i)
        if (!is_label(controls[i])) return controls[i];
    return nullptr;
}

// Acts on the mnemonic: a label gives the focus to its control, a button is clicked;
// while several controls share the letter, each press only moves the focus to the next.
bool use_mnemonic(HWND dialog, unsigned int code_point) {
    gunichar wanted = g_unichar_tolower(gunichar(code_point));
    if (!wanted) return false;
    std::vector<HWND> controls = controls_of(dialog);
    auto focus = std::find(controls.begin(), controls.end(), GetFocus());
    size_t start = focus == controls.end() ? controls.size() - 1 : size_t(focus - controls.begin());
    std::vector<size_t> matches;
    for (size_t step = 1; step <= controls.size(); ++step) {
        size_t i = (start + step) % controls.size();
        if (has_mnemonic(controls[i], wanted)) matches.push_back(i);
    }
    if (matches.empty()) return false;
    HWND chosen = controls[matches.front()];
    if (is_label(chosen)) {
        if (HWND target = labelled_control(controls, matches.front())) focus_control(dialog, target);
        return true;
    }
    if (matches.size() > 1) {
        focus_control(dialog, chosen);
        return true;
    }
    if (!is_push_button(chosen)) focus_control(dialog, chosen);
    SendMessage(chosen, BM_CLICK);
    return true;
}

// Enter: the focused push button, else the dialog's default button.
void press_enter(HWND dialog, HWND focus, LRESULT code) {
    if (focus != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        if (IsWindowEnabled(focus)) press_button(focus);
        return;
    }
    press_dialog_button(dialog, int(LOWORD(uintptr_t(SendMessage(dialog, DM_GETDEFID)))));
}

void move_in_group(HWND dialog, HWND focus, bool back) {
    HWND next = GetNextDlgGroupItem(dialog, focus, back);
    if (!next || next == focus) return;
    focus_control(dialog, next);
    if (SendMessage(next, WM_GETDLGCODE) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK);
}

// A key the dialog takes for itself; false leaves it to the control.
bool dialog_key(HWND dialog, const MSG& msg) {
    LRESULT code = SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam, LPARAM(&msg));
    if (code & DLGC_WANTMESSAGE) return false;
    switch (int(msg.wParam)) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
            return true;
        case VK_RETURN: press_enter(dialog, msg.hwnd, code); return true;
        case VK_ESCAPE: press_dialog_button(dialog, IDCANCEL); return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) return false;
            move_in_group(dialog, msg.hwnd, msg.wParam == WPARAM(VK_LEFT) || msg.wParam == WPARAM(VK_UP));
            return true;
        default: return false;
    }
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    switch (msg->message) {
        case WM_KEYDOWN:
            if (dialog_key(dialog, *msg)) return TRUE;
            break;
        case WM_SYSCHAR:
            if (use_mnemonic(dialog, unsigned(msg->wParam))) return TRUE;
            break;
        case WM_CHAR:
            if (!(SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, LPARAM(msg)) &
                  (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) &&
                use_mnemonic(dialog, unsigned(msg->wParam)))
                return TRUE;
            break;
        default: break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls = controls_of(dialog);
    if (controls.empty()) return nullptr;
    auto at = std::find(controls.begin(), controls.end(), control);
    size_t count = controls.size();
    size_t start = at == controls.end() ? (previous ? 0 : count - 1) : size_t(at - controls.begin());
    for (size_t step = 1; step <= count; ++step) {
        size_t i = previous ? (start + count - step) % count : (start + step) % count;
        if (style_of(controls[i]) & WS_TABSTOP) return controls[i];
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    window_record* record = control ? find_window(GetParent(control)) : nullptr;
    if (!record || !IsChild(dialog, control)) return nullptr;
    const std::vector<HWND>& children = record->children;
    auto at = std::find(children.begin(), children.end(), control);
    if (at == children.end()) return nullptr;
    size_t self = size_t(at - children.begin());
    size_t first = self;
    while (first > 0 && !(style_of(children[first]) & WS_GROUP)) --first;
    size_t last = self;
    while (last + 1 < children.size() && !(style_of(children[last + 1]) & WS_GROUP)) ++last;
    size_t span = last - first + 1;
    for (size_t step = 1; step < span; ++step) {
        size_t offset = previous ? (self - first + span - step) % span : (self - first + step) % span;
        HWND candidate = children[first + offset];
        if (shown_and_enabled(candidate)) return candidate;
    }
    return control;
}
