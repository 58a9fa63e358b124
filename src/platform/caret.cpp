// The caret: its owner, place, size, hiding count and blink (caret.h).
#include "platform/caret.h"

namespace {

// The timer the caret blinks on, on its owner window.
const UINT_PTR blink_timer = 0xCA7E;
const UINT blink_ms = 530;

// The hidden field counts hides not yet undone, and the caret shows only at 0. A record without a
// caret therefore starts at 1.
struct caret_state {
    HWND owner = nullptr;
    RECT rect{};
    int hidden = 1;
    bool lit = true;
};

caret_state& caret() {
    static caret_state state;
    return state;
}

// The IsWindow test covers an owner that was destroyed without a DestroyCaret call.
bool owned_by(HWND hwnd) { return hwnd && caret().owner == hwnd && IsWindow(hwnd); }

void invalidate_caret() {
    if (IsWindow(caret().owner)) InvalidateRect(caret().owner, &caret().rect, FALSE);
}

void blink(HWND hwnd, UINT, UINT_PTR, DWORD) {
    // A tick that reaches a window no longer owning the caret stops that window's timer.
    if (!owned_by(hwnd)) {
        KillTimer(hwnd, blink_timer);
        return;
    }
    caret().lit = !caret().lit;
    invalidate_caret();
}

// Starts the blink over in its shown half.
void restart_blink() {
    caret().lit = true;
    if (IsWindow(caret().owner)) SetTimer(caret().owner, blink_timer, blink_ms, blink);
}

}  // namespace

BOOL CreateCaret(HWND hwnd, void*, int width, int height) {
    if (!IsWindow(hwnd)) return FALSE;
    // This must come before the new record is stored, since it needs the old owner to stop its
    // timer and repaint its window.
    DestroyCaret();
    caret() = caret_state{hwnd, RECT{0, 0, width > 0 ? width : 1, height}, 1, true};
    return TRUE;
}

BOOL DestroyCaret() {
    caret_state& state = caret();
    if (!state.owner) return FALSE;
    if (IsWindow(state.owner)) {
        if (state.hidden == 0) invalidate_caret();
        KillTimer(state.owner, blink_timer);
    }
    state = caret_state{};
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    caret_state& state = caret();
    if (!state.owner) return FALSE;
    if (state.rect.left == x && state.rect.top == y) return TRUE;
    // The old rectangle is invalidated before it changes, so the caret is erased there; the new
    // place is invalidated below only if the caret is shown.
    invalidate_caret();
    int width = state.rect.right - state.rect.left, height = state.rect.bottom - state.rect.top;
    state.rect = RECT{x, y, x + width, y + height};
    if (state.hidden == 0) {
        restart_blink();
        invalidate_caret();
    }
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    if (!caret().owner || !point) return FALSE;
    *point = POINT{caret().rect.left, caret().rect.top};
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    caret_state& state = caret();
    // A null window stands for the current owner. Refusing at 0 keeps the count from going
    // negative, so surplus shows cannot cancel a later hide.
    if (!owned_by(hwnd ? hwnd : state.owner) || state.hidden == 0) return FALSE;
    if (--state.hidden == 0) {
        restart_blink();
        invalidate_caret();
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    caret_state& state = caret();
    if (!owned_by(hwnd ? hwnd : state.owner)) return FALSE;
    // Only the first of several nested hides stops the timer and repaints; the others just raise
    // the count.
    if (state.hidden++ == 0) {
        KillTimer(state.owner, blink_timer);
        invalidate_caret();
    }
    return TRUE;
}

UINT GetCaretBlinkTime() { return blink_ms; }

bool caret_drawn_in(HWND hwnd, RECT* rect) {
    const caret_state& state = caret();
    if (!owned_by(hwnd) || state.hidden != 0 || !state.lit) return false;
    if (rect) *rect = state.rect;
    return true;
}
