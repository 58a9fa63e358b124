// The MFC-named dialog class and the exchange of values between controls and variables.
#pragma once

#include <stdexcept>

#include "platform/afx_wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}
    // The control with the identifier; a missing control fails the exchange.
    HWND PrepareCtrl(int id);
    [[noreturn]] void Fail();
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// What a failed exchange throws; UpdateData turns it into FALSE.
class data_exchange_failure : public std::runtime_error {
public:
    data_exchange_failure() : std::runtime_error("data exchange failed") {}
};

void DDX_Text(CDataExchange* exchange, int id, CString& value);
void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_Check(CDataExchange* exchange, int id, int& value);
// The index of the checked button of the radio group that begins with the control.
void DDX_Radio(CDataExchange* exchange, int id, int& value);

class CDialog : public CWnd {
public:
    CDialog() = default;
    // Dialog resources do not exist here: a dialog is given its template in memory
    // (InitModalIndirect or CreateIndirect) before it runs.
    explicit CDialog(UINT template_id, CWnd* parent = nullptr) : m_nIDHelp(template_id), m_pParentWnd(parent) {}

    BOOL InitModalIndirect(const void* dialog_template, CWnd* parent = nullptr);
    BOOL CreateIndirect(const void* dialog_template, CWnd* parent = nullptr);
    // Runs the dialog modally; -1 when it cannot be created.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void MapDialogRect(RECT* rect) const;
    DWORD GetDefID() const;
    void SetDefID(UINT id);

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
    BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

    const void* m_lpDialogTemplate = nullptr;
};
