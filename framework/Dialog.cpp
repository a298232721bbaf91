#include "Dialog.h"
#include "WinApp.h"

#include <commctrl.h>

CDialog::CDialog(UINT nIDTemplate, HWND hParentWnd)
    : m_nIDTemplate(nIDTemplate), m_hParentWnd(hParentWnd)
{
}

INT_PTR CDialog::DoModal()
{
    // Templates may hold list views and progress bars.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                 ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);

    HWND hOwner = m_hParentWnd ? ::GetAncestor(m_hParentWnd, GA_ROOT) : nullptr;
    return ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), hOwner,
                             &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            if (LOWORD(wParam) == IDOK) {
                OnOK();
                return 0;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                OnCancel();
                return 0;
            }
        }
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;  // the subclassed procedure has seen the message already

    CDialog* pDlg = reinterpret_cast<CDialog*>(lParam);
    if (!pDlg->SubclassWindow(hWnd))
        return TRUE;
    try {
        return pDlg->OnInitDialog();
    } catch (const std::exception& e) {
        AfxReportException(e);
        pDlg->EndDialog(-1);
        return TRUE;
    }
}
