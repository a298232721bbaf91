#include "ORB600Cells.h"

#include "ZrDateTime.h"

CString RecordCellText(const CORB600Json& record, int nColumn)
{
    switch (nColumn) {
    case 0:
        return record.m_strFileName;
    case 1:
        if (record.m_nStartTime == 0)
            return "N/A";
        return CZrDate(record.m_nStartTime).Format() + " " + CZrTime(record.m_nStartTime).Format();
    case 2:
        return record.m_strSerialNum;
    case 3: {
        CString s;
        s.Format("%d", static_cast<int>(record.m_nFileSize));
        return s;
    }
    case 4:
        return record.m_strMode;
    case 5:
        switch (record.m_rawState) {
        case ORB600RawState::NotStored:
            return "NO";
        case ORB600RawState::Found:
            return "YES";
        case ORB600RawState::Missing:
            return "YES*";
        }
        return CString();
    default:
        return CString();
    }
}
