// CORB600MainDlg: the import dialog, the tool's only window.
#pragma once

#include "FolderPicker.h"
#include "ORB600FileListCtrl.h"
#include "ZrResizingDialog.h"

#include <vector>

class CORB600MainDlg : public CZrResizingDialog {
public:
    // nHostInstance: which host to import into when several offer a slot,
    // -1 for none; the picker shows "&Browse...".
    CORB600MainDlg(HWND hParentWnd, IFolderPicker& picker, int nHostInstance = -1);

    // The timer whose first tick, once the dialog shows, lists the folder.
    static constexpr UINT_PTR kFirstScanTimer = 1;

    CORB600FileListCtrl m_listMeas;
    CString m_strFolder;                   // exchanged with the folder field
    std::vector<CString> m_arrUsedFolders; // most recent first; 10 entries, empty where unused
    CProgressCtrl m_progress;
    int m_bImportRaw = 0; // 0 or 1: hand over raw signals

    // F5 lists the folder again wherever the focus is in the dialog.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter neither closes the dialog nor presses a button.
    void OnOK() override {}
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnImportSelected();
    void OnFolderSelChange();
    void OnBrowse();
    void OnFolderKillFocus();
    void OnRefresh();
    // A folder, or files and folders, dragged onto the dialog.
    void OnDropFiles(HDROP hDrop);
    LRESULT OnChecksChanged(WPARAM wParam);
    void OnTimer(UINT_PTR nIDEvent);
    // After the controls have moved: the size is kept for the next start.
    void OnResized();

    void ScanFolder();
    // A folder picked outside the folder field, as Browse and a drop give
    // one: listed unless it is the current folder already.
    void ChooseFolder(const CString& strChosen);
    // Lists the folder of m_strFolder; a browsed or typed one also becomes
    // the folder field's current-folder entry.
    void ShowFolder(BOOL bCurrentFolderEntry);
    // Enables the import controls for what is ticked and shows the notice
    // over an empty list.
    void UpdateControls();
    // The one combo entry (item data 1) that stands for a browsed or typed
    // folder outside the history.
    void UpdateCurrentFolderEntry();
    // What, arriving while the import run lasts, would change the folder,
    // the list or its records, or start a second run.
    static bool ChangesTheList(UINT message, WPARAM wParam);

private:
    // The last folder and the history of used ones, from the profile into
    // the folder field.
    void LoadFolderHistory();
    // The size of the last session, never smaller than the template's.
    void RestoreStoredSize();

    // The run holds pointers into the list's records, and its message boxes
    // dispatch what is posted to this dialog meanwhile.
    bool m_bImporting = false;
    CComboBox m_comboFolder;
    IFolderPicker& m_picker; // not owned
    int m_nHostInstance;
};
