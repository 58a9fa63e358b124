#include "platform/modal_loop.h"

#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/input_script.h"
#include "platform/window_internal.h"

namespace {

bool (*abandon_check)() = nullptr;

// What the user does when nobody scripted anything: a message box takes its default
// button, any other window is closed with its close box; a window that refuses to close
// ends with IDCANCEL.
void act_for_absent_user(HWND dialog, int& idle_rounds) {
    ++idle_rounds;
    if (idle_rounds == 1) {
        int answer = get_dialog_idle_answer(dialog);
        if (answer)
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(answer, 0), LPARAM(GetDlgItem(dialog, answer)));
        else
            SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE);
    } else {
        EndDialog(dialog, IDCANCEL);
    }
}

// The dialog whose keyboard a message goes through: the outermost dialog of the chain of
// windows it is in (a dialog shown inside a host window still has its keyboard).
HWND keyboard_dialog_of(HWND hwnd) {
    HWND dialog = nullptr;
    for (HWND h = hwnd; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        if (is_dialog_window(h)) dialog = h;
    return dialog;
}

}  // namespace

void set_modal_abandon_check(bool (*check)()) { abandon_check = check; }

bool deliver_next_message() {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        PostQuitMessage(int(msg.wParam));
        return false;
    }
    HWND dialog = msg.hwnd ? keyboard_dialog_of(msg.hwnd) : nullptr;
    if (dialog && IsDialogMessage(dialog, &msg)) return true;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

void pump_messages() {
    while (deliver_next_message() || run_next_input_step(nullptr)) {
    }
    if (display_driver* display = current_display()) display->flush();
}

INT_PTR run_modal_dialog(HWND dialog, HWND owner) {
    HWND owner_root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    bool disabled_owner = owner_root && IsWindowEnabled(owner_root);
    struct restore_on_exit {
        HWND dialog;
        HWND owner;
        bool enable;
        ~restore_on_exit() {
            if (enable && IsWindow(owner)) EnableWindow(owner, TRUE);
            if (IsWindow(owner)) SetActiveWindow(owner);
            if (IsWindow(dialog)) DestroyWindow(dialog);
            // The focus went with the dialog: the keys go again where they went before.
            if (IsWindow(owner)) give_back_focus(owner);
        }
    } restore{dialog, owner_root, disabled_owner};
    if (disabled_owner) EnableWindow(owner_root, FALSE);
    ShowWindow(dialog, SW_SHOW);
    HWND focus = GetFocus();
    if (!focus || GetAncestor(focus, GA_ROOT) != dialog)
        if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE)) SetFocus(first);

    CString title = get_window_text(dialog);
    int idle_rounds = 0;
    INT_PTR result = 0;
    while (IsWindow(dialog) && !dialog_has_ended(dialog, &result)) {
        if (abandon_check && abandon_check()) {
            EndDialog(dialog, IDCANCEL);
            continue;
        }
        if (deliver_next_message() || run_next_input_step(dialog)) {
            idle_rounds = 0;
            continue;
        }
        // With a display the person answers: wait for them (or the next timer).
        if (display_driver* display = current_display()) {
            display->flush();
            if (display->wait_and_dispatch(milliseconds_to_next_timer())) continue;
        }
        act_for_absent_user(dialog, idle_rounds);
    }
    if (IsWindow(dialog)) dialog_has_ended(dialog, &result);
    record_shown_window("dialog", title, "", 0, result);
    return result;
}
