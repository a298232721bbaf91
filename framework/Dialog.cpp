/*
 * Runs modal dialogs from templates and moves data between their controls and variables. DoModal
 * passes the object through DialogBoxParam to DialogProc, which subclasses the window at
 * WM_INITDIALOG and calls OnInitDialog; later messages arrive in WindowProc. UpdateData hands a
 * CDataExchange to DoDataExchange, and the DDX functions copy in the direction m_bSaveAndValidate
 * gives. A hook shared by a thread's nested dialogs offers messages to PreTranslateMessage before
 * the dialog manager handles them.
 */
#include "Dialog.h"
#include "WinApp.h"

#include <vector>

#include <commctrl.h>

namespace {
// One filter for however many modal dialogs this thread runs inside each other.
thread_local HHOOK t_hMsgFilter = nullptr;
thread_local int t_nModalDepth = 0;
} // namespace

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

    // Only the outermost dialog sets the hook; a second one would filter each message twice. If
    // setting it fails, the dialog still runs, without PreTranslateMessage.
    if (t_nModalDepth++ == 0)
        t_hMsgFilter = ::SetWindowsHookExA(WH_MSGFILTER, &CDialog::MsgFilterHook, nullptr,
                                           ::GetCurrentThreadId());
    // The system disables the owner while the dialog runs, so a child window is exchanged for its
    // top-level window.
    HWND hOwner = m_hParentWnd ? ::GetAncestor(m_hParentWnd, GA_ROOT) : nullptr;
    INT_PTR result =
        ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), hOwner,
                          &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    // The depth is counted down even when no hook was set, which keeps it balanced with the
    // increment above.
    if (--t_nModalDepth == 0 && t_hMsgFilter) {
        ::UnhookWindowsHookEx(t_hMsgFilter);
        t_hMsgFilter = nullptr;
    }
    return result;
}

LRESULT CALLBACK CDialog::MsgFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == MSGF_DIALOGBOX) {
        MSG* pMsg = reinterpret_cast<MSG*>(lParam);
        // The message is often for a control; its root window is the dialog whose object is
        // wanted.
        HWND hRoot = pMsg->hwnd ? ::GetAncestor(pMsg->hwnd, GA_ROOT) : nullptr;
        if (CWnd* pWnd = FromHandlePermanent(hRoot)) {
            try {
                if (pWnd->PreTranslateMessage(pMsg))
                    return 1;
            } catch (const std::exception& e) {
                // An exception must not pass through the system's hook call. It is reported here,
                // and the 1 drops the message.
                AfxReportException(e);
                return 1;
            }
        }
    }
    return ::CallNextHookEx(t_hMsgFilter, nCode, wParam, lParam);
}

BOOL CDialog::OnInitDialog()
{
    // Controls bound by DDX_Control get their windows here, so an override must call this before
    // it uses them.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    // A failure does not end the exchange: the remaining controls are still handled, and the
    // result reports it at the end.
    return !dx.m_bFailed;
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hCtrl = m_pDlgWnd->GetDlgItem(nIDC);
    if (!hCtrl)
        m_bFailed = TRUE;
    return hCtrl;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // UpdateData can run many times, but a control is subclassed only once.
    if (rControl.GetSafeHwnd())
        return;
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (hCtrl && !rControl.SubclassWindow(hCtrl))
        pDX->Fail();
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (!hCtrl)
        return;
    if (pDX->m_bSaveAndValidate) {
        AfxGetWindowText(hCtrl, value);
        return;
    }
    // CB_FINDSTRINGEXACT ignores letter case: an item spelt otherwise would
    // replace the text, so each match is compared once more.
    LRESULT nFirst = CB_ERR;
    // The -1 starts at the top. With matches at 2 and 5 the search gives 2, 5 and 2 again, which
    // equals nFirst and ends the loop.
    for (LRESULT nIndex = -1;;) {
        nIndex = ::SendMessageA(hCtrl, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndex),
                                reinterpret_cast<LPARAM>(value.GetString()));
        if (nIndex == CB_ERR || nIndex == nFirst)
            break; // the search wraps round to its first match
        if (nFirst == CB_ERR)
            nFirst = nIndex;
        LRESULT nLength = ::SendMessageA(hCtrl, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0);
        // Comparing lengths first saves fetching the text, and a CB_ERR of -1 can never match.
        if (nLength == value.GetLength()) {
            std::vector<char> buf(static_cast<size_t>(nLength) + 1);
            ::SendMessageA(hCtrl, CB_GETLBTEXT, static_cast<WPARAM>(nIndex),
                           reinterpret_cast<LPARAM>(buf.data()));
            if (value == buf.data()) {
                ::SendMessageA(hCtrl, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
                return;
            }
        }
    }
    ::SetWindowTextA(hCtrl, value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (!hCtrl)
        return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hCtrl, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // The Enter and Esc keys also arrive as IDOK and IDCANCEL with this code, even in a dialog
        // without such buttons.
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
        return FALSE; // the subclassed procedure has seen the message already

    CDialog* pDlg = reinterpret_cast<CDialog*>(lParam);
    // From here on the window's messages reach the object; lParam carries its address only in
    // WM_INITDIALOG.
    if (!pDlg->SubclassWindow(hWnd))
        return TRUE;
    try {
        return pDlg->OnInitDialog();
    } catch (const std::exception& e) {
        // The exception is stopped before it reaches the system's dialog code. The result -1 is
        // also what DialogBoxParam returns when it cannot create a dialog.
        AfxReportException(e);
        pDlg->EndDialog(-1);
        return TRUE;
    }
}
