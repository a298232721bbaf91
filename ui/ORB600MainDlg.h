// CORB600MainDlg: the import dialog, the tool's only window.
#pragma once

#include "framework/AfxWin.h"

class CORB600MainDlg : public CDialog {
public:
    explicit CORB600MainDlg(HWND hParentWnd);

protected:
    // Enter neither closes the dialog nor presses a button.
    void OnOK() override {}
};
