// The meter shows up as a removable volume holding its measurement folder:
// the volumes WM_DEVICECHANGE tells of, and the meter's folder on one.
#pragma once

#include "framework/AfxWin.h"

// The drive letters (bit 0 for A:) of the volumes that arrived
// (DBT_DEVICEARRIVAL) or went (DBT_DEVICEREMOVECOMPLETE), as nEvent asks;
// 0 for any other device change.
DWORD VolumeUnits(WPARAM nEvent, LPARAM lParam, WPARAM nWanted);

// The drive letter bit of a path on a drive ("E:\..."); 0 for other paths.
DWORD VolumeUnitOf(const CString& strPath);

// The meter's folder on the first of the volumes, in drive-letter order,
// that holds one: its root when measurement files lie there, else the first
// folder one level below that holds some (as the meter's DATA folder); empty
// for none. A volume that does not answer within dwWaitMs, or cannot be
// read, is passed over without a word.
CString FindMeterFolder(DWORD dwUnits, DWORD dwWaitMs);
