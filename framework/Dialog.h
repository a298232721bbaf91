// CDialog: a modal dialog from a template of the current resource module.
#pragma once

#include "Wnd.h"

class CDialog : public CWnd {
public:
    // The dialog is owned by the top-level window of hParentWnd.
    explicit CDialog(UINT nIDTemplate, HWND hParentWnd = nullptr);

    // IDOK, IDCANCEL or the value given to EndDialog; -1 when the template
    // cannot be found or the dialog cannot be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate;
    HWND m_hParentWnd;

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
