#include "ORB600ListOrder.h"

#include <algorithm>
#include <numeric>

namespace {

template <typename T> int CompareValues(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int CompareInColumn(const CORB600Json& a, const CORB600Json& b, ORB600Column column)
{
    switch (column) {
    case ORB600Column::StartTime:
        return CompareValues(a.m_nStartTime, b.m_nStartTime);
    case ORB600Column::SerialNum:
        return a.m_strSerialNum.CompareNoCase(b.m_strSerialNum);
    case ORB600Column::FileSize:
        return CompareValues(a.m_nFileSize, b.m_nFileSize);
    case ORB600Column::Mode:
        return a.m_strMode.CompareNoCase(b.m_strMode);
    default: // the name, also for the raw state
        return a.m_strFileName.CompareNoCase(b.m_strFileName);
    }
}

} // namespace

int CompareListOrder(const CORB600Folder& folder, int nA, int nB, ORB600Column column,
                     bool bAscending)
{
    const CORB600Json* pA = folder.GetRecord(nA);
    const CORB600Json* pB = folder.GetRecord(nB);
    int n = 0;
    if (!pA || !pB)
        n = CompareValues(pA != nullptr, pB != nullptr);
    else if (const int nInColumn = CompareInColumn(*pA, *pB, column))
        n = bAscending ? nInColumn : -nInColumn;
    return n ? n : CompareValues(nA, nB);
}

std::vector<int> ListOrder(const CORB600Folder& folder, ORB600Column column, bool bAscending)
{
    std::vector<int> order(static_cast<size_t>(folder.GetRecordCount()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int nA, int nB) {
        return CompareListOrder(folder, nA, nB, column, bAscending) < 0;
    });
    return order;
}
