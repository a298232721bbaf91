// The order of the measurement list's rows: the default sort, shared by the
// dialog and the inspector, and the rule for a sort by any column.
#pragma once

#include "ORB600Cells.h"
#include "ORB600Folder.h"

#include <vector>

// The list's order until the user sorts by a column: by name, descending.
constexpr ORB600Column kORB600DefaultSortColumn = ORB600Column::Name;
constexpr bool kORB600DefaultSortAscending = false;

// Negative, zero or positive as record nA of the folder comes before, beside
// or after record nB in the list sorted by that column. Records equal in the
// column keep the folder's order in either direction, so that the order does
// not depend on how the sort runs; an index outside the folder comes first.
int CompareListOrder(const CORB600Folder& folder, int nA, int nB, ORB600Column column,
                     bool bAscending);
// The folder's record indexes in that order.
std::vector<int> ListOrder(const CORB600Folder& folder, ORB600Column column, bool bAscending);
