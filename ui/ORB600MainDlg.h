// CORB600MainDlg: the import dialog, the tool's only window. Its code lies in
// three files, one block of this class each; a field that more than one of
// them uses stands in the first.
#pragma once

#include "FolderHistory.h"
#include "FolderPicker.h"
#include "ORB600FileListCtrl.h"
#include "PressButton.h"
#include "ZrResizingDialog.h"
#include "handover/HandOverRecord.h"

#include <memory>
#include <vector>

class CDialogImportReporter;

class CORB600MainDlg : public CZrResizingDialog {
    // --- The dialog, the press and the import (ORB600MainDlg.cpp) ---
public:
    // nHostInstance: which host to import into when several offer a slot,
    // -1 for none; the picker shows "&Browse...".
    CORB600MainDlg(HWND hParentWnd, IFolderPicker& picker, int nHostInstance = -1);

    // The timer whose first tick, once the dialog shows, lists the folder.
    static constexpr UINT_PTR kFirstScanTimer = 1;

    // F5 lists the folder again wherever the focus is in the dialog.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    const CORB600FileListCtrl& GetList() const { return m_listMeas; }
    // The folder field's text as last exchanged with the field.
    const CString& GetFolderFieldText() const { return m_strFolder; }
    // The folder the list shows and its records.
    const CORB600Folder& GetFolder() const { return *m_pFolder; }
    const CFolderHistory& GetHistory() const { return m_history; }

    // What was handed over before, read again with every folder listed and
    // added to as the run goes; the list marks rows by it. Public for the
    // import bench, which empties it so that every press is a first one.
    CORB600HandOvers m_handOvers;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // hButton: the button that was clicked; null for a command posted.
    void OnImportSelected(HWND hButton);
    // The press on the listed folder: its questions, then the run, all under
    // the guard. A close meanwhile ends it, with nothing handed over when it
    // comes during a question, and the dialog closes after it.
    void Press();
    // The questions, then the run; false when none took place.
    bool AskAndImport(const std::shared_ptr<const CORB600Folder>& pFolder,
                      const std::vector<int>& arrTicked);
    // Hands those records of the folder to the host, on a thread of its own
    // while the dialog paints and takes a stop; the raw signals of
    // arrKnownGone were missed before the run began, and nNotListed records
    // left out as no longer listed.
    void ImportRecords(const std::shared_ptr<const CORB600Folder>& pFolder,
                       const std::vector<int>& arrRecords, const std::vector<int>& arrKnownGone,
                       size_t nNotListed);
    // The dialog's own loop while the run lasts, until hRun is signalled.
    void WaitForRun(HANDLE hRun);
    // During a run only the press button (reading "&Stop") and the close
    // take input.
    void EnableForRun(bool bRunning);
    // The run under way ends after the measurement being handed over.
    void StopRun();
    // The hand-over record read again; its problem, the first time, told.
    void LoadHandOvers();
    LRESULT OnChecksChanged(WPARAM wParam);
    LRESULT OnSortChanged(WPARAM wParam, LPARAM lParam);
    // After the controls have moved: the size is kept for the next start.
    void OnResized();
    // Enables the import controls for what is ticked and shows the notice
    // over an empty list.
    void UpdateControls();
    // A control disabled while it has the focus would leave the dialog
    // without one: the focus moves on first, to the list where it can.
    void EnableControl(int nID, BOOL bEnable);
    // What, arriving while a press lasts, would change the folder, the list
    // or its records, or start a second run.
    static bool ChangesTheList(UINT message, WPARAM wParam);

private:
    CORB600FileListCtrl m_listMeas;
    CString m_strFolder; // exchanged with the folder field
    // The folder the list shows and its records, shared with the press aimed
    // at it. Replaced whole by a complete scan, never while a press lasts.
    std::shared_ptr<const CORB600Folder> m_pFolder;
    CFolderHistory m_history;
    CHandOverRecord m_handOverRecord; // m_handOvers is read from it
    CProgressCtrl m_progress;
    int m_bImportRaw = 0; // 0 or 1: hand over raw signals
    // Set while a press lasts, its questions and its run: their message
    // boxes dispatch what is posted to this dialog meanwhile.
    bool m_bPressing = false;
    // Closed during the press: a question ends it, the run stops after the
    // measurement being handed over, and the dialog closes then.
    bool m_bCloseAfterRun = false;
    unsigned m_nListed = 0; // folders listed: a press of Import checks it is the one it saw
    unsigned m_nListedAtPress = 0;
    bool m_bPressPending = false;
    // The run's, while one lasts: a stop goes to it.
    CDialogImportReporter* m_pRunReporter = nullptr;
    DWORD m_dwRunStart = 0; // tick count
    CPressButton m_buttonImport;
    CComboBox m_comboFolder;
    int m_nHostInstance;

    // --- The folder and its scan (ORB600MainDlgFolder.cpp) ---
protected:
    // The folder scanned into a new object; null when another scan or the
    // close ended this one.
    std::unique_ptr<CORB600Folder> ScanFolder(const CString& strFolder);
    // Ends the scan under way, as a new scan does: it stops and shows no
    // more boxes.
    void CancelScan();
    // A folder picked outside the folder field, as Browse and a drop give
    // one: listed unless it is the listed folder already.
    void ChooseFolder(const CString& strChosen);
    // Lists the folder of m_strFolder; a browsed or typed one also becomes
    // the folder field's current-folder entry. A scan that fails leaves the
    // listed folder as it was, the field naming it.
    void ShowFolder(BOOL bCurrentFolderEntry);
    void OnFolderSelChange();
    void OnBrowse();
    void OnFolderKillFocus();
    // Enter lists a folder typed into the folder field, as leaving the field
    // would; it neither closes the dialog nor presses a button.
    void OnOK() override;
    // F5, pressed at dwPressedAt (the key's message time).
    void OnRefresh();
    // After a listing: the F5 presses that waited meanwhile go.
    void DropQueuedRefreshes();
    // A folder, or files and folders, dragged onto the dialog.
    void OnDropFiles(HDROP hDrop);
    void OnTimer(UINT_PTR nIDEvent);

private:
    unsigned m_nScan = 0;    // scans begun and cancelled: a scan that sees another ends
    IFolderPicker& m_picker; // not owned
    // The folder of the scan under way; empty when none is, or it was cancelled.
    CString m_strScanning;
    // When the last folder listed was in the list: keys pressed before then
    // waited in the queue while the scan held the dialog.

    // --- The meter plugged in and pulled out, and the notice (ORB600MainDlgMeter.cpp) ---
protected:
    // A volume plugged in or pulled out (WM_DEVICECHANGE).
    void OnDeviceChange(WPARAM nEvent, LPARAM lParam);
    // The meter's folder on the volumes plugged in since the last look:
    // listed when the dialog lists nothing (or a folder gone), else offered
    // in the notice line. The listed folder's own volume back: it is listed
    // again first.
    void OnVolumesArrived();
    // After a press: the volumes plugged in while it lasted, if any.
    void OnPressEnded();
    // The folder offered, listed: by F6 or a click on the notice.
    void ListOfferedMeter();
    // A notice about a folder listed before goes with the new list; an offer
    // of another folder stays.
    void OnFolderListed();
    // The notice offers the meter's folder found, or says nothing.
    void ShowOffer();
    void SetMeterNotice(const CString& strText);

private:
    // Volumes plugged in and not yet looked at (bit 0 for A:): kept while a
    // press lasts.
    DWORD m_dwArrivedUnits = 0;
    CString m_strOffered; // the meter's folder the notice offers
};
