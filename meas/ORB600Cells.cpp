/*
 * Turns a measurement record into the text of one list cell. The overload that takes a column
 * number checks its range and passes on to the one that takes the enum, which picks the field and
 * leaves the raw state's wording to RawStateText.
 */
#include "ORB600Cells.h"

#include "ZrDateTime.h"

CString RawStateText(ORB600RawState state)
{
    switch (state) {
    case ORB600RawState::NotStored:
        return "NO";
    case ORB600RawState::Found:
        return "YES";
    case ORB600RawState::Missing:
        return "YES*";
    }
    return CString();
}

CString RecordCellText(const CORB600Json& record, ORB600Column column, ORB600TimeText timeText)
{
    switch (column) {
    case ORB600Column::Name:
        return record.m_strFileName;
    case ORB600Column::StartTime:
        // Fill leaves 0 when the header holds no usable integer, so 0 is shown as absent, not as a
        // date.
        if (record.m_nStartTime == 0)
            return "N/A";
        return timeText == ORB600TimeText::Iso ? FormatIsoDateTime(record.m_nStartTime)
                                               : FormatDateTime(record.m_nStartTime);
    case ORB600Column::SerialNum:
        return record.m_strSerialNum;
    case ORB600Column::FileSize: {
        CString s;
        s.Format("%d", static_cast<int>(record.m_nFileSize));
        return s;
    }
    case ORB600Column::Mode:
        return record.m_strMode;
    case ORB600Column::RawState:
        return RawStateText(record.m_rawState);
    case ORB600Column::Count:
        break;
    }
    return CString();
}

CString RecordCellText(const CORB600Json& record, int nColumn, ORB600TimeText timeText)
{
    // The enum's Count is refused too: 0 to 5 are columns, 6 gives empty text.
    if (nColumn < 0 || nColumn >= kORB600ColumnCount)
        return CString();
    return RecordCellText(record, static_cast<ORB600Column>(nColumn), timeText);
}
