#include "ORB600MainDlg.h"

#include "res/resource.h"

CORB600MainDlg::CORB600MainDlg(HWND hParentWnd) : CDialog(IDD_ORB600_DIALOG, hParentWnd)
{
}
