/*
 * Shows a small window with a message, a status line and a progress bar while the caller keeps
 * working. The constructor does all the setup, set_progress then moves the bar and the status, and
 * the destructor closes the window. Since nothing here runs a message loop, each change is painted
 * at once with UpdateWindow.
 */
#include "core/sleep_dialog.h"

#include "bridge/skp_dll_app.h"
#include "core/trace.h"
#include "platform/controls.h"
#include "platform/dialog.h"

namespace {

constexpr DWORD progress_smooth = 0x01;

std::vector<BYTE> sleep_dialog_template(const char* title) {
    dialog_template t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 186, 84, title, 8, "MS Sans Serif");
    t.add_item(WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 7, 7, 172, 35, IDC_SLEEP_MESSAGE, "Static", "");
    t.add_item(WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 7, 48, 172, 11, IDC_SLEEP_STATUS, "Static", "Please Wait...");
    // Left invisible: it only marks the bar's place, which dialog creation converts from dialog
    // units to pixels.
    t.add_item(WS_CHILD, 0, 7, 67, 172, 9, IDC_SLEEP_PROGRESS, "Static", "");
    const BYTE* bytes = static_cast<const BYTE*>(t.data());
    return std::vector<BYTE>(bytes, bytes + t.size());
}

}  // namespace

cl_sleep_dialog::cl_sleep_dialog(const char* title, const char* message_, CWnd* parent)
    : CDialog(IDD_SLEEP_DIALOG, parent), template_bytes_(sleep_dialog_template(title)) {
    CWnd* owner = parent ? parent : get_skp_dll_app().get_sketchup_window();
    if (!CreateIndirect(template_bytes_.data(), owner)) {
        TRACE(TRACE_DEBUG_ERROR, "Cannot create sleep dialog");
        return;
    }
    SetWindowText(title);
    status.Empty();
    message.Empty();
    UpdateData(FALSE);
    ShowWindow(SW_SHOW);

    // The progress bar takes the place of the template's placeholder.
    HWND placeholder = ::GetDlgItem(m_hWnd, IDC_SLEEP_PROGRESS);
    // The rectangle comes in screen coordinates and must be mapped to the dialog's own. The
    // placeholder is destroyed first because the bar takes over its identifier.
    RECT area{};
    ::GetWindowRect(placeholder, &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    ::DestroyWindow(placeholder);
    progress.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | progress_smooth, area, this, IDC_SLEEP_PROGRESS);
    progress.SetRange(0, 100);
    progress.SetPos(2);

    message = message_;
    UpdateData(FALSE);
    UpdateWindow();
}

cl_sleep_dialog::~cl_sleep_dialog() {
    if (m_hWnd) DestroyWindow();
}

void cl_sleep_dialog::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, IDC_SLEEP_MESSAGE, message);
    DDX_Text(exchange, IDC_SLEEP_STATUS, status);
}

void cl_sleep_dialog::set_progress(int position, const char* status_) {
    status = status_;
    // If creation failed there are no controls to update, so only the status text is kept.
    if (!m_hWnd) return;
    progress.SetPos(position);
    UpdateData(FALSE);
    UpdateWindow();
}
