// Cell texts of a measurement record as the measurement list shows them.
#pragma once

#include "ORB600Json.h"

constexpr int ORB600_COLUMN_COUNT = 6;

// Columns: name, start time, serial number, size, mode, raw state. Empty for
// a column outside 0..5.
CString RecordCellText(const CORB600Json& record, int nColumn);
