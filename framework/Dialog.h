// CDialog: a modal dialog from a template of the current resource module,
// with data exchange between its members and its controls.
#pragma once

#include "Wnd.h"

class CDialog;

// One pass of data exchange: reading the controls into the members
// (m_bSaveAndValidate) or writing the members to the controls.
class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {
    }
    // The control, or null with the exchange marked failed.
    HWND PrepareCtrl(int nIDC);
    void Fail() { m_bFailed = TRUE; }

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd; // not owned
    BOOL m_bFailed = FALSE;
};

// Binds a control to its wrapper object (subclassed once, on the first pass).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Reading takes the edit text; writing selects the list item that matches the
// text exactly (letter case aside), or else sets the edit text.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// 0 unticked, 1 ticked, 2 undetermined.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

class CDialog : public CWnd {
public:
    // The dialog is owned by the top-level window of hParentWnd.
    explicit CDialog(UINT nIDTemplate, HWND hParentWnd = nullptr);

    // IDOK, IDCANCEL or the value given to EndDialog; -1 when the template
    // cannot be found or the dialog cannot be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

    // FALSE when a control is missing; the members then hold what was read
    // before it.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

protected:
    // Runs the first data exchange (members to controls).
    virtual BOOL OnInitDialog();
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual void DoDataExchange(CDataExchange*) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate;
    HWND m_hParentWnd;

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The system's dialog loop has no pre-translation of its own: its message
    // filter calls PreTranslateMessage of the window the message is for.
    static LRESULT CALLBACK MsgFilterHook(int nCode, WPARAM wParam, LPARAM lParam);
};
