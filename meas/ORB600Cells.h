// Cell texts of a measurement record as the measurement list shows them.
#pragma once

#include "ORB600Json.h"

// The list's columns, left to right.
enum class ORB600Column {
    Name,
    StartTime,
    SerialNum,
    FileSize,
    Mode,
    RawState,
    Count, // stays last: no column, their number
};
constexpr int kORB600ColumnCount = static_cast<int>(ORB600Column::Count);

// How a cell shows a time value: in the user's formats (the dialog), or in
// one form on every platform for text that scripts read (the inspector).
enum class ORB600TimeText {
    User,
    Iso,
};

// The Raw column's text for a raw state.
CString RawStateText(ORB600RawState state);

CString RecordCellText(const CORB600Json& record, ORB600Column column,
                       ORB600TimeText timeText = ORB600TimeText::User);
// For callers that number the columns (0 to kORB600ColumnCount - 1): empty
// for any other number.
CString RecordCellText(const CORB600Json& record, int nColumn,
                       ORB600TimeText timeText = ORB600TimeText::User);
