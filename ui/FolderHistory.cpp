#include "FolderHistory.h"

#include "settings/ZrProfile.h"

namespace {

const char kSection[] = "ORB600Import";
const DWORD_PTR kCurrentFolderData = 1;

CString UsedFolderName(int i)
{
    CString name;
    name.Format("UsedFolder%d", i);
    return name;
}

} // namespace

CString CFolderHistory::Load(CComboBox& combo)
{
    const CString strLast = ProfileReadString(kSection, "LastFolder");
    m_arrUsedFolders.assign(kSize, CString());
    for (int i = 0; i < kSize; ++i) {
        m_arrUsedFolders[i] = ProfileReadString(kSection, UsedFolderName(i));
        if (m_arrUsedFolders[i].IsEmpty())
            break;
        combo.AddString(m_arrUsedFolders[i]);
    }
    if (!strLast.IsEmpty() && combo.FindStringExact(-1, strLast) == CB_ERR) {
        int nIndex = combo.InsertString(0, strLast);
        combo.SetItemData(nIndex, 0);
    }
    return strLast;
}

void CFolderHistory::Remember(CComboBox& combo, const CString& strFolder)
{
    for (size_t i = 0; i < m_arrUsedFolders.size(); ++i) {
        if (m_arrUsedFolders[i].CompareNoCase(strFolder) == 0) {
            m_arrUsedFolders.erase(m_arrUsedFolders.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_arrUsedFolders.insert(m_arrUsedFolders.begin(), strFolder);
    m_arrUsedFolders.resize(kSize);
    ProfileWriteString(kSection, "LastFolder", strFolder);
    combo.ResetContent();
    for (int i = 0; i < kSize; ++i) {
        ProfileWriteString(kSection, UsedFolderName(i), m_arrUsedFolders[i]);
        if (!m_arrUsedFolders[i].IsEmpty())
            combo.AddString(m_arrUsedFolders[i]);
    }
}

void CFolderHistory::SetCurrentFolderEntry(CComboBox& combo, const CString& strFolder)
{
    if (combo.GetCount() > 0 && combo.GetItemData(0) != 0)
        combo.DeleteString(0);
    if (combo.FindStringExact(-1, strFolder) == CB_ERR) {
        int nIndex = combo.InsertString(0, strFolder);
        combo.SetItemData(nIndex, kCurrentFolderData);
    }
}
