// The import dialog and the meter, a removable volume: plugged in, its folder
// is listed when the dialog lists nothing, else offered in the notice line;
// the listed folder's volume pulled out is said there, and when it comes back
// that folder is listed again. Never during a press
// (its questions and its run): a volume that arrives then is looked at when
// the press has ended.
#include "ORB600MainDlg.h"

#include "MeterVolumes.h"
#include "res/resource.h"

#include <dbt.h>

namespace {

// A volume slow to answer is passed over: the dialog does not wait longer.
const DWORD kVolumeWaitMs = 2000;

} // namespace

void CORB600MainDlg::OnDeviceChange(WPARAM nEvent, LPARAM lParam)
{
    if (const DWORD dwArrived = VolumeUnits(nEvent, lParam, DBT_DEVICEARRIVAL)) {
        m_dwArrivedUnits |= dwArrived;
        if (!m_bPressing)
            OnVolumesArrived();
        return;
    }
    const DWORD dwGone = VolumeUnits(nEvent, lParam, DBT_DEVICEREMOVECOMPLETE);
    m_dwArrivedUnits &= ~dwGone;
    if (VolumeUnitOf(m_strOffered) & dwGone) {
        m_strOffered.Empty();
        SetMeterNotice(CString());
    }
    if (VolumeUnitOf(m_pFolder->GetPath()) & dwGone) {
        CString strText;
        AfxFormatString1(strText, IDS_METER_REMOVED, m_pFolder->GetPath().Left(2));
        SetMeterNotice(strText);
    }
}

void CORB600MainDlg::OnVolumesArrived()
{
    const DWORD dwUnits = m_dwArrivedUnits;
    m_dwArrivedUnits = 0;
    if (VolumeUnitOf(m_pFolder->GetPath()) & dwUnits) {
        // The listed folder's drive is back, and that it went no longer
        // holds; its files may have changed meanwhile: listed again.
        ShowOffer();
        m_strFolder = m_pFolder->GetPath();
        UpdateData(FALSE);
        ShowFolder(FALSE);
    }
    const CString strFolder = FindMeterFolder(dwUnits, kVolumeWaitMs);
    if (strFolder.IsEmpty() || m_pFolder->IsFolder(strFolder))
        return;
    const bool bListsNothing =
        m_pFolder->GetRecordCount() == 0 ||
        ::GetFileAttributesA(m_pFolder->GetPath()) == INVALID_FILE_ATTRIBUTES;
    if (bListsNothing) {
        m_strOffered.Empty();
        ChooseFolder(strFolder);
        return;
    }
    m_strOffered = strFolder;
    ShowOffer();
}

void CORB600MainDlg::OnPressEnded()
{
    if (m_dwArrivedUnits)
        OnVolumesArrived();
}

void CORB600MainDlg::ListOfferedMeter()
{
    if (m_strOffered.IsEmpty())
        return;
    const CString strFolder = m_strOffered;
    ChooseFolder(strFolder);
}

void CORB600MainDlg::OnFolderListed()
{
    if (!m_strOffered.IsEmpty() && !m_pFolder->IsFolder(m_strOffered))
        return;
    m_strOffered.Empty();
    SetMeterNotice(CString());
}

void CORB600MainDlg::ShowOffer()
{
    CString strText;
    if (!m_strOffered.IsEmpty())
        AfxFormatString1(strText, IDS_METER_FOUND, m_strOffered);
    SetMeterNotice(strText);
}

void CORB600MainDlg::SetMeterNotice(const CString& strText)
{
    ::SetDlgItemTextA(m_hWnd, IDC_METER_NOTICE, strText);
}
