// CFolderHistory: the folder field's list. The folders used last, most
// recent first, kept in the profile ("LastFolder" and "UsedFolder0" to
// "UsedFolder9" in section "ORB600Import"), and one entry for a folder
// browsed or typed outside them.
#pragma once

#include "framework/AfxWin.h"

#include <vector>

class CFolderHistory {
public:
    static constexpr int kSize = 10;

    // The history and the last folder from the profile into the combo box's
    // list; returns the last folder.
    CString Load(CComboBox& combo);
    // The folder goes to the front, once, whatever its letter case; the
    // profile and the combo box's list are written anew.
    void Remember(CComboBox& combo, const CString& strFolder);
    // The one entry (item data 1) that stands for a browsed or typed folder
    // outside the history.
    static void SetCurrentFolderEntry(CComboBox& combo, const CString& strFolder);

    // kSize entries, empty where unused.
    const std::vector<CString>& GetUsedFolders() const { return m_arrUsedFolders; }

private:
    std::vector<CString> m_arrUsedFolders = std::vector<CString>(kSize);
};
