// IFolderPicker: how the dialog asks the user for a folder. The application
// hands the dialog one; the dialog does not know how it is shown.
#pragma once

#include "framework/AfxString.h"

#include <windows.h>

class IFolderPicker {
public:
    virtual ~IFolderPicker() = default;

    // Shows the picker owned by hOwnerWnd, preselecting strFolder. TRUE puts
    // the chosen folder, ending with a backslash, into strFolder; FALSE
    // leaves it unchanged.
    virtual BOOL PickFolder(HWND hOwnerWnd, CString& strFolder) = 0;
};
