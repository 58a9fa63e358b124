/*
 * Runs dialogs from templates in memory and moves values between their controls and variables.
 * CreateIndirect and DoModal attach the object to the window during its creation, so WM_INITDIALOG
 * arrives in WindowProc and OnInitDialog fills the controls. Later the OK command reaches OnOK
 * through OnCommand; it reads the controls back and closes the dialog if that succeeds. The DDX
 * functions work in both directions, chosen by m_bSaveAndValidate, and leave a failed exchange by
 * an exception.
 */
#include "platform/afx_dialog.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window_internal.h"

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control) Fail();
    return control;
}

void CDataExchange::Fail() { throw data_exchange_failure(); }

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        value = get_window_text(control);
    else
        SetWindowText(control, value);
}

void DDX_Text(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        CString text = get_window_text(control);
        char* end = nullptr;
        long parsed = strtol(text.Trim(), &end, 10);
        // Rejects empty input and anything left after the number: " 12 " is trimmed and gives 12,
        // while "12a" stops at the a and fails. Failing before the assignment keeps the old value.
        if (text.IsEmpty() || (end && *end)) exchange->Fail();
        value = int(parsed);
    } else {
        SetWindowText(control, format_text("%d", value));
    }
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate)
        value = int(SendMessage(control, BM_GETCHECK));
    else
        SendMessage(control, BM_SETCHECK, WPARAM(value));
}

// Walks the siblings from the first button until another control with WS_GROUP begins the next
// group. When saving, -1 remains if no button is checked; when loading, -1 matches no index and so
// clears them all.
void DDX_Radio(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND button = control; button; button = GetWindow(button, GW_HWNDNEXT)) {
        if (button != control && (GetWindowLong(button, GWL_STYLE) & WS_GROUP)) break;
        // Controls that are not radio buttons are passed over without using up an index, so a
        // label between two buttons does not shift the numbering.
        if (!(SendMessage(button, WM_GETDLGCODE) & DLGC_RADIOBUTTON)) continue;
        if (exchange->m_bSaveAndValidate) {
            if (SendMessage(button, BM_GETCHECK)) value = index;
        } else {
            SendMessage(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++index;
    }
}

BOOL CDialog::InitModalIndirect(const void* dialog_template, CWnd* parent) {
    m_lpDialogTemplate = dialog_template;
    // A null parent keeps the one given to the constructor.
    if (parent) m_pParentWnd = parent;
    return dialog_template != nullptr;
}

BOOL CDialog::CreateIndirect(const void* dialog_template, CWnd* parent) {
    if (parent) m_pParentWnd = parent;
    // The hook has to be in place before the window is made: WM_INITDIALOG is sent during
    // creation, and attaching to the returned handle would miss it.
    set_window_creation_hook([this](HWND hwnd) { SubclassWindow(hwnd); });
    HWND hwnd =
        CreateDialogIndirectParam(nullptr, dialog_template, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, nullptr, 0);
    set_window_creation_hook(nullptr);
    return hwnd != nullptr;
}

INT_PTR CDialog::DoModal() {
    if (!m_lpDialogTemplate) return -1;
    HWND owner = nullptr;
    CWnd::GetSafeOwner(m_pParentWnd, &owner);
    set_window_creation_hook([this](HWND hwnd) { SubclassWindow(hwnd); });
    INT_PTR result = DialogBoxIndirectParam(nullptr, m_lpDialogTemplate, owner, nullptr, 0);
    set_window_creation_hook(nullptr);
    return result;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // If a value cannot be read, the dialog stays open for the user to correct it.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* control) {
    // With LPARAM 1 the message takes WPARAM as the control's handle; with 0, as in the two
    // methods above, it is the direction, 0 forward and 1 back.
    if (control) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, WPARAM(control->m_hWnd), 1);
}

void CDialog::MapDialogRect(RECT* rect) const { ::MapDialogRect(m_hWnd, rect); }

DWORD CDialog::GetDefID() const { return DWORD(::SendMessage(m_hWnd, DM_GETDEFID)); }

void CDialog::SetDefID(UINT id) { ::SendMessage(m_hWnd, DM_SETDEFID, id); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) return OnInitDialog();
    return CWnd::WindowProc(message, wparam, lparam);
}

BOOL CDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
    // The base class goes first, so a command it reports as handled never reaches OnOK or
    // OnCancel.
    if (CWnd::OnCommand(wparam, lparam)) return TRUE;
    // BN_CLICKED is 0, so the IDOK and IDCANCEL commands that the dialog manager sends for Enter
    // and Escape pass this test too.
    if (HIWORD(wparam) != BN_CLICKED) return FALSE;
    if (LOWORD(wparam) == IDOK) {
        OnOK();
        return TRUE;
    }
    if (LOWORD(wparam) == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}
